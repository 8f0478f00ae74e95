/*
 * Gives the Windows benchmarks one set of helpers. Sorted-sample timing reports, message pumps and
 * temporary files. The pumps all dispatch this thread's messages the same way and differ only in
 * when they stop. DispatchUntil stops on a caller's test, DispatchUntilIdle on an empty queue, and
 * DispatchUntilPainted once no visible window in a tree has an update region. TDrawsFile and
 * TTempPath name their file after the process id and delete it in their destructors, so each lives
 * exactly as long as its object.
 */
#include "benchkit.h"

#include <algorithm>
#include <cstdio>

namespace vostrel::bench {

namespace {

std::wstring TempName(const wchar_t *stem, const wchar_t *extension)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps bench processes running side by side from sharing a file.
    return std::wstring(temp) + stem + std::to_wstring(GetCurrentProcessId()) + extension;
}

std::string Utf8Of(const std::wstring &text)
{
    // With length -1 the first call counts the terminating NUL, so the string is sized one too
    // long and the NUL is dropped after the copy.
    std::string out(static_cast<std::size_t>(
                        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr,
                        nullptr);
    out.pop_back(); // the NUL
    return out;
}

} // namespace

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // Indexes into the sorted samples: with 5 runs the median is samples[2] and the quartiles are
    // samples[1] and samples[3].
    std::printf("%-44s median %7.2f ms  quartiles %7.2f-%7.2f  min %7.2f  max %7.2f  (%zu runs)\n", what,
                samples[n / 2], samples[n / 4], samples[(3 * n) / 4], samples.front(), samples.back(), n);
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    // An empty set gives 0 rather than indexing into nothing.
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

void DispatchUntil(const std::function<bool()> &done)
{
    const Clock::time_point start = Clock::now();
    MSG message;
    // On timeout this returns without any sign, so callers must check their own condition
    // afterwards.
    while (!done() && Clock::now() - start < std::chrono::seconds(20)) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            // The 5 ms wait bounds how long done() can go unpolled when no message arrives.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
}

void DispatchUntilIdle()
{
    MSG message;
    // Never waits: it stops as soon as PeekMessageW finds nothing, which includes any pending
    // paint.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

namespace {

bool WaitsForPaint(HWND window)
{
    // With a null rectangle GetUpdateRect only reports whether the update region is non-empty.
    // Hidden windows never count as waiting.
    return IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE);
}

BOOL CALLBACK ChildWaits(HWND child, LPARAM waits)
{
    if (!WaitsForPaint(child))
        return TRUE;
    *reinterpret_cast<bool *>(waits) = true;
    // Returning FALSE ends the enumeration at the first child still waiting.
    return FALSE;
}

bool Painted(HWND window)
{
    bool waits = WaitsForPaint(window);
    // EnumChildWindows reaches every descendant, not just direct children.
    if (!waits)
        EnumChildWindows(window, &ChildWaits, reinterpret_cast<LPARAM>(&waits));
    return !waits;
}

} // namespace

void DispatchUntilPainted(HWND window)
{
    const Clock::time_point start = Clock::now();
    MSG message;
    while (!Painted(window) && Clock::now() - start < std::chrono::seconds(10)) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
    }
}

TDrawsFile::TDrawsFile() : path_(TempName(L"vostrel-bench-draws-", L".csv"))
{
    std::string bytes = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    for (int i = 0; i < 10000; ++i) {
        char line[40];
        // Issue numbers run from 1000001 up, and each draw is (i*379+17)%1000. For example i=0
        // gives 017 and i=1 gives 396.
        std::snprintf(line, sizeof line, "%d,2026-01-01,%03d\r\n", 1000001 + i, (i * 379 + 17) % 1000);
        bytes += line;
    }
    // CREATE_ALWAYS replaces a file this process left behind under the same name.
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

TDrawsFile::~TDrawsFile()
{
    DeleteFileW(path_.c_str());
}

std::string TDrawsFile::Utf8Path() const
{
    return Utf8Of(path_);
}

// Only a name is made here. No file is created.
TTempPath::TTempPath(const wchar_t *stem) : path_(TempName(stem, L".tmp")) {}

TTempPath::~TTempPath()
{
    // Runs whether or not anything created the file, and the result is not checked.
    DeleteFileW(path_.c_str());
}

std::string TTempPath::Utf8() const
{
    return Utf8Of(path_);
}

} // namespace vostrel::bench
