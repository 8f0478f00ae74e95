// The trend window on Qt as wiring: Ctrl+G, the menu entry and the button
// open it on the program's draws (kept in the test's own XDG_DATA_HOME, never
// the player's), its radios and header reach the form, and opened again it
// reads the draws again. What it shows is tested on the form (tests/form).
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>

#include <memory>

#include "drawsfile.h"
#include "ui/qt/main/u_main.h"
#include "ui/qt/trend/trendwindow.h"
#include "ui/qt/trend/trendwindow_tables.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;
using form::TTrendTable;

class TrendTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> data; // XDG_DATA_HOME: where the draws are
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    TTrendWindow *trendWindow() { return window->findChild<TTrendWindow *>(QStringLiteral("frmtrend")); }
    QTableView *table(const char *name) { return Find<QTableView>(trendWindow(), name); }

    // draws.csv where the program keeps it, count draws long.
    void writeDraws(int count)
    {
        const TDrawsPlace place = DefaultDrawsPlace();
        QVERIFY(QDir().mkpath(QString::fromStdString(FolderOf(place.path))));
        QByteArray bytes("\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n");
        for (int i = 0; i < count; ++i)
            bytes += QStringLiteral("%1,2026-01-01,%2\r\n")
                         .arg(2026001 + i)
                         .arg((i * 379 + 17) % 1000, 3, 10, QLatin1Char('0'))
                         .toUtf8();
        QFile file(QString::fromStdString(place.path));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    bool openByKey()
    {
        QTest::keyClick(Find<QLineEdit>(window.get(), "edtcode"), Qt::Key_G, Qt::ControlModifier);
        return trendWindow() && QTest::qWaitForWindowExposed(trendWindow());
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

    void ctrlGOpensItOnTheDrawsOldestFirstScrolledToTheNewest()
    {
        writeDraws(120);
        QVERIFY(openByKey());
        QTRY_VERIFY_WITH_TIMEOUT(!trendWindow()->Form().Reading(), 10000);
        QTableView *trend = table("grdtrend");
        QCOMPARE(trend->model()->rowCount(), 30 + form::kTrendStatCount);
        QCOMPARE(trend->model()->index(0, TTrendTable::kIssue).data().toString(), QStringLiteral("2026091"));
        QCOMPARE(trend->model()->index(29, TTrendTable::kIssue).data().toString(), QStringLiteral("2026120"));
        QCOMPARE(trend->model()->index(30, TTrendTable::kIssue).data().toString(),
                 QStringLiteral("出现次数"));
        QTRY_VERIFY(trend->verticalScrollBar()->maximum() > 0);
        QCOMPARE(trend->verticalScrollBar()->value(), trend->verticalScrollBar()->maximum());
        QVERIFY(Find<QRadioButton>(trendWindow(), "rad30")->isChecked());
        QVERIFY(Find<QLabel>(trendWindow(), "lblstatus")->text().contains(QStringLiteral("共 120 期")));
        QVERIFY(!Find<QLabel>(trendWindow(), "lblhonest")->text().isEmpty());
        // Plain words on the face, the sum test's figures in their tooltip.
        QVERIFY(Find<QLabel>(trendWindow(), "lblhonest")
                    ->toolTip()
                    .startsWith(QStringLiteral("和值检验：卡方 ")));
        QVERIFY(!Find<QLabel>(trendWindow(), "lblhonest")->text().contains(QStringLiteral("卡方")));

        // The span's radio, then the miss table's kind and its header.
        QTest::mouseClick(Find<QRadioButton>(trendWindow(), "radall"), Qt::LeftButton);
        QCOMPARE(trend->model()->rowCount(), 120 + form::kTrendStatCount);
        QTest::mouseClick(Find<QRadioButton>(trendWindow(), "radsums"), Qt::LeftButton);
        QTableView *miss = table("grdmiss");
        QCOMPARE(miss->model()->rowCount(), 28);
        QVERIFY(!Find<QRadioButton>(trendWindow(), "rad30")->isChecked()); // the groups stay apart
        QVERIFY(Find<QRadioButton>(trendWindow(), "radall")->isChecked());
        const int currentMiss = 3; // the sums' table: sum, count, expected, current miss
        QHeaderView *header = miss->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(currentMiss) + header->sectionSize(currentMiss) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(trendWindow()->Form().MissTable().SortColumn(), currentMiss);
        for (int row = 1; row < miss->model()->rowCount(); ++row)
            QVERIFY(miss->model()->index(row - 1, currentMiss).data().toInt() <=
                    miss->model()->index(row, currentMiss).data().toInt());
    }

    // Over each place's ten digits a band in its tint, its drawn digits in
    // its colour; 期号 and 开奖号码 stay in sight while the digits scroll.
    void theHeaderBandsThePlacesAndTheIssuesStayWhileTheDigitsScroll()
    {
        writeDraws(120);
        QVERIFY(openByKey());
        QTRY_VERIFY_WITH_TIMEOUT(!trendWindow()->Form().Reading(), 10000);
        QTableView *trend = table("grdtrend");
        QHeaderView *header = trend->horizontalHeader();
        QVERIFY(header->height() >= 2 * header->fontMetrics().height());
        const QImage shot = header->grab().toImage();
        for (int place = 0; place < 3; ++place) {
            // By the block's left edge: the place's name stands in its middle.
            const int column = TTrendTable::kDigits + place * 10;
            const int x = header->sectionViewportPosition(column) + 3;
            if (x >= header->viewport()->width())
                continue; // a narrow screen: the band is tested where it shows
            const QPoint band(x + header->viewport()->x(), 2);
            QCOMPARE(shot.pixelColor(band), ColourOf(TTrendTable::PlaceTint(place)));
            QVERIFY(shot.pixelColor(band.x(), header->height() - 3) !=
                    ColourOf(TTrendTable::PlaceTint(place)));
        }
        // The newest draw's digits, each in its place's colour.
        const int newest = trendWindow()->Form().TrendTable().DrawRows() - 1;
        const auto drawn = QString::number((119 * 379 + 17) % 1000).rightJustified(3, QLatin1Char('0'));
        QCOMPARE(trend->model()->index(newest, TTrendTable::kDraw).data().toString(), drawn);
        for (int place = 0; place < 3; ++place) {
            const int column = TTrendTable::kDigits + place * 10 + drawn[place].digitValue();
            QCOMPARE(trend->model()->index(newest, column).data(Qt::BackgroundRole).value<QColor>(),
                     ColourOf(TTrendTable::PlaceColour(place)));
        }

        // Scrolled all the way sideways, the frozen columns still show the
        // issues, over the digits that went under them.
        QTableView *frozen = table("grdtrendfrozen");
        QVERIFY(frozen->isVisible());
        QVERIFY(frozen->isColumnHidden(TTrendTable::kDigits));
        QVERIFY(!frozen->isColumnHidden(TTrendTable::kIssue) && !frozen->isColumnHidden(TTrendTable::kDraw));
        trend->horizontalScrollBar()->setValue(trend->horizontalScrollBar()->maximum());
        QTest::qWait(50);
        QCOMPARE(frozen->verticalScrollBar()->value(), trend->verticalScrollBar()->value());
        QVERIFY(frozen->geometry().left() <= trend->frameWidth());
        const QRect issue = frozen->visualRect(frozen->model()->index(newest, TTrendTable::kIssue));
        QVERIFY(frozen->viewport()->rect().intersects(issue));
        QCOMPARE(frozen->model()->index(newest, TTrendTable::kIssue).data().toString(),
                 QStringLiteral("2026120"));

        // The miss table keeps its value columns in sight the same way.
        QTableView *missFrozen = table("grdmissfrozen");
        QVERIFY(!missFrozen->isColumnHidden(1) && missFrozen->isColumnHidden(2));
    }

    void theMenuAndTheButtonOpenItAndAgainItRereads()
    {
        QVERIFY(openByKey());
        QTRY_VERIFY_WITH_TIMEOUT(!trendWindow()->Form().Reading(), 10000);
        QCOMPARE(table("grdtrend")->model()->rowCount(), 0);
        QVERIFY(Find<QLabel>(trendWindow(), "lblstatus")
                    ->text()
                    .contains(QStringLiteral("vostrel-cli draws import")));
        trendWindow()->close();

        writeDraws(40);
        // The menu's entry shows it again, reading the draws written meanwhile.
        QWidget *viewport = Find<QPlainTextEdit>(window.get(), "memcode")->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                viewport->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(viewport, &click);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("acttrend"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("走势与遗漏(&G)…"));
        QCOMPARE(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        entry->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(trendWindow()));
        QTRY_VERIFY_WITH_TIMEOUT(!trendWindow()->Form().Reading(), 10000);
        QCOMPARE(trendWindow()->Form().Trend().draws, 40);
        trendWindow()->close();

        writeDraws(50);
        Find<QPushButton>(window.get(), "btntrend")->click();
        QVERIFY(QTest::qWaitForWindowExposed(trendWindow()));
        QTRY_VERIFY_WITH_TIMEOUT(!trendWindow()->Form().Reading(), 10000);
        QCOMPARE(table("grdtrend")->model()->rowCount(), 30 + form::kTrendStatCount);
        QCOMPARE(trendWindow()->Form().Trend().draws, 50);
    }
};

VOSTREL_UI_TEST_MAIN(TrendTest)
#include "trendwindow_test.moc"
