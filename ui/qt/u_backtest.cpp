// The main window's ways into the back-test window, and the hints that
// explain the last Filter run. Nothing here moves a control or changes what
// the window's commands do.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>

#include "backtestwindow.h"
#include "u_main.h"
#include "u_public.h"

namespace vostrel {

namespace {

const form::TMenuEntry &BacktestEntry()
{
    return form::kBoxMenu.back();
}

QKeySequence BacktestKeys()
{
    return QKeySequence::fromString(QString::fromUtf8(BacktestEntry().shortcut), QKeySequence::PortableText);
}

} // namespace

void Tfrmmain::InstallBacktestEntry()
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    memcode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memcode, &QWidget::customContextMenuRequested, this, &Tfrmmain::memcodeContextMenu);
    auto *shortcut = new QShortcut(BacktestKeys(), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &Tfrmmain::OpenBacktest);
}

void Tfrmmain::memcodeContextMenu(const QPoint &pos)
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    // Qt draws the box's own edit entries, in its own translation; the form's
    // entry follows them.
    QMenu *menu = memcode->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *entry = menu->addAction(QString::fromUtf8(BacktestEntry().text), this, &Tfrmmain::OpenBacktest);
    entry->setObjectName(QStringLiteral("actbacktest"));
    entry->setShortcut(BacktestKeys());
    entry->setShortcutVisibleInContextMenu(true);
    menu->popup(memcode->viewport()->mapToGlobal(pos));
}

void Tfrmmain::OpenBacktest()
{
    if (!backtest_)
        backtest_ = new TBacktestWindow(this);
    backtest_->show();
    backtest_->raise();
    backtest_->activateWindow();
}

void Tfrmmain::SetHint(form::TControl control, std::string_view ansiText)
{
    Control(control)->setToolTip(FromAnsi(ansiText));
}

} // namespace vostrel
