// The main window's ways into the back-test window, and the tooltips that
// explain the last Filter run. Nothing here moves a control or changes what
// the window's commands do.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>

#include "backtestwindow.h"
#include "u_main.h"

namespace vostrel {

namespace {

const QKeySequence kBacktestKeys(Qt::CTRL | Qt::Key_B);

} // namespace

void Tfrmmain::InstallBacktestEntry()
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    memcode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memcode, &QWidget::customContextMenuRequested, this, &Tfrmmain::memcodeContextMenu);
    auto *shortcut = new QShortcut(kBacktestKeys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &Tfrmmain::OpenBacktest);
}

void Tfrmmain::memcodeContextMenu(const QPoint &pos)
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    // The box's own entries first, unchanged; ours below them.
    QMenu *menu = memcode->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    QAction *entry = menu->addAction(QStringLiteral("历史回测…"), this, &Tfrmmain::OpenBacktest);
    entry->setObjectName(QStringLiteral("actbacktest"));
    entry->setShortcut(kBacktestKeys);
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

void Tfrmmain::FilterRan(const TPrevDigits &prevdigits, std::string_view killfield,
                         std::string_view bankerfield, int count)
{
    runMemory_.Remember(prevdigits, killfield, bankerfield);
    Control(form::TControl::lbljushu)->setToolTip(runMemory_.CountTooltip(count));
}

void Tfrmmain::DrawChecked(TCheckOutcome outcome, std::string_view drawtext, std::string_view boxtext)
{
    auto *edtdj = static_cast<QLineEdit *>(Control(form::TControl::edtdj));
    edtdj->setToolTip(runMemory_.CheckTooltip(outcome, drawtext, boxtext, edtdj->text()));
}

} // namespace vostrel
