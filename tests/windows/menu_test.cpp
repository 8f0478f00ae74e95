// The main window's hints, the results box's right-click menu and Ctrl+B,
// driven in-process under Wine with real mouse and key input; the ways into
// every window are windowtable_test.cpp's.
#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "form/session/runmemory.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/conditions/conditionswindow.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/ledger/ledgerwindow.h"
#include "ui/win32/trend/trendwindow.h"

namespace vostrel {
namespace {

using form::TControl;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;
using wintest::WindowText;

// Fixture shared by every test here: each test gets a fresh main window, shown and in the
// foreground, that is destroyed with the fixture when the test ends.
class MenuTest : public ::testing::Test {
protected:
    // The window is made foreground and pumped for 100 ms before any test starts, because keys and
    // mouse moves from SendInput reach only the foreground window.
    void SetUp() override
    {
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
    }

    HWND Get(TControl c) const { return window->Control(c); }
    // Fills the three edits and clicks the filter button with BM_CLICK, then pumps so the click's
    // work is done before the caller checks the window.
    void Filter(const std::wstring &draw, const std::wstring &kill, const std::wstring &banker)
    {
        SetWindowTextW(Get(TControl::edtcode), draw.c_str());
        SetWindowTextW(Get(TControl::edtreima), kill.c_str());
        SetWindowTextW(Get(TControl::edtdanma), banker.c_str());
        SendMessageW(Get(TControl::btnfilt), BM_CLICK, 0, 0);
        Pump(*window);
    }
    // Checks the pointer first: there is no back-test window until it is first opened, and one
    // that was closed stays made but hidden, so both count as not shown.
    bool BacktestShown() const { return window->Backtest() && IsWindowVisible(window->Backtest()->Handle()); }

