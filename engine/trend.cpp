/*
 * Summarises a draw history for the trend report. ComputeTrend walks the chosen window once,
 * updating a TSeen per position digit and per sum, span and form value, and turns each into a
 * TMiss. The expected count in each TMiss weights every one of the 1000 numbers equally through
 * ValueWays, and the sums also give a chi-square statistic and its upper tail. StepTrendRows and
 * TrendRows rebuild per-draw miss rows from last-seen positions that the draws before the window
 * must prime. TrendText lays everything out as byte-padded tables.
 */
#include "trend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "conditions.h"
#include "texts.h"
#include "verdict.h"

namespace vostrel {

namespace {

int Index(const TPrevDigits &d)
{
    return d[0] * 100 + d[1] * 10 + d[2];
}

// Where a value last came, as the draw's position in the window counted from
// 1 (0: not yet), and the longest run without it so far. Keeping the position
// rather than a running count makes a draw cost one update per table, not one
// per value.
struct TSeen {
    int last = 0;
    int count = 0;
    int maxMiss = 0;

    // A value first seen at position 3 records 2 draws missed before it, and coming again at 7
    // records 3 more.
    void Came(int at)
    {
        maxMiss = std::max(maxMiss, at - last - 1);
        last = at;
        ++count;
    }
    TMiss Close(int draws, double expected) const
    {
        // current counts the draws since the value last came: last 7 of 10 gives 3. A value never
        // seen has last 0, so both misses equal the whole window.
        const int current = draws - last;
        return {count, expected, current, std::max(maxMiss, current)};
    }
};

// GBK takes two bytes for a character two columns wide, so padding by bytes
// lines the columns up on a terminal.
std::string Pad(std::size_t size, std::size_t width)
{
    // A text at or past the width gets no padding and pushes the later columns right.
    return std::string(size < width ? width - size : 0, ' ');
}
std::string Cell(std::string_view text, std::size_t width) // right-aligned
{
    return Pad(text.size(), width) + std::string(text);
}

constexpr std::size_t kWidths[] = {6, 8, 10, 10, 10, 16};

std::string TableHead(std::string_view first, bool chance)
{
    std::string out = std::string(first) + Pad(first.size(), kWidths[0]) +
                      Cell(msg::kTrendCount, kWidths[1]) + Cell(msg::kTrendExpected, kWidths[2]) +
                      Cell(msg::kTrendCurrentMiss, kWidths[3]) + Cell(msg::kTrendMaxMiss, kWidths[4]);
    if (chance)
        out += Cell(msg::kTrendChance, kWidths[5]);
    return out + '\n';
}

// Every expected count to one decimal, kept even when 0, so that the column
// reads as one kind of figure: 873.3 beside 131.0, not beside 130.995.
std::string OneDecimal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string TableRow(std::string_view value, const TMiss &miss, bool chance)
{
    std::string out =
        std::string(value) + Pad(value.size(), kWidths[0]) + Cell(std::to_string(miss.count), kWidths[1]) +
        Cell(OneDecimal(miss.expected), kWidths[2]) + Cell(std::to_string(miss.currentMiss), kWidths[3]) +
        Cell(std::to_string(miss.maxMiss), kWidths[4]);
    if (chance) {
        // One decimal, kept even when 0, lines the column up; below 1% two.
        const double percent = DigitMissChance(miss.currentMiss) * 100;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.*f%%", percent >= 1 ? 1 : 2, percent);
        // Below 0.005% the two-decimal figure would round to 0.00%, so the message text takes its
        // place.
        out += Cell(percent >= 0.005 ? std::string(buffer) : std::string(msg::kBtUnderOneIn10000) + '%',
                    kWidths[5]);
    }
    return out + '\n';
}

// ln Γ(a) for a whole or half-whole a > 0, built up from Γ(1) = 1 or
// Γ(1/2) = √π: exact, and free of lgamma's shared sign variable, which makes
// it unsafe off the window's thread.
double LogGammaOfHalf(int twice)
{
    // twice 5 (a = 2.5) sums ln √π, ln 0.5 and ln 1.5, giving Γ(2.5) = 1.5 * 0.5 * √π; twice 6
    // sums ln 1 and ln 2, giving Γ(3) = 2.
    double log = twice % 2 ? 0.5 * std::log(std::numbers::pi) : 0;
    for (int k = twice % 2 ? 1 : 2; k + 2 <= twice; k += 2)
        log += std::log(k / 2.0);
    return log;
}

} // namespace

const TValueWays &ValueWays()
{
    // Each table counts how many of the 1000 numbers take each value, so every table sums to 1000
    // and a value's chance in one draw is its count over 1000.
    static const TValueWays ways = [] {
        TValueWays w;
        for (int n = 0; n < 1000; ++n) {
            ++w.sums[static_cast<std::size_t>(ConditionValue(kCondSum, n))];
            ++w.spans[static_cast<std::size_t>(ConditionValue(kCondSpan, n))];
            ++w.forms[static_cast<std::size_t>(ConditionValue(kCondForm, n))];
        }
        return w;
    }();
    return ways;
}

double DigitMissChance(int miss)
{
    // Assumes every digit comes at a position with chance 1/10 per draw, independently.
    return std::pow(0.9, miss);
}

double ChiSquareUpperTail(double chi2, int df)
{
    // The test !(chi2 > 0) also catches NaN, and both that case and df <= 0 report a tail of 1.
    if (df <= 0 || !(chi2 > 0))
        return 1;
    const double a = df / 2.0, x = chi2 / 2;
    // logFront is a ln x − x − ln Γ(a), the factor shared by the series and the continued fraction
    // for Q(a, x) with a = df/2 and x = chi2/2.
    const double logFront = a * std::log(x) - x - LogGammaOfHalf(df);
    if (x < a + 1) {
        // The series of the lower tail P(a, x), which converges fast here.
        double term = 1 / a, sum = term;
        // Each term is the one before times x/(a+n), stopping once it falls below 1e-17 of the sum
        // or after 1000 terms; df 2 with chi2 2 gives 1 − P(1, 1) = e^-1, about 0.368.
        for (int n = 1; n < 1000 && term > sum * 1e-17; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return std::clamp(1 - sum * std::exp(logFront), 0.0, 1.0);
    }
    // The continued fraction of Q(a, x) itself, by Lentz's method: no
    // cancellation when Q is tiny.
    const double tiny = std::numeric_limits<double>::min() / std::numeric_limits<double>::epsilon();
    // tiny stands in for any denominator that comes out near zero, so the recurrence never divides
    // by zero.
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int n = 1; n < 1000; ++n) {
        const double an = -n * (n - a);
        b += 2;
        d = an * d + b;
        d = std::abs(d) < tiny ? tiny : d;
        c = b + an / c;
        c = std::abs(c) < tiny ? tiny : c;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < 1e-16)
            break;
    }
    // The clamp keeps rounding from reporting a probability outside 0-1.
    return std::clamp(std::exp(logFront) * h, 0.0, 1.0);
}

