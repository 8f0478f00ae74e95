// vostrel-cli ledger end to end: one table of cases and refusals over a small
// ledger, what add records, two programs adding at once, where the ledger
// lives, and a change that cannot be written or must wait.
#include <gtest/gtest.h>

#include <set>
#include <sys/file.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include "cli_run.h"
#include "ledgerfile.h"

namespace vostrel::test {
namespace {

// Starts with the UTF-8 byte-order mark, names 13 columns and ends with CRLF. Lines() skips
// exactly this many bytes, so every ledger it reads must begin with this header byte for byte. The
// damaged-line message further down expects the same 13 columns.
const std::string kHeader =
    "\xEF\xBB\xBF编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码\r\n";
// 2001002 drew 147 and 2001005 455 in the shipped history; 2099001 is to come.
const std::string kLedger = kHeader +
                            "1,2026-01-01 10:00:00,2001002,,,,,,直选,2,3,12,147 258 369\r\n"
                            "2,2026-01-01 10:00:01,2001005,,,,,,组选,1,2,4,019 455\r\n"
                            "3,2026-01-01 10:00:02,2099001,123,12,5,和值 10-17,1,直选,1,1,2,000\r\n";
const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";

// The ledger's lines after the header.
std::vector<std::string> Lines(const std::string &file)
{
    std::vector<std::string> lines;
    for (std::size_t at = kHeader.size(); at < file.size();) {
        const std::size_t end = file.find("\r\n", at);
        lines.push_back(file.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// ledger holds the file's bytes before the run, kLedger unless a case gives another such as an
// empty file or the header alone. input is fed to standard input for --numbers - and the like.
struct LedgerCase {
    std::vector<std::string> args; // LEDGER, HISTORY and NUMBERS stand for files
    int status;
    const char *excerpt; // of standard output on success, of standard error otherwise
    std::string ledger = kLedger;
    std::string input = {};
};

class CliLedgerCases : public ::testing::TestWithParam<LedgerCase> {};

// Each case runs in a fresh temporary folder with its own ledger. It also gets a numbers file
// whose 051 and 105 are one group, which the --group case must refuse.
TEST_P(CliLedgerCases, PrintOrRefuseLeavingTheLedgerAsItWas)
{
    const LedgerCase &c = GetParam();
    TTempDir dir;
    WriteFileBytes(dir / "ledger.csv", c.ledger);
    WriteFileBytes(dir / "numbers.txt", "051 105 999");
    std::vector<std::string> args = {"ledger"};
    // arg is a copy, so the parameter stays as written. Each placeholder is replaced where it
    // first appears inside an argument: --ledger=LEDGER gets the path, and LEDGER.draws gets the
    // path plus .draws. Names such as NOFILE match none and pass through unchanged.
    for (std::string arg : c.args) {
        for (const auto &[name, path] : {std::pair<std::string, std::string>{"LEDGER", dir / "ledger.csv"},
                                         {"HISTORY", kHistory},
                                         {"NUMBERS", dir / "numbers.txt"}})
            if (const std::size_t at = arg.find(name); at != std::string::npos)
                arg.replace(at, name.size(), path);
        args.push_back(arg);
    }
    TProcessOptions options;
    options.input = c.input;
    const TProcessResult r = Cli(args, options);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Status 2 is the refusal code: its message goes to standard error and standard output must
    // stay empty. Any other status, 0 in this table, must print on standard output with nothing on
    // standard error.
    const std::string &shown = r.status == 2 ? r.err : r.out;
    EXPECT_NE(shown.find(c.excerpt), std::string::npos) << shown;
    EXPECT_EQ(r.status == 2 ? r.out : r.err, "");
    // Only refusals are held to an unchanged ledger, since a successful add or remove is meant to
    // change it.
    if (r.status == 2) {
        EXPECT_EQ(ReadFileBytes(dir / "ledger.csv"), c.ledger) << "a refused command changed the ledger";
    }
}

const std::string kDamaged = kLedger.substr(0, kLedger.find("2,2026")) + "2,2026-01-01,2001005\r\n";

// The score figures follow from kLedger: cost 16, prize 2080 + 346 = 2426 over two hits, and net
// 2410. The return is 2426 / 16 = 151.625, shown in text as 15162.5%. With --price 1 the cost
// halves to 8. --prize 500 times multiple 2, plus --prize-pair 300 for the 455 group, gives 1300,
// and 1300 / 8 = 162.5. An add to kLedger prints 4, the next id after 3, while an add to the empty
// file prints 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CliLedgerCases,
    ::testing::Values(
        LedgerCase{{"list", "--ledger", "LEDGER"},
                   0,
                   "1  2026-01-01 10:00:00  第 2001002 期  直选 3 注 ×2 12 元  号码按原样记录\n"
                   "2  2026-01-01 10:00:01  第 2001005 期  组选 2 组 ×1 4 元  号码按原样记录\n"
                   "3  2026-01-01 10:00:02  第 2099001 期  直选 1 注 ×1 2 元  上期 123  杀二码 12  胆码 5  "
                   "和值 10-17  容错 1\n"},
        LedgerCase{
            {"list", "--json", "--ledger=LEDGER"},
            0,
            R"({"id":2,"recorded":"2026-01-01 10:00:01","issue":"2001005","previous":null,"kill":"",)"
            R"("banker":"","conditions":"","tolerance":0,"play":"group","multiple":1,"count":2,"cost":4,)"
            R"("numbers":["019","455"]},{"id":3,)"},
        LedgerCase{{"list", "--json", "--ledger", "LEDGER"}, 0, "[]\n", kHeader},
        LedgerCase{{"list", "--ledger", "LEDGER"}, 0, "中还没有记录\n", ""},
        LedgerCase{
            {"score", "HISTORY", "--json", "--ledger", "LEDGER"},
            0,
            R"({"entries":3,"scored":2,"pending":1,"hits":2,"expected_hits":0.012,)"
            R"("interval_low":0,"interval_high":0.225901,"cost":16,"prize":2426,"net":2410,)"
            R"("return":151.625,"verdict":"too_few","rows":[{"id":1,"issue":"2001002","count":3,"multiple":2,"draw":"147",)"
            R"("hit":true,"cost":12,"prize":2080},{"id":2,"issue":"2001005","count":2,"multiple":1,)"
            R"("draw":"455","hit":true,"cost":4,"prize":346},{"id":3,"issue":"2099001","count":1,)"
            R"("multiple":1,"draw":null,"hit":null,"cost":2,"prize":0}]})"},
        LedgerCase{{"score", "HISTORY", "--json", "--price", "1", "--prize", "500", "--prize-pair=300",
                    "--prize-distinct", "1", "--ledger", "LEDGER"},
                   0,
                   R"("cost":8,"prize":1300,"net":1292,"return":162.5,)"},
        LedgerCase{
            {"score", "HISTORY", "--ledger", "LEDGER"},
            0,
            "记录：3 条\n已开奖：2 条\n待开奖：1 条\n命中：2 次\n随机预期命中：0.01 次（95% 区间 0 至 "
            "0.23）\n命中与预期之比：166.67\n已开奖的记录只有 2 条，不到 30 条，命中多少还说明不了什么。\n"
            "成本：16 元\n奖金：2426 元\n净额：2410 元\n回报率：15162.5%\n"
            "说明：开奖是随机的，任何号码列表的预期回报都是成本的 52%，与规则无关。\n"},
        LedgerCase{{"score", "HISTORY", "--ledger", "LEDGER"}, 0, "任何组选列表的预期回报都是成本的 51.9%"},
        LedgerCase{{"add", "--issue", "2026123", "123", "--ledger", "LEDGER"}, 0, "4\n"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "-", "--ledger", "LEDGER"}, 0, "1\n", "", "000"},
        LedgerCase{{"remove", "3", "--ledger", "LEDGER"}, 0, ""},
        LedgerCase{{"--help"}, 0, "用法: vostrel-cli ledger add --issue 期号"},
        LedgerCase{
            {"score", "--help"}, 0, "编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码"},
        LedgerCase{{}, 2, "缺少投注记录的命令：add、list、remove 或 score"},
        LedgerCase{{"delete", "1"}, 2, "未知的投注记录命令“delete”"},
        LedgerCase{{"list", "x", "--ledger", "LEDGER"}, 2, "多余的参数“x”"},
        LedgerCase{{"remove", "9", "--ledger", "LEDGER"}, 2, "ledger.csv 中没有编号为 9 的记录"},
        LedgerCase{{"remove", "0", "--ledger", "LEDGER"}, 2, "记录编号需要正整数，如 3，不是“0”"},
        LedgerCase{{"remove", "--ledger", "LEDGER"}, 2, "缺少要删除的记录编号"},
        LedgerCase{{"add", "123", "--ledger", "LEDGER"}, 2, "缺少 --issue 期号"},
        LedgerCase{{"add", "--issue", "2026-123", "123", "--ledger", "LEDGER"}, 2, "选项 --issue 需要期号"},
        LedgerCase{{"add", "--issue", "000", "123", "--ledger", "LEDGER"}, 2, "选项 --issue 需要期号"},
        LedgerCase{{"add", "--issue", "1", "--ledger", "LEDGER"}, 2, "缺少上期开奖号码或 --numbers"},
        LedgerCase{{"add", "--issue", "1", "12", "--ledger", "LEDGER"}, 2, "请输入三位数上期开奖号码"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "NUMBERS", "123", "--ledger", "LEDGER"},
                   2,
                   "选项 --numbers 与 上期开奖号码 不能同时使用"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "NUMBERS", "--sum", "3", "--ledger", "LEDGER"},
                   2,
                   "选项 --numbers 与 --sum 不能同时使用"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "NUMBERS", "--group", "--ledger", "LEDGER"},
                   2,
                   "numbers.txt：051 与 105 是同一组合"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "-", "--ledger", "LEDGER"}, 2, "标准输入：没有号码"},
        LedgerCase{{"add", "--issue", "1", "--numbers", "-", "--ledger", "LEDGER"},
                   2,
                   "标准输入：“051，999”不是三位数号码",
                   kLedger,
                   "051，999"},
        LedgerCase{{"add", "--issue", "1", "--multiple", "1000001", "123", "--ledger", "LEDGER"},
                   2,
                   "选项 --multiple 的值太大，至多 1000000"},
        LedgerCase{
            {"add", "--issue", "1", "123", "--sum", "28", "--ledger", "LEDGER"}, 2, "选项 --sum：“28”超出"},
        LedgerCase{{"add", "--issue", "1", "123", "--sum", "0", "--group", "--ledger", "LEDGER"},
                   2,
                   "这样过滤不留下任何号码"},
        LedgerCase{
            {"add", "--issue", "1", "123", "--kill-file", "-", "--banker-file", "-", "--ledger", "LEDGER"},
            2,
            "--kill-file 与 --banker-file 不能都从标准输入（-）读取"},
        LedgerCase{{"add", "--issue", "1", "123", "--kill-file", "NOFILE", "--ledger", "LEDGER"},
                   2,
                   "不能打开文件 NOFILE：不存在"},
        LedgerCase{{"add", "--issue", "1", "123", "--ledger", "/nonexistent/ledger.csv"},
                   2,
                   "不能写入文件 /nonexistent/ledger.csv：文件夹不存在"},
        LedgerCase{{"add", "--issue", "1", "000", "--ledger", "LEDGER"},
                   2,
                   "的编号已用到 999999999，不能再添加记录",
                   kHeader + "999999999,,1,,,,,,直选,1,1,2,000\r\n"},
        LedgerCase{{"score", "--draws", "LEDGER.draws", "--ledger", "LEDGER"},
                   2,
                   "中还没有开奖号码：先用 vostrel-cli draws import"},
        LedgerCase{{"score", "NOFILE", "--ledger", "LEDGER"}, 2, "不能打开文件 NOFILE：不存在"},
        LedgerCase{{"score", "HISTORY", "--price", "0", "--ledger", "LEDGER"}, 2, "选项 --price 需要大于 0"},
        // A line that cannot be read stops every command, naming it and the file.
        LedgerCase{
            {"list", "--ledger", "LEDGER"},
            2,
            "ledger.csv：第 3 行无法读取：应有 13 列，这一行有 3 列。修好这一行之前，不会写入、列出或计算",
            kDamaged},
        LedgerCase{{"add", "--issue", "1", "123", "--ledger", "LEDGER"}, 2, "第 3 行无法读取", kDamaged},
        LedgerCase{{"remove", "1", "--ledger", "LEDGER"}, 2, "第 3 行无法读取", kDamaged},
        LedgerCase{{"score", "HISTORY", "--ledger", "LEDGER"}, 2, "第 3 行无法读取", kDamaged}));

