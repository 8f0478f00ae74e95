// The ledger file against what a hostile or unlucky user gives it: names that
// are no file, two names of one file written at once, a full disk, a kill in
// the middle of a change, and the rule that an id is never given twice.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cli_run.h"
#include "hostile_paths.h"
#include "ledgerfile.h"

namespace vostrel::test {
namespace {

const std::string kHeader =
    "\xEF\xBB\xBF编号,记录时间,期号,上期,杀二码,胆码,条件,容错,玩法,倍数,注数,金额,号码\r\n";
const std::string kLedger = kHeader + "1,2026-01-01 10:00:00,2001002,,,,,,直选,2,3,12,147 258 369\r\n"
                                      "2,2026-01-01 10:00:01,2001005,,,,,,组选,1,2,4,019 455\r\n";

// A command that blocks fails here rather than hanging the test.
TProcessResult Bounded(std::vector<std::string> args)
{
    args.insert(args.begin(), {"/usr/bin/timeout", "-s", "KILL", "10", VOSTREL_CLI, "ledger"});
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

class LedgerHostilePaths : public ::testing::TestWithParam<HostileCase> {};

// Nothing that is no file is opened or locked, so nothing blocks and no lock
// file appears beside it; a link is followed to the file itself for the lock
// and the rewrite alike; a hard-linked ledger is read but never written.
TEST_P(LedgerHostilePaths, RefusedBeforeAnythingOpensOrLocksIt)
{
    const HostileCase &c = GetParam();
    TTempDir dir;
    THostilePath path;
    for (const THostilePath &p : HostilePaths(dir.path()))
        if (std::string(p.name) == c.name)
            path = p;
    ASSERT_FALSE(path.path.empty());
    if (path.regular)
        WriteFileBytes(path.path, kLedger); // in place: the hard link stays
    const std::set<std::string> before = Names(dir.path());

    for (const auto &[args, outcome] :
         {std::pair{std::vector<std::string>{"list"}, c.list},
          std::pair{std::vector<std::string>{"remove", "1"}, c.remove},
          std::pair{std::vector<std::string>{"add", "--issue", "2026001", "123"}, c.add}}) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--ledger", path.path});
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
        EXPECT_EQ(ReadFileBytes(dir / "second-name"), kLedger);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LedgerHostilePaths,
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
                    {0, "还没有记录"},
                    {2, "没有编号为 1 的记录"},
                    {0, "1\n"},
                    {"nowhere", "nowhere.lock"}},
        HostileCase{"symlink", {0, "第 2001005 期"}, {0, ""}, {0, "3\n"}, {"target.lock"}},
        HostileCase{"hard-link",
                    {0, "第 2001005 期"},
                    {2, "文件有多个硬链接"},
                    {2, "文件有多个硬链接"},
                    {"linked.lock"}}),
    [](const auto &info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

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

TEST(LedgerFile, ALinkAndItsFileAddedToAtOnceKeepEveryEntry)
{
    TTempDir dir;
    WriteFileBytes(dir / "ledger.csv", kLedger);
    ASSERT_EQ(symlink((dir / "ledger.csv").c_str(), (dir / "link.csv").c_str()), 0);
    const std::string script =
        "run() { for i in $(seq 20); do \"$0\" ledger add --issue 2026123 123 --ledger \"$1\" || return 1; "
        "done >\"$2\"; }; run \"$1\" \"$3\" & run \"$2\" \"$4\" & wait";
    const TProcessResult r = RunProcess({"/bin/sh", "-c", script, VOSTREL_CLI, dir / "ledger.csv",
                                         dir / "link.csv", dir / "a.ids", dir / "b.ids"});
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(ReadFileBytes(dir / "ledger.csv"));
    EXPECT_EQ(lines.size(), 42u);
    std::set<std::string> ids;
    for (const std::string &line : lines)
        ids.insert(line.substr(0, line.find(',')));
    EXPECT_EQ(ids.size(), 42u);
    // Each program was told the id its entry got.
    const std::string printed = ReadFileBytes(dir / "a.ids") + ReadFileBytes(dir / "b.ids");
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 40);
}

TEST(LedgerFile, AnIdIsNeverGivenTwice)
{
    TTempDir dir;
    // Written by an earlier version: no record of the ids but the entries'.
    WriteFileBytes(dir / "ledger.csv", kLedger);
    const TLedgerPlace place = LedgerPlaceAt(dir / "ledger.csv");
    TLedgerEntry entry;
    entry.issue = "2026001";
    entry.numbers = {123};
    ASSERT_TRUE(RemoveLedgerEntry(place, 2).Ok());
    EXPECT_EQ(AddLedgerEntry(place, entry).id, 3) << "2 was given before";
    ASSERT_TRUE(RemoveLedgerEntry(place, 3).Ok());
    EXPECT_EQ(AddLedgerEntry(place, entry).id, 4);
    // A removal tried again finds nothing rather than a later bet.
    EXPECT_EQ(RemoveLedgerEntry(place, 3).kind, TLedgerFileError::Kind::Unknown);
    // Emptied, the ledger still goes on from the highest id; and the file
    // stays one that the earlier version reads.
    ASSERT_TRUE(RemoveLedgerEntry(place, 1).Ok());
    ASSERT_TRUE(RemoveLedgerEntry(place, 4).Ok());
    EXPECT_EQ(AddLedgerEntry(place, entry).id, 5);
    const std::string bytes = ReadFileBytes(dir / "ledger.csv");
    EXPECT_EQ(bytes.substr(0, kHeader.size()), kHeader);
    EXPECT_TRUE(ReadLedger(bytes).Ok());
    EXPECT_EQ(Lines(bytes).size(), 1u);
}

// A ledger of a few megabytes, so that a change takes long enough to be cut.
std::string LargeLedger()
{
    std::string numbers;
    for (int n = 0; n < 1000; ++n)
        numbers +=
            (n ? " " : "") + std::string{char('0' + n / 100), char('0' + n / 10 % 10), char('0' + n % 10)};
    std::string text = kHeader;
    for (int id = 1; id <= 3000; ++id)
        text += std::to_string(id) + ",2026-01-01 10:00:00,2026001,,,,,,直选,1,1000,2000," + numbers + "\r\n";
    return text;
}

// Killed at any moment, a change leaves the ledger as it was or as it was
// to be, never cut; a change cut short is taken back by the next command.
// An entry the reader would refuse is not added: its one line would make
// every entry of the file unreadable.
TEST(LedgerFile, AnEntryTheLedgerCouldNotReadBackIsRefused)
{
    TTempDir dir;
    WriteFileBytes(dir / "ledger.csv", kLedger);
    const TLedgerPlace place = LedgerPlaceAt(dir / "ledger.csv");
    struct Case {
        const char *what;
        bool group;
        std::vector<int> numbers;
    };
    for (const Case &c : {Case{"a triple as a group", true, {0}}, Case{"past 999", false, {1000}}}) {
        TLedgerEntry entry;
        entry.issue = "2026001";
        entry.group = c.group;
        entry.numbers = c.numbers;
        const TLedgerAdd added = AddLedgerEntry(place, entry);
        EXPECT_EQ(added.error.kind, TLedgerFileError::Kind::BadEntry) << c.what;
        EXPECT_FALSE(added.error.detail.empty()) << c.what;
        EXPECT_EQ(ReadFileBytes(dir / "ledger.csv"), kLedger) << c.what;
    }
    EXPECT_TRUE(LoadLedgerFile(place).error.Ok());
}

TEST(LedgerFile, AChangeKilledHalfwayLeavesTheLedgerWhole)
{
    TTempDir dir;
    const std::string path = dir / "ledger.csv";
    const std::string before = LargeLedger();
    WriteFileBytes(path, before);
    ASSERT_EQ(link(path.c_str(), (dir / "second-name").c_str()), 0);
    for (const bool linked : {true, false}) {
        if (!linked) {
            ASSERT_EQ(unlink((dir / "second-name").c_str()), 0);
        }
        for (int delay = 0; delay < 40; delay += 4) {
            for (const std::vector<std::string> &args :
                 {std::vector<std::string>{"add", "--issue", "2026002", "123"},
                  std::vector<std::string>{"remove", "7"}}) {
                WriteFileBytes(path, before);
                std::vector<std::string> argv = {VOSTREL_CLI, "ledger"};
                argv.insert(argv.end(), args.begin(), args.end());
                argv.insert(argv.end(), {"--ledger", path});
                const pid_t child = fork();
                if (child == 0) {
                    std::vector<char *> raw;
                    for (std::string &arg : argv)
                        raw.push_back(arg.data());
                    raw.push_back(nullptr);
                    const int null = ::open("/dev/null", O_WRONLY);
                    dup2(null, 1);
                    dup2(null, 2);
                    execv(raw[0], raw.data());
                    _exit(127);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                const TProcessResult list = Cli({"ledger", "list", "--ledger", path});
                const std::string after = ReadFileBytes(path);
                if (linked) {
                    EXPECT_EQ(after, before) << args[0] << " after " << delay << " ms";
                    continue;
                }
                EXPECT_EQ(list.status, 0) << args[0] << " after " << delay << " ms: " << list.err;
                const std::size_t lines = Lines(after).size();
                EXPECT_TRUE(lines == 3000 || lines == (args[0] == "add" ? 3001u : 2999u))
                    << args[0] << " after " << delay << " ms: " << lines << " lines";
                EXPECT_EQ(after.compare(0, before.size() / 2, before, 0, before.size() / 2), 0);
            }
        }
    }
}

// On a disk with no room left, a change fails and the ledger stays as it was.
TEST(LedgerFile, AFullDiskLeavesTheLedgerAsItWas)
{
    TTempDir dir;
    const std::string disk = dir / "disk";
    mkdir(disk.c_str(), 0700);
    if (mount("vostrel-test", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "a small disk needs mount(2), which is not allowed here";
    const std::string path = disk + "/ledger.csv";
    const std::string before = LargeLedger().substr(0, 600 * 1024);
    const std::string whole = before.substr(0, before.rfind("\r\n") + 2);
    WriteFileBytes(path, whole);
    // A reading leaves the lock file its one block; the rest of the disk is filled.
    ASSERT_EQ(Bounded({"list", "--ledger", path}).status, 0);
    {
        const std::string filler = disk + "/filler";
        FILE *f = fopen(filler.c_str(), "wb");
        std::string block(4096, 'x');
        while (f && fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
        }
        if (f)
            fclose(f);
    }
    // A second name first: a rewrite in place would be cut to the disk's size.
    ASSERT_EQ(link(path.c_str(), (disk + "/second-name").c_str()), 0);
    const std::vector<std::string> add = {"add", "--issue", "2026002", "123", "--ledger", path};
    const std::vector<std::string> remove = {"remove", "7", "--ledger", path};
    for (const auto &[args, reason] :
         {std::pair{add, "文件有多个硬链接"}, std::pair{remove, "文件有多个硬链接"},
          std::pair{add, "磁盘已满"}, std::pair{remove, "磁盘已满"}}) {
        if (reason == std::string_view("磁盘已满"))
            unlink((disk + "/second-name").c_str());
        const TProcessResult r = Bounded(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(path), whole) << args[0];
    }
    EXPECT_EQ(Bounded({"list", "--ledger", path}).status, 0);
    umount2(disk.c_str(), MNT_DETACH);
}

} // namespace
} // namespace vostrel::test
