// The main window's ways into the conditions and back-test windows, and the hints that
// explain the last Filter run. Nothing here moves a control or changes what
// the window's commands do.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>

#include "backtestwindow.h"
#include "conditionswindow.h"
#include "u_main.h"
#include "u_public.h"

namespace vostrel {

namespace {

// Takes the last entry of form::kBoxMenu, and ConditionsEntry takes the one before it, so both
// depend on the order of that table.
const form::TMenuEntry &BacktestEntry()
{
    return form::kBoxMenu.back();
}

const form::TMenuEntry &ConditionsEntry()
{
    return form::kBoxMenu[form::kBoxMenu.size() - 2];
}

// The entry's shortcut text is read in Qt's portable (untranslated) key format.
QKeySequence Keys(const form::TMenuEntry &entry)
{
    return QKeySequence::fromString(QString::fromUtf8(entry.shortcut), QKeySequence::PortableText);
}

} // namespace

// Each window is made only on first use, so either pointer may still be null here, and deleting a
// null pointer does nothing.
Tfrmmain::~Tfrmmain()
{
    delete backtest_;
    delete conditions_;
}

// A custom menu policy lets the form's entries be added below Qt's own edit entries. The
// window-wide shortcuts fire from any control of the main window, not only from the box.
void Tfrmmain::InstallBacktestEntry()
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    memcode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memcode, &QWidget::customContextMenuRequested, this, &Tfrmmain::memcodeContextMenu);
    auto *shortcut = new QShortcut(Keys(BacktestEntry()), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &Tfrmmain::OpenBacktest);
    auto *conditions = new QShortcut(Keys(ConditionsEntry()), this);
    conditions->setContext(Qt::WindowShortcut);
    connect(conditions, &QShortcut::activated, this, &Tfrmmain::OpenConditions);
}

void Tfrmmain::memcodeContextMenu(const QPoint &pos)
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    // Qt draws the box's own edit entries, in its own translation; the form's
    // entries follow them.
    QMenu *menu = memcode->createStandardContextMenu(pos);
    // A new menu is built on every right-click and freed when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    const auto add = [this, menu](const form::TMenuEntry &entry, const char *name, void (Tfrmmain::*open)()) {
        QAction *action = menu->addAction(QString::fromUtf8(entry.text), this, open);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(Keys(entry));
        // This only shows the keys beside the entry's text in the menu.
        action->setShortcutVisibleInContextMenu(true);
    };
    add(ConditionsEntry(), "actconditions", &Tfrmmain::OpenConditions);
    add(BacktestEntry(), "actbacktest", &Tfrmmain::OpenBacktest);
    // The signal gives the position in the viewport's coordinates, so it is mapped from the
    // viewport.
    menu->popup(memcode->viewport()->mapToGlobal(pos));
}

void Tfrmmain::OpenBacktest()
{
    // The window is made once and then reused; later calls only bring it back to the front.
    if (!backtest_) {
        backtest_ = new TBacktestWindow(this);
        backtest_->UsePlay(&form_.Play());
    }
    backtest_->show();
    backtest_->raise();
    backtest_->activateWindow();
}

void Tfrmmain::OpenConditions()
{
    if (!conditions_)
        conditions_ = new TConditionsWindow(form_.Play(), this);
    conditions_->show();
    conditions_->raise();
    conditions_->activateWindow();
}

void Tfrmmain::SetHint(form::TControl control, std::string_view ansiText)
{
    // Converts the engine's GBK bytes to a tooltip string.
    Control(control)->setToolTip(FromAnsi(ansiText));
}

} // namespace vostrel
