// draws.csv read and written: the one reader behind the draws as a list and
// as a history, so that a file of two million draws costs what the same
// file named as a history costs.
#include <algorithm>
#include <numeric>
#include <utility>

#include "ansicodec.h"
#include "draws.h"
#include "draws_detail.h"
#include "history_detail.h"
#include "ledger_detail.h"
#include "texts.h"
#include "utf8.h"

namespace vostrel {

using ledger_detail::Gbk;

namespace {

// Written first by Start; Decoded strips it again on reading.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kHeader = "期号,开奖日期,开奖号码";

// The file's text as UTF-8 whatever it was saved in: a spreadsheet or an
// editor may have saved it again as GBK or as UTF-16.
std::string_view Decoded(std::string_view bytes, std::string &store)
{
    // A leading mark settles the encoding before the byte test, and only bytes that IsUtf8 rejects
    // go through AnsiToUtf8. A converted text lives in store, so the view returned is valid only
    // while the caller's string is.
    if (bytes.substr(0, kBom.size()) == kBom)
        return bytes.substr(kBom.size());
    // Either UTF-16 mark: the second argument tells which one began the text, and the mark is
    // dropped before converting.
    if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
        store = detail::Utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        return store;
    }
    if (IsUtf8(bytes))
        return bytes;
    store = AnsiToUtf8(bytes);
    return store;
}

// The header names the columns; any other first line is a draw.
bool IsHeader(std::string_view text)
{
    // Scan asks this only of the first non-blank line, so the same text further down is read as a
    // draw and refused there.
    return text.find("期号") != std::string_view::npos && text.find("号码") != std::string_view::npos;
}

// issue views the decoded text, so it is valid only inside the take callback; a taker copies what
// it keeps.
struct TRow {
    std::string_view issue; // as written
    std::int64_t number = 0;
    std::string date; // 2026-08-20, empty when unknown
    int draw = 0;
    bool widened = false; // a YYNNN issue, kept as YYYYNNN
};

// Checks one line's fields; an error text (UTF-8) or empty.
std::string ReadRow(std::string_view text, TRow &row)
{
    // Every comma is counted but only three fields are kept, trimmed. "2026224, ,123" has an empty
    // date, and "1,2,3,4" counts 4 and is refused.
    std::string_view fields[3];
    std::size_t count = 0, at = 0;
    for (;;) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        if (count < 3)
            fields[count] = detail::TrimSpace(text.substr(at, comma - at));
        ++count;
        if (comma == text.size())
            break;
        at = comma + 1;
    }
    if (count != 3)
        return "应有 3 列（期号,开奖日期,开奖号码），这一行有 " + std::to_string(count) + " 列";
    const std::optional<std::int64_t> issue = detail::IssueNumber(fields[0]);
    if (!issue)
        return "期号“" + draws_detail::Shown(fields[0]) + "”不是期号";
    // Checked before widening, so an issue read as 0 never becomes 2000000.
    if (*issue == 0)
        return "期号不能是 0";
    row.issue = fields[0];
    row.number = *issue;
    // 26001 is 2026001: one draw is never kept under two issues.
    row.widened = fields[0].size() == 5;
    // Decided by the trimmed field's width: "26001" becomes 2026001, so it collides with a
    // "2026001" line in the repeat check.
    if (row.widened)
        row.number += 2000000;
    // row is reused across lines, so the previous line's date must go.
    row.date.clear();
    if (!fields[1].empty()) {
        row.date = draws_detail::IsoDateOf(fields[1]);
        if (row.date.empty())
            return "开奖日期“" + draws_detail::Shown(fields[1]) + "”不是日期，应如 2026-08-20";
    }
    const std::string_view d = fields[2];
    // Exactly three digits: "7" and "0123" are refused, so 007 is written in full.
    if (d.size() != 3 || !ledger_detail::AllDigits(d))
        return "开奖号码“" + draws_detail::Shown(d) + "”不是三位数";
    row.draw = (d[0] - '0') * 100 + (d[1] - '0') * 10 + (d[2] - '0');
    return {};
}

