// Reasons for one number and the per-rule counts, on hand-checked cases; the
// differential test and the engine fuzzer hold them to the filter on random ones.
#include <gtest/gtest.h>

#include "ansicodec.h"
#include "explain.h"

namespace vostrel {
namespace {

// One row: the previous draw's digits, which reasons quote after 上期, the kill and banker texts as
// typed, the number to explain, and the reasons JoinReasons must give, in UTF-8. Empty means no
// rule excludes the number.
struct ExplainCase {
    TPrevDigits prev;
    const char *kill;
    const char *banker;
    int candidate;
    const char *reasons; // UTF-8, joined
};

class Explain : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(Explain, NamesEveryRuleThatExcludes)
{
    const ExplainCase &c = GetParam();
    // JoinReasons gives the window's encoding, so it is turned into UTF-8 before being compared.
    // Reasons appear in rule order, and a rule may give more than one.
    const std::vector<TReason> reasons = ExplainNumber(c.prev, c.kill, c.banker, c.candidate);
    EXPECT_EQ(AnsiToUtf8(JoinReasons(reasons)), c.reasons);
}

// Example: 120 against kill 12 holds 1 in the hundreds and 2 in the tens, so the pair is killed
// there. It also lacks the banker 5, so both reasons appear.
INSTANTIATE_TEST_SUITE_P(
    Table, Explain,
    ::testing::Values(
        ExplainCase{{0, 0, 0}, "", "", 0, ""}, ExplainCase{{1, 2, 3}, "12", "5", 51, ""},
        ExplainCase{{0, 0, 0}, "", "", 555, "大小全反 555（上期 000）；奇偶全反 555（上期 000）"},
        ExplainCase{{0, 0, 0}, "", "", 597, "大小全反 597（上期 000）；奇偶全反 597（上期 000）"},
        ExplainCase{{1, 2, 3}, "12", "5", 120, "杀二码 12（百位·十位）；不含胆码 5"},
        // The pair is shown in the order the kill text holds it.
        ExplainCase{{0, 0, 0}, "1 21", "", 112, "杀二码 21（百位·个位）；杀二码 21（十位·个位）"},
        ExplainCase{{0, 0, 0}, "55", "", 505, "杀二码 55（百位·个位）"},
        ExplainCase{{4, 5, 6}, "", "05", 133, "不含胆码 05"},
        ExplainCase{{4, 5, 6}, "", " 5x0 5 ", 133, "不含胆码 05"},
        ExplainCase{{0, 0, 0}, "", "x", 0, "不含胆码（胆码中没有数字）"},
        // Blank texts are no texts at all.
        ExplainCase{{0, 0, 0}, " 0 9 ", " \t", 90, ""}));

TEST(Explain, KillReasonCarriesPositionsAndDigits)
{
    // Letters in the kill text are skipped, leaving the pair 31. In 103 the 1 is at position 0 and
    // the 3 at position 2, and the digits are still reported as 31.
    const std::vector<TReason> reasons = ExplainNumber({1, 2, 3}, "x31y", "", 103);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0].kind, TReason::Kind::KillPair);
    EXPECT_EQ(reasons[0].firstPos, 0);
    EXPECT_EQ(reasons[0].secondPos, 2);
    EXPECT_EQ(std::string(reasons[0].digits, 2), "31");
}

TEST(RuleStats, CountsEachRuleAloneAndInOrder)
{
    // alone counts what a rule excludes by itself among the 1000 numbers. further counts what it
    // excludes among those the earlier rules kept. Banker 5 alone drops the 9×9×9 = 729 numbers
    // without a 5, and 1000 − (125+113+45+534) leaves the 183 kept.
    const TRuleStats stats = ComputeRuleStats({1, 2, 3}, "12", "5");
    EXPECT_EQ(stats.alone, (std::array<int, kRuleCount>{125, 125, 54, 729}));
    EXPECT_EQ(stats.further, (std::array<int, kRuleCount>{125, 113, 45, 534}));
    EXPECT_EQ(stats.kept, 183);

    // Empty kill and banker texts exclude nothing, so only the two reversal rules count: 1000 −
    // (125+98) = 777.
    const TRuleStats plain = ComputeRuleStats({0, 0, 0}, "", "");
    EXPECT_EQ(plain.alone, (std::array<int, kRuleCount>{125, 125, 0, 0}));
    EXPECT_EQ(plain.further, (std::array<int, kRuleCount>{125, 98, 0, 0}));
    EXPECT_EQ(plain.kept, 777);
}

TEST(RuleStats, TableLinesUpInGbk)
{
    // Columns are padded for GBK bytes, where a Chinese character takes two. 规则 (4 bytes) plus 8
    // blanks ends at 12, and 单独排除 ends at 20. Each count is right-aligned to end at byte 20 or
    // byte 30.
    const std::string table = RuleStatsTable(ComputeRuleStats({1, 2, 3}, "12", "5"));
    EXPECT_EQ(AnsiToUtf8(table), "规则        单独排除  依次排除\n"
                                 "大小全反         125       125\n"
                                 "奇偶全反         125       113\n"
                                 "杀二码            54        45\n"
                                 "胆码             729       534\n"
                                 "保留                       183\n");
}

} // namespace
} // namespace vostrel
