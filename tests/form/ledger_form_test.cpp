// The ledger's windows through fake views: recording takes the box as it
// stands with the last run's inputs, the issue proposed from the back-test's
// history; the ledger window scores against a history, keeps nothing from a
// damaged file and removes only what the player confirms.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "fakes.h"
#include "heldlock.h"
#include "layout_check.h"
#include "process.h"
#include "texts.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TControl;
using form::TLgControl;
using form::TRcControl;

namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so CRLF line ends come back exactly as written; the damaged-file
// test searches for "\r\n", and the give-up test compares the ledger's bytes before and after.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parses a history text for a test. A parse error is only a non-fatal failure, reported with the
// reader's message, so the test goes on with whatever history the result holds.
THistory History(const char *text)
{
    THistoryResult read = ReadHistory(text);
    EXPECT_TRUE(read.Ok()) << read.error;
    // The result is a local, so its history is moved out rather than copied.
    return std::move(read.history);
}

// The expected words are written as UTF-8 and passed through A before searching, just as every
// other expected text in these tests is.
bool Has(const std::string &text, const char *utf8)
{
    return text.find(A(utf8)) != std::string::npos;
}

// Whether a handler came back at once, not after the lock's wait of
// kLedgerLockWait: on the window's thread it would freeze the window.
template <typename F> bool AtOnce(F &&handler)
{
    // Uses a steady clock so a change to the system time cannot make a blocked handler look quick.
    // A handler that waited on the lock would take about the whole kLedgerLockWait, so a fifth of
    // it separates the two cases with room to spare.
    const auto start = std::chrono::steady_clock::now();
    handler();
    return std::chrono::steady_clock::now() - start < kLedgerLockWait / 5;
}

// A job the form handed its front end, run on a thread of its own as the
// front end runs it.
class TJobRun {
public:
    // std::launch::async starts Run on a new thread at once instead of deferring it to the first
    // wait. A future from std::async also blocks in its destructor until Run returns, so a TJobRun
    // leaving scope waits for its job.
    explicit TJobRun(form::TFormJob *job) : done_(std::async(std::launch::async, [job] { job->Run(); })) {}
    // Still waiting after a while: the lock is what it waits for.
    bool Waits() { return done_.wait_for(std::chrono::milliseconds(150)) == std::future_status::timeout; }
    // Gives the job up to five seconds to return after the lock is released or the wait is
    // cancelled.
    bool Ends() { return done_.wait_for(std::chrono::seconds(5)) == std::future_status::ready; }

private:
    // Both Waits and Ends poll this future; neither consumes it, so they can be called in turn.
    std::future<void> done_;
};

} // namespace

TEST(ProposedIssue, IsTheNextIssueWhenTheHistoryEndsWithTheRunsDraw)
{
    // In each case prev is the run's previous draw as a number. An issue is proposed only when the
    // history's last draw equals it. Dated 2026-12-31, 2026355 is followed by 2027001, with the
    // year raised and the serial restarted; dated 2026-12-30, 2026354 just goes up by one. The
    // issue's width and any leading zero are kept, and without a date no year end is assumed.
    struct TCase {
        const char *history;
        int prev;
        const char *issue;
    } const cases[] = {
        {"2026300 2026-11-10 123\n2026301 2026-11-11 581\n", 581, "2026302"},
        {"2026300 2026-11-10 123\n2026301 2026-11-11 581\n", 123, ""}, // not the last draw
        {"2026355 2026-12-31 581\n", 581, "2027001"},                  // the year ends
        {"2026354 2026-12-30 581\n", 581, "2026355"},
        {"26355 2026-12-31 581\n", 581, "27001"},
        {"2026355 581\n", 581, "2026356"}, // no date says the year ended
        {"02358 5 8 1\n", 581, "02359"},   // its leading zero kept
    };
    for (const TCase &c : cases)
        EXPECT_EQ(form::ProposedIssue(History(c.history), c.prev), c.issue) << c.history;
}

namespace {

// A main window whose ledger is a file in a folder of the test's own.
class RecordTest : public ::testing::Test {
protected:
    // Each test gets its own TTempDir, and the ledger file is placed in it.
    TTempDir dir;
    TFakeMainView view;
    // Declared after view on purpose: members are built in declaration order, and frm is handed
    // view and view.session while being built. The one fake serves as both of the form's views.
    form::Tfrmmain frm{view, view, view.session};