std::string LineError(int line, std::string_view text, const std::string &why)
{
    return FormatMessage(
        msg::kHistoryBadLine,
        {std::to_string(line), Gbk(why + "（这一行：“" + draws_detail::Shown(text) + "”）")});
}

// Every line of the file to take(line, text, row); the error (GBK) of the
// first that cannot be read, with its line in errorLine.
template <class Take> std::string Scan(std::string_view bytes, int &errorLine, Take take)
{
    // Declared before text, which may view it: the converted bytes must outlive the scan and every
    // row handed to take.
    std::string store;
    const std::string_view text = Decoded(bytes, store);
    bool first = true;
    int line = 0;
    TRow row;
    for (std::size_t at = 0; at < text.size();) {
        // LF, CRLF and a lone CR all end a line, as in any history.
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view content = text.substr(at, end - at);
        // Steps two bytes past CRLF and one otherwise, so "\n\r" is two line ends. After the last
        // end the step passes the size, so a trailing end adds no empty line. Blank and header
        // lines are counted, so an error names the line an editor shows.
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++line;
        if (detail::TrimSpace(content).empty())
            continue;
        // exchange clears first at the first non-blank line whether or not it is a header, so a
        // file that starts with a draw is read wholly as draws.
        if (std::exchange(first, false) && IsHeader(content))
            continue;
        if (std::string why = ReadRow(content, row); !why.empty()) {
            errorLine = line;
            return LineError(line, content, why);
        }
        take(line, row);
    }
    return {};
}

// The order of the draws by issue, and the first issue listed twice: the
// later of its two lines, and the earlier one.
template <class NumberOf, class LineOf>
bool Order(std::size_t count, NumberOf number, LineOf lineOf, std::vector<std::uint32_t> &order,
           std::size_t &repeat, std::size_t &earlier)
{
    // A file this program wrote is already in order. That costs one pass, and order stays empty,
    // which Reorder takes as nothing to move.
    bool sorted = true;
    for (std::size_t i = 1; i < count && sorted; ++i)
        sorted = number(i - 1) <= number(i);
    if (!sorted) {
        // A hand-edited file may have its lines in any order.
        order.resize(count);
        std::iota(order.begin(), order.end(), 0u);
        // Stable, so lines of one issue keep their file order and sit side by side for the loop
        // below.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t x, std::uint32_t y) { return number(x) < number(y); });
    }
    const auto at = [&](std::size_t i) { return sorted ? i : order[i]; };
    // Walks in issue order, so the repeat reported is the smallest issue listed twice, not the
    // first in the file: issues 5, 3, 5, 3 report 3.
    for (std::size_t i = 1; i < count; ++i)
        if (number(at(i)) == number(at(i - 1))) {
            const bool laterFirst = lineOf(at(i)) > lineOf(at(i - 1));
            repeat = laterFirst ? at(i) : at(i - 1);
            earlier = laterFirst ? at(i - 1) : at(i);
            return false;
        }
    return true;
}

template <class T> void Reorder(std::vector<T> &items, const std::vector<std::uint32_t> &order)
{
    if (order.empty())
        return;
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (std::uint32_t i : order)
        sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
}

std::string RepeatError(int line, int earlier, std::string_view issue)
{
    return FormatMessage(msg::kHistoryBadLine,
                         {std::to_string(line), Gbk("第 " + std::string(issue) + " 期与第 " +
                                                    std::to_string(earlier) + " 行重复")});
}

// A draw's line as the file keeps it.
void PutLine(std::string &out, std::int64_t number, std::size_t width, std::string_view date, int draw)
{
    // Digits are built backwards and then padded with zeros to width, so 2358 at width 5 is
    // written 02358; the limits keep both loops inside the buffer.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0 && n < 20);
    for (std::size_t k = static_cast<std::size_t>(n); k < width && n < 24; ++k)
        digits[n++] = '0';
    while (n > 0)
        out += digits[--n];
    out += ',';
    out += date;
    out += ',';
    // Always three digits: 7 is written as 007, which is what ReadRow demands back.
    out += static_cast<char>('0' + draw / 100);
    out += static_cast<char>('0' + draw / 10 % 10);
    out += static_cast<char>('0' + draw % 10);
    out += "\r\n";
}

