/*
 * Turns hit counts and a trend's sum test into a TVerdict: a plain sentence in line and the test's
 * own figures in detail. HitVerdict recovers the standard deviation from the interval and works
 * out a two-sided normal p. Below any of its minimums it names the first shortfall and leaves the
 * kind TooFew. Otherwise it places the hits against the interval as shown. SumVerdict checks the
 * draw count first, then compares the trend's p with 0.05. VerdictName gives each kind its JSON
 * word.
 */
#include "verdict.h"

#include <cmath>

#include "texts.h"

namespace vostrel {

namespace {

// A figure as the summaries show it: the verdict compares what the player
// reads, so a count on the shown edge of the interval is inside it.
double Shown(double value)
{
    // Example: an upper end of 11.996 shows as 12.00, so 12 hits read Inside, not Above.
    return std::round(value * 100) / 100;
}

std::string PText(double p)
{
    // A p under 0.0001 is written as that bound rather than as its value.
    return p >= 0.0001 ? "= " + ShortDecimal(p, 4) : "< 0.0001";
}

} // namespace

std::string SumTestLine(const TTrend &trend)
{
    return FormatMessage(msg::kTrendSumTest,
                         {ShortDecimal(trend.chi2, 2), std::to_string(trend.df), PText(trend.p)});
}

TVerdict HitVerdict(const THitFigures &f, TTrialUnit unit)
{
    TVerdict verdict;
    const std::string hits = std::to_string(f.hits), low = ShortDecimal(f.intervalLow, 2),
                      high = ShortDecimal(f.intervalHigh, 2);
    // The interval is expected ± 1.96 sd: its upper end gives the sd back
    // (the lower one may have been raised to 0).
    const double sd = (f.intervalHigh - f.expected) / 1.96;
    // A zero sd (collapsed interval) gives z = 0 and so p = erfc(0) = 1.
    const double z = sd > 0 ? (f.hits - f.expected) / sd : 0;
    // Two-sided normal tail: |z| = 1.96 gives p near 0.05.
    const double p = std::erfc(std::fabs(z) / std::sqrt(2.0));
    const std::string test =
        FormatMessage(msg::kVerdictHitsTest, {ShortDecimal(f.expected, 2), ShortDecimal(sd, 2),
                                              ShortDecimal(std::fabs(z), 2), PText(p)});

    // Example: 40 trials with 36 hits expected leave 4 misses expected, under 5, so the verdict is
    // too few.
    const double misses = f.trials - f.expected;
    // The checks run in order (trials, expected hits, expected misses), and the first shortfall
    // picks the sentence.
    if (f.trials < kVerdictMinTrials) {
        verdict.line =
            FormatMessage(unit == TTrialUnit::Periods ? msg::kVerdictFewPeriods : msg::kVerdictFewEntries,
                          {std::to_string(f.trials), std::to_string(kVerdictMinTrials)});
    } else if (f.expected < kVerdictMinExpected) {
        verdict.line = FormatMessage(msg::kVerdictFewExpected,
                                     {ShortDecimal(f.expected, 2), ShortDecimal(kVerdictMinExpected, 0)});
    } else if (misses < kVerdictMinExpected) {
        verdict.line = FormatMessage(msg::kVerdictFewExpectedMisses,
                                     {ShortDecimal(misses, 2), ShortDecimal(kVerdictMinExpected, 0)});
    } else {
        verdict.kind = f.hits < Shown(f.intervalLow)    ? TVerdictKind::Below
                       : f.hits > Shown(f.intervalHigh) ? TVerdictKind::Above
                                                        : TVerdictKind::Inside;
        const std::string_view pattern = verdict.kind == TVerdictKind::Below   ? msg::kVerdictBelow
                                         : verdict.kind == TVerdictKind::Above ? msg::kVerdictAbove
                                                                               : msg::kVerdictInside;
        verdict.line = FormatMessage(pattern, {hits, low, high});
        verdict.detail = test;
        return verdict;
    }
    // Every too-few case shares this rule text, which names the minimums.
    verdict.detail = FormatMessage(msg::kVerdictHitsRule,
                                   {std::to_string(kVerdictMinTrials), std::to_string(kVerdictMinTrials),
                                    ShortDecimal(kVerdictMinExpected, 0)});
    // The test's figures are added only when there was at least one trial.
    if (f.trials > 0)
        verdict.detail += '\n' + test;
    return verdict;
}

TVerdict SumVerdict(const TTrend &trend)
{
    TVerdict verdict;
    if (trend.draws < kVerdictMinSumDraws) {
        verdict.line = FormatMessage(msg::kVerdictSumsFew,
                                     {std::to_string(trend.draws), std::to_string(kVerdictMinSumDraws)});
        verdict.detail = FormatMessage(msg::kVerdictSumsRule, std::to_string(kVerdictMinSumDraws));
        // Draws below the minimum still show the chi-square, before the rule, when there is any
        // draw.
        if (trend.draws > 0)
            verdict.detail = SumTestLine(trend) + '\n' + verdict.detail;
        return verdict;
    }
    // p exactly 0.05 counts as Inside.
    verdict.kind = trend.p >= 0.05 ? TVerdictKind::Inside : TVerdictKind::Outside;
    verdict.line = std::string(verdict.kind == TVerdictKind::Inside ? msg::kVerdictSumsInside
                                                                    : msg::kVerdictSumsOutside);
    verdict.detail = SumTestLine(trend) + '\n' + std::string(msg::kVerdictSumsMeaning);
    return verdict;
}

std::string_view VerdictName(TVerdictKind kind)
{
    switch (kind) {
    case TVerdictKind::TooFew:
        return "too_few";
    case TVerdictKind::Inside:
        return "inside";
    case TVerdictKind::Below:
        return "below";
    case TVerdictKind::Above:
        return "above";
    case TVerdictKind::Outside:
        return "outside";
    }
    // Reached only by a value outside the enumerators, which reads as "too_few".
    return "too_few";
}

} // namespace vostrel
