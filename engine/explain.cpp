/*
 * Works out why the filter keeps or drops a three-digit candidate, and how often each rule drops
 * one. HitsOf reruns the four rule tests (size, parity, kill pair and banker) against prevdigits.
 * ExplainNumber turns each hit and each failed condition into a TReason with its text, then weighs
 * the failures against the tolerance. ComputeRuleStats runs the same tests over every candidate,
 * and RuleStatsTable lays its counts out as a terminal table; the overloads taking text fields
 * parse them and pass on.
 */
#include "explain.h"

namespace vostrel {

namespace {

// The filter's position pairs, in its order.
constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

std::string DigitsText(const TPrevDigits &digits)
{
    return {static_cast<char>('0' + digits[0]), static_cast<char>('0' + digits[1]),
            static_cast<char>('0' + digits[2])};
}

struct TRuleHits {
    bool size, parity, kill, banker;
};

// The same four tests FilterNumbers makes, kept apart so that statistics can
// count each rule on its own.
TRuleHits HitsOf(const TPrevDigits &prev, const TKillPairs &kill, const TBankerDigits &banker,
                 const TPrevDigits &cand)
{
    // A hit means the rule drops the candidate. size and parity start true and need every position
    // to differ; banker starts true only when banker digits are given, and kill turns true only on
    // a pair.
    TRuleHits hits{true, true, false, !banker.Empty()};
    for (int pos = 0; pos < 3; ++pos) {
        // Halves are 0-4 and 5-9. With prev 123, the candidate 678 differs at every position, so
        // size hits; 173 does not.
        hits.size = hits.size && cand[pos] / 5 != prev[pos] / 5;
        // Parity must flip at all three positions: prev 123 against 214 hits.
        hits.parity = hits.parity && cand[pos] % 2 != prev[pos] % 2;
        // The banker rule hits only when no position holds a banker digit.
        hits.banker = hits.banker && !banker.Holds(cand[pos]);
    }
    if (!kill.Empty())
        for (const auto &pair : kPairs)
            hits.kill = hits.kill || kill.Hits(cand[pair[0]], cand[pair[1]]);
    return hits;
}

TPrevDigits DigitsOf(int candidate)
{
    // 507 as {5, 0, 7}.
    return {candidate / 100, candidate / 10 % 10, candidate % 10};
}

} // namespace

std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, std::string_view killfield,
                                   std::string_view bankerfield, int candidate)
{
    return ExplainNumber(prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield), candidate);
}

std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill,
                                   const TBankerDigits &banker, int candidate)
{
    // Default conditions, and only the reasons are returned.
    return ExplainNumber(prevdigits, kill, banker, TConditions{}, candidate).reasons;
}

TExplanation ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill, const TBankerDigits &banker,
                           const TConditions &conditions, int candidate)
{
    TExplanation explanation;
    std::vector<TReason> &reasons = explanation.reasons;
    const TPrevDigits cand = DigitsOf(candidate);
    const TRuleHits hits = HitsOf(prevdigits, kill, banker, cand);
    const std::string candText = DigitsText(cand), prevText = DigitsText(prevdigits);
    if (hits.size) {
        TReason r;
        r.kind = TReason::Kind::Size;
        r.text = FormatMessage(msg::kReasonSize, {candText, prevText});
        reasons.push_back(std::move(r));
    }
    if (hits.parity) {
        TReason r;
        r.kind = TReason::Kind::Parity;
        r.text = FormatMessage(msg::kReasonParity, {candText, prevText});
        reasons.push_back(std::move(r));
    }
    // A candidate gets one kill reason per hitting pair, up to three, in kPairs order, yet the
    // kill rule counts only once in failed below.
    if (hits.kill) {
        for (const auto &pair : kPairs) {
            const int a = cand[pair[0]], b = cand[pair[1]];
            if (!kill.Hits(a, b))
                continue;
            TReason r;
            r.kind = TReason::Kind::KillPair;
            r.firstPos = pair[0];
            r.secondPos = pair[1];
            // Shown as the player typed it: "ab" when the text holds it, else "ba".
            const bool forward = kill.Adjacent(a, b);
            r.digits[0] = static_cast<char>('0' + (forward ? a : b));
            r.digits[1] = static_cast<char>('0' + (forward ? b : a));
            r.text =
                FormatMessage(msg::kReasonKill, {std::string_view(r.digits, 2), msg::kPositionNames[pair[0]],
                                                 msg::kPositionNames[pair[1]]});
            reasons.push_back(std::move(r));
        }
    }
    if (hits.banker) {
        TReason r;
        r.kind = TReason::Kind::Banker;
        std::string held;
        for (int d = 0; d < 10; ++d)
            if (banker.Holds(d))
                held += static_cast<char>('0' + d);
        // held lists the banker digits from 0 up; kReasonNoBankerDigit covers the case where none
        // of 0-9 is held.
        r.text =
            held.empty() ? std::string(msg::kReasonNoBankerDigit) : FormatMessage(msg::kReasonBanker, held);
        reasons.push_back(std::move(r));
    }
    explanation.failed = hits.size + hits.parity + hits.kill + hits.banker;
    for (int c = 0; c < kConditionCount; ++c) {
        const auto condition = static_cast<TCondition>(c);
        const int value = ConditionValue(condition, candidate);
        if (conditions.Keeps(condition, value))
            continue;
        TReason r;
        r.kind = TReason::Kind::Condition;
        r.condition = condition;
        r.value = value;
        r.text = FormatMessage(msg::kReasonCondition,
                               {ConditionName(condition), ConditionValueText(condition, value),
                                ConditionListDisplay(condition, *conditions.sets[c])});
        reasons.push_back(std::move(r));
        // Each failing condition adds one, as each rule did.
        ++explanation.failed;
    }
    explanation.tolerance = conditions.tolerance;
    // With tolerance 1, a candidate failing only the size rule is kept, while one failing size and
    // parity is not.
    explanation.kept = explanation.failed <= conditions.tolerance;
    return explanation;
}

