/*
 * Decides each of the 1000 candidates 000 to 999 by the filter rules, using plain string searches,
 * so that tests can compare the result. FilterNumbers trims the kill and banker texts once, then
 * asks Fails about each candidate. Fails counts the rules broken plus the conditions
 * FailedConditions reports as failed, and the answer goes into the table's flag. MakeResultText
 * and GroupText then read only those flags. Backtest repeats this for each draw against the draw
 * before it, looks the drawn number up in the text produced, and sums hits, cost, prize and the
 * chance-based expectation into a report.
 */
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace vostrel::reference {

namespace {

std::string TrimBlanksAndControls(std::string_view text)
{
    // Bytes are cast to unsigned, so bytes above 127 count as text and stay. Everything from NUL
    // to blank is stripped from both ends, and an all-blank field becomes empty, which turns its
    // rule off in Fails.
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
    // Precision 3 on an integer zero-pads to three digits, so 7 gives "007"; an index in 0..999
    // always fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.3d", index);
    return buffer;
}

// A set is a bit mask: value v is listed when bit v is set, so only values 0 to 31 can ever be
// listed and a negative value never is.
bool Listed(const std::optional<TValueSet> &set, int value)
{
    // An absent set accepts every value.
    if (!set)
        return true;
    for (int v = 0; v < 32; ++v)
        if ((*set & (TValueSet{1} << v)) != 0 && v == value)
            return true;
    return false;
}

} // namespace

int FailedConditions(int candidate, const TConditions &conditions)
{
    const std::string s = CandidateOf(candidate);
    // Worked example, 377: sum 17, span 7 - 3 = 4, three odd digits, two big ones (5 to 9), three
    // prime ones, and two different digits, so kFormPair.
    const int b = s[0] - '0', sh = s[1] - '0', g = s[2] - '0';
    std::string sorted = s;
    std::sort(sorted.begin(), sorted.end());
    int odd = 0, big = 0, prime = 0;
    for (char c : s) {
        if (std::string("13579").find(c) != std::string::npos)
            ++odd;
        if (std::string("56789").find(c) != std::string::npos)
            ++big;
        if (std::string("12357").find(c) != std::string::npos)
            ++prime;
    }
    const std::set<char> different(s.begin(), s.end());
    const int form = different.size() == 1 ? kFormTriple : different.size() == 2 ? kFormPair : kFormDistinct;
    // The values follow the order of conditions.sets: sum, span, odd, big, prime, the three
    // places, then form.
    const int values[kConditionCount] = {b + sh + g, sorted[2] - sorted[0], odd, big, prime, b, sh, g, form};
    int failed = 0;
    for (int c = 0; c < kConditionCount; ++c)
        if (!Listed(conditions.sets[c], values[c]))
            ++failed;
    return failed;
}

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield)
{
    // Empty conditions leave every set absent, so FailedConditions adds nothing and only the rules
    // in Fails can exclude.
    reference::FilterNumbers(table, prevdigits, killfield, bankerfield, TConditions{});
}

namespace {

// One candidate against every rule and condition, the texts already trimmed.
bool Fails(int i, const int (&digits)[3], const TPrevDigits &prevdigits, const std::string &killtext,
           const std::string &bankertext, const TConditions &conditions)
{
    // The banker check reads the candidate's written digits, while the size, parity and kill
    // checks read the digits passed in.
    const std::string s = CandidateOf(i);

    int sizehits = 0;
    int parityhits = 0;
    // digit / 5 splits 0-4 from 5-9. A candidate breaks the size rule when no position shares its
    // half with the previous draw, and the parity rule when no position shares its parity;
    // previous 135 against 024 matches no parity.
    for (int pos = 0; pos < 3; ++pos) {
        if (digits[pos] / 5 == prevdigits[pos] / 5)
            ++sizehits;
        if (digits[pos] % 2 == prevdigits[pos] % 2)
            ++parityhits;
    }

    int pairhits = 0;
    // Each pair of positions is looked up in both orders, and the else-if counts a pair once; kill
    // text "35" against 503 finds "35" for positions 0 and 2.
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
    // Each banker character found anywhere in the candidate counts, repeats included; the rule
    // fails only when none is found.
    for (char c : bankertext)
        if (s.find(c) != std::string::npos)
            ++bankerhits;

    int failed = FailedConditions(i, conditions);
    if (sizehits == 0)
        ++failed;
    if (parityhits == 0)
        ++failed;
    // An empty kill or banker text turns its rule off.
    if (!killtext.empty() && pairhits > 0)
        ++failed;
    if (!bankertext.empty() && bankerhits == 0)
        ++failed;
    // A candidate is excluded only when its failures exceed the tolerance, so a tolerance of 1
    // keeps a candidate that breaks one rule or condition.
    return failed > conditions.tolerance;
}

} // namespace

