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
    form::Tfrmbacktest backtest{btView, btView, session};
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
    form::Tfrmledger ledger{lgView, lgView, session};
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

// The player never names a file: the back-test and the ledger open on the
// program's draws, and a draw added there reaches both, the ledger scored
// anew and the back-test run again with the rules it was run with.
TEST(Session, AddedDrawsReachTheBacktestAndTheLedgerWithoutAReload)
{
    TTempDir dir;
    form::TSession session;
    const TDrawsPlace place = DrawsPlaceAt(dir / "draws.csv");
    session.ChooseDraws(place);
    session.ChooseLedger(dir / "ledger.csv");
    TDraws draws = DrawsOfHistory(ReadHistory(MakeHistoryText(60, 20240508, 20)).history);
    const TDrawEntry next = draws.entries.back();
    draws.entries.pop_back();
    ASSERT_TRUE(ImportDrawsFile(place, draws).error.Ok());
    TLedgerEntry bet;
    bet.issue = next.issue;
    bet.numbers = {next.draw};
    ASSERT_TRUE(AddLedgerEntry(session.LedgerPlace(), bet).error.Ok());

    TFakeBacktestView btView;
    form::Tfrmbacktest backtest{btView, btView, session};
    backtest.FormCreate();
    EXPECT_EQ(btView.Text(TBtControl::edtfile), A(place.path));
    btView.texts[TBtControl::edtkill] = "09";
    backtest.Guarded(&form::Tfrmbacktest::btnrunClick);
    RunJob(btView.job, [&] { backtest.LoadFinished(); });
    const int periods = backtest.Report().periods;
    ASSERT_GT(periods, 0);

    TFakeLedgerView lgView;
    form::Tfrmledger ledger{lgView, lgView, session};
    ledger.FormCreate();
    EXPECT_EQ(lgView.Text(TLgControl::edthistory), A(place.path));
    if (lgView.job) // the back-test's copy may be taken as it is
        RunJob(lgView.job, [&] { ledger.JobFinished(); });
    ASSERT_EQ(ledger.Score().rows.size(), 1u);
    EXPECT_FALSE(ledger.Score().rows[0].draw);

    btView.texts[TBtControl::edtkill] = "12"; // typed, not yet run
    ASSERT_TRUE(AddDrawToFile(place, next).error.Ok());
    session.DrawsWritten();
    RunJob(lgView.job, [&] { ledger.JobFinished(); });
    EXPECT_EQ(ledger.Score().rows[0].draw, next.draw);
    EXPECT_TRUE(ledger.Score().rows[0].hit);
    RunJob(btView.job, [&] { backtest.LoadFinished(); });
    EXPECT_EQ(backtest.Report().periods, periods + 1);
    const TBacktestOptions options{"09", "", static_cast<int>(form::BtEntry(TBtControl::spnlast).range.value),
                                   form::kTicketPrice, form::kStraightPrize};
    EXPECT_EQ(backtest.Report().hits, RunBacktest(backtest.History(), options).hits);
    EXPECT_EQ(session.History(), &backtest.History());
    EXPECT_TRUE(btView.errors.empty());
    EXPECT_TRUE(lgView.errors.empty());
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
    auto ledger = std::make_unique<form::Tfrmledger>(lgView, lgView, main.session);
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

// The ledger window chooses the file; every window that lists or scores its
// entries hears of it, with the new place already in the session.
TEST(Session, AnotherLedgerChosenReachesEveryListenerWithItsPlace)
{
    TTempDir dir;
    form::TSession session;
    const int owners[2] = {};
    std::vector<std::string> heard[2];
    for (int i = 0; i < 2; ++i)
        session.Listen(&owners[i], [&, i](form::TSessionChange change) {
            if (change == form::TSessionChange::LedgerFile)
                heard[i].push_back(session.LedgerPlace().path);
        });
    const std::string chosen = dir / "ledger-2026.csv";
    session.ChooseLedger(chosen);
    session.ChooseLedger("");
    for (const auto &places : heard) {
        ASSERT_EQ(places.size(), 2u);
        EXPECT_EQ(places[0], chosen);
        EXPECT_EQ(places[1], DefaultLedgerPlace().path);
    }
}

// A window that closes while it is told of a change unlistens itself from
// inside its own listener: what it runs after that, and the session's own
// walk, must not touch what the unlisten freed (the sanitizer build sees it).
TEST(Session, AListenerThatUnlistensItselfWhileToldIsSafe)
{
    form::TSession session;
    const int owners[3] = {};
    int told = 0;
    // A capture too large for std::function to keep inline: it lives on the
    // heap beside the listener, and goes with it.
    const std::string name(200, 'w');
    for (const int &owner : owners)
        session.Listen(&owner, [&, name, self = &owner](form::TSessionChange) {
            session.Unlisten(self);
            told += name.size() == 200 ? 1 : 100;
        });
    session.DrawsWritten();
    EXPECT_EQ(told, 3);
    session.DrawsWritten(); // none is left to tell
    EXPECT_EQ(told, 3);
}
