// The ledger's file text: CSV in UTF-8 with a byte-order mark, which a
// spreadsheet opens in Chinese, read back exactly.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "ansicodec.h"
#include "explain.h"
#include "ledger.h"
#include "ledger_detail.h"
#include "utf8.h"

namespace vostrel {

using namespace ledger_detail;

namespace {

// The UTF-8 byte-order mark: ReadLedger and FindLedgerLine skip it when it is there, and
// WriteLedger always starts with it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// ReadLedger compares the first record that is not blank with these texts one by one, so their
// order and count are part of the format; kColumns is taken from this table, and ReadEntry checks
// every record against it.
constexpr std::string_view kHeader[] = {"编号", "记录时间", "期号", "上期", "杀二码", "胆码", "条件",
                                        "容错", "玩法",     "倍数", "注数", "金额",   "号码"};
constexpr std::size_t kColumns = std::size(kHeader);
// The 玩法 column holds one of these two texts exactly; ReadEntry refuses any other.
constexpr std::string_view kStraightName = "直选", kGroupName = "组选";

// A whole value prints with no decimal point ("300"); any other is rounded to two places, then its
// trailing zeros and a bare point are dropped: 3.10 gives "3.10" and then "3.1", and 0.001 gives
// "0.00" and then "0".
std::string Amount(double value)
{
    if (value == static_cast<double>(static_cast<long long>(value)))
        return std::to_string(static_cast<long long>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Only a field that holds a comma, a quote or a line end is quoted, with each quote inside
// doubled: a"b is written as "a""b". Plain fields go out as they are, and TCsvReader's fast path
// splits those.
void AppendField(std::string &out, std::string_view text)
{
    if (std::none_of(text.begin(), text.end(),
                     [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

// A field shown in a message: long ones cut at a character boundary (UTF-8).
std::string Shown(std::string_view utf8)
{
    // When byte 40 is a UTF-8 continuation byte (10xxxxxx), the cut steps back to that character's
    // lead byte, so the character is dropped whole and never split.
    constexpr std::size_t kMost = 40;
    if (utf8.size() <= kMost)
        return std::string(utf8);
    std::size_t end = kMost;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return std::string(utf8.substr(0, end)) + "…";
}

// Reads CSV records one at a time; a quoted field may hold line ends.
class TCsvReader {
public:
    // at_ is the byte where the next record starts, and line_ is its 1-based line. Each call to
    // Next moves both past one record.
    explicit TCsvReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return at_ >= text_.size(); }
    int Line() const { return line_; }

    // Reads the next record into fields; the line it starts on is `start`.
    // Returns an error text (UTF-8), or empty.
    std::string Next(std::vector<std::string> &fields, int &start)
    {
        std::size_t count = 0; // fields keep their strings, and their capacity, from record to record
        // This is taken before reading, because a quoted field that spans lines moves line_ on.
        start = line_;
        // A line without quotes, nearly every one, is split with memchr alone.
        const std::size_t newline = std::min(text_.find('\n', at_), text_.size());
        std::string_view line = text_.substr(at_, newline - at_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Fast path: the line holds no quote and no stray carriage return, so commas alone split
        // it. "1,a,,b" gives four fields, the third one empty; an empty line gives one empty
        // field, which ReadLedger skips as blank.
        if (line.find('"') == std::string_view::npos && line.find('\r') == std::string_view::npos) {
            for (;;) {
                const std::size_t comma = std::min(line.find(','), line.size());
                std::string &field = count < fields.size() ? fields[count] : fields.emplace_back();
                field.assign(line.substr(0, comma));
                ++count;
                if (comma == line.size())
                    break;
                line.remove_prefix(comma + 1);
            }
            fields.resize(count);
            // When the last line has no line end, this goes one past the text. AtEnd tests >=, so
            // reading still stops.
            at_ = newline + 1;
            ++line_;
            return {};
        }
        // Slow path, byte by byte, for a record that holds a quote or a lone carriage return. Here
        // a lone carriage return ends the record, just as a line end does.
        for (;;) {
            std::string &field = count < fields.size() ? fields[count] : fields.emplace_back();
            field.clear();
            ++count;
            if (at_ < text_.size() && text_[at_] == '"') {
                ++at_;
                for (;;) {
                    // A quote followed by a second quote stands for one quote inside the field,
                    // and the scan goes on. Line ends inside the piece are added to line_, so
                    // later records still report their right lines.
                    const std::size_t quote = text_.find('"', at_);
                    if (quote == std::string_view::npos)
                        return "引号没有结束";
                    const std::string_view piece = text_.substr(at_, quote - at_);
                    line_ += static_cast<int>(std::count(piece.begin(), piece.end(), '\n'));
                    field += piece;
                    at_ = quote + 1;
                    if (at_ < text_.size() && text_[at_] == '"') {
                        field += '"';
                        ++at_;
                        continue;
                    }
                    break;
                }
                // After a closing quote only a comma, a line end or the end of the text may
                // follow: "a"b is refused.
                if (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '\r' && text_[at_] != '\n')
                    return "引号之后应是逗号或行尾";
            } else {
                // A plain loop: find_first_of calls memchr for every byte.
                std::size_t end = at_;
                while (end < text_.size() && text_[end] != ',' && text_[end] != '\r' && text_[end] != '\n')
                    ++end;
                field.assign(text_.substr(at_, end - at_));
                at_ = end;
            }
            // A comma starts the next field of the same record. Anything else ends the record:
            // "\r\n", a lone '\r', a lone '\n', or the end of the text.
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '\r')
                ++at_;
            if (at_ < text_.size() && text_[at_] == '\n')
                ++at_;
            ++line_;
            fields.resize(count);
            return {};
        }
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Checks one record and makes its entry; an error text (UTF-8) or empty.
std::string ReadEntry(const std::vector<std::string> &f, TLedgerEntry &entry)
{
    // Checks run in column order and return at the first failure, so each message names one field.
    if (f.size() != kColumns)
        return "应有 13 列，这一行有 " + std::to_string(f.size()) + " 列";
    // At most nine digits keeps the id within kLedgerMaxId and within int; zero is refused.
    const std::optional<long long> id = Whole(f[0], 9); // at most kLedgerMaxId
    if (!id || *id == 0)
        return "编号“" + Shown(f[0]) + "”不是正整数";
    entry.id = static_cast<int>(*id);
    entry.recorded = f[1];
    if (!IsLedgerIssue(f[2]))
        return "期号“" + Shown(f[2]) + "”不是期号";
    entry.issue = f[2];
    // 上期 is either empty (the numbers were recorded as given) or exactly three digits.
    if (!f[3].empty() && (f[3].size() != 3 || !AllDigits(f[3])))
        return "上期“" + Shown(f[3]) + "”不是三位数";
    entry.previous = f[3];
    entry.kill = Gbk(f[4]);
    entry.banker = Gbk(f[5]);
    const TLedgerConditionsParse conditions = ParseLedgerConditions(Gbk(f[6]));
    if (!conditions.conditions)
        return "条件“" + Shown(f[6]) + "”无法读取：" + AnsiToUtf8(conditions.error);
    entry.conditions = *conditions.conditions;
    // An empty tolerance reads as 0, to match AppendLedgerLine, which leaves the column empty for
    // an entry with no inputs and tolerance 0. The upper bound is the number of rules plus the
    // number of conditions.
    const std::optional<long long> tolerance = f[7].empty() ? 0 : Whole(f[7], 2);
    if (!tolerance || *tolerance > static_cast<int>(kRuleCount) + static_cast<int>(kConditionCount))
        return "容错“" + Shown(f[7]) + "”不是 0 到 13 的整数";
    entry.conditions.tolerance = static_cast<int>(*tolerance);
    if (f[8] != kStraightName && f[8] != kGroupName)
        return "玩法“" + Shown(f[8]) + "”应是 直选 或 组选";
    entry.group = f[8] == kGroupName;
    // Seven digits are enough for 1000000; the range is then checked on the value.
    const std::optional<long long> multiple = Whole(f[9], 7);
    if (!multiple || *multiple < 1 || *multiple > kLedgerMaxMultiple)
        return "倍数“" + Shown(f[9]) + "”不是 1 到 1000000 的整数";
    entry.multiple = static_cast<int>(*multiple);
    // The numbers are read before 注数 so that the count can be checked against the list. 注数 must be
    // exactly the count's decimal text, so "075" is refused for 75.
    TNumbersParse numbers = ParseLedgerNumbers(f[12], entry.group);
    if (!numbers.error.empty())
        return "号码" + AnsiToUtf8(numbers.error);
    entry.numbers = std::move(numbers.numbers);
    if (f[10] != std::to_string(entry.Count()))
        return "注数“" + Shown(f[10]) + "”与号码的个数 " + std::to_string(entry.Count()) + " 不符";
    const double cost = entry.Count() * kLedgerColumnPrice * entry.multiple;
    double amount = -1;
    // Only digits, optionally followed by a point and more digits, are parsed. ".5", "5." or any
    // sign leave amount at -1, and the comparison below fails. With 75 tickets at ×2, cost is 300:
    // "300" and "300.00" pass, "301" fails.
    const std::size_t point = f[11].find('.');
    if (AllDigits(f[11].substr(0, point)) &&
        (point == std::string::npos || AllDigits(std::string_view(f[11]).substr(point + 1))))
        std::from_chars(f[11].data(), f[11].data() + f[11].size(), amount, std::chars_format::fixed);
    if (std::fabs(amount - cost) > 0.005)
        return "金额“" + Shown(f[11]) + "”不是 注数×倍数×2 元（" + Amount(cost) + "）";
    return {};
}

} // namespace

TLedgerRead ReadLedger(std::string_view bytes, bool keepEntries)
{
    TLedgerRead result;
    // Every failure clears the ledger, so a caller never sees a partial one. It keeps the 1-based
    // line and builds the GBK message from the UTF-8 reason.
    auto fail = [&](int line, const std::string &why) {
        result.ledger = {};
        result.line = line;
        result.error = FormatMessage(msg::kHistoryBadLine, {std::to_string(line), Gbk(why)});
        return result;
    };
    if (bytes.substr(0, kBom.size()) == kBom)
        bytes.remove_prefix(kBom.size());
    // The whole text is checked as UTF-8 before any parsing. The line reported is 1 plus the
    // number of line ends before the first bad byte.
    if (const std::size_t bad = FirstBadUtf8(bytes); bad != std::string_view::npos)
        return fail(
            1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<long>(bad), '\n')),
            "不是 UTF-8 文本（投注记录须以 UTF-8 保存）");

    TCsvReader reader(bytes);
    std::vector<std::string> fields;
    int line = 0;
    bool header = false;
    // idLines maps id to line and is used only once ids stop ascending. Until then entryIds and
    // entryLines simply collect them, so the map can be built late.
    std::unordered_map<int, int> idLines;
    std::vector<int> entryIds, entryLines; // while ordered, for the lookup that may come
    TLedgerEntry entry;                    // one at a time when the entries are not kept
    bool ordered = true;
    int largest = 0;
    while (!reader.AtEnd()) {
        if (std::string error = reader.Next(fields, line); !error.empty())
            return fail(line, error);
        // A record whose fields are all empty is skipped, whether it is an empty line or a line of
        // nothing but commas. So an empty file, or one of blank lines only, reads as an empty
        // ledger with no error, count 0 and nextId 1.
        if (std::all_of(fields.begin(), fields.end(), [](const std::string &f) { return f.empty(); }))
            continue;
        if (!header) {
            if (!std::equal(fields.begin(), fields.end(), std::begin(kHeader), std::end(kHeader)))
                return fail(line, "不是投注记录的表头（编号,记录时间,期号,…,号码）");
            header = true;
            continue;
        }
        if (std::string error = ReadEntry(fields, entry); !error.empty())
            return fail(line, error);
        // Ids come in ascending order until an edit moves lines about; only
        // then are they looked up.
        if (ordered && entry.id > largest) {
            largest = entry.id;
        } else {
            // At the first id that does not rise, the map is filled once from the collected ids,
            // and every later id goes through it. With ids 1, 2, 5, 3, the map gets 1, 2 and 5 and
            // then takes 3; a later 2 fails, naming the line of the first 2.
            if (ordered)
                for (std::size_t i = 0; i < entryIds.size(); ++i)
                    idLines.emplace(entryIds[i], entryLines[i]);
            ordered = false;
            largest = std::max(largest, entry.id);
            const auto [earlier, fresh] = idLines.emplace(entry.id, line);
            if (!fresh)
                return fail(line, "编号 " + std::to_string(entry.id) + " 与第 " +
                                      std::to_string(earlier->second) + " 行重复");
        }
        if (ordered) {
            entryIds.push_back(entry.id);
            entryLines.push_back(line);
        }
        ++result.count;
        if (keepEntries)
            result.ledger.entries.push_back(std::move(entry));
    }
    // largest is at most kLedgerMaxId, so one more still fits in an int. It counts every entry
    // read, whether kept or not.
    result.nextId = largest + 1;
    return result;
}

std::optional<TLedgerSpan> FindLedgerLine(std::string_view bytes, int id)
{
    std::size_t at = bytes.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    // Quotes are rare (a kill text with a comma): lines before the next one
    // end at the next line end, found with memchr.
    std::size_t quote = bytes.find('"', at);
    while (at < bytes.size()) {
        // The first field, up to the next comma, is read as an id. The header, a blank line or any
        // text that is not digits gives nothing and never matches.
        const std::size_t comma = std::min(bytes.find(',', at), bytes.size());
        const std::optional<long long> found = Whole(bytes.substr(at, comma - at), 9);
        std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        // A quote before the line end means a quoted field may hide line ends. Only then is the
        // line walked byte by byte, switching quoted on and off, and the next quote is searched
        // for from the line's end.
        if (quote < end) {
            bool quoted = false;
            for (end = at; end < bytes.size() && (quoted || bytes[end] != '\n'); ++end)
                if (bytes[end] == '"')
                    quoted = !quoted;
            quote = bytes.find('"', std::min(end, bytes.size()));
        }
        // The span takes in the '\n'; a last line without one ends at the end of the bytes.
        end = std::min(end + 1, bytes.size());
        // The first match is returned; ids are unique in any text ReadLedger accepts.
        if (found && *found == id)
            return TLedgerSpan{at, end};
        at = end;
    }
    return std::nullopt;
}

void AppendLedgerLine(std::string &out, const TLedgerEntry &e)
{
    // A non-empty 上期 means the list came from a filter run; numbers recorded as given have none.
    // Previous is written unquoted below because it is empty or three digits.
    const bool inputs = !e.previous.empty();
    out += std::to_string(e.id) + ',';
    AppendField(out, e.recorded);
    out += ',';
    AppendField(out, e.issue);
    out += ',' + e.previous + ',';
    AppendField(out, AnsiToUtf8(e.kill));
    out += ',';
    AppendField(out, AnsiToUtf8(e.banker));
    out += ',';
    AppendField(out, AnsiToUtf8(LedgerConditionsText(e.conditions)));
    out += ',';
    // The tolerance is left empty only for an entry with no inputs and tolerance 0, which
    // ReadEntry reads back as 0.
    if (inputs || e.conditions.tolerance > 0)
        out += std::to_string(e.conditions.tolerance);
    out += ',';
    out += e.group ? kGroupName : kStraightName;
    // 注数 and 金额 come from the list and the multiple by the same formula that ReadEntry checks on
    // reading.
    out += ',' + std::to_string(e.multiple) + ',' + std::to_string(e.Count()) + ',' +
           Amount(e.Count() * kLedgerColumnPrice * e.multiple) + ',';
    // Written straight into place: the numbers are most of the file.
    const std::size_t at = out.size();
    // Each number takes three digits and a blank, less the last blank. Filling with blanks puts
    // the separators in place before the digits are written over them: {7, 123} gives "007 123",
    // and an empty list gives an empty field.
    out.resize(at + (e.numbers.empty() ? 0 : e.numbers.size() * 4 - 1), ' ');
    char *digits = out.data() + at;
    for (const int n : e.numbers) {
        digits[0] = static_cast<char>('0' + n / 100);
        digits[1] = static_cast<char>('0' + n / 10 % 10);
        digits[2] = static_cast<char>('0' + n % 10);
        digits += 4;
    }
    out += "\r\n";
}

std::string WriteLedger(const TLedger &ledger)
{
    std::string out(kBom);
    // A guess at the size of each line, so the string is not grown again and again while lines are
    // appended.
    std::size_t size = 200;
    for (const TLedgerEntry &e : ledger.entries)
        size += 200 + e.kill.size() + e.banker.size() + e.numbers.size() * 4;
    out.reserve(size);
    for (std::size_t i = 0; i < kColumns; ++i) {
        out += kHeader[i];
        out += i + 1 < kColumns ? "," : "\r\n";
    }
    for (const TLedgerEntry &e : ledger.entries)
        AppendLedgerLine(out, e);
    return out;
}

} // namespace vostrel
