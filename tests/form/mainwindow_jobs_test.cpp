// What the main window and its record dialog read of the program's draws,
// read on a thread: 用最新开奖过滤 while another program holds the draws,
// and the issue the record dialog proposes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "fakes.h"
#include "form/session/historyload.h"
#include "heldlock.h"
#include "history_gen.h"
#include "process.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TControl;
using form::TRcControl;

namespace {

// The program's draws: 40 of them, the newest last.
TDraws SomeDraws()
{
    return DrawsOfHistory(ReadHistory(MakeHistoryText(40, 20260301, 7)).history);
}

std::string DigitsOf(int draw)
{
    return {char('0' + draw / 100), char('0' + draw / 10 % 10), char('0' + draw % 10)};
}

class LatestDrawOffThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        place_ = DrawsPlaceAt(dir_ / "draws.csv");
        ASSERT_TRUE(ImportDrawsFile(place_, draws_).error.Ok());
        view_.session.ChooseDraws(place_);
        view_.session.ChooseLedger(dir_ / "ledger.csv");
        view_.form = &form_;
        form_.FormCreate();
    }

    // The job on a thread of its own, as a front end runs it, with the
    // window's thread ticking meanwhile until stop says the test has seen
    // what it waited for.
    std::future<void> RunAway()
    {
        form::TFormJob *job = std::exchange(view_.job, nullptr);
        EXPECT_NE(job, nullptr);
        return std::async(std::launch::async, [job] { job->Run(); });
    }
    void TickUntil(const std::function<bool()> &seen)
    {
        for (int i = 0; i < 2000 && !seen(); ++i) {
            form_.JobTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TTempDir dir_;
    TDrawsPlace place_;
    TDraws draws_ = SomeDraws();
    TFakeMainView view_;
    form::Tfrmmain form_{view_, view_, view_.session};
};

TEST_F(LatestDrawOffThread, WaitsForHeldDrawsWithTheWindowAnsweringAndCancelStopsIt)
{
    THeldLock held(place_.path);
    view_.texts[TControl::lbljushu] = A("缩水结果：");
    const std::string captionBefore = view_.Text(TControl::lbljushu);
    const auto start = std::chrono::steady_clock::now();
    form_.Guarded(&form::Tfrmmain::LatestDrawClick);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLedgerLockWait / 10);
    EXPECT_TRUE(form_.Waiting());
    EXPECT_EQ(AnsiToUtf8(view_.Text(TControl::btnfilt)), "取消");

    std::future<void> run = RunAway();
    TickUntil([&] { return AnsiToUtf8(view_.Text(TControl::lbljushu)).find("等待") != std::string::npos; });
    EXPECT_EQ(AnsiToUtf8(view_.Text(TControl::lbljushu)), "开奖数据被占用，等待…");
    EXPECT_NE(AnsiToUtf8(view_.hints[TControl::btnfilt]).find("draws.csv"), std::string::npos);
    // The window answers meanwhile: the player types a kill pair.
    view_.Type(TControl::edtreima, "12");

    view_.Press(TControl::btnfilt); // 取消
    ASSERT_EQ(run.wait_for(kLedgerLockWait / 5), std::future_status::ready);
    form_.Guarded(&form::Tfrmmain::JobFinished);
    EXPECT_FALSE(form_.Waiting());
    EXPECT_EQ(AnsiToUtf8(view_.Text(TControl::btnfilt)), "过滤");
    EXPECT_EQ(view_.Text(TControl::lbljushu), captionBefore);
    EXPECT_EQ(view_.Text(TControl::memcode), "");
    EXPECT_EQ(view_.Text(TControl::edtreima), "12");
    EXPECT_TRUE(view_.messages.empty());
    EXPECT_TRUE(view_.errors.empty());

    // Asked again, it filters with the newest draw once the lock is let go.
    form_.Guarded(&form::Tfrmmain::LatestDrawClick);
    run = RunAway();
    TickUntil([&] { return AnsiToUtf8(view_.Text(TControl::lbljushu)).find("等待") != std::string::npos; });
    held.Release();
    ASSERT_EQ(run.wait_for(kLedgerLockWait / 5), std::future_status::ready);
    form_.Guarded(&form::Tfrmmain::JobFinished);
    EXPECT_TRUE(view_.errors.empty()) << AnsiToUtf8(view_.errors.front());
    EXPECT_EQ(AnsiToUtf8(view_.Text(TControl::btnfilt)), "过滤");
    EXPECT_NE(view_.Text(TControl::lblkj).find(DigitsOf(draws_.entries.back().draw)), std::string::npos);
    EXPECT_NE(view_.Text(TControl::memcode), "");
    EXPECT_EQ(view_.Text(TControl::edtreima), ""); // the kill pair was used, as Filter uses it
}

