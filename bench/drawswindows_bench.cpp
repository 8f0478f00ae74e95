// The draws and trend windows on 10,000 draws: each opened, from the command
// until its file is read on the thread and its table's visible rows are
// painted, and the trend chart scrolled a page at a time.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "benchwindow.h"
#include "drawsfile.h"
#include "process.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/trend/trendwindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using vostrel::bench::TPaintSeen;
using vostrel::bench::TWindow;
using vostrel::bench::WriteTenThousandDraws;

// The trend window opened on 10,000 draws: from the command until the draws
// are read on the thread and the chart of the newest draws is painted.
void TrendWindowOpenTenThousandDraws(benchmark::State &state)
{
    TWindow w;
    vostrel::test::TTempDir dir;
    const std::string path = dir / "draws.csv";
    WriteTenThousandDraws(path);
    w.session.ChooseDraws(vostrel::DrawsPlaceAt(path));
    int draws = 0;
    for (auto _ : state) {
        auto *trend = new vostrel::TTrendWindow(w.session, &w.window);
        TPaintSeen painted;
        trend->findChild<QAbstractScrollArea *>("grdtrend")->viewport()->installEventFilter(&painted);
        trend->show();
        // A paint counts once the reading has handed over its rows.
        while (trend->Form().Reading() || !painted.seen) {
            if (trend->Form().Reading())
                painted.seen = false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.PauseTiming();
        draws = trend->Form().Trend().draws;
        delete trend;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["draws"] = draws;
}
BENCHMARK(TrendWindowOpenTenThousandDraws)->Unit(benchmark::kMillisecond);

// Scrolling the trend chart on all of 10,000 draws a page at a time: each
// step moves the scroll bar a page and paints the viewport at once, as the
// display would show it. A step within 16.7 ms keeps up with a 60 Hz screen;
// the counter says whether the mean step did.
void TrendTableScrollPageTenThousandDraws(benchmark::State &state)
{
    TWindow w;
    vostrel::test::TTempDir dir;
    const std::string path = dir / "draws.csv";
    WriteTenThousandDraws(path);
    w.session.ChooseDraws(vostrel::DrawsPlaceAt(path));
    vostrel::TTrendWindow trend(w.session, &w.window);
    trend.show();
    (void)QTest::qWaitForWindowExposed(&trend);
    while (trend.Form().Reading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    trend.findChild<QRadioButton *>("radall")->click();
    QCoreApplication::processEvents();
    auto *table = trend.findChild<QAbstractScrollArea *>("grdtrend");
    QScrollBar *bar = table->verticalScrollBar();
    if (trend.Form().TrendTable().DrawRows() != 10000 || bar->maximum() <= 0) {
        state.SkipWithError("the chart does not show all 10,000 draws");
        return;
    }
    Clock::duration spent{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        table->viewport()->repaint();
        spent += Clock::now() - start;
    }
    const double ms = std::chrono::duration<double, std::milli>(spent).count() / state.iterations();
    state.counters["rows"] = trend.Form().TrendTable().DrawRows();
    state.counters["within_16.7ms"] = ms < 16.7 ? 1 : 0;
}
BENCHMARK(TrendTableScrollPageTenThousandDraws)->Unit(benchmark::kMillisecond);

// The draws window opened on 10,000 draws: from the command until the file
// is read on the thread and the table's visible rows are painted.
void DrawsWindowOpenTenThousandDraws(benchmark::State &state)
{
    TWindow w;
    vostrel::test::TTempDir dir;
    const std::string path = dir / "draws.csv";
    WriteTenThousandDraws(path);
    w.session.ChooseDraws(vostrel::DrawsPlaceAt(path));
    int rows = 0;
    for (auto _ : state) {
        auto *draws = new vostrel::TDrawsWindow(w.session, &w.window);
        TPaintSeen painted;
        draws->findChild<QAbstractScrollArea *>("grddraws")->viewport()->installEventFilter(&painted);
        draws->show();
        // A paint counts once the reading has handed over its rows.
        while (draws->Form().Waiting() || !painted.seen) {
            if (draws->Form().Waiting())
                painted.seen = false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.PauseTiming();
        rows = draws->Form().Table().Rows();
        delete draws;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(DrawsWindowOpenTenThousandDraws)->Unit(benchmark::kMillisecond);

} // namespace
