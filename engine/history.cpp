/*
 * Turns the raw bytes of a saved history into a THistory: a byte-order mark picks UTF-16
 * (converted to UTF-8) or UTF-8, and BOM-less UTF-16 is refused. The first non-blank byte then
 * picks the JSON reader or the text reader, both of which fill a TDrawList. The draws are sorted
 * by issue, exact repeats are dropped, and conflicting repeats fail the whole read. Gaps are
 * marked in that same pass, using the year-rollover rule in Follows. Each draw's date is stored as
 * an offset and length into the shared dates string, which must move into the history along with
 * the draws.
 */
#include <algorithm>

#include "ansicodec.h"
#include "history_detail.h"
#include "utf8.h"

namespace vostrel {

using detail::TDrawList;

namespace detail {

void TDrawList::SetDate(TDraw &draw, std::string_view date)
{
    // The caller keeps dates within kMaxLineBytes and the input within
    // kHistoryReadLimit, so both fields hold them.
    draw.dateAt = static_cast<std::uint32_t>(dates.size());
    draw.dateSize = static_cast<std::uint16_t>(date.size());
    // dateAt is taken before the append, so it points at the first byte of this date.
    dates.append(date);
}

std::optional<std::int64_t> IssueNumber(std::string_view text)
{
    // Eighteen digits at most fit in int64 without overflow; nineteen could pass its maximum.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<TPrevDigits> DrawOfField(std::string_view field)
{
    field = TrimSpace(field);
    TPrevDigits digits{};
    // A three-byte field must be three digits: "581" gives {5,8,1}, and anything else of that
    // length is refused rather than read as separated digits.
    if (field.size() == 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            if (field[k] < '0' || field[k] > '9')
                return std::nullopt;
            digits[k] = field[k] - '0';
        }
        return digits;
    }
    // Otherwise three lone digits with separators between them.
    std::size_t count = 0;
    bool afterDigit = false;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            // Two digits in a row ("58 1") or a fourth digit fail; repeated separators are
            // allowed, so "5,,8 1" still gives {5,8,1}.
            if (afterDigit || count == 3)
                return std::nullopt;
            digits[count++] = c - '0';
            afterDigit = true;
        } else if (c == ' ' || c == ',' || c == '\t') {
            afterDigit = false;
        } else {
            return std::nullopt;
        }
    }
    if (count != 3)
        return std::nullopt;
    return digits;
}

namespace {

bool ControlByte(unsigned char c)
{
    // Tab is allowed as text here; DEL counts as a control byte.
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

bool GbkPair(unsigned char lead, unsigned char trail)
{
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// Whether the text holds a byte that no text file holds: a control byte, or
// (in GBK) a byte that starts no character.
bool HoldsBinary(std::string_view text, bool utf8)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (ControlByte(c))
            return true;
        if (c >= 0x80 && !utf8) {
            // A lead byte at the very end is paired with 0, which fails GbkPair, so a cut-off
            // character marks the text as binary.
            const auto trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
            if (!GbkPair(c, trail))
                return true;
            ++at;
        }
    }
    return false;
}

} // namespace

std::string ShownText(std::string_view text, bool utf8)
{
    constexpr int kMaxShown = 40; // characters
    const bool binary = HoldsBinary(text, utf8);
    std::string out;
    int shown = 0;
    std::size_t at = 0;
    // shown counts characters, not bytes: a GBK pair or a whole UTF-8 sequence counts once toward
    // the 40.
    while (at < text.size() && shown < kMaxShown) {
        const auto c = static_cast<unsigned char>(text[at]);
        ++shown;
        if (c < 0x80) {
            out += ControlByte(c) || c == '\t' ? '?' : static_cast<char>(c);
            ++at;
        } else if (binary) {
            out += '?';
            ++at;
        } else if (utf8) {
            // The character in GBK, as the message is: a player reads the
            // line as typed, and only what GBK lacks (an emoji) is a "?".
            const std::size_t start = at++;
            // Continuation bytes (10xxxxxx) are taken along, so one UTF-8 sequence goes to
            // Utf8ToAnsi whole.
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
            out += Utf8ToAnsi(text.substr(start, at - start));
        } else {
            // In GBK text that is not binary, every byte at or above 0x80 was checked as a lead
            // with a valid trail, so both bytes exist.
            out.append(text.substr(at, 2)); // a whole GBK character: HoldsBinary said so
            at += 2;
        }
    }
    // The marker is added only when bytes remain after the 40th character.
    if (at < text.size())
        out += "...";
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    // Each two-byte unit yields at most three UTF-8 bytes, hence room for one and a half times the
    // input.
    out.reserve(bytes.size() + bytes.size() / 2);
    auto unit = [&](std::size_t at) -> std::uint32_t {
        const auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    auto put = [&](std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | cp >> 6);
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | cp >> 12);
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    };
    std::size_t at = 0;
    for (; at + 1 < bytes.size(); at += 2) {
        const std::uint32_t u = unit(at);
        // A high surrogate needs a whole unit after it; D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && at + 3 < bytes.size()) {
            const std::uint32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        // A lone surrogate, high or low, becomes U+FFFD.
        put(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
    if (at < bytes.size())
        put(0xFFFD); // half a unit at the end
    return out;
}

} // namespace detail

