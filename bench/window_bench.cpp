// Speed and memory of the window program: start-up against a Qt window with
// the main window's controls and no program behind them (each in fresh
// processes, timed by the X server's MapNotify), the Filter command from key press to results shown,
// huge pastes, the draw check
// on a huge results box, a Filter run with a huge pasted kill text; and the
// back-test window: opening it, a back-test of 10,000 draws from file to chart,
// and the memory it adds; the draws window opened on 10,000 draws; the trend
// window opened on 10,000 draws, and its chart scrolled a page at a time; and
// every tool window's first show beside its floor (toolwindows.h). Run
// on the display given by QT_QPA_PLATFORM/DISPLAY; `make bench` runs it under
// Xvfb.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "benchwindow.h"
#include "drawsfile.h"
#include "history_gen.h"
#include "hugepaste.h"
#include "process.h"
#include "startup.h"
#include "toolwindows.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"
#include "ui/qt/trend/trendwindow.h"

namespace {

using Clock = std::chrono::steady_clock;
using vostrel::bench::TPaintSeen;
using vostrel::bench::TWindow;

// vostrel and its floors, started in turns so that all see the same load,
// each run a fresh process: the main window's controls with no program
// behind them (the goal's floor) and, for comparison with older figures, a
// 507x403 window with one label child. The CPU time is steadier than the wall
// time on a busy machine; the quartiles show the spread.
void ReportStartup()
{
    constexpr int kRuns = 61;
    using vostrel::bench::TStartup;
    std::vector<TStartup> window, controls, label;
    try {
        for (int run = 0; run < kRuns; ++run) {
            // The order turns round, as the one after pays for the one before's exit.
            for (int k = 0; k < 3; ++k) {
                switch ((k + run) % 3) {
                case 0:
                    window.push_back(vostrel::bench::MeasureStartup(VOSTREL_WINDOW_PROGRAM));
                    break;
                case 1:
                    controls.push_back(vostrel::bench::MeasureStartup(VOSTREL_CONTROLS_PROGRAM));
                    break;
                default:
                    label.push_back(vostrel::bench::MeasureStartup(VOSTREL_ONE_LABEL_PROGRAM));
                    break;
                }
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "start-up not measured: %s\n", error.what());
        return;
    }
    // The value at a fraction of the sorted runs: 0.5 is the median.
    const auto at = [](const std::vector<TStartup> &runs, auto field, double fraction) {
        std::vector<double> values;
        for (const TStartup &run : runs)
            values.push_back(static_cast<double>(run.*field));
        std::sort(values.begin(), values.end());
        return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
    };
    const auto line = [&](const char *name, const std::vector<TStartup> &runs) {
        std::printf("  %-20s %8.1f ms  %5.1f-%5.1f %7.1f ms %9.1f MB\n", name,
                    at(runs, &TStartup::mapMs, 0.5), at(runs, &TStartup::mapMs, 0.25),
                    at(runs, &TStartup::mapMs, 0.75), at(runs, &TStartup::cpuMs, 0.5),
                    at(runs, &TStartup::peakKb, 0.5) / 1024);
    };
    const auto ratio = [&](const char *name, const std::vector<TStartup> &floor, const char *goal) {
        std::printf("  %-20s %8.2f                 %7.2f       %s\n", name,
                    at(window, &TStartup::mapMs, 0.5) / at(floor, &TStartup::mapMs, 0.5),
                    at(window, &TStartup::cpuMs, 0.5) / at(floor, &TStartup::cpuMs, 0.5), goal);
    };
    std::printf("Start-up to MapNotify, %d fresh processes each, taken in turns (medians):\n", kRuns);
    std::printf("                       wall to map   quartiles   CPU used   peak memory\n");
    line("vostrel", window);
    line("floor: the controls", controls);
    line("one label (old)", label);
    ratio("ratio to the floor", controls, "(goal for the wall time: at most 1.02)");
    ratio("ratio to one label", label, "");
    std::printf("\n");
}

void FilterKeyPressToResultsShown(benchmark::State &state)
{
    TWindow w;
    for (auto _ : state) {
        state.PauseTiming();
        w.edtcode->setText("123");
        w.edtreima->setText("12");
        w.edtdanma->setText("5");
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(w.edtcode, Qt::Key_Return);
        QCoreApplication::processEvents(); // the repaint that shows the results
    }
}
BENCHMARK(FilterKeyPressToResultsShown)->Unit(benchmark::kMillisecond);

std::string FiveMegabytesOf(const std::string &piece)
{
    std::string text;
    text.reserve(5u << 20);
    while (text.size() < (5u << 20))
        text += piece;
    return text;
}

void DrawCheckKeystrokeOnFiveMegabyteBox(benchmark::State &state)
{
    TWindow w;
    w.memcode->setPlainText(QString::fromStdString(FiveMegabytesOf("000 001 002 003 004 005 006 007 ")));
    w.edtcode->setFocus();
    QTest::keyClicks(w.edtcode, "123");
    bool add = true;
    for (auto _ : state) {
        // Alternate a blank and Backspace: each keystroke changes the field.
        if (add)
            QTest::keyClick(w.edtcode, Qt::Key_Space);
        else
            QTest::keyClick(w.edtcode, Qt::Key_Backspace);
        add = !add;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(DrawCheckKeystrokeOnFiveMegabyteBox)->Unit(benchmark::kMillisecond);

void PasteFiveMegabyteKillText(benchmark::State &state)
{
    TWindow w;
    QGuiApplication::clipboard()->setText(QString::fromStdString(FiveMegabytesOf("12 34 56 78 90 ")));
    for (auto _ : state) {
        w.edtreima->clear();
        w.edtreima->setFocus();
        QTest::keyClick(w.edtreima, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(PasteFiveMegabyteKillText)->Unit(benchmark::kMillisecond);

void FilterWithFiveMegabyteKillText(benchmark::State &state)
{
    TWindow w;
    const QString kill = QString::fromStdString(FiveMegabytesOf("12 34 56 78 90 "));
    for (auto _ : state) {
        state.PauseTiming();
        w.edtcode->setText("123");
        w.edtreima->setText(kill);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(w.edtcode, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(FilterWithFiveMegabyteKillText)->Unit(benchmark::kMillisecond);

// ---- The back-test window: opening it, a back-test of 10,000 draws from the
// file's choice to the chart shown, and the memory it adds. ----

long ResidentKb()
{
    long pages = 0, resident = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A 10,000-draw history file for the back-test measurements.
struct THistoryFile {
    vostrel::test::TTempDir dir;
    QString path = QString::fromStdString(dir / "history.txt");
    THistoryFile()
    {
        vostrel::test::WriteFileBytes(path.toStdString(),
                                      vostrel::test::MakeHistoryText(10000, 20240508, 10000 / 3));
    }
};

// Reads a history the way Enter in the file field does, and waits on the
// event loop until the reading's thread has handed over and the window shows
// the result.
bool LoadHistory(vostrel::TBacktestWindow &backtest, const QString &path)
{
    backtest.findChild<QLineEdit *>("edtfile")->setText(path);
    backtest.findChild<QPushButton *>("btnrun")->click();
    while (backtest.Form().Loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return backtest.Form().Report().periods > 0;
}

void BacktestWindowOpen(benchmark::State &state)
{
    TWindow w;
    for (auto _ : state) {
        auto *backtest = new vostrel::TBacktestWindow(w.session, &w.window);
        TPaintSeen painted;
        backtest->findChild<QWidget *>("chart")->installEventFilter(&painted);
        backtest->show();
        // Until the server has exposed the window and the chart is painted.
        while (!painted.seen)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        delete backtest;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BacktestWindowOpen)->Unit(benchmark::kMillisecond);

void BacktestTenThousandDrawsFileToChart(benchmark::State &state)
{
    TWindow w;
    THistoryFile file;
    vostrel::TBacktestWindow backtest(w.session, &w.window);
    backtest.findChild<QLineEdit *>("edtkill")->setText("12 34");
    backtest.findChild<QLineEdit *>("edtbanker")->setText("5");
    backtest.show();
    (void)QTest::qWaitForWindowExposed(&backtest);
    for (auto _ : state) {
        // What follows the file dialog's OK: read, test, and paint the
        // summary, the chart and the visible rows of the table.
        if (!LoadHistory(backtest, file.path))
            state.SkipWithError("the history did not load");
        QCoreApplication::processEvents();
    }
    state.counters["periods"] = backtest.Form().Report().periods;
}
BENCHMARK(BacktestTenThousandDrawsFileToChart)->Unit(benchmark::kMillisecond);

// The child side of the memory figure: the program's window, then the
// back-test window with 10,000 draws tested and shown; resident memory before
// and after.
int BacktestMemoryOnce(int argc, char **argv)
{
    QApplication app(argc, argv);
    TWindow w;
    THistoryFile file;
    QCoreApplication::processEvents();
    const long before = ResidentKb();
    auto *backtest = new vostrel::TBacktestWindow(w.session, &w.window);
    backtest->show();
    (void)QTest::qWaitForWindowExposed(backtest);
    const bool loaded = LoadHistory(*backtest, file.path);
    QCoreApplication::processEvents();
    std::printf("%ld %ld\n", before, loaded ? ResidentKb() : -1L);
    return 0;
}

void ReportBacktestMemory(const char *self)
{
    std::vector<double> added;
    for (int run = 0; run < 5; ++run) {
        const vostrel::test::TProcessResult r = vostrel::test::RunProcess({self, "--backtest-memory-once"});
        long before = 0, after = 0;
        if (r.status != 0 || std::sscanf(r.out.c_str(), "%ld %ld", &before, &after) != 2 || after < 0) {
            std::fprintf(stderr, "back-test memory run failed: %s\n", r.err.c_str());
            return;
        }
        added.push_back((after - before) / 1024.0);
    }
    std::sort(added.begin(), added.end());
    std::printf("Back-test window with 10,000 draws adds: median %.1f MB resident (largest %.1f MB) over %zu "
                "runs\n\n",
                added[added.size() / 2], added.back(), added.size());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--huge-paste")
        return vostrel::bench::HugePasteOnce(argc, argv, std::stoi(argv[2]));
    if (argc > 1 && std::string(argv[1]) == "--backtest-memory-once")
        return BacktestMemoryOnce(argc, argv);

    // A filter asks for some timed benchmarks alone, without the reports of
    // fresh processes, which take minutes.
    const bool filtered = std::any_of(argv + 1, argv + argc, [](const char *arg) {
        return std::string(arg).starts_with("--benchmark_filter");
    });
    // The tool windows beside their floors alone: --tools [WINDOW].
    const bool toolsOnly = argc >= 2 && std::string(argv[1]) == "--tools";
    if (!filtered && !toolsOnly) {
        ReportStartup();
        vostrel::bench::ReportHugePastes(argv[0]);
        ReportBacktestMemory(argv[0]);
    }

    const std::string only = toolsOnly && argc > 2 ? argv[2] : "";
    QApplication app(argc, argv);
    if (!filtered)
        vostrel::bench::ReportToolWindows(21, only);
    if (toolsOnly)
        return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
