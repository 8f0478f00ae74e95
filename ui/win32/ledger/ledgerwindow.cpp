// The ledger window on Win32: making and placing its controls, and its
// messages; what the form reads and sets of them is ledgerwindow_view.cpp.
#include "ledgerwindow.h"

#include <commctrl.h> // after windows.h, which ledgerwindow.h brings

#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TLgControl;

namespace {

const std::vector<int> kOrder = OrderOf(form::kLgTabOrder);
const TToolShape kShape{Tfrmledger::kClassName,
                        form::kLgTitle,
                        form::kLgWidth,
                        form::kLgHeight,
                        form::kLgMinWidth,
                        form::kLgMinHeight,
                        form::kLedgerWindowPart,
                        {&form::LgEntry(form::TLgControl{}), form::kLgControlCount},
                        kOrder};

} // namespace

Tfrmledger::Tfrmledger(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
    SetFocus(Control(form::kLgTabOrder.front()));
    controls_.LastFocus() = Control(form::kLgTabOrder.front());
    // The controls' own creation sends change notices: only what follows counts.
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TLgControl>(control));
        --handling_;
    });
    RunGuarded([&] { form_.FormCreate(); });
}

Tfrmledger::~Tfrmledger()
{
    Destroy();
}

// What was written to the ledger meanwhile, by vostrel-cli too, shows; the
// first time FormCreate has just read it.
void Tfrmledger::Reopened()
{
    Run(form_, &form::Tfrmledger::btnscoreClick);
}

TOwnControls::TTable Tfrmledger::Table(int)
{
    return {entries_};
}

void Tfrmledger::FontChanged()
{
    entries_.SetColumnWidths(font_, dpi_);
}

std::vector<form::TRect> Tfrmledger::Places(int width, int height) const
{
    const auto places = form::LedgerLayout(width, height, dpi_);
    return {places.begin(), places.end()};
}

void Tfrmledger::Close()
{
    // A job under way is not wanted any more: left to run, its end would
    // score a window no one sees, or show its error over nothing.
    Run(form_, &form::Tfrmledger::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

// This window alone goes, once nothing waits for another program: that is
// given up first.
void Tfrmledger::Escape()
{
    bool gaveUp = false;
    RunGuarded([&] { gaveUp = form_.Escape(); });
    if (!gaveUp)
        Close();
}

void Tfrmledger::JobDone()
{
    if (reader_.Finish())
        Run(form_, &form::Tfrmledger::JobFinished);
}

// The list's notices go to the table; the arrows' to the renderer, which
// steps their number field.
LRESULT Tfrmledger::Notify(const NMHDR &header)
{
    if (entries_.Owns(header))
        // The form sorts and asks for the redraw (Refresh).
        return entries_.Notify(
            header, [this](int column) { RunGuarded([&] { form_.grdentriesHeaderClick(column); }); });
    return TToolWindow::Notify(header);
}

LRESULT Tfrmledger::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.JobTick(elapsed); });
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
