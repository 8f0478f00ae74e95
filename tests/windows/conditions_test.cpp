// The conditions window's wiring on Win32, in-process under Wine with real
// key input: the results box's menu and Ctrl+T open it, typing a LIST updates
// its live line and its file, and Filter then uses it. Its texts are tested
// on the form (tests/form/conditions_form_test.cpp).
#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings

#include <fstream>
#include <memory>
#include <sstream>

#include "numfilter.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/conditions/conditionswindow.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel {
namespace {

using form::TCdControl;
using form::TControl;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;
using wintest::WindowText;

class ConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any file left over is deleted first, so each window starts with no saved conditions.
        DeleteFileW(File().c_str());
        OpenWindow();
    }
    void TearDown() override
    {
        window.reset();
        DeleteFileW(File().c_str());
        DeleteFileW(Folder().c_str()); // a file in the folder's way
        RemoveDirectoryW(Folder().c_str());
    }
    void OpenWindow()
    {
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        // The main window is brought to the front so that real key input reaches it.
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
    }
    void OpenConditions()
    {
        window->OpenWindow(form::TWindow::Conditions);
        ASSERT_TRUE(PumpUntil(
            *window, [&] { return Shown(); }, 5000));
    }

    std::wstring Folder() const { return appData.Path() + L"\\Vostrel"; }
    std::wstring File() const { return Folder() + L"\\conditions.txt"; }
    std::string FileBytes() const
    {
        // A missing file reads as an empty string, the same as an empty file.
        std::ifstream in(win32::Narrow(File()), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // True only while the conditions window exists and is visible.
    bool Shown() const { return window->Conditions() && IsWindowVisible(window->Conditions()->Handle()); }
    HWND Get(TCdControl c) const { return window->Conditions()->Control(c); }

    // Typed as a user types, into the conditions window's focused field.
    void TypeInto(HWND field, const std::wstring &text)
    {
        SetForegroundWindow(window->Conditions()->Handle());
        SetFocus(field);
        for (wchar_t c : text) {
            // Each character goes as a KEYEVENTF_UNICODE press and release carrying the character
            // in wScan, so it arrives as that character whatever the keyboard layout; a short pump
            // after each lets the field handle it before the next.
            INPUT key[2]{};
            key[0].type = key[1].type = INPUT_KEYBOARD;
            key[0].ki.wScan = key[1].ki.wScan = c;
            key[0].ki.dwFlags = KEYEVENTF_UNICODE;
            key[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
            SendInput(2, key, sizeof(INPUT));
            Pump(*window, 5);
        }
        Pump(*window);
    }

    // The user's own conditions are never read.
    wintest::TAppDataFolder appData;
    std::unique_ptr<Tfrmmain> window;
};

TEST_F(ConditionsTest, MenuEntryAfterTheSeparatorOpensTheWindow)
{
    // An entry's id is its command's number plus one.
    HMENU menu = window->CreateBoxMenu();
    // The Conditions command's menu id, by the rule given above.
    const UINT id = static_cast<UINT>(form::TBoxCommand::Conditions) + 1;
    int position = -1;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (GetMenuItemID(menu, i) == id)
            position = i;
    // Greater than zero, so the entry is not first and position - 1 is a valid item for the
    // separator check.
    ASSERT_GT(position, 0);
    wchar_t text[64] = {};
    GetMenuStringW(menu, id, text, 64, MF_BYCOMMAND);
    // Under Wine blanks before the tab widen the gap to the key.
    const std::wstring entry = text;
    EXPECT_TRUE(entry.starts_with(L"条件(&O)…") && entry.ends_with(L"\tCtrl+T")) << wintest::Utf8(entry);
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(position - 1), MF_BYPOSITION) & MF_SEPARATOR);
    DestroyMenu(menu);

    window->RunBoxCommand(form::TBoxCommand::Conditions);
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Shown(); }, 5000));
    EXPECT_EQ(WindowText(window->Conditions()->Handle()), L"条件 - Vostrel");
    // With no conditions set, all 1000 numbers are kept.
    EXPECT_EQ(WindowText(Get(TCdControl::lblkept)), L"按这些条件保留 1000 注（不计上期规则）");
    EXPECT_EQ(WindowText(Get(TCdControl::lblhonest)),
              L"条件只改变买多少注，不改变每注的机会：任何号码列表的预期回报都是成本的 52%（组选 51.9%）。");
}

