// The real Win32 back-test window, driven in-process under Wine: tab order,
// the number fields' arrows, a history read on the thread, the chart's hover
// tip, the period list and its sorting, Ctrl+A, and the open and save dialogs.
#include "btfixture.h"
#include "verdict.h"

namespace vostrel::bttest {
namespace {

// The walk starts at the file field and presses Tab once fewer times than there are reachable
// controls, then one more Tab must wrap back to the file field, so the focus cycle is exactly the
// visible, enabled controls of kBtTabOrder in that order.
TEST_F(BacktestTest, TabWalksTheControlsThatCanTakeTheFocus)
{
    // The final comparison needs the walk to begin where the expected list begins, so a different
    // starting focus stops the test here.
    ASSERT_EQ(Focused(), TBtControl::edtfile);
    // The expected order is built from the controls that are visible and enabled right now, so a
    // control that is hidden or disabled in this state drops out of the list.
    std::vector<TBtControl> expected;
    for (TBtControl c : form::kBtTabOrder)
        if (IsWindowVisible(Get(c)) && IsWindowEnabled(Get(c)))
            expected.push_back(c);
    // Nothing read yet: 保存 CSV is disabled and 取消 hidden; in straight
    // play the group prizes are disabled.
    EXPECT_EQ(expected.size(), form::kBtTabOrder.size() - 4);
    // The list is seeded with the starting control, so with N reachable controls the loop presses
    // Tab only N-1 times to visit the rest.
    std::vector<TBtControl> walked{Focused()};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        wintest::PressChord(*window, bt->Handle(), {VK_TAB});
        walked.push_back(Focused());
    }
    EXPECT_EQ(walked, expected);
    // One Tab past the last reachable control must come round to the first.
    wintest::PressChord(*window, bt->Handle(), {VK_TAB});
    EXPECT_EQ(Focused(), TBtControl::edtfile);
}

TEST_F(BacktestTest, NumberFieldsStepWithTheArrowsAndKeepWhatIsNoNumber)
{
    // Before any input, spnlast shows the word 全部 rather than a number, while the money fields
    // show two decimals and the 元 unit.
    EXPECT_EQ(WindowText(Get(TBtControl::spnlast)), L"全部");
    EXPECT_EQ(WindowText(Get(TBtControl::spnprice)), L"2.00 元");
    EXPECT_EQ(WindowText(Get(TBtControl::spnprize)), L"1040.00 元");

    SetFocus(Get(TBtControl::spnprice));
    // One step up from 2.00 gives 3.00, so each arrow step here moves the price by one yuan.
    wintest::PressChord(*window, bt->Handle(), {VK_UP});
    EXPECT_EQ(WindowText(Get(TBtControl::spnprice)), L"3.00 元");
    for (int i = 0; i < 4; ++i) // stops at the least price
        wintest::PressChord(*window, bt->Handle(), {VK_DOWN});
    // From 3.00, one-yuan steps down would pass zero within four presses; the text must read 0.01
    // and the parsed number must agree with it.
    EXPECT_EQ(WindowText(Get(TBtControl::spnprice)), L"0.01 元");
    EXPECT_DOUBLE_EQ(Number(TBtControl::spnprice), 0.01);

    // A click on the upper arrow, then the Up key.
    RECT arrows;
    // The arrow control's screen rectangle; a point a quarter of its height below the top lies in
    // the upper half, the up arrow.
    GetWindowRect(bt->Arrows(TBtControl::spnlast), &arrows);
    SetForegroundWindow(bt->Handle());
    // For example, a rectangle from top 100 to bottom 120 is clicked at y = 105, on the horizontal
    // middle.
    wintest::ClickScreen((arrows.left + arrows.right) / 2, arrows.top + (arrows.bottom - arrows.top) / 4);
    // The click goes through the real input queue, so messages are pumped for up to 5000 ms until
    // the field, which showed 全部, reads 1.
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return WindowText(Get(TBtControl::spnlast)) == L"1"; }, 5000))
        << wintest::Utf8(WindowText(Get(TBtControl::spnlast)));
    // The field needs the focus so that the Up key reaches it and steps 1 to 2.
    SetFocus(Get(TBtControl::spnlast));
    wintest::PressChord(*window, bt->Handle(), {VK_UP});
    EXPECT_EQ(WindowText(Get(TBtControl::spnlast)), L"2");
    EXPECT_DOUBLE_EQ(Number(TBtControl::spnlast), 2);

    // A bare number without the unit is still read as the field's value.
    Set(TBtControl::spnprize, L"500.5");
    EXPECT_DOUBLE_EQ(Number(TBtControl::spnprize), 500.5);
    SetFocus(Get(TBtControl::spnprize));
    wintest::PressChord(*window, bt->Handle(), {VK_TAB}); // leaving the field shows the number
    // Once the focus leaves, the text is rewritten with two decimals and the unit.
    EXPECT_EQ(WindowText(Get(TBtControl::spnprize)), L"500.50 元");
    // Text that is no number leaves the field's value at the last number read, 500.5.
    Set(TBtControl::spnprize, L"abc");
    EXPECT_DOUBLE_EQ(Number(TBtControl::spnprize), 500.5);
}

