// The program's draw history as a file's text, merging an import into it and
// finding the issues it lacks.
#include "draws.h"

#include <algorithm>

#include "draws_detail.h"
#include "history_detail.h"
#include "ledger_detail.h"
#include "texts.h"
#include "utf8.h"

namespace vostrel {

using ledger_detail::Gbk;

namespace {

std::string ThreeDigits(int draw)
{
    char text[4] = {static_cast<char>('0' + draw / 100), static_cast<char>('0' + draw / 10 % 10),
                    static_cast<char>('0' + draw % 10), '\0'};
    return text;
}

std::string Issue(std::int64_t number, std::size_t width)
{
    std::string digits = std::to_string(number);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The run of issues missing between draws a and b, which do not follow each
// other by the reader's rules. YYYYNNN and YYNNN issues start again at 001
// each year, and a year's length is known only once its last draw is held.
constexpr std::int64_t kLeastYear = 300;

TDrawsGap GapBetween(const TDrawEntry &a, const TDrawEntry &b)
{
    // Issues of one width keep it ("02358"); otherwise they are plain numbers.
    const std::size_t width = a.issue.size() == b.issue.size() ? a.issue.size() : 0;
    const bool yearForm = width == 5 || width == 7;
    const std::int64_t yearA = a.number / 1000, yearB = b.number / 1000;
    TDrawsGap gap;
    if (!yearForm || yearA == yearB) {
        gap.first = Issue(a.number + 1, width);
        gap.last = Issue(b.number - 1, width);
        gap.count = b.number - a.number - 1;
        return gap;
    }
    // A year that reached its 300th issue may have ended with a, as the
    // reader takes it to; one that did not surely went on after it. A year
    // between them with no draw at all held at least 300, the least the
    // reader takes a year to hold.
    const bool yearEnded = a.number % 1000 >= 300;
    std::int64_t wholeYears = yearB - yearA - 1;
    if (wholeYears < 0)
        wholeYears += 100; // YYNNN from 99 to 00
    const std::int64_t newYearMissing = b.number % 1000 - 1;
    if (newYearMissing <= 0 && wholeYears == 0) {
        // Only the dates say that draws are missing: after a, in a's year.
        gap.first = gap.last = Issue(a.number + 1, width);
        gap.count = 1;
        return gap;
    }
    const std::int64_t firstYear = yearA + 1 == 100 ? 0 : yearA + 1;
    gap.first = Issue(yearEnded ? firstYear * 1000 + 1 : a.number + 1, width);
    const std::int64_t lastYear = yearB == 0 ? 99 : yearB - 1;
    gap.last = Issue(newYearMissing > 0 ? b.number - 1 : lastYear * 1000 + kLeastYear, width);
    gap.count = std::max<std::int64_t>(newYearMissing, 0) + wholeYears * kLeastYear + (yearEnded ? 0 : 1);
    return gap;
}

} // namespace

namespace draws_detail {

// The day as 2026-08-20: the one form the file keeps, whatever form a
// history gave it in.
std::string IsoDate(std::int64_t days)
{
    // Days since 1970-01-01 to a date of the proleptic Gregorian calendar.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
    // DayOfDate reads years of four digits only.
    std::string text = "0000-00-00";
    const auto put = [&](std::size_t at, std::int64_t value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            text[at + static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    return text;
}

std::string IsoDateOf(std::string_view date)
{
    const std::optional<std::int64_t> day = DayOfDate(date);
    return day ? IsoDate(*day) : std::string();
}

// A line shown in a message: at most 40 characters, and "?" for control
// bytes and for every non-ASCII byte of a line that is no UTF-8.
std::string Shown(std::string_view line)
{
    constexpr int kMost = 40;
    const bool utf8 = IsUtf8(line);
    std::string out;
    int shown = 0;
    std::size_t at = 0;
    while (at < line.size() && shown < kMost) {
        const auto c = static_cast<unsigned char>(line[at]);
        ++shown;
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8)) {
            out += '?';
            ++at;
        } else {
            std::size_t end = at + 1;
            while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
                ++end;
            out.append(line.substr(at, end - at));
            at = end;
        }
    }
    if (at < line.size())
        out += "…";
    return out;
}

} // namespace draws_detail

TDraws DrawsOfHistory(const THistory &history)
{
    TDraws draws;
    draws.entries.reserve(history.draws.size());
    for (const TDraw &d : history.draws) {
        TDrawEntry &e = draws.entries.emplace_back();
        e.issue = THistory::Issue(d);
        e.number = d.number;
        if (d.dateSize > 0)
            e.date = draws_detail::IsoDateOf(history.Date(d));
        e.draw = d.digits[0] * 100 + d.digits[1] * 10 + d.digits[2];
        WidenIssue(e);
    }
    // 26001 and 2026001 in one history are one issue twice.
    std::stable_sort(draws.entries.begin(), draws.entries.end(),
                     [](const TDrawEntry &x, const TDrawEntry &y) { return x.number < y.number; });
    return draws;
}

TDrawsMerge MergeDraws(TDraws &into, const TDraws &from)
{
    TDrawsMerge result;
    const std::vector<TDrawEntry> &have = into.entries, &add = from.entries;
    std::vector<TDrawEntry> merged;
    merged.reserve(have.size() + add.size());
    for (const TDrawEntry &e : add)
        if (e.number == 0) {
            result.error = Gbk("第 " + e.issue + " 期不是期号：期号不能是 0");
            return result;
        }
    std::size_t i = 0, j = 0;
    while (i < have.size() || j < add.size()) {
        if (j == add.size() || (i < have.size() && have[i].number < add[j].number)) {
            merged.push_back(have[i++]);
        } else if (i == have.size() || add[j].number < have[i].number) {
            // An import lists an issue once (the reader saw to it); the
            // check keeps a caller's list of repeats from being kept twice.
            if (!merged.empty() && merged.back().number == add[j].number) {
                if (merged.back().draw != add[j].draw)
                    break;
                ++result.skipped;
            } else {
                merged.push_back(add[j]);
                ++result.added;
            }
            ++j;
        } else {
            if (have[i].draw != add[j].draw)
                break;
            merged.push_back(have[i++]);
            ++j;
            ++result.skipped;
        }
    }
    if (i < have.size() || j < add.size()) {
        const TDrawEntry &kept = i < have.size() && have[i].number == add[j].number ? have[i] : merged.back();
        result = {};
        result.error = Gbk("第 " + kept.issue + " 期已有开奖号码 " + ThreeDigits(kept.draw) +
                           "，新给的却是 " + ThreeDigits(add[j].draw));
        return result;
    }
    into.entries = std::move(merged);
    return result;
}

void WidenIssue(TDrawEntry &entry)
{
    if (entry.issue.size() != 5)
        return;
    entry.issue.insert(0, "20");
    entry.number += 2000000;
}

bool RemoveDraw(TDraws &draws, std::int64_t issue)
{
    std::vector<TDrawEntry> &entries = draws.entries;
    const auto at = std::lower_bound(entries.begin(), entries.end(), issue,
                                     [](const TDrawEntry &e, std::int64_t n) { return e.number < n; });
    if (at == entries.end() || at->number != issue)
        return false;
    entries.erase(at);
    return true;
}

TDrawsCheck CheckDraws(const TDraws &draws)
{
    TDrawsCheck check;
    const std::vector<TDrawEntry> &entries = draws.entries;
    if (entries.empty())
        return check;
    check.draws = static_cast<int>(entries.size());
    check.firstIssue = entries.front().issue;
    check.lastIssue = entries.back().issue;
    check.lastDate = entries.back().date;
    // The gaps the back-test skips, found by the very reader it uses.
    const THistory history = HistoryOfDraws(draws);
    if (history.draws.size() != entries.size())
        return check;
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (history.gapBefore[i]) {
            check.gaps.push_back(GapBetween(entries[i - 1], entries[i]));
            check.missing += check.gaps.back().count;
        }
    return check;
}

std::string GroupedCount(std::int64_t count)
{
    const std::string digits = std::to_string(count);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string DrawsSummaryText(const TDrawsCheck &check)
{
    if (check.draws == 0)
        return {};
    std::string out =
        Gbk("共 " + GroupedCount(check.draws) + " 期，" + check.firstIssue + "–" + check.lastIssue);
    if (!check.lastDate.empty())
        out += Gbk("，最近 " + check.lastDate);
    return out;
}

std::string DrawsGapText(const TDrawsGap &gap)
{
    return gap.first == gap.last ? gap.first : gap.first + Gbk("–") + gap.last;
}

bool IsIsoDate(std::string_view date)
{
    return date.size() == 10 && date[4] == '-' && date[7] == '-' &&
           std::count_if(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }) == 8 &&
           DayOfDate(date).has_value();
}

std::string DayAfter(std::string_view date)
{
    const std::optional<std::int64_t> day = DayOfDate(date);
    return day ? draws_detail::IsoDate(*day + 1) : std::string();
}

} // namespace vostrel
