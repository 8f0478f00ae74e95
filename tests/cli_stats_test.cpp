// vostrel-cli --explain, --stats and backtest end to end: output, exit codes
// and the errors that must leave standard output empty.
#include <gtest/gtest.h>

#include "cli_run.h"

namespace vostrel::test {
namespace {

const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";

// number is passed to --explain, out is the whole standard output expected, and status is the exit
// code.
struct ExplainCase {
    const char *number;
    const char *out;
    int status;
};

class CliExplain : public ::testing::TestWithParam<ExplainCase> {};

// Every case uses previous draw 123, kill 12 and banker 5. The exit status is 0 when the number
// passes every rule and 1 when any rule excludes it, with one line per rule that fails, and
// standard error stays empty either way.
TEST_P(CliExplain, PrintsOneReasonALineAndExitsLikeCheck)
{
    const TProcessResult r = Cli({"123", "--kill", "12", "--banker", "5", "--explain", GetParam().number});
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, "");
}

// 120 fails two rules: 12 sits in its hundreds and tens places, and it has no 5. 999 fails the
// size rule against 123 and also lacks a 5.
INSTANTIATE_TEST_SUITE_P(Table, CliExplain,
                         ::testing::Values(ExplainCase{"051", "051 通过全部规则\n", 0},
                                           ExplainCase{"120", "杀二码 12（百位·十位）\n不含胆码 5\n", 1},
                                           ExplainCase{"999", "大小全反 999（上期 123）\n不含胆码 5\n", 1}));

TEST(CliStats, TableAndJson)
{
    const TProcessResult table = Cli({"123", "--kill", "12", "--banker", "5", "--stats"});
    EXPECT_EQ(table.status, 0);
    // alone counts the numbers out of 1000 that each rule excludes by itself. further counts those
    // it excludes among what the earlier rules left. The further column sums to 125 + 113 + 45 +
    // 534 = 817, leaving 1000 − 817 = 183 kept, the count --count gives for the same rules. The
    // banker alone removes 9 × 9 × 9 = 729, the numbers with no digit 5.
    EXPECT_EQ(table.out, "规则        单独排除  依次排除\n"
                         "大小全反         125       125\n"
                         "奇偶全反         125       113\n"
                         "杀二码            54        45\n"
                         "胆码             729       534\n"
                         "保留                       183\n");
    const TProcessResult json = Cli({"123", "--kill", "12", "--banker", "5", "--stats", "--json"});
    EXPECT_EQ(json.status, 0);
    // The JSON carries the same nine figures as the table, keyed by rule, with one newline after
    // it.
    EXPECT_EQ(json.out, R"({"size":{"alone":125,"further":125},"parity":{"alone":125,"further":113},)"
                        R"("kill":{"alone":54,"further":45},"banker":{"alone":729,"further":534},"kept":183})"
                        "\n");
}

TEST(CliBacktest, SummaryOneFigureALine)
{
    const TProcessResult r = Cli({"backtest", kHistory, "--kill", "12", "--banker", "5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // rfind at position 0 matches only at the start, so the output must open with these four lines
    // in this order.
    EXPECT_EQ(r.out.rfind("回测期数：397\n缺期跳过：1\n首期：2001002\n末期：2002042\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n说明：开奖是随机的，任何号码列表的预期回报都是成本的 52%"), std::string::npos);
    EXPECT_NE(r.out.find("\n最长连续未中：12 期\n开奖随机时，最长连续未中达到 12 期或更长的机会：99.8%\n"),
              std::string::npos)
        << r.out;
    // The honest line follows the figures just above it.
    EXPECT_NE(r.out.find("\n随机预期命中：81.54 次（95% 区间 65.79 至 97.29）\n命中与预期之比：1.03\n"
                         "命中 84 次，在随机预期的 95% 区间（65.79 至 97.29）之内：表现与随机选号相同。\n"),
              std::string::npos)
        << r.out;
    // Exactly 17 lines in all, so a figure added or dropped fails here.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 17);
}

TEST(CliBacktest, JsonHasExactlyTheKeysAndLastLimitsThePeriods)
{
    const TProcessResult r =
        Cli({"backtest", kHistory, "--last", "10", "--price", "1", "--prize", "1000", "--json"});
    EXPECT_EQ(r.status, 0);
    const char *keys[] = {
        "periods",      "gaps",          "first_issue", "last_issue", "hits",         "expected_hits",
        "interval_low", "interval_high", "ratio",       "mean_kept",  "longest_miss", "longest_miss_chance",
        "current_miss", "cost",          "prize",       "net",        "return",       "verdict"};
    // Each search starts where the previous key was found, so the keys must appear in this order.
    // The 18 colons then leave no room for keys beyond the 18 listed, given values without colons.
    std::size_t at = 0;
    for (const char *key : keys) {
        const std::size_t found = r.out.find(std::string("\"") + key + "\":", at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << r.out;
        at = found;
    }
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), ':'), 18);
    // Ten periods are too few to say anything, in the text as in the JSON.
    EXPECT_NE(r.out.find("\"verdict\":\"too_few\"}"), std::string::npos) << r.out;
    const TProcessResult text =
        Cli({"backtest", kHistory, "--last", "10", "--price", "1", "--prize", "1000"});
    EXPECT_NE(text.out.find("\n只回测了 10 期，不到 30 期，命中多少还说明不了什么。\n"), std::string::npos)
        << text.out;
    // --last 10 keeps the ten latest periods, 2002033 to 2002042, with no gap among them.
    EXPECT_NE(r.out.find("\"periods\":10,\"gaps\":0,\"first_issue\":\"2002033\",\"last_issue\":\"2002042\""),
              std::string::npos)
        << r.out;
}

TEST(CliBacktest, CsvHasARowAPeriod)
{
    TTempDir dir;
    // The rows are out of order, and one draw is a quoted field with commas. The CSV must come out
    // sorted by issue, with that draw read as 051. The first period has no previous draw, so rows
    // start at 2024002. With previous 123, kill 12 and banker 5, 183 numbers are kept at cost 183
    // × 2 = 366, and 051 is among them, a hit paying 1040.
    WriteFileBytes(dir / "h.csv", "期号,日期,号码\n2024003,2024-01-03,999\n2024001,2024-01-01,123\n"
                                  "2024002,2024-01-02,\"0,5,1\"\n");
    const TProcessResult r =
        Cli({"backtest", dir / "h.csv", "--kill", "12", "--banker", "5", "--csv", dir / "out.csv", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string csv = ReadFileBytes(dir / "out.csv");
    EXPECT_EQ(csv.rfind("issue,date,previous,draw,kept,hit,cost,prize\n"
                        "2024002,2024-01-02,123,051,183,1,366,1040\n"
                        "2024003,2024-01-03,051,999,",
                        0),
              0u)
        << csv;
}

TEST(CliBacktest, CsvIsUtf8WhateverTheHistorysEncoding)
{
    TTempDir dir;
    // "期号,日期,号码" and dates such as 2024年1月2日, in GBK.
    WriteFileBytes(dir / "gbk.csv", "\xC6\xDA\xBA\xC5,\xC8\xD5\xC6\xDA,\xBA\xC5\xC2\xEB\n"
                                    "2024001,2024\xC4\xEA"
                                    "1\xD4\xC2"
                                    "1\xC8\xD5,123\n"
                                    "2024002,2024\xC4\xEA"
                                    "1\xD4\xC2"
                                    "2\xC8\xD5,051\n");
    const TProcessResult r = Cli({"backtest", dir / "gbk.csv", "--csv", dir / "out.csv", "--json"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With no kill or banker text, 762 numbers are kept at cost 762 × 2 = 1524, and the date
    // column is written in UTF-8.
    EXPECT_EQ(ReadFileBytes(dir / "out.csv"), "issue,date,previous,draw,kept,hit,cost,prize\n"
                                              "2024002,2024年1月2日,123,051,762,1,1524,1040\n");
}

struct ErrorCase {
    std::vector<std::string> args;
    // Feeds the cases whose history is given as -.
    std::string input; // standard input
    const char *message;
};

class CliNewErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliNewErrors, OneLineOnStandardErrorNothingOnStandardOutput)
{
    TProcessOptions options;
    options.input = GetParam().input;
    const TProcessResult r = Cli(GetParam().args, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The first newline must be the message's last byte, so the message is a single line.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

// Several cases read the history from standard input. The last two show that a single period, or
// periods none of which follow one another, leave nothing to backtest. Both are refused with a
// reason rather than reported.
INSTANTIATE_TEST_SUITE_P(
    Table, CliNewErrors,
    ::testing::Values(
        ErrorCase{{"123", "--explain", "12"}, "", "选项 --explain 需要一个三位数，如 051"},
        ErrorCase{{"12", "--explain", "123"}, "", "请输入三位数上期开奖号码"},
        ErrorCase{{"123", "--explain", "123", "--stats"}, "", "选项 --explain 与 --stats 不能同时使用"},
        ErrorCase{{"123", "--json"}, "", "选项 --json 只能与 --stats 同用"},
        ErrorCase{{"backtest", "--draws", "/nonexistent/draws.csv"},
                  "",
                  "不能打开文件 /nonexistent/draws.csv：文件夹不存在"},
        ErrorCase{{"backtest", "/nonexistent/h.txt"}, "", "不能打开文件 /nonexistent/h.txt：文件夹不存在"},
        ErrorCase{{"backtest", "-"}, "2024001 123\n2024002 12\n", "标准输入：第 2 行无法读取：2024002 12"},
        ErrorCase{{"backtest", "-"}, "2024001 123\n2024001 124\n", "第 1 行与第 2 行同为第 2024001 期"},
        ErrorCase{{"backtest", "-"}, "", "没有找到开奖号码"},
        ErrorCase{{"backtest", "-", "--last", "0"}, "2024001 123\n", "选项 --last 需要不小于 1 的整数"},
        ErrorCase{{"backtest", "-", "--last", "x"}, "2024001 123\n", "选项 --last 需要不小于 1 的整数"},
        ErrorCase{{"backtest", "-", "--price", "-2"}, "2024001 123\n", "选项 --price 需要大于 0"},
        ErrorCase{{"backtest", "-", "--prize", "1e9"}, "2024001 123\n", "选项 --prize 需要 0 到 100000000"},
        ErrorCase{{"backtest", "-", "--last", "5", "--last", "6"}, "2024001 123\n", "选项 --last 只能给一次"},
        ErrorCase{{"backtest", "-", "--frobnicate"}, "", "未知的选项 --frobnicate"},
        ErrorCase{
            {"backtest", "-", "--kill-file", "-"}, "", "开奖历史 与 --kill-file 不能都从标准输入（-）读取"},
        ErrorCase{{"backtest", "h.txt", "--kill-file", "-", "--banker-file", "-"},
                  "",
                  "--kill-file 与 --banker-file 不能都从标准输入（-）读取"},
        ErrorCase{{"backtest", "-", "--csv", "/nonexistent/out.csv"},
                  "2024001 123\n2024002 456\n",
                  "不能写入文件 /nonexistent/out.csv：文件夹不存在"},
        // Nothing to test is refused with the reason rather than shown as a
        // report of zeros.
        ErrorCase{{"backtest", "-"}, "2024001 123\n", "标准输入：没有可回测的期：文件中只有一期开奖"},
        ErrorCase{{"backtest", "-", "--json"},
                  "2024001 123\n2024003 456\n",
                  "标准输入：没有可回测的期：文件中的 2 期开奖互不相连（缺期 1 处）"}));

} // namespace
} // namespace vostrel::test
