/*
 * The back-test window built on the shared tool window: kShape gives the base its class, title,
 * sizes, controls and tab order, and the base calls back here for the table, the chart, fonts,
 * placement, keys, closing and messages. Every notice a control sends after creation goes to
 * form_.ControlEvent with handling_ raised around it, and timer ticks of a reading go to
 * form_.LoadTick. The chart's layout is cached here and marked stale whenever the chart is
 * refreshed or the font changes.
 */
#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include <algorithm>

#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TBtControl;
using form::TControlKind;

namespace {

// Defined before kShape, which is initialised from it; namespace-scope objects in one file are
// initialised in order of definition.
const std::vector<int> kOrder = OrderOf(form::kBtTabOrder);
// The control list starts at the entry of TBtControl{}, the enumerator with value zero, and spans
// kBtControlCount entries.
const TToolShape kShape{Tfrmbacktest::kClassName,
                        form::kTitle,
                        form::kBtWidth,
                        form::kBtHeight,
                        form::kBtMinWidth,
                        form::kBtMinHeight,
                        form::kBacktestWindowPart,
                        {&form::BtEntry(TBtControl{}), form::kBtControlCount},
                        kOrder};

} // namespace

Tfrmbacktest::Tfrmbacktest(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
    // The controls' own creation sends notices: only what follows counts.
    controls_.Connect([this](int control) {
        // handling_ is a count, not a flag, so a notice raised inside another handler leaves it
        // above zero until the outer one returns.
        ++handling_;
        form_.ControlEvent(static_cast<TBtControl>(control));
        --handling_;
    });
    SetFocus(Control(form::kBtTabOrder.front()));
    // Recorded by hand as well, so the focus to bring back on reactivation starts on the first tab
    // stop.
    controls_.LastFocus() = Control(form::kBtTabOrder.front());
    // Last, once every control exists and is connected, so what the form sets here raises notices
    // it handles.
    form_.FormCreate();
}

Tfrmbacktest::~Tfrmbacktest()
{
    Destroy();
}

TOwnControls::TTable Tfrmbacktest::Table(int)
{
    return {periods_};
}

TChartControl &Tfrmbacktest::Chart(int)
{
    return chart_;
}

// Only the chart gets a refresh action: it marks the cached layout stale so ChartLayout recomputes
// it before the chart repaints.
void Tfrmbacktest::Made(int control, HWND)
{
    if (control == static_cast<int>(TBtControl::chart))
        controls_.OnRefresh(control, [this] {
            chartStale_ = true;
            chart_.Changed();
        });
}

void Tfrmbacktest::FontChanged()
{
    chart_.SetFont(font_, dpi_);
    chartStale_ = true; // its labels are measured in the font
    periods_.SetColumnWidths(font_, dpi_);
}

std::vector<form::TRect> Tfrmbacktest::Places(int width, int height) const
{
    const auto places = form::BacktestLayout(width, height, dpi_);
    return {places.begin(), places.end()};
}

bool Tfrmbacktest::Key(const MSG &message)
{
    // GetKeyState is negative while a key is down; Alt must be up, since AltGr reports as Ctrl and
    // Alt together.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    if (message.message != WM_KEYDOWN || message.wParam != 'S' || !ctrl)
        return false;
    if (IsWindowEnabled(Control(TBtControl::btncsv)))
        Run(form_, &form::Tfrmbacktest::btncsvClick);
    // Consumed even when 导出 is disabled, so Ctrl+S never reaches the focused control.
    return true;
}

void Tfrmbacktest::Close()
{
    Run(form_, &form::Tfrmbacktest::btncloseClick);
}

LRESULT Tfrmbacktest::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            // Read once, before the handler, so the form sees one consistent figure for this tick.
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.LoadTick(elapsed); });
        }
        return 0;
    case WM_SETCURSOR:
        if (ShowBusyCursor(busy_))
            return TRUE;
        break;
    default:
        break;
    }
    return TToolWindow::Message(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32
