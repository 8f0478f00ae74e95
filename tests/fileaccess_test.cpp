// The one policy by which the program opens what it reads: every hostile
// name is refused before it can block, with a reason a player can act on,
// and a link leads to the file itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <unistd.h>

#include "fileaccess.h"
#include "hostile_paths.h"
#include "process.h"

namespace vostrel::test {
namespace {

using Fault = TFileFault;

// What reading each hostile name must give: never a wait, never a byte of a
// stream. A dangling link reads as a missing file, which callers that create
// files treat as "not made yet".
Fault ExpectedOnRead(const std::string &name)
{
    // Keys must match the names HostilePaths gives, and at() throws on any other name, so a new
    // hostile name fails here until it is given a fault. Both links to the regular file read
    // without fault.
    static const std::map<std::string, Fault> expected = {
        {"fifo", Fault::NotRegular},
        {"folder", Fault::IsFolder},
        {"device", Fault::NotRegular},
        {"socket", Fault::NotRegular},
        {"link-to-fifo", Fault::NotRegular},
        {"dangling-link", Fault::Missing},
        {"missing-folder", Fault::FolderMissing},
        {"symlink", Fault::None},
        {"hard-link", Fault::None},
    };
    return expected.at(name);
}

TEST(FileAccess, EveryHostileNameIsRefusedBeforeItCanBlock)
{
    TTempDir dir;
    for (const THostilePath &hostile : HostilePaths(dir.path())) {
        SCOPED_TRACE(hostile.name);
        // A reader that blocked would hold the test here; the future tells it.
        auto read = std::async(std::launch::async, [&] {
            std::string bytes;
            // The 1 MiB limit is far above any content here, so no name is refused for its size.
            const TFileError error = ReadWholeFile(hostile.path, 1 << 20, bytes);
            return std::make_pair(error, bytes);
        });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "the read blocked";
        const auto [error, bytes] = read.get();
        EXPECT_EQ(error.fault, ExpectedOnRead(hostile.name)) << FileFaultText(error);
        // Names that reach the regular file read its "earlier\n". A refused name must leave the
        // output empty rather than partly filled.
        EXPECT_EQ(bytes, hostile.regular ? "earlier\n" : "");
        // Every refusal must come with words a player can read.
        if (!error.Ok()) {
            EXPECT_FALSE(FileFaultText(error).empty());
        }
    }
}

TEST(FileAccess, StreamsAreReadWhenTheCallerTakesThem)
{
    TTempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO's writer waits in open until a reader opens it, so the writer must run on another
    // thread while this one opens and reads.
    auto writer = std::async(std::launch::async, [&] { WriteFileBytes(fifo, "123\n"); });
    TReadFile file;
    ASSERT_TRUE(file.Open(fifo, TReadFile::Streams::Allowed).Ok());
    // A stream has no size known in advance, which Size reports as -1.
    EXPECT_EQ(file.Size(), -1);
    std::string bytes(16, '\0');
    TFileError error;
    long long got = 0, n = 0;
    // Reads append at got until Read returns 0 at the writer's close, or a failure. The 16-byte
    // buffer is larger than the 4 bytes sent, so the end comes from the close and not from a full
    // buffer.
    while ((n = file.Read(bytes.data() + got, bytes.size() - static_cast<std::size_t>(got), error)) > 0)
        got += n;
    EXPECT_EQ(bytes.substr(0, static_cast<std::size_t>(got)), "123\n");
    // get waits for the writer and rethrows anything it threw.
    writer.get();
}

// Taking streams is no licence to open what no reader can read: a socket
// would otherwise be reported as a pipe without a writer's counterpart.
TEST(FileAccess, StreamsTakenStillRefuseFoldersAndSockets)
{
    TTempDir dir;
    for (const THostilePath &hostile : HostilePaths(dir.path())) {
        const std::string name = hostile.name;
        // Only these three must still be refused when streams are taken; pipes and devices may
        // then be opened.
        if (name != "socket" && name != "folder" && name != "missing-folder")
            continue;
        SCOPED_TRACE(name);
        TReadFile file;
        EXPECT_EQ(file.Open(hostile.path, TReadFile::Streams::Allowed).fault, ExpectedOnRead(name));
    }
}

TEST(FileAccess, AFileLargerThanTheLimitIsRefusedNotCut)
{
    TTempDir dir;
    // One byte over a 1024 limit refuses the whole file and leaves the output empty. The same 1025
    // bytes read in full when the limit is 1025, so a size equal to the limit is allowed.
    WriteFileBytes(dir / "big", std::string(1025, 'x'));
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(dir / "big", 1024, bytes).fault, Fault::TooLarge);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(ReadWholeFile(dir / "big", 1025, bytes).Ok());
    EXPECT_EQ(bytes.size(), 1025u);
}

TEST(FileAccess, LinksResolveToTheFileItselfEvenBeforeItExists)
{
    TTempDir dir;
    ASSERT_EQ(mkdir((dir / "real").c_str(), 0700), 0);
    WriteFileBytes(dir / "real/ledger.csv", "x");
    ASSERT_EQ(symlink((dir / "real/ledger.csv").c_str(), (dir / "link.csv").c_str()), 0);
    // A relative target is resolved from the link's own folder, and later.csv does not exist yet.
    ASSERT_EQ(symlink("real/later.csv", (dir / "later-link.csv").c_str()), 0);
    ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "folder-link").c_str()), 0);

    // The expected paths start from the temp folder resolved, so any link in the temp folder's own
    // path does not break the comparisons.
    const std::string real = ResolvedPath(dir.path()) + "/real";
    EXPECT_EQ(ResolvedPath(dir / "link.csv"), real + "/ledger.csv");
    EXPECT_EQ(ResolvedPath(dir / "later-link.csv"), real + "/later.csv");
    // A link to a folder is followed even when the last part names no file yet.
    EXPECT_EQ(ResolvedPath(dir / "folder-link/new.csv"), real + "/new.csv");
    // When the folder in the path is missing, the path comes back unchanged.
    EXPECT_EQ(ResolvedPath(dir / "no-folder/x.csv"), dir / "no-folder/x.csv");
}

