// The trend window on Win32, in-process under Wine with real key and mouse
// input, on the program's draws kept in the test's own AppData: Ctrl+G opens
// it, every digit's count and misses and the sums' chi-square are what
// vostrel-cli.exe trend prints for the same file, Esc hides it and opened
// again it reads the draws afresh, a drawn digit is marked in its cell, and
// the sixth button, the radios and a header click reach the form. What the
// window says is tested on the form (tests/form).
#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "ui/win32/kit/u_public.h"
#include "ui/win32/trend/trendwindow.h"

namespace vostrel {
namespace {

using form::TControl;
using form::TMissTable;
using form::TTrControl;
using form::TTrendTable;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;

// A month and more of draws, 2026018 missing.
constexpr char kDraws[] =
    "\xEF\xBB\xBF期号,开奖日期,开奖号码\r\n"
    "2026001,2026-01-01,331\r\n2026002,2026-01-02,970\r\n2026003,2026-01-03,154\r\n2026004,2026-01-04,404\r\n"
    "2026005,2026-01-05,666\r\n2026006,2026-01-06,049\r\n2026007,2026-01-07,074\r\n2026008,2026-01-08,840\r\n"
    "2026009,2026-01-09,548\r\n2026010,2026-01-10,096\r\n2026011,2026-01-11,374\r\n2026012,2026-01-12,596\r\n"
    "2026013,2026-01-13,059\r\n2026014,2026-01-14,931\r\n2026015,2026-01-15,519\r\n2026016,2026-01-16,219\r\n"
    "2026017,2026-01-17,038\r\n2026019,2026-01-19,088\r\n2026020,2026-01-20,444\r\n2026021,2026-01-21,428\r\n"
    "2026022,2026-01-22,071\r\n2026023,2026-01-23,246\r\n2026024,2026-01-24,092\r\n2026025,2026-01-25,564\r\n"
    "2026026,2026-01-26,434\r\n2026027,2026-01-27,060\r\n2026028,2026-01-28,846\r\n2026029,2026-01-01,579\r\n"
    "2026030,2026-01-02,126\r\n2026031,2026-01-03,970\r\n2026032,2026-01-04,228\r\n2026033,2026-01-05,645\r\n"
    "2026034,2026-01-06,642\r\n2026035,2026-01-07,596\r\n2026036,2026-01-08,970\r\n2026037,2026-01-09,063\r\n"
    "2026038,2026-01-10,590\r\n2026039,2026-01-11,599\r\n2026040,2026-01-12,406\r\n";
constexpr int kDrawCount = 39;
constexpr int kShown = 30; // the window's first span: the newest 30

// vostrel-cli.exe with these arguments, as a player runs it; what it prints.
// VOSTREL_CLI_EXE is its path as the build knows it, on Wine's Z: drive.
std::string RunCli(const std::wstring &arguments)
{
    char path[4096] = {};
    const DWORD length = GetEnvironmentVariableA("VOSTREL_CLI_EXE", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return {};
    std::wstring exe = win32::Widen(path);
    if (exe.starts_with(L"/"))
        exe = L"Z:" + exe;
    std::replace(exe.begin(), exe.end(), L'/', L'\\');
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0))
        return {};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(write);
    std::string out;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
            out.append(buffer, got);
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(read);
    return out;
}

// The number after "key": in json, from at on; at moves past it.
double NumberAfter(const std::string &json, std::size_t &at, const std::string &key)
{
    at = json.find("\"" + key + "\":", at);
    if (at == std::string::npos)
        return -1;
    at += key.size() + 3;
    return std::strtod(json.c_str() + at, nullptr);
}

class TrendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(win32::Widen(DefaultDrawsPlace().path), DrawsPath())
            << "the test must never read or write the player's draws";
        CreateDirectoryW((appData.Path() + L"\\Vostrel").c_str(), nullptr);
        std::ofstream(DrawsPath().c_str(), std::ios::binary) << kDraws;
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
    }
    void TearDown() override { window.reset(); }

    std::wstring DrawsPath() const { return appData.Path() + L"\\Vostrel\\draws.csv"; }
    win32::Tfrmtrend *Trend() const { return window->Trend(); }
    HWND Get(TTrControl c) const { return Trend()->Control(c); }
    // Shown, and done reading.
    bool Ready() const { return Trend() && IsWindowVisible(Trend()->Handle()) && !Trend()->Reading(); }
    static int Rows(HWND list) { return ListView_GetItemCount(list); }
    static std::wstring Cell(HWND list, int row, int column)
    {
        wchar_t text[256] = {};
        ListView_GetItemText(list, row, column + 1, text, 256); // after the spacer
        return text;
    }
    static int Number(HWND list, int row, int column) { return _wtoi(Cell(list, row, column).c_str()); }

    wintest::TAppDataFolder appData;
    std::unique_ptr<Tfrmmain> window;
};

