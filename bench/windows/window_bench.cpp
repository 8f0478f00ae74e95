// Benchmarks of the Windows window program, run under Wine with a running
// wineserver (make bench-windows), each beside its floor and taken in turns so
// that both see the same load: start-up of vostrel.exe until its window is
// shown, beside a floor of the main window's controls in the same visual
// style and font with no program behind them (and a window with one label),
// built with the same compiler; Filter from the Enter key until the results are shown, beside
// the same text set into a bare multi-line edit control; and the draws and
// trend windows opened on 10,000 draws, and the trend chart scrolled; and
// every tool window's first show beside its floor (toolwindows.h). Built with
// the program's manifest, so that the windows it makes have the visual style
// vostrel.exe's have.
// Usage: window_bench.exe PATH\TO\vostrel.exe [PATH\TO\controls_window.exe [PATH\TO\onelabel_window.exe]]
#include "ui/win32/main/u_main.h"

#include <commctrl.h> // after windows.h, which u_main.h brings

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchkit.h"
#include "drawsfile.h"
#include "form/main/layout.h"
#include "form/session/session.h"
#include "toolwindows.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/trend/trendwindow.h"

namespace {

namespace form = vostrel::form;
using vostrel::bench::Clock;
using vostrel::bench::DispatchUntil;
using vostrel::bench::Median;
using vostrel::bench::Milliseconds;
using vostrel::bench::Report;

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

// vostrel.exe and its floors in turns, each run a fresh process; the order
// turns round every run, as the one after pays for the one before's exit.
// The goal's ratio is against the floor with the main window's controls; the
// one-label window's is printed as well, for comparison with older figures.
void ReportStartUp(const std::wstring &exe, const std::wstring &controls, const std::wstring &oneLabel,
                   int runs)
{
    struct TProgram {
        const std::wstring &exe;
        const wchar_t *className;
        std::vector<double> samples;
    };
    std::vector<TProgram> programs{{exe, vostrel::win32::Tfrmmain::kClassName, {}}};
    if (!controls.empty())
        programs.push_back({controls, L"TControlsFloor", {}});
    if (!oneLabel.empty())
        programs.push_back({oneLabel, L"TOneLabel", {}});
    for (int i = 0; i < runs; ++i)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            TProgram &program = programs[(k + static_cast<std::size_t>(i)) % programs.size()];
            const double ms = StartUpOnce(program.exe, program.className);
            if (ms < 0)
                return;
            program.samples.push_back(ms);
        }
    Report("start-up to window shown (running wineserver)", programs[0].samples);
    if (!controls.empty()) {
        Report("the main window's controls (the floor)", programs[1].samples);
        std::printf("%-44s %8.2f  (goal: at most 1.10)\n", "start-up / floor, medians",
                    Median(programs[0].samples) / Median(programs[1].samples));
    }
    if (!oneLabel.empty()) {
        Report("one-label window (the old floor)", programs.back().samples);
        std::printf("%-44s %8.2f\n", "start-up / one-label window, medians",
                    Median(programs[0].samples) / Median(programs.back().samples));
    }
}

// A bare multi-line edit control, styled and sized as the results box, in a
// plain window: the least that showing a Filter's text can cost.
class TBareBox {
public:
    TBareBox()
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"TBareBox";
        RegisterClassExW(&wc);
        const form::TRect box = form::MainLayout(96)[static_cast<std::size_t>(form::TControl::memcode)];
        window_ = CreateWindowExW(0, wc.lpszClassName, L"floor", WS_OVERLAPPEDWINDOW, 0, 0, form::kOuterWidth,
                                  form::kOuterHeight, nullptr, nullptr, wc.hInstance, nullptr);
        edit_ = CreateWindowExW(
            WS_EX_CLIENTEDGE, L"EDIT", L"",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, box.left,
            box.top, box.width, box.height, window_, nullptr, wc.hInstance, nullptr);
        SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }
    ~TBareBox() { DestroyWindow(window_); }
    TBareBox(const TBareBox &) = delete;
    TBareBox &operator=(const TBareBox &) = delete;

    double SetOnce(const std::wstring &text)
    {
        SetWindowTextW(edit_, L"");
        UpdateWindow(window_);
        const Clock::time_point start = Clock::now();
        SetWindowTextW(edit_, text.c_str());
        UpdateWindow(window_);
        return Milliseconds(Clock::now() - start);
    }

private:
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A Filter from Enter to the results painted, and the same text set into the
// bare box, in turns.
void ReportFilter(const wchar_t *draw, const wchar_t *kill, const wchar_t *banker, int runs)
{
    using vostrel::form::TControl;
    vostrel::win32::Tfrmmain window(false);
    window.Show();
    TBareBox bare;
    std::vector<double> filter, floor;
    std::wstring results;
    for (int i = 0; i < runs; ++i) {
        SetForegroundWindow(window.Handle());
        SetWindowTextW(window.Control(TControl::memcode), L"");
        SetWindowTextW(window.Control(TControl::edtcode), draw);
        SetWindowTextW(window.Control(TControl::edtreima), kill);
        SetWindowTextW(window.Control(TControl::edtdanma), banker);
        SetFocus(window.Control(TControl::edtcode));
        window.DispatchPending();
        UpdateWindow(window.Handle());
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
        filter.push_back(Milliseconds(Clock::now() - start));
        if (results.empty())
            results = WindowText(window.Control(TControl::memcode));
        floor.push_back(bare.SetOnce(results));
    }
    // Every number is three digits, whatever separates them.
    const auto numbers =
        std::count_if(results.begin(), results.end(), [](wchar_t c) { return std::iswdigit(c); }) / 3;
    char what[64];
    std::snprintf(what, sizeof(what), "Filter %ls/%ls/%ls, Enter to %ld shown", draw, kill, banker,
                  static_cast<long>(numbers));
    Report(what, filter);
    Report("the same text into a bare edit (the floor)", floor);
    std::printf("%-44s %8.2f\n", "Filter / floor, medians", Median(filter) / Median(floor));
}

