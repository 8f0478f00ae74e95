// 用最新开奖过滤 while vostrel-cli holds the draws: the main window keeps
// answering, says what it waits for on 过滤 turned 取消, and filters with the
// newest draw once the lock is let go; and where the other windows open on
// a small screen.
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "drawsfile.h"
#include "heldlock.h"
#include "history.h"
#include "history_gen.h"
#include "process.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// Run with --place: opens every window the main one opens, by its key, on
// the screen the offscreen platform was given, and prints for each
// "place NAME FRAMEX FRAMEY FRAMEW FRAMEH LEASTW LEASTH" after
// "area X Y W H" in the screen's logical pixels.
int PrintPlaces()
{
    // The draws and ledger files sit in a temporary folder, so opening the windows never touches a
    // player's files. The main window must be exposed before the screen's available area can be
    // read from it.
    TTempDir dir;
    form::TSession session;
    session.ChooseDraws(DrawsPlaceAt(dir / "draws.csv"));
    session.ChooseLedger(dir / "ledger.csv");
    Tfrmmain window(session);
    window.show();
    // A nonzero exit here makes the parent test's exit-code check fail.
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const QRect area = window.screen()->availableGeometry();
    std::printf("area %d %d %d %d\n", area.x(), area.y(), area.width(), area.height());
    // Through the buttons into them, as a player clicks.
    const std::pair<const char *, const char *> buttons[] = {{"frmbacktest", "btnbacktest"},
                                                             {"frmledger", "btnledger"},
                                                             {"frmdraws", "btndraws"},
                                                             {"frmtrend", "btntrend"},
                                                             {"frmconditions", "btnconditions"}};
    for (const auto &[name, button] : buttons) {
        Find<QPushButton>(&window, button)->click();
        QWidget *opened = window.findChild<QWidget *>(QLatin1String(name));
        if (!opened || !QTest::qWaitForWindowExposed(opened)) {
            std::printf("not opened %s\n", name);
            // A window that never shows prints no place line, so the parent's count of five falls
            // short.
            continue;
        }
        const QRect frame = opened->frameGeometry();
        // The last two numbers are the least frame size: the minimum client size plus what the
        // frame adds. For example, a 600 minimum with a 620 frame on a 600 client gives 620.
        std::printf("place %s %d %d %d %d %d %d\n", name, frame.x(), frame.y(), frame.width(), frame.height(),
                    opened->minimumWidth() + frame.width() - opened->width(),
                    opened->minimumHeight() + frame.height() - opened->height());
    }
    return 0;
}

} // namespace

class LatestDrawTest : public QObject {
    Q_OBJECT

    QPushButton *button(const char *name) { return Find<QPushButton>(window.get(), name); }

    // sendEvent delivers the event at once, so the popup should already be active when it returns.
    // The menu is closed before the action is triggered. A QVERIFY failure here returns only from
    // this helper, but the failure is still recorded for the test.
    void chooseLatestDraw()
    {
        QWidget *viewport = Find<QPlainTextEdit>(window.get(), "memcode")->viewport();
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("actlatestdraw"));
        QVERIFY(entry);
        menu->close();
        entry->trigger();
    }

    TTempDir dir;
    TDrawsPlace place;
    TDraws draws;
    std::unique_ptr<form::TSession> session;
    // The window is built on *session and must go first: cleanup resets it before the session, and
    // the members are declared in the matching order.
    std::unique_ptr<Tfrmmain> window;

