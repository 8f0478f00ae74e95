// What the form reads and sets of the back-test window's controls. A number
// field is an edit field holding the number and its suffix ("2.00 元"), or
// the minimum's own word ("全部"), with up-down arrows beside it; the arrows
// and the Up and Down keys step the number by the range's step, decimals and
// all, which the arrows cannot do themselves.
#include "u_backtest.h"

#include <commctrl.h> // after windows.h, which u_backtest.h brings

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "layout.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TBtControl;

namespace {

std::wstring Trimmed(std::wstring text)
{
    const auto blank = [](wchar_t c) { return std::iswspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

// Rounded to the field's decimals and kept inside its range.
double Fitted(const form::TNumberRange &range, double value)
{
    const double scale = std::pow(10.0, range.decimals);
    value = std::round(value * scale) / scale;
    return std::clamp(value, range.minimum, range.maximum);
}

} // namespace

// The list's notes go to the table; the arrows' to their number field.
LRESULT Tfrmbacktest::Notify(const NMHDR &header)
{
    if (header.hwndFrom == Control(TBtControl::grdperiods) ||
        header.hwndFrom == ListView_GetHeader(Control(TBtControl::grdperiods)))
        return TableNotify(header);
    if (header.code == UDN_DELTAPOS) {
        for (std::size_t i = 0; i < arrows_.size(); ++i)
            if (arrows_[i] && arrows_[i] == header.hwndFrom) {
                const auto &change = reinterpret_cast<const NMUPDOWN &>(header);
                StepNumber(static_cast<TBtControl>(i), change.iDelta);
                return TRUE; // the arrows' own position stays
            }
    }
    return 0;
}

double Tfrmbacktest::Number(TBtControl control) const
{
    const std::size_t index = static_cast<std::size_t>(control);
    const form::TNumberRange &range = form::BtEntry(control).range;
    std::wstring text = Trimmed(FromAnsi(Text(control)));
    if (!text.empty() && text == Widen(range.zeroText))
        return range.minimum;
    const std::wstring suffix = Trimmed(Widen(range.suffix));
    if (!suffix.empty() && text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text = Trimmed(text.substr(0, text.size() - suffix.size()));
    wchar_t *end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // What no number is leaves the last one the field held.
    if (text.empty() || *end != L'\0' || !std::isfinite(value))
        return numbers_[index];
    return Fitted(range, value);
}

void Tfrmbacktest::SetNumber(TBtControl control, double value)
{
    const form::TNumberRange &range = form::BtEntry(control).range;
    value = Fitted(range, value);
    numbers_[static_cast<std::size_t>(control)] = value;
    std::wstring text;
    if (value == range.minimum && *range.zeroText) {
        text = Widen(range.zeroText);
    } else {
        wchar_t digits[64];
        std::swprintf(digits, 64, L"%.*f", range.decimals, value);
        text = digits + Widen(range.suffix);
    }
    if (text != FromAnsi(Text(control)))
        SetWindowTextW(Control(control), text.c_str());
}

void Tfrmbacktest::StepNumber(TBtControl control, int steps)
{
    const form::TNumberRange &range = form::BtEntry(control).range;
    SetNumber(control, Number(control) + steps * range.step);
    HWND field = Control(control);
    SendMessageW(field, EM_SETSEL, 0, -1);
}

std::string Tfrmbacktest::Text(TBtControl control) const
{
    HWND hwnd = Control(control);
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return ToAnsi(text);
}

void Tfrmbacktest::SetText(TBtControl control, std::string_view ansiText)
{
    SetWindowTextW(Control(control), FromAnsi(ansiText).c_str());
}

void Tfrmbacktest::SetEnabled(TBtControl control, bool enabled)
{
    HWND hwnd = Control(control);
    // A control that loses the focus this way would leave the keyboard nowhere.
    if (!enabled && GetFocus() == hwnd)
        SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
    EnableWindow(hwnd, enabled);
    if (HWND arrows = Arrows(control))
        EnableWindow(arrows, enabled);
}

void Tfrmbacktest::SetVisible(TBtControl control, bool visible)
{
    HWND hwnd = Control(control);
    if (!visible && GetFocus() == hwnd)
        SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);
    ShowWindow(hwnd, visible ? SW_SHOWNA : SW_HIDE);
    if (HWND arrows = Arrows(control))
        ShowWindow(arrows, visible ? SW_SHOWNA : SW_HIDE);
}

void Tfrmbacktest::SetTitle(std::string_view ansiText)
{
    SetWindowTextW(hwnd_, FromAnsi(ansiText).c_str());
}

void Tfrmbacktest::SetProgress(int permille)
{
    HWND bar = Control(TBtControl::barread);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    // A source of unknown size: the bar only shows that something happens.
    const bool unknown = permille < 0;
    if (unknown != ((style & PBS_MARQUEE) != 0)) {
        SetWindowLongPtrW(bar, GWL_STYLE, unknown ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, unknown, 50);
    }
    if (!unknown)
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(permille, 1000)), 0);
}

void Tfrmbacktest::SetBusy(bool busy)
{
    busy_ = busy;
    POINT at;
    GetCursorPos(&at);
    if (WindowFromPoint(at) && GetAncestor(WindowFromPoint(at), GA_ROOT) == hwnd_)
        SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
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
