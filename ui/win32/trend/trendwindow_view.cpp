// The trend window's own painting: a drawn digit stands out in its cell of
// the trend list, and the sums' chart is what the form lays out, with a tip
// for the sum under the pointer.
#include "trendwindow.h"

#include <commctrl.h> // after windows.h, which trendwindow.h brings

#include "form/main/layout.h"
#include "ui/win32/kit/u_chart.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TTrControl;

namespace {

// The colours of a drawn digit, its place's, as the Qt window shows it.
constexpr COLORREF kDrawnText = RGB(255, 255, 255);

COLORREF Colour(form::TRgb rgb)
{
    return RGB(rgb.r, rgb.g, rgb.b);
}
// The list's first column is its hidden spacer (u_list.cpp).
constexpr int kSpacer = 1;

} // namespace

LRESULT Tfrmtrend::TrendCustomDraw(NMHDR &header) const
{
    auto &draw = reinterpret_cast<NMLVCUSTOMDRAW &>(header);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_POSTPAINT:
        return frozenTrend_.CustomDraw(draw);
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const int row = static_cast<int>(draw.nmcd.dwItemSpec);
        const int column = draw.iSubItem - kSpacer;
        const form::TTrendTable &table = form_.TrendTable();
        const form::TTrendCell kind =
            column >= 0 && row < table.Rows() ? table.Kind(row, column) : form::TTrendCell::Plain;
        const bool drawn = kind == form::TTrendCell::Drawn;
        // Each cell sets its own colours: what one set stays for the next.
        draw.clrText = drawn ? kDrawnText : GetSysColor(COLOR_WINDOWTEXT);
        draw.clrTextBk =
            drawn ? Colour(form::TTrendTable::PlaceColour(form::TTrendTable::PlaceOf(column))) : RowBack(row);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

int Tfrmtrend::DigitColumnWidth(int column, int digit) const
{
    // A miss of a few hundred draws still fits.
    return form::TTrendTable::PlaceOf(column) >= 0
               ? form::TTrendTable::ColumnChars(column) * digit + form::Scale(3, dpi_)
               : 0;
}

COLORREF Tfrmtrend::RowBack(int row) const
{
    const form::TTrendTable &table = form_.TrendTable();
    return row >= table.DrawRows() && row < table.Rows() ? Colour(form::TTrendTable::StatTint())
                                                         : GetSysColor(COLOR_WINDOW);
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
