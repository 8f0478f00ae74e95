// A paste of many megabytes into the kill-pair field, each size in a fresh
// process so that its peak memory is its own.
#pragma once

namespace vostrel::bench {

// The child's side: opens the window, pastes megabytes MB of kill pairs
// into 杀二码, then leaves the window idle with that field focused. Prints its
// figures on one line for ReportHugePastes.
int HugePasteOnce(int argc, char **argv, int megabytes);

// Runs HugePasteOnce in children of the program self and prints the figures.
void ReportHugePastes(const char *self);

} // namespace vostrel::bench
