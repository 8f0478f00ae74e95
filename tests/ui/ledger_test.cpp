// The ledger's two windows on Qt as wiring: Ctrl+R records the results box
// through the modal dialog, the ledger window lists, scores and removes
// entries through the form, and each finds the other's changes. Every test
// keeps its ledger in a folder of its own, never the player's. What the
// windows decide is tested on the form (tests/form).
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>

#include "heldlock.h"
#include "history_gen.h"
#include "ledgerfile.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/ledger/ledgerwindow.h"
#include "ui/qt/main/u_main.h"
#include "ui/qt/record/recorddialog.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TLedgerTable;
using form::TLgControl;

namespace {

using TResponder = std::function<void(QWidget *)>;

// Two draws, the last one 1 2 3: the draw the tests' Filter run names.
constexpr const char *kHistory = "期号 开奖日期 开奖号码 试机号\n"
                                 "2026120 2026-05-01 4 5 6 1 1 1\n"
                                 "2026121 2026-05-02 1 2 3 2 2 2\n";

qint64 Yuan(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("[^0-9]"))).toLongLong();
}

// Every control of a form's table stands under its name where the form
// places it, and Tab walks the form's order; the chain also holds the
// controls' own parts (a number field's text, a table's viewport), so the
// next control of the order comes before any other.
template <typename Control, typename EntryOf, std::size_t N, std::size_t T>
void CheckControls(QWidget *window, EntryOf entryOf, const std::array<form::TRect, N> &places,
                   const std::array<Control, T> &tabOrder)
{
    const auto widget = [&](Control c) { return Find<QWidget>(window, entryOf(c).name); };
    for (std::size_t i = 0; i < N; ++i) {
        const form::TRect &at = places[i];
        QCOMPARE(widget(static_cast<Control>(i))->geometry(), QRect(at.left, at.top, at.width, at.height));
    }
    const auto inOrder = [&](QWidget *candidate) {
        for (Control c : tabOrder)
            if (candidate == widget(c))
                return true;
        return false;
    };
    for (std::size_t i = 1; i < T; ++i) {
        QWidget *next = widget(tabOrder[i - 1])->nextInFocusChain();
        while (!inOrder(next))
            next = next->nextInFocusChain();
        QCOMPARE(next, widget(tabOrder[i]));
    }
}

} // namespace

class LedgerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> data; // XDG_DATA_HOME: where the ledger is
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    QLineEdit *edit(const char *name) { return Find<QLineEdit>(window.get(), name); }
    TLedgerWindow *ledgerWindow() { return window->findChild<TLedgerWindow *>(QStringLiteral("frmledger")); }
    QTableView *entries() { return Find<QTableView>(ledgerWindow(), "grdentries"); }
    QString summary()
    {
        return static_cast<QLabel *>(ledgerWindow()->TextWidget(TLgControl::lblsummary))->text();
    }

    QString historyFile()
    {
        const QString path = data->filePath(QStringLiteral("history.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(kHistory) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    static TLedger Stored()
    {
        const TLedgerLoad load = LoadLedgerFile(DefaultLedgerPlace());
        if (!load.error.Ok())
            qFatal("the test's ledger cannot be read");
        return load.ledger;
    }

    void activateMain()
    {
        // qWaitForWindowActive would not do: a window counts as active while
        // a window it owns has the focus.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(window.get()));
    }

    // A Filter run with the draw 123, which the dialog then records.
    void filter()
    {
        edit("edtcode")->setText(QStringLiteral("123"));
        edit("edtreima")->setText(QStringLiteral("12"));
        edit("edtdanma")->setText(QStringLiteral("5"));
        Find<QPushButton>(window.get(), "btnfilt")->click();
    }
    int boxCount()
    {
        return Find<QPlainTextEdit>(window.get(), "memcode")
            ->toPlainText()
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
            .size();
    }

    // Ctrl+R, with the dialog handed to fill; a recording ends in a message.
    QList<TModalSeen> record(const TResponder &fill, bool recorded)
    {
        // A dialog the keys failed to end would hold the test up for good.
        const TResponder ended = [fill](QWidget *dialog) {
            fill(dialog);
            QTimer::singleShot(3000, dialog, [dialog] {
                if (dialog->isVisible())
                    dialog->close();
            });
        };
        QList<TResponder> responders{ended};
        if (recorded)
            responders << TResponder{};
        return ExpectModals([&] { QTest::keyClick(edit("edtcode"), Qt::Key_R, Qt::ControlModifier); },
                            responders);
    }
    void recordIssue(const QString &issue)
    {
        record(
            [&](QWidget *dialog) {
                TypeInto(Find<QLineEdit>(dialog, "edtissue"), issue);
                QTest::keyClick(Find<QLineEdit>(dialog, "edtissue"), Qt::Key_Return);
            },
            true);
    }

    TLedgerWindow *openLedgerByKey()
    {
        QTest::keyClick(edit("edtcode"), Qt::Key_L, Qt::ControlModifier);
        if (!ledgerWindow() || !QTest::qWaitForWindowExposed(ledgerWindow()))
            return nullptr;
        return ledgerWindow();
    }

private slots:
    void init()
    {
        data = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", data->path().toLocal8Bit());
        session.Open();
    }

    void cleanup()
    {
        session.Close();
        data.reset();
    }

    void recordDialog_data()
    {
        QTest::addColumn<bool>("backtest"); // a history loaded in the back-test window
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("issue"); // the issue shown when the dialog opens
        QTest::addColumn<bool>("recorded");
        QTest::newRow("Enter records") << false << "2026121" << int(Qt::Key_Return) << "" << true;
        QTest::newRow("Esc records nothing") << false << "2026121" << int(Qt::Key_Escape) << "" << false;
        QTest::newRow("the back-test's history proposes the next issue")
            << true << "" << int(Qt::Key_Return) << "2026122" << true;
    }

    void recordDialog()
    {
        QFETCH(bool, backtest);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, issue);
        QFETCH(bool, recorded);
        if (backtest) {
            QTest::keyClick(edit("edtcode"), Qt::Key_B, Qt::ControlModifier);
            auto *backtestWindow = window->findChild<TBacktestWindow *>(QStringLiteral("frmbacktest"));
            QVERIFY(backtestWindow);
            Find<QLineEdit>(backtestWindow, "edtfile")->setText(historyFile());
            QTest::keyClick(Find<QLineEdit>(backtestWindow, "edtfile"), Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(!backtestWindow->Form().Loading(), 20000);
            activateMain();
        }
        filter();

        QString shown;
        qint64 costBefore = 0, costAfter = 0;
        bool placed = false;
        const QList<TModalSeen> seen = record(
            [&](QWidget *dialog) {
                CheckControls(dialog, form::RcEntry, form::RecordLayout(96), form::kRcTabOrder);
                placed = !QTest::currentTestFailed();
                auto *field = Find<QLineEdit>(dialog, "edtissue");
                shown = field->text();
                if (!typed.isEmpty())
                    TypeInto(field, typed);
                auto *multiple = Find<QSpinBox>(dialog, "spnmultiple");
                costBefore = Yuan(Find<QLabel>(dialog, "lblcost")->text());
                QTest::keyClick(multiple, Qt::Key_Up);
                QTest::keyClick(multiple, Qt::Key_Up);
                costAfter = Yuan(Find<QLabel>(dialog, "lblcost")->text());
                QTest::keyClick(multiple, Qt::Key(key));
            },
            recorded);
        QVERIFY(placed);
        QCOMPARE(seen.size(), recorded ? 2 : 1);
        QCOMPARE(seen[0].title, QString::fromUtf8(form::kRcTitle));
        QCOMPARE(shown, issue);
        QCOMPARE(costBefore, 2 * boxCount());
        QCOMPARE(costAfter, 3 * costBefore);

        const TLedger ledger = Stored();
        if (!recorded) {
            QVERIFY(ledger.entries.empty());
            return;
        }
        QCOMPARE(ledger.entries.size(), std::size_t{1});
        const TLedgerEntry &entry = ledger.entries.front();
        QCOMPARE(QString::fromStdString(entry.issue), typed.isEmpty() ? issue : typed);
        QCOMPARE(entry.multiple, 3);
        QCOMPARE(entry.Count(), boxCount());
        QVERIFY2(seen[1].text.contains(QStringLiteral("编号 1")), qPrintable(seen[1].text));
    }

    void ledgerWindowListsScoresAndRemoves()
    {
        // The menu's entry opens it; nothing is recorded yet.
        QWidget *viewport = Find<QPlainTextEdit>(window.get(), "memcode")->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        menu->findChild<QAction *>(QStringLiteral("actledger"))->trigger();
        QVERIFY(ledgerWindow());
        QVERIFY(QTest::qWaitForWindowExposed(ledgerWindow()));
        QVERIFY(ledgerWindow()->isWindow());
        QVERIFY(!ledgerWindow()->isModal());
        QCOMPARE(ledgerWindow()->windowTitle(), QString::fromUtf8(form::kLgTitle));
        QCOMPARE(Find<QLineEdit>(ledgerWindow(), "edtledger")->text(),
                 QString::fromStdString(DefaultLedgerPlace().path));
        QCOMPARE(entries()->model()->rowCount(), 0);

        // Recorded from the main window, the entry shows up here at once.
        activateMain();
        filter();
        recordIssue(QStringLiteral("2026121"));
        QCOMPARE(entries()->model()->rowCount(), 1);
        const TLedgerTable &table = ledgerWindow()->Form().Table();
        QCOMPARE(entries()->model()->index(0, TLedgerTable::kIssue).data().toString(),
                 QStringLiteral("2026121"));

        // A history chosen in the open dialog is read on the thread and
        // scores the entry; the prices score it again as they change.
        const QString unscored = summary();
        const QString history = historyFile();
        const TModalSeen chosen = ExpectModal(
            [&] { Find<QPushButton>(ledgerWindow(), "btnhistory")->click(); },
            [&](QWidget *modal) {
                // The name typed into the dialog's field, as a player does;
                // selectFile() leaves a field with the focus alone.
                auto *dialog = qobject_cast<QFileDialog *>(modal);
                if (auto *name = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    dialog && name) {
                    name->setText(history);
                    static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own, which checks the file
                }
                // Whatever went wrong, nothing is left open to hang the test.
                if (modal->isVisible())
                    modal->close();
            });
        QCOMPARE(chosen.title, QString::fromUtf8(form::kOpenHistoryTitle));
        QTRY_VERIFY_WITH_TIMEOUT(!ledgerWindow()->Form().Loading(), 20000);
        QCOMPARE(Find<QLineEdit>(ledgerWindow(), "edthistory")->text(), history);
        QVERIFY(summary() != unscored);
        QCOMPARE(ledgerWindow()->Form().Score().scored, 1);
        for (int column = 0; column < TLedgerTable::kColumns; ++column)
            QCOMPARE(entries()->model()->index(0, column).data().toString(), FromAnsi(table.Cell(0, column)));
        // New figures redo the table; the row chosen stays chosen.
        entries()->selectRow(0);
        const QString scored = summary();
        Find<QDoubleSpinBox>(ledgerWindow(), "spnprize")->setValue(2000);
        QVERIFY(summary() != scored);
        QCOMPARE(ledgerWindow()->SelectedRow(), 0);

        // A header click sorts through the form, and the header shows it.
        QHeaderView *header = entries()->horizontalHeader();
        const QPoint issueHeader(header->sectionViewportPosition(TLedgerTable::kIssue) + 5,
                                 header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, issueHeader);
        QCOMPARE(table.SortColumn(), int(TLedgerTable::kIssue));
        QCOMPARE(header->sortIndicatorSection(), int(TLedgerTable::kIssue));
        const Qt::SortOrder first = header->sortIndicatorOrder();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, issueHeader);
        QCOMPARE(header->sortIndicatorOrder(),
                 first == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
        QCOMPARE(table.Ascending(), header->sortIndicatorOrder() == Qt::AscendingOrder);

        // The chosen row, removed after 是; 否 is the default, as nothing
        // brings a removed entry back.
        entries()->selectRow(0);
        bool noByDefault = false;
        const TModalSeen asked = ExpectModal([&] { Find<QPushButton>(ledgerWindow(), "btnremove")->click(); },
                                             [&](QWidget *modal) {
                                                 auto *box = qobject_cast<QMessageBox *>(modal);
                                                 if (!box || !box->button(QMessageBox::Yes)) {
                                                     modal->close();
                                                     return;
                                                 }
                                                 noByDefault =
                                                     box->defaultButton() == box->button(QMessageBox::No);
                                                 box->button(QMessageBox::Yes)->click();
                                             });
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons.size(), 2);
        QVERIFY(noByDefault);
        QVERIFY2(asked.text.contains(QStringLiteral("删除编号 1 的记录")), qPrintable(asked.text));
        QVERIFY(Stored().entries.empty());
        QCOMPARE(entries()->model()->rowCount(), 0);
    }

    void controlsComeFromTheFormsTable()
    {
        TLedgerWindow *ledger = openLedgerByKey();
        QVERIFY(ledger);
        for (std::size_t i = 0; i < form::kLgControlCount; ++i) {
            const form::TControlEntry &entry = form::LgEntry(static_cast<TLgControl>(i));
            QCOMPARE(Find<QWidget>(ledger, entry.name), ledger->Control(static_cast<TLgControl>(i)));
        }
        QCOMPARE(Find<QDoubleSpinBox>(ledger, "spnprize")->value(),
                 form::LgEntry(TLgControl::spnprize).range.value);
        QVERIFY(!Find<QPushButton>(ledger, "btncancel")->isVisible());
        CheckControls(ledger, form::LgEntry, form::LedgerLayout(ledger->width(), ledger->height(), 96),
                      form::kLgTabOrder);
        // The columns are as wide as the form asks, the last taking the rest.
        const int digit = entries()->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        for (int column = 0; column + 1 < TLedgerTable::kColumns; ++column)
            QCOMPARE(entries()->columnWidth(column), TLedgerTable::ColumnChars(column) * digit + 12);
        ledger->resize(form::kLgWidth + 200, form::kLgHeight + 100);
        CheckControls(ledger, form::LgEntry, form::LedgerLayout(ledger->width(), ledger->height(), 96),
                      form::kLgTabOrder);
    }

    void keysWorkFromEveryControlOfTheMainWindow()
    {
        filter();
        for (form::TControl c : form::kTabOrder) {
            const char *name = form::Entry(c).name;
            QWidget *control = Find<QWidget>(window.get(), name);
            activateMain();
            control->setFocus();
            const TModalSeen seen =
                ExpectModal([&] { QTest::keyClick(control, Qt::Key_R, Qt::ControlModifier); },
                            [](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
            QVERIFY2(seen.title == QString::fromUtf8(form::kRcTitle), name);
            activateMain();
            QVERIFY2(control->hasFocus(), name);
            QTest::keyClick(control, Qt::Key_L, Qt::ControlModifier);
            QVERIFY2(ledgerWindow() && QTest::qWaitForWindowExposed(ledgerWindow()), name);
            ledgerWindow()->close();
        }
        QVERIFY(Stored().entries.empty());
    }

    void escClosesAndShowingAgainReadsTheFile()
    {
        QVERIFY(openLedgerByKey());
        ledgerWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ledgerWindow()));
        QTest::keyClick(Find<QLineEdit>(ledgerWindow(), "edthistory"), Qt::Key_Escape);
        QTRY_VERIFY(!ledgerWindow()->isVisible());
        QVERIFY(window->isVisible());

        // Recorded meanwhile by another program, as vostrel-cli does.
        TLedgerEntry entry;
        entry.issue = "2026121";
        entry.previous = "123";
        entry.numbers = {123, 456};
        QVERIFY(AddLedgerEntry(DefaultLedgerPlace(), entry).error.Ok());
        activateMain();
        QVERIFY(openLedgerByKey());
        QCOMPARE(entries()->model()->rowCount(), 1);
    }

    void recordingWaitsForAnotherProgramWithTheDialogAnswering()
    {
        THeldLock held(DefaultLedgerPlace().path);
        filter();
        qint64 pressedMs = -1;
        int ticks = 0;
        QString waiting;
        bool okDisabled = false;
        const QList<TModalSeen> seen = record(
            [&](QWidget *dialog) {
                auto *issue = Find<QLineEdit>(dialog, "edtissue");
                TypeInto(issue, QStringLiteral("2026121"));
                QElapsedTimer clock;
                clock.start();
                QTest::keyClick(issue, Qt::Key_Return);
                pressedMs = clock.elapsed();
                // The dialog's own loop goes on: a timer fires, and it says
                // what it waits for.
                QTimer tick;
                QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
                tick.start(20);
                auto *state = Find<QLabel>(dialog, "lblstate");
                if (QTest::qWaitFor([&] { return !state->text().isEmpty(); }, 1000))
                    waiting = state->text();
                QTest::qWait(200);
                okDisabled = !Find<QPushButton>(dialog, "btnok")->isEnabled();
                held.Release(); // the entry is then recorded, and the dialog closes
            },
            true);
        QVERIFY2(pressedMs >= 0 && pressedMs < 1000, qPrintable(QString::number(pressedMs)));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY2(waiting.contains(QStringLiteral("ledger.csv 正被另一个程序使用")), qPrintable(waiting));
        QVERIFY(okDisabled);
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].text.contains(QStringLiteral("编号 1")), qPrintable(seen[1].text));
        QCOMPARE(Stored().entries.size(), std::size_t{1});
    }

    void theProgramEndingWhileTheLedgerIsWaitedForGivesUp()
    {
        // A ledger not yet made is read without its lock.
        TLedgerEntry entry;
        entry.issue = "2026121";
        entry.numbers = {123};
        QVERIFY(AddLedgerEntry(DefaultLedgerPlace(), entry).error.Ok());
        THeldLock held(DefaultLedgerPlace().path);
        QVERIFY(openLedgerByKey());
        QVERIFY(ledgerWindow()->Form().Waiting());
        QVERIFY(
            Find<QLabel>(ledgerWindow(), "lblstatus")->text().contains(QStringLiteral("正被另一个程序使用")));
        QVERIFY(Find<QPushButton>(ledgerWindow(), "btncancel")->isVisible());
        // Not the 10 s the lock is waited for at most.
        QElapsedTimer clock;
        clock.start();
        session.Close();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    }

    void theProgramEndingMidReadingWaitsForTheThread()
    {
        // Long enough a reading that it is still running when the windows
        // go; the job it reads into goes with the form.
        const QString path = data->filePath(QStringLiteral("long.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray::fromStdString(MakeHistoryText(2000000, 20240508))) > 0);
        file.close();
        QVERIFY(openLedgerByKey());
        Find<QLineEdit>(ledgerWindow(), "edthistory")->setText(path);
        QTest::keyClick(Find<QDoubleSpinBox>(ledgerWindow(), "spnprice"), Qt::Key_Return);
        QVERIFY(ledgerWindow()->Form().Loading());
        QVERIFY(Find<QPushButton>(ledgerWindow(), "btncancel")->isVisible());
        QVERIFY(!Find<QPushButton>(ledgerWindow(), "btnscore")->isEnabled());
        session.Close();
    }
};

VOSTREL_UI_TEST_MAIN(LedgerTest)
#include "ledger_test.moc"
