// Reading a draw history from the bytes of a file a player saved: text lines
// in the common export layouts, or the JSON of the draw-result services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numfilter.h"

namespace vostrel {

struct TDraw {
    std::int64_t number = 0; // the issue number as a number, for order and gaps
    std::string issue;       // the issue number as written ("2024123")
    std::string date;        // as written, empty when not given (UTF-8 or GBK as in the file)
    TPrevDigits digits{0, 0, 0};
    int line = 0; // 1-based line of the text file; 0 for JSON
};

struct THistory {
    std::vector<TDraw> draws; // by issue number, ascending, each issue once
    // True where draws[i] does not follow draws[i - 1] (a missing draw);
    // gapBefore[0] is false.
    std::vector<bool> gapBefore;
    int gaps = 0;
    // True when the file's non-ASCII bytes (in dates) are UTF-8, as in every
    // JSON file; false when they are GBK.
    bool utf8 = true;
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
bool FollowsIssue(std::int64_t a, std::int64_t b);

} // namespace vostrel
