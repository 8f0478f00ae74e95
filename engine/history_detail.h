// What the text and the JSON readers of a draw history share. Private to the
// engine: the JSON library stays inside history_json.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history.h"

namespace vostrel::detail {

// No real line or date comes near this; a longer one is not a history's.
inline constexpr std::size_t kMaxLineBytes = 4096;

// Deeper JSON than our two shapes could ever need (they need four levels) is
// refused before anything recursive sees it.
inline constexpr int kMaxJsonDepth = 64;

// The draws as read, in file order, and the dates they point into.
struct TDrawList {
    std::vector<TDraw> draws;
    std::string dates;

    // Stores the date and sets draw's reference to it.
    void SetDate(TDraw &draw, std::string_view date);
};

// Trims blanks and control bytes, but never NUL: a NUL in a text file means
// it is no text, or not in the encoding it seems to be in.
inline bool IsSpace(char c)
{
    return c != '\0' && static_cast<unsigned char>(c) <= 0x20;
}
std::string_view TrimSpace(std::string_view text);

// An issue number: 1 to 18 digits.
std::optional<std::int64_t> IssueNumber(std::string_view text);

// One field holding the whole draw: "581", or three single digits separated
// by blanks or commas ("5,8,1", "0 7 9").
std::optional<TPrevDigits> DrawOfField(std::string_view field);

// A piece of the input made safe and short for an error message: at most 40
// characters; control bytes and bytes that are no character become "?", and
// so do characters of a UTF-8 input (which the engine's GBK messages cannot
// hold). In a line that holds any byte that is no text, every non-ASCII byte
// is shown as "?": binary data would otherwise pass for Chinese.
std::string ShownText(std::string_view text, bool utf8);

bool ValidUtf8(std::string_view bytes);

// Reads the lines of a text history.
bool ReadHistoryText(std::string_view bytes, bool utf8, TDrawList &list, std::string &error);

// Reads the JSON shapes; false with error set when the bytes cannot be read.
bool ReadHistoryJson(std::string_view bytes, TDrawList &list, std::string &error);

} // namespace vostrel::detail
