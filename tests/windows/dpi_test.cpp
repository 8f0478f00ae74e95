// Both windows at another resolution: the layout probe, a process of its own,
// starts with the resolution the test puts in the registry and prints where
// everything stands.
#include <cstdio>

#include "form/backtest/backtestwindow.h"
#include "form/conditions/conditionswindow.h"
#include "form/draws/drawswindow.h"
#include "form/ledger/ledgerwindow.h"
#include "form/main/u_main.h"
#include "form/record/recorddialog.h"
#include "form/trend/trendwindow.h"
#include "ui/win32/kit/u_public.h"
#include "wintest.h"

namespace vostrel {
namespace {

// Runs the layout probe in a process of its own, which reads the resolution
// from the registry as it starts, and returns what it printed.
std::string RunProbe(const std::wstring &arguments = L"")
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring probe = self;
    probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"layout_probe.exe";

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    CreatePipe(&readEnd, &writeEnd, &inherit, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + probe + L"\" " + arguments;
    const BOOL started = CreateProcessW(probe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string out;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            out.append(buffer, got);
        WaitForSingleObject(process.hProcess, 30000);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    std::erase(out, '\r'); // the probe's stdout is in text mode
    return out;
}

// Sets the resolution Wine reads at a process's start, and puts back the
// earlier value afterwards.
class TLogPixels {
public:
    explicit TLogPixels(DWORD dpi)
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof(old_);
        had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE *>(&old_),
                                &size) == ERROR_SUCCESS;
        RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&dpi), sizeof(dpi));
    }
    ~TLogPixels()
    {
        if (had_)
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&old_),
                           sizeof(old_));
        else
            RegDeleteValueW(key_, L"LogPixels");
        RegCloseKey(key_);
    }
    TLogPixels(const TLogPixels &) = delete;
    TLogPixels &operator=(const TLogPixels &) = delete;

private:
    HKEY key_ = nullptr;
    DWORD old_ = 96;
    bool had_ = false;
};

// Every "fit" line of the probe: the text has the room it needs.
void ExpectTextsFit(const std::string &out)
{
    int lines = 0;
    for (std::size_t at = out.find("\nfit "); at != std::string::npos; at = out.find("\nfit ", at + 1)) {
        char name[64] = {};
        long needed = 0;
        long have = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + at, "\nfit %63s %ld %ld", name, &needed, &have), 3) << out;
        EXPECT_LE(needed, have) << name << " is cut";
        ++lines;
    }
    // The caption straight and in group play, and the buttons into the other windows.
    EXPECT_EQ(lines, 2 + static_cast<int>(form::kWindowCount)) << out;
}

TEST(Dpi, WindowControlsAndFontScaleAt144)
{
    std::string out;
    {
        TLogPixels dpi(144);
        out = RunProbe();
    }
    ASSERT_NE(out.find("window 144 "), std::string::npos) << out;
    int width = 0;
    int height = 0;
    std::sscanf(out.c_str(), "window 144 %d %d", &width, &height);
    EXPECT_NEAR(width, 760, 2);
    EXPECT_NEAR(height, 604, 2);
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(144);
    for (std::size_t i = 0; i < form::kControlCount; ++i) {
        const form::TControlEntry &entry = form::kLayout[i];
        char line[128];
        std::snprintf(line, sizeof(line), "\n%s %d %d %d %d\n", entry.name, places[i].left, places[i].top,
                      places[i].width, places[i].height);
        EXPECT_NE(out.find(line), std::string::npos) << entry.name << " not at its scaled place:\n" << out;
    }
    EXPECT_NE(out.find("\nfont -17\n"), std::string::npos) << out; // 11 pixels at 96 DPI, rounded
    ExpectTextsFit(out);
}

// At 144 DPI the back-test window's controls stand where the form's layout
// puts them in the client area the window got (a small screen may clip it),
// in the scaled font.
TEST(Dpi, BacktestWindowFollowsTheFormsLayoutAt144)
{
    std::string out;
    {
        TLogPixels dpi(144);
        out = RunProbe(L"backtest");
    }
    int outerWidth = 0;
    int outerHeight = 0;
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "window 144 %d %d\nclient %d %d", &outerWidth, &outerHeight, &width,
                          &height),
              4)
        << out;
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    EXPECT_LE(outerWidth, area.right - area.left);
    EXPECT_LE(outerHeight, area.bottom - area.top);
    if (outerWidth < area.right - area.left && outerHeight < area.bottom - area.top) {
        EXPECT_EQ(width, form::Scale(form::kBtWidth, 144));
        EXPECT_EQ(height, form::Scale(form::kBtHeight, 144));
    }
    EXPECT_GE(width, form::Scale(form::kBtMinWidth, 144));
    EXPECT_GE(height, form::Scale(form::kBtMinHeight, 144));
    const auto places = form::BacktestLayout(width, height, 144);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i) {
        const form::TRect &r = places[i];
        char line[128];
        std::snprintf(line, sizeof(line), "\n%s %d %d %d %d\n",
                      form::BtEntry(static_cast<form::TBtControl>(i)).name, r.left, r.top, r.width, r.height);
        EXPECT_NE(out.find(line), std::string::npos) << "not at its place:" << line << out;
    }
    EXPECT_NE(out.find("\nfont -17\n"), std::string::npos) << out;
}