    void SetUp() override
    {
        // Set before FormCreate so that anything the form does through the fake while creating can
        // reach the form.
        view.form = &frm;
        frm.FormCreate();
        // Chosen after FormCreate, so every Record in these tests writes into the test's own
        // folder.
        view.session.ChooseLedger(LedgerPath());
    }
    std::string LedgerPath() const { return dir / "ledger.csv"; }
    // By default the draw is 123, the kill pair 12 and the banker 5, the same inputs under which
    // the hints tests expect 183 numbers kept.
    void Filter(const char *draw = "123", const char *kill = "12", const char *banker = "5")
    {
        view.Type(TControl::edtcode, draw);
        view.Type(TControl::edtreima, kill);
        view.Type(TControl::edtdanma, banker);
        frm.Guarded(&form::Tfrmmain::btnfiltClick);
    }
    void Record() { frm.Guarded(&form::Tfrmmain::RecordClick); }
    // Reloads the ledger from disk instead of asking the form, so the assertions see what was
    // actually written. A load error is flagged, but whatever ledger was loaded is still returned.
    TLedger Ledger() const
    {
        TLedgerLoad load = LoadLedgerFile(LedgerPlaceAt(LedgerPath()));
        EXPECT_TRUE(load.error.Ok());
        return load.ledger;
    }
};

} // namespace

TEST_F(RecordTest, BeforeAnyRunSaysWhatToDoAndAsksNothing)
{
    // An answer is given anyway, so that if the dialog were shown it would record; the empty
    // record texts and the missing file show that it was never opened.
    view.recordAnswer = TRecordAnswer{"2026001", 1};
    Record();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(Has(view.messages[0], "先输入上期开奖号码并缩水"));
    EXPECT_TRUE(view.record.texts.empty());
    EXPECT_FALSE(fs::exists(LedgerPath()));
}

TEST_F(RecordTest, RecordsTheBoxAsItStandsWithTheRunsInputs)
{
    Filter();
    // The player trims the list by hand before buying it.
    view.texts[TControl::memcode] = "005 015 025";
    // Issue 2026123 with a multiple of 3.
    view.recordAnswer = TRecordAnswer{"2026123", 3};
    Record();

    EXPECT_TRUE(Has(view.record.texts[TRcControl::lblwhat], "直选 3 注"));
    EXPECT_TRUE(Has(view.record.texts[TRcControl::lblwhat], "上期 123"));
    // 3 numbers kept in the box, times a multiple of 3, at 2 yuan each: 3 × 3 × 2 = 18 yuan.
    EXPECT_EQ(view.record.texts[TRcControl::lblcost], A("共 18 元"));
    EXPECT_TRUE(view.record.closed);
    EXPECT_TRUE(view.record.errors.empty());

    const TLedger ledger = Ledger();
    ASSERT_EQ(ledger.entries.size(), 1u);
    const TLedgerEntry &e = ledger.entries[0];
    EXPECT_EQ(e.issue, "2026123");
    // The entry keeps the run's inputs (previous draw, kill pair and banker), while its numbers
    // come from the box as trimmed, not from the run's own result.
    EXPECT_EQ(e.previous, "123");
    EXPECT_EQ(e.kill, "12");
    EXPECT_EQ(e.banker, "5");
    EXPECT_EQ(e.multiple, 3);
    EXPECT_FALSE(e.group);
    EXPECT_EQ(e.numbers, (std::vector<int>{5, 15, 25}));
    // The main view is told of the change exactly once per entry written.
    EXPECT_EQ(view.ledgerChanges, 1);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(Has(view.messages[0], "编号 1"));
    EXPECT_NE(view.messages[0].find(A(LedgerPath())), std::string::npos);
}

TEST_F(RecordTest, GroupPlayRecordsTheBoxsGroupsWithTheConditions)
{
    // The play is set from the same text a play file would hold: a sum range and group play
    // switched on.
    view.session.Play().Set(*form::ParsePlayFile("sum=10-12\ngroup=1\n").choice);
    Filter("123", "", "");
    view.recordAnswer = TRecordAnswer{"2026124", 1};
    Record();
    const TLedger ledger = Ledger();
    ASSERT_EQ(ledger.entries.size(), 1u);
    const TLedgerEntry &e = ledger.entries[0];
    EXPECT_TRUE(e.group);
    EXPECT_TRUE(e.conditions.AnyOn());
    EXPECT_EQ(LedgerConditionsText(e.conditions), LedgerConditionsText(view.session.PlayChoice().conditions));
    // The box is parsed as groups, so the numbers recorded must equal the groups the box shows,
    // not a straight reading of the same text.
    const TNumbersParse shown = ParseLedgerNumbers(view.Text(TControl::memcode), true);
    EXPECT_EQ(e.numbers, shown.numbers);
    EXPECT_TRUE(Has(view.record.texts[TRcControl::lblwhat], "组选"));
}

