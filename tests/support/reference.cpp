#include "reference.h"

#include <cmath>
#include <cstdio>

namespace vostrel::reference {

namespace {

std::string TrimBlanksAndControls(std::string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return std::string(text.substr(first, last - first));
}

std::string CandidateOf(int index)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%.3d", index);
    return buffer;
}

} // namespace

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield)
{
    const std::string killtext = TrimBlanksAndControls(killfield);
    const std::string bankertext = TrimBlanksAndControls(bankerfield);

    for (int i = 0; i < 1000; ++i) {
        TNumRec &rec = table[i];
        const std::string s = CandidateOf(i);
        const int digits[3] = {rec.bai, rec.shi, rec.ge};

        int sizehits = 0;
        int parityhits = 0;
        for (int pos = 0; pos < 3; ++pos) {
            if (digits[pos] / 5 == prevdigits[pos] / 5)
                ++sizehits;
            if (digits[pos] % 2 == prevdigits[pos] % 2)
                ++parityhits;
        }

        int pairhits = 0;
        const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        for (const auto &pair : pairs) {
            const std::string a = std::to_string(digits[pair[0]]);
            const std::string b = std::to_string(digits[pair[1]]);
            if (killtext.find(a + b) != std::string::npos)
                ++pairhits;
            else if (killtext.find(b + a) != std::string::npos)
                ++pairhits;
        }

        int bankerhits = 0;
        for (char c : bankertext)
            if (s.find(c) != std::string::npos)
                ++bankerhits;

        bool excluded = false;
        if (sizehits == 0)
            excluded = true;
        if (parityhits == 0)
            excluded = true;
        if (!killtext.empty() && pairhits > 0)
            excluded = true;
        if (!bankertext.empty() && bankerhits == 0)
            excluded = true;
        rec.flag = excluded ? 1 : 0;
    }
}

std::string MakeResultText(const TNumTable &table, int *count)
{
    std::string text;
    *count = 0;
    for (int i = 0; i < 1000; ++i) {
        if (table[i].flag == 0) {
            text += CandidateOf(i) + " ";
            ++*count;
        }
    }
    return text;
}

std::string Results(const TPrevDigits &prevdigits, std::string_view killfield, std::string_view bankerfield)
{
    TNumTable table;
    BuildNumTable(table);
    reference::FilterNumbers(table, prevdigits, killfield, bankerfield);
    int count = 0;
    return reference::MakeResultText(table, &count);
}

TBacktestReport Backtest(const THistory &history, std::string_view killfield, std::string_view bankerfield,
                         int last, double price, double prize)
{
    std::vector<std::size_t> periods;
    for (std::size_t t = 1; t < history.draws.size(); ++t)
        if (!history.gapBefore[t])
            periods.push_back(t);
    if (last > 0 && periods.size() > static_cast<std::size_t>(last))
        periods.erase(periods.begin(), periods.begin() + static_cast<long>(periods.size() - last));

    TBacktestReport report;
    double variance = 0;
    double keptSum = 0;
    int misses = 0;
    for (std::size_t t : periods) {
        const std::string results = Results(history.draws[t - 1].digits, killfield, bankerfield);
        const int kept = static_cast<int>(results.size() / 4);
        const TPrevDigits &d = history.draws[t].digits;
        const std::string drawText = CandidateOf(d[0] * 100 + d[1] * 10 + d[2]) + " ";
        bool hit = false;
        for (std::size_t at = 0; at < results.size(); at += 4)
            hit = hit || results.compare(at, 4, drawText) == 0;

        TPeriod row;
        row.draw = static_cast<int>(t);
        row.previous = static_cast<int>(t - 1);
        row.kept = kept;
        row.hit = hit;
        row.cost = kept * price;
        row.prize = hit ? prize : 0;
        report.rows.push_back(row);

        report.periods++;
        report.hits += hit;
        report.expectedHits += kept / 1000.0;
        variance += (kept / 1000.0) * (1 - kept / 1000.0);
        keptSum += kept;
        misses = hit ? 0 : misses + 1;
        if (misses > report.longestMiss)
            report.longestMiss = misses;
        report.cost += row.cost;
        report.prize += row.prize;
    }
    if (periods.empty())
        return report;
    // Skipped: every later draw whose predecessor is missing, counted from the
    // first tested period when the periods were limited.
    const std::size_t from =
        last > 0 && periods.size() == static_cast<std::size_t>(last) ? periods.front() : 1;
    for (std::size_t t = from; t < history.draws.size(); ++t)
        if (history.gapBefore[t])
            report.gaps++;
    report.firstIssue = THistory::Issue(history.draws[periods.front()]);
    report.lastIssue = THistory::Issue(history.draws[periods.back()]);
    report.currentMiss = misses;
    report.intervalLow = report.expectedHits - 1.96 * std::sqrt(variance);
    if (report.intervalLow < 0)
        report.intervalLow = 0;
    report.intervalHigh = report.expectedHits + 1.96 * std::sqrt(variance);
    report.ratio = report.expectedHits > 0 ? report.hits / report.expectedHits : 0;
    report.meanKept = keptSum / report.periods;
    report.net = report.prize - report.cost;
    report.returnRate = report.cost > 0 ? report.prize / report.cost : 0;
    return report;
}

} // namespace vostrel::reference