// The same filter arguments run twice. Once after ledger add, which records them with the entry,
// and once alone further down, whose printed list is what the entry's numbers field must hold.
TEST(CliLedger, AddRecordsTheFilteredListOrTheGivenNumbers)
{
    TTempDir dir;
    const std::string ledger = dir / "ledger.csv";
    const std::vector<std::string> filter = {"123",       "--kill",      "12",    "--banker",
                                             "5,中",      "--sum",       "10-17", "--form",
                                             "组三,组六", "--tolerance", "1",     "--group"};
    std::vector<std::string> add = {"ledger",     "add", "--issue",  "2026123",
                                    "--multiple", "3",   "--ledger", ledger};
    add.insert(add.end(), filter.begin(), filter.end());
    const TProcessResult added = Cli(add);
    ASSERT_EQ(added.status, 0) << added.err;
    // The ledger file does not exist before this add, so the first entry gets id 1.
    EXPECT_EQ(added.out, "1\n");

    TProcessOptions box;
    // Numbers on standard input may be padded and split by blanks, newlines or tabs. They are
    // recorded in ascending order as 005 015 999: three numbers at multiple 1, so a cost of 6.
    box.input = "  999\n005 015\t";
    const TProcessResult given =
        Cli({"ledger", "add", "--issue", "2026124", "--numbers", "-", "--ledger", ledger}, box);
    EXPECT_EQ(given.out, "2\n") << given.err;

    // Run without a ledger command, the filter prints the kept groups, each followed by a blank,
    // and then a newline.
    std::string groups = Cli(filter).out;
    groups.pop_back(); // the line end
    groups.pop_back(); // the blank after the last group
    // Each group is three digits, with one blank between groups, so n groups take 4n − 1
    // characters. For "005 015" that is 7 + 1 = 8, and 8 / 4 = 2.
    const int count = static_cast<int>(groups.size() + 1) / 4;
    const std::vector<std::string> lines = Lines(ReadFileBytes(ledger));
    ASSERT_EQ(lines.size(), 2u);
    // Fields holding an ASCII comma are quoted as in CSV. The sum and the forms are joined into
    // one conditions field. The cost is count × multiple 3 × price 2, hence count * 6.
    EXPECT_EQ(lines[0].substr(lines[0].find(",2026123,")),
              ",2026123,123,12,\"5,中\",\"和值 10-17；形态 组三,组六\",1,组选,3," + std::to_string(count) +
                  "," + std::to_string(count * 6) + "," + groups);
    // Numbers given outright leave the previous draw and every filter field empty, and are
    // recorded as 直选 at multiple 1.
    EXPECT_EQ(lines[1].substr(lines[1].find(",2026124,")), ",2026124,,,,,,直选,1,3,6,005 015 999");
}

