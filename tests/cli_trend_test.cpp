// vostrel-cli trend end to end: the JSON's keys and figures, the tables'
// closing words, and the refusals that must leave standard output empty.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli_run.h"

namespace vostrel::test {
namespace {

// The history file that every test here reads. From the figures asserted below, it holds 399
// draws, from issue 2001001 to issue 2002042.
const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";

using Json = nlohmann::ordered_json;

// Returns the object's key names in stored order. With ordered_json, that is the order the CLI
// wrote them, so comparing against a Names vector checks both which keys are present and their
// order.
std::vector<std::string> Keys(const Json &object)
{
    std::vector<std::string> keys;
    for (const auto &entry : object.items())
        keys.push_back(entry.key());
    return keys;
}

using Names = std::vector<std::string>;

TEST(CliTrend, JsonHasExactlyTheKeysAndChanceBesideEveryFigure)
{
    // Asks for the last ten draws as JSON. On a non-zero status, the failure message shows
    // standard error.
    const TProcessResult r = Cli({"trend", kHistory, "--last", "10", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json json = Json::parse(r.out);
    EXPECT_EQ(Keys(json),
              (Names{"draws", "first_issue", "last_issue", "places", "sums", "spans", "forms", "sum_test"}));
    // The last ten draws run from issue 2002033 to 2002042, which is 2002042 − 2002033 + 1 = 10
    // issues.
    EXPECT_EQ(json["draws"], 10);
    EXPECT_EQ(json["first_issue"], "2002033");
    EXPECT_EQ(json["last_issue"], "2002042");

    ASSERT_EQ(json["places"].size(), 3u);
    for (const Json &place : json["places"]) {
        EXPECT_EQ(Keys(place), Names{"digits"});
        ASSERT_EQ(place["digits"].size(), 10u);
        int count = 0;
        for (int digit = 0; digit < 10; ++digit) {
            const Json &d = place["digits"][static_cast<std::size_t>(digit)];
            EXPECT_EQ(Keys(d),
                      (Names{"digit", "count", "expected", "current_miss", "max_miss", "chance_current"}));
            EXPECT_EQ(d["digit"], digit);
            // Ten draws times a one-in-ten chance gives an expected count of 1 for every digit in
            // every place.
            EXPECT_EQ(d["expected"], 1);
            // The chance of a digit staying away for current_miss draws in a row is 0.9 raised to
            // that power. For example, a miss of 3 gives 0.729.
            EXPECT_NEAR(d["chance_current"].get<double>(), std::pow(0.9, d["current_miss"].get<int>()), 1e-6);
            EXPECT_GE(d["max_miss"].get<int>(), d["current_miss"].get<int>());
            count += d["count"].get<int>();
        }
        // Each draw puts exactly one digit in each place, so the ten counts of a place add up to
        // the number of draws.
        EXPECT_EQ(count, 10);
    }
    // Sums, spans and forms share these five keys. Unlike the digit entries, they carry no chance
    // field.
    const Names valueKeys{"value", "count", "expected", "current_miss", "max_miss"};
    struct Table {
        const char *name;
        std::size_t size;
        double firstExpected; // draws × the first value's ways / 1000
    };
    // First expected value = draws × ways / 1000. Only 000 sums to 0, giving 10 × 1 / 1000 = 0.01.
    // The ten triples have span 0, giving 10 × 10 / 1000 = 0.1. The triple form also has 10 ways,
    // giving 0.1 as well.
    for (const Table &t : {Table{"sums", 28, 0.01}, Table{"spans", 10, 0.1}, Table{"forms", 3, 0.1}}) {
        ASSERT_EQ(json[t.name].size(), t.size) << t.name;
        for (const Json &v : json[t.name])
            EXPECT_EQ(Keys(v), valueKeys) << t.name;
        EXPECT_DOUBLE_EQ(json[t.name][0]["expected"].get<double>(), t.firstExpected) << t.name;
    }
    // Sum entries are listed by value, so index 27 holds the largest sum, 27.
    EXPECT_EQ(json["sums"][27]["value"], 27);
    EXPECT_EQ(json["forms"][0]["value"], "triple");
    EXPECT_EQ(json["forms"][1]["value"], "pair");
    EXPECT_EQ(json["forms"][2]["value"], "distinct");
    EXPECT_EQ(Keys(json["sum_test"]), (Names{"chi2", "df", "p", "verdict"}));
    // 28 possible sums less one gives 27 degrees of freedom.
    EXPECT_EQ(json["sum_test"]["df"], 27);
    EXPECT_EQ(json["sum_test"]["verdict"], "too_few"); // 399 draws
    EXPECT_GT(json["sum_test"]["p"].get<double>(), 0);
}

TEST(CliTrend, TablesEndWithWhatTheFiguresMeanAndTooLargeALastTakesEveryDraw)
{
    const TProcessResult r = Cli({"trend", kHistory, "--last", "100000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind with position 0 can only match at the start, so this checks that the output begins
    // with these three lines.
    EXPECT_EQ(r.out.rfind("开奖期数：399\n首期：2001001\n末期：2002042\n", 0), 0u) << r.out;
    // Searching back from size() − 2 skips the final newline and finds the one before it; adding 1
    // gives the start of the last line.
    const std::size_t last = r.out.rfind('\n', r.out.size() - 2) + 1;
    // Finding the text exactly at `last` means the last line begins with this explanation.
    EXPECT_EQ(r.out.find("说明：每一期，每个位置上每个数字出现的机会都是十分之一", last), last) << r.out;
    // 399 draws are too few for the sums to say anything: the line says so,
    // plainly, after the test's figures.
    EXPECT_NE(r.out.find("只有 399 期开奖，不到 1000 期，和值出现的次数还说明不了什么。\n", last),
              std::string::npos)
        << r.out;
    // The closing verdict line carries no p value; p is printed only on the test's figures line
    // checked next.
    EXPECT_EQ(r.out.find("p ", last), std::string::npos) << r.out;
    // The sum test's figures for the whole history, with two decimals for chi-square and four for
    // p.
    EXPECT_NE(r.out.find("\n和值检验：卡方 20.87，自由度 27，p = 0.7925\n"), std::string::npos) << r.out;
}

TEST(CliTrend, ReadsStandardInputAndHistoryOfOneDraw)
{
    TProcessOptions options;
    // A single draw, 123, fed through standard input because the path given is "-".
    options.input = "2024001 123\n";
    const TProcessResult r = Cli({"trend", "-", "--json"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json json = Json::parse(r.out);
    EXPECT_EQ(json["draws"], 1);
    // Digit 1 came in the hundreds place in the only draw, so its current miss is 0.
    EXPECT_EQ(json["places"][0]["digits"][1]["current_miss"], 0);
    EXPECT_EQ(json["places"][0]["digits"][0]["current_miss"], 1); // never came: every draw
    // 1 + 2 + 3 = 6, so the sum 6 was seen once.
    EXPECT_EQ(json["sums"][6]["count"], 1);
    // 123 has three different digits, so the distinct form (index 2) has never missed.
    EXPECT_EQ(json["forms"][2]["max_miss"], 0);
}

// One refusal case: the arguments, the text fed to standard input, and a piece the error message
// must contain.
struct ErrorCase {
    std::vector<std::string> args;
    std::string input; // standard input
    const char *message;
};

class CliTrendErrors : public ::testing::TestWithParam<ErrorCase> {};

// Every refusal must exit with status 2, write nothing to standard output, and name the problem on
// standard error.
TEST_P(CliTrendErrors, OneLineOnStandardErrorNothingOnStandardOutput)
{
    TProcessOptions options;
    options.input = GetParam().input;
    const TProcessResult r = Cli(GetParam().args, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The first newline must be the last character, so the error is exactly one line ending in a
    // newline.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

// Covers a missing file, empty input, a header-only input, an unreadable second line, --last
// values that are zero, negative, non-numeric, absent or repeated, an unknown option, and an extra
// positional argument.
INSTANTIATE_TEST_SUITE_P(
    Table, CliTrendErrors,
    ::testing::Values(
        ErrorCase{{"trend", "/nonexistent/h.txt"}, "", "不能打开文件 /nonexistent/h.txt：文件夹不存在"},
        ErrorCase{{"trend", "-"}, "", "标准输入：没有找到开奖号码"},
        ErrorCase{{"trend", "-"}, "# only a header\n", "没有找到开奖号码"},
        ErrorCase{{"trend", "-"}, "2024001 123\n2024002 12\n", "标准输入：第 2 行无法读取"},
        ErrorCase{{"trend", "-", "--last", "0"}, "2024001 123\n", "选项 --last 需要不小于 1 的整数"},
        ErrorCase{{"trend", "-", "--last", "-3"}, "2024001 123\n", "选项 --last 需要不小于 1 的整数"},
        ErrorCase{{"trend", "-", "--last", "x"}, "2024001 123\n", "选项 --last 需要不小于 1 的整数"},
        ErrorCase{{"trend", "-", "--last"}, "2024001 123\n", "选项 --last 缺少值"},
        ErrorCase{{"trend", "-", "--last", "5", "--last", "6"}, "2024001 123\n", "选项 --last 只能给一次"},
        ErrorCase{{"trend", "-", "--kill", "12"}, "2024001 123\n", "未知的选项 --kill"},
        ErrorCase{{"trend", "a.txt", "b.txt"}, "", "多余的参数“b.txt”"}));

} // namespace
} // namespace vostrel::test