void FilterNumbers(TNumTable &table, const TPrevDigits &prevdigits, std::string_view killfield,
                   std::string_view bankerfield, const TConditions &conditions)
{
    // The texts are trimmed once here; Excluded trims them on each call instead.
    const std::string killtext = TrimBlanksAndControls(killfield);
    const std::string bankertext = TrimBlanksAndControls(bankerfield);

    for (int i = 0; i < 1000; ++i) {
        // The rules read the digits from the record, so the table must already hold them, as
        // Results and Backtest ensure by calling BuildNumTable first. Flag 1 marks a candidate
        // excluded, 0 kept.
        TNumRec &rec = table[i];
        const int digits[3] = {rec.bai, rec.shi, rec.ge};
        rec.flag = Fails(i, digits, prevdigits, killtext, bankertext, conditions) ? 1 : 0;
    }
}

bool Excluded(int candidate, const TPrevDigits &prevdigits, std::string_view killfield,
              std::string_view bankerfield, const TConditions &conditions)
{
    const std::string s = CandidateOf(candidate);
    // The digits come from the written number, so no table is needed.
    const int digits[3] = {s[0] - '0', s[1] - '0', s[2] - '0'};
    return Fails(candidate, digits, prevdigits, TrimBlanksAndControls(killfield),
                 TrimBlanksAndControls(bankerfield), conditions);
}

std::string MakeResultText(const TNumTable &table, int *count)
{
    std::string text;
    *count = 0;
    for (int i = 0; i < 1000; ++i) {
        if (table[i].flag == 0) {
            // Each kept number adds exactly four characters, three digits and a blank, in
            // ascending order. Backtest divides the length by 4 and compares in steps of 4 on this
            // basis.
            text += CandidateOf(i) + " ";
            ++*count;
        }
    }
    return text;
}

std::string GroupText(const TNumTable &table)
{
    std::set<std::string> groups;
    for (int i = 0; i < 1000; ++i) {
        std::string s = CandidateOf(i);
        // Sorting maps every order of a number to one group, so 321, 213 and 123 all become "123".
        // The set drops duplicates and keeps the groups in ascending order, and a triple is left
        // out.
        std::sort(s.begin(), s.end());
        if (table[i].flag == 0 && !(s[0] == s[1] && s[1] == s[2]))
            groups.insert(s);
    }
    std::string text;
    for (const std::string &group : groups)
        text += group + " ";
    return text;
}

std::string Results(const TPrevDigits &prevdigits, std::string_view killfield, std::string_view bankerfield)
{
    TNumTable table;
    // The table is built fresh, so no flags from an earlier run remain.
    BuildNumTable(table);
    reference::FilterNumbers(table, prevdigits, killfield, bankerfield);
    int count = 0;
    return reference::MakeResultText(table, &count);
}

TBacktestReport Backtest(const THistory &history, std::string_view killfield, std::string_view bankerfield,
                         int last, double price, double prize)
{
    TBacktestOptions options;
    options.killfield = killfield;
    options.bankerfield = bankerfield;
    options.last = last;
    options.price = price;
    options.prize = prize;
    return Backtest(history, options, {});
}