    std::unique_ptr<Tfrmmain> window;
};

// SendInput's absolute coordinates run from 0 to 65535 across the screen: on a 1024-pixel-wide
// screen a centre at x 512 gives 512 * 65535 / 1023 = 32799.
void MoveMouseTo(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = ((r.left + r.right) / 2 * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = ((r.top + r.bottom) / 2 * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(INPUT));
}

// The expected hints are built by a TRunMemory fed the same draw, kill and banker, so this checks
// that the window passes its inputs through and shows the result, not the wording itself.
TEST_F(MenuTest, HintsTellOfTheLastFilterRunAndTheDrawCheck)
{
    EXPECT_EQ(window->Hint(TControl::lbljushu), L"");
    Filter(L"123", L"12", L"5");
    form::TRunMemory memory;
    memory.Remember(ParseDraw("123").digits, "12", "5");
    const std::wstring count = win32::FromAnsi(memory.CountHint(183));
    EXPECT_EQ(window->Hint(TControl::lbljushu), count);
    EXPECT_NE(count.find(L'\n'), std::wstring::npos) << "one figure a line";

    SetFocus(Get(TControl::edtcode));
    // Real key presses, so the edit's change handling runs as it does for a user.
    wintest::TypeText(*window, L"051 ");
    ASSERT_EQ(WindowText(Get(TControl::edtdj)), L"中");
    const std::string box = win32::ToAnsi(WindowText(Get(TControl::memcode)));
    const std::wstring check = win32::FromAnsi(memory.CheckHint(
        CheckDraw("051 ", box), "051 ", box, win32::ToAnsi(WindowText(Get(TControl::edtdj)))));
    EXPECT_FALSE(check.empty());
    EXPECT_EQ(window->Hint(TControl::edtdj), check);

    // Several lines, and long enough on screen to read them.
    HWND tip = window->HintWindow();
    // TTM_GETMAXTIPWIDTH answers -1 when no width is set, and a tooltip breaks its text at '\n'
    // only once a width is set.
    EXPECT_GE(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // The auto-pop delay is in milliseconds: 30000 keeps the tip up for 30 seconds.
    EXPECT_GE(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 30000);
}

TEST_F(MenuTest, RestingTheMouseOnTheCountCaptionShowsItsHint)
{
    Filter(L"123", L"12", L"5");
    HWND tip = window->HintWindow();
    // The mouse is moved onto another control first, so the move onto the label is a fresh entry
    // into it; the last line moves it away again.
    MoveMouseTo(Get(TControl::btncopy));
    Pump(*window, 100);
    MoveMouseTo(Get(TControl::lbljushu));
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return IsWindowVisible(tip) != FALSE; }, 5000))
        << "a label must tell the tooltip of the mouse";
    MoveMouseTo(Get(TControl::btncopy));
}

// The box's state, and which of the menu's entries that leaves enabled.
struct TMenuCase {
    // Used as the instance's test name by the lambda in the instantiation below.
    const char *name;
    // text: the box holds text; undoable: its last change is one the edit control can undo;
    // clipboard: the clipboard holds text.
    bool text, undoable, clipboard;
    // Passed straight to EM_SETSEL, as positions in the box's text.
    int selStart, selEnd;
    // undo, cut, copy, paste, delete, select all, conditions, record, ledger,
    // draws, latest draw, trend, back-test
    std::array<bool, 13> enabled;
};

class BoxMenu : public MenuTest, public ::testing::WithParamInterface<TMenuCase> {};

TEST_P(BoxMenu, EntriesAreEnabledAsTheEditControlsOwnMenu)
{
    const TMenuCase &c = GetParam();
    HWND box = Get(TControl::memcode);
    // Both branches that have text end with "abc": EM_REPLACESEL with TRUE leaves the change
    // undoable, while SetWindowTextW empties the edit's undo buffer, so selection positions mean
    // the same in every case.
    SetWindowTextW(box, c.text ? L"ab" : L"");
    if (c.undoable) {
        SendMessageW(box, EM_SETSEL, 2, 2);
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"c"));
    } else if (c.text) {
        SetWindowTextW(box, L"abc");
    }
    SendMessageW(box, EM_SETSEL, c.selStart, c.selEnd);
    if (c.clipboard) {
        window->SetClipboard("x");
    } else if (OpenClipboard(window->Handle())) {
        EmptyClipboard();
        CloseClipboard();
    }

    HMENU menu = window->CreateBoxMenu();
    const wchar_t *texts[] = {L"撤销(&U)\tCtrl+Z",
                              L"剪切(&T)\tCtrl+X",
                              L"复制(&C)\tCtrl+C",
                              L"粘贴(&P)\tCtrl+V",
                              L"删除(&D)\tDel",
                              L"全选(&A)\tCtrl+A",
                              nullptr,
                              L"条件(&O)…\tCtrl+T",
                              L"记入投注记录(&E)…\tCtrl+R",
                              L"投注记录(&L)…\tCtrl+L",
                              L"开奖数据(&K)…\tCtrl+D",
                              L"用最新开奖过滤(&N)",
                              L"走势与遗漏(&G)…\tCtrl+G",
                              L"历史回测(&B)…\tCtrl+B"};
    // Thirteen entries and one separator, at position 6.
    ASSERT_EQ(GetMenuItemCount(menu), 14);
    // i walks menu positions and entry walks the enabled array, which has no slot for the
    // separator: position 7, the conditions entry, reads enabled[6].
    for (int i = 0, entry = 0; i < 14; ++i) {
        SCOPED_TRACE(i);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (!texts[i]) {
            EXPECT_TRUE(state & MF_SEPARATOR);
            continue;
        }
        wchar_t got[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), got, 64, MF_BYPOSITION);
        // Blanks before the tab only widen the gap where Wine leaves none.
        std::wstring text = got;
        // Drops the blanks just before the tab: in "撤销(&U)  \tCtrl+Z" the tab is at 8, the last
        // non-blank before it at 5, so 8 - 1 - 5 = 2 blanks go from index 6. The tab > 0 check
        // keeps tab - 1 from wrapping.
        if (const std::size_t tab = text.find(L'\t'); tab != std::wstring::npos && tab > 0)
            text.erase(text.find_last_not_of(L' ', tab - 1) + 1,
                       tab - 1 - text.find_last_not_of(L' ', tab - 1));
        EXPECT_EQ(text, texts[i]);
        // An entry counts as enabled when it is not grayed.
        EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled[static_cast<std::size_t>(entry++)]);
    }
    DestroyMenu(menu);
}

