// The window 开奖数据… through fake views: what it reads from a temporary
// draws file, what it writes there and only there, and what it refuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

#include "fakes.h"
#include "form/draws/drawswindow.h"
#include "heldlock.h"
#include "layout_check.h"
#include "process.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TDwControl;

namespace {

// Reads the file's bytes untouched, for comparing it before and after a press.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string DrawsFile(std::initializer_list<const char *> lines)
{
    // Header and lines end in CRLF, as the program writes the file.
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    for (const char *line : lines)
        bytes += std::string(line) + "\r\n";
    return bytes;
}

bool Has(const std::string &ansi, const char *utf8)
{
    // The needle is converted to GBK, the text the forms and the fake view hold.
    return ansi.find(A(utf8)) != std::string::npos;
}

// Records each error, message and question, answers yes or no from answerYes, and gives the
// clipboard and import answer the test sets.
class TFakeDrawsView : public TFakeControls<TDwControl>, public form::TDrawsView {
public:
    std::vector<std::string> errors, messages, questions;
    bool answerYes = true;
    std::string clipboard;
    std::optional<std::string> importAnswer;
    // Not owned; the test runs it and calls JobFinished itself.
    form::TFormJob *job = nullptr; // started, not yet run

    void ShowErrorBox(std::string_view ansiText) override { errors.emplace_back(ansiText); }
    void ShowMessage(std::string_view ansiText) override { messages.emplace_back(ansiText); }
    bool AskYesNo(std::string_view ansiText) override
    {
        questions.emplace_back(ansiText);
        return answerYes;
    }
    std::optional<std::string> AskImportFile(const std::string &) override { return importAnswer; }
    std::string ClipboardText() override { return clipboard; }
    // Today is fixed, so the proposed date is only today when the held dates say so.
    form::TDay Today() const override { return {2026, 8, 21}; }
    void StartJob(form::TFormJob &started) override { job = &started; }
};

class DrawsWindowTest : public ::testing::Test {
protected:
    TTempDir dir;
    form::TSession session;
    TFakeDrawsView view;
    std::unique_ptr<form::Tfrmdraws> form;
    // Counts the session's Draws notices, one per change the window writes.
    int changes = 0;

    std::string Path() const { return dir / "draws.csv"; }
    void Open(const std::string &held)
    {
        // The file is written before the session is pointed at it, so the window's first read
        // finds it.
        std::ofstream(Path(), std::ios::binary) << held;
        session.ChooseDraws(DrawsPlaceAt(Path()));
        session.Listen(
            this, [this](form::TSessionChange change) { changes += change == form::TSessionChange::Draws; });
        // The fake serves both as the control view and the draws view.
        form = std::make_unique<form::Tfrmdraws>(view, view, session);
        // Set before FormCreate, so each text the form writes while creating the window reaches
        // ControlEvent, as a toolkit's change notice would.
        view.fire = [this](TDwControl c) { form->ControlEvent(c); };
        form->FormCreate();
    }
    // The listener captures this, so it is removed before the fixture goes.
    void TearDown() override { session.Unlisten(this); }
    std::string Text(TDwControl c) const { return AnsiToUtf8(view.Text(static_cast<int>(c))); }
    // Reads the issue in the table's current order, newest first unless re-sorted.
    std::string Issue(int row) const { return form->Table().Cell(row, form::TDrawsTable::kIssue); }
};

} // namespace