TEST_F(BacktestTest, EnterReadsTheHistoryIntoTheListChartAndStatus)
{
    // The kill field gets its text before the read, so the read runs with 12 in edtkill.
    Set(TBtControl::edtkill, L"12");
    // Returns only after both the window and its form have finished the read on the thread.
    LoadByEnter(history);
    const int periods = kDraws - 1; // the first draw has no previous one
    EXPECT_EQ(ListView_GetItemCount(List()), periods);
    EXPECT_EQ(bt->Form().Table().Rows(), periods);
    EXPECT_EQ(bt->Form().Chart().Periods(), periods);
    // The caption shows only the file's name, without its folder.
    EXPECT_EQ(WindowText(bt->Handle()), L"历史回测 - draws.txt - Vostrel");
    // 30 draws read give 29 periods tested.
    EXPECT_EQ(WindowText(Get(TBtControl::lblstatus)), L"30 期开奖，回测 29 期");
    EXPECT_NE(WindowText(Get(TBtControl::lblsummary)).find(L"29"), std::wstring::npos);
    // The honest line is in the summary, the figures of its test in the
    // summary's tooltip, lines and all.
    const TVerdict verdict = BacktestVerdict(bt->Form().Report());
    EXPECT_NE(WindowText(Get(TBtControl::lblsummary)).find(win32::FromAnsi(verdict.line)),
              std::wstring::npos);
    // TTM_GETTEXTW finds the tool by its owner window and uId, here the summary label's handle,
    // and copies at most 1024 characters into tip.
    wchar_t tip[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bt->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Get(TBtControl::lblsummary));
    tool.lpszText = tip;
    ASSERT_NE(bt->HintWindow(), nullptr);
    SendMessageW(bt->HintWindow(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(tip), win32::FromAnsi(verdict.detail));
    // A tooltip lays out several lines only once a maximum tip width is set, so this check backs
    // the line breaks in the detail.
    EXPECT_GE(SendMessageW(bt->HintWindow(), TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // After a finished read, saving a CSV is enabled and the progress bar, the cancel button and
    // the busy flag are all off.
    EXPECT_TRUE(IsWindowEnabled(Get(TBtControl::btncsv)));
    EXPECT_FALSE(IsWindowVisible(Get(TBtControl::barread)));
    EXPECT_FALSE(IsWindowVisible(Get(TBtControl::btncancel)));
    EXPECT_FALSE(bt->Busy());

    // Row 0 is the second draw, tested with the first as the previous one.
    const std::string second = HistoryLine(2);
    const std::string first = HistoryLine(1);
    EXPECT_EQ(wintest::Utf8(Cell(0, TPeriodTable::kIssue)), second.substr(0, 7));
    EXPECT_EQ(wintest::Utf8(Cell(0, TPeriodTable::kDraw)), second.substr(19, 3));
    EXPECT_EQ(wintest::Utf8(Cell(0, TPeriodTable::kPrevious)), first.substr(19, 3));
    // The first, a middle and the last row are sampled, each column compared with the form's own
    // table converted from ANSI.
    for (int row : {0, 13, periods - 1})
        for (int column = 0; column < TPeriodTable::kColumns; ++column)
            EXPECT_EQ(Cell(row, column), win32::FromAnsi(bt->Form().Table().Cell(row, column)))
                << row << "," << column;
}

TEST_F(BacktestTest, HoveringTheChartTellsOfThePeriodUnderThePointer)
{
    LoadByEnter(history);
    HWND chart = Get(TBtControl::chart);
    RECT client;
    GetClientRect(chart, &client);
    // x stays -1 until the scan below finds a period; y is the chart's vertical middle.
    POINT at{-1, client.bottom / 2};
    int period = -1;
    // Scans rightwards from the middle until PeriodAt, given the client size, reports a period,
    // and keeps the first such x.
    for (int x = client.right / 2; x < client.right && period < 0; ++x)
        if ((period = bt->Form().Chart().PeriodAt(x, at.y, client.right, client.bottom)) >= 0)
            at.x = x;
    ASSERT_GE(period, 0) << "no period under the chart's middle";
    // SendInput takes screen coordinates, so the client point is converted first.
    ClientToScreen(chart, &at);
    SetForegroundWindow(bt->Handle());
    INPUT move{};
    move.type = INPUT_MOUSE;
    // Absolute mouse moves map the screen onto 0..65535; for example x = 960 on a 1920-pixel
    // screen becomes 960 * 65535 / 1919 = 32784.
    move.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof(INPUT));
    // The tip appears only once the window handles the move, so messages are pumped until it is
    // visible.
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return IsWindowVisible(bt->ChartTip()) != FALSE; }, 5000));

    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bt->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(chart);
    tool.lpszText = text;
    SendMessageW(bt->ChartTip(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    // The expected text comes from the form for the same period and must not be empty, so an empty
    // tip cannot pass the comparison below.
    const std::wstring expected = win32::FromAnsi(bt->Form().Chart().HoverText(period));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(std::wstring(text), expected);

    // Off the chart the tip goes.
    RECT list;
    GetWindowRect(List(), &list);
    // Only dy changes: the pointer keeps its x and moves to the list's vertical middle, off the
    // chart.
    move.mi.dy = (list.top + list.bottom) / 2 * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    SendInput(1, &move, sizeof(INPUT));
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return !IsWindowVisible(bt->ChartTip()); }, 5000));
}