// The last seven entries are enabled in every state. With the caret only there is nothing to cut,
// copy or delete; with all three characters selected, select all is off.
INSTANTIATE_TEST_SUITE_P(
    States, BoxMenu,
    ::testing::Values(
        TMenuCase{"Empty", false, false, false, 0, 0, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
        TMenuCase{"TypedCaretOnly", true, true, true, 1, 1, {1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
        TMenuCase{"PartSelected", true, false, false, 0, 2, {0, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        TMenuCase{"AllSelected", true, false, true, 0, 3, {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1}}),
    [](const auto &info) { return std::string(info.param.name); });

// Watches for the popup menu from inside its own modal loop, where only
// timers run, and does what a user would in it.
class TMenuWatch {
public:
    using TAction = std::function<void(HWND popup)>;
    // Only one watch may live at a time: the constructor makes this the one the timer callback
    // reaches, and a thread timer with no window fires every 20 ms even while the menu's modal
    // loop runs.
    explicit TMenuWatch(TAction action) : action_(std::move(action))
    {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &TMenuWatch::OnTimer);
    }
    // Must end before another watch is made, since it clears the one active pointer.
    ~TMenuWatch()
    {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    TMenuWatch(const TMenuWatch &) = delete;
    TMenuWatch &operator=(const TMenuWatch &) = delete;

    bool Seen() const { return seen_; }
    RECT Place() const { return place_; }
    int Entries() const { return entries_; }

private:
    // Acts once per watch: after the first visible popup is found, later ticks return at once.
    // "#32768" is the system class of popup menu windows.
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        TMenuWatch *self = active_;
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (!self || self->seen_ || !popup || !IsWindowVisible(popup))
            return;
        self->seen_ = true;
        GetWindowRect(popup, &self->place_);
        // MN_GETHMENU gives the menu behind the popup window, so the entry count is that of the
        // menu shown.
        self->entries_ = GetMenuItemCount(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
        self->action_(popup);
    }

    TAction action_;
    UINT_PTR timer_ = 0;
    bool seen_ = false;
    RECT place_{};
    int entries_ = 0;
    // Static because the timer callback is given no pointer to the watch.
    static inline TMenuWatch *active_ = nullptr;
};

// The widest run of columns without ink between the first and the last ink
// on the screen within r: the gap a reader sees between two words.
int WidestGap(const RECT &r)
{
    // Copies the screen area into a memory bitmap and reads it one column at a time.
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    std::vector<bool> ink(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            const COLORREF c = GetPixel(memory, x, y);
            // A pixel is ink when its channels sum below 384: black (0) is ink, white (765) is
            // not, and mid-gray (128, 128, 128) is exactly 384, so it is not.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                ink[static_cast<std::size_t>(x)] = true;
        }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    int widest = 0;
    // Starting at -1 keeps the blank margin before the first ink out of the count; blanks after
    // the last ink never count, because widest is updated only when ink is met. Columns ink,
    // blank, blank, ink, blank give 2.
    int run = -1; // no ink seen yet
    for (bool inked : ink) {
        if (inked) {
            widest = std::max(widest, run);
            run = 0;
        } else if (run >= 0) {
            ++run;
        }
    }
    return widest;
}

TEST_F(MenuTest, TheWidestEntrysKeyStandsApartFromItsText)
{
    HWND box = Get(TControl::memcode);
    int gap = -1;
    TMenuWatch watch([&gap](HWND popup) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        // A menu shown may not be on the screen yet on a busy machine: it is
        // painted again until its ink can be read there.
        for (int tries = 0; tries < 100 && gap <= 0; ++tries) {
            if (tries > 0)
                Sleep(20);
            InvalidateRect(popup, nullptr, TRUE);
            UpdateWindow(popup);
            GdiFlush();
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                if (GetMenuItemID(menu, i) == static_cast<UINT>(form::TBoxCommand::Record) + 1) {
                    RECT item{};
                    GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &item);
                    gap = WidestGap(item);
                }
        }
        // Closing the menu is what lets the WM_CONTEXTMENU send below return.
        EndMenu();
    });
    // An lParam of (-1, -1) marks a menu asked for from the keyboard. The send returns only after
    // the menu has closed, so Seen is checked afterwards.
    SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(-1, -1));
    ASSERT_TRUE(watch.Seen());
    // "记入投注记录(E)…" is the widest. Within it the widest gap is the one
    // between the dots of "…"; its key stands a character's width away.
    EXPECT_GE(gap, form::Scale(form::kFontPixels, window->Dpi())) << gap;
}

TEST_F(MenuTest, TheKeyboardOpensTheMenuAtTheCaret)
{
    HWND box = Get(TControl::memcode);
    SetWindowTextW(box, L"000 001 002");
    // Shift+F10 and the Apps key are tried in turn, each with the caret at position 4.
    for (std::initializer_list<WORD> keys : {std::initializer_list<WORD>{VK_SHIFT, VK_F10}, {VK_APPS}}) {
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 4, 4);
        TMenuWatch watch([](HWND) { EndMenu(); });
        wintest::PressChord(*window, window->Handle(), keys);
        ASSERT_TRUE(PumpUntil(
            *window, [&] { return watch.Seen(); }, 5000))
            << "no menu for key " << *keys.begin();
        // The shown menu has one more item than kBoxMenu has entries.
        EXPECT_EQ(watch.Entries(), static_cast<int>(form::kBoxMenu.size()) + 1); // and the separator
        RECT inside;
        GetWindowRect(box, &inside);
        const RECT place = watch.Place();
        // The menu's top-left corner must fall within the box's screen rectangle, where the caret
        // is.
        EXPECT_TRUE(place.left >= inside.left && place.left <= inside.right && place.top >= inside.top &&
                    place.top <= inside.bottom)
            << place.left << "," << place.top;
        // Lets the closed menu's messages settle before the next key is tried.
        Pump(*window, 50);
    }
}

TEST_F(MenuTest, ChoosingFromTheMenuActsOnTheBoxAndOpensTheBacktest)
{
    HWND box = Get(TControl::memcode);
    SetWindowTextW(box, L"000 001 002");
    SendMessageW(box, EM_SETSEL, 0, 0);
    {
        // The access key of 全选.
        TMenuWatch watch([](HWND) {
            // Presses and releases A while the menu is open, choosing select all by its access
            // key.
            INPUT key[2]{};
            key[0].type = key[1].type = INPUT_KEYBOARD;
            key[0].ki.wVk = key[1].ki.wVk = 'A';
            key[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, key, sizeof(INPUT));
        });
        SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(-1, -1));
        ASSERT_TRUE(watch.Seen());
    }
    // Set to a pair EM_GETSEL could not report, so a call that wrote nothing fails the checks
    // below.
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // Eleven characters in "000 001 002".
    EXPECT_EQ(end, 11u);

    RECT clicked{};
    {
        // A click on the back-test's entry, the last.
        TMenuWatch watch([&clicked](HWND popup) {
            HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
            RECT item{};
            // The back-test entry is the menu's last item.
            GetMenuItemRect(nullptr, menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), &item);
            clicked = item;
            wintest::ClickScreen((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        });
        SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(-1, -1));
        ASSERT_TRUE(watch.Seen());
    }
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return BacktestShown(); }, 5000));
    // Choosing the back-test leaves the box's text as it was.
    EXPECT_EQ(WindowText(box), L"000 001 002");
}

