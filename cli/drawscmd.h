// The draws subcommands (import, add, remove, list, check), and the program's
// draws as the history backtest and ledger score read when given none.
#pragma once

#include <string>
#include <vector>

#include "args.h"
#include "drawsfile.h"

namespace vostrel::cli {

// vostrel-cli draws COMMAND [OPTION]...: args are those after "draws".
// Returns the exit status.
int RunDrawsCommand(const std::vector<std::string> &args);

// The file --draws names, or the program's own.
TDrawsPlace DrawsPlaceOf(const TArgs &args);

// The message for a failed draws operation, ready for the terminal.
std::string DrawsFailure(const TDrawsPlace &place, const TDrawsFileError &error);

// The program's draws as a history; an error ready for the terminal, which
// tells how to add draws when there are none.
std::string ProgramHistory(const TDrawsPlace &place, THistory &history);

} // namespace vostrel::cli
