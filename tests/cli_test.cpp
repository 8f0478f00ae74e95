// vostrel-cli end to end: the built binary, its output bytes and exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "cli_run.h"
#include "reference.h"

namespace vostrel::test {
namespace {

// The rules read literally, independent of the engine the tool uses.
const std::string kDrawZero = reference::Results({0, 0, 0});

TEST(Cli, PrintsTheResultsTextAndOneNewline)
{
    const TProcessResult r = Cli({"000"});
    EXPECT_EQ(r.status, 0);
    // The output for previous draw 000 must equal the reference text followed by exactly one
    // newline.
    EXPECT_EQ(r.out, kDrawZero + "\n");
    EXPECT_EQ(r.err, "");
}

TEST(Cli, AppliesKillAndBankerTexts)
{
    const TProcessResult r = Cli({"123", "--kill", "12", "--banker", "5"});
    EXPECT_EQ(r.status, 0);
    // Each kept number is three digits and a blank, so the first 24 bytes are the first six
    // numbers. 183 numbers make 732 bytes, plus the final newline.
    EXPECT_EQ(r.out.substr(0, 24), "005 015 025 035 045 051 ");
    EXPECT_EQ(r.out.size(), 183u * 4 + 1);
    // --name=value must read the same as --name value.
    EXPECT_EQ(Cli({"123", "--kill=12", "--banker=5", "--count"}).out, "183\n");
}

TEST(Cli, ReadsTextsFromFilesAndStandardInput)
{
    TTempDir dir;
    WriteFileBytes(dir / "kill.txt", "  1234\r\n");
    EXPECT_EQ(Cli({"123", "--kill-file", dir / "kill.txt", "--count"}).out, "637\n");

    TProcessOptions stdinBanker;
    stdinBanker.input = "05";
    // A file name of - reads the banker text from standard input.
    EXPECT_EQ(Cli({"456", "--banker-file", "-", "--count"}, stdinBanker).out, "376\n");
}

// A file's text counts as the same text typed, whether the file is UTF-8 (with
// a byte-order mark or without) or GBK, named or on standard input.
TEST(Cli, FileTextsCountAsTheSameTextTyped)
{
    struct Case {
        // typed goes inline, and file is both the bytes written to text.txt and the bytes piped to
        // standard input.
        const char *option; // the inline one; its -file twin reads the file
        std::string typed;
        std::string file;
    };
    const std::string mark = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"--kill", "12，34 杀", "12，34 杀"},
        {"--kill", "12，34 杀", mark + "12，34 杀"},
        {"--kill", "中12",
         "\xD6\xD0"
         "12"},
        // Blank once its mark is gone: no banker text, as for a blank field.
        {"--banker", "", mark + "\r\n"},
        {"--banker", "5", mark + "5"},
    };
    TTempDir dir;
    for (const Case &c : cases) {
        WriteFileBytes(dir / "text.txt", c.file);
        // The inline count is the baseline, which the named file and standard input must both
        // reproduce.
        const std::string typed = Cli({"123", c.option, c.typed, "--count"}).out;
        const std::string fileOption = std::string(c.option) + "-file";
        EXPECT_EQ(Cli({"123", fileOption, dir / "text.txt", "--count"}).out, typed) << c.typed;
        TProcessOptions piped;
        piped.input = c.file;
        EXPECT_EQ(Cli({"123", fileOption, "-", "--count"}, piped).out, typed) << c.typed;
    }
}

TEST(Cli, ArgumentsAreConvertedToGbk)
{
    // A banker text made of a character outside GBK becomes "?", which holds no
    // digit and so excludes everything; one inside GBK behaves the same way.
    EXPECT_EQ(Cli({"123", "--banker", "😀", "--count"}).out, "0\n");
    // The kill 中12 gives 717, the same as --kill 12 in the option table, so the added character
    // excludes nothing more.
    EXPECT_EQ(Cli({"123", "--kill", "中12", "--count"}).out, "717\n");
}

TEST(Cli, PlainCLocaleIsTakenAsUtf8)
{
    TProcessOptions c;
    c.environment = {"LC_ALL=C"};
    // Under LC_ALL=C, arguments are still read as UTF-8, so counts match the UTF-8 case and
    // --check prints its mark in UTF-8.
    EXPECT_EQ(Cli({"123", "--kill", "中12", "--count"}, c).out, "717\n");
    EXPECT_EQ(Cli({"123", "--check", "051", "--kill", "12", "--banker", "5"}, c).out, "中\n");
}

