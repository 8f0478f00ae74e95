/*
 * Paints a chart's boxes, paths, dots and labels with GDI, and wraps that painting as a child
 * control with a tooltip that follows the pointer. PaintChartWindow draws into an off-screen
 * bitmap. It asks the caller for a layout sized to the client area and the font's metrics, then
 * copies the result to the screen in one BitBlt. TChartControl stores itself in its window's user
 * data at WM_NCCREATE and paints its host's ChartLayout on WM_PAINT. On each mouse move it asks
 * the host which item is under the pointer, then shows or hides the tip.
 */
#include "u_chart.h"

#include <commctrl.h> // after windows.h, which u_chart.h brings

#include <algorithm>
#include <cmath>
#include <vector>

#include "form/main/layout.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TChartRole;

namespace {

// Fixed colours for each role, except text, which follows the system's window text colour; a role
// outside the switch falls back to black.
COLORREF ColourOf(TChartRole role)
{
    switch (role) {
    case TChartRole::Background:
        return RGB(255, 255, 255);
    case TChartRole::Text:
        return GetSysColor(COLOR_WINDOWTEXT);
    case TChartRole::Grid:
        return RGB(225, 225, 225);
    case TChartRole::Bar:
        return RGB(70, 130, 180);
    case TChartRole::Band:
        return RGB(199, 217, 232); // the bar's colour, pale
    case TChartRole::Hit:
        return RGB(214, 39, 40);
    case TChartRole::Miss:
        return RGB(205, 205, 205);
    case TChartRole::Net:
        return RGB(230, 115, 0);
    }
    return RGB(0, 0, 0);
}

// Rounds half away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
int Pixel(double at)
{
    return static_cast<int>(std::lround(at));
}

// A box of less than a pixel still shows as one.
RECT BoxRect(const form::TChartBox &box)
{
    // Each edge is rounded on its own, so width 0.2 at x 10.2 gives left 10 and right lround(10.4)
    // = 10, which the check below widens to 11; a box of zero width stays empty.
    RECT r{Pixel(box.x), Pixel(box.y), Pixel(box.x + box.width), Pixel(box.y + box.height)};
    if (box.width > 0 && r.right <= r.left)
        r.right = r.left + 1;
    if (box.height > 0 && r.bottom <= r.top)
        r.bottom = r.top + 1;
    return r;
}

HPEN PathPen(const form::TChartPath &path)
{
    // At least one pixel wide, so a path of width 0.3 still draws.
    const int width = std::max(1, Pixel(path.width));
    if (!path.dashed)
        return CreatePen(PS_SOLID, width, ColourOf(path.role));
    // A cosmetic pen from CreatePen draws dashes only at width 1, so dashed paths use a geometric
    // pen; flat end caps keep each dash its own length.
    LOGBRUSH brush{BS_SOLID, ColourOf(path.role), 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, static_cast<DWORD>(width), &brush, 0,
                        nullptr);
}

void Paint(HDC dc, const form::TChartLayout &layout)
{
    // Drawn as boxes, paths, dots, then labels, so each kind lies over the ones before; the DC
    // brush takes each colour without a brush being made.
    for (const form::TChartBox &box : layout.boxes) {
        const RECT r = BoxRect(box);
        SetDCBrushColor(dc, ColourOf(box.role));
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    std::vector<POINT> points;
    for (const form::TChartPath &path : layout.paths) {
        if (path.points.size() < 2)
            continue;
        points.clear();
        for (const auto &[x, y] : path.points)
            points.push_back(POINT{Pixel(x), Pixel(y)});
        HPEN pen = PathPen(path);
        // The old pen goes back into the DC before the new one is deleted, since a pen still
        // selected must not be deleted.
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    SelectObject(dc, GetStockObject(DC_PEN));
    SelectObject(dc, GetStockObject(DC_BRUSH));
    for (const form::TChartDot &dot : layout.dots) {
        SetDCPenColor(dc, ColourOf(dot.role));
        SetDCBrushColor(dc, ColourOf(dot.role));
        const int r = std::max(1, Pixel(dot.radius));
        // Ellipse leaves out its right and bottom edges, hence the +1: radius 3 at (10, 10) spans
        // 7 to 14, seven pixels centred on 10.
        Ellipse(dc, Pixel(dot.x) - r, Pixel(dot.y) - r, Pixel(dot.x) + r + 1, Pixel(dot.y) + r + 1);
    }
    SetBkMode(dc, TRANSPARENT);
    for (const form::TChartLabel &label : layout.labels) {
        RECT r{label.x, label.y, label.x + label.width, label.y + label.height};
        UINT align = DT_LEFT;
        if (label.align == form::TAlign::Centre)
            align = DT_CENTER;
        else if (label.align == form::TAlign::Right)
            align = DT_RIGHT;
        SetTextColor(dc, ColourOf(label.role));
        const std::wstring text = FromAnsi(label.text);
        // DT_VCENTER works only with DT_SINGLELINE; DT_NOPREFIX shows an ampersand as itself;
        // DT_NOCLIP lets a label wider than its box spill past it.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }
}

} // namespace

// Line height, the width of the digit zero and the width of the form's wide sample, all in the
// font selected in dc; the structs start zeroed, so a failed call gives zeros.
form::TTextMetrics ChartMetrics(HDC dc)
{
    TEXTMETRICW face{};
    GetTextMetricsW(dc, &face);
    SIZE narrow{};
    SIZE wide{};
    GetTextExtentPoint32W(dc, L"0", 1, &narrow);
    const std::wstring wideSample = Widen(form::kWideSample);
    GetTextExtentPoint32W(dc, wideSample.data(), static_cast<int>(wideSample.size()), &wide);
    return {static_cast<int>(face.tmHeight), static_cast<int>(narrow.cx), static_cast<int>(wide.cx)};
}

form::TTextMetrics ChartMetrics(HWND chart, HFONT font)
{
    HDC dc = GetDC(chart);
    HGDIOBJ old = SelectObject(dc, font);
    const form::TTextMetrics metrics = ChartMetrics(dc);
    SelectObject(dc, old);
    ReleaseDC(chart, dc);
    return metrics;
}

void PaintChartWindow(HWND chart, HFONT font,
                      const std::function<const form::TChartLayout &(int width, int height,
                                                                     const form::TTextMetrics &)> &layout)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint stay paired even when nothing is drawn, so the update region is
    // validated and WM_PAINT does not come straight back.
    HDC screen = BeginPaint(chart, &paint);
    RECT client;
    GetClientRect(chart, &client);
    if (client.right > 0 && client.bottom > 0) {
        HDC dc = CreateCompatibleDC(screen);
        // Compatible with the screen DC, not the memory DC, whose default bitmap is monochrome and
        // one pixel square.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        // The font goes into the memory DC before measuring, so the metrics given to layout match
        // the text Paint draws.
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetDCBrushColor(dc, ColourOf(TChartRole::Background));
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        Paint(dc, layout(client.right, client.bottom, ChartMetrics(dc)));
        BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    EndPaint(chart, &paint);
}

namespace {

constexpr const wchar_t *kChartClass = L"TVostrelChart";

void RegisterChartClass(WNDPROC procedure)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = procedure;
    wc.lpszClassName = kChartClass;
    // The whole client is redrawn on any resize, since the layout depends on the full width and
    // height.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&wc); // painted whole each time: no background brush
}

} // namespace

HWND TChartControl::Create(HWND parent, int id, DWORD style)
{
    // this rides in the create parameters, where Procedure picks it up; the object must outlive
    // its window.
    RegisterChartClass(&TChartControl::Procedure);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    parent_ = parent;
    chart_ = CreateWindowExW(0, kChartClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
    if (!chart_)
        return nullptr;
    // A topmost popup owned by the parent; if it is not made, tip_ stays null and every tip method
    // returns early.
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                           WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE, 0, 0, 0, 0,
                           parent, nullptr, instance, nullptr);
    if (tip_) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // A tracking tool shows only when activated, at the spot TTM_TRACKPOSITION gives;
        // TTF_IDISHWND names the tool by the chart's handle under the parent.
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
        tool.hwnd = parent;
        tool.uId = reinterpret_cast<UINT_PTR>(chart_);
        tool.lpszText = const_cast<wchar_t *>(L"");
        SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return chart_;
}

void TChartControl::SetFont(HFONT font, int dpi)
{
    font_ = font;
    dpi_ = dpi;
    if (tip_)
        SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(tipWidth_, dpi));
}

void TChartControl::Changed()
{
    // The tip goes first, since the item it told of may have changed; FALSE skips erasing, as the
    // paint covers every pixel.
    HideTip();
    InvalidateRect(chart_, nullptr, FALSE);
}

LRESULT CALLBACK TChartControl::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the create parameters; any message before it finds no object and goes to
    // the default procedure.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    auto *self = reinterpret_cast<TChartControl *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the painting covers every pixel
    case WM_PAINT:
        if (self) {
            PaintChartWindow(hwnd, self->font_,
                             [self](int width, int height,
                                    const form::TTextMetrics &metrics) -> const form::TChartLayout & {
                                 return self->host_.ChartLayout(width, height, metrics);
                             });
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // Coordinates pass through short, so positions left of or above the client stay negative.
        if (self)
            self->MouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_MOUSELEAVE:
        if (self)
            self->HideTip();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TChartControl::MouseMove(int x, int y)
{
    if (!tip_)
        return;
    RECT client;
    GetClientRect(chart_, &client);
    const int item = host_.ChartItemAt(x, y, client.right, client.bottom);
    if (item < 0) {
        HideTip();
        return;
    }
    TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, chart_, 0};
    // TME_LEAVE ends with each WM_MOUSELEAVE, so it is asked for again on every move over an item.
    TrackMouseEvent(&leave);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = parent_;
    tool.uId = reinterpret_cast<UINT_PTR>(chart_);
    if (item != hover_) {
        hover_ = item;
        tipText_ = FromAnsi(host_.ChartItemText(item));
        tool.lpszText = tipText_.data();
        SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    POINT at{x, y};
    ClientToScreen(chart_, &at);
    // A DPI-scaled gap down and right keeps the tip from sitting under the pointer.
    const int gap = form::Scale(16, dpi_);
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x + gap, at.y + gap));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void TChartControl::HideTip()
{
    if (!tip_)
        return;
    // Reset so that the next move over any item, even the same one, sends its text again.
    hover_ = -1;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = parent_;
    tool.uId = reinterpret_cast<UINT_PTR>(chart_);
    SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

} // namespace vostrel::win32