TEST_F(ConditionsTest, CtrlTThenTypingASumRangeUpdatesTheLineAndFilterUsesIt)
{
    // The focus is in the main window's code field, so Ctrl+T must be taken as a command and type
    // nothing there.
    SetFocus(window->Control(TControl::edtcode));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'T'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Shown(); }, 5000));
    EXPECT_EQ(WindowText(window->Control(TControl::edtcode)), L""); // the key typed nothing

    TypeInto(Get(TCdControl::edtsum), L"10-17");
    TConditions sum;
    // The expected count comes from the library itself, given the same sum range as the only
    // condition.
    sum.sets[kCondSum] = ParseConditionList(kCondSum, "10-17").set;
    EXPECT_EQ(WindowText(Get(TCdControl::lblkept)),
              L"按这些条件保留 " + std::to_wstring(CountKeptByConditions(sum)) + L" 注（不计上期规则）");
    // Typing alone saves the file, one key=value line per condition set.
    EXPECT_EQ(FileBytes(), "sum=10-17\n");

    TypeInto(Get(TCdControl::edtspan), L"x");
    // An unreadable span replaces the count with a line that starts by naming the span.
    EXPECT_EQ(WindowText(Get(TCdControl::lblkept)).rfind(L"跨度：", 0), 0u);
    // Emptied again, so that Filter below uses only the sum range.
    SetWindowTextW(Get(TCdControl::edtspan), L"");
    Pump(*window);

    SetWindowTextW(window->Control(TControl::edtcode), L"123");
    SetWindowTextW(window->Control(TControl::edtreima), L"12");
    SetWindowTextW(window->Control(TControl::edtdanma), L"5");
    SendMessageW(window->Control(TControl::btnfilt), BM_CLICK, 0, 0);
    Pump(*window);
    TNumTable table;
    BuildNumTable(table);
    // The same code, 12 and 5 as typed into the main window, filtered with the sum condition
    // alone.
    FilterNumbers(table, {1, 2, 3}, "12", "5", sum);
    const TResult expected = MakeResultText(table);
    EXPECT_EQ(win32::ToAnsi(WindowText(window->Control(TControl::memcode))), expected.text);
    EXPECT_EQ(WindowText(window->Control(TControl::lbljushu)),
              L"条件：" + std::to_wstring(expected.count) + L"注");
}

TEST_F(ConditionsTest, ArrowsAndBoxesKeepToleranceWithinRangeAndClearEmptiesAll)
{
    window->OpenWindow(form::TWindow::Conditions);
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Shown(); }, 5000));
    // Checking the box saves form=组三 to the file.
    SendMessageW(Get(TCdControl::chkpair), BM_CLICK, 0, 0);
    Pump(*window);
    HWND arrows = window->Conditions()->Arrows();
    int low = -1, high = -1;
    SendMessageW(arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 5); // four rules and the form
    // 5 is the top of the range while the box is checked.
    SetWindowTextW(Get(TCdControl::spntolerance), L"5");
    Pump(*window);
    EXPECT_EQ(FileBytes(), "form=组三\ntolerance=5\n");
    // With the box unchecked the range shrinks by one, so the tolerance of 5 is pulled down to 4.
    SendMessageW(Get(TCdControl::chkpair), BM_CLICK, 0, 0);
    Pump(*window);
    EXPECT_EQ(WindowText(Get(TCdControl::spntolerance)), L"4");
    // Clear sets the tolerance to 0 and leaves nothing in the file.
    SendMessageW(Get(TCdControl::btnclear), BM_CLICK, 0, 0);
    Pump(*window);
    EXPECT_EQ(WindowText(Get(TCdControl::spntolerance)), L"0");
    EXPECT_EQ(FileBytes(), "");

    // Escape hides the conditions window while the main window stays open.
    wintest::PressChord(*window, window->Conditions()->Handle(), {VK_ESCAPE});
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return !Shown(); }, 5000));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST_F(ConditionsTest, OpeningTheWindowLeavesAHandMadeFileAsItIs)
{
    // The window is destroyed first so that the new one reads the hand-made file as it opens.
    window.reset();
    // CRLF line ends, a comment, an empty value and blanks around a key and its value.
    const std::string handMade = "# mine\r\nsum=\r\n tens = 1 \r\ntolerance=2\r\n";
    CreateDirectoryW(Folder().c_str(), nullptr);
    std::ofstream(win32::Narrow(File()), std::ios::binary) << handMade;
    OpenWindow();
    OpenConditions();
    // An empty sum shows as 无.
    EXPECT_EQ(WindowText(Get(TCdControl::edtsum)), L"无");
    wintest::PressChord(*window, window->Conditions()->Handle(), {VK_ESCAPE});
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return !Shown(); }, 5000));
    // Opening and closing without an edit must leave every byte of the file as written.
    EXPECT_EQ(FileBytes(), handMade);
}

TEST_F(ConditionsTest, ASaveThatFailsIsSaidInTheStatusLineAndTakesNoKey)
{
    // A file where the folder should be: the choice cannot be saved.
    std::ofstream(win32::Narrow(Folder()), std::ios::binary) << "not a folder\n";
    // With no handlers the script only records the boxes it sees; none may appear here.
    wintest::TBoxScript boxes;
    OpenConditions();
    TypeInto(Get(TCdControl::edtsum), L"12");
    // The typed text stays in the field although it could not be saved.
    EXPECT_EQ(WindowText(Get(TCdControl::edtsum)), L"12");
    const std::wstring status = WindowText(Get(TCdControl::lblstatus));
    EXPECT_EQ(status.rfind(L"不能保存条件文件 ", 0), 0u) << wintest::Utf8(status);
    // The status names the file and gives the reason.
    EXPECT_TRUE(status.ends_with(L"conditions.txt：文件夹不存在")) << wintest::Utf8(status);
    EXPECT_TRUE(boxes.Seen().empty());
}

} // namespace
} // namespace vostrel