TTrend ComputeTrend(const THistory &history, int last)
{
    TTrend trend;
    const std::size_t total = history.draws.size();
    // last at 0 or below, or at least the history length, takes every draw: with 100 draws and
    // last 30 the window starts at index 70 and positions run 1-30.
    const std::size_t first = last > 0 && total > static_cast<std::size_t>(last) ? total - last : 0;
    trend.draws = static_cast<int>(total - first);
    if (trend.draws == 0)
        return trend;
    trend.firstIssue = THistory::Issue(history.draws[first]);
    trend.lastIssue = THistory::Issue(history.draws.back());

    std::array<std::array<TSeen, 10>, 3> places{};
    std::array<TSeen, kSumValues> sums{};
    std::array<TSeen, kSpanValues> spans{};
    std::array<TSeen, kFormValues> forms{};
    for (std::size_t i = first; i < total; ++i) {
        const int at = static_cast<int>(i - first) + 1;
        const TPrevDigits &digits = history.draws[i].digits;
        for (std::size_t place = 0; place < 3; ++place)
            places[place][static_cast<std::size_t>(digits[place])].Came(at);
        const int number = Index(digits);
        sums[static_cast<std::size_t>(ConditionValue(kCondSum, number))].Came(at);
        spans[static_cast<std::size_t>(ConditionValue(kCondSpan, number))].Came(at);
        forms[static_cast<std::size_t>(ConditionValue(kCondForm, number))].Came(at);
    }

    const int n = trend.draws;
    const TValueWays &ways = ValueWays();
    for (std::size_t place = 0; place < 3; ++place)
        for (std::size_t digit = 0; digit < 10; ++digit)
            trend.places[place][digit] = places[place][digit].Close(n, n / 10.0);
    for (std::size_t v = 0; v < sums.size(); ++v)
        trend.sums[v] = sums[v].Close(n, n * ways.sums[v] / 1000.0);
    for (std::size_t v = 0; v < spans.size(); ++v)
        trend.spans[v] = spans[v].Close(n, n * ways.spans[v] / 1000.0);
    for (std::size_t v = 0; v < forms.size(); ++v)
        trend.forms[v] = forms[v].Close(n, n * ways.forms[v] / 1000.0);

    // Pearson's statistic over the sum values: each adds (count − expected)² / expected.
    for (const TMiss &sum : trend.sums) {
        const double off = sum.count - sum.expected;
        trend.chi2 += off * off / sum.expected;
    }
    trend.p = ChiSquareUpperTail(trend.chi2, trend.df);
    return trend;
}