std::string Start(std::size_t draws)
{
    std::string out(kBom);
    // 24 bytes a draw: a seven-digit issue, a ten-byte date, three digits, two commas and CRLF.
    out.reserve(64 + draws * 24);
    out += kHeader;
    out += "\r\n";
    return out;
}

int DrawOf(const TDraw &d)
{
    return d.digits[0] * 100 + d.digits[1] * 10 + d.digits[2];
}

} // namespace

TDrawsRead ReadDraws(std::string_view bytes)
{
    TDrawsRead result;
    std::vector<int> lines;
    // A guess from the LF count; a CR-only file just grows the vectors. lines stays parallel to
    // entries, index by index.
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    result.draws.entries.reserve(lines.capacity());
    std::vector<TDrawEntry> &entries = result.draws.entries;
    result.error = Scan(bytes, result.line, [&](int line, const TRow &row) {
        TDrawEntry &e = entries.emplace_back();
        // The "20" in front keeps the text in step with the number, so "26001" is written back as
        // 2026001.
        e.issue = row.widened ? "20" + std::string(row.issue) : std::string(row.issue);
        e.number = row.number;
        e.date = row.date;
        e.draw = row.draw;
        lines.push_back(line);
    });
    std::vector<std::uint32_t> order;
    std::size_t repeat = 0, earlier = 0;
    // Repeats are sought only when every line was read; the error then names the later line.
    if (result.Ok() && !Order(
                           entries.size(), [&](std::size_t i) { return entries[i].number; },
                           [&](std::size_t i) { return lines[i]; }, order, repeat, earlier)) {
        result.line = lines[repeat];
        result.error = RepeatError(lines[repeat], lines[earlier], entries[repeat].issue);
    }
    if (!result.Ok()) {
        result.draws = {};
        return result;
    }
    Reorder(entries, order);
    return result;
}

TDrawsHistoryRead ReadDrawsHistory(std::string_view bytes)
{
    TDrawsHistoryRead result;
    THistory &history = result.history;
    const std::size_t lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    history.draws.reserve(lines);
    // All dates share one string, ten bytes for a 2026-08-20 date. Each draw holds its own offset
    // and length, so sorting the draws never disturbs the text.
    history.dates.reserve(lines * 10);
    result.error = Scan(bytes, result.line, [&](int line, const TRow &row) {
        TDraw &d = history.draws.emplace_back();
        d.number = row.number;
        d.digits = {row.draw / 100, row.draw / 10 % 10, row.draw % 10};
        d.line = line;
        // The width is 7 for a widened issue and the written width otherwise, so writing restores
        // leading zeros and a YYNNN issue comes out as YYYYNNN.
        d.issueWidth = static_cast<std::uint8_t>(row.widened ? 7 : row.issue.size());
        d.dateAt = static_cast<std::uint32_t>(history.dates.size());
        d.dateSize = static_cast<std::uint16_t>(row.date.size());
        history.dates += row.date;
    });
    std::vector<std::uint32_t> order;
    std::size_t repeat = 0, earlier = 0;
    const std::vector<TDraw> &draws = history.draws;
    if (result.Ok() && !Order(
                           draws.size(), [&](std::size_t i) { return draws[i].number; },
                           [&](std::size_t i) { return draws[i].line; }, order, repeat, earlier)) {
        result.line = draws[repeat].line;
        result.error = RepeatError(draws[repeat].line, draws[earlier].line, THistory::Issue(draws[repeat]));
    }
    if (!result.Ok()) {
        result.history = {};
        return result;
    }
    Reorder(history.draws, order);
    // Runs on the sorted draws, after any reorder.
    detail::MarkGaps(history);
    return result;
}

std::string WriteDraws(const TDraws &draws)
{
    std::string out = Start(draws.entries.size());
    for (const TDrawEntry &e : draws.entries)
        PutLine(out, e.number, e.issue.size(), e.date, e.draw);
    return out;
}

