/*
 * Provides the shared byte-level text helpers: trimming of control bytes and blanks, candidate
 * formatting, "%s" substitution, the platform-style integer parse, captions and shortened
 * decimals. All of them count and compare bytes, so GBK text passes through unchanged.
 */
#include "texts.h"

#include <cstdio>

#include <limits>

namespace vostrel {

// Returns a view into the caller's text, which must outlive it; an all-blank text gives an empty
// view.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string CandidateText(int index)
{
    return {static_cast<char>('0' + index / 100), static_cast<char>('0' + index / 10 % 10),
            static_cast<char>('0' + index % 10)};
}

std::string FormatMessage(std::string_view pattern, std::string_view arg)
{
    std::string out(pattern);
    // Only the first "%s" is replaced; a pattern without one comes back unchanged, and arg goes in
    // as it is.
    if (auto at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, arg);
    return out;
}

std::string FormatMessage(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto next = args.begin();
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // Extra "%s" beyond the arguments stay literal and extra arguments are dropped: "a%sb%s"
        // with {"%s"} gives "a%sb%s", the inserted "%s" never rescanned.
        if (next != args.end() && pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] == 's') {
            out += *next++;
            ++at;
        } else {
            out += pattern[at];
        }
    }
    return out;
}

std::string ErrorDisplayText(std::string_view text)
{
    std::string out(text);
    // The unsigned compare sends GBK trailing bytes and letters above '.' (0x2E) to get a stop,
    // while '!' or '.' itself gets none.
    if (!out.empty() && static_cast<unsigned char>(out.back()) > static_cast<unsigned char>('.'))
        out += '.';
    return out;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> StrToInt(std::string_view text)
{
    // Only the space character is skipped here, not tabs or other control bytes.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;

    std::int64_t value = 0;
    const char lead = text.front();
    std::size_t hexStart = 0;
    if (lead == '$' || lead == 'x' || lead == 'X')
        hexStart = 1;
    else if (lead == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'X'))
        hexStart = 2;

    if (hexStart > 0) {
        text.remove_prefix(hexStart);
        if (text.empty())
            return std::nullopt;
        for (char c : text) {
            const int digit = HexValue(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
            // The check after every digit keeps value far inside 64 bits; hex has no sign, so
            // "$80000000" is rejected.
            if (value > std::numeric_limits<std::int32_t>::max())
                return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (lead == '+' || lead == '-') {
        negative = lead == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The magnitude may reach 2^31 only for a negative value.
    const std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::string CountCaption(int count)
{
    std::string out(msg::kCountCaption);
    out += std::to_string(count);
    out += msg::kCountUnit;
    return out;
}

std::string PrevDrawCaption(std::string_view drawtext)
{
    std::string out(msg::kPrevCaption);
    out += drawtext;
    return out;
}

std::string ShortDecimal(double value, int places)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text = buffer;
    // Zeros are stripped only after a decimal point, so 100 at 0 places stays "100" while 2.50
    // becomes "2.5" and 3.00 becomes "3".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative value such as -0.001 at 2 places prints "-0.00", which strips to "-0" and
    // is shown as "0".
    return text == "-0" ? "0" : text;
}

} // namespace vostrel