TEST_F(RecordTest, ProposesTheIssueAfterTheBacktestsLastDraw)
{
    // The shared history ends with 123 dated 2026-12-31, matching the run's draw 123, so the next
    // year's first issue is proposed.
    view.session.TakeHistory("draws.txt",
                             std::make_shared<const THistory>(History("2026355 2026-12-31 123\n")), 1);
    Filter("123");
    // With no issue given, the dialog keeps the proposal, and that proposal is what the ledger
    // records.
    view.recordAnswer = TRecordAnswer{std::nullopt, 1}; // keeps what is proposed
    Record();
    EXPECT_EQ(view.record.texts[TRcControl::edtissue], "2027001");
    EXPECT_EQ(Ledger().entries.at(0).issue, "2027001");

    // 581 is not the history's last draw, so no issue is proposed.
    Filter("581"); // another draw than the history's last
    Record();
    EXPECT_EQ(view.record.texts[TRcControl::edtissue], "");
}

TEST_F(RecordTest, RefusalsWriteNothing)
{
    struct TCase {
        // A null box keeps what Filter left there; an empty string empties the box.
        const char *box;                     // what the box holds when recording
        std::optional<TRecordAnswer> answer; // nothing: 取消
        const char *error;                   // UTF-8, where it shows; empty: none
        bool inDialog;
    } const cases[] = {
        {nullptr, std::nullopt, "", false},
        {nullptr, TRecordAnswer{"20261a", 1}, "期号只用数字", true},
        {nullptr, TRecordAnswer{"", 1}, "期号只用数字", true},
        {"", TRecordAnswer{"2026123", 1}, "结果框里的号码不能记入", false},
        {"005 005", TRecordAnswer{"2026123", 1}, "结果框里的号码不能记入", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.error);
        Filter();
        if (c.box)
            view.texts[TControl::memcode] = c.box;
        // The fixture is reused across the loop, so earlier cases' main-window errors are dropped
        // first. Filter runs again each time, restoring the box.
        view.errors.clear();
        view.recordAnswer = c.answer;
        Record();
        const std::vector<std::string> &errors = c.inDialog ? view.record.errors : view.errors;
        // An empty error string is the cancel case: only the checks that nothing was written and
        // no change was reported apply.
        if (*c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(Has(errors[0], c.error)) << errors[0];
        }
        EXPECT_FALSE(fs::exists(LedgerPath()));
        EXPECT_EQ(view.ledgerChanges, 0);
    }
}

