// The one Win32 maker of a window's controls: each control of a window's
// table made once, in its final style and font, from its kind and flags, and
// handed to the renderer; and placed where the window's layout puts it. What
// is truly a window's own (which list a table shows, the chart it paints, a
// field's extra manners) comes through a small hook, not a switch over kinds.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "form/kit/controls.h"
#include "u_ctlview.h"
#include "winapi.h"

namespace vostrel::win32 {

class TVirtualList;
class TChartControl;

class TOwnControls {
public:
    // A table's list and whether one row at a time is selected.
    struct TTable {
        TVirtualList &list;
        bool oneRow = false;
    };
    virtual TTable Table(int control);
    virtual TChartControl &Chart(int control);
    // Whatever the window adds to a control once it is made and known to the
    // renderer: frozen columns, a chart read again, a field's own keys.
    virtual void Made(int /*control*/, HWND /*hwnd*/) {}

protected:
    ~TOwnControls() = default;
};

struct TMaking {
    HWND parent;
    TWinControls &controls;
    std::span<const form::TControlEntry> table;
    // The controls made first, in this order, as Tab walks them; the rest
    // after them in the table's.
    std::span<const int> order;
    const char *part; // names the window when a control cannot be made
    HFONT font = nullptr;
    int dpi = 96;
    // Where each control goes, when it is known before the controls are
    // made: then none is moved after.
    std::span<const form::TRect> places = {};
    TOwnControls *own = nullptr;
    int firstId = 100;
    int firstArrowsId = 200;
};

void MakeControls(const TMaking &making);

// Every control, and a number field's arrows, at its place; a
// scrolled label's text fitted again to its new size.
void PlaceControls(const TWinControls &controls, std::span<const form::TRect> places, int dpi);

// A window's own ids as the maker counts them.
template <class TId, std::size_t count> std::vector<int> OrderOf(const std::array<TId, count> &order)
{
    std::vector<int> ids;
    ids.reserve(count);
    for (TId id : order)
        ids.push_back(static_cast<int>(id));
    return ids;
}

} // namespace vostrel::win32
