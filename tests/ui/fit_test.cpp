// Every text of the back-test and conditions windows fits its label at the
// window's least size, at 96 DPI and at 144 (Qt scales by 1.5 there), with
// what a player who uses everything sees: conditions, tolerance, group play
// and a long file name. A scale is fixed when the program starts, so each
// window and scale is measured by this program run again with --measure,
// which prints "fit WINDOW NAME fits|cut NEEDW NEEDH in WIDTH HEIGHT: TEXT"
// (and with a file name after the window, saves a picture of it there).
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <cstdio>
#include <functional>

#include "drawsfile.h"
#include "history.h"
#include "history_gen.h"
#include "ledgerfile.h"
#include "process.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/conditions/conditionswindow.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/ledger/ledgerwindow.h"
#include "ui/qt/trend/trendwindow.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

void WaitUntil(const std::function<bool()> &done)
{
    for (int i = 0; i < 6000 && !done(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

// Measures a label's text as the label lays it out: its font, its word
// wrapping, its contents. The summary's label may be taller than the
// scrolled area that holds it, which then scrolls.
void PrintFit(const char *window, const char *name, QWidget *control)
{
    auto *area = qobject_cast<QScrollArea *>(control);
    auto *label = qobject_cast<QLabel *>(area ? area->widget() : control);
    if (!label || !control->isVisible())
        return;
    const QRect box = label->contentsRect();
    const int flags = Qt::AlignLeft | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect need =
        label->fontMetrics().boundingRect(QRect(0, 0, box.width(), 1 << 20), flags, label->text());
    bool fits = need.width() <= box.width() && need.height() <= box.height();
    if (area)
        fits = fits && label->width() <= area->viewport()->width() &&
               (label->height() <= area->viewport()->height() || area->verticalScrollBar()->maximum() > 0);
    std::printf("fit %s %s %s %d %d in %d %d: %s\n", window, name, fits ? "fits" : "cut", need.width(),
                need.height(), box.width(), box.height(),
                label->text().replace('\n', '|').toUtf8().constData());
}

form::TPlayChoice LongChoice()
{
    form::TPlayChoice choice;
    choice.conditions.sets[kCondSum] = 0x3FC00; // 10-17
    choice.conditions.sets[kCondSpan] = 0xFC;   // 2-7
    choice.conditions.sets[kCondForm] = 0b110;  // 组三, 组六
    choice.conditions.tolerance = 1;
    choice.group = true;
    return choice;
}

// Where --measure also keeps a picture of the window it measured, for the
// documents: the window exactly as the test saw it.
const char *gPicture = nullptr;

void PrintWindow(QWidget *window)
{
    std::printf("scale %g\nclient %d %d\n", window->devicePixelRatioF(), window->width(), window->height());
    if (gPicture && !window->grab().save(QString::fromLocal8Bit(gPicture)))
        std::printf("cannot save %s\n", gPicture);
}

int MeasureBacktest()
{
    TTempDir dir;
    const std::string path = dir / "福彩3D开奖历史-2004年10月至2024年12月全部开奖号码-已核对.txt";
    WriteFileBytes(path, MakeHistoryText(3000, 20150101));
    form::TSession session;
    session.Play().Set(LongChoice());
    TBacktestWindow window(session);
    const auto edit = [&](form::TBtControl control) {
        return static_cast<QLineEdit *>(window.Control(control));
    };
    edit(form::TBtControl::edtfile)->setText(QString::fromStdString(path));
    edit(form::TBtControl::edtkill)->setText(QStringLiteral("12 34 56"));
    edit(form::TBtControl::edtbanker)->setText(QStringLiteral("5 8"));
    static_cast<QPushButton *>(window.Control(form::TBtControl::btnrun))->click();
    WaitUntil([&] { return !window.Form().Loading(); });
    std::printf("periods %d\n", window.Form().Report().periods);
    window.show();
    window.resize(window.minimumSize());
    QCoreApplication::processEvents();
    PrintWindow(&window);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
        const auto control = static_cast<form::TBtControl>(i);
        PrintFit("backtest", form::BtEntry(control).name, window.Control(control));
    }
    return 0;
}

int MeasureConditions()
{
    // A file that cannot be written (a file stands where its folder would):
    // the status line says why, with the path.
    TTempDir dir;
    WriteFileBytes(dir / "config", "");
    form::TSession session;
    form::TPlaySettings &settings = session.Play();
    settings.Load(dir / "config/vostrel/conditions.txt");
    // One condition forgiven by the tolerance: the longest live line.
    form::TPlayChoice choice = LongChoice();
    choice.conditions.sets[kCondSpan].reset();
    choice.conditions.sets[kCondForm].reset();
    settings.Set(choice);
    TConditionsWindow window(session);
    static_cast<QLineEdit *>(window.Control(form::TCdControl::edtsum))->setText(QStringLiteral("10-17 "));
    window.show(); // a fixed size: its one size is its least
    QCoreApplication::processEvents();
    PrintWindow(&window);
    for (std::size_t i = 0; i < form::kCdControlCount; ++i) {
        const auto control = static_cast<form::TCdControl>(i);
        PrintFit("conditions", form::CdEntry(control).name, window.Control(control));
    }
    return 0;
}

// The ledger as a player keeps it for a while: straight and group entries,
// most of them scored, one waiting for its draw, with long file names.
int MeasureLedger()
{
    TTempDir dir;
    const std::string history = dir / "福彩3D开奖历史-2004年10月至2024年12月全部开奖号码-已核对.txt";
    const std::string text = MakeHistoryText(3000, 20150101);
    WriteFileBytes(history, text);
    const THistory draws = ReadHistory(text).history;
    const std::string ledgerPath = dir / "投注记录-2026年全年-家里的电脑-每天一注.csv";
    const TLedgerPlace place = LedgerPlaceAt(ledgerPath);
    for (int i = 0; i < 12; ++i) {
        TLedgerEntry entry;
        const bool pending = i == 11;
        entry.issue = pending ? "2099001" : THistory::Issue(draws.draws[draws.draws.size() - 1 - i]);
        entry.group = i % 3 == 0;
        entry.multiple = 1 + i;
        entry.conditions = LongChoice().conditions;
        for (int n = 0; n < 1000; n += 1 + i % 4) {
            const int a = n / 100, b = n / 10 % 10, c = n % 10;
            // A group is its digits in ascending order, never a triple.
            if (!entry.group || (a <= b && b <= c && a != c))
                entry.numbers.push_back(n);
        }
        if (!AddLedgerEntry(place, entry).error.Ok())
            return 1;
    }
    form::TSession session;
    session.ChooseLedger(ledgerPath);
    TLedgerWindow window(session);
    static_cast<QLineEdit *>(window.Control(form::TLgControl::edthistory))
        ->setText(QString::fromStdString(history));
    window.show();
    window.resize(window.minimumSize());
    static_cast<QPushButton *>(window.Control(form::TLgControl::btnscore))->click();
    WaitUntil([&] { return !window.Form().Loading(); });
    QCoreApplication::processEvents();
    PrintWindow(&window);
    for (std::size_t i = 0; i < form::kLgControlCount; ++i) {
        const auto control = static_cast<form::TLgControl>(i);
        PrintFit("ledger", form::LgEntry(control).name, window.Control(control));
    }
    return 0;
}

// The draws of many years with a few missing: the longest status line, with
// the gaps it counts.
int MeasureDraws()
{
    TTempDir dir;
    const THistory history = ReadHistory(MakeHistoryText(9000, 20020101)).history;
    const TDrawsPlace place = DrawsPlaceAt(dir / "draws.csv");
    TDraws draws = DrawsOfHistory(history);
    for (const int at : {100, 2000, 5000})
        draws.entries.erase(draws.entries.begin() + at);
    if (!ImportDrawsFile(place, draws).error.Ok())
        return 1;
    form::TSession session;
    session.ChooseDraws(place);
    TDrawsWindow window(session);
    window.show();
    window.resize(window.minimumSize());
    WaitUntil([&] { return !window.Form().Waiting(); });
    QCoreApplication::processEvents();
    PrintWindow(&window);
    for (std::size_t i = 0; i < form::kDwControlCount; ++i) {
        const auto control = static_cast<form::TDwControl>(i);
        PrintFit("draws", form::DwEntry(control).name, window.Control(control));
    }
    return 0;
}

// Fewer draws than the sums' test wants: the honest words at their longest,
// with the caution, and the status line naming the span shown and the test.
int MeasureTrend()
{
    TTempDir dir;
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    // Every third draw 555: the sums stray from chance, and the honest line
    // takes its longest sentence.
    for (int i = 0; i < 3000; ++i)
        bytes += std::to_string(2015001 + i) + ",2026-01-01," +
                 std::to_string(i % 3 ? 100 + i * 379 % 900 : 555) + "\r\n";
    WriteFileBytes(dir / "draws.csv", bytes);
    form::TSession session;
    session.ChooseDraws(DrawsPlaceAt(dir / "draws.csv"));
    TTrendWindow window(session);
    window.show();
    window.resize(window.minimumSize());
    WaitUntil([&] { return !window.Form().Reading(); });
    std::printf("draws %d\n", window.Form().Trend().draws);
    QCoreApplication::processEvents();
    PrintWindow(&window);
    for (std::size_t i = 0; i < form::kTrControlCount; ++i) {
        const auto control = static_cast<form::TTrControl>(i);
        PrintFit("trend", form::TrEntry(control).name, window.Control(control));
    }
    return 0;
}

} // namespace

class FitTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextFitsAtTheLeastSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("least");
        QTest::addColumn<int>("texts"); // at least this many measured
        QTest::addColumn<QString>("content");
        for (const int dpi : {96, 144}) {
            QTest::addRow("backtest %d", dpi)
                << QStringLiteral("backtest") << dpi << QSize(form::kBtMinWidth, form::kBtMinHeight) << 11
                << QStringLiteral("回报率");
            QTest::addRow("conditions %d", dpi)
                << QStringLiteral("conditions") << dpi << QSize(form::kCdWidth, form::kCdHeight) << 13
                << QStringLiteral("不能保存条件文件");
            QTest::addRow("ledger %d", dpi)
                << QStringLiteral("ledger") << dpi << QSize(form::kLgMinWidth, form::kLgMinHeight) << 8
                << QStringLiteral("回报率");
            QTest::addRow("draws %d", dpi)
                << QStringLiteral("draws") << dpi << QSize(form::kDwMinWidth, form::kDwMinHeight) << 5
                << QStringLiteral("缺 3 期");
            QTest::addRow("trend %d", dpi)
                << QStringLiteral("trend") << dpi << QSize(form::kTrMinWidth, form::kTrMinHeight) << 4
                << QStringLiteral("每 20 份历史中也约有 1 份");
        }
    }

    void everyTextFitsAtTheLeastSize()
    {
        QFETCH(QString, window);
        QFETCH(int, dpi);
        QFETCH(QSize, least);
        QFETCH(int, texts);
        QFETCH(QString, content);
        QProcess measure;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(dpi / 96.0));
        measure.setProcessEnvironment(environment);
        measure.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), window});
        QVERIFY(measure.waitForFinished(60000));
        const QString out = QString::fromUtf8(measure.readAllStandardOutput());
        QCOMPARE(measure.exitCode(), 0);
        const auto fail = [&](const char *what) { return QByteArray(what) + "\n" + out.toUtf8(); };
        QVERIFY2(out.contains(QStringLiteral("scale %1\n").arg(dpi / 96.0)), fail("not at its scale"));
        QVERIFY2(out.contains(QStringLiteral("client %1 %2\n").arg(least.width()).arg(least.height())),
                 fail("not at its least size"));
        QVERIFY2(out.count(QStringLiteral("\nfit ")) >= texts, fail("too few texts measured"));
        QVERIFY2(out.contains(content), fail("the long content is missing"));
        QVERIFY2(!out.contains(QStringLiteral(" cut ")), fail("a text is cut"));
    }
};

int main(int argc, char **argv)
{
    SetOffscreenUnlessSet();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vostrel"));
    InstallQtTranslation();
    if (argc > 2 && QByteArray(argv[1]) == "--measure") {
        const QByteArray window = argv[2];
        gPicture = argc > 3 ? argv[3] : nullptr;
        return window == "conditions" ? MeasureConditions()
               : window == "ledger"   ? MeasureLedger()
               : window == "draws"    ? MeasureDraws()
               : window == "trend"    ? MeasureTrend()
                                      : MeasureBacktest();
    }
    FitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fit_test.moc"
