// Writing over every kind of file a user may name. Each target is made for
// real in a fresh folder, written by a child process (as root, as an ordinary
// user, or with a file-size limit that acts as a full disk), and then
// inspected: what kind of file it is, its mode, links, inode and bytes, and
// that nothing else in the folder came or went.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <grp.h>
#include <map>
#include <poll.h>
#include <set>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hostile_paths.h"
#include "process.h"
#include "safewrite.h"
#include "safewrite_child.h"

namespace vostrel::test {
namespace {

using Status = TWriteResult::Status;
namespace fs = std::filesystem;

enum class Bytes { New, Earlier, Unread };
enum class Inode { Replaced, Kept, Created };

struct TargetCase {
    const char *name;
    std::function<void(const std::string &dir)> make;
    std::string target; // handed to the writer, relative to the folder
    As as;
    Status status;
    std::string inspect; // where the bytes must end up; "" when nothing may exist
    mode_t type;
    mode_t mode; // 0: what a new file gets from the umask
    nlink_t links;
    Bytes bytes;
    Inode inode;
    bool fifoReader = false;
};

void MakeSocket(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    close(fd); // the node stays, with no one listening
}

void Link(const char *target, const std::string &link)
{
    ASSERT_EQ(symlink(target, link.c_str()), 0);
}

void PrintTo(const TargetCase &c, std::ostream *out)
{
    *out << c.name;
}

const std::string kLongName = std::string(251, 'n') + ".txt";

const TargetCase kCases[] = {
    {"Regular", [](auto &d) { MakeFile(d + "/out.txt", 0644, kNobody); }, "out.txt", As::Root,
     Status::Written, "out.txt", S_IFREG, 0644, 1, Bytes::New, Inode::Replaced},
    {"Missing", [](auto &) {}, "out.txt", As::Root, Status::Written, "out.txt", S_IFREG, 0, 1, Bytes::New,
     Inode::Created},
    {"Mode0600", [](auto &d) { MakeFile(d + "/out.txt", 0600); }, "out.txt", As::Root, Status::Written,
     "out.txt", S_IFREG, 0600, 1, Bytes::New, Inode::Replaced},
    {"LongName", [](auto &d) { MakeFile(d + "/" + kLongName, 0644); }, kLongName, As::Root, Status::Written,
     kLongName, S_IFREG, 0644, 1, Bytes::New, Inode::Replaced},
    {"ChainOfRelativeLinks",
     [](auto &d) {
         fs::create_directories(d + "/real");
         fs::create_directories(d + "/links");
         MakeFile(d + "/real/out.txt", 0640);
         Link("../real/out.txt", d + "/links/b");
         Link("links/b", d + "/a.txt");
     },
     "a.txt", As::Root, Status::Written, "real/out.txt", S_IFREG, 0640, 1, Bytes::New, Inode::Replaced},
    {"DanglingLink",
     [](auto &d) {
         fs::create_directories(d + "/real");
         Link("real/new.txt", d + "/a.txt");
     },
     "a.txt", As::Root, Status::Written, "real/new.txt", S_IFREG, 0, 1, Bytes::New, Inode::Created},
    {"LinkLoop",
     [](auto &d) {
         Link("b.txt", d + "/a.txt");
         Link("a.txt", d + "/b.txt");
     },
     "a.txt", As::Root, Status::CannotCreate, "a.txt", S_IFLNK, 0777, 1, Bytes::Unread, Inode::Kept},
    {"HardLink",
     [](auto &d) {
         MakeFile(d + "/out.txt", 0644);
         ASSERT_EQ(link((d + "/out.txt").c_str(), (d + "/twin.txt").c_str()), 0);
     },
     "out.txt", As::Root, Status::Written, "twin.txt", S_IFREG, 0644, 2, Bytes::New, Inode::Kept},
    {"FifoWithReader", [](auto &d) { MakeNode(d + "/fifo", S_IFIFO); }, "fifo", As::Root, Status::Written,
     "fifo", S_IFIFO, 0600, 1, Bytes::New, Inode::Kept, true},
    {"FifoWithoutReader", [](auto &d) { MakeNode(d + "/fifo", S_IFIFO); }, "fifo", As::Root,
     Status::CannotCreate, "fifo", S_IFIFO, 0600, 1, Bytes::Unread, Inode::Kept},
    {"NullDevice", [](auto &d) { MakeNode(d + "/null", S_IFCHR, makedev(1, 3)); }, "null", As::Root,
     Status::Written, "null", S_IFCHR, 0600, 1, Bytes::Unread, Inode::Kept},
    {"FullDevice", [](auto &d) { MakeNode(d + "/full", S_IFCHR, makedev(1, 7)); }, "full", As::Root,
     Status::ShortWrite, "full", S_IFCHR, 0600, 1, Bytes::Unread, Inode::Kept},
    {"Socket", [](auto &d) { MakeSocket(d + "/socket"); }, "socket", As::Root, Status::CannotCreate, "socket",
     S_IFSOCK, 0, 1, Bytes::Unread, Inode::Kept},
    {"Folder", [](auto &d) { fs::create_directories(d + "/out.txt"); }, "out.txt", As::Root,
     Status::CannotCreate, "out.txt", S_IFDIR, 0, 2, Bytes::Unread, Inode::Kept},
    {"MissingFolder", [](auto &) {}, "none/out.txt", As::Root, Status::CannotCreate, "", 0, 0, 0,
     Bytes::Unread, Inode::Kept},
    {"ReadOnlyFolderWritableFile",
     [](auto &d) {
         fs::create_directories(d + "/ro");
         MakeFile(d + "/ro/out.txt", 0666, kNobody);
         ASSERT_EQ(chmod((d + "/ro").c_str(), 0555), 0);
     },
     "ro/out.txt", As::Nobody, Status::Written, "ro/out.txt", S_IFREG, 0666, 1, Bytes::New, Inode::Kept},
    {"ReadOnlyFolderReadOnlyFile",
     [](auto &d) {
         fs::create_directories(d + "/ro");
         MakeFile(d + "/ro/out.txt", 0644);
         ASSERT_EQ(chmod((d + "/ro").c_str(), 0555), 0);
     },
     "ro/out.txt", As::Nobody, Status::CannotCreate, "ro/out.txt", S_IFREG, 0644, 1, Bytes::Earlier,
     Inode::Kept},
    {"ReadOnlyFileInWritableFolder",
     [](auto &d) {
         fs::create_directories(d + "/rw");
         MakeFile(d + "/rw/out.txt", 0444, kNobody);
         ASSERT_EQ(chmod((d + "/rw").c_str(), 0777), 0);
     },
     "rw/out.txt", As::Nobody, Status::CannotCreate, "rw/out.txt", S_IFREG, 0444, 1, Bytes::Earlier,
     Inode::Kept},
    // Written in place, but only once the room for the new bytes is there: a
    // limit or a full disk refuses it with the old bytes as they were.
    {"ReadOnlyFolderWritableFileFullDisk",
     [](auto &d) {
         fs::create_directories(d + "/ro");
         MakeFile(d + "/ro/out.txt", 0666, kNobody);
         ASSERT_EQ(chmod((d + "/ro").c_str(), 0555), 0);
     },
     "ro/out.txt", As::NobodyFullDisk, Status::ShortWrite, "ro/out.txt", S_IFREG, 0666, 1, Bytes::Earlier,
     Inode::Kept},
    {"HardLinkFullDisk",
     [](auto &d) {
         MakeFile(d + "/out.txt", 0644);
         ASSERT_EQ(link((d + "/out.txt").c_str(), (d + "/twin.txt").c_str()), 0);
     },
     "out.txt", As::FullDisk, Status::ShortWrite, "twin.txt", S_IFREG, 0644, 2, Bytes::Earlier, Inode::Kept},
    {"StickyFolderFileOfAnotherUser",
     [](auto &d) {
         fs::create_directories(d + "/tmp");
         MakeFile(d + "/tmp/out.txt", 0666);
         ASSERT_EQ(chmod((d + "/tmp").c_str(), 01777), 0);
     },
     "tmp/out.txt", As::Nobody, Status::Written, "tmp/out.txt", S_IFREG, 0666, 1, Bytes::New, Inode::Kept},
    {"FullDisk", [](auto &d) { MakeFile(d + "/out.txt", 0644); }, "out.txt", As::FullDisk, Status::ShortWrite,
     "out.txt", S_IFREG, 0644, 1, Bytes::Earlier, Inode::Kept},
    {"FullDiskNewFile", [](auto &) {}, "out.txt", As::FullDisk, Status::ShortWrite, "", 0, 0, 0,
     Bytes::Unread, Inode::Kept},
};

std::string ReadAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

class WriteOver : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WriteOver, KeepsWhatThePolicyPromises)
{
    const TargetCase &c = GetParam();
    TTempDir tempDir(TReach::Everyone); // an ordinary user must reach the targets
    const std::string &dir = tempDir.path();
    c.make(dir);
    const std::string inspect = dir + "/" + c.inspect;