std::string WriteDraws(const THistory &held, std::int64_t without)
{
    std::string out = Start(held.draws.size());
    // without is compared with the number, so a widened issue is named by its YYYYNNN value.
    for (const TDraw &d : held.draws)
        if (d.number != without)
            PutLine(out, d.number, d.issueWidth, held.Date(d), DrawOf(d));
    return out;
}

TDrawsMerge MergeDrawsText(const THistory &held, const TDraws &from, std::string &out)
{
    TDrawsMerge result;
    const std::vector<TDraw> &have = held.draws;
    const std::vector<TDrawEntry> &add = from.entries;
    // Checked first: nothing is written for a merge that is refused.
    const TDrawEntry *previous = nullptr;
    // from is taken as ascending by number: a repeat inside it is caught only beside its twin, and
    // the write loop below merges in that order. lower_bound needs the held draws sorted too, as
    // ReadDrawsHistory leaves them.
    for (const TDrawEntry &e : add) {
        if (e.number == 0) {
            result = {};
            result.error = Gbk("第 " + e.issue + " 期不是期号：期号不能是 0");
            return result;
        }
        const auto at = std::lower_bound(have.begin(), have.end(), e.number,
                                         [](const TDraw &d, std::int64_t n) { return d.number < n; });
        const bool held_ = at != have.end() && at->number == e.number;
        const bool repeat = previous && previous->number == e.number;
        // The draw already known for this issue, from the file or from the same issue just before
        // in from, or -1. With 2026001 held as 123, a new 123 is skipped and a new 456 refuses the
        // merge.
        const int kept = held_ ? DrawOf(*at) : repeat ? previous->draw : -1;
        if (kept >= 0 && kept != e.draw) {
            const std::string issue = held_ ? THistory::Issue(*at) : previous->issue;
            result = {};
            result.error = Gbk("第 " + issue + " 期已有开奖号码 " + CandidateText(kept) + "，新给的却是 " +
                               CandidateText(e.draw));
            return result;
        }
        if (kept >= 0)
            ++result.skipped;
        else
            ++result.added;
        previous = &e;
    }
    if (result.added == 0)
        return result;
    out = Start(have.size() + static_cast<std::size_t>(result.added));
    std::size_t j = 0;
    // Before each held draw, the smaller new entries are written. One equal to a held draw is
    // passed over, so the held line and its date win, and of repeats only the first is written.
    // Held {1, 3} with from {2, 2, 3, 4} writes 1, 2, 3 (held), then 4 after the loop.
    for (const TDraw &d : have) {
        for (; j < add.size() && add[j].number <= d.number; ++j)
            if (add[j].number < d.number && (j == 0 || add[j - 1].number != add[j].number))
                PutLine(out, add[j].number, add[j].issue.size(), add[j].date, add[j].draw);
        PutLine(out, d.number, d.issueWidth, held.Date(d), DrawOf(d));
    }
    for (; j < add.size(); ++j)
        if (j == 0 || add[j - 1].number != add[j].number)
            PutLine(out, add[j].number, add[j].issue.size(), add[j].date, add[j].draw);
    return result;
}

THistory HistoryOfDraws(const TDraws &draws)
{
    THistory history;
    history.draws.reserve(draws.entries.size());
    history.dates.reserve(draws.entries.size() * 10);
    // Lines count from 2 up, as ReadDrawsHistory numbers the file that WriteDraws makes of these
    // draws.
    int line = 1; // the header's
    for (const TDrawEntry &e : draws.entries) {
        TDraw &d = history.draws.emplace_back();
        d.number = e.number;
        d.digits = {e.draw / 100, e.draw / 10 % 10, e.draw % 10};
        d.line = ++line;
        // No widening case here: a TDraws issue is already kept widened, as ReadDraws stores it.
        d.issueWidth = static_cast<std::uint8_t>(e.issue.size());
        d.dateAt = static_cast<std::uint32_t>(history.dates.size());
        d.dateSize = static_cast<std::uint16_t>(e.date.size());
        history.dates += e.date;
    }
    detail::MarkGaps(history);
    return history;
}

} // namespace vostrel
