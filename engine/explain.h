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
    enum class Kind { Size, Parity, KillPair, Banker };
    Kind kind = Kind::Size;
    // KillPair: the positions of the pair (0 hundreds, 1 tens, 2 units) and
    // its two digits in the order they stand in the kill text.
    int firstPos = 0;
    int secondPos = 0;
    char digits[2] = {};
    std::string text; // short and readable, GBK: "杀二码 12（百位·十位）"
};

// Every rule that excludes the candidate (0-999), in the order size, parity,
// kill pairs (position pairs in the filter's order), banker; empty when it
// passes. Agrees with FilterNumbers for every input.
std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, std::string_view killfield,
                                   std::string_view bankerfield, int candidate);
std::vector<TReason> ExplainNumber(const TPrevDigits &prevdigits, const TKillPairs &kill,
                                   const TBankerDigits &banker, int candidate);

// The reasons joined into one line, GBK, e.g. "杀二码 05（百位·十位）；不含胆码 5".
std::string JoinReasons(const std::vector<TReason> &reasons);

enum TRule { kRuleSize, kRuleParity, kRuleKill, kRuleBanker, kRuleCount };

struct TRuleStats {
    std::array<int, kRuleCount> alone{};   // candidates each rule excludes on its own
    std::array<int, kRuleCount> further{}; // more removed when applied in the order above
    int kept = 0;
};

TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, std::string_view killfield,
                            std::string_view bankerfield);
TRuleStats ComputeRuleStats(const TPrevDigits &prevdigits, const TKillPairs &kill,
                            const TBankerDigits &banker);

// The statistics as a small table, one rule a line and the count kept last;
// GBK, each line ending in "\n".
std::string RuleStatsTable(const TRuleStats &stats);

} // namespace vostrel
