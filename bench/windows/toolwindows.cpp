/*
 * Times the first show of each tool window against a floor window built from the same controls,
 * and prints the medians. For every tool, a first window is made and read unmeasured to get its
 * shape. After that, each run times the real window and the floor in alternating order. Both pass
 * through TSteps::Time, which splits one show into made, shown and painted. Each factory hands
 * back a TMade, so the timing code needs no window type.
 */
#include "toolwindows.h"

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "benchkit.h"
#include "drawsfile.h"
#include "form/session/session.h"
#include "toolfloor.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/conditions/conditionswindow.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/ledger/ledgerwindow.h"
#include "ui/win32/record/recorddialog.h"
#include "ui/win32/trend/trendwindow.h"

namespace vostrel::bench {

namespace {

// A window made, its handle, and how it shows itself.
struct TMade {
    // A shared_ptr<void> made from a shared_ptr<T> still runs T's destructor, so windows of every
    // type can sit in one field.
    std::shared_ptr<void> object;
    HWND handle = nullptr;
    std::function<void()> show;
};

template <class T> TMade MadeOf(std::shared_ptr<T> window)
{
    return {window, window->Handle(), [window] { window->Show(); }};
}

struct TTool {
    const char *name;
    std::function<TMade(form::TSession &)> make;
};

// Made, shown, and painted: the three steps of one first show.
struct TSteps {
    // Index 0 is made, 1 is shown and 2 is painted, in milliseconds, one entry per run; total
    // covers the whole span, so the medians of the parts need not add up to the median of total.
    std::array<std::vector<double>, 3> steps;
    std::vector<double> total;

    template <class Make> void Time(Make make)
    {
        const Clock::time_point start = Clock::now();
        auto window = make();
        const Clock::time_point made = Clock::now();
        window.show();
        const Clock::time_point shown = Clock::now();
        DispatchUntilPainted(window.handle);
        const Clock::time_point painted = Clock::now();
        steps[0].push_back(Milliseconds(made - start));
        steps[1].push_back(Milliseconds(shown - made));
        steps[2].push_back(Milliseconds(painted - shown));
        total.push_back(Milliseconds(painted - start));
        // The work the window queued after its paint is drained here, and again after its release,
        // so that it falls outside this run's times and does not land in the next timed show.
        DispatchUntilIdle();   // what it left for after its first paint
        window.object.reset(); // gone before the next, outside the time
        DispatchUntilIdle();
    }
    void Print(const char *name) const
    {
        std::printf("  %-12s %7.1f %7.1f %7.1f %8.1f", name, Median(steps[0]), Median(steps[1]),
                    Median(steps[2]), Median(total));
    }
};

// Six entries; each factory builds its window on the shared session, and ReportToolWindows visits
// them in this order.
const std::array<TTool, 6> kTools{{
    {"conditions", [](form::TSession &s) { return MadeOf(std::make_shared<win32::Tfrmconditions>(s)); }},
    {"backtest", [](form::TSession &s) { return MadeOf(std::make_shared<win32::Tfrmbacktest>(s)); }},
    {"record",
     [](form::TSession &s) {
         // The record dialog is made from a draft, with no owner window; numbers {1, 2, 3} give
         // the draft an entry to show.
         form::TRecordDraft draft;
         draft.entry.numbers = {1, 2, 3};
         auto dialog = std::make_shared<win32::Tfrmrecord>(nullptr, s, draft);
         HWND handle = dialog->Handle();
         // What Run does before its loop, without the loop.
         return TMade{dialog, handle, [handle] {
                          ShowWindow(handle, SW_SHOW);
                          SetForegroundWindow(handle);
                      }};
     }},
    {"ledger", [](form::TSession &s) { return MadeOf(std::make_shared<win32::Tfrmledger>(s)); }},
    {"draws", [](form::TSession &s) { return MadeOf(std::make_shared<win32::Tfrmdraws>(s)); }},
    {"trend", [](form::TSession &s) { return MadeOf(std::make_shared<win32::Tfrmtrend>(s)); }},
}};

} // namespace

// The session gets a draws file and a fresh temporary ledger before any window is made, so every
// tool opens on the same data.
void ReportToolWindows(int runs, const std::string &only)
{
    TDrawsFile draws;
    TTempPath ledger(L"vostrel-bench-ledger-");
    form::TSession session;
    session.ChooseDraws(DrawsPlaceAt(draws.Utf8Path()));
    session.ChooseLedger(ledger.Utf8());
    std::printf(
        "Tool windows' first show on 10,000 draws, from made to painted, %d runs each, in turns with\n"
        "the floor (the same controls made bare); medians in ms:\n",
        runs);
    std::printf("  %-12s %7s %7s %7s %8s | %7s %7s %7s %8s | %6s\n", "window", "made", "shown", "painted",
                "total", "made", "shown", "painted", "floor", "ratio");
    for (const TTool &tool : kTools) {
        // An empty only selects every tool; otherwise the name must match exactly, e.g. "trend".
        if (!only.empty() && only != tool.name)
            continue;
        // One made first, unmeasured: the floor's shape, and the classes
        // registered and the code paged in for both.
        TFloorShape shape;
        {
            // The block scope ends the first window's life before the timed runs begin.
            TMade first = tool.make(session);
            first.show();
            // Its reading done too, for the columns that follow what was read.
            const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
            DispatchUntil([&] { return Clock::now() > until; });
            shape = FloorShapeOf(first.handle);
        }
        DispatchUntilIdle();
        TSteps window, floor;
        for (int run = 0; run < runs; ++run) {
            const auto timeWindow = [&] { window.Time([&] { return tool.make(session); }); };
            const auto timeFloor = [&] {
                floor.Time([&] {
                    auto made = std::make_shared<TFloorWindow>(shape);
                    return MadeOf(made);
                });
            };
            // The order turns round: the one after may pay for the one before.
            if (run % 2 == 0) {
                timeWindow();
                timeFloor();
            } else {
                timeFloor();
                timeWindow();
            }
        }
        window.Print(tool.name);
        // The ratio is median window total over median floor total; 30 ms against 20 ms prints
        // 1.50 followed by "over 1.25".
        std::printf(" | %7.1f %7.1f %7.1f %8.1f | %6.2f%s\n", Median(floor.steps[0]), Median(floor.steps[1]),
                    Median(floor.steps[2]), Median(floor.total), Median(window.total) / Median(floor.total),
                    Median(window.total) <= 1.25 * Median(floor.total) ? "" : "  over 1.25");
    }
    std::printf("  (goal: each at most 1.25 times its floor; the machine's load makes the figures noisy)\n");
}

} // namespace vostrel::bench
