// Benchmarks of the Windows window program, run under Wine with a running
// wineserver (make bench-windows): start-up of vostrel.exe until its window
// is shown, beside a one-label window built with the same compiler (taken in
// turns, so both see the same load), and Filter from the Enter key until the
// results are shown.
// Usage: window_bench.exe PATH\TO\vostrel.exe [PATH\TO\onelabel_window.exe]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "u_main.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

void Report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-44s median %8.2f ms  min %8.2f ms  max %8.2f ms  (%zu runs)\n", what,
                samples[samples.size() / 2], samples.front(), samples.back(), samples.size());
}

double Median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

HWND FindShownWindow(const wchar_t *className, DWORD processId)
{
    HWND window = FindWindowW(className, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return window && pid == processId && IsWindowVisible(window) ? window : nullptr;
}

// From the process's creation until its window of that class is shown (on
// Wine: mapped on the X display); -1 if it did not start.
double StartUpOnce(const std::wstring &exe, const wchar_t *className)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + exe + L"\"";
    const Clock::time_point start = Clock::now();
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::printf("cannot start %ls\n", exe.c_str());
        return -1;
    }
    HWND window = nullptr;
    while (!(window = FindShownWindow(className, process.dwProcessId)) &&
           Clock::now() - start < std::chrono::seconds(30))
        Sleep(1);
    const double ms = Milliseconds(Clock::now() - start);
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return ms;
}

// vostrel.exe and the one-label window in turns, each run a fresh process;
// which goes first alternates, as the one after pays for the other's exit.
void ReportStartUp(const std::wstring &exe, const std::wstring &oneLabel, int runs)
{
    std::vector<double> window, label;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 && !oneLabel.empty())
            label.push_back(StartUpOnce(oneLabel, L"TOneLabel"));
        window.push_back(StartUpOnce(exe, vostrel::win32::Tfrmmain::kClassName));
        if (i % 2 == 0 && !oneLabel.empty())
            label.push_back(StartUpOnce(oneLabel, L"TOneLabel"));
    }
    if (std::find(window.begin(), window.end(), -1.0) != window.end() ||
        std::find(label.begin(), label.end(), -1.0) != label.end())
        return;
    Report("start-up to window shown (running wineserver)", window);
    if (label.empty())
        return;
    Report("one-label window, same compiler (the floor)", label);
    std::printf("%-44s %8.2f\n", "start-up / floor, medians", Median(window) / Median(label));
}

std::vector<double> FilterFromEnter(int runs)
{
    using vostrel::form::TControl;
    vostrel::win32::Tfrmmain window(false);
    window.Show();
    SetForegroundWindow(window.Handle());
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        SetWindowTextW(window.Control(TControl::memcode), L"");
        SetWindowTextW(window.Control(TControl::edtcode), L"123");
        SetWindowTextW(window.Control(TControl::edtreima), L"12");
        SetWindowTextW(window.Control(TControl::edtdanma), L"5");
        SetFocus(window.Control(TControl::edtcode));
        INPUT key[2]{};
        key[0].type = key[1].type = INPUT_KEYBOARD;
        key[0].ki.wVk = key[1].ki.wVk = VK_RETURN;
        key[1].ki.dwFlags = KEYEVENTF_KEYUP;
        const Clock::time_point start = Clock::now();
        SendInput(2, key, sizeof(INPUT));
        while (GetWindowTextLengthW(window.Control(TControl::memcode)) == 0 &&
               Clock::now() - start < std::chrono::seconds(10))
            window.DispatchPending();
        UpdateWindow(window.Handle()); // shown: painted, not only stored
        samples.push_back(Milliseconds(Clock::now() - start));
    }
    return samples;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::printf("usage: window_bench.exe PATH\\TO\\vostrel.exe [PATH\\TO\\onelabel_window.exe]\n");
        return 2;
    }
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (GetFileAttributesExW(argv[1], GetFileExInfoStandard, &file))
        std::printf("%-44s %8lu bytes\n", "vostrel.exe size", file.nFileSizeLow);
    ReportStartUp(argv[1], argc > 2 ? argv[2] : L"", 21);
    Report("Filter 123/12/5, Enter to results shown", FilterFromEnter(50));
    return 0;
}
