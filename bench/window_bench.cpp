// Speed and memory of the window program: start-up against a one-label Qt
// window (each in fresh processes, timed by the X server's MapNotify), the
// Filter command from key press to
// results shown, huge pastes, the draw check on a huge results box, and a Filter run with a
// huge pasted kill text. Run on the display given by QT_QPA_PLATFORM/DISPLAY;
// `make bench` runs it under Xvfb.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "hugepaste.h"
#include "startup.h"
#include "u_main.h"
#include "u_public.h"

namespace {

using Clock = std::chrono::steady_clock;

// vostrel and the one-label window, started in turns so that both see the
// same load, each run a fresh process. The CPU time is steadier than the wall
// time on a busy machine.
void ReportStartup()
{
    constexpr int kRuns = 31;
    std::vector<vostrel::bench::TStartup> window, label;
    try {
        for (int run = 0; run < kRuns; ++run) {
            window.push_back(vostrel::bench::MeasureStartup(VOSTREL_WINDOW_PROGRAM));
            label.push_back(vostrel::bench::MeasureStartup(VOSTREL_ONE_LABEL_PROGRAM));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "start-up not measured: %s\n", error.what());
        return;
    }
    const auto median = [](const std::vector<vostrel::bench::TStartup> &runs, auto field) {
        std::vector<double> values;
        for (const vostrel::bench::TStartup &run : runs)
            values.push_back(static_cast<double>(run.*field));
        return vostrel::bench::Median(values);
    };
    using vostrel::bench::TStartup;
    const double windowMap = median(window, &TStartup::mapMs), labelMap = median(label, &TStartup::mapMs);
    const double windowCpu = median(window, &TStartup::cpuMs), labelCpu = median(label, &TStartup::cpuMs);
    std::printf("Start-up to MapNotify, median of %d fresh processes each, taken in turns:\n", kRuns);
    std::printf("                     wall to map   CPU used   peak memory\n");
    std::printf("  vostrel            %8.1f ms %7.1f ms %9.1f MB\n", windowMap, windowCpu,
                median(window, &TStartup::peakKb) / 1024);
    std::printf("  one-label window   %8.1f ms %7.1f ms %9.1f MB\n", labelMap, labelCpu,
                median(label, &TStartup::peakKb) / 1024);
    std::printf("  ratio              %8.2f    %7.2f       (goal for the wall time: at most 1.25)\n\n",
                windowMap / labelMap, windowCpu / labelCpu);
}

struct TWindow {
    vostrel::Tfrmmain window;
    QLineEdit *edtcode = window.findChild<QLineEdit *>("edtcode");
    QLineEdit *edtreima = window.findChild<QLineEdit *>("edtreima");
    QLineEdit *edtdanma = window.findChild<QLineEdit *>("edtdanma");
    QPlainTextEdit *memcode = window.findChild<QPlainTextEdit *>("memcode");

    TWindow()
    {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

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

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "--huge-paste")
        return vostrel::bench::HugePasteOnce(argc, argv, std::stoi(argv[2]));

    ReportStartup();
    vostrel::bench::ReportHugePastes(argv[0]);

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
