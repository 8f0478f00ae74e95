// The draws file against what a hostile or unlucky user gives it: names that
// are no file, a full disk and a lock held by another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli_run.h"
#include "drawsfile.h"
#include "hostile_paths.h"
#include "process.h"

namespace vostrel::test {
namespace {

const std::string kHead = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
const std::string kDraws = kHead + "2025357,2025-12-29,123\r\n2025358,,456\r\n2026002,2026-01-02,789\r\n"
                                   "2026005,2026-01-05,000\r\n";
const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";

// A command that blocks fails here rather than hanging the test.
TProcessResult Bounded(std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", "10", VOSTREL_CLI, "draws"});
    return RunProcess(args);
}

std::set<std::string> Names(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CliDraws, AChangeThatCannotBeWrittenOrMustWaitTooLongChangesNothing)
{
    TTempDir dir;
    const std::string draws = dir / "draws.csv";
    WriteFileBytes(draws, kDraws);
    TProcessOptions limited;
    limited.inChild = [] {
        rlimit limit{100, 100}; // fewer bytes than the file holds
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const TProcessResult r = Cli({"draws", "import", kHistory, "--draws", draws}, limited);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("写文件 " + draws + " 出错：文件太大"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileBytes(draws), kDraws);

    // Another program holds the lock for longer than the wait.
    const int held = open((draws + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    TDrawEntry entry;
    entry.issue = "2026006";
    entry.number = 2026006;
    const TStoreWait shortWait(std::chrono::milliseconds(50));
    EXPECT_EQ(AddDrawToFile(DrawsPlaceAt(draws), entry, shortWait).error.kind, TDrawsFileError::Kind::Busy);
    EXPECT_EQ(RemoveDrawFromFile(DrawsPlaceAt(draws), 2026002, shortWait).error.kind,
              TDrawsFileError::Kind::Busy);
    EXPECT_EQ(LoadDrawsFile(DrawsPlaceAt(draws), shortWait).error.kind, TDrawsFileError::Kind::Busy);
    close(held);
    EXPECT_EQ(ReadFileBytes(draws), kDraws);
    EXPECT_EQ(AddDrawToFile(DrawsPlaceAt(draws), entry).total, 5);
}

const std::string kLedger =
    "\xEF\xBB\xBF编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码\r\n"
    "1,2026-01-01 10:00:00,2026002,,,,,,直选,2,3,12,147 258 369\r\n"
    "2,2026-01-01 10:00:01,2026005,,,,,,组选,1,2,4,019 455\r\n";

// The program's own files (the draws and the ledger) are replaced whole or
// not at all. Where the folder takes no new file, or lets no file of ours take
// the old one's place, a change is refused with that reason, even with the
// lock file already there; under a file-size limit that would cut a write in
// place short, every byte stays. A lock file that cannot be made stops the
// writer. Nothing new appears beside the files.
TEST(CliStores, AChangeTheFolderCannotTakeIsRefusedAndEveryByteStays)
{
    // Root writes where the mode bits say no: the commands run as nobody, from
    // a copy nobody can reach, under a limit below the files' sizes.
    std::string cli = VOSTREL_CLI;
    std::optional<TProgramCopy> copy;
    TProcessOptions nobody;
    if (geteuid() == 0) {
        copy.emplace(cli);
        cli = copy->path();
        nobody.environment = copy->environment();
    }
    nobody.inChild = [] {
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(101);
    };
    const char *kRefused = "：所在文件夹不允许新建或替换文件";
    const char *kLimit = "出错：文件太大";
    const char *kLockFolder = ".lock：是文件夹";
    const struct {
        const char *name;
        mode_t folderMode; // the folder's mode, set last
        bool lockIsFolder; // a folder where each lock file should be
        // Of draws import, draws add, draws remove, ledger remove and ledger
        // add (the one change written in place: an entry at the end, taken
        // back when cut short).
        std::array<const char *, 5> excerpts;
    } cases[] = {
        {"read-only folder", 0555, false, {kRefused, kRefused, kRefused, kRefused, kLimit}},
        // A file of ours can be made there and is written whole: the limit
        // stops it, or the folder refuses the rename of a smaller one.
        {"sticky folder", 01777, false, {kLimit, kLimit, kRefused, kLimit, kLimit}},
        {"lock file is a folder",
         0777,
         true,
         {kLockFolder, kLockFolder, kLockFolder, kLockFolder, kLockFolder}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir top(TReach::Everyone);
        const std::string dir = top / "data";
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        const std::string draws = dir + "/draws.csv", ledger = dir + "/ledger.csv";
        for (const auto &[path, bytes] : {std::pair{draws, kDraws}, std::pair{ledger, kLedger}}) {
            WriteFileBytes(path, bytes);
            ASSERT_EQ(chmod(path.c_str(), 0666), 0);
            if (c.lockIsFolder) {
                ASSERT_EQ(mkdir((path + ".lock").c_str(), 0777), 0);
            } else {
                WriteFileBytes(path + ".lock", "");
                ASSERT_EQ(chmod((path + ".lock").c_str(), 0666), 0);
            }
        }
        ASSERT_EQ(chmod(dir.c_str(), c.folderMode), 0);
        const std::set<std::string> names = Names(dir);

        const std::vector<std::string> changes[] = {
            {"draws", "import", kHistory, "--draws", draws},
            {"draws", "add", "2026006", "581", "--draws", draws},
            {"draws", "remove", "2025357", "--draws", draws},
            {"ledger", "remove", "2", "--ledger", ledger},
            {"ledger", "add", "--issue", "2026006", "123", "--ledger", ledger},
        };
        for (std::size_t i = 0; i < std::size(changes); ++i) {
            const std::vector<std::string> &args = changes[i];
            const std::string excerpt = c.excerpts[i];
            std::vector<std::string> argv = args;
            argv.insert(argv.begin(), {"/usr/bin/timeout", "-s", "KILL", "10", cli});
            const TProcessResult r = RunProcess(argv, nobody);
            EXPECT_EQ(r.status, 2) << args[0] << ' ' << args[1] << ": " << r.out << r.err;
            EXPECT_NE(r.err.find(excerpt), std::string::npos) << args[0] << ' ' << args[1] << ": " << r.err;
            EXPECT_EQ(ReadFileBytes(draws), kDraws) << args[0] << ' ' << args[1];
            EXPECT_EQ(ReadFileBytes(ledger), kLedger) << args[0] << ' ' << args[1];
        }
        EXPECT_EQ(Names(dir), names);
        chmod(dir.c_str(), 0755);
    }
}

// An import that brings nothing new writes nothing: a file with LF ends, as
// an editor may leave it, keeps every byte rather than coming back rewritten.
TEST(CliStores, AnImportWithNothingNewLeavesTheFileAsItWas)
{
    TTempDir dir;
    const std::string draws = dir / "draws.csv";
    ASSERT_EQ(Cli({"draws", "import", kHistory, "--draws", draws}).status, 0);
    std::string lf = ReadFileBytes(draws);
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    WriteFileBytes(draws, lf);
    const TProcessResult r = Cli({"draws", "import", kHistory, "--draws", draws});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(draws), lf);
}

struct Outcome {
    int status;
    const char *excerpt; // of standard output on success, of standard error otherwise
};

struct HostileCase {
    const char *name; // as HostilePaths names it
    Outcome list, remove, add;
    std::set<std::string> made; // new names in the folder afterwards
};

const Outcome kNotAFile{2, "不是普通文件（管道、设备或套接字）"};

class DrawsHostilePaths : public ::testing::TestWithParam<HostileCase> {};

// As for the ledger: nothing that is no file is opened or locked, a link is
// followed to the file itself, and a hard-linked file is read but never written.
TEST_P(DrawsHostilePaths, RefusedBeforeAnythingOpensOrLocksIt)
{
    const HostileCase &c = GetParam();
    TTempDir dir;
    THostilePath path;
    for (const THostilePath &p : HostilePaths(dir.path()))
        if (std::string(p.name) == c.name)
            path = p;
    ASSERT_FALSE(path.path.empty());
    if (path.regular)
        WriteFileBytes(path.path, kDraws); // in place: the hard link stays
    const std::set<std::string> before = Names(dir.path());

    for (const auto &[args, outcome] :
         {std::pair{std::vector<std::string>{"list"}, c.list},
          std::pair{std::vector<std::string>{"remove", "2025357"}, c.remove},
          std::pair{std::vector<std::string>{"add", "2026006", "581"}, c.add}}) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--draws", path.path});
        const TProcessResult r = Bounded(full);
        EXPECT_EQ(r.status, outcome.status) << args[0] << ": " << r.err;
        EXPECT_NE((r.status == 0 ? r.out : r.err).find(outcome.excerpt), std::string::npos)
            << args[0] << ": " << r.out << r.err;
    }
    std::set<std::string> made;
    for (const std::string &name : Names(dir.path()))
        if (!before.contains(name))
            made.insert(name);
    EXPECT_EQ(made, c.made);
    EXPECT_FALSE(std::filesystem::exists("/dev/zero.lock"));
    if (std::string(c.name) == "hard-link") {
        EXPECT_EQ(ReadFileBytes(dir / "second-name"), kDraws);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DrawsHostilePaths,
    ::testing::Values(
        HostileCase{"fifo", kNotAFile, kNotAFile, kNotAFile, {}},
        HostileCase{"device", kNotAFile, kNotAFile, kNotAFile, {}},
        HostileCase{"socket", kNotAFile, kNotAFile, kNotAFile, {}},
        HostileCase{"link-to-fifo", kNotAFile, kNotAFile, kNotAFile, {}},
        HostileCase{"folder", {2, "：是文件夹"}, {2, "：是文件夹"}, {2, "：是文件夹"}, {}},
        HostileCase{
            "missing-folder", {2, "：文件夹不存在"}, {2, "：文件夹不存在"}, {2, "：文件夹不存在"}, {}},
        // A link to a file still to be made: the file is made where it leads.
        HostileCase{"dangling-link",
                    {0, "还没有开奖号码"},
                    {2, "中没有第 2025357 期"},
                    {0, "新增第 2026006 期，共 1 期"},
                    {"nowhere", "nowhere.lock"}},
        HostileCase{"symlink", {0, "第 2026005 期"}, {0, "还有 3 期"}, {0, "共 4 期"}, {"target.lock"}},
        HostileCase{"hard-link",
                    {0, "第 2026005 期"},
                    {2, "文件有多个硬链接"},
                    {2, "文件有多个硬链接"},
                    {"linked.lock"}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
} // namespace vostrel::test
