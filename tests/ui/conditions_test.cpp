// The conditions window's wiring on Qt: the results box's menu and Ctrl+T
// open it, typing updates its live line and its file, and Filter and the
// back-test use what it holds. Its texts are tested on the form
// (tests/form/conditions_form_test.cpp).
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

#include "backtestwindow.h"
#include "conditionswindow.h"
#include "u_main.h"
#include "u_public.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

class ConditionsTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    static QString ConfigFile()
    {
        return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/vostrel/conditions.txt");
    }
    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    TConditionsWindow *conditions()
    {
        return window->findChild<TConditionsWindow *>(QStringLiteral("frmconditions"));
    }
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
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    QString line() { return Find<QLabel>(conditions(), "lblkept")->text(); }
    void filter()
    {
        edit("edtcode")->setText(QStringLiteral("123"));
        edit("edtreima")->setText(QStringLiteral("12"));
        edit("edtdanma")->setText(QStringLiteral("5"));
        Find<QPushButton>(window.get(), "btnfilt")->click();
    }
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
        QCOMPARE(entry->text(), QStringLiteral("条件…"));
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
        entry->trigger();
        QVERIFY(conditions());
        QVERIFY(QTest::qWaitForWindowExposed(conditions()));
        QVERIFY(conditions()->isWindow());
        QVERIFY(!conditions()->isModal());
        QCOMPARE(line(), QStringLiteral("按这些条件保留 1000 注（不计上期规则）"));
    }

    void typingUpdatesTheLineAndTheFileAndFilterUsesIt()
    {
        QVERIFY(openByKey());
        auto *sum = Find<QLineEdit>(conditions(), "edtsum");
        TypeInto(sum, QStringLiteral("10-17"));
        QCOMPARE(line(),
                 QStringLiteral("按这些条件保留 %1 注（不计上期规则）")
                     .arg(CountKeptByConditions(form::ParsePlayFile("sum=10-17").choice->conditions)));
        QFile file(ConfigFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("sum=10-17\n"));

        TypeInto(Find<QLineEdit>(conditions(), "edtspan"), QStringLiteral("x"));
        QVERIFY2(line().startsWith(QStringLiteral("跨度：")), qPrintable(line()));
        Find<QLineEdit>(conditions(), "edtspan")->clear();

        filter();
        QCOMPARE(Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText(), engineList("10-17", false));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->text().endsWith(QStringLiteral("注（条件 1）")));

        Find<QCheckBox>(conditions(), "chkgroup")->click();
        filter();
        QCOMPARE(Find<QPlainTextEdit>(window.get(), "memcode")->toPlainText(), engineList("10-17", true));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->text().endsWith(QStringLiteral("（条件 1，组选）")));
        QVERIFY(Find<QLabel>(window.get(), "lbljushu")->toolTip().contains(QStringLiteral("和值：10–17")));
    }

    void toleranceArrowsStopAtTheRulesAndConditionsOn()
    {
        QVERIFY(openByKey());
        auto *spin = Find<QSpinBox>(conditions(), "spntolerance");
        QCOMPARE(spin->maximum(), 4);
        Find<QCheckBox>(conditions(), "chkpair")->click();
        QCOMPARE(spin->maximum(), 5);
        spin->setValue(5);
        Find<QCheckBox>(conditions(), "chkpair")->click();
        QCOMPARE(spin->value(), 4);
        Find<QPushButton>(conditions(), "btnclear")->click();
        QCOMPARE(spin->value(), 0);
        QCOMPARE(QFile(ConfigFile()).size(), 0);
    }

    void theNextWindowReadsTheChoiceAndTheBacktestNamesIt()
    {
        QVERIFY(openByKey());
        Find<QLineEdit>(conditions(), "edtsum")->setText(QStringLiteral("10-17"));
        Find<QCheckBox>(conditions(), "chkdistinct")->click();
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
        QVERIFY(Find<QLabel>(backtest, "lblnote")->text().contains(QStringLiteral("和值：10–17")));
    }

    void escClosesTheWindowAlone()
    {
        QVERIFY(openByKey());
        conditions()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(conditions()));
        QTest::keyClick(Find<QLineEdit>(conditions(), "edtsum"), Qt::Key_Escape);
        QTRY_VERIFY(!conditions()->isVisible());
        QVERIFY(window->isVisible());
    }
};

VOSTREL_UI_TEST_MAIN(ConditionsTest)
#include "conditions_test.moc"
