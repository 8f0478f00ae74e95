// The file that keeps the conditions window's choice between sessions: what
// an editor may have saved in it, what is no file to read at all, and that it
// changes only when the player changes something.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "fakes.h"
#include "hostile_paths.h"
#include "process.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TCdControl;

namespace {

bool Exists(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Loads path; a read that blocks (on a FIFO) is released after a few seconds
// by a writer that closes at once, so that the test fails rather than hangs.
std::string LoadWithoutBlocking(form::TPlaySettings &settings, const std::string &path, bool &blocked)
{
    auto load = std::async(std::launch::async, [&] { return settings.Load(path); });
    blocked = load.wait_for(std::chrono::seconds(5)) != std::future_status::ready;
    while (load.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
    return load.get();
}

std::string Sum1017()
{
    return "sum=10-17\n";
}

} // namespace

TEST(PlayFile, RoundTripsEveryKindOfEntry)
{
    const char *const texts[] = {
        "",
        "sum=10-17\n",
        "span=0-2,9\nodd=\nform=豹子,组三\n",
        "big=0,1\nprime=3\nhundreds=0,3,6,9\ntens=1\nones=5-9\ntolerance=7\n",
        "group=1\n",
        // The highest tolerance the window allows: the four rules, and every condition on.
        "tolerance=4\n",
        "sum=1\nspan=2\nodd=3\nbig=0\nprime=1\nhundreds=2\ntens=3\nones=4\nform=组六\ntolerance=13\n",
    };
    for (const char *text : texts) {
        const form::TPlayFileParse parse = form::ParsePlayFile(text);
        ASSERT_TRUE(parse.choice) << text << AnsiToUtf8(parse.error);
        EXPECT_EQ(form::PlayFileText(*parse.choice), text);
    }
    // What a player may write by hand: blanks, comments, CRLF and the other names.
    const form::TPlayFileParse loose =
        form::ParsePlayFile("# mine\r\n sum = 8 , 10-12 \r\nform=pair\r\n\r\n");
    ASSERT_TRUE(loose.choice);
    EXPECT_EQ(form::PlayFileText(*loose.choice), "sum=8,10-12\nform=组三\n");
}

TEST(PlayFile, RefusesWhatItCannotRead)
{
    for (const char *text : {"sum=40\n", "size=3\n", "sum\n", "sum=1\nsum=2\n", "tolerance=x\n",
                             "group=yes\n", "tolerance=9\n", "tolerance=5\n", "form=四\n"}) {
        const form::TPlayFileParse parse = form::ParsePlayFile(text);
        EXPECT_FALSE(parse.choice) << text;
        EXPECT_FALSE(parse.error.empty()) << text;
    }
    EXPECT_NE(form::ParsePlayFile("tens=1\nsum=40\n").error.find(A("第 2 行")), std::string::npos);
}

TEST(PlayFile, DamagedFileIsSetAsideWithAMessageAtStartUp)
{
    TTempDir folder;
    const std::string file = folder / "conditions.txt";
    WriteFileBytes(file, "sum=10-17\nspan=banana\n");
    TFakeMainView view;
    view.playPath = file;
    form::Tfrmmain frm{view, view, view.session};
    view.form = &frm;
    frm.FormCreate();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find(A("已损坏")), std::string::npos);
    EXPECT_NE(view.messages[0].find(A("第 2 行")), std::string::npos);
    EXPECT_FALSE(view.session.PlayChoice().AnyOn());
    EXPECT_FALSE(Exists(file));
    EXPECT_EQ(ReadFileBytes(file + ".bad"), "sum=10-17\nspan=banana\n");
}

TEST(PlayFile, ReadsWhatAnEditorSaved)
{
    struct TCase {
        const char *name;
        std::string bytes;
    } const cases[] = {
        {"UTF-8, LF", "# 我的\nsum=10-17\nform=组三\ngroup=1\n"},
        {"UTF-8, CRLF", "# 我的\r\nsum=10-17\r\nform=组三\r\ngroup=1\r\n"},
        {"UTF-8 with a byte-order mark, CRLF", "\xEF\xBB\xBF# 我的\r\nsum=10-17\r\nform=组三\r\ngroup=1\r\n"},
        {"UTF-8 with a byte-order mark, LF", "\xEF\xBB\xBFsum=10-17\nform=组三\ngroup=1"},
        {"GBK, CRLF", A("# 我的\r\nsum=10-17\r\nform=组三\r\ngroup=1\r\n")},
        {"GBK, LF", A("# 我的\nsum=10-17\nform=组三\ngroup=1\n")},
    };
    const form::TPlayChoice expected = *form::ParsePlayFile("sum=10-17\nform=组三\ngroup=1\n").choice;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTempDir folder;
        const std::string file = folder / "conditions.txt";
        WriteFileBytes(file, c.bytes);
        form::TPlaySettings settings;
        EXPECT_EQ(AnsiToUtf8(settings.Load(file)), "");
        EXPECT_TRUE(settings.Choice() == expected);
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
        EXPECT_FALSE(Exists(file + ".bad"));
    }
}