TEST(FileAccess, FactsTellTwoNamesOfOneFile)
{
    TTempDir dir;
    WriteFileBytes(dir / "a", "abc");
    // link makes a hard link, a second name for the same file.
    ASSERT_EQ(link((dir / "a").c_str(), (dir / "b").c_str()), 0);
    TFileFacts a, b, missing;
    ASSERT_TRUE(Inspect(dir / "a", a).Ok());
    ASSERT_TRUE(Inspect(dir / "b", b).Ok());
    EXPECT_EQ(a.kind, TFileFacts::Kind::Regular);
    EXPECT_EQ(a.links, 2u);
    EXPECT_EQ(a.size, 3u);
    // Volume and index are the same for both names, which is how two names of one file are told
    // apart from two files.
    EXPECT_EQ(std::make_pair(a.volume, a.index), std::make_pair(b.volume, b.index));
    // A missing name is no error: Inspect succeeds and reports the kind Missing.
    EXPECT_TRUE(Inspect(dir / "none", missing).Ok());
    EXPECT_EQ(missing.kind, TFileFacts::Kind::Missing);
}

TEST(FileAccess, PerUserFoldersFollowTheBaseDirectoryRules)
{
    // A null pointer means the variable is unset.
    struct Case {
        const char *data, *config, *home;
        std::string dataFolder, configFolder;
    };
    // An absolute XDG folder is used as given. An empty or relative one falls back to HOME, as
    // does an unset one, and a trailing slash on HOME is not doubled.
    const Case cases[] = {
        {"/d", "/c", "/h", "/d/vostrel", "/c/vostrel"},
        {"", "relative", "/h", "/h/.local/share/vostrel", "/h/.config/vostrel"},
        {nullptr, nullptr, "/h/", "/h/.local/share/vostrel", "/h/.config/vostrel"},
    };
    // HOME is saved so it can be restored after the cases.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dataFolder);
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(UserDataFolder(), c.dataFolder);
        EXPECT_EQ(UserConfigFolder(), c.configFolder);
    }
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

TEST(FileAccess, EveryFaultHasChineseWordsAndNoneShowsTheSystemsText)
{
    // Each of these errors must map to a fault with its own words, none of them the generic system
    // text.
    for (int error :
         {ENOENT, ENOTDIR, EACCES, EROFS, EISDIR, ENXIO, ENOSPC, EDQUOT, EFBIG, EBUSY, ENAMETOOLONG}) {
        SCOPED_TRACE(error);
        const std::string text = FileFaultText(FileErrorOf(error));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("系统错误"), std::string::npos) << text;
    }
    // An error with no words of its own is shown as 系统错误 followed by its number.
    EXPECT_EQ(FileFaultText(FileErrorOf(EIO)), "系统错误 " + std::to_string(EIO));
}

} // namespace
} // namespace vostrel::test