TBacktestReport Backtest(const THistory &history, const TBacktestOptions &options, const TBacktestPlay &play)
{
    const int last = options.last;
    std::vector<std::size_t> periods;
    // A period is a draw index t from 1 whose gapBefore flag is clear; draw t - 1 supplies the
    // filter's previous digits.
    for (std::size_t t = 1; t < history.draws.size(); ++t)
        if (!history.gapBefore[t])
            periods.push_back(t);
    // Only the newest `last` periods are kept: with 10 periods and last 3, the first 7 are erased.
    // A `last` of 0 or less keeps all.
    if (last > 0 && periods.size() > static_cast<std::size_t>(last))
        periods.erase(periods.begin(), periods.begin() + static_cast<long>(periods.size() - last));

    TBacktestReport report;
    double variance = 0;
    double keptSum = 0;
    int misses = 0;
    for (std::size_t t : periods) {
        TNumTable table;
        BuildNumTable(table);
        reference::FilterNumbers(table, history.draws[t - 1].digits, options.killfield, options.bankerfield,
                                 play.conditions);
        int count = 0;
        const std::string results = play.group ? GroupText(table) : MakeResultText(table, &count);
        // Each entry is four characters, so 732 characters means 183 entries; in group play this
        // counts groups, not numbers.
        const int kept = static_cast<int>(results.size() / 4);
        const TPrevDigits &d = history.draws[t].digits;
        // The drawn number is written as the results text writes it, sorted in group play. The
        // trailing blank makes each 4-character comparison match a whole entry.
        std::string drawText = CandidateOf(d[0] * 100 + d[1] * 10 + d[2]);
        if (play.group)
            std::sort(drawText.begin(), drawText.end());
        drawText += " ";
        bool hit = false;
        for (std::size_t at = 0; at < results.size(); at += 4)
            hit = hit || results.compare(at, 4, drawText) == 0;
        // The results out of 1000 the list wins on: a pair-form group three.
        int chances = kept;
        if (play.group) {
            chances = 0;
            // A sorted group with two equal neighbouring digits, such as "112", stands for 3
            // orders (112, 121, 211); a group of three different digits stands for 6.
            for (std::size_t at = 0; at < results.size(); at += 4)
                chances += results[at] == results[at + 1] || results[at + 1] == results[at + 2] ? 3 : 6;
        }
        const bool pairDrawn = d[0] == d[1] || d[1] == d[2] || d[0] == d[2];
        // Straight play pays options.prize. Group play pays the pair prize when any two drawn
        // digits match and the distinct prize otherwise.
        const double prize = !play.group ? options.prize : pairDrawn ? play.prizePair : play.prizeDistinct;

        TPeriod row;
        row.draw = static_cast<int>(t);
        row.previous = static_cast<int>(t - 1);
        row.kept = kept;
        row.hit = hit;
        row.cost = kept * options.price;
        row.prize = hit ? prize : 0;
        report.rows.push_back(row);

        report.periods++;
        report.hits += hit;
        // Each period is a trial that hits with probability chances/1000, so expected hits add it
        // and the variance adds p(1 - p); 183 chances give 0.183 and 0.149511.
        report.expectedHits += chances / 1000.0;
        variance += (chances / 1000.0) * (1 - chances / 1000.0);
        keptSum += kept;
        // The run of misses resets on a hit, and the longest run is kept as it grows.
        misses = hit ? 0 : misses + 1;
        if (misses > report.longestMiss)
            report.longestMiss = misses;
        report.cost += row.cost;
        report.prize += row.prize;
    }
    // With no period tested, the report keeps its default issues, interval and ratios.
    if (periods.empty())
        return report;
    // Skipped: every later draw whose predecessor is missing, counted from the
    // first tested period when the periods were limited.
    const std::size_t from =
        last > 0 && periods.size() == static_cast<std::size_t>(last) ? periods.front() : 1;
    // Gaps are counted from the first tested period when the kept periods number exactly `last`,
    // and from the second draw otherwise.
    for (std::size_t t = from; t < history.draws.size(); ++t)
        if (history.gapBefore[t])
            report.gaps++;
    report.firstIssue = THistory::Issue(history.draws[periods.front()]);
    report.lastIssue = THistory::Issue(history.draws[periods.back()]);
    report.currentMiss = misses;
    // Uses a normal approximation: expected hits plus or minus 1.96 standard deviations, with the
    // low end clipped at zero.
    report.intervalLow = report.expectedHits - 1.96 * std::sqrt(variance);
    if (report.intervalLow < 0)
        report.intervalLow = 0;
    report.intervalHigh = report.expectedHits + 1.96 * std::sqrt(variance);
    // The ratios are 0 whenever their divisor is 0.
    report.ratio = report.expectedHits > 0 ? report.hits / report.expectedHits : 0;
    report.meanKept = keptSum / report.periods;
    report.net = report.prize - report.cost;
    report.returnRate = report.cost > 0 ? report.prize / report.cost : 0;
    return report;
}

} // namespace vostrel::reference