TEST_F(TrendTest, CtrlGShowsTheDrawsWithTheFiguresOfVostrelCli)
{
    SetFocus(window->Control(TControl::memcode));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'G'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Ready(); }, 10000))
        << "Ctrl+G opened no trend window";
    EXPECT_EQ(wintest::WindowText(Trend()->Handle()), L"走势与遗漏 - Vostrel");

    // The last 30 draws, oldest first, then their statistics rows.
    HWND trend = Get(TTrControl::grdtrend);
    ASSERT_EQ(Rows(trend), kShown + form::kTrendStatCount);
    EXPECT_EQ(Cell(trend, 0, TTrendTable::kIssue), L"2026010");
    EXPECT_EQ(Cell(trend, kShown - 1, TTrendTable::kIssue), L"2026040");
    EXPECT_EQ(Cell(trend, kShown - 1, TTrendTable::kDraw), L"406");
    EXPECT_EQ(Cell(trend, kShown, TTrendTable::kIssue), L"出现次数");

    // The miss table counts the same 30 draws as the chart.
    const std::string json = RunCli(L"trend --draws \"" + DrawsPath() + L"\" --last 30 --json");
    ASSERT_NE(json.find("\"sum_test\""), std::string::npos) << "vostrel-cli.exe printed: " << json;
    std::size_t at = 0;
    ASSERT_EQ(NumberAfter(json, at, "draws"), kShown);

    // Every place's every digit, in the order both give them.
    HWND miss = Get(TTrControl::grdmiss);
    ASSERT_EQ(Rows(miss), 30);
    for (int row = 0; row < 30; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(NumberAfter(json, at, "digit"), row % 10);
        EXPECT_EQ(Number(miss, row, TMissTable::kValue), row % 10);
        EXPECT_EQ(Number(miss, row, TMissTable::kCount), NumberAfter(json, at, "count"));
        EXPECT_EQ(Number(miss, row, TMissTable::kCurrentMiss), NumberAfter(json, at, "current_miss"));
        EXPECT_EQ(Number(miss, row, TMissTable::kMaxMiss), NumberAfter(json, at, "max_miss"));
    }
    // The sum test stays over every draw.
    const std::string all = RunCli(L"trend --draws \"" + DrawsPath() + L"\" --json");
    at = 0;
    ASSERT_EQ(NumberAfter(all, at, "draws"), kDrawCount);
    char chi2[32];
    std::snprintf(chi2, sizeof chi2, "%.2f", NumberAfter(all, at, "chi2"));
    // The sum test's figures are the honest words' tooltip, not on the face.
    wchar_t tip[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Trend()->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(Get(TTrControl::lblhonest));
    tool.lpszText = tip;
    ASSERT_NE(Trend()->HintWindow(), nullptr);
    SendMessageW(Trend()->HintWindow(), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    EXPECT_NE(std::wstring(tip).find(L"卡方 " + win32::Widen(chi2)), std::wstring::npos)
        << wintest::Utf8(tip) << " has not " << chi2;
    for (TTrControl face : {TTrControl::lblstatus, TTrControl::lblhonest})
        EXPECT_EQ(wintest::WindowText(Get(face)).find(L"卡方"), std::wstring::npos);

    // Esc hides it; opened again, it is the same window, and it has read the
    // draw added meanwhile.
    win32::Tfrmtrend *first = Trend();
    wintest::PressChord(*window, first->Handle(), {VK_ESCAPE});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return !IsWindowVisible(first->Handle()); }, 5000));
    std::ofstream(DrawsPath().c_str(), std::ios::binary | std::ios::app) << "2026041,2026-01-13,123\r\n";
    SetFocus(window->Control(TControl::memcode));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'G'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Ready() && Cell(trend, kShown - 1, TTrendTable::kIssue) == L"2026041"; },
        10000))
        << wintest::Utf8(Cell(trend, kShown - 1, TTrendTable::kIssue));
    EXPECT_EQ(Trend(), first);
}

