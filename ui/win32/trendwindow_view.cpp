// The trend window's own painting: a drawn digit stands out in its cell of
// the trend list, and the sums' chart is painted as the back-test's is, with
// a tip for the sum under the pointer.
#include "trendwindow.h"

#include <commctrl.h> // after windows.h, which trendwindow.h brings

#include "layout.h"
#include "u_chart.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TTrControl;

namespace {

// The colours of a drawn digit, as the Qt window shows it.
constexpr COLORREF kDrawnBack = RGB(214, 39, 40);
constexpr COLORREF kDrawnText = RGB(255, 255, 255);
// The list's first column is its hidden spacer (u_list.cpp).
constexpr int kSpacer = 1;

} // namespace

LRESULT Tfrmtrend::TrendCustomDraw(NMHDR &header) const
{
    auto &draw = reinterpret_cast<NMLVCUSTOMDRAW &>(header);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        const int column = draw.iSubItem - kSpacer;
        const form::TTrendTable &table = form_.TrendTable();
        const bool drawn =
            column >= 0 && row < table.Rows() && table.Kind(row, column) == form::TTrendCell::Drawn;
        // Each cell sets its own colours: what one set stays for the next.
        draw.clrText = drawn ? kDrawnText : GetSysColor(COLOR_WINDOWTEXT);
        draw.clrTextBk = drawn ? kDrawnBack : GetSysColor(COLOR_WINDOW);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

// Once per process, before the first window.
void Tfrmtrend::RegisterChartClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = &Tfrmtrend::ChartProc;
    wc.lpszClassName = kChartClassName;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&wc); // painted whole each time: no background brush
}

LRESULT CALLBACK Tfrmtrend::ChartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    auto *self = reinterpret_cast<Tfrmtrend *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the painting covers every pixel
    case WM_PAINT:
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
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Tfrmtrend::PaintChart(HWND chart)
{
    // Twenty-eight bars: laid out afresh at each paint, never stale.
    PaintChartWindow(
        chart, font_,
        [this](int width, int height, const form::TTextMetrics &metrics) -> const form::TChartLayout & {
            chartLayout_ = form_.SumChart().Layout(width, height, metrics, dpi_);
            return chartLayout_;
        });
}

// The tip follows the pointer from sum to sum, and goes when it leaves.
void Tfrmtrend::ChartMouseMove(int x, int y)
{
    if (!chartTip_)
        return;
    HWND chart = Control(TTrControl::chtsums);
    RECT client;
    GetClientRect(chart, &client);
    const int sum =
        form_.SumChart().SumAt(x, y, client.right, client.bottom, ChartMetrics(chart, font_), dpi_);
    if (sum < 0) {
        HideChartTip();
        return;
    }
    TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, chart, 0};
    TrackMouseEvent(&leave);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(chart);
    if (sum != hoverSum_) {
        hoverSum_ = sum;
        tipText_ = FromAnsi(form_.SumChart().HoverText(sum));
        tool.lpszText = tipText_.data();
        SendMessageW(chartTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    POINT at{x, y};
    ClientToScreen(chart, &at);
    const int gap = form::Scale(16, dpi_);
    SendMessageW(chartTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x + gap, at.y + gap));
    SendMessageW(chartTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void Tfrmtrend::HideChartTip()
{
    if (!chartTip_)
        return;
    hoverSum_ = -1;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(TTrControl::chtsums));
    SendMessageW(chartTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

} // namespace vostrel::win32