private slots:
    void init()
    {
        place = DrawsPlaceAt(dir / "draws.csv");
        // Forty generated draws are imported into the test's own draws file before each test, and
        // the session is pointed at that file.
        draws = DrawsOfHistory(ReadHistory(MakeHistoryText(40, 20260301, 7)).history);
        QVERIFY(ImportDrawsFile(place, draws).error.Ok());
        session = std::make_unique<form::TSession>();
        session->ChooseDraws(place);
        window = std::make_unique<Tfrmmain>(*session);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        session.reset();
    }

    void theWindowAnswersWhileTheDrawsAreHeldAndFiltersOnceLetGo()
    {
        // While THeldLock keeps the draws file locked, choosing the newest draw must return within
        // one second. The window then waits, shows 取消 on the filter button and names the file in
        // its tooltip, and still accepts typing.
        THeldLock held(place.path);
        QElapsedTimer clock;
        clock.start();
        chooseLatestDraw();
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(window->Form().Waiting());
        QCOMPARE(button("btnfilt")->text(), QStringLiteral("取消"));
        auto *caption = Find<QLabel>(window.get(), "lbljushu");
        QTRY_COMPARE_WITH_TIMEOUT(caption->text(), QStringLiteral("开奖数据被占用，等待…"), 5000);
        QVERIFY(button("btnfilt")->toolTip().contains(QStringLiteral("draws.csv")));
        // Typing goes on meanwhile.
        TypeInto(Find<QLineEdit>(window.get(), "edtreima"), QStringLiteral("12"));
        QCOMPARE(Find<QLineEdit>(window.get(), "edtreima")->text(), QStringLiteral("12"));

        held.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!window->Form().Waiting(), 5000);
        QCOMPARE(button("btnfilt")->text(), QStringLiteral("过滤"));
        const int newest = draws.entries.back().draw;
        // The newest draw is padded to three digits, so 7 is looked for as "007".
        const QString digits = QStringLiteral("%1").arg(newest, 3, 10, QLatin1Char('0'));
        QVERIFY2(Find<QLabel>(window.get(), "lblkj")->text().contains(digits),
                 qPrintable(Find<QLabel>(window.get(), "lblkj")->text()));
        QVERIFY(!Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText().isEmpty());
    }

    // With the lock still held, clicking 取消 must end the wait within two seconds. The caption must
    // go back to its earlier text, and the box must stay empty because no filter ran.
    void cancelStopsTheWaitAndLeavesTheWindowAsItWas()
    {
        THeldLock held(place.path);
        const QString before = Find<QLabel>(window.get(), "lbljushu")->text();
        chooseLatestDraw();
        QVERIFY(window->Form().Waiting());
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(button("btnfilt"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Form().Waiting(), 2000);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(button("btnfilt")->text(), QStringLiteral("过滤"));
        QCOMPARE(Find<QLabel>(window.get(), "lbljushu")->text(), before);
        QVERIFY(Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText().isEmpty());
    }

    // A 1366x768 screen at 144 DPI (Qt scales by 1.5: 911x512 logical), and a
    // 1280x720 logical one at 150% (1920x1080); each window opens inside the
    // work area, frame and all, and at its least size fits it too.
    void everyWindowOpensOnTheScreen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scale"); // QT_SCALE_FACTOR
        QTest::newRow("1366x768 at 144 DPI") << 1366 << 768 << QStringLiteral("1.5");
        // Here 1920x1080 physical pixels at 1.5 make 1280x720 logical pixels.
        QTest::newRow("1280x720 logical at 150%") << 1920 << 1080 << QStringLiteral("1.5");
    }
    void everyWindowOpensOnTheScreen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, scale);
        // The temporary file must outlive the child process, which reads it at start. close only
        // flushes it; the file is removed when config is destroyed at the end of this function.
        QTemporaryFile config;
        QVERIFY(config.open());
        // The offscreen platform reads one screen of the given pixel size at 96 DPI from this
        // file. windowFrameMargins gives windows a frame, so frame geometry differs from client
        // geometry.
        config.write(
            QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0,
            "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                .arg(width)
                .arg(height)
                .toUtf8());
        config.close();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config.fileName());
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--place")});
        QVERIFY(run.waitForFinished(60000));
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QCOMPARE(run.exitCode(), 0);
        // PrintPlaces prints the area line before any place line, so every frame is checked
        // against the real area and not these zeros.
        int areaX = 0, areaY = 0, areaW = 0, areaH = 0, placed = 0;
        for (const QString &line : out.split(QLatin1Char('\n'))) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.value(0) == QLatin1String("area") && f.size() == 5) {
                // For example, 1366 / 1.5 = 910.67, which qRound makes 911.
                areaX = f[1].toInt(), areaY = f[2].toInt(), areaW = f[3].toInt(), areaH = f[4].toInt();
                // What the screen is in logical pixels: the scale was applied.
                QCOMPARE(areaW, qRound(width / scale.toDouble()));
            }
            // "not opened" lines and any other output are skipped; only well-formed place lines
            // are counted.
            if (f.value(0) != QLatin1String("place") || f.size() != 8)
                continue;
            ++placed;
            const QRect frame(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
            const QRect area(areaX, areaY, areaW, areaH);
            QVERIFY2(area.contains(frame), qPrintable(line + QStringLiteral(" in ") + out));
            // Beyond fitting where it opened, each window's least frame size must also fit the
            // area, so the window can be shrunk onto the screen.
            QVERIFY2(f[6].toInt() <= areaW && f[7].toInt() <= areaH, qPrintable(line));
        }
        QVERIFY2(placed == 5, qPrintable(out));
    }

    // Destroying the main window while the lock is still held must finish within two seconds; the
    // wait must not hold up the window's end.
    void closingTheWindowWhileWaitingEndsAtOnce()
    {
        THeldLock held(place.path);
        chooseLatestDraw();
        QVERIFY(window->Form().Waiting());
        QElapsedTimer clock;
        clock.start();
        window.reset();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }
};

int main(int argc, char **argv)
{
    // XDG_CONFIG_HOME points at a temporary folder that lives until main returns, so no run reads
    // or writes a player's settings.
    SetOffscreenUnlessSet();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vostrel"));
    InstallQtTranslation();
    // In --place mode the application is already built, because PrintPlaces needs widgets, and the
    // test functions never run.
    if (argc > 1 && QByteArray(argv[1]) == "--place")
        return PrintPlaces();
    LatestDrawTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "latestdraw_test.moc"