TEST_F(BacktestTest, HeaderClicksSortAndCtrlASelectsEveryRow)
{
    LoadByEnter(history);
    HWND header = ListView_GetHeader(List());
    // Each click a few pixels from the last, or two would make a double click.
    int nudge = 0;
    const auto clickHeader = [&](int column, bool ascending) {
        RECT r;
        // Header item column + 1 is used because item 0 is the spacer column, as in Cell.
        Header_GetItemRect(header, column + 1, &r);
        // With a null target, both corners of the rectangle are converted to screen coordinates.
        MapWindowPoints(header, nullptr, reinterpret_cast<POINT *>(&r), 2);
        SetForegroundWindow(bt->Handle());
        // The offset grows with every click; at a 4-pixel double-click width the first click lands
        // 8 pixels right, the next 16.
        nudge += 2 * GetSystemMetrics(SM_CXDOUBLECLK);
        wintest::ClickScreen(r.left + (r.right - r.left) / 4 + nudge,
                             (r.top + r.bottom) / 2); // off the dividers
        const form::TPeriodTable &table = bt->Form().Table();
        // The click is real input, so the test waits until the form's table reports that column
        // and direction.
        EXPECT_TRUE(PumpUntil(
            *window, [&] { return table.SortColumn() == column && table.Ascending() == ascending; }, 5000));
    };
    const auto arrow = [&](int column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        Header_GetItem(header, column + 1, &item);
        // Only the sort-arrow flags are kept from the header item's format.
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    };
    // After a read the list is sorted by issue, ascending.
    EXPECT_EQ(arrow(TPeriodTable::kIssue), HDF_SORTUP);
    clickHeader(TPeriodTable::kDraw, true);
    EXPECT_EQ(arrow(TPeriodTable::kDraw), HDF_SORTUP);
    // Sorting by another column takes the arrow off the issue column.
    EXPECT_EQ(arrow(TPeriodTable::kIssue), 0);
    EXPECT_LE(Cell(0, TPeriodTable::kDraw), Cell(1, TPeriodTable::kDraw));
    // A second click on the same column turns the order round.
    clickHeader(TPeriodTable::kDraw, false);
    EXPECT_EQ(arrow(TPeriodTable::kDraw), HDF_SORTDOWN);
    EXPECT_GE(Cell(0, TPeriodTable::kDraw), Cell(1, TPeriodTable::kDraw));
    // The list's top row agrees with row 0 of the form's table, so the table itself is reordered,
    // not only the view.
    EXPECT_EQ(Cell(0, TPeriodTable::kDraw), win32::FromAnsi(bt->Form().Table().Cell(0, TPeriodTable::kDraw)));

    SetFocus(List());
    // With the list focused, Ctrl+A selects each of the 29 rows.
    wintest::PressChord(*window, bt->Handle(), {VK_CONTROL, 'A'});
    EXPECT_EQ(static_cast<int>(ListView_GetSelectedCount(List())), kDraws - 1);
}

