// The window 开奖数据… without a toolkit: its table newest first, the draw its
// add row proposes and refuses, its status line, and its jobs, which write
// nothing on a conflict and wait for another program away from the window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>

#include "fakes.h"
#include "form/draws/drawsedit.h"
#include "form/draws/drawstable.h"
#include "form/session/drawsjob.h"
#include "heldlock.h"
#include "process.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TDrawsJob;
using form::TDrawsTable;

namespace {

// Reads the file's bytes untouched, so a test can compare it before and after a job byte for byte.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string &path, std::string_view bytes)
{
    // The stream is a temporary, flushed and closed at the end of the statement, so the file is
    // whole before the next line runs.
    std::ofstream(path, std::ios::binary) << bytes;
}

// draws.csv as the program writes it, from "issue,date,draw" lines.
std::string DrawsFile(std::initializer_list<const char *> lines)
{
    // Every line, the header included, ends in CRLF, so the result matches the program's own
    // writes byte for byte.
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    for (const char *line : lines)
        bytes += std::string(line) + "\r\n";
    return bytes;
}

TDraws Draws(std::initializer_list<const char *> lines)
{
    // Goes through ReadDraws, the reader files go through, and only marks the test failed on a
    // refusal, returning whatever was read.
    TDrawsRead read = ReadDraws(DrawsFile(lines));
    EXPECT_TRUE(read.Ok()) << read.error;
    return std::move(read.draws);
}

bool Has(const std::string &ansi, const char *utf8)
{
    // The forms hold GBK text, so the UTF-8 needle is converted with A before the search.
    return ansi.find(A(utf8)) != std::string::npos;
}

} // namespace

