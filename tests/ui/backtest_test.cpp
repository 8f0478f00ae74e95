// The back-test window on Qt as wiring: its controls come from the form's
// table, a real reading runs through the thread into the table and chart,
// and the keys and header clicks reach the form. What the window decides is
// tested on the form (tests/form).
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <memory>

#include "history_gen.h"
#include "process.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/kit/backtestchart.h"
#include "ui/qt/kit/u_public.h"
#include "uitest.h"
#include "verdict.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TBtControl;

namespace {

// Whether a widget was ever shown.
class TShowSeen : public QObject {
public:
    // Latches on the first Show event; no later event clears it, so a test can still learn that
    // the widget appeared after it has been hidden again. The event is passed on to QObject's
    // default, which does not filter it, so the widget still receives it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        shown = shown || event->type() == QEvent::Show;
        return QObject::eventFilter(watched, event);
    }
    bool shown = false;
};

// The window's session, made before it and left after it.
struct TOwnSession {
    form::TSession ownSession;
};

// C++ builds bases in the order they are listed, so TOwnSession's session exists before
// TBacktestWindow's constructor receives it and is destroyed only after the window. Listing
// TBacktestWindow first would hand the window a session not yet constructed.
class TScriptedBacktest : private TOwnSession, public TBacktestWindow {
public:
    TScriptedBacktest() : TBacktestWindow(ownSession) {}
    // Answers the overridden dialogs return in place of a user's choice; each test sets them
    // before the click or key that opens the dialog.
    QString openAnswer, csvAnswer;
    // What the window offered the save dialog, recorded so a test can check the proposed folder
    // and file name afterwards.
    QString csvFolder, csvName;

protected:
    // Stands in for the open dialog so no modal window blocks the test; the proposed path is
    // ignored and openAnswer is returned.
    QString ExecuteOpenDialog(const QString &) override { return openAnswer; }
    QString ExecuteCsvDialog(const QString &folder, const QString &name) override
    {
        csvFolder = folder;
        csvName = name;
        return csvAnswer;
    }
};

} // namespace

