// What the windows share through the session rather than through the main
// window: the history the back-test read, the entries recorded, the play.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "fakes.h"
#include "history_gen.h"
#include "process.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TBtControl;
using form::TControl;
using form::TLgControl;

namespace {

// Runs a form's job the way a front end's thread does, then tells the form.
template <class TJob, class TDone> void RunJob(TJob *&job, TDone done)
{
    TJob *started = std::exchange(job, nullptr);
    ASSERT_NE(started, nullptr);
    auto run = std::async(std::launch::async, [started] { started->Run(); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    done();
}

} // namespace

TEST(Session, TheBacktestsHistoryReachesTheLedgerWindowAndTheRecordDialog)
{
    TTempDir dir;
    TFakeMainView main;
    form::TSession &session = main.session;
    form::Tfrmmain frm{main, main, session};
    main.form = &frm;
    frm.FormCreate();
    session.ChooseLedger(dir / "ledger.csv");

    TFakeBacktestView btView;
    form::Tfrmbacktest backtest{btView, session};
    backtest.FormCreate();
    const std::string path = dir / "draws.txt";
    WriteFileBytes(path, MakeHistoryText(300, 20240508, 100));
    btView.texts[TBtControl::edtfile] = A(path);
    backtest.Guarded(&form::Tfrmbacktest::btnrunClick);
    RunJob(btView.job, [&] { backtest.LoadFinished(); });
    ASSERT_NE(session.History(), nullptr);
    EXPECT_EQ(session.HistoryPath(), path);

    // The ledger window takes it as it is, without reading the file again.
    TFakeLedgerView lgView;
    form::Tfrmledger ledger{lgView, session};
    ledger.FormCreate();
    EXPECT_EQ(lgView.job, nullptr);
    EXPECT_EQ(lgView.Text(TLgControl::edthistory), A(path));

    // A reading that fails leaves the shared history as it was.
    btView.texts[TBtControl::edtfile] = A(dir / "missing.txt");
    backtest.Guarded(&form::Tfrmbacktest::btnrunClick);
    RunJob(btView.job, [&] { backtest.LoadFinished(); });
    EXPECT_EQ(session.HistoryPath(), path);

    // The record dialog proposes the issue after its last draw.
    const TPrevDigits last = session.History()->draws.back().digits;
    main.Type(TControl::edtcode, std::string{char('0' + last[0]), char('0' + last[1]), char('0' + last[2])});
    frm.Guarded(&form::Tfrmmain::btnfiltClick);
    frm.Guarded(&form::Tfrmmain::RecordClick);
    EXPECT_FALSE(main.record.texts[form::TRcControl::edtissue].empty());
}

TEST(Session, AHistoryCountsOnlyOnceItsTestHasPeriods)
{
    form::TSession session;
    auto history = std::make_shared<const THistory>();
    session.TakeHistory("a.txt", history, 12);
    EXPECT_EQ(session.History(), history.get());
    session.TakeHistory("b.txt", history, 0);
    EXPECT_EQ(session.History(), nullptr);
    EXPECT_EQ(session.HistoryPath(), "");
}

TEST(Session, ARecordedBetReachesAnOpenLedgerWindowAndNoClosedOne)
{
    TTempDir dir;
    TFakeMainView main;
    form::Tfrmmain frm{main, main, main.session};
    main.form = &frm;
    frm.FormCreate();
    main.session.ChooseLedger(dir / "ledger.csv");
    const auto record = [&] {
        main.Type(TControl::edtcode, "123");
        frm.Guarded(&form::Tfrmmain::btnfiltClick);
        main.recordAnswer = TRecordAnswer{"2026123", 1};
        frm.Guarded(&form::Tfrmmain::RecordClick);
        ASSERT_TRUE(main.errors.empty()) << AnsiToUtf8(main.errors.front());
    };

    TFakeLedgerView lgView;
    auto ledger = std::make_unique<form::Tfrmledger>(lgView, main.session);
    ledger->FormCreate();
    EXPECT_EQ(ledger->Ledger().entries.size(), 0u);
    record();
    EXPECT_EQ(ledger->Ledger().entries.size(), 1u);
    EXPECT_TRUE(lgView.errors.empty());

    ledger.reset(); // a closed window hears of nothing more
    record();
    EXPECT_EQ(main.ledgerChanges, 2);
}

TEST(Session, AListenerUnlistenedWhileOthersAreToldIsNotTold)
{
    form::TSession session;
    const int owners[2] = {};
    int told = 0;
    // Whichever is told first closes the other window.
    session.Listen(&owners[0], [&](form::TSessionChange) {
        ++told;
        session.Unlisten(&owners[1]);
    });
    session.Listen(&owners[1], [&](form::TSessionChange) {
        ++told;
        session.Unlisten(&owners[0]);
    });
    session.LedgerWritten();
    EXPECT_EQ(told, 1);
}
