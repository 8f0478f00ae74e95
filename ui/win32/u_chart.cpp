/*
 * Turns a form::TChartLayout's coloured boxes, lines, dots and labels into GDI drawing.
 * PaintChartWindow draws into an off-screen bitmap the size of the client area: it fills the
 * background, then calls the caller's layout function with that size and the metrics of the
 * chart's font, and paints what it returns. The finished bitmap is copied to the screen in one
 * BitBlt. ChartMetrics measures the font in the same way, so the layout is measured in the font it
 * is drawn in. Colours come from each primitive's role.
 */
#include "u_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TChartRole;

namespace {

// Fixed colours for each role, except Text, which follows the system's window text colour; any
// other value gives black.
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

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Pixel(double at)
{
    return static_cast<int>(std::lround(at));
}

// A box of less than a pixel still shows as one.
RECT BoxRect(const form::TChartBox &box)
{
    // Example: x 10.1 and width 0.2 give left 10 and right lround(10.3) = 10, so right becomes 11.
    // A box of zero width or height stays empty.
    RECT r{Pixel(box.x), Pixel(box.y), Pixel(box.x + box.width), Pixel(box.y + box.height)};
    if (box.width > 0 && r.right <= r.left)
        r.right = r.left + 1;
    if (box.height > 0 && r.bottom <= r.top)
        r.bottom = r.top + 1;
    return r;
}

HPEN PathPen(const form::TChartPath &path)
{
    // Never thinner than one pixel: a width of 0.4 rounds to 0 and becomes 1. CreatePen dashes
    // only one-pixel pens, so a dashed path gets a geometric pen, which keeps its dashes at any
    // width.
    const int width = std::max(1, Pixel(path.width));
    if (!path.dashed)
        return CreatePen(PS_SOLID, width, ColourOf(path.role));
    LOGBRUSH brush{BS_SOLID, ColourOf(path.role), 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, static_cast<DWORD>(width), &brush, 0,
                        nullptr);
}

void Paint(HDC dc, const form::TChartLayout &layout)
{
    // The order sets the stacking: boxes at the back, then lines, dots, and labels on top.
    for (const form::TChartBox &box : layout.boxes) {
        const RECT r = BoxRect(box);
        SetDCBrushColor(dc, ColourOf(box.role));
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    std::vector<POINT> points;
    for (const form::TChartPath &path : layout.paths) {
        // Polyline needs two points, so a shorter path draws nothing.
        if (path.points.size() < 2)
            continue;
        points.clear();
        for (const auto &[x, y] : path.points)
            points.push_back(POINT{Pixel(x), Pixel(y)});
        // Each path gets its own pen. The old pen goes back in before DeleteObject, because a pen
        // still selected into the DC must not be deleted.
        HPEN pen = PathPen(path);
        HGDIOBJ old = SelectObject(dc, pen);
        Polyline(dc, points.data(), static_cast<int>(points.size()));
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    // With the stock DC pen and brush selected, SetDCPenColor and SetDCBrushColor colour each dot
    // without creating a GDI object per dot.
    SelectObject(dc, GetStockObject(DC_PEN));
    SelectObject(dc, GetStockObject(DC_BRUSH));
    for (const form::TChartDot &dot : layout.dots) {
        SetDCPenColor(dc, ColourOf(dot.role));
        SetDCBrushColor(dc, ColourOf(dot.role));
        const int r = std::max(1, Pixel(dot.radius));
        // Ellipse leaves out its right and bottom edges, hence the +1. A radius of 3 at (10, 10)
        // spans 7 to 14, seven pixels centred on the dot.
        Ellipse(dc, Pixel(dot.x) - r, Pixel(dot.y) - r, Pixel(dot.x) + r + 1, Pixel(dot.y) + r + 1);
    }
    // Labels leave the grid and bars behind them showing.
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
        // DT_NOPREFIX keeps "&" literal, and DT_NOCLIP lets a label run past its box rather than
        // be cut off.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    }
}

} // namespace

// Gives the line height, the width of one digit and the width of form::kWideSample, in that order.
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
    // Measures on the window's own DC, with its old font put back before the DC is released.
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
    HDC screen = BeginPaint(chart, &paint);
    RECT client;
    GetClientRect(chart, &client);
    // A minimised or empty chart paints nothing, but BeginPaint and EndPaint still pair, so the
    // area is marked as painted.
    if (client.right > 0 && client.bottom > 0) {
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen DC: a fresh memory DC holds a one-pixel monochrome bitmap, and a
        // bitmap made from it would lose the colours.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, font);
        SetDCBrushColor(dc, ColourOf(TChartRole::Background));
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        Paint(dc, layout(client.right, client.bottom, ChartMetrics(dc)));
        BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        // The bitmap is unselected before it is deleted, since a bitmap still selected into a DC
        // cannot be deleted.
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    EndPaint(chart, &paint);
}

} // namespace vostrel::win32
