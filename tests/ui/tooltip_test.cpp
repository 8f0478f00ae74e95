// What the main window tells beyond its captions: why a checked number is not
// in the list, what the list costs, and the way into the back-test window.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

#include "backtestwindow.h"
#include "explain.h"
#include "u_main.h"
#include "u_public.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// The run every test makes: the worked example of 183 numbers.
const TPrevDigits kPrev{1, 2, 3};
const char *const kKill = "12";
const char *const kBanker = "5";

std::vector<TReason> Reasons(int candidate)
{
    return ExplainNumber(kPrev, kKill, kBanker, candidate);
}

// The first candidate whose reasons satisfy want, so the test does not
// restate the rules: the engine decides which numbers show each kind.
int FirstCandidate(const std::function<bool(const std::vector<TReason> &)> &want)
{
    for (int candidate = 0; candidate < kCandidates; ++candidate)
        if (want(Reasons(candidate)))
            return candidate;
    return -1;
}

QString Number(int candidate)
{
    return QString::fromStdString(CandidateText(candidate));
}

} // namespace

class TooltipTest : public QObject {
    Q_OBJECT

private:
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }

    void filter()
    {
        TypeInto(edit("edtcode"), QStringLiteral("123"));
        TypeInto(edit("edtreima"), QString::fromLatin1(kKill));
        TypeInto(edit("edtdanma"), QString::fromLatin1(kBanker));
        QTest::keyClick(edit("edtdanma"), Qt::Key_Return);
    }

    void check(const QString &text) { TypeInto(edit("edtcode"), text); }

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

    void nothingIsExplainedBeforeTheFirstRun()
    {
        box()->setPlainText(QStringLiteral("051 052 "));
        check(QStringLiteral("053 "));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("X"));
        QCOMPARE(edit("edtdj")->toolTip(), QString());
        QCOMPARE(Find<QLabel>(window.get(), "lbljushu")->toolTip(), QString());
    }

    void countTooltipGivesCostChanceReturnAndRuleFigures()
    {
        filter();
        const QStringList lines = Find<QLabel>(window.get(), "lbljushu")->toolTip().split(QLatin1Char('\n'));
        const TRuleStats stats = ComputeRuleStats(kPrev, kKill, kBanker);
        QCOMPARE(stats.kept, 183);
        QVERIFY(lines.size() >= 10);
        QCOMPARE(lines[0], QStringLiteral("共 183 注"));
        QCOMPARE(lines[1], QStringLiteral("花费：366 元（每注 2 元）"));
        QCOMPARE(lines[2], QStringLiteral("下期号码在其中的机会：18.3%"));
        QCOMPARE(lines[3], QStringLiteral("直选奖金：1040 元"));
        QCOMPARE(lines[4], QStringLiteral("期望回报：190.32 元，是花费的 52%，与规则无关"));
        const char *names[] = {"大小全反", "奇偶全反", "杀二码", "胆码"};
        for (int rule = 0; rule < kRuleCount; ++rule)
            QCOMPARE(lines[6 + rule], QStringLiteral("  %1：%2 / %3")
                                          .arg(QString::fromUtf8(names[rule]))
                                          .arg(stats.alone[static_cast<std::size_t>(rule)])
                                          .arg(stats.further[static_cast<std::size_t>(rule)]));
    }

    void missNamesTheEnginesReasons_data()
    {
        QTest::addColumn<int>("candidate");
        using K = TReason::Kind;
        const auto only = [](K kind) {
            return [kind](const std::vector<TReason> &r) { return r.size() == 1 && r[0].kind == kind; };
        };
        QTest::newRow("size") << FirstCandidate(only(K::Size));
        QTest::newRow("parity") << FirstCandidate(only(K::Parity));
        QTest::newRow("kill pair") << FirstCandidate(only(K::KillPair));
        QTest::newRow("banker") << FirstCandidate(only(K::Banker));
        QTest::newRow("several") << FirstCandidate(
            [](const std::vector<TReason> &r) { return r.size() >= 3; });
    }

    void missNamesTheEnginesReasons()
    {
        QFETCH(int, candidate);
        QVERIFY2(candidate >= 0, "no candidate shows this kind of reason");
        filter();
        // The fields are empty now: the reasons come from the remembered run.
        check(Number(candidate) + QLatin1Char(' '));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("X"));
        QCOMPARE(edit("edtdj")->toolTip(),
                 Number(candidate) + QStringLiteral("：") + FromAnsi(JoinReasons(Reasons(candidate))));
    }

    void workedExampleReadsAsExpected()
    {
        TypeInto(edit("edtcode"), QStringLiteral("123"));
        TypeInto(edit("edtreima"), QStringLiteral("05"));
        TypeInto(edit("edtdanma"), QStringLiteral("7"));
        QTest::keyClick(edit("edtdanma"), Qt::Key_Return);
        check(QStringLiteral("051 "));
        QCOMPARE(edit("edtdj")->toolTip(), QStringLiteral("051：杀二码 05（百位·十位）；不含胆码 7"));
    }

    void hitSaysTheNumberIsInTheList()
    {
        filter();
        check(QStringLiteral("005 "));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("中"));
        QCOMPARE(edit("edtdj")->toolTip(), QStringLiteral("005 在缩水结果中"));
    }

    void numberDeletedFromTheBoxSaysTheBoxWasEdited()
    {
        filter();
        box()->setPlainText(box()->toPlainText().remove(QStringLiteral("005 ")));
        check(QStringLiteral("005 "));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("X"));
        QCOMPARE(edit("edtdj")->toolTip(),
                 QStringLiteral("005 符合上次过滤的条件，但结果框已被修改，其中没有它"));
    }

    void checkTextThatNamesNoNumberSaysHowToCheck()
    {
        filter();
        check(QStringLiteral("1234"));
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("X"));
        QVERIFY(edit("edtdj")->toolTip().contains(QStringLiteral("不是三位号码")));
    }

    void tooltipLeavesWithTheVerdictItExplains()
    {
        filter();
        check(QStringLiteral("567 "));
        QVERIFY(!edit("edtdj")->toolTip().isEmpty());
        // The field keeps "X" through the next run, but that verdict was
        // about the earlier list.
        ClickInto(edit("edtcode"));
        QVERIFY(!edit("edtdj")->toolTip().isEmpty());
        filter();
        QCOMPARE(edit("edtdj")->text(), QStringLiteral("X"));
        QCOMPARE(edit("edtdj")->toolTip(), QString());
        // Emptying the box clears the check field and its tooltip.
        check(QStringLiteral("567 "));
        box()->clear();
        check(QStringLiteral("1"));
        QCOMPARE(edit("edtdj")->text(), QString());
        QCOMPARE(edit("edtdj")->toolTip(), QString());
    }

    void contextMenuEntryBelowTheStandardOnesOpensTheBacktest()
    {
        const QRect before = window->geometry();
        QMenu *menu = openContextMenu();
        QVERIFY(menu);
        const QList<QAction *> actions = menu->actions();
        QVERIFY(actions.size() > 3);
        QCOMPARE(actions.last()->text(), QStringLiteral("历史回测…"));
        QVERIFY(actions[actions.size() - 2]->isSeparator());
        QCOMPARE(actions.last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
        actions.last()->trigger();
        auto *backtest = window->findChild<TBacktestWindow *>(QStringLiteral("frmbacktest"));
        QVERIFY(backtest);
        QVERIFY(QTest::qWaitForWindowExposed(backtest));
        QVERIFY(backtest->isWindow());
        QVERIFY(!backtest->isModal());
        // The main window is untouched and still takes input.
        QCOMPARE(window->geometry(), before);
        TypeInto(edit("edtcode"), QStringLiteral("123"));
        QCOMPARE(edit("edtcode")->text(), QStringLiteral("123"));
    }

    void shortcutOpensTheBacktest()
    {
        QTest::keyClick(edit("edtcode"), Qt::Key_B, Qt::ControlModifier);
        auto *backtest = window->findChild<TBacktestWindow *>(QStringLiteral("frmbacktest"));
        QVERIFY(backtest);
        QVERIFY(QTest::qWaitForWindowExposed(backtest));
    }
};

VOSTREL_UI_TEST_MAIN(TooltipTest)
#include "tooltip_test.moc"
