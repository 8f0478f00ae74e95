// vostrel-cli fed what a careless script may feed it: empty and binary files,
// huge input on standard input, sources that never end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <grp.h>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "cli_run.h"
#include "hostile_paths.h"
#include "reference.h"

namespace vostrel::test {
namespace {

TEST(CliHostile, EmptyFilesActLikeNoText)
{
    TTempDir dir;
    WriteFileBytes(dir / "empty", "");
    EXPECT_EQ(Cli({"123", "--kill-file", dir / "empty", "--banker-file", dir / "empty", "--count"}).out,
              "762\n");
}

TEST(CliHostile, BinaryFilesGiveTheLiteralRulesResult)
{
    TTempDir dir;
    std::mt19937 rng(7);
    std::string kill(1 << 20, '\0'), banker(4096, '\0');
    // Any byte but the digits 5-9, whose pairs then live, so that some numbers pass.
    for (char &c : kill) {
        const unsigned byte = rng() % 256 < 20 ? '0' + rng() % 5 : rng() % 256;
        c = static_cast<char>(byte >= '5' && byte <= '9' ? byte - 5 : byte);
    }
    for (char &c : banker)
        c = static_cast<char>(rng() % 40 == 0 ? '7' : (rng() % 2 ? 'a' : '\0'));
    WriteFileBytes(dir / "kill.bin", kill);
    WriteFileBytes(dir / "banker.bin", banker);
    const TProcessResult r =
        Cli({"456", "--kill-file", dir / "kill.bin", "--banker-file", dir / "banker.bin"});
    const std::string expected = reference::Results({4, 5, 6}, kill, banker);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected + "\n");
}

TEST(CliHostile, HugeStandardInputInBoundedMemory)
{
    // 64 MiB that never kills every pair, so all of it must be read. Measured
    // against the same command on 64 KiB of it: a child's peak starts from
    // what this process holds when it forks, which a sanitizer makes large.
    TProcessOptions huge;
    huge.input = std::string(1 << 16, ' ');
    for (std::size_t i = 0; i + 6 <= huge.input.size(); i += 6)
        huge.input.replace(i, 5, "12 34");
    const std::string count = std::to_string(reference::Results({1, 2, 3}, "12 34").size() / 4) + "\n";
    const TProcessResult small = Cli({"123", "--kill-file", "-", "--count"}, huge);
    EXPECT_EQ(small.out, count);
    huge.inputRepeat = 64 * 16;
    const TProcessResult r = Cli({"123", "--kill-file", "-", "--count"}, huge);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, count);
    EXPECT_LT(r.peakKb - small.peakKb, 16 * 1024) << "the input is streamed, not held";
}

TEST(CliHostile, EndlessSourceIsCutOffWithAnError)
{
    const TProcessResult r = Cli({"123", "--banker-file", "/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("/dev/zero 超过 1 GiB，不再读取"), std::string::npos) << r.err;
}

TEST(CliHostile, EndlessFifoThatKillsEveryPairStillGivesTheResult)
{
    TTempDir dir;
    const std::string fifo = dir / "pairs";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The writer never stops by itself; the reader stops once more text can
    // change nothing, and the writer then sees a closed pipe.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        std::string everything;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                everything += std::string{char('0' + a), char('0' + b), ' '};
        while (write(fd, everything.data(), everything.size()) > 0) {
        }
        close(fd);
    });
    const TProcessResult r = Cli({"123", "--kill-file", fifo});
    // Should the CLI never have opened the FIFO, the writer still waits in
    // open(): a reader of our own releases it, and closing that reader ends
    // its writes, so the test fails instead of hanging.
    const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (release >= 0)
        close(release);
    writer.join();
    // Every pair is killed: nothing passes, which is said rather than printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("一注不剩"), std::string::npos) << r.err;
}

// What each kind of file that cannot be read is called, for the history and
// both texts alike.
TEST(CliHostile, FilesThatCannotBeOpenedSayWhy)
{
    TTempDir dir(TReach::Everyone);
    WriteFileBytes(dir / "secret", "12");
    ASSERT_EQ(chmod((dir / "secret").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0755), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket";
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    // Root reads whatever the mode bits say: the command runs as nobody, from a
    // copy nobody can reach.
    std::string cli = VOSTREL_CLI;
    std::optional<TProgramCopy> copy;
    TProcessOptions nobody;
    if (geteuid() == 0) {
        copy.emplace(cli);
        cli = copy->path();
        nobody.environment = copy->environment();
        nobody.inChild = [] {
            const gid_t gid = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(65534) != 0)
                _exit(101);
        };
    }
    const struct {
        const char *name;
        const char *reason;
    } files[] = {{"missing", "不存在"},
                 {"folder", "是文件夹"},
                 {"secret", "没有权限"},
                 {"socket", "不是普通文件（管道、设备或套接字）"}};
    for (const auto &file : files) {
        const std::string path = dir / file.name;
        const std::string message = "vostrel-cli: 不能打开文件 " + path + "：" + file.reason + "\n";
        for (const std::vector<std::string> &args : {std::vector<std::string>{"backtest", path},
                                                     {"123", "--kill-file", path},
                                                     {"backtest", "-", "--banker-file", path}}) {
            std::vector<std::string> argv = args;
            argv.insert(argv.begin(), cli);
            const TProcessResult r = RunProcess(argv, nobody);
            EXPECT_EQ(r.status, 2) << path;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, message);
        }
    }
    close(sock);

    // What is not a regular file but can be read still is.
    TProcessOptions input;
    input.input = "12";
    EXPECT_EQ(Cli({"123", "--kill-file", "/dev/stdin", "--count"}, input).out, "717\n");
}

