// Each tool window's first show beside its floor (toolfloor.h).
#pragma once

namespace vostrel::bench {

// Every tool window made and shown as the main window does it when asked,
// with the session on 10,000 draws, timed until its first paint: until the
// thread's messages are all handled and nothing is left to paint. Its floor
// the same way, in turns; prints each window's medians and the ratio.
void ReportToolWindows(int runs);

} // namespace vostrel::bench
