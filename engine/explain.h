// Why a number is not in the list, and what each rule cost: the same rules as
// FilterNumbers, read back per candidate and per rule.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "numfilter.h"

namespace vostrel {

// One rule that excludes a candidate.
struct TReason {
    enum class Kind { Size, Parity, KillPair, Banker, Condition };
    Kind kind = Kind::Size;
    // Condition: which one, and the candidate's value that is not in its set.
    TCondition condition = kCondSum;
    int value = 0;
    // KillPair: the positions of the pair (0 hundreds, 1 tens, 2 units) and
    // its two digits in the order they stand in the kill text.
    int firstPos = 0;
    int secondPos = 0;
    char digits[2] = {};
    std::string text; // short and readable, GBK: "杀二码 12（百位·十位）", "和值 15 不在 10–14"
};

// Every rule that excludes the candidate (0-999), in the order size, parity,
// kill pairs (position pairs in the filter's order), banker; empty when it
// passes. Agrees with FilterNumbers for every input.
std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, std::string_view killfield,
                                   std::string_view bankerfield, int candidate);
std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill,
                                   const TBankerDigits &banker, int candidate);

// The same with conditions and a tolerance: every rule and condition the
// candidate fails (conditions after the rules, in TCondition order), and
// whether it is kept all the same.
struct TExplanation {
    std::vector<TReason> reasons;
    int failed = 0; // rules and conditions failed; kill pairs count once however many
    int tolerance = 0;
    bool kept = true; // failed <= tolerance: agrees with FilterNumbers

    // How many were failed against the tolerance, and so kept or excluded,
    // GBK: "容错 2：未通过 1 项，仍保留"; empty at tolerance 0 or when nothing failed.
    std::string ToleranceText() const;
};

TExplanation ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill, const TBankerDigits &banker,
                           const TConditions &conditions, int candidate);

// The reasons joined into one line, GBK, e.g. "杀二码 05（百位·十位）；不含胆码 5".
std::string JoinReasons(const std::vector<TReason> &reasons);

enum TRule { kRuleSize, kRuleParity, kRuleKill, kRuleBanker, kRuleCount };

// With a tolerance K, "further" counts for each rule or condition the
// candidates it removes as the (K+1)th one they fail, in the order size,
// parity, kill, banker and then the conditions in TCondition order; at K = 0
// that is what it removes beyond those before it. So the further counts and
// kept always add up to 1000.
struct TRuleStats {
    std::array<int, kRuleCount> alone{};   // candidates each rule excludes on its own
    std::array<int, kRuleCount> further{}; // more removed when applied in the order above
    int kept = 0;
    // The same for each condition that is on (conditionOn), after the rules.
    std::array<bool, kConditionCount> conditionOn{};
    std::array<int, kConditionCount> conditionAlone{};
    std::array<int, kConditionCount> conditionFurther{};
    int tolerance = 0;
};

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, std::string_view killfield,
                            std::string_view bankerfield);
TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker);
TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker, const TConditions &conditions);

// The statistics as a small table, one rule a line, then a line for each
// condition that is on and for a tolerance above 0, and the count kept last;
// GBK, each line ending in "\n".
std::string RuleStatsTable(const TRuleStats &stats);

} // namespace vostrel
