// Lines as players copy them from result pages, chats and tables: the issue
// after 第 or NO., the draw after its 开奖号码 label (never the 试机号 before
// it), a date anywhere, and the decoration around them (full-width digits,
// 【】, HTML cells, a no-break space or an emoji) taken for blanks.
#include <algorithm>
#include <cctype>

#include "history_detail.h"

namespace vostrel::detail {

namespace {

// Each word in UTF-8 and in GBK.
struct TWord {
    std::string_view utf8, gbk;
};
constexpr TWord kNumberWord{"\xE7\xAC\xAC", "\xB5\xDA"};                     // 第
constexpr TWord kIssueLabel{"\xE6\x9C\x9F\xE5\x8F\xB7", "\xC6\xDA\xBA\xC5"}; // 期号
constexpr TWord kDrawLabel{"\xE5\xBC\x80\xE5\xA5\x96\xE5\x8F\xB7\xE7\xA0\x81",
                           "\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB"};               // 开奖号码
constexpr TWord kNumberLabel{"\xE5\x8F\xB7\xE7\xA0\x81", "\xBA\xC5\xC2\xEB"}; // 号码
constexpr TWord kTrialLabel{"\xE8\xAF\x95\xE6\x9C\xBA\xE5\x8F\xB7", "\xCA\xD4\xBB\xFA\xBA\xC5"}; // 试机号

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ';
}

} // namespace

std::string PlainLine(std::string_view line, bool utf8)
{
    std::string out;
    out.reserve(line.size());
    for (std::size_t at = 0; at < line.size();) {
        const auto c = static_cast<unsigned char>(line[at]);
        if (c == '<') { // an HTML tag: a cell boundary
            const std::size_t close = line.find('>', at);
            at = close == std::string_view::npos ? line.size() : close + 1;
            out += ' ';
            continue;
        }
        if (c == '&' && line.substr(at, 6) == "&nbsp;") {
            out += ' ';
            at += 6;
            continue;
        }
        if (c < 0x80) {
            out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
            ++at;
            continue;
        }
        std::size_t size = 2;
        if (utf8)
            size = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        const std::string_view ch = line.substr(at, size);
        at += size;
        const auto b1 = ch.size() > 1 ? static_cast<unsigned char>(ch[1]) : 0;
        const auto b2 = ch.size() > 2 ? static_cast<unsigned char>(ch[2]) : 0;
        if (utf8) {
            if (c == 0xEF && b1 == 0xBC && b2 >= 0x90 && b2 <= 0x99)
                out += static_cast<char>('0' + (b2 - 0x90));
            else if (c == 0xEF && b1 == 0xBC && b2 == 0x9A)
                out += ':';
            else if (c == 0xEF && b1 == 0xBC && b2 == 0x8E)
                out += '.';
            else if (size == 4 || ch == "\xC2\xA0" || ch == "\xE3\x80\x80" || ch == "\xE3\x80\x81" ||
                     ch == "\xE3\x80\x90" || ch == "\xE3\x80\x91" || ch == "\xEF\xBB\xBF" ||
                     (c == 0xE2 && b1 == 0x80 && b2 >= 0x8B && b2 <= 0x8D) || (c == 0xEF && b1 == 0xB8))
                out += ' '; // an emoji, its joiners and selectors, blanks, 、 and 【】
            else
                out.append(ch);
        } else {
            if (c == 0xA3 && b1 >= 0xB0 && b1 <= 0xB9)
                out += static_cast<char>('0' + (b1 - 0xB0));
            else if (c == 0xA3 && b1 == 0xBA)
                out += ':';
            else if (c == 0xA3 && b1 == 0xAE)
                out += '.';
            else if (c == 0xA1 && (b1 == 0xA1 || b1 == 0xA2 || b1 == 0xBE || b1 == 0xBF))
                out += ' ';
            else
                out.append(ch);
        }
    }
    return out;
}

namespace {

std::size_t Find(const std::string &text, const TWord &word, bool utf8, std::size_t from = 0)
{
    return text.find(utf8 ? word.utf8 : word.gbk, from);
}

std::size_t WordSize(const TWord &word, bool utf8)
{
    return (utf8 ? word.utf8 : word.gbk).size();
}

// The digits from at: their end, 0 when none start there.
std::size_t DigitsEnd(const std::string &text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end;
}

std::size_t SkipBlanks(const std::string &text, std::size_t at, bool colons = false)
{
    while (at < text.size() && (IsBlank(text[at]) || (colons && text[at] == ':')))
        ++at;
    return at;
}

// The first date in the line, taken out of it: the issue's and the draw's
// digits are then the only ones left.
std::string TakeDate(std::string &text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!IsDigit(text[at]) || (at > 0 && IsDigit(text[at - 1])))
            continue;
        const std::size_t run = DigitsEnd(text, at) - at;
        if ((run != 4 && run != 8) || !DayOfDate(std::string_view(text).substr(at)))
            continue;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        std::string date = text.substr(at, end - at);
        std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                  text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        return date;
    }
    return {};
}

