// The main window's wiring beyond its captions: the form's hints become
// tooltips, the results box's menu lists the form's entries with their keys,
// and it and Ctrl+B lead into the back-test window, which Esc closes on its
// own. The hints' texts are tested on the form (tests/form/hints_test.cpp).
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSet>

#include <memory>

#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

// Each test gets a fresh main window. init() opens it through the session, and cleanup() closes it
// and fails the test if a stray modal box or a busy cursor is left.
class TooltipTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<Tfrmmain> session;
    // This binds to the session's pointer itself. Close() resets it and Open() fills it again, so
    // always go through window.get() rather than keeping the raw pointer across tests.
    std::unique_ptr<Tfrmmain> &window = session.window;

    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }
    TBacktestWindow *backtest()
    {
        // Returns null until the back-test window exists, so the tests check it before using it.
        return window->findChild<TBacktestWindow *>(QStringLiteral("frmbacktest"));
    }

    // Sends a mouse context-menu event to the results box's viewport at local (20, 20). It then
    // returns whichever popup is active once the event is handled, or null if none is up, which
    // callers must check.
    QMenu *openContextMenu()
    {
        QWidget *viewport = box()->viewport();
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }

private slots:
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    void hintsOfTheLastRunAreTooltips()
    {
        TypeInto(edit("edtcode"), QStringLiteral("053 "));
        QCOMPARE(edit("edtdj")->toolTip(), QString());

        // TypeInto appends to the field, so the probe text is cleared before the run's code is
        // typed.
        edit("edtcode")->clear();
        TypeInto(edit("edtcode"), QStringLiteral("123"));
        TypeInto(edit("edtreima"), QStringLiteral("12"));
        TypeInto(edit("edtdanma"), QStringLiteral("5"));
        QTest::keyClick(edit("edtdanma"), Qt::Key_Return);
        form::TRunMemory memory;
        memory.Remember({1, 2, 3}, "12", "5");
        // The expected tooltip is built by the form's own TRunMemory from the same inputs
        // ({1,2,3}, "12", "5") and a count of 183. The test therefore checks that the text is
        // wired through, not what it says.
        QCOMPARE(Find<QLabel>(window.get(), "lbljushu")->toolTip(), FromAnsi(memory.CountHint(183)));

        TypeInto(edit("edtcode"), QStringLiteral("005 "));
        QCOMPARE(edit("edtdj")->toolTip(), QStringLiteral("005 在缩水结果中"));
        // Emptying the results box must drop the hint again, even with a code typed.
        box()->clear();
        TypeInto(edit("edtcode"), QStringLiteral("1"));
        QCOMPARE(edit("edtdj")->toolTip(), QString());
    }

    void contextMenuEntriesBelowTheStandardOnesOpenTheBacktest()
    {
        // Taken before the menu opens, so the later comparison proves that opening the back-test
        // neither moved nor resized the main window.
        const QRect before = window->geometry();
        QMenu *menu = openContextMenu();
        QVERIFY(menu);
        // After a separator, the form's entries in its order, each with its
        // key shown; the back-test stays last.
        const QList<QAction *> actions = menu->actions();
        using form::TBoxCommand;
        const QList<std::pair<const char *, TBoxCommand>> entries = {
            {"actconditions", TBoxCommand::Conditions}, {"actrecord", TBoxCommand::Record},
            {"actledger", TBoxCommand::Ledger},         {"actdraws", TBoxCommand::Draws},
            {"actlatestdraw", TBoxCommand::LatestDraw}, {"acttrend", TBoxCommand::Trend},
            {"actbacktest", TBoxCommand::Backtest}};
        // The form's seven entries are the last seven actions. For example, 18 actions put the
        // first entry at index 11 and the separator at 10. The check first > 3 requires standard
        // entries above that separator.
        const qsizetype first = actions.size() - entries.size();
        QVERIFY(first > 3);
        QVERIFY(actions[first - 1]->isSeparator());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const form::TMenuEntry &entry = form::MenuEntry(entries[i].second);
            QAction *action = actions[first + i];
            QCOMPARE(action->objectName(), QLatin1String(entries[i].first));
            QCOMPARE(action->text(), QString::fromUtf8(entry.text));
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromUtf8(entry.shortcut)));
            QVERIFY(action->isShortcutVisibleInContextMenu());
        }
        // Each entry that has an access key has one of its own, Qt's and ours
        // alike: a key two entries share only moves between them.
        QSet<QChar> keys;
        // Every action is scanned, Qt's standard ones included. The key is the character after the
        // first '&', upper-cased, so 'r' and 'R' count as the same key.
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QString text = actions[i]->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (i >= first)
                QVERIFY2(at >= 0, qPrintable(text));
            if (at < 0)
                continue;
            const QChar key = text.at(at + 1).toUpper();
            QVERIFY2(!keys.contains(key), qPrintable(text));
            keys.insert(key);
        }
        // These keys are written out here rather than read from the form's table, so changing that
        // table shows up as a failure.
        QCOMPARE(actions[first + 1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QCOMPARE(actions[first + 2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(actions.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        actions.last()->trigger();
        QVERIFY(backtest());
        // The back-test must be its own top-level, non-modal window.
        QVERIFY(QTest::qWaitForWindowExposed(backtest()));
        QVERIFY(backtest()->isWindow());
        QVERIFY(!backtest()->isModal());
        // The main window is untouched and still takes input.
        QCOMPARE(window->geometry(), before);
        TypeInto(edit("edtcode"), QStringLiteral("123"));
        QCOMPARE(edit("edtcode")->text(), QStringLiteral("123"));
    }

    void ctrlBOpensTheBacktestAndEscClosesItAlone()
    {
        // The shortcut is sent from a form field, so it must work while that field has focus.
        QTest::keyClick(edit("edtcode"), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(backtest());
        QVERIFY(QTest::qWaitForWindowExposed(backtest()));
        backtest()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(backtest()));
        QTest::keyClick(Find<QLineEdit>(backtest(), "edtfile"), Qt::Key_Escape);
        // The close may land after further event processing, hence QTRY.
        QTRY_VERIFY(!backtest()->isVisible());
        QVERIFY(window->isVisible());
    }
};

VOSTREL_UI_TEST_MAIN(TooltipTest)
#include "tooltip_test.moc"
