// The trend subcommand: misses and counts of every digit, sum, span and form.
#pragma once

#include <string>
#include <vector>

namespace vostrel::cli {

// vostrel-cli trend HISTORY [--last N] [--json]: args are those after
// "trend". Returns the exit status.
int RunTrendCommand(const std::vector<std::string> &args);

} // namespace vostrel::cli
