// Runs a program the way a shell would and collects what it printed, so that
// the built binaries can be tested end to end.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vostrel::test {

struct TProcessResult {
    std::string out;
    std::string err;
    int status = -1; // exit status, or 128 + signal number
    long peakKb = 0; // the child's peak resident memory
};

struct TProcessOptions {
    std::string input;                    // written to standard input, then closed
    std::size_t inputRepeat = 1;          // how many times input is written: huge
                                          // input without holding it here
    std::vector<std::string> environment; // extra NAME=value entries
    std::function<void()> inChild;        // runs in the child before exec; only
                                          // async-signal-safe calls (no allocation)
};

TProcessResult RunProcess(const std::vector<std::string> &argv, const TProcessOptions &options = {});

// Reads a whole file; a missing file reads as "<missing>".
std::string ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const std::string &bytes);

// Who must be able to enter a temporary folder.
enum class TReach {
    Owner,    // under TMPDIR, as the system made it
    Everyone, // under /tmp whatever TMPDIR says, mode 0755: for what a test
              // runs as another user
};

// A fresh folder under the system's temporary folder, removed by the destructor.
class TTempDir {
public:
    explicit TTempDir(TReach reach = TReach::Owner);
    ~TTempDir();
    TTempDir(const TTempDir &) = delete;
    TTempDir &operator=(const TTempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A copy of a program that another user can run. The build folder may sit
// where only its owner can enter (a home of mode 0700 on a fresh system), and
// then no other user can exec the program there. The copy keeps the program's
// name; a sanitizer suppressions file named in LSAN_OPTIONS is copied too, since
// the sanitizer reads it at exit. All of it is removed by the destructor.
class TProgramCopy {
public:
    explicit TProgramCopy(const std::string &program);
    const std::string &path() const { return path_; }
    // NAME=value entries for the child: the sanitizer options pointing at the copies.
    const std::vector<std::string> &environment() const { return environment_; }

private:
    TTempDir dir_{TReach::Everyone};
    std::string path_;
    std::vector<std::string> environment_;
};

} // namespace vostrel::test
