/*
 * Hosts the back-test form on Qt, with form_ holding the logic and this class only making widgets
 * and passing events both ways. The constructor lets MakeControls build each control, with
 * OwnControl supplying the chart and the period table itself. It then wires control events, Return
 * in line edits, table header clicks, Ctrl+S and the loader's ticks and finish back to form_.
 * Handlers reached through Run go through form_.Guarded. The TBacktestView overrides are what the
 * form calls back for dialogs, messages, the title, writing files and starting a load, and both
 * destruction and the close box hand a cancel to the form.
 */
#include "backtestwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>

#include "ui/qt/kit/backtestchart.h"
#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TBtControl;
using form::TControlKind;

namespace {

// Used for the save dialog's title and default suffix, which are read as UTF-8 rather than through
// FromAnsi like the form's other texts.
QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

namespace {

// Handed to the base class: the object name, the default and minimum sizes, and how many controls
// the form has.
const TQtToolShape kShape{"frmbacktest",        nullptr,           form::kBtWidth,
                          form::kBtHeight,      form::kBtMinWidth, form::kBtMinHeight,
                          form::kBtControlCount};

} // namespace

// form_ is constructed in the initializer list before MakeControls runs, because OwnControl reads
// form_.Chart() and form_.Table(). FormCreate comes only after every control exists and its events
// are connected.
TBacktestWindow::TBacktestWindow(form::TSession &session, QWidget *parent)
    : TQtToolWindow(kShape, parent), form_(*this, controls_, session)
{
    MakeControls(this, controls_, form::kBtControlCount, form::BtEntry, form::kBtTabOrder,
                 [this](const form::TControlEntry &entry) { return OwnControl(entry); });
    ConnectEvents();
    resize(form::kBtWidth, form::kBtHeight);
    form_.FormCreate();
    Control(form::kBtTabOrder.front())->setFocus();
}

TBacktestWindow::~TBacktestWindow()
{
    // The form's cancel goes to StopLoader as its callback, so a load still under way when the
    // window is destroyed is handed to form_ before form_ itself goes away.
    StopLoader([this] { form_.btncancelClick(); });
}

// Only the chart and the table are made here; every other kind of control gets nullptr.
QWidget *TBacktestWindow::OwnControl(const form::TControlEntry &entry)
{
    if (entry.kind == TControlKind::Chart)
        return new TBacktestChart(form_.Chart(), this);
    if (entry.kind != TControlKind::Table)
        return nullptr;
    // The model reads form_.Table() directly. The refresh hook registered for this control's id
    // resets the model and redraws the sort arrow from the table's own column and direction.
    model_ = new TTableModel<form::TPeriodTable>(form_.Table(), this);
    QTableView *table = NewTableView(model_, this);
    ShowSortIndicator(table, form_.Table().SortColumn(), true);
    controls_.OnRefresh(static_cast<int>(entry.id), [this, table] {
        model_->Reset();
        ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
    });
    return table;
}

void TBacktestWindow::Run(void (form::Tfrmbacktest::*handler)())
{
    form_.Guarded(handler);
}

void TBacktestWindow::ConnectEvents()
{
    // Each control's event reaches the form with its integer id cast back to TBtControl.
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TBtControl>(control)); });
    // Any control that turns out to be a QLineEdit starts a run on Return.
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        if (auto *edit = qobject_cast<QLineEdit *>(Control(static_cast<TBtControl>(i))))
            connect(edit, &QLineEdit::returnPressed, this, [this] { Run(&form::Tfrmbacktest::btnrunClick); });

    // The static_cast relies on grdperiods being the QTableView that OwnControl built for the
    // Table kind.
    auto *header = static_cast<QTableView *>(Control(TBtControl::grdperiods))->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        // A header click does not go through Run, so exceptions from it are caught here and shown
        // in an error box.
        try {
            form_.grdperiodsHeaderClick(column);
        } catch (const std::exception &error) {
            ShowErrorBox(error.what());
        }
    });

    const auto shortcut = [this](const QKeySequence &keys, void (form::Tfrmbacktest::*handler)()) {
        auto *key = new QShortcut(keys, this);
        // With WindowShortcut, Ctrl+S fires from any widget in this window but not from other
        // windows.
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this, handler] { Run(handler); });
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), &form::Tfrmbacktest::btncsvClick);

    MakeLoader([this](int elapsedMs) { form_.LoadTick(elapsedMs); },
               [this] { Run(&form::Tfrmbacktest::LoadFinished); });
}

bool TBacktestWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the Return key, so a number field starts the run and the key goes no
    // further.
    if (EnterInNumberField(watched, event)) {
        Run(&form::Tfrmbacktest::btnrunClick);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBacktestWindow::PlaceControls()
{
    // The layout is recomputed from the window's current width and height each time the base class
    // asks.
    vostrel::PlaceControls(controls_, form::BacktestLayout(width(), height(), 96));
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

QString TBacktestWindow::ExecuteOpenDialog(const QString &folder)
{
    // A cancelled dialog gives nullopt, which value_or turns into an empty string, matching the
    // empty-means-cancelled convention.
    return QString::fromStdString(
        AskOpenFile(this, form::kOpenHistoryTitle, form::kHistoryFilters, folder.toStdString()).value_or(""));
}

QString TBacktestWindow::ExecuteCsvDialog(const QString &folder, const QString &name)
{
    QFileDialog dialog(this, Utf8(form::kSaveCsvTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QtFilter(form::kCsvFilter));
    dialog.setDefaultSuffix(Utf8(form::kCsvExtension));
    // With no folder given, the dialog opens in the home folder.
    dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<std::string> TBacktestWindow::AskHistoryFile(const std::string &folder)
{
    const QString path = ExecuteOpenDialog(QString::fromStdString(folder));
    // An empty path means cancelled and becomes nullopt for the form.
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
    // encodeName turns the path into the local 8-bit file-name encoding before it is written.
    return WriteFileSafely(QFile::encodeName(QString::fromStdString(path)).toStdString(), bytes);
}

} // namespace vostrel