TEST(CliLedger, TextsFromFilesAreRecordedAsTheSameTextsTyped)
{
    TTempDir dir;
    const std::string ledger = dir / "ledger.csv";
    // One kill text reaches the ledger four ways: typed, from utf8.txt, from gbk.txt, and from
    // standard input behind a byte-order mark.
    WriteFileBytes(dir / "utf8.txt", "12，34 杀");
    WriteFileBytes(dir / "gbk.txt", "12\xA3\xAC"
                                    "34 \xC9\xB1");
    TProcessOptions marked;
    marked.input = "\xEF\xBB\xBF"
                   "12，34 杀";
    const std::vector<std::vector<std::string>> kills = {
        {"--kill", "12，34 杀"}, {"--kill-file", dir / "utf8.txt"}, {"--kill-file", dir / "gbk.txt"}};
    // Each add is a separate run against the same ledger, so ids 1 to 3 follow in order here and
    // the piped run gets 4.
    for (const std::vector<std::string> &kill : kills) {
        std::vector<std::string> add = {"ledger", "add", "--issue", "1", "123", "--ledger", ledger};
        add.insert(add.end(), kill.begin(), kill.end());
        EXPECT_EQ(Cli(add).status, 0);
    }
    EXPECT_EQ(
        Cli({"ledger", "add", "--issue", "1", "123", "--kill-file", "-", "--ledger", ledger}, marked).status,
        0);
    const std::vector<std::string> lines = Lines(ReadFileBytes(ledger));
    ASSERT_EQ(lines.size(), 4u);
    // Each line is compared from the issue on, since the id and recording time differ from run to
    // run. All four must equal the first.
    for (const std::string &line : lines)
        EXPECT_EQ(line.substr(line.find(",1,123,")), lines[0].substr(lines[0].find(",1,123,")));
    // The first line, from the typed text, holds the kill exactly as typed in UTF-8. It stays
    // unquoted, since its full-width comma is not a CSV separator.
    EXPECT_NE(lines[0].find(",1,123,12，34 杀,"), std::string::npos) << lines[0];
}