TEST_F(LatestDrawOffThread, ADrawsFileThatCannotBeReadIsNamedInTheError)
{
    WriteFileBytes(place_.path, "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n2026001,2026-01-01,58x\r\n");
    form_.Guarded(&form::Tfrmmain::LatestDrawClick);
    view_.FinishJob();
    ASSERT_EQ(view_.errors.size(), 1u);
    EXPECT_NE(view_.errors[0].find("draws.csv"), std::string::npos) << AnsiToUtf8(view_.errors[0]);
    EXPECT_EQ(view_.Text(TControl::memcode), "");
    EXPECT_FALSE(form_.Waiting());
}

// The record dialog without a back-test proposes the issue after the
// newest draw, read on its thread: the dialog opens before it is read.
TEST_F(LatestDrawOffThread, TheRecordDialogProposesTheNextIssueFromTheDrawsOnItsThread)
{
    form_.Guarded(&form::Tfrmmain::LatestDrawClick);
    view_.FinishJob();
    const std::string next = std::to_string(draws_.entries.back().number + 1);

    struct TCase {
        const char *name;
        std::optional<std::string> typed; // before the draws are read
        std::string issue;                // what the field holds after
    };
    for (const TCase &c :
         {TCase{"proposed", std::nullopt, next}, TCase{"typed_stays", "2099001", "2099001"}}) {
        SCOPED_TRACE(c.name);
        form::TRecordDraft draft;
        draft.entry.previous = DigitsOf(draws_.entries.back().draw);
        draft.entry.numbers = {123};
        TFakeRecordView record;
        form::Tfrmrecord dialog(record, record, view_.session, draft);
        dialog.FormCreate();
        ASSERT_NE(record.job, nullptr);
        EXPECT_EQ(record.texts[TRcControl::edtissue], "");
        if (c.typed)
            record.texts[TRcControl::edtissue] = *c.typed;
        std::exchange(record.job, nullptr)->Run();
        dialog.JobFinished();
        EXPECT_EQ(record.texts[TRcControl::edtissue], c.issue);
        EXPECT_EQ(record.texts[TRcControl::lblstate], "");
    }
}

// 记入 pressed while the draws are still read: an empty field waits for the
// proposal; a typed issue is recorded once the reading has stopped.
TEST_F(LatestDrawOffThread, RecordPressedWhileProposingRecordsTheTypedIssueAfterTheReading)
{
    THeldLock held(place_.path);
    form::TRecordDraft draft;
    draft.entry.previous = DigitsOf(draws_.entries.back().draw);
    draft.entry.numbers = {123};
    TFakeRecordView record;
    form::Tfrmrecord dialog(record, record, view_.session, draft);
    dialog.FormCreate();
    record.fire = [&dialog](TRcControl control) { dialog.ControlEvent(control); };
    form::TFormJob *reading = std::exchange(record.job, nullptr);
    ASSERT_NE(reading, nullptr);
    std::future<void> run = std::async(std::launch::async, [reading] { reading->Run(); });

    record.Press(TRcControl::btnok);
    EXPECT_TRUE(record.errors.empty());
    EXPECT_FALSE(dialog.Waiting());
    EXPECT_FALSE(record.closed);

    record.Type(TRcControl::edtissue, "2099001");
    record.Press(TRcControl::btnok);
    EXPECT_TRUE(dialog.Waiting());
    ASSERT_EQ(run.wait_for(kLedgerLockWait / 5), std::future_status::ready); // 记入 stopped the reading
    held.Release();
    dialog.JobFinished();
    EXPECT_TRUE(record.errors.empty()) << AnsiToUtf8(record.errors.front());
    EXPECT_TRUE(record.closed);
    ASSERT_TRUE(dialog.RecordedId());
    const TLedgerLoad ledger = LoadLedgerFile(view_.session.LedgerPlace());
    ASSERT_EQ(ledger.ledger.entries.size(), 1u);
    EXPECT_EQ(ledger.ledger.entries[0].issue, "2099001");
}

} // namespace
