#include "drawswindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TDwControl;

TDrawsWindow::TDrawsWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), controls_(this, form::kDwControlCount), form_(*this, controls_, session)
{
    setObjectName(QStringLiteral("frmdraws"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kDwTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    ConnectEvents();
    setMinimumSize(form::kDwMinWidth, form::kDwMinHeight);
    resize(form::kDwWidth, form::kDwHeight);
    form_.FormCreate();
}

TDrawsWindow::~TDrawsWindow()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.btncancelClick();
        loader_->Wait();
    }
}

void TDrawsWindow::CreateControls()
{
    for (std::size_t i = 0; i < form::kDwControlCount; ++i) {
        const form::TControlEntry &entry = form::DwEntry(static_cast<TDwControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (static_cast<TDwControl>(i) == TDwControl::lblstatus) {
                // Over its two lines, so that a refused file's reason is shown whole.
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            }
            widget = label;
            break;
        }
        case TControlKind::Field: {
            auto *edit = new QLineEdit(this);
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TControlKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(true);
            button->setDefault(entry.id == form::kDwDefaultButton);
            widget = button;
            break;
        }
        case TControlKind::Table: {
            model_ = new TTableModel<form::TDrawsTable>(form_.Table(), this);
            QTableView *table = NewTableView(model_, this);
            table->setSelectionMode(QAbstractItemView::SingleSelection);
            ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
            controls_.OnRefresh(static_cast<int>(i), [this, table] {
                model_->Reset();
                ShowSortIndicator(table, form_.Table().SortColumn(), form_.Table().Ascending());
            });
            widget = table;
            break;
        }
        default:
            qFatal("the draws window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kDwTabOrder.size(); ++i)
        setTabOrder(Control(form::kDwTabOrder[i - 1]), Control(form::kDwTabOrder[i]));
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
        if (const auto error = form::RunCatching([&] { form_.grddrawsHeaderClick(column); }))
            ShowErrorBox(*error);
    });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    // Esc first stops a wait for another program, and closes the window after.
    connect(escape, &QShortcut::activated, this, [this] {
        if (!form_.Escape())
            close();
    });
    loader_ = new TLoadThread([](int) {}, [this] { Run(&form::Tfrmdraws::JobFinished); }, this);
}

QTableView *TDrawsWindow::Table() const
{
    return static_cast<QTableView *>(Control(TDwControl::grddraws));
}

void TDrawsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a close: vostrel-cli may have changed the file.
    if (shownOnce_ && !event->spontaneous())
        Run(&form::Tfrmdraws::DrawsChanged);
    shownOnce_ = true;
}

void TDrawsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const std::array<form::TRect, form::kDwControlCount> places = form::DrawsLayout(width(), height(), 96);
    for (std::size_t i = 0; i < form::kDwControlCount; ++i)
        Control(static_cast<TDwControl>(i))
            ->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
}

void TDrawsWindow::closeEvent(QCloseEvent *event)
{
    Run(&form::Tfrmdraws::btncancelClick);
    QWidget::closeEvent(event);
}

void TDrawsWindow::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

void TDrawsWindow::ShowMessage(std::string_view ansiText)
{
    vostrel::ShowMessage(this, ansiText);
}

bool TDrawsWindow::AskYesNo(std::string_view ansiText)
{
    return vostrel::AskYesNo(this, ansiText);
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

void TDrawsWindow::StartJob(form::TFormJob &job)
{
    loader_->Start(job);
}

} // namespace vostrel
