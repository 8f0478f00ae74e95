#include "backtest.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <memory>

#include "verdict.h"

namespace vostrel {

namespace {

int Index(const TPrevDigits &d)
{
    return d[0] * 100 + d[1] * 10 + d[2];
}

// The same texts and conditions serve every period, so a previous draw always
// gives the same list: filter each of the at most 1000 previous draws once.
class TListCache {
public:
    struct TList {
        std::bitset<kCandidates> kept; // by candidate, or by group number in group play
        int count = 0;                 // numbers, or groups
        int chances = 0;               // results out of 1000 the list wins on
    };

    TListCache(const TKillPairs &kill, const TBankerDigits &banker, const TBacktestPlay &play)
        : kill_(kill), banker_(banker), play_(play)
    {
        BuildNumTable(table_);
    }

    const TList &Kept(const TPrevDigits &prev)
    {
        const int at = Index(prev);
        TList &list = lists_[at];
        if (done_[at])
            return list;
        FilterNumbers(table_, prev, kill_, banker_, play_.conditions);
        if (play_.group) {
            for (int i = 0; i < kCandidates; ++i)
                if (table_[i].flag == 0 && ConditionValue(kCondForm, i) != kFormTriple)
                    list.kept[static_cast<std::size_t>(GroupOf(i))] = true;
            for (int g = 0; g < kCandidates; ++g)
                if (list.kept[static_cast<std::size_t>(g)])
                    list.chances += ConditionValue(kCondForm, g) == kFormPair ? 3 : 6;
            list.count = static_cast<int>(list.kept.count());
        } else {
            for (int i = 0; i < kCandidates; ++i)
                list.kept[static_cast<std::size_t>(i)] = table_[i].flag == 0;
            list.count = list.chances = static_cast<int>(list.kept.count());
        }
        done_[at] = true;
        return list;
    }

private:
    const TKillPairs &kill_;
    const TBankerDigits &banker_;
    const TBacktestPlay &play_;
    TNumTable table_;
    std::bitset<kCandidates> done_;
    std::unique_ptr<TList[]> lists_{new TList[kCandidates]};
};

// A chance as a percentage; one too small to show in two decimals is said to
// be below 0.01 rather than shown as 0, which would read as impossible.
std::string ChancePercent(double chance)
{
    const double percent = chance * 100;
    if (percent > 0 && percent < 0.005)
        return std::string(msg::kBtUnderOneIn10000);
    return ShortDecimal(percent, percent >= 1 ? 1 : 2);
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

TBacktestReport RunBacktest(const THistory &history, const TBacktestOptions &options,
                            const TBacktestPlay &play)
{
    return RunBacktest(history, TKillPairs(options.killfield), TBankerDigits(options.bankerfield), options,
                       play);
}

TBacktestReport RunBacktest(const THistory &history, const TKillPairs &kill, const TBankerDigits &banker,
                            const TBacktestOptions &options, const TBacktestPlay &play)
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

    TListCache lists(kill, banker, play);
    double variance = 0;
    long long keptTotal = 0;
    int run = 0;
    for (int i : tested) {
        const TDraw &draw = history.draws[static_cast<std::size_t>(i)];
        TPeriod period;
        period.draw = i;
        period.previous = i - 1;
        const TListCache::TList &list = lists.Kept(history.draws[static_cast<std::size_t>(i - 1)].digits);
        const int drawn = Index(draw.digits);
        period.kept = list.count;
        period.cost = options.price * period.kept;
        if (play.group) {
            const int form = ConditionValue(kCondForm, drawn);
            period.hit = form != kFormTriple && list.kept[static_cast<std::size_t>(GroupOf(drawn))];
            period.prize = period.hit ? (form == kFormPair ? play.prizePair : play.prizeDistinct) : 0;
        } else {
            period.hit = list.kept[static_cast<std::size_t>(drawn)];
            period.prize = period.hit ? options.prize : 0;
        }

        const double p = list.chances / 1000.0;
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
    report.longestMissChance =
        LongestMissChance(report.periods, report.expectedHits / report.periods, report.longestMiss);
    const double half = 1.96 * std::sqrt(variance);
    report.intervalLow = std::max(0.0, report.expectedHits - half);
    report.intervalHigh = report.expectedHits + half;
    report.ratio = report.expectedHits > 0 ? report.hits / report.expectedHits : 0;
    report.meanKept = static_cast<double>(keptTotal) / report.periods;
    report.net = report.prize - report.cost;
    report.returnRate = report.cost > 0 ? report.prize / report.cost : 0;
    return report;
}

double LongestMissChance(int n, double p, int longest)
{
    if (longest <= 0)
        return 1;
    if (longest > n)
        return 0;
    // The distribution of the current run of misses, among the sequences that
    // have not yet had `longest` of them: after each period a hit takes all
    // of it to run 0 and a miss moves every run up by one, so the mass of run
    // r at period t is q^r times the mass that started a run at period t - r.
    // Only those starts are kept; the mass a run of `longest` takes away,
    // q^longest times the start `longest` periods back, is added up directly,
    // so a chance near 0 or 1 keeps its precision.
    const double q = 1 - p, away = std::pow(q, longest);
    // starts[s % longest]: the mass that started a run at period s, for the
    // last `longest` periods; 1 before the first period.
    std::vector<double> starts(static_cast<std::size_t>(longest));
    starts[0] = 1;
    double reached = 0; // the mass that has had a run of `longest`
    for (int t = 0; t < n; ++t) {
        const auto slot = static_cast<std::size_t>((t + 1) % longest);
        const double before = reached;
        if (t + 1 >= longest)
            reached += away * starts[slot]; // the run that started `longest` periods back
        starts[slot] = p * (1 - before);    // a hit now starts a run from every run left
    }
    return std::clamp(reached, 0.0, 1.0);
}

TVerdict BacktestVerdict(const TBacktestReport &report)
{
    return HitVerdict(
        {report.periods, report.hits, report.expectedHits, report.intervalLow, report.intervalHigh},
        TTrialUnit::Periods);
}

std::string NoPeriodsReason(const THistory &history)
{
    if (history.draws.size() < 2)
        return std::string(msg::kBtOnlyOneDraw);
    return FormatMessage(msg::kBtNoneFollow,
                         {std::to_string(history.draws.size()), std::to_string(history.gaps)});
}

std::string BacktestRefusal(const THistory &history, const TBacktestReport &report)
{
    if (report.periods == 0)
        return NoPeriodsReason(history);
    if (report.meanKept == 0)
        return std::string(msg::kBtNothingBought);
    return {};
}

std::string BacktestCsv(const THistory &history, const TBacktestReport &report)
{
    std::string out = "issue,date,previous,draw,kept,hit,cost,prize\n";
    for (const TPeriod &row : report.rows) {
        const TDraw &draw = history.draws[static_cast<std::size_t>(row.draw)];
        const TDraw &previous = history.draws[static_cast<std::size_t>(row.previous)];
        out += CsvField(THistory::Issue(draw)) + ',' + CsvField(history.Date(draw)) + ',' +
               CandidateText(Index(previous.digits)) + ',' + CandidateText(Index(draw.digits)) + ',' +
               std::to_string(row.kept) + ',' + (row.hit ? '1' : '0') + ',' + ShortDecimal(row.cost, 2) +
               ',' + ShortDecimal(row.prize, 2) + '\n';
    }
    return out;
}

std::string BacktestPlayMeaning(const TBacktestOptions &options, const TBacktestPlay &play)
{
    // Percent of the cost a ticket covering `results` of the 1000 returns.
    auto percent = [&](int results, double prize) {
        return ShortDecimal(options.price > 0 ? results * prize / (options.price * 1000) * 100 : 0, 1);
    };
    std::string head;
    if (!play.group) {
        head = FormatMessage(msg::kBtMeaningStraight, percent(1, options.prize));
    } else {
        const std::string pair = percent(3, play.prizePair), distinct = percent(6, play.prizeDistinct);
        head = pair == distinct ? FormatMessage(msg::kBtMeaningGroup, pair)
                                : FormatMessage(msg::kBtMeaningGroupSplit, {pair, distinct});
    }
    return head;
}

std::string BacktestMeaning(const TBacktestOptions &options, const TBacktestPlay &play)
{
    const bool conditions = play.conditions.AnyOn() || play.conditions.tolerance > 0;
    return BacktestPlayMeaning(options, play) +
           std::string(conditions ? msg::kBtSameConditions : msg::kBtSameTexts);
}

std::string BacktestSummary(const TBacktestReport &report, const TBacktestOptions &options,
                            const TBacktestPlay &play)
{
    const std::string lines[] = {
        FormatMessage(msg::kBtPeriods, std::to_string(report.periods)),
        FormatMessage(msg::kBtGaps, std::to_string(report.gaps)),
        FormatMessage(msg::kBtFirst, report.firstIssue),
        FormatMessage(msg::kBtLast, report.lastIssue),
        FormatMessage(msg::kBtHits, std::to_string(report.hits)),
        FormatMessage(msg::kBtExpected,
                      {ShortDecimal(report.expectedHits, 2), ShortDecimal(report.intervalLow, 2),
                       ShortDecimal(report.intervalHigh, 2)}),
        FormatMessage(msg::kBtRatio, ShortDecimal(report.ratio, 2)),
        BacktestVerdict(report).line,
        FormatMessage(play.group ? msg::kBtMeanGroups : msg::kBtMeanKept, ShortDecimal(report.meanKept, 1)),
        FormatMessage(msg::kBtLongestMiss, std::to_string(report.longestMiss)),
        FormatMessage(msg::kBtLongestMissChance,
                      {std::to_string(report.longestMiss), ChancePercent(report.longestMissChance)}),
        FormatMessage(msg::kBtCurrentMiss, std::to_string(report.currentMiss)),
        FormatMessage(msg::kBtCost, ShortDecimal(report.cost, 2)),
        FormatMessage(msg::kBtPrize, ShortDecimal(report.prize, 2)),
        FormatMessage(msg::kBtNet, ShortDecimal(report.net, 2)),
        FormatMessage(msg::kBtReturn, ShortDecimal(report.returnRate * 100, 1)),
        BacktestMeaning(options, play),
    };
    std::string out;
    for (const std::string &line : lines)
        out += line + '\n';
    return out;
}

} // namespace vostrel