TEST_F(DrawsWindowTest, OpensNewestFirstProposingTheNextIssueAndListsTheMissingOnes)
{
    Open(DrawsFile({"2026100,2026-04-10,123", "2026103,2026-04-13,581"}));
    ASSERT_EQ(form->Table().Rows(), 2);
    EXPECT_EQ(Issue(0), "2026103");
    EXPECT_EQ(Text(TDwControl::lblstatus), "共 2 期，2026100–2026103，最近 2026-04-13；缺 2 期");
    // The issue after 2026103 and the day after 2026-04-13, though today is 2026-08-21.
    EXPECT_EQ(Text(TDwControl::edtissue), "2026104");
    EXPECT_EQ(Text(TDwControl::edtdate), "2026-04-14"); // the day after the latest, not today
    // The missing issues ride in the status label's hint.
    EXPECT_TRUE(Has(view.hints[TDwControl::lblstatus], "2026101–2026102"))
        << AnsiToUtf8(view.hints[TDwControl::lblstatus]);
    EXPECT_TRUE(view.visible.at(TDwControl::btngaps));
    view.Press(TDwControl::btngaps);
    ASSERT_EQ(view.messages.size(), 1u);
    // The gaps button shows the same list as the hint.
    EXPECT_EQ(view.messages[0], view.hints[TDwControl::lblstatus]);
    // Cancel stays hidden with no job waiting.
    EXPECT_FALSE(view.visible.at(TDwControl::btncancel));
}

TEST_F(DrawsWindowTest, AddsTheTypedDrawAndSelectsItOrRefusesNamingTheField)
{
    const std::string held = DrawsFile({"2026100,2026-04-10,123"});
    Open(held);
    struct TCase {
        const char *issue, *draw, *date;
        TDwControl field;
        const char *names;
    } const refused[] = {
        {"20x", "581", "", TDwControl::edtissue, "期号"},
        {"2026101", "58", "", TDwControl::edtdraw, "开奖号码"},
        {"2026101", "581", "2026-02-30", TDwControl::edtdate, "开奖日期"},
        // An issue held with another draw: the file says so, and keeps its draw.
        {"2026100", "999", "", TDwControl::edtdraw, "2026100"},
    };
    for (const TCase &c : refused) {
        // Cleared per case, so each refusal must show exactly one error box.
        view.errors.clear();
        view.Type(TDwControl::edtissue, c.issue);
        view.Type(TDwControl::edtdraw, c.draw);
        view.Type(TDwControl::edtdate, c.date);
        view.Press(TDwControl::btnadd);
        ASSERT_EQ(view.errors.size(), 1u) << c.issue << ' ' << c.draw;
        EXPECT_TRUE(Has(view.errors[0], c.names)) << AnsiToUtf8(view.errors[0]);
        EXPECT_EQ(view.focused, c.field) << c.issue << ' ' << c.draw;
        // No refusal touches the file.
        EXPECT_EQ(ReadAll(Path()), held);
    }
    // No refusal sends a Draws notice.
    EXPECT_EQ(changes, 0);

    view.Type(TDwControl::edtissue, "2026101");
    view.Type(TDwControl::edtdraw, "5 8 1");
    view.Type(TDwControl::edtdate, "2026-04-11");
    view.Press(TDwControl::btnadd);
    // The error box from the last refused case is still counted; the add itself adds none.
    EXPECT_EQ(view.errors.size(), 1u);
    // The draw typed with spaces is written as three joined digits.
    EXPECT_NE(ReadAll(Path()).find("2026101,2026-04-11,581"), std::string::npos);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(form->Table().Rows(), 2);
    // The added row is selected, the next issue proposed, and the draw field cleared for the next
    // entry.
    EXPECT_EQ(Issue(view.selected), "2026101");
    EXPECT_EQ(Text(TDwControl::edtissue), "2026102");
    EXPECT_EQ(Text(TDwControl::edtdraw), "");
    EXPECT_EQ(Text(TDwControl::lblresult), "已添加第 2026101 期，共 2 期");
}

