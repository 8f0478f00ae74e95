// A file the program keeps (the ledger, the draws, the conditions) is
// replaced whole or not at all; a Save that can only go in place reserves its
// room first; a temporary file a killed write left goes at the next write.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "safewrite_child.h"

namespace vostrel::test {
namespace {

using Status = TWriteResult::Status;
namespace fs = std::filesystem;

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

} // namespace
} // namespace vostrel::test
