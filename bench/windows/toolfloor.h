// The floor a tool window's first show is measured against: the window's own
// controls, each of its class and style at its place, in the program's font
// and visual style, a list view with its columns, the chart control with
// nothing to chart, in a plain window of the same size; no program behind
// them, no rows, no tooltips. Read from a made window, so that the floor
// follows the window whatever makes its controls.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace vostrel::bench {

struct TFloorColumn {
    std::wstring text;
    int width = 0;
    int format = 0;
};

struct TFloorControl {
    std::wstring className, text;
    DWORD style = 0, exStyle = 0;
    RECT place{};         // in the parent's client area
    DWORD listStyle = 0;  // a list view's extended style
    bool checked = false; // a radio or a check box
    std::vector<TFloorColumn> columns;
};

struct TFloorShape {
    std::wstring title;
    DWORD style = 0, exStyle = 0;
    RECT outer{};
    std::vector<TFloorControl> controls;
};

// The direct children of a made window, in their order.
TFloorShape FloorShapeOf(HWND window);

class TFloorWindow {
public:
    // Made hidden, as the tool windows are.
    explicit TFloorWindow(const TFloorShape &shape);
    ~TFloorWindow();
    TFloorWindow(const TFloorWindow &) = delete;
    TFloorWindow &operator=(const TFloorWindow &) = delete;

    HWND Handle() const { return hwnd_; }
    // As a tool window shows itself: shown and brought to the front.
    void Show();

private:
    class TCharts;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    std::unique_ptr<TCharts> charts_;
};

} // namespace vostrel::bench
