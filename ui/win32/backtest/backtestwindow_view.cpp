// What the back-test window shows beyond its controls' texts and numbers,
// which the renderer keeps: the progress bar and the table are the ones the
// ledger window has too (u_controls.h, u_list.h), and the boxes it asks
// through.
#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TBtControl;

// The list's notes go to the table; the arrows' to the renderer, which steps
// their number field.
LRESULT Tfrmbacktest::Notify(const NMHDR &header)
{
    if (periods_.Owns(header))
        // The form sorts and asks for the redraw (Refresh).
        return periods_.Notify(
            header, [this](int column) { RunGuarded([&] { form_.grdperiodsHeaderClick(column); }); });
    return TToolWindow::Notify(header);
}

void Tfrmbacktest::SetTitle(std::string_view ansiText)
{
    SetWindowTextW(hwnd_, FromAnsi(ansiText).c_str());
}

void Tfrmbacktest::SetBusy(bool busy)
{
    busy_ = busy;
    ShowBusyCursor(hwnd_, busy);
}

void Tfrmbacktest::CloseWindow()
{
    // Hidden, not destroyed: opened again it shows what it showed.
    ShowWindow(hwnd_, SW_HIDE);
}

} // namespace vostrel::win32
