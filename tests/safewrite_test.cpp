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

namespace vostrel::test {
namespace {

using Status = TWriteResult::Status;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
const std::string kEarlier = "an earlier file, longer than nothing";

// Above the file-size limit used as a full disk, below what a pipe buffers.
const std::string kNew = [] {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += std::to_string(i) + ' ';
    return text;
}();

// FullDisk: a file-size limit below the new bytes, which acts as a full disk.
enum class As { Root, Nobody, FullDisk, NobodyFullDisk };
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

void MakeFile(const std::string &path, mode_t mode, uid_t owner = 0)
{
    WriteFileBytes(path, kEarlier);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(chown(path.c_str(), owner, owner), 0);
}

void MakeNode(const std::string &path, mode_t type, dev_t device = 0)
{
    ASSERT_EQ(mknod(path.c_str(), type | 0600, device), 0) << path << ": " << std::strerror(errno);
}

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

// Every path under the folder, links not followed (a looping link must be
// listed, not resolved).
void AddEntries(const std::string &dir, const std::string &prefix, std::set<std::string> &names)
{
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = prefix + entry.path().filename().string();
        names.insert(name);
        if (fs::is_directory(entry.symlink_status()))
            AddEntries(entry.path().string(), name + "/", names);
    }
}

std::set<std::string> Entries(const std::string &dir)
{
    std::set<std::string> names;
    AddEntries(dir, "", names);
    return names;
}

using TWriter = TWriteResult (*)(const std::string &, std::string_view);

TWriteResult WriteSafely(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes);
}

// Runs the writer in a child, so that a change of user or a file-size limit
// stays there; returns what answer makes of its result, or -1 when the child
// failed otherwise.
int WriteInChild(
    const std::string &dir, const std::string &target, As as, const std::string &bytes = kNew,
    TWriter writer = WriteSafely,
    int (*answer)(const TWriteResult &) = [](const TWriteResult &r) { return static_cast<int>(r.status); })
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(100);
        const bool nobody = as == As::Nobody || as == As::NobodyFullDisk;
        if (nobody && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(101);
        if (as == As::FullDisk || as == As::NobodyFullDisk) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1000, 1000};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(102);
        }
        _exit(answer(writer(target, bytes)));
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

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

// A file the program keeps is never written in place, where a kill or a full
// disk would leave it cut mid-line: where only that would do, the write is
// refused with its reason and the file keeps every byte and its inode.
TEST(ReplaceWhole, RefusedWhereOnlyAWriteInPlaceWouldDo)
{
    const struct {
        const char *name;
        std::function<void(const std::string &dir)> make;
        std::string target;
        As as;
        TFileFault fault;
    } cases[] = {
        {"read-only folder",
         [](auto &d) {
             fs::create_directories(d + "/ro");
             MakeFile(d + "/ro/out.txt", 0666, kNobody);
             ASSERT_EQ(chmod((d + "/ro").c_str(), 0555), 0);
         },
         "ro/out.txt", As::Nobody, TFileFault::FolderRefuses},
        {"sticky folder, file of another user",
         [](auto &d) {
             fs::create_directories(d + "/tmp");
             MakeFile(d + "/tmp/out.txt", 0666);
             ASSERT_EQ(chmod((d + "/tmp").c_str(), 01777), 0);
         },
         "tmp/out.txt", As::Nobody, TFileFault::FolderRefuses},
        {"hard link",
         [](auto &d) {
             MakeFile(d + "/out.txt", 0644);
             ASSERT_EQ(link((d + "/out.txt").c_str(), (d + "/twin.txt").c_str()), 0);
         },
         "out.txt", As::Root, TFileFault::HardLinked},
        {"device", [](auto &d) { MakeNode(d + "/out.txt", S_IFCHR, makedev(1, 3)); }, "out.txt", As::Root,
         TFileFault::NotRegular},
        {"size limit", [](auto &d) { MakeFile(d + "/out.txt", 0644); }, "out.txt", As::FullDisk,
         TFileFault::TooLarge},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir tempDir(TReach::Everyone);
        const std::string &dir = tempDir.path();
        c.make(dir);
        const std::string path = dir + "/" + c.target;
        struct stat before {
        }, after{};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const std::string bytes = S_ISREG(before.st_mode) ? ReadFileBytes(path) : "";
        const std::set<std::string> entries = Entries(dir);

        EXPECT_EQ(WriteInChild(dir, c.target, c.as, kNew, ReplaceFileWhole,
                               [](const TWriteResult &r) { return static_cast<int>(r.Error().fault); }),
                  static_cast<int>(c.fault))
            << FileFaultText({c.fault, 0});

        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(ReadFileBytes(path), bytes);
        }
        EXPECT_EQ(Entries(dir), entries);
    }

    // Where it can, it replaces the file as the safe writer does.
    TTempDir dir;
    MakeFile(dir / "out.txt", 0640);
    struct stat before {
    }, after{};
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &before), 0);
    EXPECT_TRUE(ReplaceFileWhole(dir / "out.txt", kNew).Ok());
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), kNew);
}