namespace {

// Year rollover needs the written width: "02358" is a YYNNN number.
bool Follows(std::int64_t a, std::int64_t b, std::size_t widthA, std::size_t widthB, std::string_view dateA,
             std::string_view dateB)
{
    if (b == a + 1)
        return true;
    // Rollover applies only to equal widths of 5 or 7 digits, where b ends in 001 and a does not
    // end in 000.
    if (widthA != widthB || (widthA != 5 && widthA != 7) || b % 1000 != 1 || a % 1000 == 0)
        return false;
    const std::int64_t yearA = a / 1000, yearB = b / 1000;
    // Only the two-digit year may wrap, from 99 to 00; 2002358 to 2003001 passes this step with
    // years 2002 and 2003.
    if (yearB != yearA + 1 && !(widthA == 5 && yearA == 99 && yearB == 0))
        return false;
    const std::optional<std::int64_t> dayA = DayOfDate(dateA), dayB = DayOfDate(dateB);
    // With both dates readable, b must not fall before a and must lie at most 20 days after it.
    if (dayA && dayB)
        return *dayB >= *dayA && *dayB - *dayA <= 20;
    // Without dates, a's issue within its year must be at least 300, so 2002358 -> 2003001 follows
    // but 2002120 -> 2003001 does not.
    return a % 1000 >= 300;
}

std::size_t DigitCount(std::int64_t n)
{
    // Zero and negative numbers count as one digit.
    std::size_t digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// ASCII text saved as UTF-16 without a byte-order mark: every other byte NUL.
// A quarter of the units suffices, as few Chinese units hold a NUL byte; those
// that do (开 is U+5F00, 一 U+4E00) hold it at the other place of the unit, so
// that place may hold some too, far fewer. No 8-bit text holds NUL at all.
bool LooksLikeUtf16(std::string_view bytes)
{
    // Only the first 4096 bytes are examined, rounded down to an even count; nul[0] counts NULs at
    // even offsets, nul[1] at odd ones.
    const std::size_t size = std::min<std::size_t>(bytes.size(), 4096) & ~std::size_t{1};
    std::size_t nul[2] = {0, 0};
    for (std::size_t at = 0; at < size; ++at)
        nul[at % 2] += bytes[at] == '\0';
    const std::size_t units = size / 2;
    const std::size_t more = std::max(nul[0], nul[1]), fewer = std::min(nul[0], nul[1]);
    // "a\0b\0" gives units 2, odd NULs 2 and even NULs 0: 2*4 >= 2 and 0 < 8, so it looks like
    // UTF-16.
    return units > 0 && more * 4 >= units && fewer * 4 < more;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string THistory::Issue(const TDraw &draw)
{
    // Leading zeros come back from the stored width: number 2358 at width 5 gives "02358".
    std::string digits = std::to_string(draw.number);
    if (digits.size() < draw.issueWidth)
        digits.insert(0, draw.issueWidth - digits.size(), '0');
    return digits;
}

bool detail::FollowsWritten(std::int64_t a, std::int64_t b, std::size_t widthA, std::size_t widthB,
                            std::string_view dateA, std::string_view dateB)
{
    return Follows(a, b, widthA, widthB, dateA, dateB);
}

void detail::MarkGaps(THistory &history)
{
    // gapBefore[0] stays false, since the first draw has nothing to follow.
    history.gapBefore.assign(history.draws.size(), false);
    history.gaps = 0;
    for (std::size_t i = 1; i < history.draws.size(); ++i) {
        const TDraw &a = history.draws[i - 1], &b = history.draws[i];
        const bool gap =
            !Follows(a.number, b.number, a.issueWidth, b.issueWidth, history.Date(a), history.Date(b));
        history.gapBefore[i] = gap;
        history.gaps += gap;
    }
}

bool FollowsIssue(std::int64_t a, std::int64_t b, std::string_view dateA, std::string_view dateB)
{
    // The widths here are digit counts of the numbers, so an issue written "02358" counts four
    // digits and gets no rollover.
    return Follows(a, b, DigitCount(a), DigitCount(b), dateA, dateB);
}

std::optional<std::int64_t> DayOfDate(std::string_view date)
{
    date = detail::TrimSpace(date);
    std::size_t at = 0;
    // Reads between least and most digits, and fails when fewer are found or a further digit
    // follows the most.
    auto number = [&](std::size_t least, std::size_t most) -> std::optional<int> {
        const std::size_t start = at;
        int value = 0;
        while (at < date.size() && at - start < most && date[at] >= '0' && date[at] <= '9')
            value = value * 10 + (date[at++] - '0');
        if (at - start < least || (at < date.size() && date[at] >= '0' && date[at] <= '9'))
            return std::nullopt;
        return value;
    };
    auto separator = [&](std::initializer_list<std::string_view> words) {
        if (at < date.size() && (date[at] == '-' || date[at] == '/' || date[at] == '.')) {
            ++at;
            return true;
        }
        for (std::string_view word : words)
            if (StartsWith(date.substr(at), word)) {
                at += word.size();
                return true;
            }
        return false;
    };
    int year = 0, month = 0, day = 0;
    // Eight digits in a row, "20240508", give 2024, 5 and 8; anything else is read again from the
    // start in the separated form.
    if (const auto compact = number(8, 8)) {
        year = *compact / 10000;
        month = *compact / 100 % 100;
        day = *compact % 100;
    } else {
        at = 0;
        const auto y = number(4, 4);
        if (!y || !separator({"\xC4\xEA", "\xE5\xB9\xB4"})) // 年 in GBK and UTF-8
            return std::nullopt;
        const auto m = number(1, 2);
        if (!m || !separator({"\xD4\xC2", "\xE6\x9C\x88"})) // 月
            return std::nullopt;
        // Nothing after the day is checked, so a time such as " 21:15" may follow.
        const auto d = number(1, 2);
        if (!d)
            return std::nullopt;
        year = *y;
        month = *m;
        day = *d;
    }
    // February lists 29 days here; the leap test below refuses the 29th in other years.
    static const int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[month - 1] ||
        (month == 2 && day == 29 && !leap))
        return std::nullopt;
    // Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
    const int y = year - (month <= 2);
    const int era = (y >= 0 ? y : y - 399) / 400; // floor: year 0 and before are days too
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

THistoryResult ReadHistory(std::string_view bytes)
{
    THistoryResult result;
    // The size is checked before any decoding, so no copy is made of an oversized input.
    if (bytes.size() > kHistoryReadLimit) {
        result.error = msg::kHistoryTooBig;
        return result;
    }
    // A Windows editor's "Unicode" is UTF-16 with a byte-order mark.
    std::string decoded;
    bool utf16 = false;
    // FF FE is little-endian and FE FF big-endian, so a first byte of FE selects big-endian.
    if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
        decoded = detail::Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        // From here bytes views the converted text, which lives in decoded until the function
        // returns.
        bytes = decoded;
        utf16 = true;
    } else if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (LooksLikeUtf16(bytes)) {
        result.error = msg::kHistoryUtf16NoBom;
        return result;
    }

    const std::string_view body = detail::TrimSpace(bytes);
    const bool json = !body.empty() && (body[0] == '{' || body[0] == '[');
    // Converted UTF-16 is UTF-8 by construction; other input is UTF-8 if IsUtf8 says so, otherwise
    // GBK.
    const bool utf8 = utf16 || IsUtf8(bytes);
    if (json && !utf8) {
        result.error = msg::kHistoryJsonNotUtf8;
        return result;
    }

    TDrawList list;
    std::string error;
    if (!(json ? detail::ReadHistoryJson(body, list, error)
               : detail::ReadHistoryText(bytes, utf8, list, error))) {
        result.error = error;
        return result;
    }

    // In issue order; of one issue listed twice, the first line counts. Most
    // files come sorted, newest first or last, and std::sort needs no second
    // copy of two million draws.
    std::vector<TDraw> &draws = list.draws;
    const auto byIssue = [](const TDraw &x, const TDraw &y) {
        // Ties go by line, so of one issue listed twice the earlier line sorts first and is the
        // one kept.
        return x.number != y.number ? x.number < y.number : x.line < y.line;
    };
    if (!std::is_sorted(draws.begin(), draws.end(), byIssue))
        std::sort(draws.begin(), draws.end(), byIssue);

    THistory &history = result.history;
    history.utf8 = utf8;
    history.dates = std::move(list.dates);
    history.gapBefore.reserve(draws.size());
    std::size_t kept = 0;
    // Compacts in place: kept is the write index and draws[kept - 1] the last draw kept; sorting
    // makes equal issues adjacent.
    for (const TDraw &draw : draws) {
        if (kept > 0 && draws[kept - 1].number == draw.number) {
            if (draws[kept - 1].digits == draw.digits)
                continue; // the same draw listed twice
            // The same issue with other digits fails the whole read, naming both lines and the
            // issue, and the history is cleared.
            result.error = FormatMessage(
                json ? msg::kHistoryRecordConflict : msg::kHistoryConflict,
                {std::to_string(draws[kept - 1].line), std::to_string(draw.line), THistory::Issue(draw)});
            result.history = {};
            return result;
        }
        // The gap is judged against the last draw kept, and Date already works because the dates
        // were moved into history above.
        const bool gap =
            kept > 0 && !Follows(draws[kept - 1].number, draw.number, draws[kept - 1].issueWidth,
                                 draw.issueWidth, history.Date(draws[kept - 1]), history.Date(draw));
        history.gapBefore.push_back(gap);
        history.gaps += gap;
        draws[kept++] = draw;
    }
    draws.resize(kept);
    history.draws = std::move(draws);
    // A file that yields no draw is an error, with an empty history.
    if (history.draws.empty()) {
        result.error = msg::kHistoryEmpty;
        result.history = {};
    }
    return result;
}

} // namespace vostrel