TEST(PlayFile, TooLargeIsRefusedWholeAndKept)
{
    for (const std::size_t size : {form::kPlayFileLimit, form::kPlayFileLimit + 1}) {
        SCOPED_TRACE(size);
        TTempDir folder;
        const std::string file = folder / "conditions.txt";
        // A choice up front, then a comment long enough to make the size.
        const std::string bytes = Sum1017() + "#" + std::string(size - Sum1017().size() - 2, 'x') + "\n";
        ASSERT_EQ(bytes.size(), size);
        WriteFileBytes(file, bytes);
        form::TPlaySettings settings;
        const std::string message = AnsiToUtf8(settings.Load(file));
        if (size <= form::kPlayFileLimit) {
            EXPECT_EQ(message, "");
            EXPECT_TRUE(settings.Choice().AnyOn());
            continue;
        }
        EXPECT_NE(message.find("不能读取条件文件"), std::string::npos) << message;
        EXPECT_NE(message.find(FileFaultText({TFileFault::TooLarge, 0})), std::string::npos) << message;
        EXPECT_FALSE(settings.Choice().AnyOn());
        // Not the window's file, and not damaged: nothing this session writes over it.
        EXPECT_EQ(settings.Set(*form::ParsePlayFile("group=1\n").choice).fault, TFileFault::TooLarge);
        EXPECT_EQ(ReadFileBytes(file), bytes);
        EXPECT_FALSE(Exists(file + ".bad"));
    }
}

TEST(PlayFile, WhatIsNoFileIsRefusedAtOnceAndLeftAlone)
{
    TTempDir folder;
    for (const THostilePath &hostile : HostilePaths(folder.path())) {
        SCOPED_TRACE(hostile.name);
        TFileFacts before;
        Inspect(hostile.path, before);
        form::TPlaySettings settings;
        bool blocked = false;
        const std::string message = AnsiToUtf8(LoadWithoutBlocking(settings, hostile.path, blocked));
        EXPECT_FALSE(blocked) << "the read blocked";
        EXPECT_FALSE(settings.Choice().AnyOn());
        if (hostile.regular) {
            // "earlier" is no "name=LIST" line: set aside whole, through whatever name.
            EXPECT_NE(message.find("已损坏"), std::string::npos) << message;
            EXPECT_EQ(ReadFileBytes(hostile.path + ".bad"), "earlier\n");
            continue;
        }
        if (before.kind == TFileFacts::Kind::Missing) {
            EXPECT_EQ(message, ""); // nothing chosen yet
            continue;
        }
        const TFileError expected{before.kind == TFileFacts::Kind::Folder ? TFileFault::IsFolder
                                                                          : TFileFault::NotRegular};
        EXPECT_NE(message.find("不能读取条件文件"), std::string::npos) << message;
        EXPECT_NE(message.find(FileFaultText(expected)), std::string::npos) << message;
        EXPECT_FALSE(Exists(hostile.path + ".bad"));
        EXPECT_EQ(settings.Set(*form::ParsePlayFile(Sum1017()).choice).fault, expected.fault);
        TFileFacts after;
        Inspect(hostile.path, after);
        EXPECT_EQ(after.kind, before.kind);
    }
}

