// Reading and writing condition lists, what the conditions keep on their own,
// the group list, and how a failed condition is explained. The differential
// test and the conditions fuzzer hold the filter to the literal rules.
#include <gtest/gtest.h>

#include <random>

#include "ansicodec.h"
#include "explain.h"
#include "numfilter.h"

namespace vostrel {
namespace {

// Builds a bit set with bit v set for each listed value. For example, {8, 10} sets bits 8 and 10.
// Each value must be below the width of TValueSet.
TValueSet Values(std::initializer_list<int> values)
{
    TValueSet set = 0;
    for (int v : values)
        set |= TValueSet{1} << v;
    return set;
}

// Sets the bits from low to high inclusive. When low > high, the set is empty.
TValueSet Range(int low, int high)
{
    TValueSet set = 0;
    for (int v = low; v <= high; ++v)
        set |= TValueSet{1} << v;
    return set;
}

struct ListCase {
    TCondition condition;
    std::string text;
    TValueSet set;
    const char *error; // UTF-8; empty when the text is read
};

class ConditionList : public ::testing::TestWithParam<ListCase> {};

// An empty expected error means the text must parse to exactly c.set. Otherwise, no set may come
// back and the error must match. The parser's error is in the ANSI code page, hence the AnsiToUtf8
// conversion.
TEST_P(ConditionList, ReadsValuesRangesAndFormsOrNamesTheMistake)
{
    const ListCase &c = GetParam();
    const TListParse parse = ParseConditionList(c.condition, c.text);
    if (*c.error == '\0') {
        ASSERT_TRUE(parse.set) << AnsiToUtf8(parse.error);
        EXPECT_EQ(*parse.set, c.set);
    } else {
        EXPECT_FALSE(parse.set);
        EXPECT_EQ(AnsiToUtf8(parse.error), c.error);
    }
}

// Accepted: blanks, tabs and trailing commas; leading zeros ("0007" reads as 7); one-value ranges
// such as 0-0; form names in English in either case, or in Chinese in UTF-8 or GBK. Refused:
// values past the condition's maximum (sum 27, span 9, odd and prime 3), including a 20-digit
// number that is reported as out of range; reversed ranges; empty lists; signs and double dashes;
// form names on a numeric condition; and numbers on the form condition.
INSTANTIATE_TEST_SUITE_P(
    Table, ConditionList,
    ::testing::Values(
        ListCase{kCondSum, "10-17", Range(10, 17), ""},
        ListCase{kCondSum, "8,10-12", Values({8, 10, 11, 12}), ""},
        ListCase{kCondOnes, "0,3,6,9", Values({0, 3, 6, 9}), ""},
        ListCase{kCondSum, " 10 - 12 ,\t20, ", Values({10, 11, 12, 20}), ""},
        ListCase{kCondSum, "0-0,27-27,0007", Values({0, 7, 27}), ""},
        // What the explanation writes, and what a Chinese keyboard types.
        ListCase{kCondSum,
                 "10\xE2\x80\x93"
                 "12",
                 Range(10, 12), ""},
        ListCase{kCondSum,
                 "10\xA8\x43"
                 "12\xA3\xAC"
                 "1",
                 Values({1, 10, 11, 12}), ""},
        ListCase{kCondSpan,
                 "1\xEF\xBC\x8C"
                 "9",
                 Values({1, 9}), ""},
        ListCase{kCondForm, "pair, Distinct", Values({kFormPair, kFormDistinct}), ""},
        ListCase{kCondForm, "豹子,组三", Values({kFormTriple, kFormPair}), ""},
        ListCase{kCondForm, "\xD7\xE9\xC1\xF9", Values({kFormDistinct}), ""}, // 组六 in GBK
        ListCase{kCondSum, "28", 0, "“28”超出 0–27"}, ListCase{kCondSpan, "5-10", 0, "“5-10”超出 0–9"},
        ListCase{kCondOdd, "4", 0, "“4”超出 0–3"},
        ListCase{kCondPrime, "99999999999999999999", 0, "“99999999999999999999”超出 0–3"},
        ListCase{kCondSum, "17-10", 0, "范围“17-10”的起点大于终点"},
        ListCase{kCondSum, "", 0, "没有列出任何值"}, ListCase{kCondTens, " , ,", 0, "没有列出任何值"},
        ListCase{kCondSum, "1,a", 0, "“a”不是数值或范围（如 10-17 或 8,10-12）"},
        ListCase{kCondSum, "-5", 0, "“-5”不是数值或范围（如 10-17 或 8,10-12）"},
        ListCase{kCondSum, "1-2-3", 0, "“1-2-3”不是数值或范围（如 10-17 或 8,10-12）"},
        ListCase{kCondSum, "+5", 0, "“+5”不是数值或范围（如 10-17 或 8,10-12）"},
        ListCase{kCondBig, "pair", 0, "“pair”不是数值或范围（如 10-17 或 8,10-12）"},
        ListCase{kCondForm, "1", 0, "未知的形态“1”（可用 豹子、组三、组六 或 triple、pair、distinct）"},
        ListCase{kCondForm, "pair-distinct", 0,
                 "未知的形态“pair-distinct”（可用 豹子、组三、组六 或 triple、pair、distinct）"}));

TEST(ConditionList, WritesTheShortestTextThatReadsBack)
{
    // Runs of consecutive values are written as low-high, and other values singly. Two neighbours
    // such as 8 and 9 stay a list, and forms are written by their Chinese names. The display text
    // uses an en dash, and an empty set writes nothing.
    EXPECT_EQ(ConditionListText(kCondSum, Range(10, 17)), "10-17");
    EXPECT_EQ(ConditionListText(kCondHundreds, Range(0, 4) | Values({7, 9})), "0-4,7,9");
    EXPECT_EQ(ConditionListText(kCondSpan, Values({8, 9})), "8,9");
    EXPECT_EQ(AnsiToUtf8(ConditionListText(kCondForm, Values({kFormPair, kFormDistinct}))), "组三,组六");
    EXPECT_EQ(AnsiToUtf8(ConditionListDisplay(kCondSum, Range(10, 14))), "10–14");
    EXPECT_EQ(ConditionListText(kCondSum, 0), "");

    // Every set of the small conditions, and random sums.
    auto readsBack = [](TCondition condition, TValueSet set) {
        const TListParse parse = ParseConditionList(condition, ConditionListText(condition, set));
        return parse.set == set;
    };
    // Tries every non-empty subset, since the empty set writes "" and that text is refused. A span
    // condition has ten values, which gives 1023 subsets.
    for (TCondition condition : {kCondSpan, kCondOdd, kCondForm, kCondOnes})
        for (TValueSet set = 1; set < TValueSet{1} << (kConditionMax[condition] + 1); ++set)
            ASSERT_TRUE(readsBack(condition, set)) << condition << " " << set;
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        // Masks each random number to 0–27. The seed is fixed, so every run checks the same 2000
        // sets.
        const TValueSet set = static_cast<TValueSet>(rng()) & Range(0, 27);
        ASSERT_TRUE(set == 0 || readsBack(kCondSum, set)) << set;
    }
}

TEST(Conditions, KeepOnTheirOwnWhatTheDigitsAllow)
{
    struct Case {
        TCondition condition;
        TValueSet set;
        int kept;
    };
    // Counted by hand: 75 ways to sum to 13, 5^3 numbers of prime or of small
    // digits only, 10 triples, 270 pair-form and 720 distinct numbers.
    for (const Case &c :
         {Case{kCondSum, Values({13}), 75}, Case{kCondSum, Values({0, 27}), 2},
          Case{kCondSpan, Values({0}), 10}, Case{kCondPrime, Values({3}), 125},
          Case{kCondPrime, Values({0}), 125}, Case{kCondBig, Values({0}), 125},
          Case{kCondOdd, Values({1, 2}), 750}, Case{kCondTens, Values({5}), 100},
          Case{kCondForm, Values({kFormTriple}), 10}, Case{kCondForm, Values({kFormPair}), 270},
          Case{kCondForm, Values({kFormDistinct}), 720}, Case{kCondForm, 0, 0}}) {
        TConditions conditions;
        conditions.sets[c.condition] = c.set;
        EXPECT_EQ(CountKeptByConditions(conditions), c.kept) << c.condition << " " << c.set;
    }
    // A tolerance of one forgives either of two conditions, never both: only
    // the 915 that are neither a sum of 13 nor a triple go.
    TConditions two;
    // No triple sums to 13, since triple sums are multiples of 3, so the two sets share no number
    // and both together keep 0. With tolerance 1, a number may fail one of them: 75 + 10 = 85
    // kept.
    two.sets[kCondSum] = Values({13});
    two.sets[kCondForm] = Values({kFormTriple});
    EXPECT_EQ(CountKeptByConditions(two), 0);
    two.tolerance = 1;
    EXPECT_EQ(CountKeptByConditions(two), 85);
    EXPECT_EQ(AnsiToUtf8(ConditionsKeptCaption(two)), "按这些条件保留 85 注（不计上期规则）");
    EXPECT_EQ(CountKeptByConditions(TConditions{}), 1000);
}

TEST(GroupList, EachCombinationOnceAscendingWithoutTriples)
{
    TNumTable table;
    BuildNumTable(table);
    // 90 pair combinations (ten doubled digits times nine others) plus C(10,3) = 120 distinct ones
    // gives 210. Each entry is three ascending digits and a space, so eleven entries fill 44
    // characters.
    const TGroupResult all = MakeGroupText(table);
    EXPECT_EQ(all.pairs, 90);
    EXPECT_EQ(all.distinct, 120);
    EXPECT_EQ(all.count, 210);
    EXPECT_EQ(all.text.substr(0, 44), "001 002 003 004 005 006 007 008 009 011 012 ");
    // The list ends at 899 because 999 is a triple and is left out.
    EXPECT_EQ(all.text.substr(all.text.size() - 8), "889 899 ");

    // One passing order of a combination is enough; a passing triple is not.
    for (TNumRec &rec : table)
        rec.flag = 1;
    table[510].flag = table[555].flag = table[101].flag = table[110].flag = 0;
    const TGroupResult some = MakeGroupText(table);
    EXPECT_EQ(some.text, "011 015 ");
    EXPECT_EQ(some.pairs, 1);
    EXPECT_EQ(some.distinct, 1);
}

TEST(Explain, NamesFailedConditionsAndWhatTheToleranceDid)
{
    TConditions conditions;
    conditions.sets[kCondSum] = Range(10, 14);
    conditions.sets[kCondForm] = Values({kFormDistinct});
    conditions.sets[kCondOnes] = Values({1, 3, 5, 7, 9});
    const TKillPairs kill("12");
    const TBankerDigits banker("5");

    // 159 passes the form, the odd ones digit, the banker 5 and the kill pair. Its only failure is
    // the sum, 15.
    const TExplanation excluded = ExplainNumber({1, 2, 3}, kill, banker, conditions, 159);
    EXPECT_EQ(AnsiToUtf8(JoinReasons(excluded.reasons)), "和值 15 不在 10–14");
    EXPECT_EQ(excluded.reasons[0].kind, TReason::Kind::Condition);
    EXPECT_EQ(excluded.reasons[0].condition, kCondSum);
    EXPECT_EQ(excluded.reasons[0].value, 15);
    EXPECT_FALSE(excluded.kept);
    EXPECT_EQ(excluded.ToleranceText(), "") << "no tolerance, nothing to say";

    conditions.tolerance = 2;
    // 005 fails on the sum, 5, and on the form, pair. Two failures fit within tolerance 2, so it
    // is kept.
    const TExplanation kept = ExplainNumber({1, 2, 3}, kill, banker, conditions, 5);
    EXPECT_EQ(AnsiToUtf8(JoinReasons(kept.reasons)), "和值 5 不在 10–14；形态 组三 不在 组六");
    EXPECT_TRUE(kept.kept);
    EXPECT_EQ(AnsiToUtf8(kept.ToleranceText()), "容错 2：未通过 2 项，仍保留");

    // Two killed pairs are one failed rule.
    const TExplanation over = ExplainNumber({1, 2, 3}, TKillPairs("12 13"), banker, conditions, 123);
    EXPECT_EQ(over.failed, 3) << AnsiToUtf8(JoinReasons(over.reasons));
    EXPECT_EQ(over.reasons.size(), 4u);
    EXPECT_EQ(AnsiToUtf8(over.ToleranceText()), "容错 2：未通过 3 项，超过容错，排除");
}

} // namespace
} // namespace vostrel
