/*
 * Builds and runs the ledger window. It makes the controls from the ledger form's table, building
 * the table control itself over a sortable model. Every control event, Enter in a field, a header
 * click and the job's callbacks go to the Tfrmledger form. The controls are placed from
 * LedgerLayout at each size. The constructor makes and connects the controls before FormCreate, so
 * the form fills widgets that already exist, and only then moves the focus to the first control in
 * tab order.
 */
#include "ledgerwindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TLgControl;

namespace {

const TQtToolShape kShape{"frmledger",       form::kLgTitle,     form::kLgWidth,       form::kLgHeight,
                          form::kLgMinWidth, form::kLgMinHeight, form::kLgControlCount};

} // namespace

TLedgerWindow::TLedgerWindow(form::TSession &session, QWidget *parent)
    : TQtToolWindow(kShape, parent), form_(*this, controls_, session)
{
    MakeControls(this, controls_, form::kLgControlCount, form::LgEntry, form::kLgTabOrder,
                 [this](const form::TControlEntry &entry) { return OwnControl(entry); });
    ConnectEvents();
    resize(form::kLgWidth, form::kLgHeight);
    form_.FormCreate();
    Control(form::kLgTabOrder.front())->setFocus();
}

TLedgerWindow::~TLedgerWindow()
{
    // A running job is cancelled and waited for here, so it has ended before form_ is destroyed.
    StopLoader([this] { form_.btncancelClick(); });
}

QWidget *TLedgerWindow::OwnControl(const form::TControlEntry &entry)
{
    // Only the table is built here; nullptr is returned for every other kind.
    if (entry.kind != form::TControlKind::Table)
        return nullptr;
    // The model reads the form's table by reference and is parented to this window.
    model_ = new TTableModel<form::TLedgerTable>(form_.Table(), this);
    QTableView *table = NewTableView(model_, this);
    // One entry is removed at a time.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrow starts at the form's current sort.
    ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
    // After each refresh the model is reset, and the arrow is set again because the form's sort
    // column or direction may have changed.
    controls_.OnRefresh(static_cast<int>(entry.id), [this, table] {
        model_->Reset();
        ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
    });
    return table;
}

void TLedgerWindow::Run(void (form::Tfrmledger::*handler)())
{
    form_.Guarded(handler);
}

void TLedgerWindow::ConnectEvents()
{
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TLgControl>(control)); });
    // Return in any single-line field runs the scoring, just as Enter does in a number field
    // through eventFilter.
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        if (auto *edit = qobject_cast<QLineEdit *>(Control(static_cast<TLgControl>(i))))
            connect(edit, &QLineEdit::returnPressed, this, [this] { Run(&form::Tfrmledger::btnscoreClick); });

    connect(Table()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A failure in the header handler is caught and shown in an error box.
        if (const auto error = form::RunCatching([&] { form_.grdentriesHeaderClick(column); }))
            ShowErrorBox(*error);
    });

    // Ticks go straight to the form; the end of the job goes through Run like any handler.
    MakeLoader([this](int elapsedMs) { form_.JobTick(elapsedMs); },
               [this] { Run(&form::Tfrmledger::JobFinished); });
}

QTableView *TLedgerWindow::Table() const
{
    // The static_cast relies on grdentries being the table view that OwnControl built.
    return static_cast<QTableView *>(Control(TLgControl::grdentries));
}

bool TLedgerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (EnterInNumberField(watched, event)) {
        Run(&form::Tfrmledger::btnscoreClick);
        // The key press is consumed and goes no further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLedgerWindow::PlaceControls()
{
    // The layout is computed again from the current client size at every resize.
    vostrel::PlaceControls(controls_, form::LedgerLayout(width(), height(), 96));
}

void TLedgerWindow::closeEvent(QCloseEvent *event)
{
    // The close box, or Esc: a job in progress is not wanted any more.
    Run(&form::Tfrmledger::btncancelClick);
    // The job is cancelled first, then the base class handles the close.
    QWidget::closeEvent(event);
}

QWidget *TLedgerWindow::TextWidget(TLgControl control) const
{
    // A scrolled summary's text lives in its label.
    return LabelOf(Control(control));
}

std::optional<std::string> TLedgerWindow::AskHistoryFile(const std::string &folder)
{
    // Opens the history file dialog in folder, or in the home folder when folder is empty.
    return AskOpenFile(this, form::kOpenHistoryTitle, form::kHistoryFilters, folder);
}

std::optional<std::string> TLedgerWindow::AskLedgerFile(const std::string &folder)
{
    // Opens the ledger file dialog in the same way.
    return AskOpenFile(this, form::kOpenLedgerTitle, form::kLedgerFilters, folder);
}

} // namespace vostrel