void PaintNow(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Each window made, as the main window makes it when asked, until the file
// is read on its thread and the window painted with what it read.
void ReportDrawsWindows(int runs)
{
    using vostrel::win32::Tfrmdraws;
    using vostrel::win32::Tfrmtrend;
    vostrel::bench::TDrawsFile file;
    vostrel::form::TSession session;
    session.ChooseDraws(vostrel::DrawsPlaceAt(file.Utf8Path()));
    std::vector<double> draws, trend, scroll;
    std::array<std::vector<double>, 4> trendSteps;
    int drawRows = 0, trendRows = 0;
    for (int i = 0; i < runs; ++i) {
        Clock::time_point start = Clock::now();
        auto d = std::make_unique<Tfrmdraws>(session);
        d->Show();
        DispatchUntil([&] { return !d->Form().Waiting(); });
        PaintNow(d->Handle());
        draws.push_back(Milliseconds(Clock::now() - start));
        drawRows = d->Form().Table().Rows();
        d.reset();

        // In steps, to say where the time goes.
        start = Clock::now();
        auto t = std::make_unique<Tfrmtrend>(session);
        const Clock::time_point made = Clock::now();
        t->Show();
        const Clock::time_point shown = Clock::now();
        DispatchUntil([&] { return !t->Form().Reading(); });
        const Clock::time_point read = Clock::now();
        PaintNow(t->Handle());
        const Clock::time_point painted = Clock::now();
        trend.push_back(Milliseconds(painted - start));
        trendSteps[0].push_back(Milliseconds(made - start));
        trendSteps[1].push_back(Milliseconds(shown - made));
        trendSteps[2].push_back(Milliseconds(read - shown));
        trendSteps[3].push_back(Milliseconds(painted - read));
        trendRows = t->Form().Trend().draws;
        t.reset();
    }

    // The chart of all the draws, a page a step, each step painted at once.
    auto t = std::make_unique<Tfrmtrend>(session);
    t->Show();
    DispatchUntil([&] { return !t->Form().Reading(); });
    SendMessageW(t->Control(vostrel::form::TTrControl::radall), BM_CLICK, 0, 0);
    DispatchUntil([&] { return !t->Form().Reading(); });
    HWND list = t->Control(vostrel::form::TTrControl::grdtrend);
    PaintNow(t->Handle());
    const int rows = ListView_GetItemCount(list);
    RECT client{};
    GetClientRect(list, &client);
    for (int step = 0; step < 200; ++step) {
        const Clock::time_point start = Clock::now();
        if (ListView_GetTopIndex(list) + ListView_GetCountPerPage(list) >= rows)
            ListView_EnsureVisible(list, 0, FALSE);
        else
            ListView_Scroll(list, 0, client.bottom);
        UpdateWindow(list);
        scroll.push_back(Milliseconds(Clock::now() - start));
    }

    char what[80];
    std::snprintf(what, sizeof what, "draws window shown on %d draws", drawRows);
    Report(what, draws);
    std::snprintf(what, sizeof what, "trend window shown on %d draws", trendRows);
    Report(what, trend);
    const char *steps[] = {"  made, with its controls", "  shown", "  file read and tables filled",
                           "  painted"};
    for (std::size_t i = 0; i < trendSteps.size(); ++i)
        Report(steps[i], trendSteps[i]);
    std::snprintf(what, sizeof what, "trend chart of %d rows, a page a step", rows);
    Report(what, scroll);
    std::printf("%-44s %8s\n", "  each step within a 60 Hz frame (16.7 ms)",
                Median(scroll) < 16.7 ? "yes" : "no");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    // The draws and trend windows alone, without the start-ups and Filter runs;
    // or the tool windows' first shows beside their floors alone.
    if (argc == 2 && std::wstring(argv[1]) == L"--windows") {
        ReportDrawsWindows(21);
        return 0;
    }
    if (argc >= 2 && std::wstring(argv[1]) == L"--tools") {
        vostrel::bench::ReportToolWindows(21, argc > 2 ? vostrel::win32::Narrow(argv[2]) : std::string());
        return 0;
    }
    if (argc < 2) {
        std::printf("usage: window_bench.exe PATH\\TO\\vostrel.exe [PATH\\TO\\controls_window.exe "
                    "[PATH\\TO\\onelabel_window.exe]]\n");
        return 2;
    }
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (GetFileAttributesExW(argv[1], GetFileExInfoStandard, &file))
        std::printf("%-44s %8lu bytes\n", "vostrel.exe size", file.nFileSizeLow);
    ReportStartUp(argv[1], argc > 2 ? argv[2] : L"", argc > 3 ? argv[3] : L"", 41);
    ReportFilter(L"123", L"", L"", 61);
    ReportFilter(L"123", L"12", L"5", 61);
    ReportDrawsWindows(21);
    vostrel::bench::ReportToolWindows(21);
    return 0;
}