TEST(Cli, GbkLocaleTextsPassUnconverted)
{
    // A GBK locale built on the spot, where the system has the sources for one.
    TTempDir dir;
    // localedef writes the compiled locale into the temporary folder, and LOCPATH then points the
    // runs at it.
    const TProcessResult made = RunProcess(
        {"/bin/sh", "-c", "localedef -f GBK -i zh_CN " + dir.path() + "/zh_CN.GBK >/dev/null 2>&1"});
    if (made.status != 0)
        GTEST_SKIP() << "cannot build a GBK locale here (Debian package locales)";
    TProcessOptions gbk;
    gbk.environment = {"LOCPATH=" + dir.path(), "LC_ALL=zh_CN.GBK"};
    // Under this locale the argument bytes must give the same 717 as --kill 12.
    EXPECT_EQ(Cli({"123", "--kill",
                   "\xD6\xD0"
                   "12",
                   "--count"},
                  gbk)
                  .out,
              "717\n");
    // --check prints its mark in the locale's encoding rather than as UTF-8.
    EXPECT_EQ(Cli({"123", "--check", "051", "--kill", "12", "--banker", "5"}, gbk).out, "\xD6\xD0\n");
    const TProcessResult bad = Cli({"12"}, gbk);
    EXPECT_NE(bad.err.find("\xC7\xEB\xCA\xE4\xC8\xEB"), std::string::npos) << "the message in GBK";
    // The tool's own messages too: 未知的选项.
    EXPECT_NE(Cli({"123", "--frob"}, gbk).err.find("\xCE\xB4\xD6\xAA\xB5\xC4\xD1\xA1\xCF\xEE --frob"),
              std::string::npos);
}

struct CheckCase {
    const char *number;
    const char *out;
    int status;
};

class CliCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CliCheck, PrintsTheMarkAndExitsWithIt)
{
    const TProcessResult r = Cli({"123", "--kill", "12", "--banker", "5", "--check", GetParam().number});
    EXPECT_EQ(r.out, GetParam().out);
    EXPECT_EQ(r.status, GetParam().status);
}

// 005 and 051 survive kill 12 and banker 5, while 123 and 000 do not; the exit status follows the
// mark.
INSTANTIATE_TEST_SUITE_P(Table, CliCheck,
                         ::testing::Values(CheckCase{"005", "中\n", 0}, CheckCase{"051", "中\n", 0},
                                           CheckCase{"123", "X\n", 1}, CheckCase{"000", "X\n", 1}));

TEST(Cli, OutputFileHoldsExactlyTheSavedBytes)
{
    TTempDir dir;
    WriteFileBytes(dir / "out.txt", "an older file");
    const TProcessResult r = Cli({"000", "--output", dir / "out.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The file replaces the older content entirely and holds the results text without the newline
    // that standard output adds.
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), kDrawZero);

    // A list left empty is said, and no file is written or replaced with nothing.
    for (const std::string name : {"out.txt", "new.txt"}) {
        // Banker x holds no digit, so every number is excluded. The run exits with status 1 and
        // one line on standard error, tried with an existing name and with a new one.
        const TProcessResult none = Cli({"123", "--banker", "x", "--output", dir / name});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.err, "vostrel-cli: 按这些规则和条件过滤，一注不剩\n");
    }
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), kDrawZero);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
}

