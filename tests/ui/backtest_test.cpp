// The back-test window against the engine: the figures it shows, the table,
// the CSV it saves, and a bad history that must not cost the earlier results.
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <chrono>
#include <memory>
#include <sys/stat.h>
#include <thread>

#include "backtestchart.h"
#include "backtestwindow.h"
#include "history_gen.h"
#include "process.h"
#include "u_public.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// Whether a widget was shown, and whether the busy cursor was set then.
class TShowSeen : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            shown = true;
            busyWhenShown = QGuiApplication::overrideCursor() != nullptr &&
                            QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        return QObject::eventFilter(watched, event);
    }
    bool shown = false;
    bool busyWhenShown = false;
};

class TScriptedBacktest : public TBacktestWindow {
public:
    QString openAnswer, csvAnswer;

protected:
    QString ExecuteOpenDialog() override { return openAnswer; }
    QString ExecuteCsvDialog() override { return csvAnswer; }
};

} // namespace

class BacktestTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TTempDir> dir;
    TWindowSession<TScriptedBacktest> session;
    std::unique_ptr<TScriptedBacktest> &window = session.window;

    template <typename T> T *find(const char *name) { return Find<T>(window.get(), name); }
    QString summary() { return find<QLabel>("lblsummary")->text(); }
    QTableView *table() { return find<QTableView>("grdperiods"); }
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }

    QString write(const char *name, const std::string &bytes)
    {
        WriteFileBytes(*dir / name, bytes);
        return QString::fromStdString(*dir / name);
    }

    // Chooses a file the way the user does: the button, then the dialog.
    void choose(const QString &path)
    {
        window->openAnswer = path;
        QTest::mouseClick(find<QPushButton>("btnopen"), Qt::LeftButton);
    }

    static TBacktestReport engineReport(const std::string &bytes, const TBacktestOptions &options)
    {
        const THistoryResult read = ReadHistory(bytes);
        return RunBacktest(read.history, options);
    }

