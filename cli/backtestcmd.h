// The back-test subcommand and the JSON forms of the reports.
#pragma once

#include <string>
#include <vector>

#include "explain.h"

namespace vostrel::cli {

// vostrel-cli backtest HISTORY [OPTION]...: args are those after "backtest".
// Returns the exit status.
int RunBacktestCommand(const std::vector<std::string> &args);

// One JSON object and a newline: {"size":{"alone":…,"further":…},…,"kept":…}.
std::string RuleStatsJson(const TRuleStats &stats);

} // namespace vostrel::cli