// A value past what the tool counts is refused, naming the bound that
// matters, never with a long number that nobody typed.
TEST(Cli, HugeValuesAreRefusedWithoutNumbersNobodyTyped)
{
    // 23 nines, well past 64 bits.
    const std::string huge = "99999999999999999999999";
    const std::string history = std::string(VOSTREL_TEST_DATA) + "/history.txt";
    const std::string ledger = "/nonexistent/ledger.csv";
    const std::vector<std::vector<std::string>> commands = {
        {"123", "--tolerance", huge},
        {"backtest", history, "--tolerance", huge},
        {"backtest", history, "--price", huge},
        {"backtest", history, "--group", "--prize-pair", huge},
        {"ledger", "add", "--issue", "1", "--multiple", huge, "123", "--ledger", ledger},
        {"ledger", "add", "--issue", huge + huge, "123", "--ledger", ledger},
        {"ledger", "remove", huge, "--ledger", ledger},
        {"ledger", "score", history, "--prize", huge, "--ledger", ledger},
    };
    // Fifteen digits or more counts as a long number. The typed value is cut out of the message
    // first, so only a number the tool produced would match.
    const std::regex longNumber("[0-9]{15,}");
    for (const std::vector<std::string> &args : commands) {
        const TProcessResult r = Cli(args);
        // args[2] labels a failure, and every command listed has at least three arguments.
        EXPECT_EQ(r.status, 2) << args[2];
        std::string err = r.err;
        for (std::size_t at; (at = err.find(huge)) != std::string::npos;)
            err.erase(at, huge.size());
        EXPECT_FALSE(std::regex_search(err, longNumber)) << r.err;
    }
}