TEST(RecordWhileAnotherProgramHoldsTheLedger, WaitsAwayFromTheDialogUntilReleasedOrGivenUp)
{
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "given up" : "released");
        // Each pass has its own folder and session, so the released pass's write cannot affect the
        // given-up pass.
        TTempDir dir;
        form::TSession session;
        session.ChooseLedger(dir / "ledger.csv");
        TLedgerEntry first;
        first.issue = "2026122";
        first.numbers = {1};
        // A first entry is written before the lock is taken, so the file exists and there is a
        // before-image for the given-up pass to compare against.
        ASSERT_TRUE(AddLedgerEntry(session.LedgerPlace(), first).error.Ok());
        const std::string before = ReadAll(dir / "ledger.csv");

        THeldLock held(dir / "ledger.csv");
        TFakeRecordView view;
        form::TRecordDraft draft;
        draft.entry.numbers = {5, 15};
        // Built directly, with no main window, from a draft holding the numbers 5 and 15.
        form::Tfrmrecord dialog(view, view, session, draft);
        dialog.FormCreate();
        view.texts[TRcControl::edtissue] = "2026123";

        // The dialog is back at once, saying what it waits for.
        ASSERT_TRUE(AtOnce([&] { dialog.Guarded(&form::Tfrmrecord::btnokClick); }));
        // The click handed a job to the front end instead of waiting on the lock itself.
        ASSERT_NE(view.job, nullptr);
        EXPECT_TRUE(Has(view.texts[TRcControl::lblstate], "ledger.csv 正被另一个程序使用"))
            << view.texts[TRcControl::lblstate];
        // OK is disabled while the job waits; cancel stays enabled so the player can give up.
        EXPECT_FALSE(view.Enabled(TRcControl::btnok));
        EXPECT_TRUE(view.Enabled(TRcControl::btncancel));
        // 记入 again while waiting starts nothing more.
        form::TFormJob *const job = std::exchange(view.job, nullptr);
        dialog.Guarded(&form::Tfrmrecord::btnokClick);
        EXPECT_EQ(view.job, nullptr);

        TJobRun run(job);
        // Still running after 150 ms, so it is blocked on the held lock and has not finished
        // early.
        ASSERT_TRUE(run.Waits());
        if (giveUp)
            dialog.Guarded(&form::Tfrmrecord::btncancelClick); // Esc
        else
            held.Release();
        ASSERT_TRUE(run.Ends());
        // Called on the test's thread after the job has ended, in the same order the front end
        // follows.
        dialog.Guarded(&form::Tfrmrecord::JobFinished);
        // gtest evaluates the streamed message only when the expectation fails, that is when
        // errors holds something, so front() is never reached on an empty vector.
        EXPECT_TRUE(view.errors.empty()) << view.errors.front();
        EXPECT_TRUE(view.Enabled(TRcControl::btnok));
        if (giveUp) {
            EXPECT_FALSE(view.closed);
            // The ledger already had one entry when this pass began.
            EXPECT_FALSE(dialog.RecordedId());
            EXPECT_TRUE(Has(view.texts[TRcControl::lblstate], "已停止等待 ledger.csv，没有记入"))
                << view.texts[TRcControl::lblstate];
            // Giving up leaves the file byte for byte as it was before the lock was taken.
            EXPECT_EQ(ReadAll(dir / "ledger.csv"), before);
            // The next 取消 closes the dialog.
            dialog.Guarded(&form::Tfrmrecord::btncancelClick);
            EXPECT_TRUE(view.closed);
        } else {
            EXPECT_TRUE(view.closed);
            // Ids follow the order of recording, and the entry written before the lock is 1.
            EXPECT_EQ(dialog.RecordedId(), 2);
            const TLedger ledger = LoadLedgerFile(session.LedgerPlace()).ledger;
            ASSERT_EQ(ledger.entries.size(), 2u);
            EXPECT_EQ(ledger.entries[1].issue, "2026123");
            EXPECT_EQ(ledger.entries[1].numbers, (std::vector<int>{5, 15}));
        }
    }
}

TEST_F(RecordTest, AFileThatCannotBeWrittenIsToldInTheDialogWithItsPath)
{
    // The folder does not exist. A ledger chosen away from the default place does not make its
    // folder (see the LedgerChoice test), so the write fails.
    view.session.ChooseLedger(dir / "missing-folder/ledger.csv");
    Filter();
    view.recordAnswer = TRecordAnswer{"2026123", 1};
    Record();
    ASSERT_EQ(view.record.errors.size(), 1u);
    EXPECT_NE(view.record.errors[0].find(A(dir / "missing-folder/ledger.csv")), std::string::npos);
    EXPECT_FALSE(view.record.closed); // the player can try again or cancel
    EXPECT_EQ(view.ledgerChanges, 0);
}

namespace {

// A ledger of three entries for issues 2026301-2026303 and a history that
// holds the first two draws: 581 then 123.
class LedgerWindowTest : public ::testing::Test {
protected:
    TTempDir dir;
    form::TSession session;
    TFakeLedgerView view;
    std::unique_ptr<form::Tfrmledger> frm;
    // Holds three draws: 999, then 581 for 2026301, then 123 for 2026302. No draw is given for
    // 2026303.
    const char *const historyText =
        "2026300 2026-11-10 999\n2026301 2026-11-11 581\n2026302 2026-11-12 123\n";

