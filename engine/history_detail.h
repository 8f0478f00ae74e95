// What the text and the JSON readers of a draw history share. Private to the
// engine: the JSON library stays inside history_json.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history.h"

namespace vostrel::detail {

// A draw as read, before sorting: origin is its line, or its record number
// in a JSON list.
struct TRawDraw {
    TDraw draw;
    int origin = 0;
};

// An issue number: 1 to 18 digits.
std::optional<std::int64_t> IssueNumber(std::string_view text);

// One field holding the whole draw: "581", or three single digits separated
// by blanks or commas ("5,8,1", "0 7 9").
std::optional<TPrevDigits> DrawOfField(std::string_view field);

// A piece of the input made safe and short for an error message: control
// bytes and bytes that are no character become "?", characters of a UTF-8
// input (which the engine cannot convert) too; GBK characters stay.
std::string ShownText(std::string_view text, bool utf8);

// Reads the JSON shapes; false with error set when the bytes cannot be read.
bool ReadHistoryJson(std::string_view bytes, std::vector<TRawDraw> &draws, std::string &error);

} // namespace vostrel::detail