    struct stat before {};
    const bool existed = !c.inspect.empty() && lstat(inspect.c_str(), &before) == 0;
    const std::set<std::string> entriesBefore = Entries(dir);
    int reader = -1;
    if (c.fifoReader)
        reader = open(inspect.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    EXPECT_EQ(WriteInChild(dir, c.target, c.as), static_cast<int>(c.status));

    std::string readBack;
    if (reader >= 0) {
        readBack = ReadAll(reader);
        close(reader);
    }

    // Only the target itself may have come into being; no temporary file stays.
    std::set<std::string> entriesAfter = Entries(dir);
    if (c.inode == Inode::Created)
        entriesAfter.erase(c.inspect);
    EXPECT_EQ(entriesAfter, entriesBefore);

    struct stat after {};
    if (c.inspect.empty()) {
        EXPECT_NE(lstat((dir + "/" + c.target).c_str(), &after), 0) << "nothing may be left at " << c.target;
        return;
    }
    ASSERT_EQ(lstat(inspect.c_str(), &after), 0) << c.inspect;
    EXPECT_EQ(after.st_mode & S_IFMT, c.type);
    if (c.mode != 0 || c.inode == Inode::Created) {
        EXPECT_EQ(after.st_mode & 07777, c.mode ? c.mode : NewFileMode());
    }
    EXPECT_EQ(after.st_nlink, c.links);
    switch (c.inode) {
    case Inode::Created:
        // Owned by whoever wrote it, not handed an owner from elsewhere.
        EXPECT_EQ(after.st_uid, c.as == As::Nobody ? kNobody : getuid());
        break;
    case Inode::Kept:
        ASSERT_TRUE(existed);
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
        break;
    case Inode::Replaced:
        ASSERT_TRUE(existed);
        EXPECT_NE(after.st_ino, before.st_ino) << "a complete new file took the old one's place";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        break;
    }
    if (c.fifoReader) {
        EXPECT_EQ(readBack, kNew);
    } else if (c.bytes != Bytes::Unread) {
        EXPECT_EQ(ReadFileBytes(inspect), c.bytes == Bytes::New ? kNew : kEarlier);
    }

    // Whatever was named is still what it was: a link stays a link.
    struct stat named {};
    ASSERT_EQ(lstat((dir + "/" + c.target).c_str(), &named), 0);
    if (c.target != c.inspect && c.links == 1) {
        EXPECT_TRUE(S_ISLNK(named.st_mode)) << c.target;
    } else if (c.links == 2 && c.type == S_IFREG) {
        EXPECT_EQ(named.st_ino, after.st_ino) << "the other name still shares the file";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteOver, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WriteOverFifo, ReaderLeavingIsAShortWriteNotACrash)
{
    TTempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Far more than a pipe holds: the writer waits for the reader, which
    // then goes away. Without care the writer dies of SIGPIPE. The reader is
    // a process of its own, so the writer's fork sees no other thread.
    const pid_t leaver = fork();
    if (leaver == 0) {
        char byte;
        while (read(reader, &byte, 1) != 1)
            usleep(1000);
        _exit(0);
    }
    ASSERT_GT(leaver, 0);
    close(reader);
    EXPECT_EQ(WriteInChild(dir.path(), "fifo", As::Root, std::string(8 << 20, 'x')),
              static_cast<int>(Status::ShortWrite));
    int status = 0;
    EXPECT_EQ(waitpid(leaver, &status, 0), leaver);
}

// What each hostile name gives, in the one table's terms, with nothing made
// beside a refusal. A socket answers open() as a FIFO without a reader does,
// and a missing folder as a missing file: the player must hear which it is.
TEST(WriteReasons, EveryHostileNameGetsItsOwnReasonAndNothingBeside)
{
    const std::map<std::string, TFileFault> expected = {
        {"fifo", TFileFault::NoReader},
        {"folder", TFileFault::IsFolder},
        {"device", TFileFault::None},
        {"socket", TFileFault::NotRegular},
        {"link-to-fifo", TFileFault::NoReader},
        {"dangling-link", TFileFault::None},
        {"missing-folder", TFileFault::FolderMissing},
        {"symlink", TFileFault::None},
        {"hard-link", TFileFault::None},
    };
    TTempDir dir;
    for (const THostilePath &path : HostilePaths(dir.path())) {
        SCOPED_TRACE(path.name);
        const std::set<std::string> before = Entries(dir.path());
        const TWriteResult result = WriteFileSafely(path.path, kNew);
        EXPECT_EQ(result.Error().fault, expected.at(path.name)) << FileFaultText(result.Error());
        EXPECT_EQ(result.Ok(), result.Error().Ok());
        std::set<std::string> after = Entries(dir.path());
        if (path.name == std::string("dangling-link"))
            after.erase("nowhere");
        EXPECT_EQ(after, before);
    }
}

// A reader that opens the FIFO only after the writer has begun, as a
// script's reader started beside vostrel-cli may: the shell's > waits for it.
std::future<std::string> ReadLate(const std::string &fifo, int delayMs)
{
    return std::async(std::launch::async, [fifo, delayMs] {
        usleep(static_cast<useconds_t>(delayMs) * 1000);
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string bytes;
        char buffer[4096];
        for (pollfd p{fd, POLLIN, 0}; fd >= 0 && poll(&p, 1, 5000) > 0;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        if (fd >= 0)
            close(fd);
        return bytes;
    });
}

TEST(WriteOverFifo, AReaderComingLateIsAwaitedOnlyWhenAsked)
{
    TTempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::future<std::string> reader = ReadLate(fifo, 300);
        const TWriteResult result = WriteFileSafely(fifo, kNew, TAwaitReader::Yes);
        EXPECT_TRUE(result.Ok()) << FileFaultText(result.Error());
        EXPECT_EQ(reader.get(), kNew);
    }
    {
        const auto start = std::chrono::steady_clock::now();
        std::future<std::string> reader = ReadLate(fifo, 300);
        const TWriteResult result = WriteFileSafely(fifo, kNew, TAwaitReader::No);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
        EXPECT_EQ(result.Error().fault, TFileFault::NoReader);
        EXPECT_EQ(reader.get(), "");
    }
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"fifo"});
}

} // namespace
} // namespace vostrel::test
