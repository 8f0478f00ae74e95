// Trends and misses (走势与遗漏): how often each digit, sum, span and form
// came over past draws, how long since it last came, its longest absence,
// and beside each figure what chance predicts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "history.h"

namespace vostrel {

// The draws are taken in the order of their issue numbers and a missing draw
// is simply not there: a miss counts the draws the history holds, across gaps.
struct TMiss {
    int count = 0;       // draws where the value came
    double expected = 0; // what chance predicts for count
    int currentMiss = 0; // draws after the last one where it came; all of them if it never came
    int maxMiss = 0;     // the longest run of draws without it, the current run included
};

inline constexpr int kSumValues = 28;  // 0-27
inline constexpr int kSpanValues = 10; // 0-9
inline constexpr int kFormValues = 3;  // by TForm: triple, pair, distinct

// How many of the 1000 results have each sum, span and form: what the
// expected counts are made of.
struct TValueWays {
    std::array<int, kSumValues> sums{};
    std::array<int, kSpanValues> spans{};
    std::array<int, kFormValues> forms{};
};
const TValueWays &ValueWays();

struct TTrend {
    int draws = 0;
    std::string firstIssue, lastIssue;
    std::array<std::array<TMiss, 10>, 3> places{}; // [place][digit], 百位 first
    std::array<TMiss, kSumValues> sums{};
    std::array<TMiss, kSpanValues> spans{};
    std::array<TMiss, kFormValues> forms{};
    // Pearson's chi-square of the sums' counts against expected, and its
    // upper-tail probability: how often random draws would stray this far.
    double chi2 = 0;
    int df = kSumValues - 1;
    double p = 1;
};

// The trend of the newest `last` draws, or of all of them when last is 0 or
// more than the history holds.
TTrend ComputeTrend(const THistory &history, int last = 0);

// The chance that one digit stays away from a place for `miss` draws in a
// row: 0.9 to that power, however long it was missing before.
double DigitMissChance(int miss);

// The upper-tail probability of the chi-square distribution with df degrees
// of freedom at chi2: the regularized incomplete gamma Q(df/2, chi2/2).
double ChiSquareUpperTail(double chi2, int df);

// One row of the trend chart: a draw and where every digit stood then.
struct TTrendRow {
    int draw = 0; // index into THistory::draws
    // Draws since each digit last came at each place, this one included: 0
    // where it came in this draw. Counted from the history's first draw.
    std::array<std::array<std::int32_t, 10>, 3> misses{};
    std::uint8_t sum = 0, span = 0, form = 0;
};

// The rows of the newest `rows` draws (all of them when rows is 0 or more),
// oldest first, in one pass over the history.
std::vector<TTrendRow> TrendRows(const THistory &history, int rows);

// Where each digit last came at each place, as a draw's position from 1 (0:
// not yet): all a row needs of the draws before it.
using TLastSeen = std::array<std::array<std::int32_t, 10>, 3>;
// Takes the draws [from, to) into lastAt, which held what came before
// `from`, adding their rows to out when one is given: a chart may keep
// lastAt every so many draws and work out only the rows on screen.
void StepTrendRows(const THistory &history, std::size_t from, std::size_t to, TLastSeen &lastAt,
                   std::vector<TTrendRow> *out);

// The report as tables in Chinese, ending with what the figures mean; GBK.
std::string TrendText(const TTrend &trend);

} // namespace vostrel
