// Each Qt tool window's first show beside its floor (toolfloor.h).
#pragma once

namespace vostrel::bench {

// Every tool window made and shown as the main window does it when asked,
// with the session on 10,000 draws, timed until its first paint; its floor
// the same way, in turns. Prints each window's medians and the ratio. Needs
// a QApplication.
void ReportToolWindows(int runs);

} // namespace vostrel::bench