// The newest draw, 406, on the last draw row and in sight: each drawn digit
// stands out in its place's colour, the 5 beside the 4 is a plain miss;
// over each place's ten digits a band in its tint; and 期号 and 开奖号码 stay
// where they are while the digits scroll under them.
TEST_F(TrendTest, TheChartBandsItsPlacesMarksTheirDigitsAndKeepsItsIssuesInSight)
{
    SendMessageW(window->Control(TControl::btntrend), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Ready(); }, 10000))
        << "the button opened no trend window";
    HWND trend = Get(TTrControl::grdtrend);
    SetForegroundWindow(Trend()->Handle());
    Pump(*window, 200);
    const int newest = kShown - 1;
    ASSERT_LT(newest, ListView_GetTopIndex(trend) + ListView_GetCountPerPage(trend))
        << "not scrolled to the newest";
    ASSERT_GE(newest, ListView_GetTopIndex(trend));
    const auto pixel = [](HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return colour;
    };
    const auto cellAt = [&](int row, int column) {
        RECT cell{};
        ListView_GetSubItemRect(trend, row, column + 1, LVIR_BOUNDS, &cell);
        return cell;
    };
    const auto colourAt = [&](int column) {
        const RECT cell = cellAt(newest, column);
        return pixel(trend, cell.left + 3, cell.bottom - 3);
    };
    const auto rgb = [](form::TRgb c) { return RGB(c.r, c.g, c.b); };
    EXPECT_EQ(colourAt(TTrendTable::kDigits + 4), rgb(TTrendTable::PlaceColour(0)));
    EXPECT_EQ(colourAt(TTrendTable::kDigits + 10), rgb(TTrendTable::PlaceColour(1)));
    EXPECT_EQ(colourAt(TTrendTable::kDigits + 26), rgb(TTrendTable::PlaceColour(2)));
    EXPECT_EQ(colourAt(TTrendTable::kDigits + 5), GetSysColor(COLOR_WINDOW));

    // The header: two lines, the upper one each place's tint.
    HWND header = ListView_GetHeader(trend);
    RECT headerBox{};
    GetClientRect(header, &headerBox);
    EXPECT_GT(headerBox.bottom, (cellAt(newest, 0).bottom - cellAt(newest, 0).top) * 3 / 2);
    for (int place = 0; place < 3; ++place) {
        RECT item{};
        Header_GetItemRect(header, TTrendTable::kDigits + place * 10 + 1, &item);
        EXPECT_EQ(pixel(header, item.left + 3, 2), rgb(TTrendTable::PlaceTint(place))) << place;
        EXPECT_EQ(pixel(header, item.left + 3, headerBox.bottom - 3), GetSysColor(COLOR_BTNFACE)) << place;
    }

    // At its least width, scrolled so that the 百位 4, red, would stand
    // under the issue column: the issue column stays, white, over it, and
    // its header over the band.
    RECT outer{};
    GetWindowRect(Trend()->Handle(), &outer);
    SetWindowPos(Trend()->Handle(), nullptr, 0, 0, 100, outer.bottom - outer.top, SWP_NOZORDER | SWP_NOMOVE);
    Pump(*window, 200);
    const RECT four = cellAt(newest, TTrendTable::kDigits + 4);
    const RECT issue = cellAt(newest, TTrendTable::kIssue);
    ListView_Scroll(trend, four.left - issue.left, 0);
    Pump(*window, 200);
    ASSERT_LT(cellAt(newest, TTrendTable::kDigits + 4).left, issue.left + 4) << "the list did not scroll";
    EXPECT_EQ(pixel(trend, issue.left + 4, issue.bottom - 3), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixel(header, issue.left + 4 + (four.left - issue.left), 2), GetSysColor(COLOR_BTNFACE));
    // Where nothing is frozen the digits scrolled as they should.
    EXPECT_EQ(colourAt(TTrendTable::kDigits + 10), rgb(TTrendTable::PlaceColour(1)));
}

TEST_F(TrendTest, TheRadiosAndAHeaderClickReachTheForm)
{
    wintest::ClickAt(window->Control(TControl::btntrend));
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Ready(); }, 10000))
        << "the button opened no trend window";
    const form::Tfrmtrend &form = Trend()->Form();

    wintest::ClickAt(Get(TTrControl::radall));
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Rows(Get(TTrControl::grdtrend)) > kShown + form::kTrendStatCount; }, 5000));
    EXPECT_EQ(Rows(Get(TTrControl::grdtrend)), form.TrendTable().Rows());

    // The sums' table has a column less, and the list follows it.
    HWND miss = Get(TTrControl::grdmiss);
    wintest::ClickAt(Get(TTrControl::radsums));
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Rows(miss) == 28; }, 5000));
    HWND header = ListView_GetHeader(miss);
    EXPECT_EQ(Header_GetItemCount(header), 1 + 7);
    wchar_t title[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = title;
    item.cchTextMax = 64;
    Header_GetItem(header, 1, &item);
    EXPECT_EQ(std::wstring(title), L"和值");

    // A click on 出现次数 sorts by it, the arrow in its header.
    const int countColumn = TMissTable::kCount - 1;
    RECT place{};
    Header_GetItemRect(header, countColumn + 1, &place);
    MapWindowPoints(header, nullptr, reinterpret_cast<POINT *>(&place), 2);
    wintest::ClickScreen((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return form.MissTable().SortColumn() == countColumn; }, 5000));
    item.mask = HDI_FORMAT;
    Header_GetItem(header, countColumn + 1, &item);
    EXPECT_NE(item.fmt & (HDF_SORTUP | HDF_SORTDOWN), 0);
    for (int row = 1; row < Rows(miss); ++row) {
        const int before = Number(miss, row - 1, countColumn), now = Number(miss, row, countColumn);
        EXPECT_TRUE(form.MissTable().Ascending() ? before <= now : before >= now) << row;
    }
}

} // namespace
} // namespace vostrel
