// The condition-list reader against an independent reading of the grammar,
// its writer read back, and the filter with conditions, tolerance and the
// group list: the lists read back whole, a sample of the candidates against
// the literal rules (sample.h says why not all of them).
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "explain.h"
#include "numfilter.h"
#include "reference.h"
#include "require.h"
#include "sample.h"

namespace {

using namespace vostrel;

bool Blank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

std::string_view Stripped(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The length of the token from tokens that starts text, or 0.
std::size_t StartsWithAny(std::string_view text, std::initializer_list<std::string_view> tokens)
{
    for (std::string_view token : tokens)
        if (text.substr(0, token.size()) == token)
            return token.size();
    return 0;
}

// Items between commas (ASCII, full-width in GBK or UTF-8), byte by byte.
std::vector<std::string_view> Items(std::string_view text)
{
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        const std::size_t comma =
            at < text.size() ? StartsWithAny(text.substr(at), {",", "\xA3\xAC", "\xEF\xBC\x8C"}) : 1;
        if (comma == 0)
            continue;
        items.push_back(text.substr(start, at - start));
        at += comma - 1;
        start = at + 1;
    }
    return items;
}

// Digits only, as a value; 1000 for anything too long to matter.
long Value(std::string_view digits)
{
    if (digits.empty())
        return -1;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        value = std::min(value * 10 + (c - '0'), 1000L);
    }
    return value;
}

TListParse Expected(TCondition condition, std::string_view text)
{
    TListParse parse;
    TValueSet set = 0;
    bool any = false;
    for (std::string_view raw : Items(text)) {
        const std::string_view item = Stripped(raw);
        if (item.empty())
            continue;
        any = true;
        if (condition == kCondForm) {
            std::string lower(item);
            for (char &c : lower)
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
            const std::string_view names[3][3] = {
                {"triple", "\xB1\xAA\xD7\xD3", "\xE8\xB1\xB9\xE5\xAD\x90"},
                {"pair", "\xD7\xE9\xC8\xFD", "\xE7\xBB\x84\xE4\xB8\x89"},
                {"distinct", "\xD7\xE9\xC1\xF9", "\xE7\xBB\x84\xE5\x85\xAD"}};
            int form = -1;
            for (int f = 0; f < 3; ++f)
                if (lower == names[f][0] || item == names[f][1] || item == names[f][2])
                    form = f;
            if (form < 0) {
                parse.error = FormatMessage(msg::kListUnknownForm, {item});
                return parse;
            }
            set |= 1u << form;
            continue;
        }
        // The first dash of any kind splits a range.
        std::size_t dash = 0, dashSize = 0;
        while (dash < item.size() &&
               !(dashSize = StartsWithAny(item.substr(dash), {"-", "\xA8\x43", "\xE2\x80\x93"})))
            ++dash;
        const long low = Value(Stripped(item.substr(0, dash)));
        const long high = dashSize ? Value(Stripped(item.substr(dash + dashSize))) : low;
        const long max = kConditionMax[condition];
        if (low < 0 || high < 0)
            parse.error = FormatMessage(msg::kListNotValue, {item});
        else if (low > max || high > max)
            parse.error = FormatMessage(msg::kListOutOfRange, {item, "0", std::to_string(max)});
        else if (low > high)
            parse.error = FormatMessage(msg::kListReversed, {item});
        if (!parse.error.empty())
            return parse;
        for (long v = low; v <= high; ++v)
            set |= 1u << v;
    }
    if (!any)
        parse.error = std::string(msg::kListEmpty);
    else
        parse.set = set;
    return parse;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto condition = static_cast<TCondition>(input.ConsumeIntegralInRange<int>(0, kConditionCount - 1));
    const std::string list = input.ConsumeRandomLengthString(256);

    const TListParse got = ParseConditionList(condition, list);
    const TListParse want = Expected(condition, list);
    Require(got.set == want.set);
    Require(got.error == want.error);
    if (got.set) {
        Require(*got.set >> (kConditionMax[condition] + 1) == 0);
        Require(ParseConditionList(condition, ConditionListText(condition, *got.set)).set == got.set);
    }

    // A filter run with the list read and more conditions from the input.
    TConditions conditions;
    conditions.sets[condition] = got.set;
    for (int c = 0; c < kConditionCount; ++c)
        if (c != condition && input.ConsumeBool())
            conditions.sets[c] = input.ConsumeIntegral<TValueSet>() & ((2u << kConditionMax[c]) - 1);
    conditions.tolerance = input.ConsumeIntegralInRange<int>(0, 5);
    const TPrevDigits prev{input.ConsumeIntegralInRange<int>(0, 9), input.ConsumeIntegralInRange<int>(0, 9),
                           input.ConsumeIntegralInRange<int>(0, 9)};
    const int candidate = input.ConsumeIntegralInRange<int>(0, kCandidates - 1);
    const std::string kill = input.ConsumeRandomLengthString(16);
    const std::string banker = input.ConsumeRandomLengthString(16);

    static TNumTable fast;
    static const bool built = [] {
        BuildNumTable(fast);
        return true;
    }();
    (void)built;
    FilterNumbers(fast, prev, kill, banker, conditions);
    // The whole table read back through both lists, and a sample of it,
    // the number explained among them, against the literal rules.
    const TResult result = MakeResultText(fast);
    fuzz::RequireResultText(result, fast);
    fuzz::RequireGroupText(MakeGroupText(fast).text, fast);
    for (int i : fuzz::Sample(fast, input.ConsumeIntegral<std::uint32_t>(), 8, candidate)) {
        Require(reference::Excluded(i, prev, kill, banker, conditions) == (fast[i].flag != 0));
        Require(FailedConditions(conditions, i) == reference::FailedConditions(i, conditions));
    }
    const TKillPairs killPairs(kill);
    const TBankerDigits bankerDigits(banker);
    Require(ExplainNumber(prev, killPairs, bankerDigits, conditions, candidate).kept ==
            (fast[candidate].flag == 0));

    if (!fuzz::WholeTableTurn())
        return 0;
    // The count the conditions alone keep is that of the candidates whose
    // failures (checked above on the sample) the tolerance allows, and the
    // statistics account for every candidate once.
    int kept = 0;
    for (int i = 0; i < kCandidates; ++i)
        kept += FailedConditions(conditions, i) <= conditions.tolerance;
    Require(CountKeptByConditions(conditions) == kept);
    const TRuleStats stats = ComputeRuleStats(prev, killPairs, bankerDigits, conditions);
    int removed = stats.kept;
    for (int rule = 0; rule < kRuleCount; ++rule)
        removed += stats.further[rule];
    for (int c = 0; c < kConditionCount; ++c)
        removed += stats.conditionFurther[c];
    Require(stats.kept == result.count && removed == kCandidates);
    return 0;
}