// Every slot gets a fresh temporary folder and a freshly opened window from init, and cleanup
// closes the window again, so no file or form state carries over between tests.
class BacktestTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempDir> dir;
    TWindowSession<TScriptedBacktest> session;
    // Alias into the session's pointer; it points at a live window only between session.Open and
    // session.Close.
    std::unique_ptr<TScriptedBacktest> &window = session.window;

    template <typename T> T *find(const char *name) { return Find<T>(window.get(), name); }
    QTableView *table() { return find<QTableView>("grdperiods"); }
    // Reads the display text through the view's model, which is what the table shows, not what the
    // form holds.
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }

    // Writes the raw bytes and returns the full path as a QString, the form the open dialog's
    // answer and the file field take.
    QString write(const char *name, const std::string &bytes)
    {
        WriteFileBytes(*dir / name, bytes);
        return QString::fromStdString(*dir / name);
    }

    // Chooses a file the way the user does, and waits for the reading to end.
    void choose(const QString &path)
    {
        window->openAnswer = path;
        QTest::mouseClick(find<QPushButton>("btnopen"), Qt::LeftButton);
        // The reading runs on its own thread. The macro keeps processing events while it polls, so
        // the result can arrive. It waits up to 60 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Form().Loading(), 60000);
    }

    void clickHeader(int column)
    {
        QHeaderView *header = table()->horizontalHeader();
        // Clicks 5 pixels inside the section's left edge at half the header's height;
        // sectionViewportPosition gives that edge in viewport coordinates, so a section starting
        // at x = 120 is hit at x = 125.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }

private slots:
    void init()
    {
        dir = std::make_unique<TTempDir>();
        session.Open();
    }

    void cleanup() { session.Close(); }

    void controlsComeFromTheFormsTable()
    {
        // Casting each index to TBtControl walks every entry of the form's table in enum order,
        // from 0 to kBtControlCount - 1.
        for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
            const form::TControlEntry &entry = form::BtEntry(static_cast<TBtControl>(i));
            QWidget *widget = find<QWidget>(entry.name);
            // The widget found by object name must be the very one the window hands out for that
            // entry.
            QCOMPARE(widget, window->Control(static_cast<TBtControl>(i)));
            // Only push buttons have their caption checked here; the file field's entry text is
            // its placeholder, checked just below.
            if (auto *button = qobject_cast<QPushButton *>(widget))
                QCOMPARE(button->text(), QString::fromUtf8(entry.text));
        }
        QCOMPARE(find<QLineEdit>("edtfile")->placeholderText(),
                 QString::fromUtf8(form::BtEntry(TBtControl::edtfile).text));
        QCOMPARE(find<QDoubleSpinBox>("spnprize")->value(), form::kStraightPrize);
        // The last-count spin box starts showing this fixed text rather than a number.
        QCOMPARE(find<QDoubleSpinBox>("spnlast")->text(), QStringLiteral("全部"));
        QCOMPARE(window->windowTitle(), QStringLiteral("历史回测 - Vostrel"));
        // Nothing has been read yet, so there is no CSV to save and neither the progress bar nor
        // the cancel button is shown.
        QVERIFY(!find<QPushButton>("btncsv")->isEnabled());
        QVERIFY(!find<QProgressBar>("barread")->isVisible());
        QVERIFY(!find<QPushButton>("btncancel")->isVisible());
        // Every control stands where the form places it.
        const auto places = form::BacktestLayout(window->width(), window->height(), 96);
        for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
            const QRect at = window->Control(static_cast<TBtControl>(i))->geometry();
            QCOMPARE(at, QRect(places[i].left, places[i].top, places[i].width, places[i].height));
        }
    }

    void tabWalksTheFormsOrder()
    {
        QCOMPARE(QApplication::focusWidget(), window->Control(form::kBtTabOrder.front()));
        // True only for widgets that are themselves controls of the tab order, not their inner
        // parts.
        const auto inOrder = [&](QWidget *widget) {
            for (TBtControl c : form::kBtTabOrder)
                if (widget == window->Control(c))
                    return true;
            return false;
        };
        // The chain also holds the controls' own parts (a number field's
        // text, a table's viewport); the next control of the order comes
        // before any other.
        for (std::size_t i = 1; i < form::kBtTabOrder.size(); ++i) {
            // Starts after control i - 1 and skips every widget outside the order; the first
            // control of the order met must be control i.
            QWidget *next = window->Control(form::kBtTabOrder[i - 1])->nextInFocusChain();
            while (!inOrder(next))
                next = next->nextInFocusChain();
            QCOMPARE(next, window->Control(form::kBtTabOrder[i]));
        }
    }

    void readingRunsOnItsThreadAndFillsTableAndChart()
    {
        // Two million draws, near the size limit: reading and testing outlast the
        // progress delay several times over, and the table shows them all.
        const std::string bytes = MakeHistoryText(2000000, 20240508, 1000);
        const QString path = write("history.txt", bytes);
        TShowSeen bar;
        // Installed before the click so the bar's Show event cannot be missed.
        find<QProgressBar>("barread")->installEventFilter(&bar);
        // The banker field's "5" returns below as the second value passed to BacktestSummary.
        find<QLineEdit>("edtbanker")->setText(QStringLiteral("5"));
        window->openAnswer = path;
        QTest::mouseClick(find<QPushButton>("btnopen"), Qt::LeftButton);
        // The click returns while the reading is still under way, so the form reports loading,
        // offers cancel and disables the run button.
        QVERIFY(window->Form().Loading());
        QVERIFY(find<QPushButton>("btncancel")->isVisible());
        QVERIFY(!find<QPushButton>("btnrun")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!window->Form().Loading(), 60000);
        // The bar is hidden again now; only the latched flag shows it appeared during the read.
        QVERIFY(bar.shown);
        QVERIFY(!find<QProgressBar>("barread")->isVisible());
        QVERIFY(!find<QPushButton>("btncancel")->isVisible());

        const form::TPeriodTable &rows = window->Form().Table();
        // Checked only as a lower bound; the exact count is taken from the form's table.
        QVERIFY(rows.Rows() > 1900000);
        QCOMPARE(table()->model()->rowCount(), rows.Rows());
        QCOMPARE(find<TBacktestChart>("chart")->Periods(), rows.Rows());
        // Samples the first, second and last rows across every column, converting the form's text
        // with FromAnsi before comparing.
        for (int row : {0, 1, rows.Rows() - 1})
            for (int column = 0; column < form::TPeriodTable::kColumns; ++column)
                QCOMPARE(cell(row, column), FromAnsi(rows.Cell(row, column)));
        QCOMPARE(table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("期号"));
        // The label must equal the form's own summary for the same report and banker value,
        // trimmed.
        QCOMPARE(static_cast<QLabel *>(window->TextWidget(TBtControl::lblsummary))->text(),
                 FromAnsi(std::string(Trim(BacktestSummary(window->Form().Report(), {"", "5"})))));
        // The figures behind the summary's honest line are its tooltip.
        QCOMPARE(window->Control(TBtControl::lblsummary)->toolTip(),
                 FromAnsi(BacktestVerdict(window->Form().Report()).detail));
        // After a successful read the title carries the file's name, and saving a CSV becomes
        // possible.
        QCOMPARE(window->windowTitle(), QStringLiteral("历史回测 - history.txt - Vostrel"));
        QVERIFY(find<QPushButton>("btncsv")->isEnabled());
    }

    void headerClicksSortThroughTheForm()
    {
        choose(write("history.txt", MakeHistoryText(300, 20240508, 100)));
        const int rows = table()->model()->rowCount();
        // The click must reach the form's table, not a sort of the view's own.
        clickHeader(form::TPeriodTable::kKept);
        QCOMPARE(window->Form().Table().SortColumn(), int(form::TPeriodTable::kKept));
        // Column 4 is read as integers, so "9" before "10" passes where a text sort would fail.
        for (int row = 1; row < rows; ++row)
            QVERIFY(cell(row - 1, 4).toInt() <= cell(row, 4).toInt());
        QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        // A second click on the same header reverses to descending; only the first and last rows
        // are compared.
        clickHeader(form::TPeriodTable::kKept);
        QVERIFY(cell(0, 4).toInt() >= cell(rows - 1, 4).toInt());
        QCOMPARE(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void errorBoxKeepsTheEarlierResults()
    {
        const QString good = write("good.txt", MakeHistoryText(200, 7));
        choose(good);
        const int rows = table()->model()->rowCount();
        const QString missing = QString::fromStdString(*dir / "nowhere.txt");
        // Runs the failing choice and captures the modal box it raises, waiting up to 20 seconds.
        const TModalSeen seen = ExpectModal([&] { choose(missing); }, {}, 20000);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, QStringLiteral("不能打开文件 %1：不存在.").arg(missing));
        // The failed open leaves the earlier rows and the file field's good path untouched.
        QCOMPARE(table()->model()->rowCount(), rows);
        QCOMPARE(find<QLineEdit>("edtfile")->text(), good);
    }

    void enterInAFieldRunsAndCtrlSSavesTheCsv()
    {
        const std::string bytes = MakeHistoryText(250, 20240508, 80);
        find<QLineEdit>("edtfile")->setText(write("history.txt", bytes));
        // Return in a number field starts the run on the typed path, with no dialog.
        QTest::keyClick(find<QDoubleSpinBox>("spnprice"), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!window->Form().Loading(), 20000);
        // The window's report must match the engine run directly on the same bytes with default
        // options.
        QCOMPARE(window->Form().Report().periods, RunBacktest(ReadHistory(bytes).history, {}).periods);

        window->csvAnswer = QString::fromStdString(*dir / "periods.csv");
        const TModalSeen seen =
            ExpectModal([&] { QTest::keyClick(find<QLineEdit>("edtkill"), Qt::Key_S, Qt::ControlModifier); });
        QCOMPARE(seen.text, QStringLiteral("成功保存！"));
        // The proposed name is derived from the history file's name, and the folder is that file's
        // folder.
        QCOMPARE(window->csvName, QStringLiteral("history-回测.csv"));
        QCOMPARE(window->csvFolder, QString::fromStdString(dir->path()));
        // The saved file must hold exactly the bytes the form produces for its history and report.
        QCOMPARE(ReadFileBytes(*dir / "periods.csv"),
                 form::CsvBytes(window->Form().History(), window->Form().Report()));
    }

    void chartPaintsHitsAndMisses()
    {
        choose(write("history.txt", MakeHistoryText(10000, 20240508, 3000)));
        // 10000 draws give the chart hits to draw; this is verified before counting pixels.
        QVERIFY(window->Form().Report().hits > 0);
        auto *chart = find<TBacktestChart>("chart");
        const QImage image = chart->grab().toImage();
        int hit = 0, miss = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // Only pixels exactly equal to the hit colour or the miss colour are counted;
                // blended shades count as neither.
                hit += c == qRgb(214, 39, 40);
                miss += c == qRgb(205, 205, 205);
            }
        QVERIFY(hit > 0);
        QVERIFY(miss > 0);
    }

    void escClosesTheWindow()
    {
        QTest::keyClick(find<QLineEdit>("edtkill"), Qt::Key_Escape);
        // Polled, since the close may complete only after events are processed.
        QTRY_VERIFY(!window->isVisible());
    }
};

VOSTREL_UI_TEST_MAIN(BacktestTest)
#include "backtest_test.moc"