std::string TExplanation::ToleranceText() const
{
    // Nothing to say without a tolerance or when nothing failed; otherwise the message gives the
    // tolerance and the failure count.
    if (tolerance == 0 || failed == 0)
        return {};
    return FormatMessage(kept ? msg::kToleranceKept : msg::kToleranceExcluded,
                         {std::to_string(tolerance), std::to_string(failed)});
}

std::string JoinReasons(const std::vector<TReason> &reasons)
{
    std::string out;
    for (const TReason &r : reasons) {
        // The separator goes only between reasons, never before the first.
        if (!out.empty())
            out += msg::kReasonSeparator;
        out += r.text;
    }
    return out;
}

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, std::string_view killfield,
                            std::string_view bankerfield)
{
    return ComputeRuleStats(prevdigits, TKillPairs(killfield), TBankerDigits(bankerfield));
}

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker)
{
    return ComputeRuleStats(prevdigits, kill, banker, TConditions{});
}

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker, const TConditions &conditions)
{
    TRuleStats stats;
    stats.tolerance = conditions.tolerance;
    // Only set conditions are counted and shown in the table.
    for (int c = 0; c < kConditionCount; ++c)
        stats.conditionOn[c] = conditions.sets[c].has_value();
    for (int candidate = 0; candidate < kCandidates; ++candidate) {
        const TRuleHits hits = HitsOf(prevdigits, kill, banker, DigitsOf(candidate));
        const bool rules[kRuleCount] = {hits.size, hits.parity, hits.kill, hits.banker};
        // The rule or condition at which the failures first pass the tolerance.
        int failed = 0;
        // alone counts each rule on its own. further counts, for each dropped candidate, the one
        // rule or condition whose failure takes failed to tolerance + 1, tested in rule order and
        // then condition order. Since failed grows one at a time, each dropped candidate lands in
        // exactly one further count, so those counts sum to kCandidates minus kept. With tolerance
        // 0, a candidate failing size and kill adds to alone for both and to further for size
        // only.
        for (int rule = 0; rule < kRuleCount; ++rule) {
            stats.alone[rule] += rules[rule];
            failed += rules[rule];
            stats.further[rule] += rules[rule] && failed == conditions.tolerance + 1;
        }
        for (int c = 0; c < kConditionCount; ++c) {
            // A condition not set keeps every number: its value need not be worked out.
            if (!stats.conditionOn[c])
                continue;
            const auto condition = static_cast<TCondition>(c);
            const bool fails = !conditions.Keeps(condition, ConditionValue(condition, candidate));
            stats.conditionAlone[c] += fails;
            failed += fails;
            stats.conditionFurther[c] += fails && failed == conditions.tolerance + 1;
        }
        // Kept when the failures stay within the tolerance, as in ExplainNumber.
        stats.kept += failed <= conditions.tolerance;
    }
    return stats;
}

std::string RuleStatsTable(const TRuleStats &stats)
{
    // GBK takes two bytes for a character two columns wide, so padding by
    // bytes lines the columns up on a terminal.
    auto cell = [](std::string_view text, std::size_t width, bool right) {
        // Padding counts bytes and never cuts: text at or over the width is written whole, so a
        // long name shifts its row.
        std::string pad(text.size() < width ? width - text.size() : 0, ' ');
        return right ? pad + std::string(text) : std::string(text) + pad;
    };
    std::string out = cell(msg::kStatsRule, 10, false) + cell(msg::kStatsAlone, 10, true) +
                      cell(msg::kStatsFurther, 10, true) + "\n";
    for (int rule = 0; rule < kRuleCount; ++rule)
        out += cell(msg::kRuleNames[rule], 10, false) + cell(std::to_string(stats.alone[rule]), 10, true) +
               cell(std::to_string(stats.further[rule]), 10, true) + "\n";
    for (int c = 0; c < kConditionCount; ++c)
        if (stats.conditionOn[c])
            out += cell(msg::kConditionNames[c], 10, false) +
                   cell(std::to_string(stats.conditionAlone[c]), 10, true) +
                   cell(std::to_string(stats.conditionFurther[c]), 10, true) + "\n";
    // The tolerance row appears only when there is one. Its 20-wide value, like kept's below, ends
    // where the third column does, 30 bytes in.
    if (stats.tolerance > 0)
        out += cell(msg::kStatsTolerance, 10, false) + cell(std::to_string(stats.tolerance), 20, true) + "\n";
    out += cell(msg::kStatsKept, 10, false) + cell(std::to_string(stats.kept), 20, true) + "\n";
    return out;
}

} // namespace vostrel
