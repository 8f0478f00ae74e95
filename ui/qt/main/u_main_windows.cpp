// The main window's ways into its other windows: the conditions, the ledger
// and the back-test, and recording the results box in the ledger; and the
// hints that explain the last Filter run. Nothing here moves a control or
// changes what the window's own commands do.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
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

namespace {

QKeySequence Keys(const form::TMenuEntry &entry)
{
    return QKeySequence::fromString(QString::fromUtf8(entry.shortcut), QKeySequence::PortableText);
}

} // namespace

const std::array<Tfrmmain::TBoxAction, 7> Tfrmmain::kBoxActions = {{
    {form::TBoxCommand::Conditions, "actconditions", &Tfrmmain::OpenConditions},
    {form::TBoxCommand::Record, "actrecord", &Tfrmmain::RecordBox},
    {form::TBoxCommand::Ledger, "actledger", &Tfrmmain::OpenLedger},
    {form::TBoxCommand::Draws, "actdraws", &Tfrmmain::OpenDraws},
    {form::TBoxCommand::LatestDraw, "actlatestdraw", &Tfrmmain::FilterLatestDraw},
    {form::TBoxCommand::Trend, "acttrend", &Tfrmmain::OpenTrend},
    {form::TBoxCommand::Backtest, "actbacktest", &Tfrmmain::OpenBacktest},
}};

Tfrmmain::~Tfrmmain()
{
    // The job belongs to the form, which goes before the thread would end.
    if (loader_->Running()) {
        form_.Guarded(&form::Tfrmmain::btnfiltClick); // it cancels while the read runs
        loader_->Wait();
    }
    // They listen to the session, which may be the window's own.
    delete ledger_;
    delete draws_;
    delete trend_;
    delete backtest_;
    delete conditions_;
}

void Tfrmmain::InstallBoxCommands()
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    memcode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(memcode, &QWidget::customContextMenuRequested, this, &Tfrmmain::memcodeContextMenu);
    for (const TBoxAction &action : kBoxActions) {
        if (!*form::MenuEntry(action.command).shortcut)
            continue; // a menu entry only
        auto *shortcut = new QShortcut(Keys(form::MenuEntry(action.command)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action.run);
    }
}

void Tfrmmain::RunBoxCommand(form::TBoxCommand command)
{
    for (const TBoxAction &action : kBoxActions)
        if (action.command == command)
            (this->*action.run)();
}

void Tfrmmain::memcodeContextMenu(const QPoint &pos)
{
    auto *memcode = static_cast<QPlainTextEdit *>(Control(form::TControl::memcode));
    // Qt draws the box's own edit entries, in its own translation; the form's
    // entries follow them.
    QMenu *menu = memcode->createStandardContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    for (const form::TMenuEntry &entry : form::kBoxMenu)
        for (const TBoxAction &action : kBoxActions)
            if (action.command == entry.command) {
                QAction *item = menu->addAction(QString::fromUtf8(entry.text), this, action.run);
                item->setObjectName(QLatin1String(action.name));
                item->setShortcut(Keys(entry));
                item->setShortcutVisibleInContextMenu(true);
            }
    menu->popup(memcode->viewport()->mapToGlobal(pos));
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

void Tfrmmain::OpenBacktest()
{
    if (!backtest_) {
        backtest_ = new TBacktestWindow(session_, this);
        PlaceOnScreen(backtest_);
    }
    backtest_->show();
    backtest_->raise();
    backtest_->activateWindow();
}

void Tfrmmain::OpenConditions()
{
    if (!conditions_) {
        conditions_ = new TConditionsWindow(session_, this);
        PlaceOnScreen(conditions_);
    }
    conditions_->show();
    conditions_->raise();
    conditions_->activateWindow();
}

void Tfrmmain::OpenLedger()
{
    if (!ledger_) {
        ledger_ = new TLedgerWindow(session_, this);
        PlaceOnScreen(ledger_);
    }
    ledger_->show();
    ledger_->raise();
    ledger_->activateWindow();
}

void Tfrmmain::OpenDraws()
{
    if (!draws_) {
        draws_ = new TDrawsWindow(session_, this);
        PlaceOnScreen(draws_);
    }
    draws_->show();
    draws_->raise();
    draws_->activateWindow();
}

void Tfrmmain::FilterLatestDraw()
{
    form_.Guarded(&form::Tfrmmain::LatestDrawClick);
}

void Tfrmmain::OpenTrend()
{
    if (!trend_) {
        trend_ = new TTrendWindow(session_, this);
        PlaceOnScreen(trend_);
    }
    trend_->show();
    trend_->raise();
    trend_->activateWindow();
}

void Tfrmmain::RecordBox()
{
    form_.Guarded(&form::Tfrmmain::RecordClick);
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