// A temporary file a killed write left is removed by the next write of the
// same file, whichever writer makes it; one that a write under way holds, and
// one left for another file, stay.
TEST(WriteLeftovers, TheNextWriteOfTheFileRemovesWhatAKilledOneLeft)
{
    for (const TWriter writer : {WriteSafely, ReplaceFileWhole}) {
        TTempDir dir;
        const std::string dead = TemporaryPrefix("out.txt") + "Ab3dEf";
        const std::string live = TemporaryPrefix("out.txt") + "xyz123";
        const std::string other = TemporaryPrefix("other.txt") + "Ab3dEf";
        for (const std::string &name : {dead, live, other})
            WriteFileBytes(dir / name, std::string(70'000, 'x'));
        const int held = open((dir / live).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

        ASSERT_TRUE(writer(dir / "out.txt", kNew).Ok());
        EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"out.txt", live, other}));
        EXPECT_EQ(ReadFileBytes(dir / "out.txt"), kNew);
        close(held);
        // Told apart by the target's name, whatever its case.
        EXPECT_NE(TemporaryPrefix("out.txt"), TemporaryPrefix("other.txt"));
        EXPECT_EQ(TemporaryPrefix("LEDGER.CSV"), TemporaryPrefix("ledger.csv"));
    }
}

// A full disk, not a limit: the room is asked of the file system itself
// before a Save that can only go in place changes the file.
TEST(WriteInPlace, AFullDiskRefusesItBeforeTheFileChanges)
{
    TTempDir tempDir(TReach::Everyone);
    const std::string disk = tempDir / "disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0755), 0);
    if (mount("vostrel-test", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
        GTEST_SKIP() << "a small disk needs mount(2), which is not allowed here";
    fs::create_directories(disk + "/ro");
    MakeFile(disk + "/ro/out.txt", 0666, kNobody);
    {
        std::string filler(4096, 'x');
        FILE *f = fopen((disk + "/filler").c_str(), "wb");
        while (f && fwrite(filler.data(), 1, filler.size(), f) == filler.size() && fflush(f) == 0) {
        }
        if (f)
            fclose(f);
    }
    ASSERT_EQ(chmod((disk + "/ro").c_str(), 0555), 0);
    EXPECT_EQ(WriteInChild(disk, "ro/out.txt", As::Nobody, std::string(20'000, 'n')),
              static_cast<int>(Status::ShortWrite));
    EXPECT_EQ(ReadFileBytes(disk + "/ro/out.txt"), kEarlier);
    // With room made, the same write goes through.
    ASSERT_EQ(unlink((disk + "/filler").c_str()), 0);
    EXPECT_EQ(WriteInChild(disk, "ro/out.txt", As::Nobody, std::string(20'000, 'n')),
              static_cast<int>(Status::Written));
    EXPECT_EQ(ReadFileBytes(disk + "/ro/out.txt"), std::string(20'000, 'n'));
    umount2(disk.c_str(), MNT_DETACH);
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
