// The back-test chart as the shared chart control asks for it: the layout of
// form::TChartData, kept while neither the report nor the size changes, and
// the period under the pointer with what the form tells of it.
#include "backtestwindow.h"

#include "ui/win32/kit/u_chart.h"

namespace vostrel::win32 {

const form::TChartLayout &Tfrmbacktest::ChartLayout(int width, int height, const form::TTextMetrics &metrics)
{
    if (chartStale_ || chartSize_.cx != width || chartSize_.cy != height) {
        chartLayout_ = form_.Chart().Layout(width, height, metrics);
        chartSize_ = SIZE{width, height};
        chartStale_ = false;
    }
    return chartLayout_;
}

int Tfrmbacktest::ChartItemAt(int x, int y, int width, int height)
{
    return form_.Chart().PeriodAt(x, y, width, height);
}

std::string Tfrmbacktest::ChartItemText(int item)
{
    return form_.Chart().HoverText(item);
}

} // namespace vostrel::win32
