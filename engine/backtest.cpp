#include "backtest.h"

#include <bitset>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vostrel {

namespace {

int Index(const TPrevDigits &d)
{
    return d[0] * 100 + d[1] * 10 + d[2];
}

// The same texts serve every period, so a previous draw always gives the same
// list: filter each of the at most 1000 previous draws once.
class TListCache {
public:
    TListCache(const TKillPairs &kill, const TBankerDigits &banker) : kill_(kill), banker_(banker)
    {
        BuildNumTable(table_);
    }

    const std::bitset<kCandidates> &Kept(const TPrevDigits &prev, int &count)
    {
        const int at = Index(prev);
        if (!done_[at]) {
            FilterNumbers(table_, prev, kill_, banker_);
            for (int i = 0; i < kCandidates; ++i)
                lists_[at][i] = table_[i].flag == 0;
            counts_[at] = static_cast<int>(lists_[at].count());
            done_[at] = true;
        }
        count = counts_[at];
        return lists_[at];
    }

private:
    const TKillPairs &kill_;
    const TBankerDigits &banker_;
    TNumTable table_;
    std::bitset<kCandidates> done_;
    std::unique_ptr<std::bitset<kCandidates>[]> lists_ { new std::bitset<kCandidates>[ kCandidates ] };
    int counts_[kCandidates] = {};
};

// Short decimal text: integers without a point, others with up to `places`
// decimals and no trailing zeros.
std::string Number(double value, int places)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

} // namespace

TBacktestReport RunBacktest(const THistory &history, const TBacktestOptions &options)
{
    return RunBacktest(history, TKillPairs(options.killfield), TBankerDigits(options.bankerfield), options);
}

TBacktestReport RunBacktest(const THistory &history, const TKillPairs &kill, const TBankerDigits &banker,
                            const TBacktestOptions &options)
{
    TBacktestReport report;
    std::vector<int> tested; // indices of draws whose predecessor is present
    for (std::size_t i = 1; i < history.draws.size(); ++i)
        if (!history.gapBefore[i])
            tested.push_back(static_cast<int>(i));
    if (options.last > 0 && tested.size() > static_cast<std::size_t>(options.last))
        tested.erase(tested.begin(), tested.end() - options.last);
    if (tested.empty())
        return report;

    // Every draw after the first that is not tested was skipped for a gap;
    // with a limit, only those after the first tested period count.
    const bool cut = options.last > 0 && tested.size() == static_cast<std::size_t>(options.last);
    for (std::size_t i = cut ? static_cast<std::size_t>(tested.front()) : 1; i < history.draws.size(); ++i)
        report.gaps += history.gapBefore[i];

    TListCache lists(kill, banker);
    double variance = 0;
    long long keptTotal = 0;
    int run = 0;
    for (int i : tested) {
        const TDraw &draw = history.draws[static_cast<std::size_t>(i)];
        TPeriod period;
        period.draw = i;
        period.previous = i - 1;
        const auto &kept = lists.Kept(history.draws[static_cast<std::size_t>(i - 1)].digits, period.kept);
        period.hit = kept[static_cast<std::size_t>(Index(draw.digits))];
        period.cost = options.price * period.kept;
        period.prize = period.hit ? options.prize : 0;

        const double p = period.kept / 1000.0;
        report.expectedHits += p;
        variance += p * (1 - p);
        keptTotal += period.kept;
        report.hits += period.hit;
        run = period.hit ? 0 : run + 1;
        report.longestMiss = std::max(report.longestMiss, run);
        report.cost += period.cost;
        report.prize += period.prize;
        report.rows.push_back(period);
    }
    report.periods = static_cast<int>(tested.size());
    report.firstIssue = THistory::Issue(history.draws[static_cast<std::size_t>(tested.front())]);
    report.lastIssue = THistory::Issue(history.draws[static_cast<std::size_t>(tested.back())]);
    report.currentMiss = run;
    const double half = 1.96 * std::sqrt(variance);
    report.intervalLow = std::max(0.0, report.expectedHits - half);
    report.intervalHigh = report.expectedHits + half;
    report.ratio = report.expectedHits > 0 ? report.hits / report.expectedHits : 0;
    report.meanKept = static_cast<double>(keptTotal) / report.periods;
    report.net = report.prize - report.cost;
    report.returnRate = report.cost > 0 ? report.prize / report.cost : 0;
    return report;
}

std::string NoPeriodsReason(const THistory &history)
{
    if (history.draws.size() < 2)
        return std::string(msg::kBtOnlyOneDraw);
    return FormatMessage(msg::kBtNoneFollow,
                         {std::to_string(history.draws.size()), std::to_string(history.gaps)});
}

std::string BacktestCsv(const THistory &history, const TBacktestReport &report)
{
    std::string out = "issue,date,previous,draw,kept,hit,cost,prize\n";
    for (const TPeriod &row : report.rows) {
        const TDraw &draw = history.draws[static_cast<std::size_t>(row.draw)];
        const TDraw &previous = history.draws[static_cast<std::size_t>(row.previous)];
        out += CsvField(THistory::Issue(draw)) + ',' + CsvField(history.Date(draw)) + ',' +
               CandidateText(Index(previous.digits)) + ',' + CandidateText(Index(draw.digits)) + ',' +
               std::to_string(row.kept) + ',' + (row.hit ? '1' : '0') + ',' + Number(row.cost, 2) + ',' +
               Number(row.prize, 2) + '\n';
    }
    return out;
}

std::string BacktestMeaning(const TBacktestOptions &options)
{
    const double expectedReturn = options.price > 0 ? options.prize / (options.price * 1000) : 0;
    return FormatMessage(msg::kBtMeaning, Number(expectedReturn * 100, 1));
}

std::string BacktestSummary(const TBacktestReport &report, const TBacktestOptions &options)
{
    const std::string lines[] = {
        FormatMessage(msg::kBtPeriods, std::to_string(report.periods)),
        FormatMessage(msg::kBtGaps, std::to_string(report.gaps)),
        FormatMessage(msg::kBtFirst, report.firstIssue),
        FormatMessage(msg::kBtLast, report.lastIssue),
        FormatMessage(msg::kBtHits, std::to_string(report.hits)),
        FormatMessage(msg::kBtExpected, {Number(report.expectedHits, 2), Number(report.intervalLow, 2),
                                         Number(report.intervalHigh, 2)}),
        FormatMessage(msg::kBtRatio, Number(report.ratio, 2)),
        FormatMessage(msg::kBtMeanKept, Number(report.meanKept, 1)),
        FormatMessage(msg::kBtLongestMiss, std::to_string(report.longestMiss)),
        FormatMessage(msg::kBtCurrentMiss, std::to_string(report.currentMiss)),
        FormatMessage(msg::kBtCost, Number(report.cost, 2)),
        FormatMessage(msg::kBtPrize, Number(report.prize, 2)),
        FormatMessage(msg::kBtNet, Number(report.net, 2)),
        FormatMessage(msg::kBtReturn, Number(report.returnRate * 100, 1)),
        BacktestMeaning(options),
    };
    std::string out;
    for (const std::string &line : lines)
        out += line + '\n';
    return out;
}

} // namespace vostrel