    void SetUp() override
    {
        session.ChooseLedger(dir / "ledger.csv");
        // Straight play with a multiple of 2, so the draw 581 earns 1040 × 2 = 2080.
        Add("2026301", false, {581, 582}, 2); // hit
        Add("2026302", true, {1, 12}, 1);     // missed: 123 is no group bought
        Add("2026303", false, {5}, 1);        // pending
        // Written to disk but not given to the session; the window sees it only when the player
        // picks it.
        WriteFileBytes(dir / "draws.txt", historyText);
    }
    // Entries get ids 1 to 3 in the order added, which the removal questions quote.
    void Add(const char *issue, bool group, std::vector<int> numbers, int multiple)
    {
        TLedgerEntry e;
        e.issue = issue;
        e.group = group;
        e.numbers = std::move(numbers);
        e.multiple = multiple;
        ASSERT_TRUE(AddLedgerEntry(session.LedgerPlace(), e).error.Ok());
    }
    void Open()
    {
        // Kept in a unique_ptr, so each test can change the session or hold the lock before
        // opening the window.
        frm = std::make_unique<form::Tfrmledger>(view, view, session);
        view.form = frm.get(); // a press runs what the window's table binds
        frm->FormCreate();
    }
    void Finish()
    {
        // Takes the pending job, runs it on its own thread for up to ten seconds, then calls
        // JobFinished on the test's thread, as the front end does. A failed assertion returns
        // before JobFinished is called.
        form::TFormJob *job = std::exchange(view.job, nullptr);
        ASSERT_NE(job, nullptr);
        auto done = std::async(std::launch::async, [job] { job->Run(); });
        ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        frm->JobFinished();
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> cells;
        // Cells are read in display order, so these vectors also show the sort.
        for (int row = 0; row < frm->Table().Rows(); ++row)
            cells.push_back(frm->Table().Cell(row, column));
        return cells;
    }
};

} // namespace

TEST_F(LedgerWindowTest, WithoutAHistoryListsEveryEntryPending)
{
    Open();
    EXPECT_EQ(view.Text(TLgControl::edtledger), A(dir / "ledger.csv"));
    EXPECT_EQ(Column(form::TLedgerTable::kResult), (std::vector<std::string>(3, A("待开奖"))));
    EXPECT_TRUE(Has(view.Text(TLgControl::lblsummary), "选择开奖历史文件"));
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "3 条记录"));
    // With no history there is nothing to read, so no job is started.
    EXPECT_EQ(view.job, nullptr);
}

TEST_F(LedgerWindowTest, ScoresAgainstTheBacktestsHistoryOrOneChosenHere)
{
    // The back-test's history is taken as it is, without reading it again.
    session.TakeHistory(dir / "shared.txt", std::make_shared<const THistory>(History(historyText)), 2);
    Open();
    // A history already in the session is used as it is, and no reading job is started.
    EXPECT_EQ(view.job, nullptr);
    EXPECT_EQ(view.Text(TLgControl::edthistory), A(dir / "shared.txt"));
    EXPECT_EQ(Column(form::TLedgerTable::kDraw), (std::vector<std::string>{"581", "123", ""}));
    EXPECT_EQ(Column(form::TLedgerTable::kResult),
              (std::vector<std::string>{std::string(msg::kHit), A("未中"), A("待开奖")}));
    // 2080 is the straight prize of 1040 times the multiple 2. The missed group entry earns 0, and
    // the pending entry shows nothing.
    EXPECT_EQ(Column(form::TLedgerTable::kPrize), (std::vector<std::string>{"2080", "0", ""}));
    const std::string summary = view.Text(TLgControl::lblsummary);
    EXPECT_TRUE(Has(summary, "已开奖：2 条"));
    EXPECT_TRUE(Has(summary, "待开奖：1 条"));
    // Two scored entries say nothing yet, whatever their ratio; the test's
    // figures are the summary's tooltip.
    EXPECT_TRUE(Has(summary, "已开奖的记录只有 2 条，不到 30 条，命中多少还说明不了什么。"));
    EXPECT_FALSE(Has(summary, "接近 1"));
    EXPECT_TRUE(Has(view.hints[TLgControl::lblsummary], "至少要 30 期"));

    // A history chosen here is read away from the window, then scored.
    session.TakeHistory({}, nullptr, 0);
    view.historyAnswer = dir / "draws.txt";
    view.Press(TLgControl::btnhistory);
    // Scoring is disabled while the reading job is pending and enabled again once it has finished.
    EXPECT_FALSE(view.enabled[TLgControl::btnscore]);
    Finish();
    EXPECT_TRUE(view.enabled[TLgControl::btnscore]);
    EXPECT_EQ(Column(form::TLedgerTable::kDraw), (std::vector<std::string>{"581", "123", ""}));
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "对照 3 期开奖"));

    // Other prices change the figures at once.
    view.SetNumber(TLgControl::spnprize, 500);
    // A prize of 500 times the multiple 2 gives 1000 in the first row.
    EXPECT_EQ(Column(form::TLedgerTable::kPrize)[0], "1000");
}