TEST(DrawsTable, ShowsTheNewestFirstAndSortsTiesNewestFirst)
{
    // The middle draw is undated and the outer two share draw 581, setting up a tie and a missing
    // date for the sorts below.
    const TDraws draws = Draws({"2026220,2026-08-16,581", "2026221,,079", "2026222,2026-08-18,581"});
    TDrawsTable table;
    table.Set(&draws);
    const auto column = [&](int c) {
        std::vector<std::string> cells;
        for (int row = 0; row < table.Rows(); ++row)
            cells.push_back(table.Cell(row, c));
        return cells;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(column(TDrawsTable::kIssue), (V{"2026222", "2026221", "2026220"}));
    EXPECT_EQ(column(TDrawsTable::kDate), (V{"2026-08-18", "", "2026-08-16"}));
    EXPECT_EQ(column(TDrawsTable::kDraw), (V{"581", "079", "581"}));
    // RowOfIssue answers in the order shown, and -1 for an issue not held.
    EXPECT_EQ(table.RowOfIssue(2026220), 2);
    EXPECT_EQ(table.RowOfIssue(2026223), -1);

    // Draws 581, 079, 581 sorted highest first: 2026222 and 2026220 tie on 581 and the newer
    // leads, then 2026221 with 079.
    table.HeaderClicked(TDrawsTable::kDraw); // the highest first, ties newest first
    EXPECT_EQ(column(TDrawsTable::kIssue), (V{"2026222", "2026220", "2026221"}));
    EXPECT_EQ(table.RowOfIssue(2026221), 2);
    table.HeaderClicked(TDrawsTable::kDate); // the undated last either way
    EXPECT_EQ(column(TDrawsTable::kIssue), (V{"2026222", "2026220", "2026221"}));
    // The second click reverses the date order to earliest first, 2026-08-16 before 2026-08-18,
    // while the undated 2026221 stays last.
    table.HeaderClicked(TDrawsTable::kDate);
    EXPECT_EQ(column(TDrawsTable::kIssue), (V{"2026220", "2026222", "2026221"}));

    // Read again after a draw is added, the order chosen stays.
    const TDraws more =
        Draws({"2026220,2026-08-16,581", "2026221,,079", "2026222,2026-08-18,581", "2026223,2026-08-19,999"});
    // The earliest-first date sort survives Set: 08-16, 08-18, the new 08-19, then the undated
    // row.
    table.Set(&more);
    EXPECT_EQ(column(TDrawsTable::kIssue), (V{"2026220", "2026222", "2026223", "2026221"}));
    // A null set empties the table rather than keeping the last draws.
    table.Set(nullptr);
    EXPECT_EQ(table.Rows(), 0);
}

TEST(ProposedDraw, IsTheIssueAfterTheLatestAcrossAYearTurnAndTheDayAfterItsDate)
{
    struct TCase {
        TDraws draws;
        const char *issue, *date;
    } const cases[] = {
        // Past draws typed in one after another: the day after the latest, not today.
        {Draws({"2026353,2026-12-29,123", "2026354,2026-12-30,581"}), "2026355", "2026-12-31"},
        {Draws({"2026300,2026-11-10,123", "2026355,2026-12-31,581"}), "2027001",
         "2027-01-01"},                                               // the year ends
        {Draws({"2026355,,581"}), "2026356", "2027-01-02"},           // no date: the year goes on, and today
        {Draws({"2027001,2027-01-02,581"}), "2027002", "2027-01-02"}, // never past today
        {Draws({"26355,2026-12-31,581"}), "2027001", "2027-01-01"},   // kept as 2026355
        {TDraws{}, "", "2027-01-02"},
    };
    for (const TCase &c : cases) {
        // Today is fixed at 2027-01-02. The issue turns to the next year's 001 only when the
        // latest date is the year's last day: undated 2026355 just becomes 2026356. A latest of
        // 2027-01-02 would propose 01-03, so the date is held at today; no draws give no issue and
        // today.
        const form::TDrawProposal proposal = form::ProposedDraw(c.draws, {2027, 1, 2});
        // Streams the last held issue so a failure names its case.
        EXPECT_EQ(proposal.issue, c.issue) << (c.draws.entries.empty() ? "" : c.draws.entries.back().issue);
        EXPECT_EQ(proposal.date, c.date) << c.issue;
    }
}

TEST(DateOrderNote, SaysWhenADateRunsBackwards)
{
    // 2026101 is undated and 2026102 is not held, so a date for 2026102 is weighed against the
    // nearest dated draws on either side.
    const TDraws held = Draws({"2026100,2026-04-10,123", "2026101,,456", "2026103,2026-04-13,581"});
    struct TCase {
        const char *issue, *date, *note; // a part of the note; empty for none
    } const cases[] = {
        {"2026102", "2026-04-12", ""},
        {"2026102", "", ""},
        {"2026102", "2026-04-09", "早于前面第 2026100 期的 2026-04-10"},
        {"2026102", "2026-04-14", "晚于后面第 2026103 期的 2026-04-13"},
        {"2026104", "2026-04-12", "早于前面第 2026103 期"},
    };
    for (const TCase &c : cases) {
        TDrawEntry entry;
        entry.issue = c.issue;
        // The entry is built by hand, so its number is parsed here from the issue text as
        // ReadTypedDraw would set it.
        entry.number = std::stoll(c.issue);
        entry.date = c.date;
        // Converted to UTF-8 so the note can be searched with the UTF-8 parts below.
        const std::string note = AnsiToUtf8(form::DateOrderNote(held, entry));
        if (*c.note)
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        else
            EXPECT_EQ(note, "") << c.issue << ' ' << c.date;
    }
}

TEST(TypedDraw, RefusesEachFieldNamingIt)
{
    using F = form::TDrawField;
    struct TCase {
        const char *issue, *draw, *date;
        F field;
        const char *names;
    } const refused[] = {
        {"", "581", "", F::Issue, "期号"},
        {"2026-224", "581", "", F::Issue, "期号"},
        {"0000", "581", "", F::Issue, "期号"},
        {"2026224", "58", "", F::Draw, "开奖号码"},
        {"2026224", "5812", "", F::Draw, "开奖号码"},
        {"2026224", "5 8 1 2", "", F::Draw, "开奖号码"},
        {"2026224", "五八一", "", F::Draw, "开奖号码"},
        {"2026224", "581", "2026-8-20", F::Date, "开奖日期"},
        {"2026224", "581", "2026-02-30", F::Date, "开奖日期"},
        {"2026224", "581", "2026/08/20", F::Date, "开奖日期"},
    };
    for (const TCase &c : refused) {
        // The refused issue and draw go in as GBK, as a field would hold them.
        const form::TTypedDraw typed = form::ReadTypedDraw(A(c.issue), A(c.draw), c.date);
        EXPECT_FALSE(typed.Ok()) << c.issue << ' ' << c.draw << ' ' << c.date;
        EXPECT_EQ(typed.field, c.field) << c.issue << ' ' << c.draw << ' ' << c.date;
        // The error must name the field refused, so the window can say which one to fix.
        EXPECT_TRUE(Has(typed.error, c.names)) << AnsiToUtf8(typed.error);
    }
    struct TGood {
        const char *issue, *draw, *date;
        std::int64_t number;
        int value;
    } const taken[] = {
        {" 2026224 ", "581", " 2026-08-20 ", 2026224, 581},
        {"02358", "0 7 9", "", 2002358, 79}, // YYNNN, kept as YYYYNNN
        {"2026224", "5,8,1", "", 2026224, 581},
    };
    for (const TGood &c : taken) {
        // These inputs are plain ASCII, so they go in without conversion.
        const form::TTypedDraw typed = form::ReadTypedDraw(c.issue, c.draw, c.date);
        ASSERT_TRUE(typed.Ok()) << AnsiToUtf8(typed.error);
        // The kept issue is the normalised number: spaces trimmed, and the YYNNN 02358 widened to
        // 2002358.
        EXPECT_EQ(typed.entry.issue, std::to_string(c.number));
        EXPECT_EQ(typed.entry.number, c.number);
        // Spaces or commas between digits are accepted; the draw is stored as an int, so 0 7 9
        // holds 79.
        EXPECT_EQ(typed.entry.draw, c.value);
        // The date is kept as typed once trimmed.
        EXPECT_EQ(typed.entry.date, std::string(Trim(c.date)));
    }
}

TEST(DrawsStatus, SaysWhatIsHeldAndWhatIsMissing)
{
    const form::TDrawsStatus whole =
        form::DrawsStatusOf(CheckDraws(Draws({"2026099,,123", "2026100,2026-04-10,581"})));
    // The first draw is undated, so the latest date comes from 2026100.
    EXPECT_EQ(AnsiToUtf8(whole.line), "共 2 期，2026099–2026100，最近 2026-04-10");
    EXPECT_EQ(whole.gaps, "");

    const form::TDrawsStatus gaps =
        form::DrawsStatusOf(CheckDraws(Draws({"2026100,,123", "2026104,,581", "2026106,2026-04-16,079"})));
    // 2026100 to 2026106 with 2026104 and 2026106 held leaves 101–103 and 105 missing: four
    // issues, listed as two runs.
    EXPECT_EQ(AnsiToUtf8(gaps.line), "共 3 期，2026100–2026106，最近 2026-04-16；缺 4 期");
    EXPECT_EQ(AnsiToUtf8(gaps.gaps), "2026101–2026103、2026105");

    const form::TDrawsStatus none = form::DrawsStatusOf(CheckDraws({}));
    // With nothing held the line points the player to adding, pasting and importing a file.
    EXPECT_TRUE(Has(none.line, "添加") && Has(none.line, "粘贴") && Has(none.line, "导入文件…"));

    // Thousands of runs: a tooltip of a few lines, the rest counted.
    TDraws sparse;
    for (int i = 0; i < 2000; ++i)
        sparse.entries.push_back({std::to_string(10000000 + 2 * i), 10000000 + 2 * i, "", 581});
    const form::TDrawsStatus many = form::DrawsStatusOf(CheckDraws(sparse));
    EXPECT_EQ(AnsiToUtf8(many.line), "共 2,000 期，10000000–10003998；缺 1,999 期");
    EXPECT_LT(std::count(many.gaps.begin(), many.gaps.end(), '\n'), 12);
    // Of 1,999 runs, 60 are listed in under twelve lines, so several share a line, and 1,939 are
    // only counted.
    EXPECT_TRUE(Has(many.gaps, "另有 1,939 段")) << AnsiToUtf8(many.gaps);
}

namespace {

class DrawsJobTest : public ::testing::Test {
protected:
    // A fresh directory per test, so each test's draws.csv starts absent.
    TTempDir dir;
    std::string Path() const { return dir / "draws.csv"; }
    TDrawsPlace Place() const { return DrawsPlaceAt(Path()); }
    // A job as the window runs it: at once, else on a thread of its own.
    static void Finish(TDrawsJob &job)
    {
        // TryNow finishes a job at once when it needs no wait; otherwise Run goes to a thread and
        // the test blocks until it ends.
        if (!job.TryNow())
            std::async(std::launch::async, [&job] { job.Run(); }).wait();
    }
};

} // namespace

TEST_F(DrawsJobTest, ImportsPastedTextAndFilesAndAConflictWritesNothing)
{
    const std::string held = DrawsFile({"2026100,2026-04-10,123", "2026101,,581"});
    WriteAll(Path(), held);

    // Both draws named, and the file as it was.
    const auto conflict = TDrawsJob::ImportText(Place(), "2026101 079\n2026102 555\n");
    // A paste is settled by TryNow alone, and a conflict leaves the file byte for byte as it was.
    ASSERT_TRUE(conflict->TryNow());
    EXPECT_EQ(AnsiToUtf8(conflict->ResultText()),
              "第 2026101 期已有开奖号码 581，新给的却是 079；什么也没有写入");
    EXPECT_EQ(ReadAll(Path()), held);

    const auto pasted =
        TDrawsJob::ImportText(Place(), "第2026101期 开奖号码：5 8 1\n第2026102期 开奖号码：0 7 9\n");
    ASSERT_TRUE(pasted->TryNow());
    EXPECT_EQ(AnsiToUtf8(pasted->ResultText()), "导入 1 期，跳过 1 期（已有），共 3 期");

    WriteAll(dir / "more.txt", "2026103 2026-04-13 999\n");
    const auto file = TDrawsJob::ImportFile(Place(), dir / "more.txt");
    // ImportFile never finishes in TryNow; WaitText names the file being read, and here the test
    // runs it on its own thread.
    EXPECT_FALSE(file->TryNow()); // a file is read away from the window
    EXPECT_TRUE(Has(file->WaitText(), "正在读取 more.txt"));
    file->Run();
    EXPECT_EQ(AnsiToUtf8(file->ResultText()), "导入 1 期，跳过 0 期（已有），共 4 期");

    const auto read = TDrawsJob::Read(Place());
    ASSERT_TRUE(read->TryNow());
    // The file now holds four draws, the last read from more.txt with its date.
    ASSERT_EQ(read->Draws().entries.size(), 4U);
    EXPECT_EQ(read->Draws().entries.back().date, "2026-04-13");

    // What cannot be read is refused before the draws file is touched.
    const std::string now = ReadAll(Path());
    for (auto &job :
         {TDrawsJob::ImportText(Place(), "hello\n"), TDrawsJob::ImportFile(Place(), dir / "nothing.txt"),
          TDrawsJob::ImportFile(Place(), dir.path())}) {
        Finish(*job);
        EXPECT_FALSE(job->Ok());
        EXPECT_FALSE(job->Refusal().empty());
        // A refused job's result text is its refusal, word for word.
        EXPECT_EQ(job->ResultText(), job->Refusal());
    }
    EXPECT_EQ(ReadAll(Path()), now);
}

TEST_F(DrawsJobTest, AddsAndRemovesNamingTheDraw)
{
    const form::TTypedDraw typed = form::ReadTypedDraw("2026224", "5 8 1", "2026-08-20");
    ASSERT_TRUE(typed.Ok());
    const auto add = TDrawsJob::Add(Place(), typed.entry);
    ASSERT_TRUE(add->TryNow());
    EXPECT_EQ(AnsiToUtf8(add->ResultText()), "已添加第 2026224 期，共 1 期");
    // The first add creates the file with its header.
    EXPECT_EQ(ReadAll(Path()), DrawsFile({"2026224,2026-08-20,581"}));
    const auto again = TDrawsJob::Add(Place(), typed.entry);
    ASSERT_TRUE(again->TryNow());
    EXPECT_TRUE(Has(again->ResultText(), "没有改动"));
    // Same issue with another draw is refused, not overwritten, and the file keeps 581.
    const auto other = TDrawsJob::Add(Place(), form::ReadTypedDraw("2026224", "123", "").entry);
    ASSERT_TRUE(other->TryNow());
    EXPECT_EQ(AnsiToUtf8(other->ResultText()),
              "第 2026224 期已有开奖号码 581，新给的却是 123；没有改动（要改开奖号码，先删除这一期再添加）");
    EXPECT_EQ(ReadAll(Path()), DrawsFile({"2026224,2026-08-20,581"}));

    EXPECT_EQ(AnsiToUtf8(form::RemoveDrawQuestion(typed.entry)),
              "删除第 2026224 期（581）？删除后可以再添加或导入。");
    const auto remove = TDrawsJob::Remove(Place(), typed.entry);
    ASSERT_TRUE(remove->TryNow());
    EXPECT_EQ(AnsiToUtf8(remove->ResultText()), "已删除第 2026224 期（581），还有 0 期");
    const auto gone = TDrawsJob::Remove(Place(), typed.entry);
    ASSERT_TRUE(gone->TryNow());
    // Removing an issue no longer held writes nothing and says so.
    EXPECT_EQ(AnsiToUtf8(gone->ResultText()), "开奖数据中已没有第 2026224 期，没有改动");
}

TEST_F(DrawsJobTest, WaitsForAnotherProgramAwayFromTheWindowUntilReleasedOrGivenUp)
{
    const TDrawEntry draw = form::ReadTypedDraw("2026224", "581", "").entry;
    {
        // Holds a lock on draws.csv for this block, as another program would.
        THeldLock held(Path());
        const auto add = TDrawsJob::Add(Place(), draw);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(add->TryNow());
        // TryNow gives up within a fifth of kLedgerLockWait rather than waiting for the lock
        // itself.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kLedgerLockWait / 5);
        EXPECT_TRUE(Has(add->WaitText(), "draws.csv 正被另一个程序使用"));
        std::future<void> run = std::async(std::launch::async, [&] { add->Run(); });
        // Still running after 150 ms shows Run waits while the lock is held.
        EXPECT_EQ(run.wait_for(std::chrono::milliseconds(150)), std::future_status::timeout);
        held.Release();
        // Released, the waiting Run finishes within five seconds.
        ASSERT_EQ(run.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(add->Ok()) << AnsiToUtf8(add->ResultText());
    }
    // The entry was typed with no date, so its line keeps an empty date field.
    EXPECT_EQ(ReadAll(Path()), DrawsFile({"2026224,,581"}));

    THeldLock held(Path());
    const auto remove = TDrawsJob::Remove(Place(), draw);
    EXPECT_FALSE(remove->TryNow());
    std::future<void> run = std::async(std::launch::async, [&] { remove->Run(); });
    // Cancel from the test thread ends the Run waiting on the lock, which stays held.
    remove->Cancel();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(remove->GaveUp());
    EXPECT_EQ(AnsiToUtf8(remove->ResultText()), "已停止等待 draws.csv，没有删除");
    // Giving up deletes nothing; the file keeps the draw.
    EXPECT_EQ(ReadAll(Path()), DrawsFile({"2026224,,581"}));
}
