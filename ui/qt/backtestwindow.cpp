/*
 * A back-test window built directly from widgets. A grid holds the file, kill, banker and numeric
 * fields. A splitter puts the summary and chart above the period table, and a status row carries
 * the progress bar and the CSV button. Button clicks and Return in the line edits go through
 * Guarded, which turns exceptions into error boxes. LoadHistory reads the file in chunks, parses
 * it and runs the back-test into locals. Only when all of that succeeds does it move the results
 * into history_, report_ and options_ and call ShowReport to refresh the summary, chart, table,
 * title and status. The CSV button stays disabled until ShowReport has run once.
 */
#include "backtestwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>

#include "backtestchart.h"
#include "backtestmodel.h"
#include "messages.h"
#include "savefile.h"
#include "u_public.h"

namespace vostrel {

namespace {

// A history of every draw since the game began is well under a megabyte;
// anything this large is the wrong file, and reading it whole would only
// exhaust memory.
constexpr qint64 kMaxHistoryBytes = 64ll << 20;
// At 256 KiB a chunk, a file at the 64 MiB limit takes 256 reads.
constexpr qint64 kReadChunk = 256 << 10;
// Reading that lasts longer than this shows its progress.
constexpr int kProgressAfterMs = 150;

class TBusyCursor {
public:
    // The override cursor is restored on every exit from the guard's scope, exceptions included.
    // Copying is deleted so each guard restores exactly once.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

} // namespace

TBacktestWindow::TBacktestWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmbacktest"));
    setWindowFlag(Qt::Window);
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("历史回测 - %1").arg(kAppTitle));
    CreateControls();
    resize(920, 640);
}

void TBacktestWindow::CreateControls()
{
    // The helper sets the object name and returns the same widget, so creating and naming fit on
    // one line.
    auto named = [](auto *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    auto *form = new QGridLayout;
    edtfile = named(new QLineEdit(this), "edtfile");
    edtfile->setPlaceholderText(QStringLiteral("开奖历史文件（文本、CSV 或 JSON）"));
    btnopen = named(new QPushButton(QStringLiteral("选择文件…"), this), "btnopen");
    edtkill = named(new QLineEdit(this), "edtkill");
    edtbanker = named(new QLineEdit(this), "edtbanker");
    spnlast = named(new QSpinBox(this), "spnlast");
    // The special text is shown at the minimum, 0.
    spnlast->setRange(0, 1000000);
    spnlast->setSpecialValueText(QStringLiteral("全部"));
    spnprice = named(new QDoubleSpinBox(this), "spnprice");
    spnprice->setRange(0.01, 100000);
    spnprice->setValue(2);
    spnprice->setSuffix(QStringLiteral(" 元"));
    spnprize = named(new QDoubleSpinBox(this), "spnprize");
    spnprize->setRange(0, 100000000);
    spnprize->setValue(1040);
    spnprize->setSuffix(QStringLiteral(" 元"));
    btnrun = named(new QPushButton(QStringLiteral("回测"), this), "btnrun");
    // As the default button, btnrun is the one Return triggers in the window.
    btnrun->setDefault(true);
    auto *note = named(
        new QLabel(QStringLiteral("每一期都用同样的杀二码和胆码；留空就是不用这条规则。"), this), "lblnote");

    form->addWidget(new QLabel(QStringLiteral("历史文件："), this), 0, 0);
    form->addWidget(edtfile, 0, 1, 1, 5);
    form->addWidget(btnopen, 0, 6);
    form->addWidget(new QLabel(QStringLiteral("杀二码："), this), 1, 0);
    form->addWidget(edtkill, 1, 1);
    form->addWidget(new QLabel(QStringLiteral("胆码："), this), 1, 2);
    form->addWidget(edtbanker, 1, 3);
    form->addWidget(note, 1, 4, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("最近期数："), this), 2, 0);
    form->addWidget(spnlast, 2, 1);
    form->addWidget(new QLabel(QStringLiteral("每注价格："), this), 2, 2);
    form->addWidget(spnprice, 2, 3);
    form->addWidget(new QLabel(QStringLiteral("直选奖金："), this), 2, 4);
    form->addWidget(spnprize, 2, 5);
    form->addWidget(btnrun, 2, 6);
    // Only the field columns stretch; the label columns and the button column keep their natural
    // widths.
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    form->setColumnStretch(5, 1);

    lblsummary = named(new QLabel(this), "lblsummary");
    lblsummary->setWordWrap(true);
    lblsummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblsummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblsummary->setMinimumWidth(260);
    lblsummary->setMaximumWidth(320);
    lblsummary->setText(QStringLiteral("选择一个开奖历史文件，就按上面的杀二码和胆码回测每一期。"));
    chart = new TBacktestChart(this);

    model_ = new TBacktestModel(this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model_);
    // The proxy sorts by UserRole rather than by the displayed text.
    sorted_->setSortRole(Qt::UserRole);
    grdperiods = named(new QTableView(this), "grdperiods");
    grdperiods->setModel(sorted_);
    grdperiods->setSortingEnabled(true);
    grdperiods->sortByColumn(TBacktestModel::kIssue, Qt::AscendingOrder);
    grdperiods->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdperiods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdperiods->verticalHeader()->hide();
    // Fixed row heights and column widths: measuring 10,000 rows would cost
    // more than the whole back-test.
    grdperiods->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one line of text plus 6 pixels.
    grdperiods->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grdperiods->horizontalHeader()->setStretchLastSection(false);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The six widths are counted in digit widths, and each gets 12 pixels of padding: with a
    // 7-pixel digit, the first column is 82 pixels wide.
    const int widths[] = {10, 16, 9, 9, 7, 6};
    for (int column = 0; column < TBacktestModel::kColumns; ++column)
        grdperiods->setColumnWidth(column, widths[column] * digit + 12);

    auto *top = new QWidget(this);
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(lblsummary);
    topRow->addWidget(chart, 1);
    auto *splitter = named(new QSplitter(Qt::Vertical, this), "splitter");
    splitter->addWidget(top);
    splitter->addWidget(grdperiods);
    // A 3 to 2 ratio gives the summary and chart more of the height than the table.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    lblstatus = named(new QLabel(this), "lblstatus");
    barread = named(new QProgressBar(this), "barread");
    barread->setMaximumWidth(200);
    barread->hide();
    btncsv = named(new QPushButton(QStringLiteral("保存 CSV"), this), "btncsv");
    btncsv->setEnabled(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblstatus, 1);
    bottom->addWidget(barread);
    bottom->addWidget(btncsv);

    auto *root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addWidget(splitter, 1);
    root->addLayout(bottom);

    // Turns a member handler into a slot that calls it through Guarded.
    const auto run = [this](void (TBacktestWindow::*handler)()) {
        return [this, handler] { Guarded(handler); };
    };
    connect(btnopen, &QPushButton::clicked, this, run(&TBacktestWindow::btnopenClick));
    connect(btnrun, &QPushButton::clicked, this, run(&TBacktestWindow::btnrunClick));
    connect(btncsv, &QPushButton::clicked, this, run(&TBacktestWindow::btncsvClick));
    for (QLineEdit *field : {edtfile, edtkill, edtbanker})
        connect(field, &QLineEdit::returnPressed, this, run(&TBacktestWindow::btnrunClick));
}

