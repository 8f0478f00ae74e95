// The ledger's entries: their numbers, conditions and issues as a person
// types them.
#include "ledger.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "ledger_detail.h"
#include "numfilter.h"

namespace vostrel {

using namespace ledger_detail;

// Returns one more than the largest id in use, so an empty ledger starts at 1. Gaps left by
// removed entries are not filled, but the largest id comes back if its entry is the one removed.
int TLedger::NextId() const
{
    int most = 0;
    for (const TLedgerEntry &entry : entries)
        most = std::max(most, entry.id);
    return most + 1;
}

// A linear scan that returns the index of the first entry carrying the id, or -1 when none does.
int TLedger::Find(int id) const
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id)
            return static_cast<int>(i);
    return -1;
}

bool IsLedgerIssue(std::string_view text)
{
    // At most 18 digits keeps any issue within a signed 64-bit value. Zeros alone are refused, and
    // so is an empty text, since find_first_not_of finds nothing in it.
    return AllDigits(text) && text.size() <= 18 && text.find_first_not_of('0') != std::string_view::npos;
}

std::string LedgerConditionsText(const TConditions &conditions)
{
    std::string out;
    // Only conditions with a set are written. They go in the enum's order, joined by
    // kSeparatorGbk, each as its name, a blank and its list.
    for (int c = 0; c < kConditionCount; ++c) {
        if (!conditions.sets[c])
            continue;
        if (!out.empty())
            out += kSeparatorGbk;
        const auto condition = static_cast<TCondition>(c);
        out +=
            std::string(ConditionName(condition)) + ' ' + ConditionListText(condition, *conditions.sets[c]);
    }
    return out;
}

TLedgerConditionsParse ParseLedgerConditions(std::string_view gbk)
{
    TLedgerConditionsParse result;
    TConditions conditions;
    // Items end at "；" or ";", found a character at a time: a GBK trail byte
    // may look like the first half of "；".
    std::vector<std::string_view> items;
    std::size_t begin = 0;
    // Running to i == size pushes the last item, so "A 1;B 2" yields two items and an empty text
    // yields one empty item, which is skipped later.
    for (std::size_t i = 0; i <= gbk.size();) {
        if (i == gbk.size() || gbk[i] == ';' || gbk.substr(i, 2) == kSeparatorGbk) {
            items.push_back(gbk.substr(begin, i - begin));
            // A two-byte separator is stepped over whole. At the end, i passes size, which ends
            // the loop.
            i += i < gbk.size() && gbk[i] != ';' ? 2 : 1;
            begin = i;
        } else {
            // A GBK lead byte takes its trail with it, so the trail is never tested as the start
            // of a separator.
            i += static_cast<unsigned char>(gbk[i]) >= 0x81 ? 2 : 1;
        }
    }
    for (std::string_view item : items) {
        item = Trim(item);
        if (item.empty())
            continue;
        // The name runs up to the first blank, or is the whole item when it has none. What follows
        // is the list.
        const std::size_t blank = std::min(item.find(' '), item.size());
        const std::string_view name = item.substr(0, blank);
        int found = -1;
        for (int c = 0; c < kConditionCount; ++c)
            if (ConditionName(static_cast<TCondition>(c)) == name)
                found = c;
        if (found < 0) {
            result.error = FormatMessage(Gbk("未知的条件“%s”"), name);
            return result;
        }
        // A second item for the same condition is refused rather than merged or overwritten.
        if (conditions.sets[found]) {
            result.error = FormatMessage(Gbk("条件 %s 出现了两次"), name);
            return result;
        }
        const std::string_view list = Trim(item.substr(blank));
        if (list.empty()) {
            conditions.sets[found] = TValueSet{0}; // keeps nothing, as written
            continue;
        }
        const TListParse parse = ParseConditionList(static_cast<TCondition>(found), list);
        if (!parse.set) {
            result.error = std::string(name) + ' ' + parse.error;
            return result;
        }
        conditions.sets[found] = parse.set;
    }
    result.conditions = conditions;
    return result;
}

