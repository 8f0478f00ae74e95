// The real Win32 window, driven in-process under Wine with messages and real
// input: layout, Filter, the draw check, click-to-empty, Enter, Copy, Exit.
#include <memory>

#include "ui/win32/kit/u_public.h"
#include "wintest.h"

namespace vostrel {
namespace {

using form::TControl;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::TBoxScript;
using wintest::WindowText;

// Expected text of the box shown for the table's bad draws that have a null error, such as "12",
// "1234" or an empty field.
const std::wstring kEnterDraw = L"请输入三位数上期开奖号码";

// Each test gets a fresh main window, shown, brought to the foreground and pumped for 100 ms, so
// that it is laid out and focused before the test acts.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Held in a unique_ptr so that the window is destroyed with the fixture at the end of each
        // test.
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        // Real input from SendInput goes to the foreground window, so without this step the keys
        // and clicks of a test would land elsewhere.
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
    }

    HWND Get(TControl c) const { return window->Control(c); }
    std::wstring TextOf(TControl c) const { return WindowText(Get(c)); }
    // WM_SETTEXT on an edit control raises EN_CHANGE, so setting text this way runs the window's
    // change handling at once, as the check-field test relies on.
    void Set(TControl c, const std::wstring &text) { SetWindowTextW(Get(c), text.c_str()); }
    void Press(TControl button)
    {
        // BM_CLICK makes the button notify its parent as a click would, without mouse input; the
        // pump then runs whatever that click posted.
        SendMessageW(Get(button), BM_CLICK, 0, 0);
        Pump(*window);
    }
    // Fills the three input fields and presses the filter button; kill and banker default to empty
    // fields.
    void Filter(const std::wstring &draw, const std::wstring &kill = L"", const std::wstring &banker = L"")
    {
        Set(TControl::edtcode, draw);
        Set(TControl::edtreima, kill);
        Set(TControl::edtdanma, banker);
        Press(TControl::btnfilt);
    }
    // Maps the focused HWND back to its control by scanning every control index; when focus is on
    // none, it records a failure and returns edtcopy so the caller still has a value to compare.
    TControl Focused() const
    {
        for (std::size_t i = 0; i < form::kControlCount; ++i)
            if (GetFocus() == Get(static_cast<TControl>(i)))
                return static_cast<TControl>(i);
        ADD_FAILURE() << "the focus is on no control";
        return TControl::edtcopy;
    }

    std::unique_ptr<Tfrmmain> window;
};

// Without wine32 a 32-bit program exits 0 and prints nothing; this proves the
// suite ran, and under the code page the window's texts assume elsewhere.
TEST(System, AnsiCodePageIs936)
{
    // 936 is the GBK code page, which the texts compared throughout this suite depend on.
    EXPECT_EQ(GetACP(), 936u);
}

TEST_F(WindowTest, StartsLaidOutAsTheTableSays)
{
    // The layout table is checked at 96 DPI, so any other DPI would throw off every size below;
    // ASSERT stops the test here.
    ASSERT_EQ(window->Dpi(), 96);
    RECT outer;
    GetWindowRect(window->Handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 507);
    EXPECT_EQ(outer.bottom - outer.top, 403);
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // The window must be centred on the work area; the tolerance of 1 absorbs the rounding of the
    // integer halves.
    EXPECT_NEAR((outer.left + outer.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, (area.top + area.bottom) / 2, 1);
    EXPECT_EQ(WindowText(window->Handle()), L"Vostrel");

    // Expected rectangle of each control at 96 DPI, indexed as TControl, in client coordinates of
    // the main window.
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(96);
    for (std::size_t i = 0; i < form::kControlCount; ++i) {
        const form::TControlEntry &entry = form::kLayout[i];
        const auto control = static_cast<TControl>(i);
        SCOPED_TRACE(entry.name);
        RECT r;
        GetWindowRect(Get(control), &r);
        // Converts the screen rectangle to the main window's client coordinates by treating the
        // RECT as two POINTs.
        MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT *>(&r), 2);
        EXPECT_EQ(r.left, places[i].left);
        EXPECT_EQ(r.top, places[i].top);
        EXPECT_EQ(r.right - r.left, places[i].width);
        EXPECT_EQ(r.bottom - r.top, places[i].height);
        // The table's texts are UTF-8, so the control's UTF-16 text is converted before it is
        // compared.
        EXPECT_EQ(wintest::Utf8(TextOf(control)), entry.text);
        EXPECT_EQ(IsWindowVisible(Get(control)) != FALSE, !entry.Has(form::kHidden));
    }
    EXPECT_EQ(Focused(), TControl::edtcode);
}