TEST(Cli, FailedOutputLeavesTheEarlierFileIntact)
{
    TTempDir dir;
    WriteFileBytes(dir / "out.txt", "keep me");
    TProcessOptions limited;
    limited.inChild = [] {
        rlimit limit{100, 100}; // fewer bytes than the results text holds
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const TProcessResult r = Cli({"000", "--output", dir / "out.txt"}, limited);
    // A write past the limit ends with status 2 and the file-too-large message.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("out.txt 出错：文件太大"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), "keep me");
    // No temporary file is left behind.
    int entries = 0;
    for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(Cli, OutputOntoADeviceWritesThroughItAndKeepsTheDevice)
{
    // Copies of the null and full devices, never the real ones.
    TTempDir dir;
    const std::string null = dir / "null", full = dir / "full";
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "cannot make device nodes here (needs root)";

    // The null device takes the whole text. The full device refuses writes, which must be reported
    // as disk full with status 2.
    const TProcessResult toNull = Cli({"000", "--output", null});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    const TProcessResult toFull = Cli({"000", "--output", full});
    EXPECT_EQ(toFull.status, 2);
    EXPECT_NE(toFull.err.find("写文件 " + full + " 出错：磁盘已满"), std::string::npos) << toFull.err;

    // lstat looks at the node itself: had output gone to a new file moved onto the name, the name
    // would now be a regular file.
    for (const std::string &device : {null, full}) {
        struct stat st {};
        ASSERT_EQ(lstat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device << " is no longer a device";
    }
    // Only the two device nodes remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "no temporary file";
}

struct ErrorCase {
    std::vector<std::string> args;
    const char *message; // a part of the message on standard error
};

class CliError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CliError, ExplainsOnStandardErrorAndPrintsNothing)
{
    const TProcessResult r = Cli(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.back(), '\n');
    // The message is non-empty, and its first newline is its last byte.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
}

// Some arguments that are not three digits get the plain request for a three-digit draw. Others,
// such as -12, a leading blank, 0x1 and $1F, get a message quoting the character that stops them
// being read as an integer.
INSTANTIATE_TEST_SUITE_P(
    Table, CliError,
    ::testing::Values(
        ErrorCase{{"12"}, "请输入三位数上期开奖号码"}, ErrorCase{{"1234"}, "请输入三位数上期开奖号码"},
        ErrorCase{{"abc"}, "请输入三位数上期开奖号码"}, ErrorCase{{""}, "请输入三位数上期开奖号码"},
        ErrorCase{{"-12"}, "'-' 不是一个有效的整形值."}, ErrorCase{{" 12"}, "' ' 不是一个有效的整形值."},
        ErrorCase{{"0x1"}, "'x' 不是一个有效的整形值."}, ErrorCase{{"$1F"}, "'$' 不是一个有效的整形值."},
        ErrorCase{{}, "缺少上期开奖号码"}, ErrorCase{{"123", "--frobnicate"}, "未知的选项 --frobnicate"},
        ErrorCase{{"123", "--kill"}, "选项 --kill 缺少值"}, ErrorCase{{"123", "456"}, "多余的参数“456”"},
        ErrorCase{{"123", "--count=yes"}, "选项 --count 不带值"},
        ErrorCase{{"123", "--frob=1"}, "未知的选项 --frob"},
        ErrorCase{{"123", "--kill", "1", "--kill-file", "x"}, "选项 --kill 与 --kill-file 不能同时使用"},
        ErrorCase{{"123", "--check", "051", "--check", "052"}, "选项 --check 只能给一次"},
        ErrorCase{{"123", "--output", "a", "--output=b"}, "选项 --output 只能给一次"},
        ErrorCase{{"123", "--count", "--count"}, "选项 --count 只能给一次"},
        ErrorCase{{"123", "--kill-file", "-", "--banker-file", "-"},
                  "--kill-file 与 --banker-file 不能都从标准输入（-）读取"},
        ErrorCase{{"123", "--kill-file", "/nonexistent/kill.txt"},
                  "不能打开文件 /nonexistent/kill.txt：文件夹不存在"},
        ErrorCase{{"123", "--banker-file", "/"}, "不能打开文件 /：是文件夹"},
        ErrorCase{{"123", "--check", "12"}, "选项 --check 需要一个三位数"},
        ErrorCase{{"123", "--check", "12a"}, "选项 --check 需要一个三位数"},
        ErrorCase{{"123", "--count", "--check", "123"}, "选项 --count 与 --check 不能同时使用"},
        ErrorCase{{"123", "--output", "/nonexistent/out.txt"},
                  "不能写入文件 /nonexistent/out.txt：文件夹不存在"}));

// Both commands read their options the same way; an error leaves standard
// output empty, a success standard error.
struct OptionCase {
    std::vector<std::string> args;
    int status;
    const char *excerpt; // of standard output on success, of standard error otherwise
};

class CliOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CliOptions, ReadAlikeByBothCommands)
{
    std::vector<std::string> args = GetParam().args;
    // Only an argument that is exactly HISTORY is replaced, unlike the ledger table's in-place
    // substitution.
    for (std::string &arg : args)
        if (arg == "HISTORY")
            arg = std::string(VOSTREL_TEST_DATA) + "/history.txt";
    // In the figures below, cost 3046530000 at price 10000 means 304653 numbers bought over 397
    // periods. At prize 1040 the return is 52% of cost at price 2, and it scales inversely with
    // price: 52 × 2 / 1.5 ≈ 69.3% at 1.5.
    const TProcessResult r = Cli(args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    const std::string &shown = r.status == 2 ? r.err : r.out;
    EXPECT_NE(shown.find(GetParam().excerpt), std::string::npos) << shown;
    EXPECT_EQ(r.status == 2 ? r.out : r.err, "");
}

// The history's 397 periods with no kill text hold 310 hits, with 12 killed 292.
INSTANTIATE_TEST_SUITE_P(
    Table, CliOptions,
    ::testing::Values(
        OptionCase{{"123", "--kill=12", "--count"}, 0, "717\n"},
        OptionCase{{"123", "--kill", "12", "--count"}, 0, "717\n"},
        OptionCase{{"backtest", "HISTORY", "--kill=12", "--json"}, 0, "\"hits\":292,"},
        OptionCase{{"backtest", "HISTORY", "--kill", "12", "--json"}, 0, "\"hits\":292,"},
        OptionCase{{"123", "--kill", "12", "--kill=13"}, 2, "选项 --kill 只能给一次"},
        OptionCase{{"backtest", "HISTORY", "--json", "--json"}, 2, "选项 --json 只能给一次"},
        OptionCase{{"backtest", "HISTORY", "--kill=12", "--kill", "12"}, 2, "选项 --kill 只能给一次"},
        OptionCase{{"123", "--frobnicate"}, 2, "未知的选项 --frobnicate"},
        OptionCase{{"backtest", "HISTORY", "--frobnicate=1"}, 2, "未知的选项 --frobnicate"},
        OptionCase{{"123", "--explain"}, 2, "选项 --explain 缺少值"},
        OptionCase{{"backtest", "HISTORY", "--last"}, 2, "选项 --last 缺少值"},
        OptionCase{{"123", "--", "--count"}, 2, "多余的参数“--count”"},
        OptionCase{{"backtest", "--", "--json"}, 2, "不能打开文件 --json：不存在"},
        OptionCase{{"backtest", "HISTORY", "--last", "99999999999", "--json"}, 0, "\"periods\":397,"},
        OptionCase{{"backtest", "HISTORY", "--last=0"}, 2, "选项 --last 需要不小于 1 的整数"},
        OptionCase{{"backtest", "HISTORY", "--last", "-1"}, 2, "选项 --last 需要不小于 1 的整数"},
        OptionCase{{"backtest", "HISTORY", "--last", "1x"}, 2, "选项 --last 需要不小于 1 的整数"},
        // Past what 64 bits hold is "all", as in draws list and trend.
        OptionCase{
            {"backtest", "HISTORY", "--last", "99999999999999999999", "--json"}, 0, "\"periods\":397,"},
        OptionCase{{"backtest", "HISTORY", "--price", "0"}, 2, "选项 --price 需要大于 0、至多 10000 的金额"},
        OptionCase{{"backtest", "HISTORY", "--price", "10000.01"}, 2, "选项 --price 需要大于 0"},
        OptionCase{{"backtest", "HISTORY", "--price", "1e3"}, 2, "选项 --price 需要大于 0"},
        OptionCase{{"backtest", "HISTORY", "--price", "-1"}, 2, "选项 --price 需要大于 0"},
        OptionCase{{"backtest", "HISTORY", "--price", "0x10"}, 2, "选项 --price 需要大于 0"},
        OptionCase{{"backtest", "HISTORY", "--price", "inf"}, 2, "选项 --price 需要大于 0"},
        OptionCase{{"backtest", "HISTORY", "--price", "10000", "--json"}, 0, "\"cost\":3046530000,"},
        OptionCase{{"backtest", "HISTORY", "--prize", "100000001"}, 2, "选项 --prize 需要 0 到 100000000"},
        OptionCase{{"backtest", "HISTORY", "--prize", "0", "--json"}, 0, "\"prize\":0,"},
        OptionCase{{"backtest", "HISTORY", "--price", "2", "--prize", "1040"}, 0, "成本的 52%，"},
        OptionCase{{"backtest", "HISTORY", "--price=1.5", "--prize=1040"}, 0, "成本的 69.3%，"},
        OptionCase{{"123", "--kill", "12", "--banker", "5", "--explain", "051"}, 0, "051 通过全部规则\n"}));

// --output holds exactly what the command would print, and the exit status
// stays the command's own.
struct OutputCase {
    std::vector<std::string> args;
    int status;
};

class CliOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CliOutput, HoldsWhatWouldBePrinted)
{
    TTempDir dir;
    std::vector<std::string> args = {"123", "--kill", "12", "--banker", "5"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    // The command runs once to standard output, then again with --output appended after the mode's
    // own options.
    const TProcessResult printed = Cli(args);
    ASSERT_EQ(printed.status, GetParam().status);
    args.insert(args.end(), {"--output", dir / "out.txt"});
    const TProcessResult written = Cli(args);
    EXPECT_EQ(written.status, GetParam().status);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    // The second run must print nothing on either stream and keep the first run's status. Its file
    // must hold exactly what the first run printed.
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), printed.out);
}

