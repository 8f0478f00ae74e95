// The one command-line reader of every vostrel-cli command: a command lists
// its options, and all of them follow the same rules. "--name value" and
// "--name=value" alike; each option at most once, since the last of two
// values winning silently hides a mistake in a script; "--" ends the options;
// only an argument starting with "--" is an option, so that "-" (standard
// input) and a draw such as -12 reach the command as they are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vostrel::cli {

struct TOptionDecl {
    enum class Kind {
        Flag,   // no value
        Text,   // any value
        Whole,  // digits only, from min up to max (0: no bound of its own)
        Amount, // a plain decimal such as 2 or 1.5, from min (or above it) to max
    };
    std::string_view name; // with its leading "--"
    Kind kind = Kind::Flag;
    std::uint64_t min = 0;
    std::uint64_t max = 0;
    bool aboveMin = false; // Amount only: min itself is refused
    // Whole without a max: a value past what 64 bits hold reads as the
    // largest they hold, for the command to bound by what it knows then.
    // Otherwise such a value is refused, never with that largest number in
    // the message: nobody typed it.
    bool saturates = false;
};

struct TArgsResult;

class TArgs {
public:
    std::vector<std::string> positionals;

    bool Has(std::string_view name) const { return values_.count(name) != 0; }
    // The value as given, or nullopt when the option is absent.
    std::optional<std::string> Text(std::string_view name) const;
    // Checked values of Whole and Amount options.
    std::optional<std::uint64_t> Whole(std::string_view name) const;
    std::optional<double> Amount(std::string_view name) const;

    // An error naming the first two of these options that were both given;
    // empty when at most one was.
    std::string Exclusive(std::initializer_list<std::string_view> names) const;

private:
    friend TArgsResult ReadArgs(std::span<const TOptionDecl>, const std::vector<std::string> &, std::size_t);
    struct TValue {
        std::string text;
        std::uint64_t whole = 0;
        double amount = 0;
    };
    std::map<std::string, TValue, std::less<>> values_;
};

struct TArgsResult {
    TArgs args;
    std::string error; // for the terminal; empty when the arguments were understood
};

// Reads args against the options a command declares, taking at most
// maxPositionals other arguments.
TArgsResult ReadArgs(std::span<const TOptionDecl> options, const std::vector<std::string> &args,
                     std::size_t maxPositionals);

} // namespace vostrel::cli