TEST_F(LedgerWindowTest, AFailedReadingKeepsTheHistoryTheFiguresAreOf)
{
    Open();
    view.historyAnswer = dir / "draws.txt";
    view.Press(TLgControl::btnhistory);
    Finish();
    // A path that does not exist is typed over the history field before scoring.
    view.texts[TLgControl::edthistory] = A(dir / "no-such.txt");
    view.Press(TLgControl::btnscore);
    Finish();
    ASSERT_EQ(view.errors.size(), 1u);
    // After the failure, the field goes back to the file the shown figures came from, and the
    // figures stay as they were.
    EXPECT_EQ(view.Text(TLgControl::edthistory), A(dir / "draws.txt"));
    EXPECT_EQ(Column(form::TLedgerTable::kDraw)[0], "581");
}

TEST_F(LedgerWindowTest, ADamagedFileShowsWhereAndNothingElse)
{
    std::string bytes = ReadAll(dir / "ledger.csv");
    bytes.insert(bytes.find("\r\n") + 2, "oops,not,an,entry\r\n");
    WriteFileBytes(dir / "ledger.csv", bytes);
    Open();
    // Nothing from a damaged file is listed, not even the entries before the bad line.
    EXPECT_EQ(frm->Table().Rows(), 0);
    const std::string summary = view.Text(TLgControl::lblsummary);
    EXPECT_TRUE(Has(summary, "第 2 行"));
    EXPECT_NE(summary.find(A(dir / "ledger.csv")), std::string::npos);
    EXPECT_FALSE(view.enabled[TLgControl::btnremove]);
}

TEST_F(LedgerWindowTest, RemovesOnlyTheSelectedEntryAndOnlyOnYes)
{
    Open();
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue); // ascending
    // The first click sorts by issue ascending and the second descending, so row 0 holds 2026303,
    // whose id is 3.
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue); // descending: 2026303 first
    view.selected = 0;

    view.answerYes = false;
    view.Press(TLgControl::btnremove);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_TRUE(Has(view.questions[0], "编号 3"));
    // Answering no leaves all three entries on disk.
    EXPECT_EQ(LoadLedgerFile(session.LedgerPlace()).ledger.entries.size(), 3u);

    view.answerYes = true;
    view.Press(TLgControl::btnremove);
    const TLedger left = LoadLedgerFile(session.LedgerPlace()).ledger;
    ASSERT_EQ(left.entries.size(), 2u);
    // The file keeps its recording order, not the window's sort, so with 2026303 gone its second
    // entry is 2026302.
    EXPECT_EQ(left.entries[1].issue, "2026302");
    EXPECT_EQ(frm->Table().Rows(), 2);

    // With no row selected, no question is asked; the player is told to select one first.
    view.selected = -1;
    view.Press(TLgControl::btnremove);
    EXPECT_TRUE(Has(view.messages.back(), "先在列表里选中"));
}

// A group entry counts groups and a straight one numbers, in its row and in
// the question before it is removed.
TEST_F(LedgerWindowTest, EachEntryCountsInItsOwnUnit)
{
    Open();
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue); // ascending: 2026301, 2026302, 2026303
    EXPECT_EQ(Column(form::TLedgerTable::kCount),
              (std::vector<std::string>{A("2 注"), A("2 组"), A("1 注")}));
    view.answerYes = false;
    // Answers stay no, so each press only asks its question and leaves the entries in place.
    for (const auto &[row, words] : {std::pair{0, "直选 2 注"}, std::pair{1, "组选 2 组"}}) {
        view.selected = row;
        view.Press(TLgControl::btnremove);
        EXPECT_TRUE(Has(view.questions.back(), words)) << AnsiToUtf8(view.questions.back());
    }
}

TEST_F(LedgerWindowTest, TheOrderChosenOutlastsScoringAgain)
{
    // Each price typed scores again, and so does an entry recorded elsewhere.
    Open();
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue);
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue); // descending
    view.SetNumber(TLgControl::spnprize, 500);
    EXPECT_EQ(Column(form::TLedgerTable::kIssue),
              (std::vector<std::string>{"2026303", "2026302", "2026301"}));
    // Written straight to the file, as another window recording would do, and then announced
    // through LedgerChanged.
    Add("2026304", false, {7}, 1);
    frm->Guarded(&form::Tfrmledger::LedgerChanged);
    EXPECT_EQ(Column(form::TLedgerTable::kIssue),
              (std::vector<std::string>{"2026304", "2026303", "2026302", "2026301"}));
    // The sort column and direction survive both rescoring and reloading.
    EXPECT_EQ(frm->Table().SortColumn(), form::TLedgerTable::kIssue);
    EXPECT_FALSE(frm->Table().Ascending());
}

