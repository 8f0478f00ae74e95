// What the draws' reader and the rest of draws.cpp share. Private to the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vostrel::draws_detail {

// The day as 2026-08-20: the one form the file keeps, whatever form a
// history gave it in.
std::string IsoDate(std::int64_t days);
// Any date DayOfDate reads as 2026-08-20; empty for what names no day.
std::string IsoDateOf(std::string_view date);

// A line shown in a message (UTF-8): at most 40 characters, and "?" for
// control bytes and for every non-ASCII byte of a line that is no UTF-8.
std::string Shown(std::string_view line);

} // namespace vostrel::draws_detail
