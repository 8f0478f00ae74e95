// The draws window on Qt as wiring: Ctrl+D opens it over the program's draws
// file (in a folder of the test's own, never the player's), Enter in its add
// row writes the draw there, and 用最新开奖过滤 in the results box's menu runs
// Filter with the newest draw. What the window decides is tested on the form.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>

#include <memory>

#include "drawsfile.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

class DrawsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> data; // XDG_DATA_HOME: where the draws file is
    TWindowSession<Tfrmmain> session;
    std::unique_ptr<Tfrmmain> &window = session.window;

    QLineEdit *edit(QWidget *in, const char *name) { return Find<QLineEdit>(in, name); }
    TDrawsWindow *drawsWindow() { return window->findChild<TDrawsWindow *>(QStringLiteral("frmdraws")); }
    static TDraws Stored()
    {
        const TDrawsLoad load = LoadDrawsFile(DefaultDrawsPlace());
        if (!load.error.Ok())
            qFatal("the test's draws file cannot be read");
        return load.draws;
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

    void ctrlDOpensTheWindowAndEnterAddsTheTypedDraw()
    {
        QVERIFY(DefaultDrawsPlace().path.rfind(data->path().toStdString(), 0) == 0);
        QTest::keyClick(edit(window.get(), "edtcode"), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(drawsWindow());
        QVERIFY(QTest::qWaitForWindowExposed(drawsWindow()));
        QVERIFY(!drawsWindow()->isModal());
        QLineEdit *issue = edit(drawsWindow(), "edtissue");
        QLineEdit *draw = edit(drawsWindow(), "edtdraw");
        TypeInto(issue, QStringLiteral("2026122"));
        TypeInto(draw, QStringLiteral("581"));
        QTest::keyClick(draw, Qt::Key_Return);
        const TDraws stored = Stored();
        QCOMPARE(stored.entries.size(), std::size_t{1});
        QCOMPARE(stored.entries[0].issue, std::string("2026122"));
        QCOMPARE(stored.entries[0].draw, 581);
        QCOMPARE(Find<QTableView>(drawsWindow(), "grddraws")->model()->rowCount(), 1);
        QCOMPARE(issue->text(), QStringLiteral("2026123")); // the next one proposed
        QVERIFY(draw->text().isEmpty());
        QVERIFY(Find<QLabel>(drawsWindow(), "lblstatus")->text().contains(QStringLiteral("2026122")));
    }

    void latestDrawInTheBoxMenuFilters()
    {
        TDrawEntry latest;
        latest.issue = "2026122";
        latest.number = 2026122;
        latest.draw = 123;
        QVERIFY(AddDrawToFile(DefaultDrawsPlace(), latest).error.Ok());
        auto *memcode = Find<QPlainTextEdit>(window.get(), "memcode");
        emit memcode->customContextMenuRequested(QPoint(5, 5));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *action = menu->findChild<QAction *>(QStringLiteral("actlatestdraw"));
        QVERIFY(action);
        action->trigger();
        menu->close();
        // The draws are read on a thread; the filter follows when they arrive.
        QTRY_VERIFY_WITH_TIMEOUT(Find<QLabel>(window.get(), "lblkj")->text().contains(QStringLiteral("123")),
                                 10000);
        QVERIFY(!memcode->toPlainText().isEmpty());
    }
};

} // namespace

VOSTREL_UI_TEST_MAIN(DrawsTest)
#include "draws_test.moc"
