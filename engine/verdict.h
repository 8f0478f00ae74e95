// What a set of figures says against chance, in one sentence that follows
// the figures: the back-test, the ledger and the trend's sum test all speak
// through here, so the same figures never read two ways in two windows or in
// the command-line tool. Each verdict has three outcomes: inside what chance
// gives 19 times in 20; outside it, which luck alone still gives once in 20
// and which says nothing of the next draw; or too little to say anything,
// below a minimum the sentence names.
#pragma once

#include <string>
#include <string_view>

#include "trend.h"

namespace vostrel {

enum class TVerdictKind {
    TooFew,  // below the minimum: the figures say nothing yet
    Inside,  // inside the 95% interval, or p >= 0.05
    Below,   // fewer hits than the interval holds
    Above,   // more hits than the interval holds
    Outside, // the sums' spread, p < 0.05: no side to it
};

struct TVerdict {
    TVerdictKind kind = TVerdictKind::TooFew;
    std::string line; // GBK, plain words for the face of a window
    std::string
        detail; // GBK, the test's own figures (p, 卡方, 自由度) for a tooltip; lines end in '\n' between
};

// Below these the 95% interval of a count of hits rests on too little: at
// least kVerdictMinTrials periods or scored entries, and, since the interval
// is the normal approximation, at least kVerdictMinExpected hits and as many
// misses expected by chance.
inline constexpr int kVerdictMinTrials = 30;
inline constexpr double kVerdictMinExpected = 5;
// The sums' chi-square wants most cells expected 5 times or more and none
// below once (Cochran): the rarest sums come once in 1000 draws.
inline constexpr int kVerdictMinSumDraws = 1000;

// Whose figures a count of hits is: the sentence names periods or entries.
enum class TTrialUnit { Periods, Entries };

struct THitFigures {
    int trials = 0; // periods tested, or entries scored
    int hits = 0;
    double expected = 0;                      // Σ p over the trials
    double intervalLow = 0, intervalHigh = 0; // expected ∓ 1.96 sd, the low end no less than 0
};

TVerdict HitVerdict(const THitFigures &figures, TTrialUnit unit);
// The sums of a trend against the ways each sum can come.
TVerdict SumVerdict(const TTrend &trend);
// 和值检验：卡方 24.07，自由度 27，p = 0.6266 (GBK): the sum test's figures,
// as the command-line tool writes them and a window's tooltip shows them.
std::string SumTestLine(const TTrend &trend);

// The verdicts of a back-test's hits over its periods and of a ledger's over
// its scored entries (backtest.cpp, ledger_score.cpp).
struct TBacktestReport;
struct TLedgerScore;
TVerdict BacktestVerdict(const TBacktestReport &report);
TVerdict LedgerVerdict(const TLedgerScore &score);

// The kind as the command-line tool's JSON writes it: "too_few", "inside",
// "below", "above", "outside".
std::string_view VerdictName(TVerdictKind kind);

} // namespace vostrel
