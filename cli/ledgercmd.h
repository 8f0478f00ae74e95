// The ledger subcommands: add, list, remove and score.
#pragma once

#include <string>
#include <vector>

#include "ledgerfile.h"

namespace vostrel::cli {

// vostrel-cli ledger COMMAND [OPTION]...: args are those after "ledger".
// Returns the exit status.
int RunLedgerCommand(const std::vector<std::string> &args);

// The message for a failed ledger operation, ready for the terminal.
std::string LedgerFailure(const TLedgerPlace &place, const TLedgerFileError &error);

// One JSON array of the entries, and one object of the score, each with a newline.
std::string LedgerJson(const TLedger &ledger);
std::string LedgerScoreJson(const TLedgerScore &score);

} // namespace vostrel::cli
