#include "u_ctlview.h"

#include <commctrl.h> // after windows.h, which u_ctlview.h brings

#include "u_controls.h"
#include "u_list.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TControlKind;

namespace {

// What is typed in: its change is its event, and its text is selected when
// it is given the focus.
bool IsField(TControlKind kind)
{
    return kind == TControlKind::Field || kind == TControlKind::Number || kind == TControlKind::Box;
}

} // namespace

void TWinControls::Add(int control, HWND hwnd, TControlKind kind, const form::TNumberRange &range,
                       HWND arrows)
{
    wchar_t windowClass[16] = {};
    GetClassNameW(hwnd, windowClass, 16);
    const bool lines = kind == TControlKind::Label && lstrcmpiW(windowClass, WC_EDITW) == 0;
    At(control) = {hwnd, arrows, kind, range, range.value, lines, nullptr, {}};
}

std::optional<int> TWinControls::ControlOf(HWND hwnd) const
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (hwnd && (controls_[i].hwnd == hwnd))
            return static_cast<int>(i);
    return std::nullopt;
}

void TWinControls::Fire(int control) const
{
    if (fire_)
        fire_(control);
}

bool TWinControls::Command(WPARAM wParam, LPARAM lParam)
{
    const std::optional<int> control = ControlOf(reinterpret_cast<HWND>(lParam));
    if (!control)
        return false;
    const TControlKind kind = At(*control).kind;
    const bool field = IsField(kind);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        if (!field)
            Fire(*control);
        break;
    case EN_CHANGE:
        if (field)
            Fire(*control);
        break;
    case EN_KILLFOCUS:
        // What was typed, shown as the number it stands for.
        if (kind == TControlKind::Number)
            SetNumber(*control, Number(*control));
        break;
    default:
        break;
    }
    return true;
}

bool TWinControls::Notify(LPARAM lParam)
{
    const auto &header = *reinterpret_cast<const NMHDR *>(lParam);
    if (header.code != UDN_DELTAPOS)
        return false;
    for (TControl &control : controls_)
        if (control.arrows && control.arrows == header.hwndFrom) {
            // Arrows that write a whole number themselves step it on their own.
            if (GetWindowLongPtrW(control.arrows, GWL_STYLE) & UDS_SETBUDDYINT)
                return false;
            // The arrows cannot step by a fraction themselves: their own
            // position stays, and the field's number is stepped.
            control.number = StepNumber(control.hwnd, control.range, control.number,
                                        reinterpret_cast<const NMUPDOWN &>(header).iDelta);
            return true;
        }
    return false;
}

std::string TWinControls::Text(int control) const
{
    return ControlText(Handle(control));
}

void TWinControls::SetText(int control, std::string_view ansiText)
{
    if (At(control).lines)
        SetLinesText(Handle(control), ansiText);
    else
        SetWindowTextW(Handle(control), FromAnsi(ansiText).c_str());
}

bool TWinControls::Checked(int control) const
{
    return !IsField(At(control).kind) && SendMessageW(Handle(control), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TWinControls::SetChecked(int control, bool checked)
{
    SendMessageW(Handle(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

double TWinControls::Number(int control) const
{
    const TControl &at = At(control);
    return at.kind == TControlKind::Number ? FieldNumber(at.hwnd, at.range, at.number) : 0;
}

void TWinControls::SetNumber(int control, double value)
{
    TControl &at = At(control);
    if (at.kind == TControlKind::Number)
        at.number = ShowNumber(at.hwnd, at.range, value);
}

void TWinControls::SetRange(int control, double minimum, double maximum)
{
    TControl &at = At(control);
    if (at.kind != TControlKind::Number)
        return;
    const double before = Number(control);
    at.range.minimum = minimum;
    at.range.maximum = maximum;
    // Arrows that write the field's whole number themselves stop at the
    // range; those that step it by a fraction never reach their own.
    if (at.arrows && (GetWindowLongPtrW(at.arrows, GWL_STYLE) & UDS_SETBUDDYINT))
        SendMessageW(at.arrows, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<int>(minimum)),
                     static_cast<LPARAM>(maximum));
    // What the form now reads: a number brought inside, or shown where the
    // field was left empty.
    if (before < minimum || before > maximum || Text(control).empty())
        SetNumber(control, before);
}

void TWinControls::KeepFocusFrom(HWND hwnd) const
{
    if (GetFocus() == hwnd)
        SetFocus(window_);
}

void TWinControls::SetEnabled(int control, bool enabled)
{
    const TControl &at = At(control);
    if (!enabled)
        KeepFocusFrom(at.hwnd);
    EnableWindow(at.hwnd, enabled);
    if (at.arrows)
        EnableWindow(at.arrows, enabled);
}

void TWinControls::SetVisible(int control, bool visible)
{
    const TControl &at = At(control);
    if (!visible)
        KeepFocusFrom(at.hwnd);
    ShowWindow(at.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    if (at.arrows)
        ShowWindow(at.arrows, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControls::Focus(int control)
{
    const TControl &at = At(control);
    lastFocus_ = at.hwnd;
    SetFocus(at.hwnd);
    // As a dialog gives a field the focus: its text selected, to be typed over.
    if (IsField(at.kind))
        SendMessageW(at.hwnd, EM_SETSEL, 0, -1);
}

void TWinControls::SetHint(int control, std::string_view ansiText)
{
    if (!tooltip_)
        return;
    // An empty text shows no tooltip at all.
    std::wstring text = FromAnsi(ansiText);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(Handle(control));
    const bool known = SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.lpszText = text.data();
    SendMessageW(tooltip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TWinControls::Refresh(int control)
{
    TControl &at = At(control);
    if (at.refresh)
        at.refresh();
    else if (at.list)
        at.list->Changed();
    else
        InvalidateRect(at.hwnd, nullptr, FALSE);
}

int TWinControls::SelectedRow(int control) const
{
    const TControl &at = At(control);
    return at.list ? at.list->SelectedRow() : -1;
}

void TWinControls::SelectRow(int control, int row)
{
    if (TVirtualList *list = At(control).list)
        list->SelectRow(row);
}

void TWinControls::SetProgress(int control, int permille)
{
    if (At(control).kind == TControlKind::Progress)
        SetProgressBar(Handle(control), permille);
}

} // namespace vostrel::win32
