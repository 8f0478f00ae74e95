/*
 * Evaluates, parses and writes the digit conditions. ConditionValue reduces a candidate 0-999 to
 * one condition's value, FailedConditions counts how many conditions that are on reject it, and
 * CountKeptByConditions checks all 1000 candidates against the tolerance. ParseConditionList turns
 * a typed list into a bit set with one bit per value, splitting items on any comma form and ranges
 * on any dash form. ListText writes a set back so that ParseConditionList reads it as the same
 * set.
 */
#include "conditions.h"

#include <algorithm>
#include <span>

#include "explain.h"
#include "texts.h"

namespace vostrel {

namespace {

// Separators and range dashes a player may type. In GBK no byte of a
// double-byte character is below 0x40, so an ASCII comma or hyphen found in
// the text is always one.
constexpr std::string_view kCommas[] = {",", "\xA3\xAC", "\xEF\xBC\x8C"}; // , ，(GBK) ，(UTF-8)
constexpr std::string_view kDashes[] = {"-", "\xA8\x43", "\xE2\x80\x93"}; // - –(GBK) –(UTF-8)

// Each form by every name it may be written with: English, GBK, UTF-8.
constexpr std::string_view kFormSpellings[3][3] = {
    {"triple", "\xB1\xAA\xD7\xD3", "\xE8\xB1\xB9\xE5\xAD\x90"},   // 豹子
    {"pair", "\xD7\xE9\xC8\xFD", "\xE7\xBB\x84\xE4\xB8\x89"},     // 组三
    {"distinct", "\xD7\xE9\xC1\xF9", "\xE7\xBB\x84\xE5\x85\xAD"}, // 组六
};

// Where the first of these separators starts at or after from, and its length.
std::pair<std::size_t, std::size_t> FindFirst(std::string_view text, std::size_t from,
                                              std::span<const std::string_view> separators)
{
    // Starting at npos means any real match is earlier; with no match the result stays npos with
    // length 0. Because the test is strict, a tie at one position goes to the separator listed
    // first.
    std::pair<std::size_t, std::size_t> found{std::string_view::npos, 0};
    for (std::string_view sep : separators) {
        const std::size_t at = text.find(sep, from);
        if (at < found.first)
            found = {at, sep.size()};
    }
    return found;
}

// Only ASCII A-Z is lowered, so multibyte bytes must match exactly; texts of different lengths
// never match.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// A number of digits only, or -1; anything past two digits is past every maximum.
int NumberOf(std::string_view text)
{
    // Only ASCII digits are accepted, so "" and "+3" give -1. Leading zeros are dropped, so "007"
    // reads as 7 and "000" as 0. Three or more significant digits give 100, above every
    // kConditionMax (the largest is 27), so the caller reports the value as out of range without
    // overflow.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return -1;
    const std::size_t nonzero = text.find_first_not_of('0');
    if (nonzero == std::string_view::npos)
        return 0;
    text.remove_prefix(nonzero);
    return text.size() > 2 ? 100
                           : (text.size() == 2 ? (text[0] - '0') * 10 + (text[1] - '0') : text[0] - '0');
}

TListParse Error(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    // The set stays nullopt, which is how a caller tells an error from a parse.
    TListParse parse;
    parse.error = FormatMessage(pattern, args);
    return parse;
}

struct TDigits {
    int b, s, g;
};

constexpr bool IsPrimeDigit(int d)
{
    return d == 1 || d == 2 || d == 3 || d == 5 || d == 7;
}

} // namespace

bool TConditions::AnyOn() const
{
    return std::any_of(sets.begin(), sets.end(),
                       [](const std::optional<TValueSet> &set) { return set.has_value(); });
}

int ConditionsOn(const TConditions &conditions)
{
    return static_cast<int>(
        std::count_if(conditions.sets.begin(), conditions.sets.end(),
                      [](const std::optional<TValueSet> &set) { return set.has_value(); }));
}

int MaxTolerance(const TConditions &conditions)
{
    // Each rule and each condition that is on can fail once, so failures never exceed this sum.
    return kRuleCount + ConditionsOn(conditions);
}

int ConditionValue(TCondition condition, int candidate)
{
    // For 358, b=3, s=5 and g=8: the sum is 16, the span 5, the odd count 2, the big count 2 and
    // the prime count 2 (3 and 5).
    const int b = candidate / 100, s = candidate / 10 % 10, g = candidate % 10;
    switch (condition) {
    case kCondSum:
        return b + s + g;
    case kCondSpan:
        return std::max({b, s, g}) - std::min({b, s, g});
    case kCondOdd:
        return b % 2 + s % 2 + g % 2;
    case kCondBig:
        return (b >= 5) + (s >= 5) + (g >= 5);
    case kCondPrime:
        return IsPrimeDigit(b) + IsPrimeDigit(s) + IsPrimeDigit(g);
    case kCondHundreds:
        return b;
    case kCondTens:
        return s;
    case kCondOnes:
        return g;
    case kCondForm:
        // 777 is a triple, 112 and 121 are pairs, and 358 is distinct.
        return b == s && s == g ? kFormTriple : (b == s || s == g || b == g ? kFormPair : kFormDistinct);
    default:
        return 0;
    }
}

int FailedConditions(const TConditions &conditions, int candidate)
{
    int failed = 0;
    for (int c = 0; c < kConditionCount; ++c) {
        const auto condition = static_cast<TCondition>(c);
        // A condition that is off never counts as failed; one that is on with an empty set fails
        // every candidate.
        if (conditions.sets[c])
            failed += !conditions.Keeps(condition, ConditionValue(condition, candidate));
    }
    return failed;
}

int CountKeptByConditions(const TConditions &conditions)
{
    int kept = 0;
    for (int candidate = 0; candidate < 1000; ++candidate)
        kept += FailedConditions(conditions, candidate) <= conditions.tolerance;
    return kept;
}

std::string ConditionsKeptCaption(const TConditions &conditions)
{
    return FormatMessage(msg::kConditionsKept, std::to_string(CountKeptByConditions(conditions)));
}

std::string_view ConditionName(TCondition condition)
{
    return msg::kConditionNames[condition];
}

std::string ConditionValueText(TCondition condition, int value)
{
    if (condition == kCondForm)
        return std::string(msg::kFormNames[value]);
    return std::to_string(value);
}

TListParse ParseConditionList(TCondition condition, std::string_view text)
{
    TValueSet set = 0;
    bool listed = false;
    const int max = kConditionMax[condition];
    std::size_t from = 0;
    // The test is <= so an item after the last comma is still read; with no comma left, from moves
    // past the end, which ends the loop. A blank text yields one empty item, which is skipped, and
    // then listed stays false.
    while (from <= text.size()) {
        const auto [comma, commaSize] = FindFirst(text, from, kCommas);
        const std::string_view item =
            Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        from = comma == std::string_view::npos ? text.size() + 1 : comma + commaSize;
        if (item.empty())
            continue; // "1,,2" or a trailing comma: nothing to misread
        listed = true;

        if (condition == kCondForm) {
            int form = -1;
            // English names match in any ASCII case; the other spellings must match byte for byte.
            for (int f = 0; f < 3; ++f)
                if (EqualsIgnoringAsciiCase(item, kFormSpellings[f][0]) || item == kFormSpellings[f][1] ||
                    item == kFormSpellings[f][2])
                    form = f;
            if (form < 0)
                return Error(msg::kListUnknownForm, {item});
            // The bit index follows the TForm order: triple 0, pair 1, distinct 2.
            set |= TValueSet{1} << form;
            continue;
        }

        const auto [dash, dashSize] = FindFirst(item, 0, kDashes);
        const int low = NumberOf(Trim(item.substr(0, dash)));
        // With no dash, substr(0, npos) is the whole item, so high equals low. "3-" or "-3" leaves
        // an empty side, which reads as -1 and is reported as not a value.
        const int high = dash == std::string_view::npos ? low : NumberOf(Trim(item.substr(dash + dashSize)));
        if (low < 0 || high < 0)
            return Error(msg::kListNotValue, {item});
        // Checking the range first keeps every shift below bit 28 of the 32-bit set.
        if (low > max || high > max)
            return Error(msg::kListOutOfRange, {item, "0", std::to_string(max)});
        // A range such as "9-3" is refused, not swapped.
        if (low > high)
            return Error(msg::kListReversed, {item});
        // Overlapping or repeated items set the same bits again, so "1,1-2" keeps {1,2}.
        for (int v = low; v <= high; ++v)
            set |= TValueSet{1} << v;
    }
    if (!listed)
        return Error(msg::kListEmpty, {});
    TListParse parse;
    parse.set = set;
    return parse;
}

namespace {

std::string ListText(TCondition condition, TValueSet set, std::string_view dash)
{
    std::string out;
    const int max = kConditionMax[condition];
    for (int v = 0; v <= max; ++v) {
        if (!(set >> v & 1))
            continue;
        int last = v;
        // This extends the run through consecutive set bits; bits above max are never read.
        while (last < max && (set >> (last + 1) & 1))
            ++last;
        if (!out.empty())
            out += ',';
        // Only runs of three or more become ranges: {3,4} gives "3,4", while {0,1,2,3,4,7,9} gives
        // "0-4,7,9". Forms are always written by name.
        if (condition != kCondForm && last - v >= 2) {
            out += std::to_string(v) + std::string(dash) + std::to_string(last);
            v = last;
        } else {
            out += ConditionValueText(condition, v);
        }
    }
    return out;
}

} // namespace

std::string ConditionListText(TCondition condition, TValueSet set)
{
    return ListText(condition, set, "-");
}

// The explanation's form: an en dash reads better in a sentence.
std::string ConditionListDisplay(TCondition condition, TValueSet set)
{
    // This dash is also listed in kDashes, so the displayed text parses back to the same set.
    return ListText(condition, set, "\xA8\x43");
}

} // namespace vostrel
