/*
 * Reads a command's argument list against the options it declares. The result is a map of checked
 * values plus the positional arguments, and reading stops at the first error. ReadArgs fills TArgs
 * through friendship, Check validates Whole and Amount values as they are stored, and the TArgs
 * accessors only look values up afterwards. A non-empty error means the arguments were read only
 * up to the failing one.
 */
#include "args.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "messages.h"

namespace vostrel::cli {

namespace {

// The empty text is refused, so an option given as "--n=" never counts as a number; only ASCII
// digits pass.
bool AllDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Checks the value of a Whole or Amount option and keeps it; returns the
// error for the user, or an empty text.
std::string Check(const TOptionDecl &option, const std::string &text, std::uint64_t &whole, double &amount)
{
    const char *first = text.data();
    const char *last = first + text.size();
    const std::string name = ArgText(option.name);
    if (option.kind == TOptionDecl::Kind::Whole) {
        // Text with a sign, space or any other non-digit is turned into invalid_argument without
        // parsing.
        const std::from_chars_result r = AllDigits(text)
                                             ? std::from_chars(first, last, whole)
                                             : std::from_chars_result{first, std::errc::invalid_argument};
        // With max set, an overflowing value becomes the 64-bit maximum and then fails the max
        // check below: with max 100, "99999999999999999999" is reported as at most 100.
        if (r.ec == std::errc::result_out_of_range) {
            if (option.max == 0 && !option.saturates)
                return Say(text::kWholeTooLarge, {name});
            whole = std::numeric_limits<std::uint64_t>::max();
        } else if (r.ec != std::errc() || r.ptr != last || whole < option.min) {
            return Say(text::kWholeAtLeast, {name, std::to_string(option.min)});
        }
        if (option.max != 0 && whole > option.max)
            return Say(text::kWholeAtMost, {name, std::to_string(option.max)});
        return {};
    }
    // Digits with at most one point between them: no sign, exponent, hex,
    // "inf" or "nan", which from_chars alone would take.
    const std::size_t point = text.find('.');
    // Both sides of the point must be non-empty digits, so "1.", ".5" and "1.2.3" (rest "2.3") are
    // all refused.
    const bool plain = point == std::string::npos ? AllDigits(text)
                                                  : AllDigits(std::string_view(text).substr(0, point)) &&
                                                        AllDigits(std::string_view(text).substr(point + 1));
    const std::from_chars_result r = plain ? std::from_chars(first, last, amount, std::chars_format::fixed)
                                           : std::from_chars_result{first, std::errc::invalid_argument};
    const auto min = static_cast<double>(option.min), max = static_cast<double>(option.max);
    // With aboveMin and min 0, "0" and "0.0" are refused while "0.5" passes.
    if (r.ec != std::errc() || r.ptr != last || amount < min || (option.aboveMin && amount == min) ||
        amount > max)
        return Say(option.aboveMin ? text::kAmountAbove : text::kAmountRange,
                   {name, std::to_string(option.min), std::to_string(option.max)});
    return {};
}

} // namespace

std::optional<std::string> TArgs::Text(std::string_view name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional(found->second.text);
}

// For an option of another kind this gives the stored default of 0, not nullopt.
std::optional<std::uint64_t> TArgs::Whole(std::string_view name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional(found->second.whole);
}

std::optional<double> TArgs::Amount(std::string_view name) const
{
    const auto found = values_.find(name);
    return found == values_.end() ? std::nullopt : std::optional(found->second.amount);
}

// Options are reported in the order of names: given a, b, c with only b and c present, the error
// names b then c.
std::string TArgs::Exclusive(std::initializer_list<std::string_view> names) const
{
    const std::string_view *first = nullptr;
    for (const std::string_view &name : names) {
        if (!Has(name))
            continue;
        if (first)
            return Say(text::kExclusive, {ArgText(*first), ArgText(name)});
        // The pointer aims into the initializer_list's array, which stays alive for the whole
        // call.
        first = &name;
    }
    return {};
}

TArgsResult ReadArgs(std::span<const TOptionDecl> options, const std::vector<std::string> &args,
                     std::size_t maxPositionals)
{
    TArgsResult result;
    TArgs &out = result.args;
    bool optionsEnded = false;
    // The loop ends as soon as an error is set, including one set during the previous argument's
    // value check.
    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        const std::string &arg = args[i];
        // rfind at 0 is a prefix test; "-" and "-12" are positionals, as is every argument after
        // "--", even "--x".
        if (optionsEnded || arg.rfind("--", 0) != 0) {
            if (out.positionals.size() >= maxPositionals)
                result.error = Say(text::kUnexpected, {ArgText(arg)});
            else
                out.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // Without '=' the name is the whole argument.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const TOptionDecl *option = nullptr;
        for (const TOptionDecl &declared : options)
            if (declared.name == name)
                option = &declared;
        if (!option) {
            result.error = Say(text::kUnknownOption, {ArgText(name)});
            break;
        }
        // The map lookup refuses a second use in either form, e.g. "--n 1 --n=2".
        if (out.Has(name)) {
            result.error = Say(text::kRepeated, {ArgText(name)});
            break;
        }

        TArgs::TValue value;
        if (option->kind == TOptionDecl::Kind::Flag) {
            if (eq != std::string::npos)
                result.error = Say(text::kTakesNoValue, {ArgText(name)});
        } else if (eq != std::string::npos) {
            value.text = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with "--".
            value.text = args[++i];
        } else {
            result.error = Say(text::kMissingValue, {ArgText(name)});
        }
        if (result.error.empty() &&
            (option->kind == TOptionDecl::Kind::Whole || option->kind == TOptionDecl::Kind::Amount))
            result.error = Check(*option, value.text, value.whole, value.amount);
        // The option is stored even when its value failed; the loop then stops because of the
        // error.
        out.values_.emplace(name, std::move(value));
    }
    return result;
}

} // namespace vostrel::cli
