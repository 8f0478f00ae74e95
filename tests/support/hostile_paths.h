// The names a hostile or careless user hands a program where it expects a
// file: each made for real in a folder, so that every reader and writer of
// the program can be run against the same table.
#pragma once

#include <string>
#include <vector>

namespace vostrel::test {

struct THostilePath {
    const char *name;     // for the test's output
    std::string path;     // absolute, inside the folder given to HostilePaths
    bool regular = false; // a regular file (through links), which a reader may take
};

// fifo, folder, device (/dev/zero linked in), socket, a symbolic link to a
// FIFO, a dangling link, a file in a missing folder, a regular file reached
// through a symbolic link, and a regular file with a second hard link. The
// regular ones hold "earlier\n".
std::vector<THostilePath> HostilePaths(const std::string &folder);

} // namespace vostrel::test
