// The back-test chart: the primitives of form::TChartData::Layout painted
// through the shared chart painter; hovering a period shows what the form
// tells of it.
#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include "layout.h"
#include "u_chart.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TBtControl;

// Once per process, before the first window.
void Tfrmbacktest::RegisterChartClass()
{
    // The flag is function-static, so the chart class is registered once per process however many
    // back-test windows are made; later calls return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = &Tfrmbacktest::ChartProc;
    wc.lpszClassName = kChartClassName;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    // CS_HREDRAW and CS_VREDRAW repaint the whole chart on any resize, because its layout depends
    // on both width and height.
    RegisterClassExW(&wc); // painted whole each time: no background brush
}

LRESULT CALLBACK Tfrmbacktest::ChartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Whatever the creator passed as the last argument of CreateWindowExW is kept in
    // GWLP_USERDATA. Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY clears it,
    // find a null self, so every case below checks it.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    auto *self = reinterpret_cast<Tfrmbacktest *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the painting covers every pixel
    case WM_PAINT:
        // With no object, WM_PAINT falls through to DefWindowProcW, which validates the area so
        // the message does not come back at once.
        if (self) {
            self->PaintChart(hwnd);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (self)
            self->ChartMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_MOUSELEAVE:
        if (self)
            self->HideChartTip();
        return 0;
    case WM_NCDESTROY:
        // Cleared here so no message after destruction can reach an object that may already be
        // gone.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Tfrmbacktest::PaintChart(HWND chart)
{
    PaintChartWindow(
        chart, font_,
        [this](int width, int height, const form::TTextMetrics &metrics) -> const form::TChartLayout & {
            // The layout is rebuilt only when ReportChanged has marked it stale or the client size
            // differs. A resize from 600x400 to 601x400 recomputes it, while a repaint caused by
            // the tooltip moving, at the same size, returns the cached one.
            if (chartStale_ || chartSize_.cx != width || chartSize_.cy != height) {
                chartLayout_ = form_.Chart().Layout(width, height, metrics);
                chartSize_ = SIZE{width, height};
                chartStale_ = false;
            }
            return chartLayout_;
        });
}

// The tip follows the pointer from period to period, and goes when it leaves.
void Tfrmbacktest::ChartMouseMove(int x, int y)
{
    HWND chart = Control(TBtControl::chart);
    RECT client;
    GetClientRect(chart, &client);
    // A negative result means the pointer is over no period, so the tip goes and hoverPeriod_ is
    // reset.
    const int period = form_.Chart().PeriodAt(x, y, client.right, client.bottom);
    if (period < 0) {
        HideChartTip();
        return;
    }
    // This asks for one WM_MOUSELEAVE, which ChartProc turns into HideChartTip. The request ends
    // once that message comes, so it is asked again on each move over a period.
    TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, chart, 0};
    TrackMouseEvent(&leave);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    // The tool is named by its owner and the chart's handle, the same pair HideChartTip uses to
    // switch the tip off.
    tool.uId = reinterpret_cast<UINT_PTR>(chart);
    // The text is fetched only when the period changes, so moves within one period only move the
    // tip. tipText_ is a member, so the buffer outlives the send.
    if (period != hoverPeriod_) {
        hoverPeriod_ = period;
        tipText_ = FromAnsi(form_.Chart().HoverText(period));
        tool.lpszText = tipText_.data();
        SendMessageW(chartTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    POINT at{x, y};
    ClientToScreen(chart, &at);
    // The offset is scaled to the window's dpi so that the tip sits clear of the cursor at any
    // scale.
    const int gap = form::Scale(16, dpi_);
    SendMessageW(chartTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x + gap, at.y + gap));
    SendMessageW(chartTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Tfrmbacktest::HideChartTip()
{
    if (!chartTip_)
        return;
    // Because this is reset, the next move sets the text again even over the same period, so a
    // report changed through ReportChanged never shows stale text.
    hoverPeriod_ = -1;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(TBtControl::chart));
    SendMessageW(chartTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

} // namespace vostrel::win32