// --check 123 and --explain 120 exclude their number, so status 1 must survive writing to a file.
INSTANTIATE_TEST_SUITE_P(Table, CliOutput,
                         ::testing::Values(OutputCase{{"--stats"}, 0}, OutputCase{{"--stats", "--json"}, 0},
                                           OutputCase{{"--count"}, 0}, OutputCase{{"--check", "051"}, 0},
                                           OutputCase{{"--check", "123"}, 1},
                                           OutputCase{{"--explain", "051"}, 0},
                                           OutputCase{{"--explain", "120"}, 1}));

TEST(Cli, HelpAndVersion)
{
    const TProcessResult help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind at 0 checks that each help text opens with its usage line. --version only needs to
    // start with vostrel-cli and a blank.
    EXPECT_EQ(help.out.rfind("用法: vostrel-cli 上期号码 [选项]...\n", 0), 0u) << help.out;
    const TProcessResult backtestHelp = Cli({"backtest", "--help"});
    EXPECT_EQ(backtestHelp.status, 0);
    EXPECT_EQ(backtestHelp.out.rfind("用法: vostrel-cli backtest [开奖历史] [选项]...\n", 0), 0u);
    EXPECT_NE(backtestHelp.out.find("开奖历史至多 256 MiB"), std::string::npos) << "the reader's own limit";
    const TProcessResult version = Cli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("vostrel-cli ", 0), 0u);
}

} // namespace
} // namespace vostrel::test
