// A chart's primitives (form::TChartLayout) painted with GDI, for every
// window that shows one: the back-test's and the trend's sums. Painted into
// a bitmap and put on screen at once, so a resize or new figures never
// flicker.
#pragma once

#include <functional>
#include <string>

#include "form/kit/chartlayout.h"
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

// A chart as a control of a window: a child painted whole by the painter
// above, with a tip that follows the pointer from item to item (a period, a
// sum) and goes when it leaves.
class TChartControl {
public:
    // What the window tells of its chart.
    class THost {
    public:
        virtual ~THost() = default;
        virtual const form::TChartLayout &ChartLayout(int width, int height,
                                                      const form::TTextMetrics &metrics) = 0;
        // The item under the pointer in a chart of this size, or -1.
        virtual int ChartItemAt(int x, int y, int width, int height) = 0;
        virtual std::string ChartItemText(int item) = 0; // GBK
    };
    // tipWidth: at 96 DPI, the narrowest the tip breaks its lines at.
    TChartControl(THost &host, int tipWidth) : host_(host), tipWidth_(tipWidth) {}

    // The chart as a child of parent with this id and style, with its tip
    // (without one, the chart still works).
    HWND Create(HWND parent, int id, DWORD style);
    HWND Handle() const { return chart_; }
    HWND Tip() const { return tip_; }
    void SetFont(HFONT font, int dpi);
    // New figures: painted again, and the tip gone with what it told.
    void Changed();
    void HideTip();

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void MouseMove(int x, int y);

    THost &host_;
    const int tipWidth_;
    HWND parent_ = nullptr;
    HWND chart_ = nullptr;
    HWND tip_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    int hover_ = -1;
    std::wstring tipText_;
};

} // namespace vostrel::win32