namespace {

// The file's own form, "005 015 159": three digits and one blank each, in
// ascending order, which rules out repeats; groups with their digits
// ascending and no triple. False for anything else, which the careful reader
// below then takes.
bool ReadWrittenForm(std::string_view text, bool group, std::vector<int> &numbers)
{
    // Each number takes four bytes except the last, which takes three. "005 015 159" is 11 bytes:
    // 11 % 4 is 3, and (11 + 1) / 4 gives three numbers.
    if (text.size() % 4 != 3)
        return false;
    numbers.resize((text.size() + 1) / 4);
    int last = -1;
    for (std::size_t i = 0, k = 0; i < text.size(); i += 4, ++k) {
        const int a = text[i] - '0', b = text[i + 1] - '0', c = text[i + 2] - '0';
        // The unsigned cast turns a character below '0' into a large value, so one test catches
        // both sides.
        if (static_cast<unsigned>(a) > 9 || static_cast<unsigned>(b) > 9 || static_cast<unsigned>(c) > 9 ||
            (i + 3 < text.size() && text[i + 3] != ' '))
            return false;
        const int n = a * 100 + b * 10 + c;
        // With a ≤ b ≤ c, a == c means all three are equal, so this refuses triples. On any false,
        // numbers is left part-filled, and the caller clears it.
        if (n <= last || (group && (a > b || b > c || a == c)))
            return false;
        numbers[k] = last = n;
    }
    return true;
}

} // namespace

TNumbersParse ParseLedgerNumbers(std::string_view text, bool group)
{
    TNumbersParse result;
    if (ReadWrittenForm(text, group, result.numbers))
        return result;
    result.numbers.clear();
    std::bitset<kCandidates> seen;
    // given is left unset; an entry is read only after seen marks it written.
    std::array<short, kCandidates> given; // in group play, the number first given for a group; read once seen
    bool ascending = true;
    result.numbers.reserve(std::min<std::size_t>(text.size() / 4 + 1, kCandidates));
    auto fail = [&](std::string error) {
        result.numbers.clear();
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < text.size();) {
        if (IsBlank(text[i])) {
            ++i;
            continue;
        }
        // Nearly always three digits and a blank, as the file and the box hold them.
        std::size_t end = i + 3;
        // The three-byte fast path. The size test comes first so that i + 1 and i + 2 are only
        // read when they exist. Otherwise the token runs to the next blank and is judged below.
        if (end > text.size() || (end < text.size() && !IsBlank(text[end])) || IsBlank(text[i + 1]) ||
            IsBlank(text[i + 2])) {
            end = i;
            while (end < text.size() && !IsBlank(text[end]))
                ++end;
        }
        const std::string_view token = text.substr(i, end - i);
        i = end;
        if (token.size() != 3 || !AllDigits(token))
            return fail(FormatMessage(Gbk("“%s”不是三位数号码"), token.substr(0, 40)));
        const int number = (token[0] - '0') * 100 + (token[1] - '0') * 10 + (token[2] - '0');
        int kept = number;
        if (group) {
            if (token[0] == token[1] && token[1] == token[2])
                return fail(FormatMessage(Gbk("豹子 %s 不能按组选买"), token));
            // Group play stores the group's form, so "851" is stored as GroupOf(851). If "158" is
            // then given, the error names both as one combination, while repeating "851" itself is
            // reported as a repeat.
            kept = GroupOf(number);
        }
        const auto at = static_cast<std::size_t>(kept);
        if (seen[at]) {
            if (group && given[at] != number)
                return fail(FormatMessage(Gbk("%s 与 %s 是同一组合"), {CandidateText(given[at]), token}));
            return fail(FormatMessage(Gbk("%s 出现了不止一次"), token));
        }
        seen[at] = true;
        given[at] = static_cast<short>(number);
        ascending = ascending && (result.numbers.empty() || result.numbers.back() < kept);
        result.numbers.push_back(kept);
    }
    if (result.numbers.empty())
        return fail(Gbk("没有号码"));
    // The order is tracked as numbers arrive, so input already in ascending order skips the sort.
    if (!ascending)
        std::sort(result.numbers.begin(), result.numbers.end());
    return result;
}

} // namespace vostrel