void TBacktestWindow::Guarded(void (TBacktestWindow::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception &error) {
        ShowError(this, error.what());
    } catch (...) {
        // Anything that is not a std::exception still produces an error box.
        ShowError(this, "?");
    }
}

QString TBacktestWindow::ExecuteOpenDialog()
{
    // The dialog starts in the folder of the current file, or the home folder if none is entered.
    const QString start =
        edtfile->text().isEmpty() ? QDir::homePath() : QFileInfo(edtfile->text()).absolutePath();
    return QFileDialog::getOpenFileName(this, QStringLiteral("选择开奖历史文件"), start,
                                        QStringLiteral("开奖历史(*.txt *.csv *.json);;所有文件(*)"));
}

QString TBacktestWindow::ExecuteCsvDialog()
{
    QFileDialog dialog(this, QStringLiteral("保存 CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV 文件(*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setDirectory(QFileInfo(edtfile->text()).absolutePath());
    // The suggested name is the history's base name plus a suffix: for draws.txt, draws-回测.csv.
    dialog.selectFile(QFileInfo(edtfile->text()).completeBaseName() + QStringLiteral("-回测.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void TBacktestWindow::btnopenClick()
{
    const QString path = ExecuteOpenDialog();
    if (!path.isEmpty())
        LoadHistory(path);
}

void TBacktestWindow::btnrunClick()
{
    // With no path entered, Run behaves like the open button.
    if (edtfile->text().trimmed().isEmpty())
        btnopenClick();
    else
        LoadHistory(edtfile->text().trimmed());
}

void TBacktestWindow::btncsvClick()
{
    const QString path = ExecuteCsvDialog();
    if (path.isEmpty())
        return;
    // The CSV is written from the stored history_ and report_, not from the fields as they stand
    // now.
    SaveAnsiText(path, BacktestCsv(history_, report_));
    ShowMessage(this, msg::kSaved);
}

void TBacktestWindow::ReadFile(const QString &path, std::string &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(ToAnsi(QStringLiteral("不能打开文件 %1").arg(shown)));
    const qint64 size = file.size();
    // This early refusal uses the reported size. The loop checks again because a pipe or device
    // reports none.
    if (size > kMaxHistoryBytes)
        throw TAppError(ToAnsi(QStringLiteral("文件 %1 太大（超过 64 MB），不是开奖历史").arg(shown)));
    QElapsedTimer clock;
    clock.start();
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(size));
    // In pieces, so that a slow disk or network folder shows its progress;
    // only painting runs meanwhile, no click can start a second read.
    for (;;) {
        const std::size_t done = bytes.size();
        // The string grows by a full chunk, then shrinks to what was actually read. A read of 0
        // bytes ends the loop.
        bytes.resize(done + static_cast<std::size_t>(kReadChunk));
        const qint64 got = file.read(bytes.data() + done, kReadChunk);
        if (got < 0)
            throw TAppError(ToAnsi(QStringLiteral("读文件 %1 出错").arg(shown)));
        bytes.resize(done + static_cast<std::size_t>(got));
        if (got == 0)
            break;
        if (static_cast<qint64>(bytes.size()) > kMaxHistoryBytes)
            throw TAppError(ToAnsi(QStringLiteral("文件 %1 太大（超过 64 MB），不是开奖历史").arg(shown)));
        // Progress appears only after 150 ms, so quick reads never flash the bar.
        if (clock.elapsed() > kProgressAfterMs) {
            // A pipe or a device tells no size: then the bar only shows activity.
            barread->setRange(0, size > 0 ? 1000 : 0);
            if (size > 0)
                barread->setValue(static_cast<int>(
                    std::min<qint64>(1000, static_cast<qint64>(bytes.size()) * 1000 / size)));
            barread->show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
}

bool TBacktestWindow::LoadHistory(const QString &path)
{
    THistoryResult read;
    TBacktestReport report;
    // The kill and banker texts are taken once, so the same strings feed the run and are later
    // kept in kill_ and banker_.
    std::string kill = ToAnsi(edtkill->text());
    std::string banker = ToAnsi(edtbanker->text());
    try {
        TBusyCursor busy;
        std::string bytes;
        // Hides the progress bar on every exit from the block, including an exception thrown by
        // ReadFile.
        struct THideBar {
            QProgressBar *bar;
            ~THideBar() { bar->hide(); }
        } hideBar{barread};
        ReadFile(path, bytes);
        read = ReadHistory(bytes);
        if (read.Ok()) {
            TBacktestOptions options{kill, banker, spnlast->value(), spnprice->value(), spnprize->value()};
            report = RunBacktest(read.history, options);
        }
    } catch (const std::exception &error) {
        ShowError(this, error.what());
        return false;
    }
    // A parse failure carries its own message.
    if (!read.Ok()) {
        ShowError(this, read.error);
        return false;
    }
    // A history that yields no periods gets its reason from NoPeriodsReason rather than an empty
    // report.
    if (report.periods == 0) {
        ShowError(this, NoPeriodsReason(read.history));
        return false;
    }
    // Only now, with everything read and tested, does the window change.
    model_->SetReport(nullptr, nullptr);
    history_ = std::move(read.history);
    report_ = std::move(report);
    kill_ = std::move(kill);
    banker_ = std::move(banker);
    // The options are rebuilt from the members kill_ and banker_, not from the locals they were
    // moved out of.
    options_ = TBacktestOptions{kill_, banker_, spnlast->value(), spnprice->value(), spnprize->value()};
    // The field takes the path only after a successful load, so a failed one leaves the previous
    // file shown.
    edtfile->setText(path);
    ShowReport();
    return true;
}

void TBacktestWindow::ShowReport()
{
    // The engine's own summary, the same lines as vostrel-cli backtest prints.
    lblsummary->setText(FromAnsi(BacktestSummary(report_, options_)).trimmed());
    // The chart copies what it draws, while the model is given pointers to the members.
    chart->SetReport(history_, report_);
    model_->SetReport(&history_, &report_);
    btncsv->setEnabled(true);
    const QString name = QFileInfo(edtfile->text()).fileName();
    setWindowTitle(QStringLiteral("历史回测 - %1 - %2").arg(name, kAppTitle));
    // The status line shows the file name, the number of draws read and the number of periods
    // tested.
    lblstatus->setText(QStringLiteral("%1：%2 期开奖，回测 %3 期")
                           .arg(name)
                           .arg(history_.draws.size())
                           .arg(report_.periods));
}

} // namespace vostrel
