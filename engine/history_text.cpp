// The text layouts of a draw history: one draw a line, as exported by the
// draw-result pages and spreadsheets, and our own back-test CSV.
#include <algorithm>
#include <deque>

#include "history_detail.h"

namespace vostrel::detail {

std::string_view TrimSpace(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {

// 第 and 期 around an issue number, as result pages write it, in GBK and UTF-8.
constexpr std::string_view kIssuePrefixes[] = {"\xB5\xDA", "\xE7\xAC\xAC"};
constexpr std::string_view kIssueSuffixes[] = {"\xC6\xDA", "\xE6\x9C\x9F"};

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// A result page labels its fields: "第2026224期 开奖号码：5 8 1",
// "开奖日期:2026-08-20". The label and its colon go; what follows is the field,
// or the next one when the colon ends it. GBK and UTF-8 alike.
constexpr std::string_view kFieldLabels[] = {
    "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB",                 // 开奖号码 (GBK)
    "\xE5\xBC\x80\xE5\xA5\x96\xE5\x8F\xB7\xE7\xA0\x81", // 开奖号码 (UTF-8)
    "\xBA\xC5\xC2\xEB",                                 // 号码
    "\xE5\x8F\xB7\xE7\xA0\x81",
    "\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA", // 开奖日期
    "\xE5\xBC\x80\xE5\xA5\x96\xE6\x97\xA5\xE6\x9C\x9F",
    "\xC8\xD5\xC6\xDA", // 日期
    "\xE6\x97\xA5\xE6\x9C\x9F",
};
constexpr std::string_view kColons[] = {":", "\xA3\xBA", "\xEF\xBC\x9A"}; // ASCII, ： in GBK and UTF-8

// The field without its label; nothing when it has none.
std::optional<std::string_view> Unlabelled(std::string_view field)
{
    if (field.empty() || static_cast<unsigned char>(field[0]) < 0x80)
        return std::nullopt;
    for (std::string_view label : kFieldLabels) {
        if (!StartsWith(field, label))
            continue;
        for (std::string_view colon : kColons)
            if (StartsWith(field.substr(label.size()), colon))
                return TrimSpace(field.substr(label.size() + colon.size()));
    }
    return std::nullopt;
}

std::string_view IssueField(std::string_view field)
{
    for (std::string_view prefix : kIssuePrefixes)
        if (StartsWith(field, prefix))
            field = TrimSpace(field.substr(prefix.size()));
    for (std::string_view suffix : kIssueSuffixes)
        if (field.size() >= suffix.size() && field.substr(field.size() - suffix.size()) == suffix)
            field = TrimSpace(field.substr(0, field.size() - suffix.size()));
    return field;
}

// The fields of one line: at commas when it holds one outside quotes (a CSV
// line), else at runs of blanks. A field may be quoted, with "" for a quote
// inside. Fields are views into the line, or into store for a field whose
// quotes had to be taken out; a deque keeps those in place as it grows.
class TFieldSplitter {
public:
    // False for an unclosed quote.
    bool Split(std::string_view line)
    {
        bool quoted = false;
        csv_ = false;
        for (char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                csv_ = true;
        }
        if (quoted)
            return false;

        fields_.clear();
        store_.clear();
        std::size_t at = 0;
        while (at < line.size()) {
            if (!csv_) {
                while (at < line.size() && IsSpace(line[at]))
                    ++at;
                if (at == line.size())
                    break;
            }
            const std::size_t start = at;
            bool inQuotes = false, hasQuotes = false;
            for (; at < line.size(); ++at) {
                const char c = line[at];
                if (c == '"') {
                    inQuotes = !inQuotes;
                    hasQuotes = true;
                } else if (!inQuotes && (csv_ ? c == ',' : IsSpace(c))) {
                    break;
                }
            }
            const std::string_view raw = line.substr(start, at - start);
            std::string_view field = TrimSpace(hasQuotes ? Unquote(raw) : raw);
            if (const std::optional<std::string_view> rest = Unlabelled(field)) {
                field = *rest;
                if (field.empty() && !csv_)
                    continue; // "开奖号码： 5 8 1": the draw is in the fields after it
            }
            fields_.push_back(field);
            if (csv_ && at < line.size()) {
                ++at; // the comma
                if (at == line.size())
                    fields_.emplace_back();
            }
        }
        return true;
    }

    const std::vector<std::string_view> &Fields() const { return fields_; }
    bool Csv() const { return csv_; }

private:
    std::string_view Unquote(std::string_view raw)
    {
        std::string &out = store_.emplace_back();
        bool inQuotes = false;
        for (std::size_t at = 0; at < raw.size(); ++at) {
            if (raw[at] != '"')
                out += raw[at];
            else if (inQuotes && at + 1 < raw.size() && raw[at + 1] == '"')
                out += raw[++at];
            else
                inQuotes = !inQuotes;
        }
        return out;
    }

    std::vector<std::string_view> fields_;
    std::deque<std::string> store_;
    bool csv_ = false;
};

// Where a header line says the columns are. Only a header that names both the
// issue and the draw column is followed: our own back-test CSV puts the
// previous draw before the draw.
struct TColumns {
    int issue = -1, date = -1, draw = -1;
};

// Whether the fields name any column: a first line is a header only then,
// and the columns are followed only when both the issue and the draw are named.
bool HeaderColumns(const std::vector<std::string_view> &fields, std::optional<TColumns> &found)
{
    struct TName {
        std::string_view text;
        int TColumns::*column;
    };
    static const TName kNames[] = {
        {"issue", &TColumns::issue},
        {"\xC6\xDA\xBA\xC5", &TColumns::issue},         // 期号 (GBK)
        {"\xE6\x9C\x9F\xE5\x8F\xB7", &TColumns::issue}, // 期号 (UTF-8)
        {"date", &TColumns::date},
        {"\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA", &TColumns::date}, // 开奖日期
        {"\xE5\xBC\x80\xE5\xA5\x96\xE6\x97\xA5\xE6\x9C\x9F", &TColumns::date},
        {"\xC8\xD5\xC6\xDA", &TColumns::date}, // 日期
        {"\xE6\x97\xA5\xE6\x9C\x9F", &TColumns::date},
        {"draw", &TColumns::draw},
        {"\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB", &TColumns::draw}, // 开奖号码
        {"\xE5\xBC\x80\xE5\xA5\x96\xE5\x8F\xB7\xE7\xA0\x81", &TColumns::draw},
        {"\xBA\xC5\xC2\xEB", &TColumns::draw}, // 号码
        {"\xE5\x8F\xB7\xE7\xA0\x81", &TColumns::draw},
    };
    TColumns columns;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string name(fields[i]);
        for (char &c : name)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        for (const TName &known : kNames)
            if (name == known.text && columns.*known.column < 0)
                columns.*known.column = static_cast<int>(i);
    }
    if (columns.issue >= 0 && columns.draw >= 0)
        found = columns;
    return columns.issue >= 0 || columns.draw >= 0 || columns.date >= 0;
}

bool IsDigit(std::string_view field)
{
    return field.size() == 1 && field[0] >= '0' && field[0] <= '9';
}

// The draw in field at, or spread over three single-digit fields from there.
std::optional<TPrevDigits> DrawAt(const std::vector<std::string_view> &fields, std::size_t at)
{
    if (at >= fields.size())
        return std::nullopt;
    if (const auto digits = DrawOfField(fields[at]))
        return digits;
    if (at + 2 < fields.size() && IsDigit(fields[at]) && IsDigit(fields[at + 1]) && IsDigit(fields[at + 2]))
        return TPrevDigits{fields[at][0] - '0', fields[at + 1][0] - '0', fields[at + 2][0] - '0'};
    return std::nullopt;
}

struct TLine {
    std::int64_t number = 0;
    std::size_t issueWidth = 0;
    TPrevDigits digits{};
    std::string_view date;
};

bool ParseIssue(std::string_view field, TLine &line)
{
    field = IssueField(field);
    const auto number = IssueNumber(field);
    if (!number)
        return false;
    line.number = *number;
    line.issueWidth = field.size();
    return true;
}

// By the header's columns; further columns are ignored.
bool ParseByColumns(const TFieldSplitter &split, const TColumns &columns, TLine &line)
{
    const auto &fields = split.Fields();
    const auto issue = static_cast<std::size_t>(columns.issue);
    if (issue >= fields.size() || !ParseIssue(fields[issue], line))
        return false;
    const auto digits = DrawAt(fields, static_cast<std::size_t>(columns.draw));
    if (!digits)
        return false;
    line.digits = *digits;
    if (columns.date >= 0 && static_cast<std::size_t>(columns.date) < fields.size())
        line.date = fields[static_cast<std::size_t>(columns.date)];
    return true;
}

// Issue, then an optional date, then the draw in one field or three; further
// columns are ignored.
bool ParseFree(const TFieldSplitter &split, TLine &line)
{
    const auto &fields = split.Fields();
    if (fields.empty() || !ParseIssue(fields[0], line))
        return false;
    std::size_t at = 1;
    for (bool dateAllowed = true;; dateAllowed = false) {
        while (split.Csv() && at < fields.size() && fields[at].empty())
            ++at; // an empty column, such as a missing date
        if (at >= fields.size())
            return false;
        if (const auto digits = DrawAt(fields, at)) {
            line.digits = *digits;
            return true;
        }
        // A date starts with its year; what else it holds is the exporter's choice.
        const bool date = fields[at].size() >= 4 && fields[at][0] >= '0' && fields[at][0] <= '9';
        if (!dateAllowed || !date)
            return false;
        line.date = fields[at++];
    }
}

// Data starts with an issue number, a sign (a typo such as -2024001) or 第.
bool StartsLikeData(std::string_view text)
{
    const char c = text.front();
    if ((c >= '0' && c <= '9') || c == '+' || c == '-')
        return true;
    for (std::string_view prefix : kIssuePrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

// Exports repeat one layout, so the first draw's line tells how many more
// there will be: room made for them at once spares the vector's doubling,
// which would hold the old and the new array at the same time.
void ReserveLike(TDrawList &list, std::size_t fileBytes, std::size_t lineBytes)
{
    const std::size_t lines = fileBytes / std::max<std::size_t>(lineBytes, 6);
    list.draws.reserve(lines + lines / 10);
    const std::size_t dateBytes = list.draws.front().dateSize * (lines + lines / 10);
    list.dates.reserve(std::min(dateBytes, fileBytes));
}

} // namespace

bool ReadHistoryText(std::string_view bytes, bool utf8, TDrawList &list, std::string &error)
{
    TFieldSplitter split;
    std::optional<TColumns> columns;
    bool headerPossible = true; // only the first line that is neither blank nor a comment
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // LF, CRLF and a lone CR all end a line. A line is never stored, and
        // one too long to be a history's is refused as soon as it is seen.
        std::size_t end = at;
        const std::size_t stop = std::min(bytes.size(), at + kMaxLineBytes + 1);
        while (end < stop && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        ++lineNumber;
        if (end - at > kMaxLineBytes) {
            error = FormatMessage(msg::kHistoryLineTooLong, std::to_string(lineNumber));
            return false;
        }
        const std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n')
            ++at;

        std::string_view text = TrimSpace(line);
        if (text.empty() || text[0] == '#')
            continue;
        // A table copied from a page: its markup alone is no line, and its
        // cells are fields.
        std::string plain;
        if (text[0] == '<') {
            plain = PlainLine(text, utf8);
            text = TrimSpace(plain);
            if (text.empty())
                continue;
        }
        TLine parsed;
        const bool split_ok = split.Split(text);
        if (split_ok && (columns ? ParseByColumns(split, *columns, parsed) : ParseFree(split, parsed))) {
            headerPossible = false;
            TDraw &draw = list.draws.emplace_back();
            draw.number = parsed.number;
            draw.digits = parsed.digits;
            draw.line = lineNumber;
            draw.issueWidth = static_cast<std::uint8_t>(parsed.issueWidth);
            if (!parsed.date.empty())
                list.SetDate(draw, parsed.date);
            if (list.draws.size() == 1)
                ReserveLike(list, bytes.size(), at - (line.data() - bytes.data()));
            continue;
        }
        TPasted pasted;
        if (ReadPastedLine(text, utf8, pasted)) {
            headerPossible = false;
            TDraw &draw = list.draws.emplace_back();
            draw.number = pasted.number;
            draw.digits = pasted.digits;
            draw.line = lineNumber;
            draw.issueWidth = static_cast<std::uint8_t>(pasted.issue.size());
            if (!pasted.date.empty())
                list.SetDate(draw, pasted.date);
            continue;
        }
        // Result pages list the newest draw first: a first line that names no
        // column is a draw that could not be read, never a header to skip.
        if (headerPossible && !StartsLikeData(text) && split_ok && HeaderColumns(split.Fields(), columns)) {
            headerPossible = false;
            continue;
        }
        error = FormatMessage(msg::kHistoryBadLine, {std::to_string(lineNumber), ShownText(line, utf8)});
        return false;
    }
    return true;
}

} // namespace vostrel::detail
