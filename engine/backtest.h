// How the rules would have done over past draws, and what chance predicts.
// The same kill and banker texts and the same conditions serve every period.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history.h"

namespace vostrel {

struct TBacktestOptions {
    std::string_view killfield;
    std::string_view bankerfield;
    int last = 0;        // test only the last N periods; 0 for all
    double price = 2;    // yuan a ticket
    double prize = 1040; // yuan for a straight hit
};

// The conditions and the kind of play. Kept apart from TBacktestOptions, whose
// callers list its fields in order and would otherwise leave these out.
struct TBacktestPlay {
    TConditions conditions; // with the tolerance
    // Group play: each period buys the group list (MakeGroupText) at
    // TBacktestOptions::price a group; a draw in a kept group wins prizePair
    // (组三) or prizeDistinct (组六).
    bool group = false;
    double prizePair = 346;
    double prizeDistinct = 173;
};

struct TPeriod {
    int draw = 0;     // index into THistory::draws of the draw tested
    int previous = 0; // index of the draw used as the previous draw
    int kept = 0;     // tickets bought: numbers, or groups in group play
    bool hit = false;
    double cost = 0;
    double prize = 0;
};

struct TBacktestReport {
    int periods = 0;
    int gaps = 0; // periods skipped because their predecessor is missing
    std::string firstIssue, lastIssue;
    int hits = 0;
    double expectedHits = 0;                  // sum of the chances: kept/1000, or (3 pairs + 6 distinct)/1000
    double intervalLow = 0, intervalHigh = 0; // 95%, normal approximation
    double ratio = 0;                         // hits / expected; 0 when nothing was expected
    double meanKept = 0;
    int longestMiss = 0, currentMiss = 0;
    // The chance of a run of misses at least as long as longestMiss when each
    // period is hit independently with probability expectedHits / periods.
    double longestMissChance = 1;
    double cost = 0, prize = 0, net = 0, returnRate = 0; // returnRate = prize / cost
    std::vector<TPeriod> rows;
};

TBacktestReport RunBacktest(const THistory &history, const TBacktestOptions &options,
                            const TBacktestPlay &play = {});
// The same with the texts already read (options.killfield and bankerfield unused),
// for texts streamed from files.
TBacktestReport RunBacktest(const THistory &history, const TKillPairs &kill, const TBankerDigits &banker,
                            const TBacktestOptions &options, const TBacktestPlay &play = {});

// The chance that n independent periods, each hit with probability p, hold a
// run of at least `longest` misses in a row; exact, in O(n) time.
double LongestMissChance(int n, double p, int longest);

// Why a history leaves no period to test (report.periods == 0), in Chinese
// (GBK): a report of zeros would look like a result.
std::string NoPeriodsReason(const THistory &history);
// Why a report would only look like a result, GBK: no period to test, or a
// list that bought nothing in any period (conditions that keep no number), whose
// zeros would read as a losing record. Empty for a report worth showing.
std::string BacktestRefusal(const THistory &history, const TBacktestReport &report);

// One row a tested period, header first:
// issue,date,previous,draw,kept,hit,cost,prize
// Dates are written as the history holds them (see THistory::utf8).
std::string BacktestCsv(const THistory &history, const TBacktestReport &report);

// The summary in Chinese, one figure a line, ending with BacktestMeaning; GBK.
std::string BacktestSummary(const TBacktestReport &report, const TBacktestOptions &options,
                            const TBacktestPlay &play = {});

// What the figures mean: the expected return of any list with random draws,
// whatever the rules and conditions: prize / (1000 x price), 52% at the
// default prices; in group play 3 x prizePair / (1000 x price) for a pair-form
// group and 6 x prizeDistinct / (1000 x price) for a distinct one, 51.9% each
// at the defaults. Then that the same texts (and conditions) served every
// period; GBK.
std::string BacktestMeaning(const TBacktestOptions &options, const TBacktestPlay &play = {});
// Its first sentence alone, on the play and its prices; the ledger's summary
// ends with it too.
std::string BacktestPlayMeaning(const TBacktestOptions &options, const TBacktestPlay &play = {});

} // namespace vostrel