TEST_F(BacktestTest, CtrlSSavesTheCsvBesideTheHistoryThroughTheSaveDialog)
{
    LoadByEnter(history);
    std::wstring folderSeen, nameSeen;
    {
        // The script's handler reads the folder and name the save dialog offers, checks its
        // caption and chosen filter, then posts OK to accept them.
        TBoxScript boxes({[&](const TBoxSeen &dialog) {
            wchar_t shown[MAX_PATH] = {};
            // CDM_GETFOLDERPATH asks an Explorer-style file dialog for its current folder.
            SendMessageW(dialog.hwnd, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(shown));
            folderSeen = shown;
            // Explorer-style dialogs hold the file name in the cmb13 combo box, older ones in the
            // edt1 edit.
            HWND name = GetDlgItem(dialog.hwnd, cmb13) ? GetDlgItem(dialog.hwnd, cmb13)
                                                       : GetDlgItem(dialog.hwnd, edt1);
            nameSeen = WindowText(name);
            EXPECT_EQ(dialog.caption, L"保存 CSV");
            EXPECT_EQ(ChosenFilter(dialog.hwnd), L"CSV 文件(*.csv)");
            PostMessageW(dialog.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }});
        SetFocus(List());
        wintest::PressChord(*window, bt->Handle(), {VK_CONTROL, 'S'});
        // Two boxes are expected: the save dialog, then the message reporting the save.
        ASSERT_TRUE(PumpUntil(
            *window, [&] { return boxes.Seen().size() >= 2; }, 10000));
        EXPECT_EQ(boxes.Seen()[1].text, L"成功保存！");
        EXPECT_EQ(boxes.Seen()[1].caption, L"Vostrel");
    }
    // Compared without regard to case, as the dialog may give the folder's path in another case.
    EXPECT_EQ(_wcsicmp(folderSeen.c_str(), folder.c_str()), 0) << wintest::Utf8(folderSeen);
    // The offered name is the history's base name followed by -回测.csv.
    EXPECT_EQ(nameSeen, L"draws-回测.csv");
    const std::string csv = ReadAll(folder + L"\\draws-回测.csv");
    // The saved bytes must equal what the form makes from the same history and report.
    EXPECT_EQ(csv, form::CsvBytes(bt->Form().History(), bt->Form().Report()));
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "issue,date,previous,draw,kept,hit,cost,prize");
}

TEST_F(BacktestTest, ChooseFileOpensTheSystemsOpenDialogAndReadsTheChoice)
{
    std::wstring caption, filter;
    {
        // The handler writes the history's full path into the dialog's name field and posts OK, as
        // a user choosing that file would.
        TBoxScript boxes({[&](const TBoxSeen &dialog) {
            caption = dialog.caption;
            filter = ChosenFilter(dialog.hwnd);
            HWND name = GetDlgItem(dialog.hwnd, cmb13) ? GetDlgItem(dialog.hwnd, cmb13)
                                                       : GetDlgItem(dialog.hwnd, edt1);
            SetWindowTextW(name, history.c_str());
            PostMessageW(dialog.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }});
        SendMessageW(Get(TBtControl::btnopen), BM_CLICK, 0, 0);
        // Waits, with the default timeout, until the form has finished reading the chosen file and
        // the dialog has been seen.
        ASSERT_TRUE(PumpUntil(*window, [&] { return !bt->Form().Loading() && !boxes.Seen().empty(); }));
        // Only the open dialog appears; a second box would be an unexpected message.
        EXPECT_EQ(boxes.Seen().size(), 1u);
    }
    EXPECT_EQ(caption, L"选择开奖历史文件");
    EXPECT_EQ(filter, L"开奖历史(*.txt;*.csv;*.json)");
    EXPECT_EQ(ListView_GetItemCount(List()), kDraws - 1);
    // The file field shows the chosen path, compared without regard to case.
    EXPECT_EQ(_wcsicmp(WindowText(Get(TBtControl::edtfile)).c_str(), history.c_str()), 0);
}

} // namespace
} // namespace vostrel::bttest
