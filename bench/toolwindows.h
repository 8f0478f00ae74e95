// Each Qt tool window's first show beside its floor (toolfloor.h).
#pragma once

#include <string>

namespace vostrel::bench {

// Every tool window made and shown as the main window does it when asked,
// with the session on 10,000 draws, timed until its first paint; its floor
// the same way, in turns. Prints each window's medians and the ratio; only
// the window named only, when one is. Needs
// a QApplication.
void ReportToolWindows(int runs, const std::string &only = {});

} // namespace vostrel::bench
