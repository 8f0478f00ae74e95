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

// A piece of the input made safe and short for an error message (GBK): at
// most 40 characters; control bytes and bytes that are no character become
// "?", and so do characters of a UTF-8 input that GBK lacks. In a line that
// holds any byte that is no text, every non-ASCII byte is shown as "?":
// binary data would otherwise pass for Chinese.
std::string ShownText(std::string_view text, bool utf8);

// Little- or big-endian UTF-16 as UTF-8; what is no character becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Whether issue b follows a, by the written widths ("02358" is a YYNNN
// issue): FollowsIssue's rule, for readers that know the widths.
bool FollowsWritten(std::int64_t a, std::int64_t b, std::size_t widthA, std::size_t widthB,
                    std::string_view dateA, std::string_view dateB);

// Sets gapBefore and gaps of a history whose draws are in issue order,
// each issue once.
void MarkGaps(THistory &history);

// A line as copied from a result page or a chat ("福彩3D第2026226期 开奖号码：
// 5 8 2", "<td>2026226</td>…", "NO.2026226 582"): the draw it names, when
// it names one. The date is kept as written, full-width digits made ASCII.
struct TPasted {
    std::string issue; // its digits
    std::int64_t number = 0;
    TPrevDigits digits{};
    std::string date; // empty when the line gives none
};
bool ReadPastedLine(std::string_view line, bool utf8, TPasted &pasted);
// The line with its decoration (HTML tags, 【】, emoji, odd blanks) made
// blanks and full-width digits and colons made ASCII.
std::string PlainLine(std::string_view line, bool utf8);

// Reads the lines of a text history.
bool ReadHistoryText(std::string_view bytes, bool utf8, TDrawList &list, std::string &error);

// Reads the JSON shapes; false with error set when the bytes cannot be read.
bool ReadHistoryJson(std::string_view bytes, TDrawList &list, std::string &error);

} // namespace vostrel::detail
