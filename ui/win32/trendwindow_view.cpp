// The trend window's own painting: a drawn digit stands out in its cell of
// the trend list, and the sums' chart is what the form lays out, with a tip
// for the sum under the pointer.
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

const form::TChartLayout &Tfrmtrend::ChartLayout(int width, int height, const form::TTextMetrics &metrics)
{
    // Twenty-eight bars: laid out afresh at each paint, never stale.
    chartLayout_ = form_.SumChart().Layout(width, height, metrics, dpi_);
    return chartLayout_;
}

int Tfrmtrend::ChartItemAt(int x, int y, int width, int height)
{
    return form_.SumChart().SumAt(x, y, width, height, ChartMetrics(chart_.Handle(), font_), dpi_);
}

std::string Tfrmtrend::ChartItemText(int item)
{
    return form_.SumChart().HoverText(item);
}

} // namespace vostrel::win32