void StepTrendRows(const THistory &history, std::size_t from, std::size_t to, TLastSeen &lastAt,
                   std::vector<TTrendRow> *out)
{
    // The bound against the history size lets a caller pass a to past the end. lastAt carries all
    // state between calls, so consecutive ranges give the same rows as one call over their union.
    for (std::size_t i = from; i < to && i < history.draws.size(); ++i) {
        const TPrevDigits &digits = history.draws[i].digits;
        // Positions count from the start of the history, not from the window, so misses before the
        // window still count.
        const auto at = static_cast<std::int32_t>(i + 1);
        for (std::size_t place = 0; place < 3; ++place)
            lastAt[place][static_cast<std::size_t>(digits[place])] = at;
        if (!out)
            continue;
        TTrendRow &row = out->emplace_back();
        row.draw = static_cast<int>(i);
        for (std::size_t place = 0; place < 3; ++place)
            for (std::size_t digit = 0; digit < 10; ++digit)
                row.misses[place][digit] = at - lastAt[place][digit];
        const int number = Index(digits);
        row.sum = static_cast<std::uint8_t>(ConditionValue(kCondSum, number));
        row.span = static_cast<std::uint8_t>(ConditionValue(kCondSpan, number));
        row.form = static_cast<std::uint8_t>(ConditionValue(kCondForm, number));
    }
}

std::vector<TTrendRow> TrendRows(const THistory &history, int rows)
{
    const std::size_t total = history.draws.size();
    const std::size_t first = rows > 0 && total > static_cast<std::size_t>(rows) ? total - rows : 0;
    std::vector<TTrendRow> out;
    out.reserve(total - first);
    TLastSeen lastAt{};
    // The draws before the window only prime lastAt: with 500 draws and 100 rows, the first row's
    // misses still count from draw 1.
    StepTrendRows(history, 0, first, lastAt, nullptr);
    StepTrendRows(history, first, total, lastAt, &out);
    return out;
}

std::string TrendText(const TTrend &trend)
{
    std::string out = FormatMessage(msg::kTrendDraws, std::to_string(trend.draws)) + '\n' +
                      FormatMessage(msg::kBtFirst, trend.firstIssue) + '\n' +
                      FormatMessage(msg::kBtLast, trend.lastIssue) + "\n\n";
    for (std::size_t place = 0; place < 3; ++place) {
        out += TableHead(msg::kPositionNames[place], true);
        for (std::size_t digit = 0; digit < 10; ++digit)
            out += TableRow(std::to_string(digit), trend.places[place][digit], true);
        out += '\n';
    }
    out += std::string(msg::kTrendChanceNote) + "\n\n";

    out += TableHead(msg::kConditionNames[kCondSum], false);
    for (std::size_t v = 0; v < trend.sums.size(); ++v)
        out += TableRow(std::to_string(v), trend.sums[v], false);
    out += '\n' + TableHead(msg::kConditionNames[kCondSpan], false);
    for (std::size_t v = 0; v < trend.spans.size(); ++v)
        out += TableRow(std::to_string(v), trend.spans[v], false);
    out += '\n' + TableHead(msg::kConditionNames[kCondForm], false);
    for (std::size_t v = 0; v < trend.forms.size(); ++v)
        out += TableRow(msg::kFormNames[v], trend.forms[v], false);

    // The figures of the test, then what they say in plain words.
    out += '\n' + SumTestLine(trend) + '\n';
    return out + std::string(msg::kTrendMeaning) + SumVerdict(trend).line + '\n';
}

} // namespace vostrel
