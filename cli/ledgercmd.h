// The ledger subcommands: add, list, remove and score.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgerfile.h"

namespace vostrel::cli {

// vostrel-cli ledger COMMAND [OPTION]...: args are those after "ledger".
// Returns the exit status.
int RunLedgerCommand(const std::vector<std::string> &args);

// One JSON array of the entries, handed to write a piece at a time (false
// from write stops it, and is returned); one object of the score. Each ends
// with a newline.
bool WriteLedgerJson(const TLedger &ledger, const std::function<bool(std::string_view)> &write);
std::string LedgerScoreJson(const TLedgerScore &score);

} // namespace vostrel::cli
