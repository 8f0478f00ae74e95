#include "backtestwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

#include "ui/qt/kit/backtestchart.h"
#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TBtControl;
using form::TControlKind;

namespace {

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TBacktestWindow::TBacktestWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), controls_(this, form::kBtControlCount), form_(*this, controls_, session)
{
    setObjectName(QStringLiteral("frmbacktest"));
    setWindowFlag(Qt::Window);
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    ConnectEvents();
    setMinimumSize(form::kBtMinWidth, form::kBtMinHeight);
    resize(form::kBtWidth, form::kBtHeight);
    form_.FormCreate();
    Control(form::kBtTabOrder.front())->setFocus();
}

TBacktestWindow::~TBacktestWindow()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.btncancelClick();
        loader_->Wait();
    }
}

void TBacktestWindow::CreateControls()
{
    for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
        const form::TControlEntry &entry = form::BtEntry(static_cast<TBtControl>(i));
        const QString text = Utf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // A long text takes more lines rather than losing its end.
            if (entry.id == TBtControl::lblnote || entry.id == TBtControl::lblstatus) {
                label->setWordWrap(true);
                label->setAlignment(entry.id == TBtControl::lblnote ? Qt::AlignLeft | Qt::AlignTop
                                                                    : Qt::AlignLeft | Qt::AlignVCenter);
            }
            widget = label;
            if (entry.id == TBtControl::lblsummary) {
                widget = NewScrolledSummary(label, this);
            }
            break;
        }
        case TControlKind::Field: {
            auto *edit = new QLineEdit(this);
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TControlKind::Number:
            widget = NewNumberField(entry.range, this);
            break;
        case TControlKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(true);
            button->setDefault(entry.id == form::kBtDefaultButton);
            widget = button;
            break;
        }
        case TControlKind::Chart:
            widget = new TBacktestChart(form_.Chart(), this);
            break;
        case TControlKind::Table: {
            model_ = new TTableModel<form::TPeriodTable>(form_.Table(), this);
            QTableView *table = NewTableView(model_, this);
            ShowSortIndicator(table, form_.Table().SortColumn(), true);
            controls_.OnRefresh(static_cast<int>(i), [this, table] {
                model_->Reset();
                ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
            });
            widget = table;
            break;
        }
        case TControlKind::Progress: {
            auto *bar = new QProgressBar(this);
            bar->setRange(0, 1000);
            widget = bar;
            break;
        }
        default:
            qFatal("the back-test window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kBtTabOrder.size(); ++i)
        setTabOrder(Control(form::kBtTabOrder[i - 1]), Control(form::kBtTabOrder[i]));
}

void TBacktestWindow::Run(void (form::Tfrmbacktest::*handler)())
{
    form_.Guarded(handler);
}

void TBacktestWindow::ConnectEvents()
{
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TBtControl>(control)); });
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        if (auto *edit = qobject_cast<QLineEdit *>(Control(static_cast<TBtControl>(i))))
            connect(edit, &QLineEdit::returnPressed, this, [this] { Run(&form::Tfrmbacktest::btnrunClick); });

    auto *header = static_cast<QTableView *>(Control(TBtControl::grdperiods))->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        try {
            form_.grdperiodsHeaderClick(column);
        } catch (const std::exception &error) {
            ShowErrorBox(error.what());
        }
    });

    const auto shortcut = [this](const QKeySequence &keys, void (form::Tfrmbacktest::*handler)()) {
        auto *key = new QShortcut(keys, this);
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, handler] { Run(handler); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &form::Tfrmbacktest::btncsvClick);
    shortcut(QKeySequence(Qt::Key_Escape), &form::Tfrmbacktest::btncloseClick);

    loader_ = new TLoadThread([this](int elapsedMs) { form_.LoadTick(elapsedMs); },
                              [this] { Run(&form::Tfrmbacktest::LoadFinished); }, this);
}

bool TBacktestWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (EnterInNumberField(watched, event)) {
        Run(&form::Tfrmbacktest::btnrunClick);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBacktestWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const std::array<form::TRect, form::kBtControlCount> places = form::BacktestLayout(width(), height(), 96);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        Control(static_cast<TBtControl>(i))
            ->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

void TBacktestWindow::closeEvent(QCloseEvent *event)
{
    // The close box, like Esc: a reading in progress is not wanted any more.
    form_.btncancelClick();
    QWidget::closeEvent(event);
}

QWidget *TBacktestWindow::TextWidget(TBtControl control) const
{
    return LabelOf(Control(control));
}

void TBacktestWindow::SetTitle(std::string_view ansiText)
{
    setWindowTitle(FromAnsi(ansiText));
}

void TBacktestWindow::SetBusy(bool busy)
{
    // Only over this window: the main window stays at the user's hand.
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TBacktestWindow::ShowMessage(std::string_view ansiText)
{
    vostrel::ShowMessage(this, ansiText);
}

void TBacktestWindow::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

QString TBacktestWindow::ExecuteOpenDialog(const QString &folder)
{
    return QString::fromStdString(
        AskOpenFile(this, form::kOpenHistoryTitle, form::kHistoryFilters, folder.toStdString()).value_or(""));
}

QString TBacktestWindow::ExecuteCsvDialog(const QString &folder, const QString &name)
{
    QFileDialog dialog(this, Utf8(form::kSaveCsvTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(form::kCsvFilter));
    dialog.setDefaultSuffix(Utf8(form::kCsvExtension));
    dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<std::string> TBacktestWindow::AskHistoryFile(const std::string &folder)
{
    const QString path = ExecuteOpenDialog(QString::fromStdString(folder));
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path).toStdString();
}

std::optional<std::string> TBacktestWindow::AskCsvFile(const std::string &folder, const std::string &name)
{
    const QString path = ExecuteCsvDialog(QString::fromStdString(folder), QString::fromStdString(name));
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path).toStdString();
}

TWriteResult TBacktestWindow::WriteFile(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(QFile::encodeName(QString::fromStdString(path)).toStdString(), bytes);
}

void TBacktestWindow::StartLoad(form::THistoryLoad &job)
{
    loader_->Start(job);
}

void TBacktestWindow::CloseWindow()
{
    close();
}

} // namespace vostrel