TEST(PlayFile, OpeningTheWindowWritesNothingAndAChangeKeepsWhatTheWindowCannotTick)
{
    TTempDir folder;
    const std::string file = folder / "conditions.txt";
    // By hand: a comment, CRLF, blanks, and conditions that keep nothing.
    const std::string handMade = "# mine\r\nsum=\r\n tens = 1 \r\nform=\r\ntolerance=2\r\n";
    WriteFileBytes(file, handMade);
    form::TSession session;
    form::TPlaySettings &settings = session.Play();
    ASSERT_EQ(settings.Load(file), "");
    TFakeConditionsView view;
    form::Tfrmconditions frm{view, view, session};
    view.form = &frm;
    frm.FormCreate();
    EXPECT_EQ(view.Line(), form::KeptLine(settings.Choice()));
    EXPECT_EQ(view.Text(TCdControl::edtsum), A("无"));
    frm.Guarded(&form::Tfrmconditions::btncloseClick);
    EXPECT_EQ(ReadFileBytes(file), handMade);

    // Another field changed: what the file meant is kept, the field written anew.
    view.SetText(TCdControl::edtones, "5");
    EXPECT_EQ(ReadFileBytes(file), "sum=\ntens=1\nones=5\nform=\ntolerance=2\n");
    // A box ticked is the form chosen anew; untick it and the form is off.
    view.SetChecked(TCdControl::chkpair, true);
    view.SetChecked(TCdControl::chkpair, false);
    EXPECT_EQ(ReadFileBytes(file), "sum=\ntens=1\nones=5\ntolerance=2\n");
    EXPECT_TRUE(view.errors.empty());
}

// The conditions file is replaced whole or not at all, never written in place
// where a kill would leave it cut: one with a second name is not changed, and
// the status line says why.
TEST(PlayFile, AFileWithASecondNameIsNotWrittenInPlace)
{
    TTempDir folder;
    const std::string file = folder / "conditions.txt";
    const std::string kept = "sum=10-17\n";
    WriteFileBytes(file, kept);
    ASSERT_EQ(::link(file.c_str(), (folder / "twin.txt").c_str()), 0);
    form::TSession session;
    ASSERT_EQ(session.Play().Load(file), "");
    TFakeConditionsView view;
    form::Tfrmconditions frm{view, view, session};
    view.form = &frm;
    frm.FormCreate();

    view.SetText(TCdControl::edtsum, "1-3");
    EXPECT_EQ(view.Text(TCdControl::lblstatus),
              A("不能保存条件文件 ") + file + A("：") + A(FileFaultText({TFileFault::HardLinked})));
    EXPECT_EQ(ReadFileBytes(file), kept);
    EXPECT_EQ(ReadFileBytes(folder / "twin.txt"), kept);
    EXPECT_TRUE(view.errors.empty());
}

TEST(PlayFile, ASaveThatFailsIsSaidInTheStatusLineAndTakesNoKeystroke)
{
    TTempDir folder;
    // A file where the settings' folder should be: root may write anywhere else.
    const std::string blocker = folder / "vostrel";
    WriteFileBytes(blocker, "not a folder\n");
    const std::string file = blocker + "/conditions.txt";
    form::TSession session;
    form::TPlaySettings &settings = session.Play();
    ASSERT_EQ(settings.Load(file), "");
    TFakeConditionsView view;
    form::Tfrmconditions frm{view, view, session};
    view.form = &frm;
    frm.FormCreate();
    EXPECT_EQ(view.Text(TCdControl::lblstatus), "");

    const std::string said =
        A("不能保存条件文件 ") + file + A("：") + A(FileFaultText({TFileFault::FolderMissing}));
    view.SetText(TCdControl::edtsum, "1");
    view.SetText(TCdControl::edtsum, "1-");  // does not read: the status stays
    view.SetText(TCdControl::edtsum, "1-2"); // the next keystroke still counts
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.Text(TCdControl::lblstatus), said);
    EXPECT_TRUE(settings.Choice().conditions.sets[kCondSum] == TValueSet{0b110});
    // Back to the choice in force: still not in the file, still said.
    view.SetText(TCdControl::edtsum, "1-2x");
    view.SetText(TCdControl::edtsum, "1-2");
    EXPECT_EQ(view.Text(TCdControl::lblstatus), said);

    // The way cleared, the next change is saved and the line is empty again.
    ::unlink(blocker.c_str());
    view.SetText(TCdControl::edtsum, "1-3");
    EXPECT_EQ(view.Text(TCdControl::lblstatus), "");
    EXPECT_EQ(ReadFileBytes(file), "sum=1-3\n");
    EXPECT_TRUE(view.errors.empty());
}
