// vostrel-cli with conditions, --tolerance and --group, end to end: the lists
// against the literal rules, the conditions window's saved choice, and one
// table of cases and refusals for both commands.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "reference.h"

namespace vostrel::test {
namespace {

// The expected lists come from the reference filter with the last draw {1, 2, 3} and the same
// rules and conditions. The CLI receives them only as text options.
TEST(CliConditions, ListsAreTheLiteralRulesOnes)
{
    // Sets written out bit by bit, not read by the engine's list reader.
    TConditions conditions;
    conditions.sets[kCondSum] = 0x3FC00; // 10-17
    // Bits 1 and 2 allow the values 1 and 2.
    conditions.sets[kCondOdd] = 0b0110;  // 1,2
    conditions.sets[kCondForm] = (1u << kFormPair) | (1u << kFormDistinct);
    // Bits 0, 3, 6 and 9 are set.
    conditions.sets[kCondOnes] = 0b1001001001; // 0,3,6,9
    conditions.tolerance = 1;
    TNumTable table;
    BuildNumTable(table);
    reference::FilterNumbers(table, {1, 2, 3}, "12", "5", conditions);
    int count = 0;
    // count receives the number of straight numbers kept, which --count must print.
    const std::string straight = reference::MakeResultText(table, &count);
    const std::string groups = reference::GroupText(table);

    const std::vector<std::string> args = {"123",           "--kill", "12",      "--banker",    "5",
                                           "--sum",         "10-17",  "--odd",   "1,2",         "--form",
                                           "组三,distinct", "--ones", "0,3,6,9", "--tolerance", "1"};
    // Each call copies the shared arguments and appends its extras, so the runs differ only in
    // those.
    auto with = [&](std::initializer_list<std::string> more) {
        std::vector<std::string> all = args;
        all.insert(all.end(), more);
        return Cli(all);
    };
    EXPECT_EQ(with({}).out, straight + "\n");
    EXPECT_EQ(with({"--count"}).out, std::to_string(count) + "\n");
    EXPECT_EQ(with({"--group"}).out, groups + "\n");
    // The group count is the group text's size divided by 4, so each group must take four
    // characters of that text.
    EXPECT_EQ(with({"--group", "--count"}).out, std::to_string(groups.size() / 4) + "\n");

    TTempDir dir;
    const TProcessResult written = with({"--group", "--output", dir / "groups.txt"});
    EXPECT_EQ(written.status, 0) << written.err;
    // Standard output adds a final newline, but the file written by --output holds the bare text.
    EXPECT_EQ(ReadFileBytes(dir / "groups.txt"), groups) << "saved like the results file";
}

// The conditions window's file, as the window writes it and as a player's
// editor may have saved it again: each gives what the same options give, in
// every command that filters.
TEST(CliConditions, TheWindowsSavedChoiceFiltersAsItsOptionsDo)
{
    TTempDir dir;
    const std::string config = dir / "config";
    TProcessOptions env;
    // Pointing XDG_CONFIG_HOME into the temporary folder makes the saved choice live at
    // config/vostrel/conditions.txt. No run touches the user's own file.
    env.environment = {"XDG_CONFIG_HOME=" + config};
    const std::string history = std::string(VOSTREL_TEST_DATA) + "/history.txt";
    const std::vector<std::string> options = {"--sum",   "10-17",       "--form", "组三,组六", "--ones",
                                              "0,3,6,9", "--tolerance", "1",      "--group"};
    const auto run = [&](std::vector<std::string> args, std::initializer_list<std::string> more) {
        args.insert(args.end(), more);
        return Cli(args, env);
    };
    // One listing with kill, one count, and one JSON backtest. Each is checked with the saved
    // file, with --conditions-file, and against the explicit options.
    const std::vector<std::vector<std::string>> commands = {
        {"123", "--kill", "12"}, {"123", "--count"}, {"backtest", history, "--json"}};

    // Nothing saved yet: the plain rules, as the window starts.
    EXPECT_EQ(run(commands[1], {"--saved-conditions"}).out, Cli({"123", "--count"}).out);

    const std::string windowWrote = "sum=10-17\nones=0,3,6,9\nform=组三,组六\ntolerance=1\ngroup=1\n";
    // The second form adds a byte-order mark, a comment line, CRLF endings, spaces around "=", and
    // form values given as escaped raw bytes. It must read the same as the first.
    const std::string gbkWithCrlf = "\xEF\xBB\xBF# mine\r\nsum = 10-17\r\nones=0,3,6,9\r\n"
                                    "form=\xD7\xE9\xC8\xFD,\xD7\xE9\xC1\xF9\r\ntolerance=1\r\ngroup=1\r\n";
    for (const std::string &bytes : {windowWrote, gbkWithCrlf}) {
        std::filesystem::create_directories(config + "/vostrel");
        // The same bytes go to the saved location and to other.txt, so both options read identical
        // content.
        WriteFileBytes(config + "/vostrel/conditions.txt", bytes);
        WriteFileBytes(dir / "other.txt", bytes);
        for (const std::vector<std::string> &command : commands) {
            SCOPED_TRACE(command[0] + " " + command[1]);
            std::vector<std::string> given = command;
            given.insert(given.end(), options.begin(), options.end());
            // The explicit options give the expected output. Both file forms must reproduce it
            // exactly.
            const TProcessResult expected = Cli(given);
            ASSERT_EQ(expected.status, 0) << expected.err;
            const TProcessResult saved = run(command, {"--saved-conditions"});
            EXPECT_EQ(saved.status, 0) << saved.err;
            EXPECT_EQ(saved.out, expected.out);
            EXPECT_EQ(run(command, {"--conditions-file", dir / "other.txt"}).out, expected.out);
        }
    }

    // ledger add records what the same options record.
    const TProcessResult added = run(
        {"ledger", "add", "--issue", "2026001", "123", "--saved-conditions", "--ledger", dir / "a.csv"}, {});
    // The same entry is recorded once from the saved choice and once from explicit options, into
    // separate ledgers.
    ASSERT_EQ(added.status, 0) << added.err;
    std::vector<std::string> byOptions = {"ledger", "add",      "--issue",    "2026001",
                                          "123",    "--ledger", dir / "b.csv"};
    byOptions.insert(byOptions.end(), options.begin(), options.end());
    ASSERT_EQ(Cli(byOptions).status, 0);
    const auto listed = [&](const std::string &ledger) {
        std::string out = Cli({"ledger", "list", "--json", "--ledger", ledger}).out;
        // Each listing is cut at "issue", which drops the recording time that differs between the
        // two runs.
        return out.substr(out.find("\"issue\"")); // past the time it was recorded
    };
    EXPECT_EQ(listed(dir / "a.csv"), listed(dir / "b.csv"));
}

TEST(CliConditions, ASavedChoiceIsTheWholeChoiceAndAFaultIsNamed)
{
    TTempDir dir;
    WriteFileBytes(dir / "damaged.txt", "sum=10-17\nspin=3\n");
    WriteFileBytes(dir / "sum.txt", "sum=10-17\n");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"123", "--saved-conditions", "--sum", "1"}, "选项 --saved-conditions 与 --sum 不能同时使用"},
        {{"123", "--conditions-file", dir / "sum.txt", "--tolerance", "1"},
         "选项 --conditions-file 与 --tolerance 不能同时使用"},
        {{"123", "--saved-conditions", "--conditions-file", dir / "sum.txt"},
         "选项 --saved-conditions 与 --conditions-file 不能同时使用"},
        {{"123", "--conditions-file", dir / "none.txt"}, "不能打开文件 " + dir / "none.txt" + "：不存在"},
        {{"123", "--conditions-file", ""}, "--conditions-file 后面应是条件文件的路径，不能为空"},
        {{"123", "--conditions-file", dir / "damaged.txt"},
         "条件文件 " + dir / "damaged.txt" +
             "：第 2 行：不认识的名称 spin。修好这一行之前，不会使用这个文件"},
        {{"backtest", "HISTORY", "--conditions-file", dir / "damaged.txt"},
         "条件文件 " + dir / "damaged.txt" +
             "：第 2 行：不认识的名称 spin。修好这一行之前，不会使用这个文件"},
        {{"ledger", "add", "--issue", "1", "--numbers", dir / "sum.txt", "--saved-conditions"},
         "选项 --numbers 与 --saved-conditions 不能同时使用"},
    };
    // Every refusal exits with 2, prints one prefixed line on standard error, and leaves standard
    // output empty.
    for (const auto &c : cases) {
        std::vector<std::string> args = c.args;
        // HISTORY is a placeholder, replaced with the shipped history's path before the run.
        for (std::string &arg : args)
            if (arg == "HISTORY")
                arg = std::string(VOSTREL_TEST_DATA) + "/history.txt";
        const TProcessResult r = Cli(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.err, "vostrel-cli: " + c.error + "\n");
        EXPECT_EQ(r.out, "");
    }
}

