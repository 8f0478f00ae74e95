// Prints where the window and its controls are, for the DPI test to start at
// another resolution: "window DPI WIDTH HEIGHT", "client LEFT TOP"
// (where the client area starts in the window), then "NAME LEFT TOP WIDTH HEIGHT",
// then "fit NAME NEEDED HAVE": the pixels the longest text a control shows
// takes in its own font, and the pixels it has for it.
// With the argument "backtest", "ledger" or "record", the same of that window,
// its client size as "client WIDTH HEIGHT"; a number field's place takes in
// its arrows. With "fit backtest", "fit conditions", "fit ledger", "fit draws" or "fit trend",
// that window at its
// least size filled with long texts, and for each of its texts
// "fit WINDOW NAME fits|cut NEEDW NEEDH in WIDTH HEIGHT: TEXT".
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "drawsfile.h"
#include "ledgerfile.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/conditions/conditionswindow.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/ledger/ledgerwindow.h"
#include "ui/win32/main/u_main.h"
#include "ui/win32/record/recorddialog.h"
#include "ui/win32/trend/trendwindow.h"

namespace {

RECT PlaceIn(HWND control, HWND window)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

void PrintFont(HWND control)
{
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    std::printf("font %ld\n", font.lfHeight);
}

int ProbeBacktest()
{
    using vostrel::form::TBtControl;
    vostrel::win32::Tfrmmain window(false);
    window.OpenWindow(vostrel::form::TWindow::Backtest);
    const vostrel::win32::Tfrmbacktest &bt = *window.Backtest();
    RECT outer;
    GetWindowRect(bt.Handle(), &outer);
    RECT client;
    GetClientRect(bt.Handle(), &client);
    std::printf("window %d %ld %ld\nclient %ld %ld\n", bt.Dpi(), outer.right - outer.left,
                outer.bottom - outer.top, client.right, client.bottom);
    for (std::size_t i = 0; i < vostrel::form::kBtControlCount; ++i) {
        const auto control = static_cast<TBtControl>(i);
        RECT r = PlaceIn(bt.Control(control), bt.Handle());
        if (HWND arrows = bt.Arrows(control))
            r.right = PlaceIn(arrows, bt.Handle()).right;
        std::printf("%s %ld %ld %ld %ld\n", vostrel::form::BtEntry(control).name, r.left, r.top,
                    r.right - r.left, r.bottom - r.top);
    }
    PrintFont(bt.Control(TBtControl::btnrun));
    return 0;
}

// A window of the ledger's: its controls by their names, a number field with
// the arrows arrowsOf gives it.
template <class TControl, std::size_t N, class TWindow, class TName, class TArrows>
void PrintWindow(const TWindow &window, const TName &name, const TArrows &arrowsOf)
{
    RECT outer;
    GetWindowRect(window.Handle(), &outer);
    RECT client;
    GetClientRect(window.Handle(), &client);
    std::printf("window %d %ld %ld\nclient %ld %ld\n", window.Dpi(), outer.right - outer.left,
                outer.bottom - outer.top, client.right, client.bottom);
    for (std::size_t i = 0; i < N; ++i) {
        const auto control = static_cast<TControl>(i);
        RECT r = PlaceIn(window.Control(control), window.Handle());
        if (HWND arrows = arrowsOf(control))
            r.right = PlaceIn(arrows, window.Handle()).right;
        std::printf("%s %ld %ld %ld %ld\n", name(control), r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

int ProbeLedger()
{
    using vostrel::form::TLgControl;
    vostrel::form::TSession session;
    const vostrel::win32::Tfrmledger ledger(session);
    PrintWindow<TLgControl, vostrel::form::kLgControlCount>(
        ledger, [](TLgControl c) { return vostrel::form::LgEntry(c).name; },
        [&](TLgControl c) { return ledger.Arrows(c); });
    PrintFont(ledger.Control(TLgControl::btnscore));
    return 0;
}

int ProbeRecord()
{
    using vostrel::form::TRcControl;
    vostrel::form::TSession session;
    vostrel::form::TRecordDraft draft;
    draft.entry.numbers = {1, 2, 3};
    const vostrel::win32::Tfrmrecord dialog(nullptr, session, draft);
    PrintWindow<TRcControl, vostrel::form::kRcControlCount>(
        dialog, [](TRcControl c) { return vostrel::form::RcEntry(c).name; },
        [&](TRcControl c) { return c == TRcControl::spnmultiple ? dialog.Arrows() : nullptr; });
    PrintFont(dialog.Control(TRcControl::btnok));
    return 0;
}

// The pixels text takes in control's font, as the control itself draws it.
long TextWidth(HWND control, const std::wstring &text)
{
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

void PrintFits(const vostrel::win32::Tfrmmain &window)
{
    using namespace vostrel;
    // The count caption with every choice on and the largest counts: every
    // candidate, every group.
    form::TPlayChoice everything;
    for (auto &set : everything.conditions.sets)
        set = 1;
    everything.conditions.tolerance = 1;
    HWND caption = window.Control(form::TControl::lbljushu);
    RECT r;
    GetClientRect(caption, &r);
    for (const auto &[group, count] : {std::pair{false, 1000}, std::pair{true, 210}}) {
        everything.group = group;
        std::printf("fit lbljushu %ld %ld\n",
                    TextWidth(caption, win32::FromAnsi(form::PlayCountCaption(count, everything))), r.right);
    }
    // A button's text, its access key's "&" not drawn, within the button's
    // edges and its focus rectangle.
    for (const form::TWindowRow &row : form::kWindows) {
        const form::TControl button = form::ButtonOf(row.window);
        HWND control = window.Control(button);
        std::wstring text = win32::Widen(form::Entry(button).text);
        std::erase(text, L'&');
        GetClientRect(control, &r);
        std::printf("fit %s %ld %ld\n", form::Entry(button).name,
                    TextWidth(control, text) + 2 * GetSystemMetrics(SM_CXEDGE) + form::Scale(6, window.Dpi()),
                    r.right);
    }
}

void Pump(const std::function<bool()> &done)
{
    const DWORD start = GetTickCount();
    MSG message;
    while (!done() && GetTickCount() - start < 30000) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
}

std::string Utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

// The window at the least size its WM_GETMINMAXINFO allows.
void MakeLeast(HWND window)
{
    MINMAXINFO least{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&least));
    SetWindowPos(window, nullptr, 0, 0, least.ptMinTrackSize.x, least.ptMinTrackSize.y,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT client;
    GetClientRect(window, &client);
    std::printf("client %ld %ld\n", client.right, client.bottom);
}

// Measures a static or edit control's text as the control draws it: the
// same font and the same line breaking, in its own device context. A
// read-only edit may be taller than its text area when it scrolls there.
void PrintFit(const char *window, const char *name, HWND control)
{
    wchar_t kind[32] = {};
    GetClassNameW(control, kind, 32);
    const bool edit = lstrcmpiW(kind, L"Edit") == 0;
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    if ((!edit && lstrcmpiW(kind, L"Static") != 0) || !(style & WS_VISIBLE) ||
        (edit && !(style & ES_READONLY)))
        return;
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    RECT area;
    GetClientRect(control, &area);
    if (edit)
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int width = area.right - area.left, height = area.bottom - area.top;
    UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS;
    format |= !edit && (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
    if (edit || (style & SS_EDITCONTROL))
        format |= DT_EDITCONTROL;
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT need{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), -1, &need, format);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    bool scrolls = false;
    if (edit && (style & WS_VSCROLL)) {
        SCROLLINFO bar{sizeof(bar), SIF_ALL, 0, 0, 0, 0, 0};
        scrolls =
            GetScrollInfo(control, SB_VERT, &bar) && bar.nMax - bar.nMin + 1 > static_cast<int>(bar.nPage);
    }
    const bool fits = need.right <= width && (need.bottom <= height || scrolls);
    for (wchar_t &c : text)
        if (c == L'\r' || c == L'\n')
            c = L'|';
    std::printf("fit %s %s %s %ld %ld in %d %d: %s\n", window, name, fits ? "fits" : "cut", need.right,
                need.bottom, width, height, Utf8(text).c_str());
}

// A folder of the probe's own under the temporary folder.
std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"vostrel-fit-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// What a player who uses everything sees: conditions, tolerance and group
// play on, and a history under a long name.
vostrel::form::TPlayChoice LongChoice()
{
    vostrel::form::TPlayChoice choice;
    choice.conditions.sets[vostrel::kCondSum] = 0x3FC00; // 10-17
    choice.conditions.sets[vostrel::kCondSpan] = 0xFC;   // 2-7
    choice.conditions.sets[vostrel::kCondForm] = 0b110;  // 组三, 组六
    choice.conditions.tolerance = 1;
    choice.group = true;
    return choice;
}

int ProbeBacktestFit()
{
    using vostrel::form::TBtControl;
    const std::wstring folder = TempFolder();
    const std::wstring path = folder + L"\\福彩3D开奖历史-2004年10月至2024年12月全部开奖号码-已核对.txt";
    std::string history;
    unsigned seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        char line[32];
        std::snprintf(line, sizeof(line), "%d %03u\n", 2015001 + i, seed / 65536 % 1000);
        history += line;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, history.data(), static_cast<DWORD>(history.size()), &written, nullptr);
    CloseHandle(file);

    vostrel::form::TSession session;
    session.Play().Set(LongChoice());
    vostrel::win32::Tfrmbacktest bt(session);
    SetWindowTextW(bt.Control(TBtControl::edtfile), path.c_str());
    SetWindowTextW(bt.Control(TBtControl::edtkill), L"12 34 56");
    SetWindowTextW(bt.Control(TBtControl::edtbanker), L"5 8");
    HWND run = bt.Control(TBtControl::btnrun);
    SendMessageW(bt.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(run), BN_CLICKED),
                 reinterpret_cast<LPARAM>(run));
    Pump([&] { return !bt.Loading() && bt.Form().Report().periods > 0; });
    std::printf("window %d periods %d\n", bt.Dpi(), bt.Form().Report().periods);
    MakeLeast(bt.Handle());
    for (std::size_t i = 0; i < vostrel::form::kBtControlCount; ++i) {
        const auto control = static_cast<TBtControl>(i);
        PrintFit("backtest", vostrel::form::BtEntry(control).name, bt.Control(control));
    }
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

// The ledger as a player keeps it for a while: straight and group entries,
// most of them scored, one waiting for its draw, with long file names.
int ProbeLedgerFit()
{
    using vostrel::form::TLgControl;
    const std::wstring folder = TempFolder();
    const std::wstring history = folder + L"\\福彩3D开奖历史-2004年10月至2024年12月全部开奖号码-已核对.txt";
    std::string text;
    for (int i = 0; i < 300; ++i) {
        char line[32];
        std::snprintf(line, sizeof(line), "%d %03d\n", 2015001 + i, i * 7 % 1000);
        text += line;
    }
    HANDLE file = CreateFileW(history.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    const std::wstring ledgerPath = folder + L"\\投注记录-2026年全年-家里的电脑-每天一注.csv";
    vostrel::form::TSession session;
    session.ChooseLedger(Utf8(ledgerPath));
    for (int i = 0; i < 12; ++i) {
        vostrel::TLedgerEntry entry;
        entry.issue = std::to_string(i == 11 ? 2099001 : 2015300 - i);
        entry.group = i % 3 == 0;
        entry.multiple = 1 + i;
        entry.conditions = LongChoice().conditions;
        for (int n = 0; n < 1000; n += 1 + i % 4) {
            const int a = n / 100, b = n / 10 % 10, c = n % 10;
            // A group is its digits in ascending order, never a triple.
            if (!entry.group || (a <= b && b <= c && a != c))
                entry.numbers.push_back(n);
        }
        if (!vostrel::AddLedgerEntry(session.LedgerPlace(), entry).error.Ok())
            return 1;
    }
    vostrel::win32::Tfrmledger ledger(session);
    SetWindowTextW(ledger.Control(TLgControl::edthistory), history.c_str());
    HWND score = ledger.Control(TLgControl::btnscore);
    SendMessageW(ledger.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(score), BN_CLICKED),
                 reinterpret_cast<LPARAM>(score));
    Pump([&] { return !ledger.Loading(); });
    std::printf("window %d\n", ledger.Dpi());
    MakeLeast(ledger.Handle());
    for (std::size_t i = 0; i < vostrel::form::kLgControlCount; ++i) {
        const auto control = static_cast<TLgControl>(i);
        PrintFit("ledger", vostrel::form::LgEntry(control).name, ledger.Control(control));
    }
    DeleteFileW(history.c_str());
    DeleteFileW(ledgerPath.c_str());
    DeleteFileW((ledgerPath + L".lock").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

// The draws of many years with a few missing: the longest status line, with
// the gaps it counts.
int ProbeDrawsFit()
{
    using vostrel::form::TDwControl;
    const std::wstring folder = TempFolder();
    const std::wstring path = folder + L"\\draws.csv";
    vostrel::TDraws draws;
    for (int i = 0; i < 9000; ++i) {
        if (i == 100 || i == 2000 || i == 5000)
            continue;
        const int year = 2002 + i / 350, n = i % 350 + 1;
        char date[16];
        std::snprintf(date, sizeof(date), "%d-%02d-%02d", year, 1 + n / 30 % 12, 1 + n % 28);
        draws.entries.push_back({std::to_string(year * 1000 + n), year * 1000LL + n, date, i * 379 % 1000});
    }
    const vostrel::TDrawsPlace place = vostrel::DrawsPlaceAt(Utf8(path));
    if (!vostrel::ImportDrawsFile(place, draws).error.Ok())
        return 1;
    vostrel::form::TSession session;
    session.ChooseDraws(place);
    vostrel::win32::Tfrmdraws window(session);
    Pump([&] { return !window.Form().Waiting(); });
    std::printf("window %d\n", window.Dpi());
    MakeLeast(window.Handle());
    for (std::size_t i = 0; i < vostrel::form::kDwControlCount; ++i) {
        const auto control = static_cast<TDwControl>(i);
        PrintFit("draws", vostrel::form::DwEntry(control).name, window.Control(control));
    }
    DeleteFileW(path.c_str());
    DeleteFileW((path + L".lock").c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

// Years of draws under a long name: the status line's longest count, issues
// and test figures, and the honest words over it.
int ProbeTrendFit()
{
    using vostrel::form::TTrControl;
    const std::wstring folder = TempFolder();
    const std::wstring path = folder + L"\\福彩3D开奖数据-2004年10月至2024年12月全部开奖号码-已核对.csv";
    std::string draws = "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n";
    unsigned seed = 4321;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        char line[48];
        std::snprintf(line, sizeof(line), "%d,2024-01-01,%03u\r\n", 2015001 + i, seed / 65536 % 1000);
        draws += line;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, draws.data(), static_cast<DWORD>(draws.size()), &written, nullptr);
    CloseHandle(file);

    vostrel::form::TSession session;
    session.ChooseDraws({Utf8(path), false});
    vostrel::win32::Tfrmtrend trend(session);
    Pump([&] { return !trend.Reading(); });
    std::printf("window %d draws %d\n", trend.Dpi(), trend.Form().Trend().draws);
    MakeLeast(trend.Handle());
    for (std::size_t i = 0; i < vostrel::form::kTrControlCount; ++i) {
        const auto control = static_cast<TTrControl>(i);
        PrintFit("trend", vostrel::form::TrEntry(control).name, trend.Control(control));
    }
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

int ProbeConditionsFit()
{
    using vostrel::form::TCdControl;
    // A file that cannot be written (a file stands where its folder would):
    // the status line says why, with the path.
    const std::wstring folder = TempFolder();
    const std::wstring blocked = folder + L"\\AppData";
    CloseHandle(CreateFileW(blocked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    vostrel::form::TSession session;
    vostrel::form::TPlaySettings &settings = session.Play();
    settings.Load(Utf8(blocked + L"\\Vostrel\\conditions.txt"));
    vostrel::form::TPlayChoice choice = LongChoice();
    // One condition forgiven by the tolerance: the longest line of all.
    choice.conditions.sets[vostrel::kCondSpan].reset();
    choice.conditions.sets[vostrel::kCondForm].reset();
    settings.Set(choice);
    vostrel::win32::Tfrmconditions conditions(session);
    SetWindowTextW(conditions.Control(TCdControl::edtsum), L"10-17 ");
    Pump([] { return true; });
    // The window does not resize: its one size is its least.
    RECT client;
    GetClientRect(conditions.Handle(), &client);
    std::printf("window %d\nclient %ld %ld\n", vostrel::win32::WindowDpi(conditions.Handle()), client.right,
                client.bottom);
    for (std::size_t i = 0; i < vostrel::form::kCdControlCount; ++i) {
        const auto control = static_cast<TCdControl>(i);
        PrintFit("conditions", vostrel::form::CdEntry(control).name, conditions.Control(control));
    }
    DeleteFileW(blocked.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "fit") == 0)
        return std::strcmp(argv[2], "conditions") == 0 ? ProbeConditionsFit()
               : std::strcmp(argv[2], "ledger") == 0   ? ProbeLedgerFit()
               : std::strcmp(argv[2], "draws") == 0    ? ProbeDrawsFit()
               : std::strcmp(argv[2], "trend") == 0    ? ProbeTrendFit()
                                                       : ProbeBacktestFit();
    if (argc > 1 && std::strcmp(argv[1], "backtest") == 0)
        return ProbeBacktest();
    if (argc > 1 && std::strcmp(argv[1], "ledger") == 0)
        return ProbeLedger();
    if (argc > 1 && std::strcmp(argv[1], "record") == 0)
        return ProbeRecord();
    vostrel::win32::Tfrmmain window(false);
    window.Show();
    RECT outer;
    GetWindowRect(window.Handle(), &outer);
    std::printf("window %d %ld %ld\n", window.Dpi(), outer.right - outer.left, outer.bottom - outer.top);
    POINT client{0, 0};
    ClientToScreen(window.Handle(), &client);
    std::printf("client %ld %ld\n", client.x - outer.left, client.y - outer.top);
    for (const vostrel::form::TControlEntry &entry : vostrel::form::kLayout) {
        const RECT r =
            PlaceIn(window.Control(static_cast<vostrel::form::TControl>(entry.id)), window.Handle());
        std::printf("%s %ld %ld %ld %ld\n", entry.name, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    PrintFont(window.Control(vostrel::form::TControl::btnfilt));
    PrintFits(window);
    return 0;
}
