/*
 * Writes rule statistics as one JSON line: for each rule, its alone and further counts under its
 * name, then the kept total.
 */
#include "backtest.h"

namespace vostrel::cli {

std::string RuleStatsJson(const TRuleStats &stats)
{
    static const char *const names[kRuleCount] = {"size", "parity", "kill", "banker"};
    std::string out = "{";
    // Every entry ends in a comma, and the kept field closes the object.
    for (int rule = 0; rule < kRuleCount; ++rule)
        out += std::string("\"") + names[rule] + "\":{\"alone\":" + std::to_string(stats.alone[rule]) +
               ",\"further\":" + std::to_string(stats.further[rule]) + "},";
    out += "\"kept\":" + std::to_string(stats.kept) + "}\n";
    return out;
}

} // namespace vostrel::cli
