// Reading a draw history from the bytes of a file a player saved: text lines
// in the common export layouts, or the JSON of the draw-result services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numfilter.h"

namespace vostrel {

// One draw, kept small: a history of two million draws is read within three
// times its file's size. The issue's text is its number written to its width;
// the date lives in THistory::dates.
struct TDraw {
    std::int64_t number = 0; // the issue number as a number, for order and gaps
    TPrevDigits digits{0, 0, 0};
    int line = 0;                // 1-based line of a text file; record number in JSON
    std::uint32_t dateAt = 0;    // where the date starts in THistory::dates
    std::uint16_t dateSize = 0;  // 0 when the draw has no date
    std::uint8_t issueWidth = 0; // digits written, leading zeros included ("02358")
};

struct THistory {
    std::vector<TDraw> draws; // by issue number, ascending, each issue once
    // True where draws[i] does not follow draws[i - 1] (a missing draw);
    // gapBefore[0] is false.
    std::vector<bool> gapBefore;
    int gaps = 0;
    // True when the file's non-ASCII bytes (in dates) are UTF-8, as in every
    // JSON file and every UTF-16 file; false when they are GBK.
    bool utf8 = true;
    std::string dates; // every draw's date, one after the other

    // The issue number as written ("2024123").
    static std::string Issue(const TDraw &draw);
    // The date as written, empty when not given (UTF-8 or GBK as in the file).
    std::string_view Date(const TDraw &draw) const
    {
        return std::string_view(dates).substr(draw.dateAt, draw.dateSize);
    }
};

struct THistoryResult {
    THistory history;  // empty when error is set: nothing partial
    std::string error; // GBK, names the line number and shows the line
    bool Ok() const { return error.empty(); }
};

// The most a reader should hand ReadHistory. Real histories hold a few
// thousand draws (a few hundred KB); past this a file is not a history, and a
// source that never ends is stopped here rather than held in memory.
inline constexpr std::size_t kHistoryReadLimit = std::size_t{256} << 20;

// An error is also given for a file without any draw.
THistoryResult ReadHistory(std::string_view bytes);

// Whether issue number b is the draw right after a: the next number, or the
// first of the next year (2002358 -> 2003001) for YYYYNNN and YYNNN numbers.
// A year holds 351 to 359 draws (2020: 313), so a year's last issue is at
// least 300; when both draws carry dates, they must lie at most 20 days apart
// instead. Anything else is a gap: testing a draw against the wrong previous
// draw would be worse than skipping it.
bool FollowsIssue(std::int64_t a, std::int64_t b, std::string_view dateA = {}, std::string_view dateB = {});

// The day a date names ("2024-05-08", "2024/5/8 21:15", "2024年5月8日" in
// UTF-8 or GBK, "20240508"), as days since 1970-01-01; nothing for any other
// text.
std::optional<std::int64_t> DayOfDate(std::string_view date);

} // namespace vostrel