private slots:
    void init()
    {
        dir = std::make_unique<TTempDir>();
        session.Open();
    }

    void cleanup() { session.Close(); }

    void summaryAndTableShowTheEnginesFigures_data()
    {
        QTest::addColumn<QString>("kill");
        QTest::addColumn<QString>("banker");
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("prize");
        QTest::newRow("defaults") << QString() << QString() << 0 << 2.0 << 1040.0;
        QTest::newRow("kill and banker")
            << QStringLiteral("12 34") << QStringLiteral("5") << 0 << 2.0 << 1040.0;
        QTest::newRow("last 50, price 1, prize 500")
            << QStringLiteral("09") << QString() << 50 << 1.0 << 500.0;
    }

    void summaryAndTableShowTheEnginesFigures()
    {
        QFETCH(QString, kill);
        QFETCH(QString, banker);
        QFETCH(int, last);
        QFETCH(double, price);
        QFETCH(double, prize);
        const std::string bytes = MakeHistoryText(400, 20240508, 400 / 3);
        find<QLineEdit>("edtkill")->setText(kill);
        find<QLineEdit>("edtbanker")->setText(banker);
        find<QSpinBox>("spnlast")->setValue(last);
        find<QDoubleSpinBox>("spnprice")->setValue(price);
        find<QDoubleSpinBox>("spnprize")->setValue(prize);
        choose(write("history.txt", bytes));

        const std::string k = kill.toStdString(), b = banker.toStdString();
        const TBacktestReport r = engineReport(bytes, {k, b, last, price, prize});
        const THistory history = ReadHistory(bytes).history;
        QVERIFY(r.periods > 0);
        // The engine's summary, meaning line included, with these options.
        QCOMPARE(summary(), FromAnsi(BacktestSummary(r, {k, b, last, price, prize})).trimmed());

        // The table holds every tested period, in issue order to start with.
        QCOMPARE(table()->model()->rowCount(), r.periods);
        QCOMPARE(find<TBacktestChart>("chart")->Periods(), r.periods);
        const auto digits = [](const TPrevDigits &d) {
            return QStringLiteral("%1%2%3").arg(d[0]).arg(d[1]).arg(d[2]);
        };
        for (int row = 0; row < r.periods; ++row) {
            const TPeriod &p = r.rows[static_cast<std::size_t>(row)];
            const TDraw &draw = history.draws[static_cast<std::size_t>(p.draw)];
            QCOMPARE(cell(row, 0), QString::fromStdString(THistory::Issue(draw)));
            QCOMPARE(cell(row, 1), QString::fromStdString(
                                       std::string(history.Date(draw)))); // the generator writes ASCII dates
            QCOMPARE(cell(row, 2), digits(history.draws[static_cast<std::size_t>(p.previous)].digits));
            QCOMPARE(cell(row, 3), digits(draw.digits));
            QCOMPARE(cell(row, 4).toInt(), p.kept);
            QCOMPARE(cell(row, 5), p.hit ? QStringLiteral("中") : QString());
        }
    }

    void tableSortsByNumbersNotText()
    {
        choose(write("history.txt", MakeHistoryText(300, 20240508, 300 / 3)));
        const TBacktestReport &r = window->Report();
        QVERIFY(r.hits > 0);
        table()->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
        int most = 0;
        for (const TPeriod &p : r.rows)
            most = std::max(most, p.kept);
        QCOMPARE(cell(0, 4).toInt(), most);
        for (int row = 1; row < r.periods; ++row)
            QVERIFY(cell(row - 1, 4).toInt() >= cell(row, 4).toInt());
        table()->horizontalHeader()->setSortIndicator(5, Qt::DescendingOrder);
        for (int row = 0; row < r.periods; ++row)
            QCOMPARE(cell(row, 5) == QStringLiteral("中"), row < r.hits);
        // Back to issue order.
        table()->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
        QCOMPARE(cell(0, 0), QString::fromStdString(r.firstIssue));
        QCOMPARE(cell(r.periods - 1, 0), QString::fromStdString(r.lastIssue));
    }

    void badHistoryShowsTheEnginesErrorAndKeepsTheEarlierResults_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("unreadable line") << QByteArray("2024001 581\n2024002 5x1\n");
        QTest::newRow("conflicting duplicate") << QByteArray("2024001 581\n2024002 123\n2024002 124\n");
    }

    void badHistoryShowsTheEnginesErrorAndKeepsTheEarlierResults()
    {
        QFETCH(QByteArray, bad);
        const QString good = write("good.txt", MakeHistoryText(200, 20240508, 200 / 3));
        choose(good);
        const QString shown = summary();
        const int rows = table()->model()->rowCount();
        const int hits = window->Report().hits;
        QVERIFY(rows > 0);

        const THistoryResult read = ReadHistory(bad.toStdString());
        QVERIFY(!read.Ok());
        const TModalSeen seen = ExpectModal([&] { choose(write("bad.txt", bad.toStdString())); });
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.text, FromAnsi(ErrorDisplayText(read.error)));
        QVERIFY(!seen.busyCursor);

        QCOMPARE(summary(), shown);
        QCOMPARE(table()->model()->rowCount(), rows);
        QCOMPARE(window->Report().hits, hits);
        QCOMPARE(find<QLineEdit>("edtfile")->text(), good);
    }

    void fileThatCannotBeOpenedSaysSo()
    {
        const QString missing = QString::fromStdString(*dir / "nowhere.txt");
        const TModalSeen seen = ExpectModal([&] { choose(missing); });
        QCOMPARE(seen.text, QStringLiteral("不能打开文件 %1.").arg(missing));
        QVERIFY(!find<QPushButton>("btncsv")->isEnabled());
    }

    void slowReadShowsBusyCursorAndProgressThenTheResults()
    {
        // A pipe fed in pieces stands in for a slow network folder.
        const std::string fifo = *dir / "slow.txt";
        QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
        const std::string bytes = MakeHistoryText(12000, 7, -1);
        std::thread writer([&] {
            std::FILE *out = std::fopen(fifo.c_str(), "wb");
            if (!out)
                return;
            const std::size_t piece = bytes.size() / 4 + 1;
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                std::fwrite(bytes.data() + at, 1, std::min(piece, bytes.size() - at), out);
                std::fflush(out);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            std::fclose(out);
        });
        auto *bar = find<QProgressBar>("barread");
        TShowSeen seen;
        bar->installEventFilter(&seen);
        choose(QString::fromStdString(fifo));
        writer.join();
        QVERIFY(seen.shown);
        QVERIFY(seen.busyWhenShown);
        QVERIFY(!bar->isVisible());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(window->Report().periods, RunBacktest(ReadHistory(bytes).history, {}).periods);
    }

    void saveCsvWritesTheSameBytesAsTheEngine()
    {
        const std::string bytes = MakeHistoryText(250, 20240508, 250 / 3);
        find<QLineEdit>("edtbanker")->setText(QStringLiteral("7"));
        choose(write("history.txt", bytes));
        window->csvAnswer = QString::fromStdString(*dir / "periods.csv");
        const TModalSeen seen =
            ExpectModal([&] { QTest::mouseClick(find<QPushButton>("btncsv"), Qt::LeftButton); });
        QCOMPARE(seen.text, QStringLiteral("成功保存！"));
        const THistory history = ReadHistory(bytes).history;
        const std::string expected = BacktestCsv(history, engineReport(bytes, {"", "7", 0, 2, 1040}));
        QCOMPARE(ReadFileBytes(*dir / "periods.csv"), expected);
    }

    void chartMarksHitsAndMissesAtAnyWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow, 10,000 periods aggregated") << 400;
        QTest::newRow("wide") << 1600;
    }

    void chartMarksHitsAndMissesAtAnyWidth()
    {
        QFETCH(int, width);
        choose(write("history.txt", MakeHistoryText(10000, 20240508, 10000 / 3)));
        QVERIFY(window->Report().hits > 0);
        window->resize(width, 700);
        auto *chart = find<TBacktestChart>("chart");
        QTRY_VERIFY(chart->width() < width);
        const QImage image = chart->grab().toImage();
        int hit = 0, miss = 0;
        for (int y = 24; y < image.height(); ++y) // below the legend
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                hit += c == qRgb(214, 39, 40);
                miss += c == qRgb(205, 205, 205);
            }
        QVERIFY(hit > 0);
        QVERIFY(miss > 0);
    }
};

VOSTREL_UI_TEST_MAIN(BacktestTest)
#include "backtest_test.moc"
