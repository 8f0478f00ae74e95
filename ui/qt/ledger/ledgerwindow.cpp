#include "ledgerwindow.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TLgControl;

namespace {

// The status line names the ledger's and the history's full paths, which a
// narrow window cannot show: the middle gives way, so that both names stay
// in sight, and the whole line shows when the mouse rests on it. Its text
// stays the form's, whole.
class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                              Shown(), foregroundRole());
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QLabel::event(event);
        if (Shown() != text())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QString Shown() const
    {
        return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    }
};

} // namespace

TLedgerWindow::TLedgerWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), controls_(this, form::kLgControlCount), form_(*this, controls_, session)
{
    setObjectName(QStringLiteral("frmledger"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kLgTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    ConnectEvents();
    setMinimumSize(form::kLgMinWidth, form::kLgMinHeight);
    resize(form::kLgWidth, form::kLgHeight);
    form_.FormCreate();
    Control(form::kLgTabOrder.front())->setFocus();
}

TLedgerWindow::~TLedgerWindow()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.btncancelClick();
        loader_->Wait();
    }
}

void TLedgerWindow::CreateControls()
{
    for (std::size_t i = 0; i < form::kLgControlCount; ++i) {
        const form::TControlEntry &entry = form::LgEntry(static_cast<TLgControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label =
                entry.id == TLgControl::lblstatus ? new TElidedLabel(text, this) : new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            widget = label;
            if (entry.id == TLgControl::lblsummary) {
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
            button->setDefault(entry.id == form::kLgDefaultButton);
            widget = button;
            break;
        }
        case TControlKind::Table: {
            model_ = new TTableModel<form::TLedgerTable>(form_.Table(), this);
            QTableView *table = NewTableView(model_, this);
            // One entry is removed at a time; the inputs, the last column,
            // take what room is left.
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            table->horizontalHeader()->setStretchLastSection(true);
            ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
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
            qFatal("the ledger window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kLgTabOrder.size(); ++i)
        setTabOrder(Control(form::kLgTabOrder[i - 1]), Control(form::kLgTabOrder[i]));
}

void TLedgerWindow::Run(void (form::Tfrmledger::*handler)())
{
    form_.Guarded(handler);
}

void TLedgerWindow::ConnectEvents()
{
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TLgControl>(control)); });
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        if (auto *edit = qobject_cast<QLineEdit *>(Control(static_cast<TLgControl>(i))))
            connect(edit, &QLineEdit::returnPressed, this, [this] { Run(&form::Tfrmledger::btnscoreClick); });

    connect(Table()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (const auto error = form::RunCatching([&] { form_.grdentriesHeaderClick(column); }))
            ShowErrorBox(*error);
    });

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Esc first stops a wait for another program, and closes the window after.
    connect(escape, &QShortcut::activated, this, [this] {
        if (!form_.Escape())
            close();
    });

    loader_ = new TLoadThread([this](int elapsedMs) { form_.JobTick(elapsedMs); },
                              [this] { Run(&form::Tfrmledger::JobFinished); }, this);
}

QTableView *TLedgerWindow::Table() const
{
    return static_cast<QTableView *>(Control(TLgControl::grdentries));
}

bool TLedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (EnterInNumberField(watched, event)) {
        Run(&form::Tfrmledger::btnscoreClick);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLedgerWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a close: the file may have changed meanwhile, by a
    // script or another copy of the program. The first show follows
    // FormCreate, which has just read it; a window coming back from an icon
    // (a spontaneous show) is no new look either.
    if (shownOnce_ && !event->spontaneous())
        Run(&form::Tfrmledger::btnscoreClick);
    shownOnce_ = true;
}

void TLedgerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const std::array<form::TRect, form::kLgControlCount> places = form::LedgerLayout(width(), height(), 96);
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        Control(static_cast<TLgControl>(i))
            ->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

void TLedgerWindow::closeEvent(QCloseEvent *event)
{
    // The close box, or Esc: a job in progress is not wanted any more.
    Run(&form::Tfrmledger::btncancelClick);
    QWidget::closeEvent(event);
}

QWidget *TLedgerWindow::TextWidget(TLgControl control) const
{
    return LabelOf(Control(control));
}

void TLedgerWindow::SetBusy(bool busy)
{
    // Only over this window: the main window stays at the user's hand.
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TLedgerWindow::ShowMessage(std::string_view ansiText)
{
    vostrel::ShowMessage(this, ansiText);
}

void TLedgerWindow::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

bool TLedgerWindow::AskYesNo(std::string_view ansiText)
{
    return vostrel::AskYesNo(this, ansiText);
}

std::optional<std::string> TLedgerWindow::AskHistoryFile(const std::string &folder)
{
    return AskOpenFile(this, form::kOpenHistoryTitle, form::kHistoryFilters, folder);
}

std::optional<std::string> TLedgerWindow::AskLedgerFile(const std::string &folder)
{
    return AskOpenFile(this, form::kOpenLedgerTitle, form::kLedgerFilters, folder);
}

void TLedgerWindow::StartJob(form::TFormJob &job)
{
    loader_->Start(job);
}

} // namespace vostrel
