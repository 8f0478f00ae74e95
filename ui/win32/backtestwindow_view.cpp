// What the form reads and sets of the back-test window's controls; the number
// fields, the progress bar and the table are the ones the ledger window has
// too (u_controls.h, u_list.h).
#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include "layout.h"
#include "u_controls.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TBtControl;

// The list's notes go to the table; the arrows' to their number field.
LRESULT Tfrmbacktest::Notify(const NMHDR &header)
{
    if (periods_.Owns(header))
        // The form sorts and asks for the redraw (ReportChanged).
        return periods_.Notify(
            header, [this](int column) { RunGuarded([&] { form_.grdperiodsHeaderClick(column); }); });
    if (header.code == UDN_DELTAPOS) {
        for (std::size_t i = 0; i < arrows_.size(); ++i)
            if (arrows_[i] && arrows_[i] == header.hwndFrom) {
                const auto &change = reinterpret_cast<const NMUPDOWN &>(header);
                const auto control = static_cast<TBtControl>(i);
                numbers_[i] =
                    StepNumber(Control(control), form::BtEntry(control).range, numbers_[i], change.iDelta);
                return TRUE; // the arrows' own position stays
            }
    }
    return 0;
}

double Tfrmbacktest::Number(TBtControl control) const
{
    const std::size_t index = static_cast<std::size_t>(control);
    return FieldNumber(Control(control), form::BtEntry(control).range, numbers_[index]);
}

void Tfrmbacktest::SetNumber(TBtControl control, double value)
{
    numbers_[static_cast<std::size_t>(control)] =
        ShowNumber(Control(control), form::BtEntry(control).range, value);
}

std::string Tfrmbacktest::Text(TBtControl control) const
{
    return ControlText(Control(control));
}

void Tfrmbacktest::SetText(TBtControl control, std::string_view ansiText)
{
    if (control == TBtControl::lblsummary)
        SetLinesText(Control(control), ansiText);
    else
        SetWindowTextW(Control(control), FromAnsi(ansiText).c_str());
}

void Tfrmbacktest::SetEnabled(TBtControl control, bool enabled)
{
    EnableControl(hwnd_, Control(control), Arrows(control), enabled);
}

void Tfrmbacktest::SetVisible(TBtControl control, bool visible)
{
    ShowControl(hwnd_, Control(control), Arrows(control), visible);
}

void Tfrmbacktest::SetTitle(std::string_view ansiText)
{
    SetWindowTextW(hwnd_, FromAnsi(ansiText).c_str());
}

void Tfrmbacktest::SetProgress(int permille)
{
    SetProgressBar(Control(TBtControl::barread), permille);
}

void Tfrmbacktest::SetBusy(bool busy)
{
    busy_ = busy;
    ShowBusyCursor(hwnd_, busy);
}

void Tfrmbacktest::ReportChanged()
{
    periods_.Changed();
    HideChartTip();
    chartStale_ = true;
    InvalidateRect(Control(TBtControl::chart), nullptr, FALSE);
}

void Tfrmbacktest::ShowMessage(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK);
}

void Tfrmbacktest::ShowErrorBox(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
}

void Tfrmbacktest::CloseWindow()
{
    // Hidden, not destroyed: opened again it shows what it showed.
    ShowWindow(hwnd_, SW_HIDE);
}

} // namespace vostrel::win32