TEST(CliLedger, TwoProgramsAddingAtOnceKeepEveryEntry)
{
    TTempDir dir;
    // $0 is the program, $1 the ledger; each loop prints its ids to a file of its own.
    const std::string script =
        "run() { for i in $(seq 50); do \"$0\" ledger add --issue 2026123 123 --ledger \"$1\" || return 1; "
        "done >\"$2\"; }; run \"$1\" \"$2\" & run \"$1\" \"$3\" & wait";
    // sh -c gives the script the program as $0, and the ledger and the two id files as $1 to $3.
    // Inside run, $1 is the ledger and $2 that loop's id file, while $0 stays the program. Both
    // loops run in the background, and wait joins them.
    const TProcessResult r =
        RunProcess({"/bin/sh", "-c", script, VOSTREL_CLI, dir / "ledger.csv", dir / "a.ids", dir / "b.ids"});
    // A failed add stops its loop, and its message would show here.
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(ReadFileBytes(dir / "ledger.csv"));
    // Fifty adds from each loop make 100 entries. An entry lost between the two writers would show
    // as fewer lines.
    EXPECT_EQ(lines.size(), 100u);
    std::set<std::string> ids;
    // The id is each line's first field.
    for (const std::string &line : lines)
        ids.insert(line.substr(0, line.find(',')));
    EXPECT_EQ(ids.size(), 100u) << "every entry has an id of its own";
    // And each program was told the id its entry got.
    std::set<std::string> printed;
    for (const char *name : {"a.ids", "b.ids"}) {
        const std::string text = ReadFileBytes(dir / name);
        // Each id that add printed ends in a newline, one per line of the file.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            printed.insert(text.substr(at, end - at));
            at = end + 1;
        }
    }
    // The ids printed by the two loops together must be exactly the ids written to the ledger.
    EXPECT_EQ(printed, ids);
}

