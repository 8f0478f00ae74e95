// Each tool window's first show beside its floor (toolfloor.h).
#pragma once

#include <string>

namespace vostrel::bench {

// Every tool window made and shown as the main window does it when asked,
// with the session on 10,000 draws, timed until its first paint: until it
// and every control of it in sight have been painted. Its floor
// the same way, in turns; prints each window's medians and the ratio. Only
// the window named only, when one is.
void ReportToolWindows(int runs, const std::string &only = {});

} // namespace vostrel::bench