// The ledger's two windows at 144 DPI: the record dialog at its scaled size,
// the ledger window in the client area it got; every control where the
// form's layout puts it, in the scaled font.
TEST(Dpi, LedgerWindowsFollowTheFormsLayoutAt144)
{
    std::string ledger, record;
    {
        TLogPixels dpi(144);
        ledger = RunProbe(L"ledger");
        record = RunProbe(L"record");
    }
    const auto expectAt = [](const std::string &out, const auto &places, const auto &nameOf) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const form::TRect &r = places[i];
            char line[128];
            std::snprintf(line, sizeof(line), "\n%s %d %d %d %d\n", nameOf(i), r.left, r.top, r.width,
                          r.height);
            EXPECT_NE(out.find(line), std::string::npos) << "not at its place:" << line << out;
        }
        EXPECT_NE(out.find("\nfont -17\n"), std::string::npos) << out;
    };

    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(record.c_str(), "window 144 %*d %*d\nclient %d %d", &width, &height), 2) << record;
    EXPECT_EQ(width, form::Scale(form::kRcWidth, 144));
    EXPECT_EQ(height, form::Scale(form::kRcHeight, 144));
    expectAt(record, form::RecordLayout(144),
             [](std::size_t i) { return form::RcEntry(static_cast<form::TRcControl>(i)).name; });

    ASSERT_EQ(std::sscanf(ledger.c_str(), "window 144 %*d %*d\nclient %d %d", &width, &height), 2) << ledger;
    EXPECT_GE(width, form::Scale(form::kLgMinWidth, 144));
    EXPECT_GE(height, form::Scale(form::kLgMinHeight, 144));
    expectAt(ledger, form::LedgerLayout(width, height, 144),
             [](std::size_t i) { return form::LgEntry(static_cast<form::TLgControl>(i)).name; });
}

// The back-test, conditions, ledger, draws and trend windows at their least
// size, filled with what a player who uses everything sees (conditions,
// tolerance, group play, a long file name, years of draws): every text,
// measured in the control's own font and line breaking, fits its control, or
// its control scrolls.
TEST(Dpi, EveryTextFitsItsControlAtTheLeastSize)
{
    struct Case {
        const wchar_t *window;
        int width, height; // the least client size at 96 DPI
        int texts;         // at least this many measured
        const char *shows; // a piece of the long content, UTF-8
    };
    for (const DWORD dpi : {96u, 144u})
        for (const Case &c :
             {Case{L"backtest", form::kBtMinWidth, form::kBtMinHeight, 11, "回报率"},
              Case{L"conditions", form::kCdWidth, form::kCdHeight, 13, "不能保存条件文件"},
              Case{L"ledger", form::kLgMinWidth, form::kLgMinHeight, 8, "回报率"},
              Case{L"draws", form::kDwMinWidth, form::kDwMinHeight, 5, "缺 3 期"},
              Case{L"trend", form::kTrMinWidth, form::kTrMinHeight, 4, "遗漏长短不能预示下一期"}}) {
            std::string out;
            {
                TLogPixels set(dpi);
                out = RunProbe(std::wstring(L"fit ") + c.window);
            }
            SCOPED_TRACE(testing::Message() << wintest::Utf8(c.window) << " at " << dpi << "\n" << out);
            int width = 0, height = 0;
            const std::size_t client = out.find("\nclient ");
            ASSERT_NE(client, std::string::npos);
            ASSERT_EQ(std::sscanf(out.c_str() + client, "\nclient %d %d", &width, &height), 2);
            // A least size the screen cannot hold with its frame (no frame
            // is 100 pixels) is brought within the work area instead.
            RECT area{};
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
            const auto expectLeast = [](int got, int least, LONG room) {
                if (least + 100 <= room) {
                    EXPECT_EQ(got, least);
                } else {
                    EXPECT_LE(got, least);
                    EXPECT_LT(got, room);
                    EXPECT_GT(got, room - 100);
                }
            };
            expectLeast(width, form::Scale(c.width, static_cast<int>(dpi)), area.right - area.left);
            expectLeast(height, form::Scale(c.height, static_cast<int>(dpi)), area.bottom - area.top);
            int texts = 0;
            for (std::size_t at = out.find("\nfit "); at != std::string::npos;
                 at = out.find("\nfit ", at + 1))
                ++texts;
            EXPECT_GE(texts, c.texts);
            EXPECT_EQ(out.find(" cut "), std::string::npos);
            EXPECT_NE(out.find(c.shows), std::string::npos); // the long content is there
        }
}

TEST(Dpi, ProbeAt96MatchesTheTable)
{
    const std::string out = RunProbe();
    EXPECT_NE(out.find("window 96 507 403\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nlbljushu 16 8 137 13\n"), std::string::npos) << out;
    ExpectTextsFit(out);
}

} // namespace
} // namespace vostrel
