// vostrel-cli draws end to end: one table of commands and refusals over a
// small draws file, the back-test and the ledger's scoring read from it, and
// where it lives.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"

namespace vostrel::test {
namespace {

// Every expected draws file in the table starts with these exact bytes (a UTF-8 byte-order mark,
// the header and a CRLF end), because the file afterwards is compared byte for byte with what the
// program writes.
const std::string kHead = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
// 2026001 and 2026003-2026004 are missing; 2025358 ends its year.
const std::string kDraws = kHead + "2025357,2025-12-29,123\r\n2025358,,456\r\n2026002,2026-01-02,789\r\n"
                                   "2026005,2026-01-05,000\r\n";
const std::string kDamaged = kHead + "2025357,2025-12-29,123\r\n2025358,,45\r\n";
// Read from the test data folder, never written; in the table, importing it together with one line
// from standard input on top of kDraws's 4 draws is expected to report 400 new and 404 in all.
const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";
// Copied from a result page: one draw new, one there already.
const std::string kPage = "第2026006期 开奖号码：5 8 1\n第2026005期 开奖日期：2026-01-05 开奖号码：0 0 0\n";

// One row of the table; the defaults mean a case that gives only args, status and excerpt runs
// against kDraws with empty standard input and expects the file left byte for byte as it was.
struct DrawsCase {
    // Each placeholder is replaced at its first occurrence inside an argument, so "DRAWS.ledger"
    // becomes the temporary draws.csv path with ".ledger" appended, a file that does not exist
    // yet.
    std::vector<std::string> args; // DRAWS, PAGE and HISTORY stand for files
    int status;
    const char *excerpt; // of standard output on success, of standard error otherwise
    // The bytes written to draws.csv before the command runs; an empty string gives a file with no
    // header at all, which list, backtest and trend all treat as holding no draws.
    std::string draws = kDraws;
    // Handed to the command as standard input, read only where an argument is "-".
    std::string input = {};
    // Three meanings: "unchanged" compares with the starting bytes, "changed" only demands that
    // they differ (for imports too long to spell out), and any other value is the exact expected
    // file.
    std::string after = "unchanged"; // the draws file afterwards, or "changed"
};

class CliDrawsCases : public ::testing::TestWithParam<DrawsCase> {};

// Builds the argument list from the row, runs the command once, then checks the exit status, an
// excerpt of the stream that carries the message, that the other stream is empty, and the draws
// file's bytes.
TEST_P(CliDrawsCases, PrintOrRefuseLeavingTheFileAsItWas)
{
    const DrawsCase &c = GetParam();
    TTempDir dir;
    // page.txt is written for every case, used or not, so a PAGE placeholder always names a real
    // file.
    WriteFileBytes(dir / "draws.csv", c.draws);
    WriteFileBytes(dir / "page.txt", kPage);
    std::vector<std::string> args = {"draws"};
    // Taken by value so the placeholder replacements below edit a copy, not the row itself.
    for (std::string arg : c.args) {
        for (const auto &[name, path] : {std::pair<std::string, std::string>{"DRAWS", dir / "draws.csv"},
                                         {"PAGE", dir / "page.txt"},
                                         {"HISTORY", kHistory}})
            if (const std::size_t at = arg.find(name); at != std::string::npos)
                arg.replace(at, name.size(), path);
        // Rows that start with "draws" run a top-level command such as backtest, trend or ledger
        // score; skipping the word here and dropping the leading "draws" below turns {"draws",
        // "ledger", "score", ...} into {"ledger", "score", ...}.
        if (arg == "draws")
            continue; // backtest and ledger score name their command themselves
        args.push_back(arg);
    }
    // Erases the "draws" placed first in the list, which is only wrong for rows naming their own
    // command; a row with no arguments keeps it and runs plain "draws".
    if (c.args.size() > 0 && c.args.front() == "draws")
        args.erase(args.begin());
    TProcessOptions options;
    options.input = c.input;
    const TProcessResult r = Cli(args, options);
    EXPECT_EQ(r.status, c.status) << r.err;
    // A refusal (status 2) is checked on standard error, any other status on standard output,
    // matching the row's excerpt comment.
    const std::string &shown = r.status == 2 ? r.err : r.out;
    EXPECT_NE(shown.find(c.excerpt), std::string::npos) << shown;
    // The stream not shown must be empty: a success writes no warnings and a refusal prints
    // nothing to standard output.
    EXPECT_EQ(r.status == 2 ? r.out : r.err, "");
    if (c.after == "changed")
        EXPECT_NE(ReadFileBytes(dir / "draws.csv"), c.draws);
    else
        EXPECT_EQ(ReadFileBytes(dir / "draws.csv"), c.after == "unchanged" ? c.draws : c.after);
}

// No name generator is given, so the rows are told apart only by their index in this list.
INSTANTIATE_TEST_SUITE_P(
    Table, CliDrawsCases,
    ::testing::Values(
        DrawsCase{
            {"list", "--draws", "DRAWS"},
            0,
            "第 2025357 期  2025-12-29  123\n第 2025358 期              456\n第 2026002 期  2026-01-02  789\n"
            "第 2026005 期  2026-01-05  000\n"},
        DrawsCase{{"list", "--json", "--draws", "DRAWS"},
                  0,
                  R"([{"issue":"2025357","date":"2025-12-29","draw":"123"},{"issue":"2025358","date":null,)"
                  R"("draw":"456"},{"issue":"2026002","date":"2026-01-02","draw":"789"},{"issue":"2026005",)"
                  R"("date":"2026-01-05","draw":"000"}])"
                  "\n"},
        DrawsCase{{"list", "--last", "2", "--json", "--draws", "DRAWS"},
                  0,
                  R"([{"issue":"2026002","date":"2026-01-02","draw":"789"},{"issue":"2026005",)"
                  R"("date":"2026-01-05","draw":"000"}])"},
        DrawsCase{{"list", "--json", "--draws", "DRAWS"}, 0, "[]\n", kHead},
        DrawsCase{
            {"list", "--draws", "DRAWS"}, 0, "中还没有开奖号码（用 vostrel-cli draws import 文件 导入）", ""},
        DrawsCase{{"check", "--json", "--draws", "DRAWS"},
                  0,
                  R"({"draws":4,"first_issue":"2025357","last_issue":"2026005","last_date":"2026-01-05",)"
                  R"("gaps":[["2026001","2026001"],["2026003","2026004"]],"missing":3})"
                  "\n"},
        DrawsCase{
            {"check", "--json", "--draws", "DRAWS"},
            0,
            R"({"draws":0,"first_issue":null,"last_issue":null,"last_date":null,"gaps":[],"missing":0})",
            kHead},
        DrawsCase{{"check", "--draws", "DRAWS"},
                  0,
                  "共 4 期，2025357–2026005，最近 2026-01-05\n缺 3 期：2026001、2026003–2026004\n"},
        DrawsCase{{"import", "PAGE", "--draws", "DRAWS"},
                  0,
                  "新增 1 期，已有而跳过 1 期，共 5 期\n",
                  kDraws,
                  "",
                  kDraws + "2026006,,581\r\n"},
        DrawsCase{{"import", "-", "HISTORY", "--draws", "DRAWS"},
                  0,
                  "新增 400 期，已有而跳过 0 期，共 404 期\n",
                  kDraws,
                  kPage.substr(0, kPage.find('\n')),
                  "changed"},
        // The header and the draws in UTF-8 whatever the history's encoding.
        DrawsCase{{"import", "-", "--draws", "DRAWS"},
                  0,
                  "新增 1 期",
                  kHead,
                  "期号 开奖日期 开奖号码\n2026007 2026\xC4\xEA"
                  "1\xD4\xC2"
                  "7\xC8\xD5 3 3 3\n",
                  kHead + "2026007,2026-01-07,333\r\n"},
        DrawsCase{{"import", "-", "--draws", "DRAWS"},
                  2,
                  "draws.csv：第 2026002 期已有开奖号码 789，新给的却是 788；什么也没有写入",
                  kDraws,
                  "2026001 111\n2026002 788\n"},
        DrawsCase{{"import", "PAGE", "-", "--draws", "DRAWS"},
                  2,
                  "标准输入：第 2026006 期已有开奖号码 581，新给的却是 582",
                  kDraws,
                  "2026006 582\n"},
        DrawsCase{{"import", "-", "--draws", "DRAWS"},
                  2,
                  "标准输入：第 2 行无法读取：next",
                  kDraws,
                  "2026001 111\nnext\n"},
        DrawsCase{{"import", "--draws", "DRAWS"}, 2, "缺少要导入的开奖历史文件"},
        DrawsCase{{"import", "-", "-", "--draws", "DRAWS"}, 2, "不能都从标准输入"},
        DrawsCase{{"import", "NOFILE", "--draws", "DRAWS"}, 2, "不能打开文件 NOFILE：不存在"},
        DrawsCase{{"add", "2026006", "581", "--date", "2026-01-06", "--draws", "DRAWS"},
                  0,
                  "新增第 2026006 期，共 5 期\n",
                  kDraws,
                  "",
                  kDraws + "2026006,2026-01-06,581\r\n"},
        DrawsCase{{"add", "2026001", "111", "--draws", "DRAWS"},
                  0,
                  "",
                  kDraws,
                  "",
                  kHead +
                      "2025357,2025-12-29,123\r\n2025358,,456\r\n2026001,,111\r\n2026002,2026-01-02,789\r\n"
                      "2026005,2026-01-05,000\r\n"},
        DrawsCase{{"add", "2026002", "789", "--draws", "DRAWS"},
                  0,
                  "第 2026002 期已有，开奖号码相同，没有改动；共 4 期"},
        DrawsCase{{"add", "2026002", "788", "--draws", "DRAWS"},
                  2,
                  "第 2026002 期已有开奖号码 789，新给的却是 788"},
        DrawsCase{
            {"add", "2026-006", "581", "--draws", "DRAWS"}, 2, "期号只用数字，如 2026224，不是“2026-006”"},
        DrawsCase{{"add", "0", "581", "--draws", "DRAWS"}, 2, "期号只用数字"},
        DrawsCase{
            {"add", "2026006", "58", "--draws", "DRAWS"}, 2, "开奖号码需要一个三位数，如 581，不是“58”"},
        DrawsCase{{"add", "2026006", "--draws", "DRAWS"}, 2, "缺少开奖号码"},
        DrawsCase{{"add", "2026006", "581", "--date", "2026-02-30", "--draws", "DRAWS"},
                  2,
                  "选项 --date 需要 年-月-日 形式的日期"},
        DrawsCase{{"add", "2026006", "581", "--date", "2026/1/6", "--draws", "DRAWS"}, 2, "不是“2026/1/6”"},
        DrawsCase{{"remove", "2026002", "--draws", "DRAWS"},
                  0,
                  "删除第 2026002 期，还有 3 期\n",
                  kDraws,
                  "",
                  kHead + "2025357,2025-12-29,123\r\n2025358,,456\r\n2026005,2026-01-05,000\r\n"},
        DrawsCase{{"remove", "2026001", "--draws", "DRAWS"}, 2, "draws.csv 中没有第 2026001 期"},
        DrawsCase{{"remove", "--draws", "DRAWS"}, 2, "缺少期号"},
        DrawsCase{{"--help"}, 0, "用法: vostrel-cli draws import 文件..."},
        DrawsCase{{"check", "--help"}, 0, "last_date、gaps"},
        DrawsCase{{}, 2, "缺少开奖历史的命令：import、add、remove、list 或 check"},
        DrawsCase{{"show"}, 2, "未知的开奖历史命令“show”"},
        DrawsCase{{"list", "x", "--draws", "DRAWS"}, 2, "多余的参数“x”"},
        DrawsCase{{"list", "--draws", "/nonexistent/draws.csv"},
                  2,
                  "不能打开文件 /nonexistent/draws.csv：文件夹不存在"},
        // A line that cannot be read stops every command, naming it, its text and the file.
        DrawsCase{
            {"list", "--draws", "DRAWS"},
            2,
            "draws.csv：第 3 行无法读取：开奖号码“45”不是三位数（这一行：“2025358,,45”）。修好这一行之前",
            kDamaged},
        DrawsCase{{"check", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        DrawsCase{{"add", "2026006", "581", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        DrawsCase{{"remove", "2025357", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        DrawsCase{{"import", "PAGE", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        DrawsCase{{"draws", "backtest", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        // Nothing to test against: how to add draws, rather than a report of nothing.
        DrawsCase{{"draws", "backtest", "--kill", "12", "--draws", "DRAWS"},
                  2,
                  "中还没有开奖号码：先用 vostrel-cli draws import 文件 导入开奖号码",
                  kHead},
        DrawsCase{{"draws", "backtest", "--draws", "DRAWS"}, 2, "先用 vostrel-cli draws import", ""},
        DrawsCase{{"draws", "ledger", "score", "--draws", "DRAWS", "--ledger", "DRAWS.ledger"},
                  2,
                  "先用 vostrel-cli draws import",
                  kHead},
        DrawsCase{{"draws", "trend", "--draws", "DRAWS"}, 2, "先用 vostrel-cli draws import", ""},
        DrawsCase{{"draws", "trend", "--draws", "DRAWS"}, 2, "第 3 行无法读取", kDamaged},
        DrawsCase{
            {"draws", "backtest", "HISTORY", "--draws", "DRAWS"}, 2, "选项 --draws 与 开奖历史 不能同时使用"},
        DrawsCase{
            {"draws", "trend", "HISTORY", "--draws", "DRAWS"}, 2, "选项 --draws 与 开奖历史 不能同时使用"},
        // More than the draws held, even past 64 bits, is all of them, in every command.
        DrawsCase{{"list", "--last", "5", "--draws", "DRAWS"}, 0, "第 2025357 期  2025-12-29  123\n"},
        DrawsCase{
            {"draws", "trend", "--last", "18446744073709551616", "--draws", "DRAWS"}, 0, "开奖期数：4\n"},
        DrawsCase{{"list", "--draws", ""}, 2, "--draws 后面应是开奖历史文件的路径，不能为空"},
        // Nothing new: an LF file the player saved stays byte for byte.
        DrawsCase{{"import", "-", "--draws", "DRAWS"},
                  0,
                  "新增 0 期，已有而跳过 1 期，共 2 期",
                  "期号,开奖日期,开奖号码\n2026001,,111\n2026002,,222\n",
                  "2026002 222\n"},
        // The lines players paste, each read as its draw.
        DrawsCase{
            {"import", "-", "--draws", "DRAWS"},
            0,
            "新增 7 期",
            kHead,
            "福彩3D第2026226期 开奖号码：5 8 2\n第2026227期开奖号码：582\n第2026228期 开奖号码：５８２\n"
            "2026-08-23 第2026229期 1 2 3\n第2026230期 试机号：111 开奖号码：456\n"
            "<td>2026231</td><td>7 8 9</td>\n\xC2\xA0【福彩3D】NO.2026232 🎉 321\n",
            "changed"},
        // A first line in a shape not read is refused, quoted as typed, never dropped.
        DrawsCase{{"import", "-", "--draws", "DRAWS"},
                  2,
                  "标准输入：第 1 行无法读取：第2026007期 号码：五八一",
                  kDraws,
                  "第2026007期 号码：五八一\n2026006 581\n"},
        // The draws file as an editor may save it again, and a YYNNN issue kept as YYYYNNN.
        DrawsCase{{"list", "--draws", "DRAWS"},
                  0,
                  "第 2026001 期  2026-01-01  123\n第 2026002 期              456\n",
                  "\xC6\xDA\xBA\xC5,\xBF\xAA\xBD\xB1\xC8\xD5\xC6\xDA,\xBF\xAA\xBD\xB1\xBA\xC5\xC2\xEB\r"
                  "26001,2026-01-01,123\r2026002,,456\r"},
        DrawsCase{{"add", "26006", "581", "--draws", "DRAWS"},
                  0,
                  "新增第 2026006 期，共 5 期",
                  kDraws,
                  {},
                  "changed"},
        DrawsCase{{"remove", "26002", "--draws", "DRAWS"}, 0, "删除", kDraws, {}, "changed"},
        DrawsCase{{"list", "--draws", "DRAWS"},
                  2,
                  "第 3 行无法读取：第 2026001 期与第 2 行重复",
                  kHead + "2026001,,111\r\n26001,,111\r\n"},
        DrawsCase{{"add", "0", "581", "--draws", "DRAWS"}, 2, "期号只用数字"},
        DrawsCase{{"list", "--draws", "DRAWS"}, 2, "期号不能是 0", kHead + "0,,111\r\n"},
        // A whole year without a draw counts the 300 issues a year holds at least.
        DrawsCase{{"check", "--draws", "DRAWS"},
                  0,
                  "缺 602 期：2020001–2022002",
                  kHead + "2019358,,111\r\n2022003,,222\r\n"}));

// What draws list prints is what draws import reads back.
TEST(CliDraws, ListedDrawsImportAgain)
{
    TTempDir dir;
    WriteFileBytes(dir / "draws.csv", kDraws);
    // The listed text, with its "第 N 期" lines and blank date columns, is the only input to the
    // import below.
    const TProcessResult listed = Cli({"draws", "list", "--draws", dir / "draws.csv"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    TProcessOptions options;
    options.input = listed.out;
    // Imported into a new file, so the result depends on the listed text alone and not on anything
    // already held.
    const TProcessResult imported = Cli({"draws", "import", "-", "--draws", dir / "again.csv"}, options);
    EXPECT_EQ(imported.status, 0) << imported.err;
    // Byte for byte equal to kDraws: the header with its byte-order mark, the CRLF ends and the
    // empty date of 2025358 all survive the round trip.
    EXPECT_EQ(ReadFileBytes(dir / "again.csv"), kDraws);
}

// The back-test, the ledger's scoring and the trend print exactly what they print for
// the history file the draws came from, the program's own place or --draws alike.
TEST(CliDraws, WithoutAHistoryTheProgramsDrawsAreRead)
{
    TTempDir dir;
    TProcessOptions home;
    // Without --draws the program finds its own file through these variables, here
    // $XDG_DATA_HOME/vostrel/draws.csv, so nothing outside the temporary folder is touched.
    home.environment = {"XDG_DATA_HOME=" + dir / "data", "HOME=" + dir / "home"};
    ASSERT_EQ(Cli({"draws", "import", kHistory}, home).status, 0);
    EXPECT_EQ(Cli({"draws", "import", kHistory, "--draws", dir / "other.csv"}).status, 0);
    // Importing into the program's own place and into an explicit --draws file must give identical
    // files, which the comparisons below rely on.
    EXPECT_EQ(ReadFileBytes(dir / "data/vostrel/draws.csv"), ReadFileBytes(dir / "other.csv"));
    const std::string ledger = dir / "ledger.csv";
    // A ledger with one entry, so that ledger score has something to score against each source of
    // draws.
    ASSERT_EQ(Cli({"ledger", "add", "--issue", "2002042", "123", "--kill", "12", "--ledger", ledger}).status,
              0);

    // Each command is run three ways: with the history file named, with the program's own draws,
    // and with --draws other.csv; all three outputs must match.
    const std::vector<std::vector<std::string>> commands = {
        {"backtest", "--kill", "12", "--banker", "5", "--json"},
        {"backtest", "--sum", "10-17", "--group", "--last", "30"},
        {"ledger", "score", "--ledger", ledger},
        {"ledger", "score", "--json", "--ledger", ledger},
        {"trend", "--last", "40", "--json"},
        {"trend"},
    };
    for (const std::vector<std::string> &command : commands) {
        std::vector<std::string> given = command;
        // The history goes right after the command's name: position 1 for backtest and trend,
        // position 2 for ledger score, so {"ledger", "score", "--ledger", path} becomes {"ledger",
        // "score", history, "--ledger", path}.
        given.insert(given.begin() + (command[0] == "ledger" ? 2 : 1), kHistory);
        const TProcessResult expected = Cli(given);
        // The run with the history named sets the expected output and must succeed, or the
        // comparisons that follow would compare two failures.
        ASSERT_EQ(expected.status, 0) << expected.err;
        EXPECT_EQ(Cli(command, home).out, expected.out) << command[0];
        std::vector<std::string> other = command;
        // --draws goes at the end, after whatever options the command already has.
        other.insert(other.end(), {"--draws", dir / "other.csv"});
        EXPECT_EQ(Cli(other).out, expected.out) << command[0];
    }
    // The period table too, byte for byte.
    ASSERT_EQ(Cli({"backtest", kHistory, "--kill", "12", "--csv", dir / "given.csv"}).status, 0);
    // Same options as the run above, but reading the draws from the program's own place instead of
    // the history.
    ASSERT_EQ(Cli({"backtest", "--kill", "12", "--csv", dir / "own.csv"}, home).status, 0);
    EXPECT_EQ(ReadFileBytes(dir / "own.csv"), ReadFileBytes(dir / "given.csv"));
    // And never written over by it.
    const TProcessResult over =
        Cli({"backtest", "--kill", "12", "--csv", dir / "other.csv", "--draws", dir / "other.csv"});
    // The --csv report would overwrite the very file --draws reads, so the command is refused with
    // status 2 and the draws file is left alone.
    EXPECT_EQ(over.status, 2);
    EXPECT_NE(over.err.find("它就是要读的文件"), std::string::npos) << over.err;
}

TEST(CliDraws, CheckCountsInThousandsAsAPersonReadsThem)
{
    TTempDir dir;
    // Built in memory: 12,345 issues from 100001 to 112345, less the one skipped, so check should
    // report 12,344 draws and a single gap.
    std::string draws = kHead;
    // Six digits: five would be YYNNN issues, read as YYYYNNN.
    for (int issue = 100'001; issue <= 112'345; ++issue)
        if (issue != 105'000)
            draws += std::to_string(issue) + ",,123\r\n";
    WriteFileBytes(dir / "draws.csv", draws);
    const TProcessResult r = Cli({"draws", "check", "--draws", dir / "draws.csv"});
    // The count above 999 is printed with a comma every three digits, while issue numbers are
    // printed plain, without separators.
    EXPECT_EQ(r.out, "共 12,344 期，100001–112345\n缺 1 期：105000\n") << r.err;
}

// Without --draws the draws file goes into the same folder as the ledger: $XDG_DATA_HOME/vostrel
// when that is set, and $HOME/.local/share/vostrel when it is empty.
TEST(CliDraws, TheDefaultFileLivesBesideTheLedger)
{
    TTempDir dir;
    struct Case {
        std::vector<std::string> environment;
        std::string folder;
    };
    const Case cases[] = {
        {{"XDG_DATA_HOME=" + dir / "data", "HOME=" + dir / "home"}, dir / "data/vostrel"},
        {{"XDG_DATA_HOME=", "HOME=" + dir / "home"}, dir / "home/.local/share/vostrel"},
    };
    for (const Case &c : cases) {
        TProcessOptions options;
        options.environment = c.environment;
        // The draws file does not exist yet, so the add creates it, and the folder with it.
        const TProcessResult r = Cli({"draws", "add", "2026001", "581"}, options);
        EXPECT_EQ(r.status, 0) << r.err;
        // A fresh file holds just the header and the one draw, its date column left empty because
        // no --date was given.
        EXPECT_EQ(ReadFileBytes(c.folder + "/draws.csv"), kHead + "2026001,,581\r\n");
        // A ledger add without --ledger must land in the same folder, which the check on the next
        // line confirms.
        EXPECT_EQ(Cli({"ledger", "add", "--issue", "1", "000"}, options).status, 0);
        EXPECT_TRUE(std::filesystem::exists(c.folder + "/ledger.csv"));
    }
}

} // namespace
} // namespace vostrel::test
