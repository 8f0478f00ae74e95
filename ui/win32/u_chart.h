// A chart's primitives (form::TChartLayout) painted with GDI, for every
// window that shows one: the back-test's and the trend's sums. Painted into
// a bitmap and put on screen at once, so a resize or new figures never
// flicker.
#pragma once

#include <functional>

#include "chartlayout.h"
#include "winapi.h"

namespace vostrel::win32 {

// Paints chart's client area in font: layout gets the area's size and the
// font's metrics, and gives what to paint.
void PaintChartWindow(HWND chart, HFONT font,
                      const std::function<const form::TChartLayout &(int width, int height,
                                                                     const form::TTextMetrics &)> &layout);
// The metrics a chart's labels are laid out by, of the font selected in dc.
form::TTextMetrics ChartMetrics(HDC dc);
// The same for a chart window drawn in font.
form::TTextMetrics ChartMetrics(HWND chart, HFONT font);

} // namespace vostrel::win32
