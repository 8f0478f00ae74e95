// What the back-test window's tests share: made-up histories, reading a
// file dialog, and a main window with its back-test window open.
#pragma once

#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings
#include <commdlg.h>
#include <dlgs.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::bttest {

using form::TBtControl;
using form::TPeriodTable;
using win32::Tfrmbacktest;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;
using wintest::TBoxScript;
using wintest::TBoxSeen;
using wintest::WindowText;

// Draw i (from 1) of the made-up history: its issue, date and three digits.
inline std::string HistoryLine(int i)
{
    // Months have 28 days here: draw 29 is "2024029 2024-02-01 002", as 29 * 379 + 11 = 11002
    // leaves 2 modulo 1000.
    char line[64];
    std::snprintf(line, sizeof(line), "%d 2024-%02d-%02d %03d\n", 2024000 + i, 1 + (i - 1) / 28,
                  1 + (i - 1) % 28, (i * 379 + 11) % 1000);
    return line;
}

inline std::string ReadAll(const std::wstring &path)
{
    // Read in binary so line ends stay as written; if the file cannot be opened the marker text is
    // returned instead of an empty string.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string("<missing>");
}

// The filter a file dialog shows chosen.
inline std::wstring ChosenFilter(HWND dialog)
{
    // cmb1 is the common file dialog's combo box of file types.
    HWND filters = GetDlgItem(dialog, cmb1);
    const LRESULT chosen = SendMessageW(filters, CB_GETCURSEL, 0, 0);
    // The buffer has one extra character for the terminator; CB_GETLBTEXT returns the length
    // without it, and the resize cuts it off.
    std::wstring text(static_cast<std::size_t>(SendMessageW(filters, CB_GETLBTEXTLEN, chosen, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(filters, CB_GETLBTEXT, chosen, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// A history of count draws, one a day for 360 days a year.
inline void WriteLongHistory(const std::wstring &path, int count)
{
    std::string text;
    // Each line is 12 bytes: a 7-digit issue, a blank, three digits and a newline; draw 360 starts
    // a new year with issue 1001001.
    text.reserve(static_cast<std::size_t>(count) * 12);
    char line[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof(line), "%d %03d\n", (1000 + i / 360) * 1000 + 1 + i % 360, i * 379 % 1000);
        text += line;
    }
    std::ofstream(path.c_str(), std::ios::binary) << text;
}

class BacktestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id in the folder's name keeps test processes that run at the same time
        // apart.
        folder = std::wstring(temp) + L"vostrel-bt-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        history = folder + L"\\draws.txt";
        // A header line, then kDraws draws, each from HistoryLine.
        std::string text = "期号 开奖日期 开奖号码\n";
        for (int i = 1; i <= kDraws; ++i)
            text += HistoryLine(i);
        std::ofstream(history.c_str(), std::ios::binary) << text;

        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        window->OpenWindow(form::TWindow::Backtest);
        bt = window->Backtest();
        ASSERT_NE(bt, nullptr);
        // Lets the queued messages of opening both windows be handled before each test begins.
        Pump(*window, 100);
    }
    void TearDown() override
    {
        // The window goes first; the files are deleted by name because RemoveDirectoryW removes
        // only an empty folder.
        window.reset();
        for (const wchar_t *name : {L"draws.txt", L"draws-回测.csv", L"big.txt"})
            DeleteFileW((folder + L"\\" + name).c_str());
        RemoveDirectoryW(folder.c_str());
    }

    HWND Get(TBtControl c) const { return bt->Control(c); }
    double Number(TBtControl c) const { return bt->Controls().Number(static_cast<int>(c)); }
    HWND List() const { return Get(TBtControl::grdperiods); }
    void Set(TBtControl c, const std::wstring &text) { SetWindowTextW(Get(c), text.c_str()); }
    TBtControl Focused() const
    {
        // Searches every back-test control for the one holding the focus.
        for (std::size_t i = 0; i < form::kBtControlCount; ++i)
            if (GetFocus() == bt->Control(static_cast<TBtControl>(i)))
                return static_cast<TBtControl>(i);
        ADD_FAILURE() << "the focus is on no control";
        // After recording the failure it still has to return a control, and lblfile is returned.
        return TBtControl::lblfile;
    }
    // Enter in the file field, then the message loop until the reading is over.
    void LoadByEnter(const std::wstring &path)
    {
        Set(TBtControl::edtfile, path);
        SetFocus(Get(TBtControl::edtfile));
        wintest::PressChord(*window, bt->Handle(), {VK_RETURN});
        // Both the window's and the form's loading flags must clear before the read counts as
        // over.
        ASSERT_TRUE(PumpUntil(*window, [&] { return !bt->Loading() && !bt->Form().Loading(); }));
    }
    std::wstring Cell(int row, int column) const
    {
        wchar_t text[128] = {};
        // At most 128 characters of a cell are read.
        ListView_GetItemText(List(), row, column + 1, text, 128); // after the spacer column
        return text;
    }

    // 30 draws give 29 tested periods, since the first draw has no previous one.
    static constexpr int kDraws = 30;
    std::wstring folder, history;
    std::unique_ptr<Tfrmmain> window;
    Tfrmbacktest *bt = nullptr;
};

} // namespace vostrel::bttest