TEST(CliLedger, TheDefaultLedgerLivesInTheUsersDataFolder)
{
    TTempDir dir;
    struct Case {
        std::vector<std::string> environment;
        std::string file;
    };
    // Without --ledger, the ledger goes to XDG_DATA_HOME/vostrel when that is an absolute path. An
    // empty or relative value falls back to HOME/.local/share/vostrel. The third case has a HOME
    // of its own, so its file starts fresh and holds exactly one entry like the others.
    const Case cases[] = {
        {{"XDG_DATA_HOME=" + dir / "data", "HOME=" + dir / "home"}, dir / "data/vostrel/ledger.csv"},
        {{"XDG_DATA_HOME=", "HOME=" + dir / "home"}, dir / "home/.local/share/vostrel/ledger.csv"},
        {{"XDG_DATA_HOME=relative/data", "HOME=" + dir / "home2"},
         dir / "home2/.local/share/vostrel/ledger.csv"},
    };
    for (const Case &c : cases) {
        TProcessOptions options;
        options.environment = c.environment;
        const TProcessResult r = Cli({"ledger", "add", "--issue", "1", "000"}, options);
        EXPECT_EQ(r.out, "1\n") << r.err;
        EXPECT_EQ(Lines(ReadFileBytes(c.file)).size(), 1u) << c.file;
        // List without --ledger must find the entry just added, so add and list settle on the same
        // default file.
        EXPECT_NE(Cli({"ledger", "list"}, options).out.find("第 1 期"), std::string::npos) << c.file;
    }
}

TEST(CliLedger, AChangeThatCannotBeWrittenOrMustWaitTooLongChangesNothing)
{
    TTempDir dir;
    const std::string ledger = dir / "ledger.csv";
    WriteFileBytes(ledger, kLedger);
    TProcessOptions limited;
    // Sets both the soft and the hard file size limit to 100 bytes. kLedger alone is longer, so
    // any rewrite of the ledger fails part way.
    limited.inChild = [] {
        rlimit limit{100, 100}; // fewer bytes than the ledger holds
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const TProcessResult r = Cli({"ledger", "add", "--issue", "1", "000", "--ledger", ledger}, limited);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("写文件 " + ledger + " 出错：文件太大"), std::string::npos) << r.err;
    // A write that fails part way must leave the ledger byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(ledger), kLedger);

    // Another program holds the lock for longer than the wait.
    const int held = open((ledger + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // While this descriptor holds an exclusive flock on the ledger's .lock file, both the add and
    // the remove wait only 50 ms. Each then gives up and reports Busy.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    TLedgerEntry entry;
    entry.issue = "1";
    entry.numbers = {0};
    const TLedgerAdd add = AddLedgerEntry(LedgerPlaceAt(ledger), entry, std::chrono::milliseconds(50));
    EXPECT_EQ(add.error.kind, TLedgerFileError::Kind::Busy);
    EXPECT_EQ(RemoveLedgerEntry(LedgerPlaceAt(ledger), 1, std::chrono::milliseconds(50)).kind,
              TLedgerFileError::Kind::Busy);
    // Closing the only descriptor releases the flock. The add with no wait given then succeeds
    // with id 4, showing the Busy calls wrote nothing.
    close(held);
    EXPECT_EQ(ReadFileBytes(ledger), kLedger);
    EXPECT_EQ(AddLedgerEntry(LedgerPlaceAt(ledger), entry).id, 4);
}

} // namespace
} // namespace vostrel::test