// A refusal leaves standard output empty, an answer standard error.
struct ConditionCase {
    std::vector<std::string> args;
    int status;
    const char *excerpt; // of standard output for an answer, of standard error for a refusal
};

// Runs each ConditionCase below through the same check.
class CliConditionCases : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(CliConditionCases, PrintOrRefuseNamingTheOption)
{
    std::vector<std::string> args = GetParam().args;
    for (std::string &arg : args)
        if (arg == "HISTORY")
            arg = std::string(VOSTREL_TEST_DATA) + "/history.txt";
    const TProcessResult r = Cli(args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    // Empty standard output marks a refusal. The excerpt is then looked for on standard error, and
    // the other stream must be empty.
    const bool refused = r.out.empty();
    const std::string &shown = refused ? r.err : r.out;
    EXPECT_NE(shown.find(GetParam().excerpt), std::string::npos) << shown;
    EXPECT_EQ(refused ? r.out : r.err, "");
}

// Status 0 is an answer. Status 1 is "nothing kept" or a --check miss. Status 2 is a refusal,
// except that a backtest with nothing kept in every period also exits 2. A tolerance of 4 keeps
// all 1000 numbers. The tolerance ceiling is 4 rules plus the conditions given, so --sum and --odd
// raise it to 6. An oversized number is refused the same way, and in ledger add it is refused
// before the ledger path is used.
INSTANTIATE_TEST_SUITE_P(
    Table, CliConditionCases,
    ::testing::Values(
        ConditionCase{{"123", "--sum", "10-17", "--form", "组六", "--count"}, 0, "384\n"},
        ConditionCase{{"123", "--sum=10-17", "--form=distinct", "--group", "--count"}, 0, "74\n"},
        ConditionCase{{"123", "--tolerance", "4", "--count"}, 0, "1000\n"},
        // Nothing left is said, not printed as an empty list.
        ConditionCase{{"123", "--sum", "0", "--hundreds", "5"}, 1, "按这些规则和条件过滤，一注不剩\n"},
        ConditionCase{{"123", "--form", "triple", "--group"}, 1, "没有可买的组选"},
        ConditionCase{{"backtest", "HISTORY", "--sum", "0", "--hundreds", "5"}, 2, "回测的每一期都一注不剩"},
        ConditionCase{{"backtest", "HISTORY", "--form", "triple", "--group"}, 2, "回测的每一期都一注不剩"},
        // --check and --explain answer for the number given, not its group.
        ConditionCase{{"123", "--hundreds", "0", "--group", "--check", "510"}, 1, "X\n"},
        ConditionCase{{"123", "--hundreds", "0", "--group", "--check", "051"}, 0, "中\n"},
        ConditionCase{{"123", "--kill", "12", "--banker", "5", "--sum", "10-14", "--explain", "159"},
                      1,
                      "和值 15 不在 10–14\n"},
        ConditionCase{{"123", "--kill", "12", "--banker", "5", "--sum", "10-14", "--tolerance", "1",
                       "--explain", "159"},
                      0,
                      "和值 15 不在 10–14\n容错 1：未通过 1 项，仍保留\n"},
        ConditionCase{{"123", "--sum", "10-14", "--stats", "--json"},
                      0,
                      R"("banker":{"alone":0,"further":0},"sum":{"alone":645,"further":444},"kept":318})"},
        ConditionCase{{"123", "--sum", "10-14", "--tolerance", "1", "--stats"},
                      0,
                      "和值             645       189\n容错                         1\n保留                  "
                      "     799\n"},
        ConditionCase{
            {"backtest", "HISTORY", "--group", "--json"}, 0, R"("hits":368,"expected_hits":371.934,)"},
        ConditionCase{{"backtest", "HISTORY", "--group"}, 0, "任何组选列表的预期回报都是成本的 51.9%，"},
        ConditionCase{{"backtest", "HISTORY", "--sum", "10-17", "--tolerance", "1", "--json"},
                      0,
                      R"("mean_kept":890.68262,)"},
        ConditionCase{{"backtest", "HISTORY", "--group", "--prize-pair", "400", "--price", "1"},
                      0,
                      "组三每组的预期回报是成本的 120%，组六每组是 103.8%"},
        ConditionCase{{"123", "--sum", "28"}, 2, "选项 --sum：“28”超出 0–27"},
        ConditionCase{{"123", "--span", "5-3"}, 2, "选项 --span：范围“5-3”的起点大于终点"},
        ConditionCase{{"123", "--hundreds", "1,a"}, 2, "选项 --hundreds：“a”不是数值或范围"},
        ConditionCase{{"123", "--odd", ""}, 2, "选项 --odd：没有列出任何值"},
        ConditionCase{{"123", "--form", "对子"}, 2, "选项 --form：未知的形态“对子”（可用 豹子、组三、组六"},
        ConditionCase{{"123", "--tolerance", "-1"}, 2, "选项 --tolerance 需要不小于 0 的整数"},
        ConditionCase{{"123", "--tolerance", "1.5"}, 2, "选项 --tolerance 需要不小于 0 的整数"},
        // Past the rules and conditions in force, as the conditions window's file refuses it.
        ConditionCase{
            {"123", "--tolerance", "5"}, 2, "选项 --tolerance 的值太大，至多 4（4 条规则和给出的 0 个条件）"},
        ConditionCase{{"123", "--sum", "1", "--odd", "2", "--tolerance", "7"},
                      2,
                      "至多 6（4 条规则和给出的 2 个条件）"},
        ConditionCase{
            {"123", "--tolerance", "99999999999999999999999"}, 2, "选项 --tolerance 的值太大，至多 4（"},
        ConditionCase{{"backtest", "HISTORY", "--tolerance", "5"}, 2, "选项 --tolerance 的值太大，至多 4"},
        ConditionCase{
            {"ledger", "add", "--issue", "1", "123", "--tolerance", "99", "--ledger", "/nonexistent/l.csv"},
            2,
            "选项 --tolerance 的值太大，至多 4"},
        ConditionCase{{"123", "--group=1"}, 2, "选项 --group 不带值"},
        ConditionCase{{"123", "--ones", "1", "--ones", "2"}, 2, "选项 --ones 只能给一次"},
        ConditionCase{{"backtest", "HISTORY", "--prime", "4"}, 2, "选项 --prime：“4”超出 0–3"},
        ConditionCase{
            {"backtest", "HISTORY", "--group", "--prize", "5"}, 2, "选项 --prize 与 --group 不能同时使用"},
        ConditionCase{{"backtest", "HISTORY", "--prize-distinct", "5"},
                      2,
                      "选项 --prize-distinct 只能与 --group 同用"}));

} // namespace
} // namespace vostrel::test