// However the output is named, it is never the file being read: nothing is
// written, the file keeps its bytes.
TEST(CliHostile, NeverWritesOverAFileItReads)
{
    TTempDir dir;
    const std::string history = "2024001 123\n2024002 051\n2024003 999\n";
    WriteFileBytes(dir / "h.txt", history);
    WriteFileBytes(dir / "k.txt", "12");
    ASSERT_EQ(symlink("h.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(link((dir / "h.txt").c_str(), (dir / "hard.txt").c_str()), 0);
    const std::string dotted = dir.path() + "/./h.txt";

    for (const std::string &csv : {dir / "h.txt", dir / "link.txt", dir / "hard.txt", dotted}) {
        for (const std::vector<std::string> &args :
             {std::vector<std::string>{"backtest", dir / "h.txt", "--csv", csv},
              {"backtest", dir / "k.txt", "--kill-file", dir / "h.txt", "--csv", csv},
              {"backtest", dir / "k.txt", "--banker-file", csv, "--csv", dir / "h.txt"},
              {"123", "--kill-file", csv, "--output", dir / "h.txt"},
              {"123", "--banker-file", dir / "h.txt", "--count", "--output", csv}}) {
            const TProcessResult r = Cli(args);
            EXPECT_EQ(r.status, 2) << csv;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find("它就是要读的文件"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFileBytes(dir / "h.txt"), history);
        }
    }
    TProcessOptions fromStdin;
    fromStdin.input = history;
    EXPECT_EQ(Cli({"backtest", "-", "--csv", dir / "h.txt"}, fromStdin).status, 0)
        << "standard input is a pipe here, not the file";
    EXPECT_NE(ReadFileBytes(dir / "h.txt"), history);
}

TEST(CliHostile, HistoryPastTheReadLimitIsRefused)
{
    // A sparse file: its size alone is refused, before a byte is read.
    TTempDir dir;
    const std::string big = dir / "big.txt";
    WriteFileBytes(big, "");
    ASSERT_EQ(truncate(big.c_str(), (off_t{256} << 20) + 1), 0);
    for (const std::string &history : {big, std::string("/dev/zero")}) {
        const TProcessResult r = Cli({"backtest", history});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "vostrel-cli: " + history + " 超过 256 MiB，不是开奖历史文件\n");
    }
}

TEST(CliHostile, HistoryFileIsHeldOnceInMemory)
{
    // 80 MiB of comment lines around three draws: a string doubling as it
    // grows would hold 128 MiB at one point. Measured against the same
    // command on the three draws alone, as a sanitizer adds its own memory.
    // The file is made in a scope of its own: a child's peak starts from
    // what this process holds when it forks.
    TTempDir dir;
    const std::string draws = "2024001 123\n2024002 051\n2024003 999\n";
    {
        std::string history = draws;
        const std::string comment = "#" + std::string(1022, 'x') + "\n";
        history.reserve(std::size_t{80} << 20);
        while (history.size() + comment.size() <= (std::size_t{80} << 20))
            history += comment;
        WriteFileBytes(dir / "big.txt", history);
    }
    WriteFileBytes(dir / "small.txt", draws);
    const TProcessResult small = Cli({"backtest", dir / "small.txt", "--json"});
    const TProcessResult big = Cli({"backtest", dir / "big.txt", "--json"});
    EXPECT_EQ(big.status, 0) << big.err;
    EXPECT_EQ(big.out, small.out);
    EXPECT_LT(big.peakKb - small.peakKb, 96 * 1024);
}

TEST(CliHostile, OutOfMemoryIsAMessageNotACrash)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit";
#endif
#endif
    // A million draws take a few hundred MiB once read; 64 MiB is plenty for
    // the program and a small history.
    TTempDir dir;
    {
        std::string history;
        for (int i = 0; i < 1'000'000; ++i)
            history += std::to_string(1'000'000 + i) + ' ' + std::to_string(100 + i % 900) + '\n';
        WriteFileBytes(dir / "big.txt", history);
    }
    WriteFileBytes(dir / "small.txt", "2024001 123\n2024002 051\n");
    TProcessOptions limited;
    limited.inChild = [] {
        const rlimit limit{64 << 20, 64 << 20};
        setrlimit(RLIMIT_AS, &limit);
    };
    EXPECT_EQ(Cli({"backtest", dir / "small.txt", "--json"}, limited).status, 0);
    const TProcessResult r = Cli({"backtest", dir / "big.txt", "--json"}, limited);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "vostrel-cli: 内存不足，无法完成\n");
}

