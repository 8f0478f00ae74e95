/*
 * Native helpers shared by the windows: reading and writing edit texts, number fields with up-down
 * arrows, progress bars, the busy cursor and a window's first position. Every number shown or read
 * passes through Fitted. FieldNumber parses a field's text back to a number and ShowNumber writes
 * one. StepNumber combines the two for the arrows, reading the field's current text rather than a
 * stored value.
 */
#include "u_controls.h"

#include <commctrl.h> // after windows.h, which u_controls.h brings

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <stdexcept>

#include "u_public.h"

namespace vostrel::win32 {

namespace {

// At 96 DPI the arrows are as wide as a scroll bar.
constexpr int kArrowsWidth = 17;

// The reverse iterator's base marks the first trailing blank, so an all-blank text ends empty.
std::wstring Trimmed(std::wstring text)
{
    const auto blank = [](wchar_t c) { return std::iswspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

std::wstring WideText(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    // One extra place for the terminator GetWindowTextW writes; the string is then cut to the
    // count actually copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    return text;
}

// Rounded to the field's decimals and kept inside its range.
double Fitted(const form::TNumberRange &range, double value)
{
    // With 2 decimals the scale is 100, so 2.346 becomes round(234.6) / 100 = 2.35 before the
    // clamp.
    const double scale = std::pow(10.0, range.decimals);
    value = std::round(value * scale) / scale;
    return std::clamp(value, range.minimum, range.maximum);
}

} // namespace

std::string ControlText(HWND control)
{
    return ToAnsi(WideText(control));
}

void SetLinesText(HWND edit, std::string_view ansiText)
{
    std::wstring lines;
    // A lone LF gets a CR put before it, while an existing CR LF stays as it is: "a\nb" becomes
    // "a\r\nb".
    for (wchar_t c : FromAnsi(ansiText)) {
        if (c == L'\n' && (lines.empty() || lines.back() != L'\r'))
            lines += L'\r';
        lines += c;
    }
    SetWindowTextW(edit, lines.c_str());
}

void RefitLines(HWND edit)
{
    // Setting the text scrolls the edit back to its top, so the first visible line is read first
    // and scrolled back to afterwards.
    const LRESULT first = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    SetWindowTextW(edit, text.c_str());
    SendMessageW(edit, EM_LINESCROLL, 0, first);
}

HWND CreateArrows(HWND parent, HWND field, int id)
{
    // The arrows' own position stays in the middle of a range they never
    // reach: the handler of their notice steps the number.
    HWND arrows = CreateWindowExW(
        0, UPDOWN_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_HOTTRACK, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!arrows)
        ThrowNotMade(form::kArrowsPart);
    SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(field), 0);
    SendMessageW(arrows, UDM_SETRANGE32, static_cast<WPARAM>(-100), 100);
    SendMessageW(arrows, UDM_SETPOS32, 0, 0);
    return arrows;
}

double FieldNumber(HWND field, const form::TNumberRange &range, double last)
{
    std::wstring text = Trimmed(WideText(field));
    if (!text.empty() && text == Widen(range.zeroText))
        return range.minimum;
    const std::wstring suffix = Trimmed(Widen(range.suffix));
    // A trailing suffix is cut before parsing: with suffix "x", the text "3.5 x" parses as 3.5.
    if (!suffix.empty() && text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text = Trimmed(text.substr(0, text.size() - suffix.size()));
    wchar_t *end = nullptr;
    const double value = std::wcstod(text.c_str(), &end);
    // wcstod must use the whole text; an empty text, trailing characters, or an infinite or NaN
    // result gives back last.
    if (text.empty() || *end != L'\0' || !std::isfinite(value))
        return last;
    return Fitted(range, value);
}

double ShowNumber(HWND field, const form::TNumberRange &range, double value)
{
    value = Fitted(range, value);
    std::wstring text;
    // Only a non-empty word stands for the minimum; otherwise the minimum shows in digits like any
    // other value.
    if (value == range.minimum && *range.zeroText) {
        text = Widen(range.zeroText);
    } else {
        wchar_t digits[64];
        std::swprintf(digits, 64, L"%.*f", range.decimals, value);
        text = digits + Widen(range.suffix);
    }
    if (text != WideText(field))
        SetWindowTextW(field, text.c_str());
    return value;
}

double StepNumber(HWND field, const form::TNumberRange &range, double last, int steps)
{
    // With step 0.5 and the field showing 2.0, one step down gives 1.5; the whole text is then
    // selected, ready to be typed over.
    const double value = ShowNumber(field, range, FieldNumber(field, range, last) + steps * range.step);
    SendMessageW(field, EM_SETSEL, 0, -1);
    return value;
}

void PlaceField(HWND field, HWND arrows, form::TRect place, int dpi)
{
    if (arrows) {
        // The arrows take their scaled width from the right end, never more than the place itself;
        // the field keeps the rest.
        const int width = std::min(form::Scale(kArrowsWidth, dpi), place.width);
        place.width -= width;
        SetWindowPos(arrows, nullptr, place.left + place.width, place.top, width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(field, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateProgressBar(HWND parent, int id)
{
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                               nullptr);
    if (!bar)
        ThrowNotMade(form::kProgressPart);
    SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    return bar;
}

void SetProgressBar(HWND bar, int permille)
{
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    const bool unknown = permille < 0;
    // The marquee style is switched only when the mode changes, and PBM_SETMARQUEE starts or stops
    // its animation to match.
    if (unknown != ((style & PBS_MARQUEE) != 0)) {
        SetWindowLongPtrW(bar, GWL_STYLE, unknown ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, unknown, 50);
    }
    // Values above 1000 are held at 1000, the top of the bar's range.
    if (!unknown)
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(permille, 1000)), 0);
}

void ShowBusyCursor(HWND window, bool busy)
{
    POINT at;
    GetCursorPos(&at);
    // Only while the pointer is over this window or one of its children; SetCursor takes effect at
    // once, until the next WM_SETCURSOR sets it again.
    if (HWND under = WindowFromPoint(at); under && GetAncestor(under, GA_ROOT) == window)
        SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

RECT FirstPlace(int clientWidth, int clientHeight, DWORD style, int dpi)
{
    const RECT area = WorkArea();
    const SIZE wanted =
        OuterSize(form::Scale(clientWidth, dpi), form::Scale(clientHeight, dpi), style, 0, dpi);
    // Scaled to the DPI, then cut to the work area. With a work area 1366 wide and a width of
    // 1000, left is (1366 - 1000) / 2 = 183 from the area's left edge.
    const LONG width = std::min(wanted.cx, area.right - area.left);
    const LONG height = std::min(wanted.cy, area.bottom - area.top);
    const LONG left = area.left + (area.right - area.left - width) / 2;
    const LONG top = area.top + (area.bottom - area.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

} // namespace vostrel::win32
