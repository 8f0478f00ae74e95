// The draws file against what a hostile or unlucky user gives it: names that
// are no file, a full disk and a lock held by another program.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include "cli_run.h"
#include "drawsfile.h"
#include "hostile_paths.h"

namespace vostrel::test {
namespace {

const std::string kHead = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
const std::string kDraws = kHead + "2025357,2025-12-29,123\r\n2025358,,456\r\n2026002,2026-01-02,789\r\n"
                                   "2026005,2026-01-05,000\r\n";
const std::string kHistory = std::string(VOSTREL_TEST_DATA) + "/history.txt";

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
    const TLedgerWait shortWait(std::chrono::milliseconds(50));
    EXPECT_EQ(AddDrawToFile(DrawsPlaceAt(draws), entry, shortWait).error.kind, TDrawsFileError::Kind::Busy);
    EXPECT_EQ(RemoveDrawFromFile(DrawsPlaceAt(draws), 2026002, shortWait).error.kind,
              TDrawsFileError::Kind::Busy);
    EXPECT_EQ(LoadDrawsFile(DrawsPlaceAt(draws), shortWait).error.kind, TDrawsFileError::Kind::Busy);
    close(held);
    EXPECT_EQ(ReadFileBytes(draws), kDraws);
    EXPECT_EQ(AddDrawToFile(DrawsPlaceAt(draws), entry).total, 5);
}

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