TEST_F(LedgerWindowTest, TheSelectedEntryStaysSelectedWhereverItsRowGoes)
{
    Open();
    // Before any sort, rows follow recording order.
    view.selected = 0; // 2026301, recorded first
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue);
    frm->grdentriesHeaderClick(form::TLedgerTable::kIssue); // descending: last now
    EXPECT_EQ(view.selected, 2);
    // Changing the price rescores the ledger, and the selection still follows 2026301.
    view.SetNumber(TLgControl::spnprice, 3);
    EXPECT_EQ(view.selected, 2);
    EXPECT_EQ(frm->Table().Cell(view.selected, form::TLedgerTable::kIssue), "2026301");
    // The entry removed takes its selection along.
    view.Press(TLgControl::btnremove);
    EXPECT_EQ(frm->Table().Rows(), 2);
    EXPECT_EQ(view.selected, -1);
}

TEST_F(LedgerWindowTest, ReadingAndRemovingWaitForAnotherProgramAwayFromTheWindow)
{
    // The lock is held before the window opens, so even the first reading of the ledger must wait.
    THeldLock held(dir / "ledger.csv");
    // Opened while the file is busy: the window says so and can give up.
    ASSERT_TRUE(AtOnce([&] { Open(); }));
    ASSERT_NE(view.job, nullptr);
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "ledger.csv 正被另一个程序使用"))
        << view.Text(TLgControl::lblstatus);
    // The cancel button is shown only while a job waits; scoring and removal are disabled
    // meanwhile.
    EXPECT_TRUE(view.visible[TLgControl::btncancel]);
    EXPECT_FALSE(view.enabled[TLgControl::btnscore]);
    EXPECT_FALSE(view.enabled[TLgControl::btnremove]);
    {
        // The braces end TJobRun's scope, and with it its future, whose destructor waits for the
        // job, before JobFinished is called.
        TJobRun run(std::exchange(view.job, nullptr));
        ASSERT_TRUE(run.Waits());
        // Escape returns true while a wait is running: it stops the wait instead of closing the
        // window.
        EXPECT_TRUE(frm->Escape());
        ASSERT_TRUE(run.Ends());
    }
    frm->Guarded(&form::Tfrmledger::JobFinished);
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "已停止等待 ledger.csv"));
    EXPECT_EQ(frm->Table().Rows(), 0);
    EXPECT_TRUE(view.enabled[TLgControl::btnscore]);
    EXPECT_FALSE(view.visible[TLgControl::btncancel]);
    EXPECT_FALSE(frm->Escape()); // nothing waits: Esc closes the window
    EXPECT_TRUE(view.errors.empty());

    // Free again: 计算 reads it at once.
    held.Release();
    view.Press(TLgControl::btnscore);
    // With the file free, scoring reads it on the spot and no job is handed out.
    EXPECT_EQ(view.job, nullptr);
    ASSERT_EQ(frm->Table().Rows(), 3);

    // A removal waits while the file is busy, the entries still shown, and
    // is done once the other program lets go.
    THeldLock again(dir / "ledger.csv");
    view.selected = 0;
    ASSERT_TRUE(AtOnce([&] { view.Press(TLgControl::btnremove); }));
    ASSERT_NE(view.job, nullptr);
    // The entries stay listed while the removal waits.
    EXPECT_EQ(frm->Table().Rows(), 3);
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "正被另一个程序使用"));
    // Pressed while the removal is pending. The job taken next must still be the removal, as the
    // count of two entries after it shows.
    view.Press(TLgControl::btnscore); // refused meanwhile
    {
        TJobRun run(std::exchange(view.job, nullptr));
        ASSERT_TRUE(run.Waits());
        again.Release();
        ASSERT_TRUE(run.Ends());
    }
    frm->Guarded(&form::Tfrmledger::JobFinished);
    EXPECT_EQ(view.job, nullptr);
    EXPECT_EQ(LoadLedgerFile(session.LedgerPlace()).ledger.entries.size(), 2u);
    EXPECT_EQ(frm->Table().Rows(), 2);
    EXPECT_TRUE(Has(view.Text(TLgControl::lblstatus), "2 条记录"));
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(LedgerWindowTest, AnotherLedgerChosenIsTheOneRecordedInto)
{
    Open();
    const std::string other = dir / "other.csv";
    view.ledgerAnswer = other;
    view.Press(TLgControl::btnledger);
    // The session's ledger follows the choice, so the record dialog writes into the new file.
    EXPECT_EQ(session.LedgerPlace().path, other);
    EXPECT_EQ(frm->Table().Rows(), 0);
    EXPECT_TRUE(Has(view.Text(TLgControl::lblsummary), "还没有投注记录"));
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(LedgerWindowTest, FilesNamedWithCharactersGbkLacksStayTheFilesChosen)
{
    // The fields hold GBK, in which Hangul is "?": Enter with the fields as
    // they were filled must neither switch the ledger to a "?" name, which
    // the record dialog would then write, nor look for such a history.
    const std::string ledger = dir / "장부.csv", draws = dir / "기록.txt";
    // A copy of the fixture's ledger, under a name GBK cannot spell.
    WriteFileBytes(ledger, ReadAll(dir / "ledger.csv"));
    WriteFileBytes(draws, historyText);
    session.ChooseLedger(ledger);
    Open();
    view.historyAnswer = draws;
    view.Press(TLgControl::btnhistory);
    Finish();

    view.Press(TLgControl::btnscore);
    // Scoring with the fields as the window filled them reads nothing anew and keeps both chosen
    // files.
    EXPECT_EQ(view.job, nullptr);
    EXPECT_EQ(session.LedgerPlace().path, ledger);
    EXPECT_EQ(frm->Table().Rows(), 3);
    EXPECT_EQ(Column(form::TLedgerTable::kDraw), (std::vector<std::string>{"581", "123", ""}));
    EXPECT_TRUE(view.errors.empty());

    // Another name typed over one is the file from then on.
    view.texts[TLgControl::edtledger] = A(dir / "typed.csv");
    view.Press(TLgControl::btnscore);
    EXPECT_EQ(session.LedgerPlace().path, dir / "typed.csv");
}

TEST(LedgerChoice, TheDefaultNamedAgainStillMakesItsFolder)
{
    form::TLedgerChoice choice;
    const TLedgerPlace byDefault = DefaultLedgerPlace();
    choice.Choose("/elsewhere/ledger.csv");
    // A ledger chosen elsewhere does not make its folder.
    EXPECT_FALSE(choice.Place().makeFolder);
    choice.Choose(byDefault.path);
    EXPECT_EQ(choice.Place().path, byDefault.path);
    // Naming the default path again brings back the default place's folder setting, not the one
    // left by the last choice.
    EXPECT_EQ(choice.Place().makeFolder, byDefault.makeFolder);
}

TEST(LedgerTable, SortsPendingLastEitherWay)
{
    TLedger ledger;
    // Ids 1 to 3 for issues 2026301 to 2026303, holding the numbers 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        TLedgerEntry e;
        e.id = i + 1;
        e.issue = std::to_string(2026301 + i);
        e.numbers = {i};
        ledger.entries.push_back(e);
    }
    // Draw 009 for 2026301 and 001 for 2026302; 2026303 has no draw and stays pending.
    const TLedgerScore score = ScoreLedger(ledger, History("2026301 009\n2026302 001\n"));
    form::TLedgerTable table;
    table.Set(&ledger, &score);
    const auto ids = [&] {
        std::vector<std::string> cells;
        for (int row = 0; row < table.Rows(); ++row)
            cells.push_back(table.Cell(row, form::TLedgerTable::kId));
        return cells;
    };
    table.HeaderClicked(form::TLedgerTable::kDraw);
    // Ascending by draw: 001 (id 2), then 009 (id 1), then the pending id 3.
    EXPECT_EQ(ids(), (std::vector<std::string>{"2", "1", "3"}));
    table.HeaderClicked(form::TLedgerTable::kDraw);
    // Descending swaps the two drawn rows, but the pending id 3 stays last.
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LedgerLayouts, KeepEveryControlInsideAndApart)
{
    // The ledger window is checked at its least size and its laid-out size at 96 DPI, and at
    // 1920x1080 at 144 DPI.
    for (const auto &[width, height, dpi] :
         {std::tuple{form::kLgMinWidth, form::kLgMinHeight, 96},
          std::tuple{form::kLgWidth, form::kLgHeight, 96}, std::tuple{1920, 1080, 144}})
        ExpectInsideAndApart(form::LedgerLayout(width, height, dpi), width, height,
                             [](std::size_t i) { return form::LgEntry(static_cast<TLgControl>(i)).name; });
    // The record dialog has a fixed size, so it is checked only at that size, scaled to each DPI.
    for (int dpi : {96, 144})
        ExpectInsideAndApart(form::RecordLayout(dpi), form::Scale(form::kRcWidth, dpi),
                             form::Scale(form::kRcHeight, dpi),
                             [](std::size_t i) { return form::RcEntry(static_cast<TRcControl>(i)).name; });
}
