// The main command's options, kept apart from main() so that they can be read
// as a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "args.h"
#include "conditions.h"
#include "io.h"

namespace vostrel::cli {

struct TOptions {
    std::string prev; // the previous draw, as given
    TTextSource kill;
    TTextSource banker;
    bool count = false;
    std::optional<std::string> check;
    std::optional<std::string> output;
    std::optional<std::string> explain; // a three-digit number to give the reasons for
    TConditions conditions;             // with the tolerance
    bool group = false;                 // list groups, not numbers
    bool stats = false;
    bool json = false;
    bool help = false;
    bool version = false;
};

struct TParsed {
    TOptions options;
    std::string error; // for the terminal; empty when the arguments were understood
};

TParsed ParseArguments(const std::vector<std::string> &args);

// A command's own options followed by those of the conditions, --tolerance,
// --group and the saved conditions (--saved-conditions, --conditions-file),
// which every command that filters takes alike.
std::vector<TOptionDecl> WithConditionOptions(std::span<const TOptionDecl> own);

// Reads the conditions and --tolerance, or the saved ones, and whether to
// play groups (--group, or the saved choice's); an error for the terminal
// naming the option, or an empty text.
std::string ReadConditions(const TArgs &args, TConditions &conditions, bool &group);

// The text given inline (inlineName) or in a file (fileName); a command
// refuses both at once before asking.
TTextSource TextSource(const TArgs &args, const char *inlineName, const char *fileName);

} // namespace vostrel::cli
