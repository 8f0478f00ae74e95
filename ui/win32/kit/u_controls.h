// Native pieces every window is made of: texts of many lines, the number
// fields and their arrows (which the control renderer drives), progress bars,
// the busy cursor and a window's first place on the screen.
#pragma once

#include <string>
#include <string_view>

#include "form/kit/formkit.h"
#include "winapi.h"

namespace vostrel::win32 {

// A control's text as the form reads it (GBK).
std::string ControlText(HWND control);
// Sets a multi-line edit's text (GBK); lines end in "\n" as the form writes
// them, which the edit breaks at only as CR LF.
void SetLinesText(HWND edit, std::string_view ansiText);
// Called once a multi-line edit has its new size: an edit sets its scroll
// bar when its text is set, not when it is made smaller, so the text is set
// again (the lines scrolled past stay scrolled past).
void RefitLines(HWND edit);

// A number field is an edit field holding the number and its suffix
// ("2.00 元"), or the minimum's own word ("全部"), with up-down arrows beside
// it; the arrows and the Up and Down keys step the number by the range's
// step, decimals and all, which the arrows cannot do themselves. The arrows
// send UDN_DELTAPOS to parent, whose handler calls StepNumber.
HWND CreateArrows(HWND parent, HWND field, int id);
// The number the field holds, rounded and within the range; what is no
// number leaves last, the number it held before.
double FieldNumber(HWND field, const form::TNumberRange &range, double last);
// Shows value, fitted to the range, and returns it as shown. Only a text that
// differs is written, so no change notice comes for the same number.
double ShowNumber(HWND field, const form::TNumberRange &range, double value);
double StepNumber(HWND field, const form::TNumberRange &range, double last, int steps);
// A field at its place, its arrows (when it has them) at the place's right end.
void PlaceField(HWND field, HWND arrows, form::TRect place, int dpi);

// A progress bar of 0 to 1000: per mille, or -1 for a source of unknown size
// (the bar then only shows activity).
HWND CreateProgressBar(HWND parent, int id);
void SetProgressBar(HWND bar, int permille);
// The wait cursor at once while the pointer is over window.
void ShowBusyCursor(HWND window, bool busy);

// Centred on the work area, and no larger than it: at a high resolution on a
// small screen a window's own size would reach past the screen's edges.
RECT FirstPlace(int clientWidth, int clientHeight, DWORD style, int dpi);

} // namespace vostrel::win32