TEST_F(WindowTest, TabWalksTheControlsInOrderAndDoesNotEmptyFields)
{
    // The fields are filled before tabbing so the walk can show that moving focus by Tab leaves
    // their text in place.
    Set(TControl::edtdanma, L"88");
    Set(TControl::edtreima, L"77");
    Set(TControl::edtcode, L"1");
    std::vector<TControl> walked{Focused()};
    // Starts at 1 because the focus before any Tab is already the first entry of kTabOrder; each
    // Tab must then reach the next entry.
    for (std::size_t i = 1; i < form::kTabOrder.size(); ++i) {
        wintest::PressKey(*window, VK_TAB);
        walked.push_back(Focused());
    }
    EXPECT_EQ(walked, std::vector<TControl>(form::kTabOrder.begin(), form::kTabOrder.end()));
    wintest::PressKey(*window, VK_TAB);
    EXPECT_EQ(Focused(), TControl::edtcode); // round again, past the hidden field
    EXPECT_EQ(TextOf(TControl::edtdanma), L"88");
    EXPECT_EQ(TextOf(TControl::edtreima), L"77");
    EXPECT_EQ(TextOf(TControl::edtcode), L"1");
}

TEST_F(WindowTest, ARealClickEmptiesTheThreeInputFieldsOnly)
{
    Filter(L"000"); // with results the check field keeps what is typed into it
    // A real click empties only edtcode, edtreima and edtdanma; edtdj is expected to keep "42".
    for (TControl field : {TControl::edtcode, TControl::edtreima, TControl::edtdanma, TControl::edtdj}) {
        Set(field, L"42");
        // A click through the input queue rather than a message, so the control's own mouse
        // handling runs; the 100 ms pump lets that input arrive.
        wintest::ClickAt(Get(field));
        Pump(*window, 100);
        EXPECT_EQ(TextOf(field), field == TControl::edtdj ? L"42" : L"") << form::Entry(field).name;
    }
}

TEST_F(WindowTest, FilterRunsTheWorkedExample)
{
    // Records any box that opens during the test; the last check expects none.
    TBoxScript boxes;
    Filter(L"000");
    // Set after a Filter that produced results, so the next Filter leaves this check field as it
    // is, as the check near the end expects.
    Set(TControl::edtdj, L"中");
    Filter(L"123", L"12", L"5");
    const std::wstring results = TextOf(TControl::memcode);
    // Each code takes four characters, three digits and a space, so 183 codes give 183 * 4 = 732
    // characters.
    EXPECT_EQ(results.substr(0, 24), L"005 015 025 035 045 051 ");
    EXPECT_EQ(results.size(), 183u * 4);
    EXPECT_EQ(TextOf(TControl::lbljushu), L"缩水结果：183注");
    EXPECT_EQ(TextOf(TControl::lblkj), L"上期：123");
    // Filter also puts the results on the clipboard unchanged.
    EXPECT_EQ(wintest::Clipboard(), results);
    for (TControl field : {TControl::edtcode, TControl::edtreima, TControl::edtdanma})
        EXPECT_EQ(TextOf(field), L"") << form::Entry(field).name;
    EXPECT_EQ(TextOf(TControl::edtdj), L"中"); // results not empty: left as it was
    EXPECT_EQ(Focused(), TControl::edtcode);
    EXPECT_FALSE(window->Busy());
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(WindowTest, EnterFiltersFromAnySingleLineFieldButIsANewLineInTheBox)
{
    for (TControl field : {TControl::edtcode, TControl::edtdj, TControl::edtreima, TControl::edtdanma}) {
        // Each pass empties the results and enters draw 000, so that Enter from each field runs
        // the same filter: 777 codes of four characters each.
        Set(TControl::memcode, L"");
        Set(TControl::edtcode, L"000");
        SetFocus(Get(field));
        wintest::PressKey(*window, VK_RETURN);
        EXPECT_EQ(TextOf(TControl::lbljushu), L"缩水结果：777注") << form::Entry(field).name;
        EXPECT_EQ(TextOf(TControl::memcode).size(), 777u * 4) << form::Entry(field).name;
        // Cleared so that the next pass cannot pass on the previous pass's label.
        Set(TControl::lbljushu, L"");
    }
    Set(TControl::memcode, L"ab");
    Set(TControl::edtcode, L"000");
    SetFocus(Get(TControl::memcode));
    // Puts the caret between "a" and "b", so Enter inserts a CRLF there; the draw field keeping
    // "000" shows that no filter ran.
    SendMessageW(Get(TControl::memcode), EM_SETSEL, 1, 1);
    wintest::PressKey(*window, VK_RETURN);
    EXPECT_EQ(TextOf(TControl::memcode), L"a\r\nb");
    EXPECT_EQ(TextOf(TControl::edtcode), L"000");
}

// One bad-draw case: the text put in the draw field and the exact error expected, or nullptr for
// the input message.
struct TBadDraw {
    const wchar_t *draw;
    const wchar_t *error; // nullptr: the input message instead
};

class BadDraw : public WindowTest, public ::testing::WithParamInterface<TBadDraw> {};

TEST_P(BadDraw, IsReportedAndChangesNothingElse)
{
    // A first good Filter sets lblkj; the final check shows the bad draw left it unchanged.
    Filter(L"000");
    Set(TControl::edtreima, L"12");
    Set(TControl::edtcode, GetParam().draw);
    // Made after the setup Filter, so only the box from the bad press is recorded.
    TBoxScript boxes;
    Press(TControl::btnfilt);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const wintest::TBoxSeen &box = boxes.Seen()[0];
    EXPECT_EQ(box.caption, L"Vostrel");
    // An error box has an icon and keeps the typed draw; the input message has no icon and one
    // button, and it empties and focuses the draw field.
    if (GetParam().error) {
        EXPECT_EQ(box.text, GetParam().error);
        EXPECT_TRUE(box.hasIcon);
        EXPECT_EQ(TextOf(TControl::edtcode), GetParam().draw);
    } else {
        EXPECT_EQ(box.text, kEnterDraw);
        EXPECT_FALSE(box.hasIcon);
        EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"确定"});
        EXPECT_EQ(TextOf(TControl::edtcode), L"");
        EXPECT_EQ(Focused(), TControl::edtcode);
    }
    EXPECT_EQ(TextOf(TControl::edtreima), L"12");
    EXPECT_EQ(TextOf(TControl::lblkj), L"上期：000");
    EXPECT_FALSE(window->Busy());
}

