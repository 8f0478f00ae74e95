// The conditions window's wiring on Qt: the results box's menu and Ctrl+T
// open it, typing updates its live line and its file, and Filter and the
// back-test use what it holds. Its texts are tested on the form
// (tests/form/conditions_form_test.cpp).
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/conditions/conditionswindow.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

class ConditionsTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    // The conditions file under the configuration folder that the test environment sets.
    static QString ConfigFile()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vostrel/conditions.txt");
    }
    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    TConditionsWindow *conditions()
    {
        return window->findChild<TConditionsWindow *>(QStringLiteral("frmconditions"));
    }
    // Returns null if Ctrl+T produced no conditions window or it never became exposed, so each
    // caller can QVERIFY the result.
    TConditionsWindow *openByKey()
    {
        QTest::keyClick(edit("edtcode"), Qt::Key_T, Qt::ControlModifier);
        if (!conditions() || !QTest::qWaitForWindowExposed(conditions()))
            return nullptr;
        return conditions();
    }
    QMenu *openMenu()
    {
        QWidget *viewport = Find<QPlainTextEdit>(window.get(), "memcode")->viewport();
        const QPoint at(20, 20);
        // Sends a mouse-style context-menu event to the results box's viewport at (20, 20); the
        // menu is then looked up as the active popup, or null if none opened.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    QString line() { return Find<QLabel>(conditions(), "lblkept")->text(); }
    // These values mirror what engineList passes to FilterNumbers: numbers 1, 2 and 3, then "12"
    // and "5".
    void filter()
    {
        edit("edtcode")->setText(QStringLiteral("123"));
        edit("edtreima")->setText(QStringLiteral("12"));
        edit("edtdanma")->setText(QStringLiteral("5"));
        Find<QPushButton>(window.get(), "btnfilt")->click();
    }
    static void writeConfigFile(const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(ConfigFile()).path());
        QFile file(ConfigFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray configFileBytes()
    {
        QFile file(ConfigFile());
        // A missing file reads as a marker rather than empty bytes, so a missing file and an empty
        // one compare differently.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Builds the expected list by running the engine directly with only the sum condition, as the
    // plain list or the group list.
    static QString engineList(const char *sum, bool group)
    {
        TNumTable table;
        BuildNumTable(table);
        TConditions chosen;
        chosen.sets[kCondSum] = ParseConditionList(kCondSum, sum).set;
        FilterNumbers(table, {1, 2, 3}, "12", "5", chosen);
        return FromAnsi(group ? MakeGroupText(table).text : MakeResultText(table).text);
    }

private slots:
    void init()
    {
        // Removes any saved conditions so each test starts from none.
        QFile::remove(ConfigFile());
        session.Open();
    }
    void cleanup() { session.Close(); }

    void menuEntryAboveTheBacktestOpensTheWindow()
    {
        QMenu *menu = openMenu();
        QVERIFY(menu);
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("actconditions"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("条件(&O)…"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        entry->trigger();
        QVERIFY(conditions());
        QVERIFY(QTest::qWaitForWindowExposed(conditions()));
        QVERIFY(conditions()->isWindow());
        QVERIFY(!conditions()->isModal());
        // With no conditions chosen, the live line carries the count 1000.
        QCOMPARE(line(), QStringLiteral("按这些条件保留 1000 注（不计上期规则）"));
    }

    void typingUpdatesTheLineAndTheFileAndFilterUsesIt()
    {
        QVERIFY(openByKey());
        auto *sum = Find<QLineEdit>(conditions(), "edtsum");
        TypeInto(sum, QStringLiteral("10-17"));
        // The expected count is computed from the same text parsed as a play file, so the window
        // and the engine must agree.
        QCOMPARE(line(),
                 QStringLiteral("按这些条件保留 %1 注（不计上期规则）")
                     .arg(CountKeptByConditions(form::ParsePlayFile("sum=10-17").choice->conditions)));
        QFile file(ConfigFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Typing saves the file at once, as a single line.
        QCOMPARE(file.readAll(), QByteArray("sum=10-17\n"));

        // An invalid span replaces the count with the span's error line; the field is cleared
        // again so Filter does not see it.
        TypeInto(Find<QLineEdit>(conditions(), "edtspan"), QStringLiteral("x"));
        QVERIFY2(line().startsWith(QStringLiteral("跨度：")), qPrintable(line()));
        Find<QLineEdit>(conditions(), "edtspan")->clear();

        filter();
        QCOMPARE(Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText(), engineList("10-17", false));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->text().startsWith(QStringLiteral("条件：")));

        // Turning on the group check box switches Filter to the group list and to the group
        // label's prefix.
        Find<QCheckBox>(conditions(), "chkgroup")->click();
        filter();
        QCOMPARE(Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText(), engineList("10-17", true));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->text().startsWith(QStringLiteral("条件·组选：")));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->toolTip().contains(QStringLiteral("和值：10–17")));
    }

    void toleranceArrowsStopAtTheRulesAndConditionsOn()
    {
        QVERIFY(openByKey());
        auto *spin = Find<QSpinBox>(conditions(), "spntolerance");
        // Tolerance tops out at 4 and rises to 5 with the pair check box on; turning it off again
        // lowers a value of 5 to 4.
        QCOMPARE(spin->maximum(), 4);
        Find<QCheckBox>(conditions(), "chkpair")->click();
        QCOMPARE(spin->maximum(), 5);
        spin->setValue(5);
        Find<QCheckBox>(conditions(), "chkpair")->click();
        QCOMPARE(spin->value(), 4);
        Find<QPushButton>(conditions(), "btnclear")->click();
        QCOMPARE(spin->value(), 0);
        // Clearing resets tolerance and leaves the file empty, zero bytes.
        QCOMPARE(QFile(ConfigFile()).size(), 0);
    }

    void theNextWindowReadsTheChoiceAndTheBacktestNamesIt()
    {
        QVERIFY(openByKey());
        Find<QLineEdit>(conditions(), "edtsum")->setText(QStringLiteral("10-17"));
        Find<QCheckBox>(conditions(), "chkdistinct")->click();
        // Closing and reopening the main window makes the new window read the choice back from the
        // file.
        session.Close();
        session.Open();
        QVERIFY(openByKey());
        QCOMPARE(Find<QLineEdit>(conditions(), "edtsum")->text(), QStringLiteral("10-17"));
        QVERIFY(Find<QCheckBox>(conditions(), "chkdistinct")->isChecked());
        QMenu *menu = openMenu();
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("actbacktest"))->trigger();
        auto *backtest = window->findChild<TBacktestWindow *>(QStringLiteral("frmbacktest"));
        QVERIFY(backtest);
        // The back-test window, opened from the same menu, names the sum condition in its note.
        QVERIFY(Find<QLabel>(backtest, "lblnote")->text().contains(QStringLiteral("和值：10–17")));
    }

    void aFifoForTheFileIsRefusedAndTheWindowComesUp()
    {
        session.Close();
        QDir().mkpath(QFileInfo(ConfigFile()).path());
        const QByteArray fifo = ConfigFile().toLocal8Bit();
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        // A program that opened the FIFO would wait for a writer for ever:
        // one comes after a few seconds, so that the test fails, not hangs.
        std::atomic<bool> done{false};
        // After 5 seconds it opens the write end, without blocking, every 10 ms until done is set,
        // which releases any open that waits on the FIFO for reading. The path is captured by
        // value.
        std::thread release([&done, fifo] {
            for (int waited = 0; !done; waited += 10) {
                if (waited >= 5000)
                    if (const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                        ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        QElapsedTimer clock;
        clock.start();
        const TModalSeen seen = ExpectModal([this] { session.Open(); });
        const qint64 took = clock.elapsed();
        done = true;
        release.join();
        // 3 seconds is below the helper's 5-second start, so a window that opened the FIFO could
        // not come up in time.
        QVERIFY2(took < 3000, qPrintable(QStringLiteral("the window took %1 ms").arg(took)));
        QVERIFY(window->isVisible());
        QVERIFY2(seen.text.contains(QStringLiteral("不是普通文件")), qPrintable(seen.text));

        // What the player chooses now is used, said not saved, and never
        // written into the FIFO; every key typed reaches the field.
        QVERIFY(openByKey());
        TypeInto(Find<QLineEdit>(conditions(), "edtsum"), QStringLiteral("10-17"));
        QCOMPARE(Find<QLineEdit>(conditions(), "edtsum")->text(), QStringLiteral("10-17"));
        const QString status = Find<QLabel>(conditions(), "lblstatus")->text();
        QVERIFY2(status.startsWith(QStringLiteral("不能保存条件文件 ")) &&
                     status.endsWith(QStringLiteral("：不是普通文件（管道、设备或套接字）")),
                 qPrintable(status));
        struct stat st {};
        // The path must still be a FIFO, not replaced by a regular file.
        QVERIFY(::stat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        filter();
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->text().startsWith(QStringLiteral("条件：")));
    }

    void openingTheWindowLeavesAHandMadeFileAsItIs()
    {
        session.Close();
        // Comments, CRLF line ends, spaces around a key and an empty value, all of which a rewrite
        // would change.
        const QByteArray handMade("# mine\r\nsum=\r\n tens = 1 \r\ntolerance=2\r\n");
        writeConfigFile(handMade);
        session.Open();
        QVERIFY(openByKey());
        // The empty sum= line shows this fixed text in the field.
        QCOMPARE(Find<QLineEdit>(conditions(), "edtsum")->text(), QStringLiteral("无"));
        Find<QPushButton>(conditions(), "btnclose")->click();
        QTRY_VERIFY(!conditions()->isVisible());
        // Opening and closing the window must leave the file byte for byte as written.
        QCOMPARE(configFileBytes(), handMade);
    }

    void escClosesTheWindowAlone()
    {
        QVERIFY(openByKey());
        // Activated so that Escape reaches the conditions window, not the main one.
        conditions()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(conditions()));
        QTest::keyClick(Find<QLineEdit>(conditions(), "edtsum"), Qt::Key_Escape);
        QTRY_VERIFY(!conditions()->isVisible());
        // Escape closes only the conditions window; the main window stays up.
        QVERIFY(window->isVisible());
    }
};

VOSTREL_UI_TEST_MAIN(ConditionsTest)
#include "conditions_test.moc"
