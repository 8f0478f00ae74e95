// The main window's ways into its other windows, all from the window table:
// their buttons and hints, the results box's menu, the Ctrl keys, and the
// factory that makes each window on first use. Nothing here moves a control
// or changes what the window's own commands do.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "u_main.h"
#include "ui/qt/backtest/backtestwindow.h"
#include "ui/qt/conditions/conditionswindow.h"
#include "ui/qt/draws/drawswindow.h"
#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/ledger/ledgerwindow.h"
#include "ui/qt/record/recorddialog.h"
#include "ui/qt/trend/trendwindow.h"

namespace vostrel {

using form::TBoxCommand;
using form::TWindow;

namespace {

QKeySequence Keys(const form::TMenuEntry &entry)
{
    return QKeySequence::fromString(QString::fromUtf8(entry.shortcut), QKeySequence::PortableText);
}

// An entry into a window, as the box's menu and 更多's list it.
QAction *AddWindowEntry(QMenu *menu, const form::TWindowRow &row)
{
    const form::TMenuEntry &entry = form::MenuEntry(row.command);
    QAction *item = menu->addAction(QString::fromUtf8(entry.text));
    item->setObjectName(QLatin1String("act") + QLatin1String(row.id));
    item->setShortcut(Keys(entry));
    item->setShortcutVisibleInContextMenu(true);
    return item;
}

} // namespace

Tfrmmain::~Tfrmmain()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.Guarded(&form::Tfrmmain::btnfiltClick); // it cancels while the read runs
        loader_->Wait();
    }
    // They listen to the session, which may be the window's own.
    for (QWidget *&window : windows_) {
        delete window;
        window = nullptr;
    }
}

QWidget *Tfrmmain::MakeWindow(TWindow window)
{
    switch (window) {
    case TWindow::Conditions:
        return new TConditionsWindow(session_, this);
    case TWindow::Backtest:
        return new TBacktestWindow(session_, this);
    case TWindow::Ledger:
        return new TLedgerWindow(session_, this);
    case TWindow::Draws:
        return new TDrawsWindow(session_, this);
    case TWindow::Trend:
        return new TTrendWindow(session_, this);
    case TWindow::Record: // the form's (AskRecord)
        break;
    }
    return nullptr;
}

void Tfrmmain::OpenWindow(TWindow window)
{
    const form::TWindowRow &row = form::Row(window);
    if (row.byForm) {
        form::Guarded(*this, [&] { row.byForm(form_); });
        return;
    }
    QWidget *&made = windows_[static_cast<std::size_t>(window)];
    if (!made) {
        made = MakeWindow(window);
        PlaceOnScreen(made);
    }
    made->show();
    made->raise();
    made->activateWindow();
}

void Tfrmmain::InstallWindowCommands()
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    memcode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memcode, &QWidget::customContextMenuRequested, this, &Tfrmmain::memcodeContextMenu);
    for (const form::TWindowRow &row : form::kWindows) {
        Control(form::ButtonOf(row.window))->setToolTip(QString::fromStdString(form::WindowButtonHint(row)));
        auto *shortcut = new QShortcut(Keys(form::MenuEntry(row.command)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, window = row.window] { OpenWindow(window); });
    }
}

void Tfrmmain::RunBoxCommand(TBoxCommand command)
{
    if (const std::optional<TWindow> window = form::WindowOf(command))
        OpenWindow(*window);
    else if (command == TBoxCommand::LatestDraw)
        form_.Guarded(&form::Tfrmmain::LatestDrawClick);
}

void Tfrmmain::memcodeContextMenu(const QPoint &pos)
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    // Qt draws the box's own edit entries, in its own translation; the form's
    // entries follow them.
    QMenu *menu = memcode->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    for (const form::TMenuEntry &entry : form::kBoxMenu) {
        QAction *item = nullptr;
        if (const std::optional<TWindow> window = form::WindowOf(entry.command)) {
            item = AddWindowEntry(menu, form::Row(*window));
        } else if (entry.command == TBoxCommand::LatestDraw) {
            item = menu->addAction(QString::fromUtf8(entry.text));
            item->setObjectName(QStringLiteral("actlatestdraw"));
        } else {
            continue; // an edit entry, Qt's own above
        }
        connect(item, &QAction::triggered, this, [this, command = entry.command] { RunBoxCommand(command); });
    }
    menu->popup(memcode->viewport()->mapToGlobal(pos));
}

void Tfrmmain::MoreClick()
{
    auto *more = static_cast<QPushButton *>(Control(form::TControl::btnmore));
    auto *menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("mnumore"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < form::kWindowCount; ++i)
        if (!form::ButtonSlot(i, form::kWindowCount))
            connect(AddWindowEntry(menu, form::kWindows[i]), &QAction::triggered, this,
                    [this, window = form::kWindows[i].window] { OpenWindow(window); });
    menu->popup(more->mapToGlobal(QPoint(0, more->height())));
}

void Tfrmmain::PlaceOnScreen(QWidget *window) const
{
    // The frame a window manager draws is known only once a window is on
    // the screen; the main window's is the one the new window will get.
    const QRect outer = frameGeometry(), inner = geometry();
    form::TFrameMargins frame{inner.left() - outer.left(), inner.top() - outer.top(),
                              outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    if (frame.left < 0 || frame.top < 0 || frame.right < 0 || frame.bottom < 0)
        frame = {};
    const QRect area = screen()->availableGeometry();
    const bool fixed = window->minimumSize() == window->maximumSize();
    const form::TWindowFit fit =
        form::FitWindow({area.left(), area.top(), area.width(), area.height()}, frame, window->width(),
                        window->height(), window->minimumWidth(), window->minimumHeight());
    if (fixed)
        window->setFixedSize(fit.client.width, fit.client.height);
    else
        window->setMinimumSize(fit.leastWidth, fit.leastHeight);
    // The client area's place: the frame goes round it.
    window->setGeometry(fit.client.left, fit.client.top, fit.client.width, fit.client.height);
}

std::optional<int> Tfrmmain::AskRecord(form::TRecordDraft draft)
{
    TRecordDialog dialog(session_, std::move(draft), this);
    dialog.exec();
    // Without a window manager nobody else gives the keyboard back.
    activateWindow();
    return dialog.RecordedId();
}

} // namespace vostrel
