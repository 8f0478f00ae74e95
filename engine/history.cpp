#include <algorithm>

#include "history_detail.h"

namespace vostrel {

using detail::TRawDraw;

namespace detail {

std::optional<std::int64_t> IssueNumber(std::string_view text)
{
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
    field = Trim(field);
    TPrevDigits digits{};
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

std::string ShownText(std::string_view text, bool utf8)
{
    constexpr std::size_t kMaxShown = 80;
    std::string out;
    for (std::size_t at = 0; at < text.size() && out.size() < kMaxShown;) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
            ++at;
        } else if (utf8) {
            out += '?';
            ++at;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
        } else {
            const auto trail = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
            if (c >= 0x81 && c <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F) {
                out.append(text.substr(at, 2));
                at += 2;
            } else {
                out += '?';
                ++at;
            }
        }
        if (out.size() >= kMaxShown && at < text.size())
            out += "...";
    }
    return out;
}

} // namespace detail

namespace {

bool ValidUtf8(std::string_view bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = c < 0x80                 ? 1
                                   : c >= 0xC2 && c <= 0xDF ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || at + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

// Splits a line into fields: at commas when it holds one outside quotes (a
// CSV line), else at runs of blanks. A field may be quoted, with "" for a
// quote inside. False for an unclosed quote.
bool SplitFields(std::string_view line, std::vector<std::string> &fields, bool &csv)
{
    csv = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            csv = true;
    }
    if (quoted)
        return false;

    fields.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        if (!csv) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            if (at == line.size())
                break;
        }
        std::string field;
        bool inQuotes = false;
        for (; at < line.size(); ++at) {
            const char c = line[at];
            if (inQuotes) {
                if (c == '"' && at + 1 < line.size() && line[at + 1] == '"')
                    field += line[++at];
                else if (c == '"')
                    inQuotes = false;
                else
                    field += c;
            } else if (c == '"') {
                inQuotes = true;
            } else if (csv ? c == ',' : IsBlank(c)) {
                break;
            } else {
                field += c;
            }
        }
        fields.emplace_back(Trim(field));
        if (csv && at < line.size()) {
            ++at; // the comma
            if (at == line.size())
                fields.emplace_back();
        }
    }
    return true;
}

bool IsDigit(std::string_view field)
{
    return field.size() == 1 && field[0] >= '0' && field[0] <= '9';
}

enum class TLineKind { Draw, NoIssue, Broken };

// issue, then an optional date, then the draw in one field or three; further
// columns are ignored.
TLineKind ParseLine(std::string_view line, TDraw &draw)
{
    std::vector<std::string> fields;
    bool csv = false;
    if (!SplitFields(line, fields, csv))
        return TLineKind::Broken;
    if (fields.empty() || !detail::IssueNumber(fields[0]))
        return TLineKind::NoIssue;
    draw.issue = fields[0];
    draw.number = *detail::IssueNumber(fields[0]);

    std::size_t at = 1;
    auto skipEmpty = [&] {
        while (csv && at < fields.size() && fields[at].empty())
            ++at; // an empty column, such as a missing date
    };
    for (bool dateAllowed = true;; dateAllowed = false) {
        skipEmpty();
        if (at >= fields.size())
            return TLineKind::Broken;
        if (const auto digits = detail::DrawOfField(fields[at])) {
            draw.digits = *digits;
            return TLineKind::Draw;
        }
        if (at + 2 < fields.size() && IsDigit(fields[at]) && IsDigit(fields[at + 1]) &&
            IsDigit(fields[at + 2])) {
            draw.digits = {fields[at][0] - '0', fields[at + 1][0] - '0', fields[at + 2][0] - '0'};
            return TLineKind::Draw;
        }
        // A date starts with its year; what else it holds is the exporter's choice.
        const bool date = fields[at].size() >= 4 && fields[at][0] >= '0' && fields[at][0] <= '9';
        if (!dateAllowed || !date)
            return TLineKind::Broken;
        draw.date = fields[at++];
    }
}

bool ReadText(std::string_view bytes, bool utf8, std::vector<TRawDraw> &draws, std::string &error)
{
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // LF, CRLF and a lone CR all end a line.
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++at;
        ++lineNumber;

        const std::string_view text = Trim(line);
        if (text.empty() || text[0] == '#')
            continue;
        TRawDraw raw;
        raw.origin = lineNumber;
        raw.draw.line = lineNumber;
        const TLineKind kind = ParseLine(text, raw.draw);
        if (kind == TLineKind::Draw) {
            draws.push_back(std::move(raw));
            continue;
        }
        // Header lines come before the first draw and start with no issue number.
        if (kind == TLineKind::NoIssue && draws.empty())
            continue;
        error =
            FormatMessage(msg::kHistoryBadLine, {std::to_string(lineNumber), detail::ShownText(line, utf8)});
        return false;
    }
    return true;
}

int DigitCount(std::int64_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// Year rollover needs the written width: "02358" is a YYNNN number.
bool Follows(std::int64_t a, std::int64_t b, std::size_t widthA, std::size_t widthB)
{
    if (b == a + 1)
        return true;
    if (widthA != widthB || (widthA != 5 && widthA != 7) || b % 1000 != 1 || a % 1000 == 0)
        return false;
    const std::int64_t yearA = a / 1000, yearB = b / 1000;
    return yearB == yearA + 1 || (widthA == 5 && yearA == 99 && yearB == 0);
}

} // namespace

bool FollowsIssue(std::int64_t a, std::int64_t b)
{
    return Follows(a, b, static_cast<std::size_t>(DigitCount(a)), static_cast<std::size_t>(DigitCount(b)));
}

THistoryResult ReadHistory(std::string_view bytes)
{
    THistoryResult result;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    const std::string_view body = Trim(bytes);
    const bool json = !body.empty() && (body[0] == '{' || body[0] == '[');
    const bool utf8 = json || ValidUtf8(bytes);

    std::vector<TRawDraw> raws;
    std::string error;
    if (!(json ? detail::ReadHistoryJson(body, raws, error) : ReadText(bytes, utf8, raws, error))) {
        result.error = error;
        return result;
    }

    std::stable_sort(raws.begin(), raws.end(),
                     [](const TRawDraw &x, const TRawDraw &y) { return x.draw.number < y.draw.number; });
    THistory &history = result.history;
    history.utf8 = utf8;
    const TRawDraw *kept = nullptr;
    for (TRawDraw &raw : raws) {
        if (kept && kept->draw.number == raw.draw.number) {
            if (kept->draw.digits == raw.draw.digits)
                continue; // the same draw listed twice
            const auto [first, second] = std::minmax(kept->origin, raw.origin);
            result.error = FormatMessage(json ? msg::kHistoryRecordConflict : msg::kHistoryConflict,
                                         {std::to_string(first), std::to_string(second), raw.draw.issue});
            result.history = {};
            return result;
        }
        const bool gap = kept && !Follows(kept->draw.number, raw.draw.number, kept->draw.issue.size(),
                                          raw.draw.issue.size());
        history.gapBefore.push_back(gap);
        history.gaps += gap;
        history.draws.push_back(raw.draw);
        kept = &raw;
    }
    if (history.draws.empty()) {
        result.error = msg::kHistoryEmpty;
        result.history = {};
    }
    return result;
}

} // namespace vostrel
