// What the Windows benchmarks share: timing and its report, a message loop
// run until a condition or until idle, and a draws file of their own.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vostrel::bench {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d);
// The median and, for the spread, the quartiles and the extremes.
void Report(const char *what, std::vector<double> samples);
double Median(std::vector<double> samples);

// This thread's messages until done says so (20 s at most).
void DispatchUntil(const std::function<bool()> &done);
// This thread's messages until none is left: what was posted meanwhile
// handled, and every window that needed painting painted.
void DispatchUntilIdle();
// This thread's messages until window and every child of it in sight have
// been painted (10 s at most): its first paint, once it has just been shown.
// What it leaves for later (a timer's) waits.
void DispatchUntilPainted(HWND window);

// 10,000 made-up draws in a file of the bench's own, never the player's.
class TDrawsFile {
public:
    TDrawsFile();
    ~TDrawsFile();
    TDrawsFile(const TDrawsFile &) = delete;
    TDrawsFile &operator=(const TDrawsFile &) = delete;

    std::string Utf8Path() const;

private:
    std::wstring path_;
};

// An empty file's name in the temporary folder, removed with this.
class TTempPath {
public:
    explicit TTempPath(const wchar_t *stem);
    ~TTempPath();
    TTempPath(const TTempPath &) = delete;
    TTempPath &operator=(const TTempPath &) = delete;

    std::string Utf8() const;

private:
    std::wstring path_;
};

} // namespace vostrel::bench