// The issue's digits: [first, end); false when the line names none.
bool FindIssue(const std::string &text, bool utf8, std::size_t &first, std::size_t &end)
{
    const auto digitsAfter = [&](std::size_t at, bool colons) {
        first = SkipBlanks(text, at, colons);
        end = DigitsEnd(text, first);
        return end > first;
    };
    for (std::size_t at = Find(text, kNumberWord, utf8); at != std::string::npos;
         at = Find(text, kNumberWord, utf8, at + 1))
        if (digitsAfter(at + WordSize(kNumberWord, utf8), false))
            return true;
    for (std::size_t at = 0; at + 2 <= text.size(); ++at)
        if ((text[at] == 'N' || text[at] == 'n') && (text[at + 1] == 'O' || text[at + 1] == 'o') &&
            (at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]))) &&
            digitsAfter(text[at + 2] == '.' ? at + 3 : at + 2, true))
            return true;
    if (const std::size_t at = Find(text, kIssueLabel, utf8); at != std::string::npos)
        if (digitsAfter(at + WordSize(kIssueLabel, utf8), true))
            return true;
    // A bare run of five to seven digits, as an issue is written.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!IsDigit(text[at]) ||
            (at > 0 && (IsDigit(text[at - 1]) || text[at - 1] == '-' || text[at - 1] == '+')))
            continue;
        const std::size_t stop = DigitsEnd(text, at);
        if (stop - at >= 5 && stop - at <= 7) {
            first = at;
            end = stop;
            return true;
        }
    }
    return false;
}

// Three digits from at: "582", "5 8 2", "5,8,2"; none more right after them.
std::optional<TPrevDigits> DrawFrom(const std::string &text, std::size_t at)
{
    TPrevDigits digits{};
    int count = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            if (count == 3)
                return std::nullopt;
            digits[static_cast<std::size_t>(count++)] = c - '0';
        } else if (c == ' ' || c == ',' || c == '|' || c == '-') {
            if (count == 3)
                break;
        } else {
            break;
        }
    }
    if (count != 3)
        return std::nullopt;
    return digits;
}

} // namespace

bool ReadPastedLine(std::string_view line, bool utf8, TPasted &pasted)
{
    const bool decorated = std::any_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '<' || c == 'N' || c == 'n';
    });
    if (!decorated)
        return false; // plain text is the line readers' alone: a typo stays refused
    std::string text = PlainLine(line, utf8);
    pasted.date = TakeDate(text);
    std::size_t first = 0, end = 0;
    if (!FindIssue(text, utf8, first, end) || end - first > 18)
        return false;
    pasted.issue = text.substr(first, end - first);
    pasted.number = *IssueNumber(pasted.issue);
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(first),
              text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    // The draw follows its label; without one it is the last digits of the
    // line, where a 试机号 given before the draw is not.
    std::size_t label = Find(text, kDrawLabel, utf8);
    std::size_t labelSize = WordSize(kDrawLabel, utf8);
    if (label == std::string::npos) {
        label = Find(text, kNumberLabel, utf8);
        labelSize = WordSize(kNumberLabel, utf8);
    }
    std::optional<TPrevDigits> digits;
    if (label != std::string::npos) {
        digits = DrawFrom(text, SkipBlanks(text, label + labelSize, true));
    } else {
        const std::size_t trial = Find(text, kTrialLabel, utf8);
        const std::size_t trialDigits = trial == std::string::npos
                                            ? std::string::npos
                                            : SkipBlanks(text, trial + WordSize(kTrialLabel, utf8), true);
        // Back from the end to where the last three digits start.
        std::size_t at = text.size(), seen = 0;
        while (at > 0 && seen < 3) {
            --at;
            if (IsDigit(text[at]))
                ++seen;
            else if (text[at] != ' ' && text[at] != ',' && text[at] != '|' && text[at] != '-')
                break;
        }
        if (seen == 3 && at != trialDigits && (at == 0 || !IsDigit(text[at - 1])))
            digits = DrawFrom(text, at);
    }
    if (!digits)
        return false;
    pasted.digits = *digits;
    return true;
}

} // namespace vostrel::detail
