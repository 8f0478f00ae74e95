// Start-up of a window program as the X server sees it: from just before the
// process is started to the MapNotify of its first top-level window.
#pragma once

#include <string>
#include <vector>

namespace vostrel::bench {

struct TStartup {
    double mapMs = 0; // fork to MapNotify
    double cpuMs = 0; // user and system time the process had used by then
    long peakKb = 0;  // the process's peak resident memory when it was stopped
};

// Starts program with no arguments, waits for its window to be mapped, then
// ends it. Throws std::runtime_error when there is no X display or the window
// does not appear within 20 s.
TStartup MeasureStartup(const std::string &program);

double Median(std::vector<double> values);

} // namespace vostrel::bench