TEST_F(DrawsWindowTest, ImportsThePasteAndAConflictInItWritesNothing)
{
    const std::string held = DrawsFile({"2026100,2026-04-10,123"});
    Open(held);
    // 2026100 is held with 123, so 124 conflicts; the error names the issue and not even 2026101
    // is written.
    view.clipboard = "2026100 2026-04-10 1 2 4\n2026101 2026-04-11 5 8 1\n";
    view.Press(TDwControl::btnpaste);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_TRUE(Has(view.errors[0], "2026100")) << AnsiToUtf8(view.errors[0]);
    EXPECT_EQ(ReadAll(Path()), held);
    EXPECT_EQ(changes, 0);

    view.clipboard = " \r\n";
    view.Press(TDwControl::btnpaste);
    // A blank clipboard gives a message, not an error box.
    EXPECT_EQ(view.messages.size(), 1u);

    view.clipboard = "2026100 2026-04-10 1 2 3\n2026101 2026-04-11 5 8 1\n";
    view.Press(TDwControl::btnpaste);
    // Still the one error box from the conflict.
    EXPECT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(Text(TDwControl::lblresult), "导入 1 期，跳过 1 期（已有），共 2 期");
    EXPECT_EQ(form->Table().Rows(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(DrawsWindowTest, AfterARemoveTheRowTakingItsPlaceIsSelected)
{
    Open(DrawsFile({"2026100,2026-04-10,123", "2026101,2026-04-11,581", "2026102,2026-04-12,000"}));
    // Newest first, rows are 2026102, 2026101, 2026100; answerYes is true, so the removal is
    // confirmed.
    view.selected = 1; // 2026101, newest first
    view.Press(TDwControl::btnremove);
    ASSERT_EQ(form->Table().Rows(), 2);
    // The row below moves up into the same place and stays selected.
    EXPECT_EQ(view.selected, 1);
    EXPECT_EQ(Issue(view.selected), "2026100");
}

TEST_F(DrawsWindowTest, AddingADateThatRunsBackwardsSaysSo)
{
    Open(DrawsFile({"2026100,2026-04-10,123"}));
    view.Type(TDwControl::edtissue, "2026101");
    view.Type(TDwControl::edtdraw, "581");
    view.Type(TDwControl::edtdate, "2026-04-09");
    view.Press(TDwControl::btnadd);
    // A backward date is still written; only the result text warns.
    EXPECT_NE(ReadAll(Path()).find("2026101,2026-04-09,581"), std::string::npos);
    EXPECT_EQ(Text(TDwControl::lblresult), "已添加第 2026101 期，共 2 期；注意：第 2026101 期的日期 "
                                           "2026-04-09 早于前面第 2026100 期的 2026-04-10");
}

TEST_F(DrawsWindowTest, ARefusedFileGivesItsWholeReasonInTheStatusTip)
{
    Open(DrawsFile({"2026100,2026-04-10,123", "2026101,,45"}));
    EXPECT_EQ(form->Table().Rows(), 0);
    const std::string status = Text(TDwControl::lblstatus);
    EXPECT_NE(status.find("第 3 行无法读取：开奖号码“45”不是三位数"), std::string::npos) << status;
    // The hint repeats the status in full, for when the label cuts it short.
    EXPECT_EQ(AnsiToUtf8(view.hints[TDwControl::lblstatus]), status);
}

TEST_F(DrawsWindowTest, RemovesTheSelectedDrawOnlyWhenTheAnswerIsYes)
{
    const std::string held = DrawsFile({"2026100,2026-04-10,123", "2026101,2026-04-11,581"});
    Open(held);
    view.Press(TDwControl::btnremove);
    // Nothing selected, so no question is asked and nothing removed.
    EXPECT_TRUE(view.questions.empty()); // nothing selected
    view.selected = 0;                   // the newest
    view.answerYes = false;
    view.Press(TDwControl::btnremove);
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_TRUE(Has(view.questions[0], "2026101")) << AnsiToUtf8(view.questions[0]);
    EXPECT_EQ(ReadAll(Path()), held);

    view.answerYes = true;
    view.Press(TDwControl::btnremove);
    // Answered yes, 2026101 is gone from the file.
    EXPECT_EQ(ReadAll(Path()).find("2026101"), std::string::npos);
    ASSERT_EQ(form->Table().Rows(), 1);
    // The one row left is selected.
    EXPECT_EQ(Issue(view.selected), "2026100");
    EXPECT_EQ(changes, 1);
}

TEST_F(DrawsWindowTest, WaitsForAnotherProgramWithCancelAndEscapeLeavesTheFileAlone)
{
    const std::string held = DrawsFile({"2026100,2026-04-10,123"});
    Open(held);
    {
        THeldLock lock(Path());
        view.Type(TDwControl::edtissue, "2026101");
        view.Type(TDwControl::edtdraw, "581");
        // The lock keeps the add from finishing at once, so a job is started and the form shows it
        // waiting.
        view.Press(TDwControl::btnadd);
        ASSERT_NE(view.job, nullptr);
        EXPECT_TRUE(form->Waiting());
        EXPECT_TRUE(view.visible.at(TDwControl::btncancel));
        EXPECT_FALSE(view.Enabled(TDwControl::btnadd));
        EXPECT_TRUE(Has(view.Text(static_cast<int>(TDwControl::lblresult)), "等待"));
        // Pressed again while waiting; the checks below show no error box came of it.
        view.Press(TDwControl::btnadd); // one change at a time
        EXPECT_TRUE(form->Escape());
        // The lock is still held, so this Run returns only because Escape cancelled it.
        std::async(std::launch::async, [job = view.job] { job->Run(); }).wait();
        form->JobFinished();
    }
    EXPECT_FALSE(form->Waiting());
    EXPECT_FALSE(form->Escape());
    EXPECT_FALSE(view.visible.at(TDwControl::btncancel));
    EXPECT_TRUE(view.Enabled(TDwControl::btnadd));
    EXPECT_TRUE(view.errors.empty());
    // The result says the draw was not added, with no error box and no Draws notice.
    EXPECT_TRUE(Has(view.Text(static_cast<int>(TDwControl::lblresult)), "没有添加"));
    EXPECT_EQ(ReadAll(Path()), held);
    EXPECT_EQ(changes, 0);
}

TEST(DrawsLayouts, KeepEveryControlInsideAndApart)
{
    // The minimum and default sizes at 96 dpi, and the minimum scaled to 144 dpi.
    for (const auto &[width, height, dpi] :
         {std::tuple{form::kDwMinWidth, form::kDwMinHeight, 96},
          std::tuple{form::kDwWidth, form::kDwHeight, 96},
          std::tuple{form::Scale(form::kDwMinWidth, 144), form::Scale(form::kDwMinHeight, 144), 144}})
        ExpectInsideAndApart(form::DrawsLayout(width, height, dpi), width, height,
                             [](std::size_t i) { return form::DwEntry(static_cast<TDwControl>(i)).name; });
}

TEST(LatestDraw, FiltersWithTheNewestDrawOrSaysThereIsNone)
{
    TTempDir dir;
    TFakeMainView view;
    // The draws file does not exist yet.
    view.session.ChooseDraws(DrawsPlaceAt(dir / "draws.csv"));
    form::Tfrmmain form(view, view, view.session);
    view.form = &form;
    form.FormCreate();

    // Guarded runs the handler as the front end does; FinishJob runs the job it started and
    // reports it finished.
    form.Guarded(&form::Tfrmmain::LatestDrawClick);
    view.FinishJob();
    // With no draws, one message and no filter code.
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.Text(form::TControl::memcode), "");

    std::ofstream(dir / "draws.csv", std::ios::binary)
        << DrawsFile({"2026101,2026-04-11,581", "2026100,2026-04-10,123"});
    form.Guarded(&form::Tfrmmain::LatestDrawClick);
    view.FinishJob();
    // The message streams only when the check fails, so front() is read only when an error exists.
    EXPECT_TRUE(view.errors.empty()) << AnsiToUtf8(view.errors.front());
    EXPECT_TRUE(Has(view.Text(form::TControl::lblkj), "581")) << AnsiToUtf8(view.Text(form::TControl::lblkj));
    EXPECT_NE(view.Text(form::TControl::memcode), "");

    // Recorded as a bet, it is for the draw after the latest, though no
    // back-test has read the draws.
    form.Guarded(&form::Tfrmmain::RecordClick);
    // No record answer is set, so the dialog is cancelled, yet it had proposed the issue after
    // 2026101 from the draws it read itself.
    EXPECT_EQ(view.record.texts[form::TRcControl::edtissue], "2026102");
}
