/*
 * Builds the Qt draws window. The kit makes the controls, while OwnControl makes the table here as
 * a view over the form's table. Events are then connected and the form created. Edits go to the
 * form's ControlEvent, Enter in the issue, date or draw field adds a draw, a header click sorts,
 * and the end of a loader job calls JobFinished. Closing the window and destroying it both run the
 * form's cancel.
 */
#include "drawswindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TDwControl;

namespace {

const TQtToolShape kShape{"frmdraws",        form::kDwTitle,     form::kDwWidth,       form::kDwHeight,
                          form::kDwMinWidth, form::kDwMinHeight, form::kDwControlCount};

} // namespace

TDrawsWindow::TDrawsWindow(form::TSession &session, QWidget *parent)
    : TQtToolWindow(kShape, parent), form_(*this, controls_, session)
{
    MakeControls(this, controls_, form::kDwControlCount, form::DwEntry, form::kDwTabOrder,
                 [this](const form::TControlEntry &entry) { return OwnControl(entry); });
    ConnectEvents();
    resize(form::kDwWidth, form::kDwHeight);
    form_.FormCreate();
}

TDrawsWindow::~TDrawsWindow()
{
    // StopLoader is given the form's cancel handler, so the job is cancelled through the form as
    // the window is destroyed.
    StopLoader([this] { form_.btncancelClick(); });
}

QWidget *TDrawsWindow::OwnControl(const form::TControlEntry &entry)
{
    // Only the table is made here; every other kind returns nullptr.
    if (entry.kind != form::TControlKind::Table)
        return nullptr;
    model_ = new TTableModel<form::TDrawsTable>(form_.Table(), this);
    QTableView *table = NewTableView(model_, this);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
    // On each refresh of the table control the model is reset and the sort arrow redrawn from the
    // form's current sort column and direction.
    controls_.OnRefresh(static_cast<int>(entry.id), [this, table] {
        model_->Reset();
        ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
    });
    return table;
}

void TDrawsWindow::Run(void (form::Tfrmdraws::*handler)())
{
    form_.Guarded(handler);
}

void TDrawsWindow::ConnectEvents()
{
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TDwControl>(control)); });
    for (TDwControl field : {TDwControl::edtissue, TDwControl::edtdate, TDwControl::edtdraw})
        connect(static_cast<QLineEdit *>(Control(field)), &QLineEdit::returnPressed, this,
                [this] { Run(&form::Tfrmdraws::btnaddClick); });
    connect(Table()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A header click does not go through Guarded; RunCatching turns a thrown error into text
        // shown in an error box.
        if (const auto error = form::RunCatching([&] { form_.grddrawsHeaderClick(column); }))
            ShowErrorBox(*error);
    });
    // Progress reports are dropped; only the end of the job reaches the form.
    MakeLoader([](int) {}, [this] { Run(&form::Tfrmdraws::JobFinished); });
}

QTableView *TDrawsWindow::Table() const
{
    return static_cast<QTableView *>(Control(TDwControl::grddraws));
}

void TDrawsWindow::PlaceControls()
{
    vostrel::PlaceControls(controls_, form::DrawsLayout(width(), height(), 96));
}

void TDrawsWindow::closeEvent(QCloseEvent *event)
{
    // A running job is cancelled before the close goes on.
    Run(&form::Tfrmdraws::btncancelClick);
    QWidget::closeEvent(event);
}

std::optional<std::string> TDrawsWindow::AskImportFile(const std::string &folder)
{
    return AskOpenFile(this, form::kImportDrawsTitle, form::kHistoryFilters, folder);
}

std::string TDrawsWindow::ClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

form::TDay TDrawsWindow::Today() const
{
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

} // namespace vostrel