// The first five expect the input message; the last four expect an error naming the draw's first
// character.
INSTANTIATE_TEST_SUITE_P(Table, BadDraw,
                         ::testing::Values(TBadDraw{L"12", nullptr}, TBadDraw{L"1234", nullptr},
                                           TBadDraw{L"abc", nullptr}, TBadDraw{L"", nullptr},
                                           TBadDraw{L"中12", nullptr},
                                           TBadDraw{L" 12", L"' ' 不是一个有效的整形值."},
                                           TBadDraw{L"-12", L"'-' 不是一个有效的整形值."},
                                           TBadDraw{L"0x1", L"'x' 不是一个有效的整形值."},
                                           TBadDraw{L"$1F", L"'$' 不是一个有效的整形值."}));

TEST_F(WindowTest, TypedDrawIsCheckedAgainstTheResults)
{
    Filter(L"123", L"12", L"5");
    SetFocus(Get(TControl::edtcode));
    // Real typed characters, one at a time, so the window sees each intermediate text.
    wintest::TypeText(*window, L"051");
    EXPECT_EQ(TextOf(TControl::edtdj), L""); // three characters alone: unchanged
    wintest::TypeText(*window, L" ");
    // 051 is among the results of this Filter, as the worked example's first codes show.
    EXPECT_EQ(TextOf(TControl::edtdj), L"中");
    Set(TControl::edtcode, L"1234");
    // Set raises the change at once, so four characters give "X" without typing.
    EXPECT_EQ(TextOf(TControl::edtdj), L"X");
    wintest::ClickAt(Get(TControl::edtcode));
    Pump(*window, 100);
    EXPECT_EQ(TextOf(TControl::edtcode), L"");
    EXPECT_EQ(TextOf(TControl::edtdj), L"X"); // results not empty: kept

    // Banker "ab" yields no results, as the label shows; with none, the check field is emptied and
    // stays empty even when typed into.
    Filter(L"123", L"", L"ab"); // no results
    EXPECT_EQ(TextOf(TControl::lbljushu), L"缩水结果：0注");
    EXPECT_EQ(TextOf(TControl::edtdj), L"");
    SetFocus(Get(TControl::edtdj));
    wintest::TypeText(*window, L"7");
    EXPECT_EQ(TextOf(TControl::edtdj), L""); // emptied again at once
}

TEST_F(WindowTest, CopyPutsTheEditedBoxOnTheClipboard)
{
    Filter(L"123");
    // The Thai character has no GBK code, which makes the copy show what a saved file would hold.
    Set(TControl::memcode, L"edited 中文\r\nsecond line ก");
    wintest::ClickAt(Get(TControl::btncopy));
    Pump(*window, 100);
    // What a saved file would hold: the edits, and "?" for what GBK lacks (Thai).
    EXPECT_EQ(wintest::Clipboard(), L"edited 中文\r\nsecond line ?");
    Set(TControl::memcode, L"");
    // An empty box puts an empty text on the clipboard instead of leaving the earlier one there.
    Press(TControl::btncopy);
    EXPECT_EQ(wintest::Clipboard(), L"");
}

TEST(MainWindow, ExitEndsTheLoopWithCodeZero)
{
    // Not the fixture's window: its own Exit button destroys it, so it lives on the stack here.
    Tfrmmain window;
    window.Show();
    HWND hwnd = window.Handle();
    SendMessageW(window.Control(TControl::btnclose), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    MSG message;
    bool quit = false;
    // Drains this thread's queue after the window is gone; Exit must have posted WM_QUIT with exit
    // code 0 in wParam.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(message.wParam, 0u);
        }
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace vostrel
