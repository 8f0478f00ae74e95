// Prints where the window and its controls are, for the DPI test to start at
// another resolution: "window DPI WIDTH HEIGHT", "client LEFT TOP"
// (where the client area starts in the window), then "NAME LEFT TOP WIDTH HEIGHT",
// then "fit NAME NEEDED HAVE": the pixels the longest text a control shows
// takes in its own font, and the pixels it has for it.
// With the argument "backtest", "ledger" or "record", the same of that window,
// its client size as "client WIDTH HEIGHT"; a number field's place takes in
// its arrows.
#include <cstdio>
#include <cstring>
#include <string>

#include "u_backtest.h"
#include "u_ledger.h"
#include "u_main.h"
#include "u_public.h"
#include "u_record.h"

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
    window.OpenBacktest();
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
    vostrel::form::TLedgerChoice choice;
    const vostrel::win32::Tfrmledger ledger(choice, nullptr);
    PrintWindow<TLgControl, vostrel::form::kLgControlCount>(
        ledger, [](TLgControl c) { return vostrel::form::LgEntry(c).name; },
        [&](TLgControl c) { return ledger.Arrows(c); });
    PrintFont(ledger.Control(TLgControl::btnscore));
    return 0;
}

int ProbeRecord()
{
    using vostrel::form::TRcControl;
    vostrel::form::TLedgerChoice choice;
    vostrel::form::TRecordDraft draft;
    draft.entry.numbers = {1, 2, 3};
    const vostrel::win32::Tfrmrecord dialog(nullptr, choice, draft);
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
    for (const form::TWindowButton &button : form::kWindowButtons) {
        HWND control = window.Control(button.control);
        std::wstring text = win32::Widen(form::Entry(button.control).text);
        std::erase(text, L'&');
        GetClientRect(control, &r);
        std::printf("fit %s %ld %ld\n", form::Entry(button.control).name,
                    TextWidth(control, text) + 2 * GetSystemMetrics(SM_CXEDGE) + form::Scale(6, window.Dpi()),
                    r.right);
    }
}

} // namespace

int main(int argc, char **argv)
{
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
        const RECT r = PlaceIn(window.Control(entry.id), window.Handle());
        std::printf("%s %ld %ld %ld %ld\n", entry.name, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    PrintFont(window.Control(vostrel::form::TControl::btnfilt));
    PrintFits(window);
    return 0;
}
