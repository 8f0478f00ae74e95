// The window table's wiring on Win32, driven in-process under Wine with real
// mouse and key input: every row opens its window from its button, its
// access key, its entry in the results box's menu and its Ctrl key, and the
// button and the menu entry show the same access key.
#include "wintest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/win32/kit/u_public.h"

namespace vostrel {
namespace {

using form::TControl;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;
using wintest::WindowText;

enum class TWay { Button, AccessKey, MenuEntry, CtrlKey };
constexpr const char *kWayNames[] = {"button", "alt", "menu", "ctrl"};

wchar_t KeyOf(const std::wstring &text)
{
    const std::size_t at = text.find(L'&');
    return at == std::wstring::npos || at + 1 >= text.size() ? 0 : text[at + 1];
}

void PressLetter(char letter)
{
    INPUT key[2]{};
    key[0].type = key[1].type = INPUT_KEYBOARD;
    key[0].ki.wVk = key[1].ki.wVk = static_cast<WORD>(letter);
    key[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, key, sizeof(INPUT));
}

// Watches, from a timer that every modal loop runs, for the first shown menu
// and the windows of this thread whose titles begin with a name.
class TWatch {
public:
    TWatch(HWND main, const form::TWindowRow &row) : main_(main), row_(row), name_(win32::Widen(row.name))
    {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &TWatch::OnTimer);
    }
    ~TWatch()
    {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    TWatch(const TWatch &) = delete;
    TWatch &operator=(const TWatch &) = delete;

    // Pressed in the menu once it shows: the row's access key.
    bool pressInMenu = false;
    bool menuPressed = false;
    std::vector<HWND> opened; // every window seen with the row's name
    std::wstring title;       // the first one's

private:
    static BOOL CALLBACK Found(HWND hwnd, LPARAM param)
    {
        auto *self = reinterpret_cast<TWatch *>(param);
        if (hwnd == self->main_ || !IsWindowVisible(hwnd) || WindowText(hwnd).rfind(self->name_, 0) != 0)
            return TRUE;
        if (std::find(self->opened.begin(), self->opened.end(), hwnd) == self->opened.end()) {
            self->opened.push_back(hwnd);
            if (self->title.empty())
                self->title = WindowText(hwnd);
        }
        // The form's dialogs are modal: closed, as Esc does, once seen.
        if (self->row_.byForm)
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        TWatch *self = active_;
        if (!self)
            return;
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (self->pressInMenu && !self->menuPressed && menu && IsWindowVisible(menu)) {
            self->menuPressed = true;
            PressLetter(self->row_.key);
        }
        EnumThreadWindows(GetCurrentThreadId(), &TWatch::Found, reinterpret_cast<LPARAM>(self));
    }

    HWND main_;
    const form::TWindowRow &row_;
    std::wstring name_;
    UINT_PTR timer_ = 0;
    static inline TWatch *active_ = nullptr;
};

class WindowTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
    }

    HWND Get(TControl c) const { return window->Control(c); }

    std::unique_ptr<Tfrmmain> window;
};

TEST_F(WindowTable, ButtonAndMenuEntryShowTheRowsAccessKey)
{
    HMENU menu = window->CreateBoxMenu();
    for (const form::TWindowRow &row : form::kWindows) {
        SCOPED_TRACE(row.id);
        wchar_t entry[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(row.command) + 1, entry, 128, MF_BYCOMMAND);
        const std::wstring button = WindowText(Get(form::ButtonOf(row.window)));
        EXPECT_EQ(KeyOf(button), static_cast<wchar_t>(row.key)) << wintest::Utf8(button);
        EXPECT_EQ(KeyOf(entry), static_cast<wchar_t>(row.key)) << wintest::Utf8(entry);
        EXPECT_NE(std::wstring(entry).find(L"\tCtrl+" + std::wstring(1, static_cast<wchar_t>(row.ctrl))),
                  std::wstring::npos)
            << wintest::Utf8(entry);
        EXPECT_EQ(window->Hint(form::ButtonOf(row.window)), win32::Widen(form::WindowButtonHint(row)));
    }
    DestroyMenu(menu);
}

struct TCase {
    std::size_t row;
    TWay way;
};

class EveryWay : public WindowTable, public ::testing::WithParamInterface<TCase> {};

TEST_P(EveryWay, OpensTheRowsWindow)
{
    const form::TWindowRow &row = form::kWindows[GetParam().row];
    if (row.byForm) {
        // The record dialog, over a Filter run to record.
        SetWindowTextW(Get(TControl::edtcode), L"123");
        SendMessageW(Get(TControl::btnfilt), BM_CLICK, 0, 0);
        Pump(*window);
    }
    TWatch watch(window->Handle(), row);
    HWND box = Get(TControl::memcode);
    switch (GetParam().way) {
    case TWay::Button:
        wintest::ClickAt(Get(form::ButtonOf(row.window)));
        break;
    case TWay::AccessKey:
        SetFocus(Get(TControl::edtcode));
        wintest::PressChord(*window, window->Handle(), {VK_MENU, static_cast<WORD>(row.key)});
        break;
    case TWay::MenuEntry:
        watch.pressInMenu = true;
        SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(-1, -1));
        EXPECT_TRUE(watch.menuPressed);
        break;
    case TWay::CtrlKey:
        SetFocus(box);
        wintest::PressChord(*window, window->Handle(), {VK_CONTROL, static_cast<WORD>(row.ctrl)});
        break;
    }
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return !watch.opened.empty(); }, 5000))
        << "no window named " << row.name;
    Pump(*window, 50);
    EXPECT_EQ(watch.opened.size(), 1u);
    EXPECT_EQ(watch.title.rfind(win32::Widen(row.name) + L" - ", 0), 0u) << wintest::Utf8(watch.title);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EveryWay, ::testing::ValuesIn([] {
        std::vector<TCase> cases;
        for (std::size_t row = 0; row < form::kWindowCount; ++row)
            for (TWay way : {TWay::Button, TWay::AccessKey, TWay::MenuEntry, TWay::CtrlKey})
                cases.push_back({row, way});
        return cases;
    }()),
    [](const auto &info) {
        return std::string(form::kWindows[info.param.row].id) + "_" +
               kWayNames[static_cast<int>(info.param.way)];
    });

} // namespace
} // namespace vostrel