class CtrlB : public MenuTest, public ::testing::WithParamInterface<TControl> {};

// Runs once for each focus control listed in the instantiation below.
TEST_P(CtrlB, OpensTheBacktestFromAnyControlAndEscClosesItAlone)
{
    SetWindowTextW(Get(TControl::memcode), L"000");
    SetFocus(Get(GetParam()));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'B'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return BacktestShown(); }, 5000));
    win32::Tfrmbacktest *backtest = window->Backtest();
    EXPECT_EQ(WindowText(backtest->Handle()), L"历史回测 - Vostrel");
    // The back-test window takes the focus onto its file edit.
    EXPECT_EQ(GetFocus(), backtest->Control(form::TBtControl::edtfile));
    // Ctrl+B is taken as a command and does not put a character into the box.
    EXPECT_EQ(WindowText(Get(TControl::memcode)), L"000"); // the key typed nothing

    // Escape goes to the back-test window and hides it alone; the main window stays visible.
    wintest::PressChord(*window, backtest->Handle(), {VK_ESCAPE});
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return !BacktestShown(); }, 5000));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));

    // Opened again: the same window, as it was left.
    SetFocus(Get(GetParam()));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'B'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return BacktestShown(); }, 5000));
    // Opening it a second time brings back the same object rather than a new window.
    EXPECT_EQ(window->Backtest(), backtest);
}

// Test names come from each control's entry name.
INSTANTIATE_TEST_SUITE_P(Focus, CtrlB,
                         ::testing::Values(TControl::edtcode, TControl::memcode, TControl::btnfilt,
                                           TControl::edtdj),
                         [](const auto &info) { return std::string(form::Entry(info.param).name); });

} // namespace
} // namespace vostrel
