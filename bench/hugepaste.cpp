/*
 * Times a Ctrl+V of a large text into the main window's edtreima field. ReportHugePastes runs this
 * program again once for each size with --huge-paste N. Each child, in HugePasteOnce, builds the
 * window, puts the text on the clipboard and presses Ctrl+V. It then times the paste up to the
 * repaint, measures CPU use over an idle loop, and prints five figures that the parent parses.
 * Running each size in a fresh process keeps the peak memory of one paste out of the others.
 */
#include "hugepaste.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

#include "process.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"

namespace vostrel::bench {

namespace {

// The idle loop lasts this long. The idle percentage divides by it, and the report's header shows
// it as 3 s.
constexpr int kIdleMs = 3000;

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system time in milliseconds. For example, 1 s and 500000 us give 1500 ms.
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int HugePasteOnce(int argc, char **argv, int megabytes)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kAppTitle);
    Tfrmmain window;
    window.show();
    window.activateWindow();
    // The run carries on even if the window never becomes active. The result is reported in the
    // last printed figure.
    const bool active = QTest::qWaitForWindowActive(&window);
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("edtreima"));
    // A nonzero status, which the parent reports as failed.
    if (!field)
        return 2;
    field->setFocus();

    const QString piece = QStringLiteral("12 34 56 78 90 ");
    QString text;
    // 5 MB gives 5,242,880 characters. The loop adds 15-character pieces until the text reaches
    // that size, so it can overshoot by up to 14 characters; the reserve leaves room for that.
    const qsizetype size = qsizetype(megabytes) << 20;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    // Handles the clipboard's events before the timer starts, so setting the clipboard is not
    // counted in the paste.
    QCoreApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    const auto before = Clock::now();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the repaint that shows the pasted text
    const double pasteMs = std::chrono::duration<double, std::milli>(Clock::now() - before).count();

    // A plain event loop: QTest::qWait would wake every 10 ms by itself.
    const double cpuBefore = CpuMs();
    QEventLoop idle;
    QTimer::singleShot(kIdleMs, &idle, &QEventLoop::quit);
    idle.exec(); // the caret blinks
    // For example, 30 ms of CPU over the 3000 ms loop gives 1 %.
    const double idlePercent = (CpuMs() - cpuBefore) * 100 / kIdleMs;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The order here must match the sscanf in ReportHugePastes: paste ms, idle percent, ru_maxrss,
    // whole flag, focus flag.
    std::printf("%.1f %.2f %ld %d %d\n", pasteMs, idlePercent, usage.ru_maxrss,
                field->text().size() == text.size() ? 1 : 0, active && field->hasFocus() ? 1 : 0);
    return 0;
}

void ReportHugePastes(const char *self)
{
    std::printf("Ctrl+V into 杀二码, each in a fresh process (the text is the window's own clipboard):\n");
    std::printf("  size     paste to repainted   idle CPU over %d s after   peak memory\n", kIdleMs / 1000);
    for (int megabytes : {0, 5, 50}) {
        const test::TProcessResult r = test::RunProcess({self, "--huge-paste", std::to_string(megabytes)});
        double pasteMs = 0, idlePercent = 0;
        long peakKb = 0;
        int whole = 0, focused = 0;
        // A nonzero status or fewer than five parsed figures marks that size as failed, and the
        // loop goes on to the next size.
        if (r.status != 0 || std::sscanf(r.out.c_str(), "%lf %lf %ld %d %d", &pasteMs, &idlePercent, &peakKb,
                                         &whole, &focused) != 5) {
            std::printf("  %2d MB    failed (status %d): %s\n", megabytes, r.status, r.err.c_str());
            continue;
        }
        std::printf("  %2d MB    %10.1f ms %17.2f %% of a core %10.1f MB%s%s\n", megabytes, pasteMs,
                    idlePercent, peakKb / 1024.0, whole ? "" : "   TEXT NOT WHOLE",
                    focused ? "" : "   (field had no focus)");
    }
    std::printf("  goals: 5 MB under 500 ms and idle under 1 %%; 50 MB under 5000 ms and 1024 MB\n");
    std::printf("  (0 MB: the empty field, what a blinking caret costs by itself)\n\n");
}

} // namespace vostrel::bench
