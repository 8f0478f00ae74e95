/*
 * Times each tool window's first show against its floor. ReportToolWindows opens a session on ten
 * thousand draws under a shown main window and makes each tool once as a pattern. It then
 * alternates timed runs of a new real window and of MakeFloor's copy of that pattern. TSteps::Time
 * splits each run into made, shown and painted steps, and the report compares the medians.
 */
#include "toolwindows.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "benchwindow.h"
#include "drawsfile.h"
#include "process.h"
#include "toolfloor.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/conditions/conditionswindow.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/ledger/ledgerwindow.h"
#include "ui/qt/main/u_main.h"
#include "ui/qt/record/recorddialog.h"
#include "ui/qt/trend/trendwindow.h"

namespace vostrel::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// For an even count this picks the upper middle: 1, 2, 3, 4 gives 3; an empty list gives 0.
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Made, shown, and painted: the three steps of one first show.
struct TSteps {
    // Index 0 holds made, 1 shown and 2 painted; total holds each run end to end.
    std::array<std::vector<double>, 3> steps;
    std::vector<double> total;

    void Time(const std::function<QWidget *()> &make)
    {
        // The widgets of a window are painted in the one pass that starts with it.
        TPaintSeen painted;
        const Clock::time_point start = Clock::now();
        QWidget *window = make();
        // The filter goes on before show, so the first paint cannot pass unseen.
        window->installEventFilter(&painted);
        const Clock::time_point made = Clock::now();
        window->show();
        const Clock::time_point shown = Clock::now();
        QElapsedTimer waited;
        waited.start();
        // The wait stops when the paint is seen or after 10 s; a run that timed out is still
        // recorded. WaitForMoreEvents blocks rather than spinning.
        while (!painted.seen && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const Clock::time_point end = Clock::now();
        steps[0].push_back(Ms(made - start));
        steps[1].push_back(Ms(shown - made));
        steps[2].push_back(Ms(end - shown));
        total.push_back(Ms(end - start));
        delete window; // gone before the next, outside the time
        // Delivers what the deletion left queued, so its cost falls on neither the next run nor
        // this one.
        QCoreApplication::processEvents();
    }
    void Print(const char *name) const
    {
        std::printf("  %-12s %7.1f %7.1f %7.1f %8.1f", name, MedianOf(steps[0]), MedianOf(steps[1]),
                    MedianOf(steps[2]), MedianOf(total));
    }
};

struct TTool {
    const char *name;
    std::function<QWidget *(form::TSession &, QWidget *main)> make;
};

// Every maker returns QWidget * so all six fit one std::function type; each is made as a child of
// the main window.
const std::array<TTool, 6> kTools{{
    {"conditions", [](form::TSession &s, QWidget *m) -> QWidget * { return new TConditionsWindow(s, m); }},
    {"backtest", [](form::TSession &s, QWidget *m) -> QWidget * { return new TBacktestWindow(s, m); }},
    {"record",
     [](form::TSession &s, QWidget *m) -> QWidget * {
         form::TRecordDraft draft;
         draft.entry.numbers = {1, 2, 3};
         return new TRecordDialog(s, draft, m);
     }},
    {"ledger", [](form::TSession &s, QWidget *m) -> QWidget * { return new TLedgerWindow(s, m); }},
    {"draws", [](form::TSession &s, QWidget *m) -> QWidget * { return new TDrawsWindow(s, m); }},
    {"trend", [](form::TSession &s, QWidget *m) -> QWidget * { return new TTrendWindow(s, m); }},
}};

} // namespace

void ReportToolWindows(int runs, const std::string &only)
{
    test::TTempDir dir;
    WriteTenThousandDraws(dir / "draws.csv");
    form::TSession session;
    session.ChooseDraws(DrawsPlaceAt(dir / "draws.csv"));
    session.ChooseLedger(dir / "ledger.txt");
    Tfrmmain main(session);
    main.show();
    std::printf(
        "Tool windows' first show on 10,000 draws, from made to painted, %d runs each, in turns with\n"
        "the floor (the same widgets made bare); medians in ms:\n",
        runs);
    std::printf("  %-12s %7s %7s %7s %8s | %7s %7s %7s %8s | %6s\n", "window", "made", "shown", "painted",
                "total", "made", "shown", "painted", "floor", "ratio");
    for (const TTool &tool : kTools) {
        // An empty only runs every tool; a name that matches none prints just the headings.
        if (!only.empty() && only != tool.name)
            continue;
        // One made first and kept hidden: the floor's pattern, with its
        // reading done, for the columns that follow what was read.
        QWidget *pattern = tool.make(session, &main);
        pattern->show();
        QElapsedTimer waited;
        waited.start();
        // Events are processed for half a second in slices of at most 50 ms, so the pattern's
        // reading finishes before it is hidden and copied.
        while (waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        pattern->hide();
        TSteps window, floor;
        for (int run = 0; run < runs; ++run) {
            const auto timeWindow = [&] { window.Time([&] { return tool.make(session, &main); }); };
            const auto timeFloor = [&] { floor.Time([&] { return MakeFloor(*pattern, &main); }); };
            // The order turns round: the one after may pay for the one before.
            if (run % 2 == 0) {
                timeWindow();
                timeFloor();
            } else {
                timeFloor();
                timeWindow();
            }
        }
        // Deleted only after every run, since each floor is copied from it.
        delete pattern;
        window.Print(tool.name);
        // The two total medians are compared: 30 ms against a 24 ms floor gives 1.25 and is not
        // flagged; 31 ms gives 1.29 and is flagged.
        const double ratio = MedianOf(window.total) / MedianOf(floor.total);
        std::printf(" | %7.1f %7.1f %7.1f %8.1f | %6.2f%s\n", MedianOf(floor.steps[0]),
                    MedianOf(floor.steps[1]), MedianOf(floor.steps[2]), MedianOf(floor.total), ratio,
                    ratio <= 1.25 ? "" : "  over 1.25");
    }
    std::printf(
        "  (goal: each at most 1.25 times its floor; the machine's load makes the figures noisy)\n\n");
}

} // namespace vostrel::bench
