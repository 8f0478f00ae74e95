// Helpers of the ledger's two source files.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "ansicodec.h"

namespace vostrel::ledger_detail {

inline constexpr std::string_view kSeparatorGbk = "\xA3\xBB"; // ；

// Messages are written in UTF-8 here and handed out in GBK like every engine text.
inline std::string Gbk(std::string_view utf8)
{
    return Utf8ToAnsi(utf8);
}

// A plain loop: find_first_not_of calls memchr for every byte.
inline bool AllDigits(std::string_view text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// A whole number of at most `digits` digits, or nothing.
inline std::optional<long long> Whole(std::string_view text, std::size_t digits)
{
    long long value = 0;
    if (!AllDigits(text) || text.size() > digits)
        return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace vostrel::ledger_detail
