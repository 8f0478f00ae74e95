// The back-test window's reading on its thread, under Wine: a long one with
// its progress and two million rows, cancel, a missing file, Alt+F4, and
// Exit in the main window while a reading runs or a box waits.
#include "btfixture.h"

namespace vostrel::bttest {
namespace {

TEST_F(BacktestTest, ALongReadingShowsItsProgressAndCtrlASelectsTwoMillionRowsInOneRepaint)
{
    const std::wstring big = folder + L"\\big.txt";
    WriteLongHistory(big, 2000000);
    Set(TBtControl::edtfile, big);
    SendMessageW(Get(TBtControl::btnrun), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return IsWindowVisible(Get(TBtControl::barread)) != FALSE; }, 10000));
    EXPECT_TRUE(bt->Busy());
    EXPECT_TRUE(IsWindowVisible(Get(TBtControl::btncancel)));
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return !bt->Loading(); }, 60000));
    EXPECT_FALSE(IsWindowVisible(Get(TBtControl::barread)));
    ASSERT_EQ(ListView_GetItemCount(List()), 2000000 - 1);
    EXPECT_EQ(wintest::Utf8(Cell(2000000 - 2, TPeriodTable::kIssue)), "6555200");

    // Windows selects a virtual list's rows as one range; Wine's list walks
    // them, about 2 microseconds a row here. A repaint per row, as the list
    // does unless told otherwise, took nearly a minute.
    SetFocus(List());
    const DWORD start = GetTickCount();
    wintest::PressChord(*window, bt->Handle(), {VK_CONTROL, 'A'});
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return ListView_GetSelectedCount(List()) == 2000000 - 1; }, 30000));
    EXPECT_LT(GetTickCount() - start, 15000u);

    // A header click sorts them and lets go of the selection, as quickly.
    const DWORD sorting = GetTickCount();
    RECT draw;
    Header_GetItemRect(ListView_GetHeader(List()), TPeriodTable::kDraw + 1, &draw);
    MapWindowPoints(ListView_GetHeader(List()), nullptr, reinterpret_cast<POINT *>(&draw), 2);
    wintest::ClickScreen((draw.left + draw.right) / 2, (draw.top + draw.bottom) / 2);
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return bt->Form().Table().SortColumn() == TPeriodTable::kDraw; }, 30000));
    Pump(*window, 50);
    EXPECT_EQ(ListView_GetSelectedCount(List()), 0u);
    EXPECT_EQ(Cell(0, TPeriodTable::kDraw), L"000");
    EXPECT_LT(GetTickCount() - sorting, 15000u);
}

TEST_F(BacktestTest, CancelLeavesTheWindowAsItWas)
{
    Set(TBtControl::edtfile, history);
    SendMessageW(Get(TBtControl::btnrun), BM_CLICK, 0, 0);
    ASSERT_TRUE(bt->Loading());
    EXPECT_TRUE(IsWindowVisible(Get(TBtControl::btncancel)));
    EXPECT_FALSE(IsWindowEnabled(Get(TBtControl::btnrun)));
    TBoxScript boxes;
    SendMessageW(Get(TBtControl::btncancel), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(*window, [&] { return !bt->Loading(); }));
    Pump(*window, 100);
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_EQ(ListView_GetItemCount(List()), 0);
    EXPECT_FALSE(IsWindowVisible(Get(TBtControl::btncancel)));
    EXPECT_TRUE(IsWindowEnabled(Get(TBtControl::btnrun)));
    EXPECT_FALSE(IsWindowEnabled(Get(TBtControl::btncsv)));
    EXPECT_FALSE(bt->Busy());
}

TEST_F(BacktestTest, AMissingFileIsReportedInAnErrorBox)
{
    TBoxScript boxes;
    LoadByEnter(folder + L"\\missing.txt");
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return !boxes.Seen().empty(); }, 5000));
    EXPECT_TRUE(boxes.Seen()[0].hasIcon);
    EXPECT_EQ(boxes.Seen()[0].caption, L"Vostrel");
    EXPECT_NE(boxes.Seen()[0].text.find(L"missing.txt"), std::wstring::npos);
    EXPECT_EQ(ListView_GetItemCount(List()), 0);
}

TEST_F(BacktestTest, AltF4ClosesTheBacktestAlone)
{
    wintest::PressChord(*window, bt->Handle(), {VK_MENU, VK_F4});
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return !IsWindowVisible(bt->Handle()); }, 5000));
    EXPECT_TRUE(IsWindow(window->Handle()));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
}

TEST(BacktestExit, ExitWhileReadingEndsTheProgram)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring big =
        std::wstring(temp) + L"vostrel-big-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    WriteLongHistory(big, 200000);
    {
        Tfrmmain window;
        window.Show();
        window.OpenWindow(vostrel::form::TWindow::Backtest);
        Tfrmbacktest *bt = window.Backtest();
        SetWindowTextW(bt->Control(TBtControl::edtfile), big.c_str());
        SendMessageW(bt->Control(TBtControl::btnrun), BM_CLICK, 0, 0);
        ASSERT_TRUE(bt->Loading());
        SendMessageW(window.Control(form::TControl::btnclose), BM_CLICK, 0, 0);
        EXPECT_FALSE(IsWindow(window.Handle()));
        EXPECT_EQ(window.Backtest(), nullptr);
        MSG message;
        bool quit = false;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            quit = quit || message.message == WM_QUIT;
        EXPECT_TRUE(quit);
    }
    DeleteFileW(big.c_str());
}

// Exit pressed while the back-test window's error box waits: the program ends
// once the box has returned into the window, which lives until then.
TEST(BacktestExit, ExitWhileABoxOfTheBacktestWaitsEndsTheProgramAfterIt)
{
    Tfrmmain window;
    window.Show();
    window.OpenWindow(vostrel::form::TWindow::Backtest);
    Tfrmbacktest *bt = window.Backtest();
    bool exited = false;
    TBoxScript boxes({[&](const TBoxSeen &box) {
        SendMessageW(window.Control(form::TControl::btnclose), BM_CLICK, 0, 0);
        exited = !IsWindow(window.Handle());
        // Still there for the box to return into, but out of sight.
        ASSERT_EQ(window.Backtest(), bt);
        EXPECT_FALSE(IsWindowVisible(bt->Handle()));
        TBoxScript::PressOk(box);
    }});
    SetWindowTextW(bt->Control(TBtControl::edtfile), L"Z:\\nowhere\\missing.txt");
    SendMessageW(bt->Control(TBtControl::btnrun), BM_CLICK, 0, 0);
    bool quit = false;
    const DWORD end = GetTickCount() + 20000;
    while (!(exited && quit && !bt->Handling()) && static_cast<LONG>(end - GetTickCount()) > 0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else if (!window.PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    EXPECT_TRUE(exited);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(bt->Handling());
    EXPECT_EQ(boxes.Seen().size(), 1u);
}

} // namespace
} // namespace vostrel::bttest