// The hostile names, read and written by the command line: a stream a script
// feeds is taken as the shell takes it, everything else is refused at once
// with the reason from the one table, and nothing is made beside a refusal.
namespace hostile {

const std::string kFolderRefused = "是文件夹";
const std::string kNotRegular = "不是普通文件（管道、设备或套接字）";

// A command that blocks is ended by the alarm, which outlives exec, and so
// fails the test instead of hanging it.
TProcessOptions Guarded()
{
    TProcessOptions options;
    options.inChild = [] { alarm(30); };
    return options;
}

// Opens a FIFO's write end once someone reads it, without ever blocking, and
// writes bytes; gives up after a while.
std::future<void> FeedFifo(const std::string &path, std::string bytes)
{
    return std::async(std::launch::async, [path, bytes] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int fd = -1;
        while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
               std::chrono::steady_clock::now() < until)
            usleep(5000);
        if (fd < 0)
            return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        (void)!write(fd, bytes.data(), bytes.size());
        close(fd);
    });
}

// A reader that comes to a FIFO late, as a script's reader started a moment
// after the writer does, and reads to the end; it never blocks for ever.
std::future<std::string> ReadFifoLate(const std::string &path, int delayMs)
{
    return std::async(std::launch::async, [path, delayMs] {
        usleep(static_cast<useconds_t>(delayMs) * 1000);
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string bytes;
        if (fd < 0)
            return bytes;
        char buffer[4096];
        for (pollfd p{fd, POLLIN, 0}; poll(&p, 1, 5000) > 0;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        close(fd);
        return bytes;
    });
}

std::set<std::string> Entries(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().string());
    return names;
}

bool IsFifo(const std::string &name)
{
    return name == "fifo" || name == "link-to-fifo";
}

} // namespace hostile

TEST(CliHostile, HistoryFromEveryHostileName)
{
    signal(SIGPIPE, SIG_IGN); // a feeder whose reader went away must not end the test
    const std::string history = "2024001 123\n2024002 051\n2024003 999\n";
    TTempDir ok;
    WriteFileBytes(ok / "h.txt", history);
    const std::string expected = Cli({"backtest", ok / "h.txt", "--json"}).out;
    ASSERT_FALSE(expected.empty());

    const std::map<std::string, std::string> refusals = {
        {"folder", hostile::kFolderRefused},
        {"socket", hostile::kNotRegular},
        {"dangling-link", "不存在"},
        {"missing-folder", "文件夹不存在"},
    };
    TTempDir dir;
    for (const THostilePath &path : HostilePaths(dir.path())) {
        SCOPED_TRACE(path.name);
        std::future<void> feeder;
        if (hostile::IsFifo(path.name))
            feeder = hostile::FeedFifo(path.path, history);
        const TProcessResult r = Cli({"backtest", path.path, "--json"}, hostile::Guarded());
        if (feeder.valid())
            feeder.get();
        if (hostile::IsFifo(path.name)) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, expected);
        } else if (const auto refusal = refusals.find(path.name); refusal != refusals.end()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "vostrel-cli: 不能打开文件 " + path.path + "：" + refusal->second + "\n");
        } else {
            // The device is read until the limit, a regular file read whole:
            // neither is a history, and neither is refused for its kind.
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err.find("不能打开文件"), std::string::npos) << r.err;
        }
    }
}

TEST(CliHostile, OutputOntoEveryHostileName)
{
    signal(SIGPIPE, SIG_IGN);
    const std::string expected = Cli({"123", "--count"}).out;
    ASSERT_FALSE(expected.empty());
    const std::map<std::string, std::string> refusals = {
        {"folder", hostile::kFolderRefused},
        {"socket", hostile::kNotRegular},
        {"missing-folder", "文件夹不存在"},
    };
    TTempDir dir;
    for (const THostilePath &path : HostilePaths(dir.path())) {
        SCOPED_TRACE(path.name);
        const std::set<std::string> before = hostile::Entries(dir.path());
        // The reader comes after the command has started, as a script's
        // reader started beside it may: the command waits as the shell's > would.
        std::future<std::string> reader;
        if (hostile::IsFifo(path.name))
            reader = hostile::ReadFifoLate(path.path, 300);
        const TProcessResult r = Cli({"123", "--count", "--output", path.path}, hostile::Guarded());
        const std::string read = reader.valid() ? reader.get() : std::string();

        std::set<std::string> after = hostile::Entries(dir.path());
        if (path.name == std::string("dangling-link"))
            after.erase(dir / "nowhere"); // the link's target is made, and only it
        EXPECT_EQ(after, before) << "nothing is left beside the target";
        if (const auto refusal = refusals.find(path.name); refusal != refusals.end()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "vostrel-cli: 不能写入文件 " + path.path + "：" + refusal->second + "\n");
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (hostile::IsFifo(path.name)) {
            EXPECT_EQ(read, expected);
        } else if (path.name != std::string("device")) {
            EXPECT_EQ(ReadFileBytes(path.path), expected);
        }
    }
    EXPECT_EQ(ReadFileBytes(dir / "second-name"), expected) << "a second name shares what was written";
}

} // namespace
} // namespace vostrel::test
