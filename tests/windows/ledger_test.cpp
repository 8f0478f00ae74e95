// The ledger's two windows wired on Win32, in-process under Wine with real
// key input: Ctrl+R after a Filter run opens the record dialog, which Enter
// and Esc answer; Ctrl+L opens the ledger window, which lists what was
// recorded, follows new entries, reads a history on its thread and removes
// an entry once 是 is pressed. What the windows say is tested on the form
// (tests/form). A draw added in the draws window reaches the open ledger.
#include "wintest.h"

#include <commctrl.h> // after windows.h, which wintest.h brings

#include <fstream>
#include <memory>

#include "drawsfile.h"
#include "ledgerfile.h"
#include "numfilter.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/ledger/ledgerwindow.h"
#include "ui/win32/record/recorddialog.h"

namespace vostrel {
namespace {

using form::TControl;
using form::TDwControl;
using form::TLgControl;
using form::TRcControl;
using win32::Tfrmmain;
using wintest::Pump;
using wintest::PumpUntil;
using wintest::TAppDataFolder;
using wintest::TBoxScript;
using wintest::TBoxSeen;
using wintest::WindowText;

// Keys as a user presses them: characters, then keys by their codes.
void SendKeys(const std::wstring &text, const std::vector<WORD> &keys)
{
    std::vector<INPUT> input;
    for (wchar_t c : text)
        for (DWORD up : {0, KEYEVENTF_KEYUP}) {
            INPUT key{};
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = c;
            key.ki.dwFlags = KEYEVENTF_UNICODE | up;
            input.push_back(key);
        }
    for (WORD code : keys)
        for (DWORD up : {0, KEYEVENTF_KEYUP}) {
            INPUT key{};
            key.type = INPUT_KEYBOARD;
            key.ki.wVk = code;
            key.ki.dwFlags = up;
            input.push_back(key);
        }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

// Acts in the record dialog from inside its own modal loop, where only
// timers and input reach the test: once it is shown, notes what it shows and
// sends the keys. The loop takes them as a user's.
class TRecordWatch {
public:
    TRecordWatch(Tfrmmain &window, std::wstring typed, std::initializer_list<WORD> keys)
        : window_(window), typed_(std::move(typed)), keys_(keys)
    {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &TRecordWatch::OnTimer);
    }
    ~TRecordWatch()
    {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    TRecordWatch(const TRecordWatch &) = delete;
    TRecordWatch &operator=(const TRecordWatch &) = delete;

    bool Seen() const { return seen_; }
    std::wstring title, what;
    bool focusInIssue = false;
    bool ownerDisabled = false;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        TRecordWatch *self = active_;
        win32::Tfrmrecord *dialog = self ? self->window_.Record() : nullptr;
        if (!dialog || self->seen_ || !IsWindowVisible(dialog->Handle()) ||
            GetForegroundWindow() != dialog->Handle())
            return;
        self->seen_ = true;
        self->title = WindowText(dialog->Handle());
        self->what = WindowText(dialog->Control(TRcControl::lblwhat));
        self->focusInIssue = GetFocus() == dialog->Control(TRcControl::edtissue);
        self->ownerDisabled = !IsWindowEnabled(self->window_.Handle());
        SendKeys(self->typed_, self->keys_);
    }

    Tfrmmain &window_;
    std::wstring typed_;
    std::vector<WORD> keys_;
    UINT_PTR timer_ = 0;
    bool seen_ = false;
    static inline TRecordWatch *active_ = nullptr;
};

// Another program in the middle of a change: the ledger's lock held from
// inside the record dialog's loop until the dialog has said for a while that
// it waits, each of the loop's timer ticks counted meanwhile.
class TLockHolder {
public:
    TLockHolder(Tfrmmain &window, const std::string &ledger) : window_(window)
    {
        file_ = CreateFileW(win32::Widen(ledger + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED at{};
        held_ = file_ != INVALID_HANDLE_VALUE &&
                LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 20, &TLockHolder::OnTimer);
    }
    ~TLockHolder()
    {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
        Release();
    }
    TLockHolder(const TLockHolder &) = delete;
    TLockHolder &operator=(const TLockHolder &) = delete;

    bool Held() const { return held_; }
    std::wstring state; // the dialog's message line while it waited
    int ticksWaiting = 0;
    bool okDisabled = false;

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        TLockHolder *self = active_;
        win32::Tfrmrecord *dialog = self ? self->window_.Record() : nullptr;
        if (!dialog || self->file_ == INVALID_HANDLE_VALUE)
            return;
        const std::wstring line = WindowText(dialog->Control(TRcControl::lblstate));
        if (line.empty())
            return;
        self->state = line;
        self->okDisabled = !IsWindowEnabled(dialog->Control(TRcControl::btnok));
        if (++self->ticksWaiting >= 10)
            self->Release();
    }
    void Release()
    {
        if (file_ != INVALID_HANDLE_VALUE)
            CloseHandle(std::exchange(file_, INVALID_HANDLE_VALUE));
    }

    Tfrmmain &window_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool held_ = false;
    UINT_PTR timer_ = 0;
    static inline TLockHolder *active_ = nullptr;
};

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        place = DefaultLedgerPlace();
        ASSERT_EQ(win32::Widen(place.path), appData.Path() + L"\\Vostrel\\ledger.csv")
            << "the test must never write the user's ledger";
        window = std::make_unique<Tfrmmain>(false);
        window->Show();
        SetForegroundWindow(window->Handle());
        Pump(*window, 100);
        // The box of a Filter run: what Ctrl+R records.
        SetWindowTextW(Get(TControl::edtcode), L"123");
        SetWindowTextW(Get(TControl::edtreima), L"12");
        SetWindowTextW(Get(TControl::edtdanma), L"5");
        SendMessageW(Get(TControl::btnfilt), BM_CLICK, 0, 0);
        Pump(*window);
        TNumTable table;
        BuildNumTable(table);
        FilterNumbers(table, {1, 2, 3}, "12", "5", {});
        boxCount = MakeResultText(table).count;
    }
    void TearDown() override { window.reset(); }

    HWND Get(TControl c) const { return window->Control(c); }
    HWND Get(TLgControl c) const { return window->Ledger()->Control(c); }
    TLedger Read() const { return LoadLedgerFile(place).ledger; }
    bool LedgerShown() const { return window->Ledger() && IsWindowVisible(window->Ledger()->Handle()); }
    int Rows() const { return ListView_GetItemCount(Get(TLgControl::grdentries)); }
    std::wstring Cell(int row, int column) const
    {
        wchar_t text[256] = {};
        ListView_GetItemText(Get(TLgControl::grdentries), row, column + 1, text, 256); // after the spacer
        return text;
    }

    // Ctrl+R in the main window, answered in the dialog; the message boxes
    // that follow are answered with their first button.
    std::vector<TBoxSeen> Record(TRecordWatch &watch)
    {
        TBoxScript boxes;
        SetFocus(Get(TControl::edtcode));
        wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'R'});
        EXPECT_TRUE(PumpUntil(
            *window, [&] { return watch.Seen() && !window->Record(); }, 10000));
        Pump(*window, 100);
        return boxes.Seen();
    }
    void OpenLedgerByKey()
    {
        SetFocus(Get(TControl::memcode));
        wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'L'});
        ASSERT_TRUE(PumpUntil(
            *window, [&] { return LedgerShown(); }, 5000));
    }

    TAppDataFolder appData;
    TLedgerPlace place;
    std::unique_ptr<Tfrmmain> window;
    int boxCount = 0;
};

TEST_F(LedgerTest, CtrlRThenAnIssueAndEnterRecordsTheBoxWithTheMultipleStepped)
{
    // Tab to the multiple, Up once, Enter from there.
    TRecordWatch watch(*window, L"2026123", {VK_TAB, VK_UP, VK_RETURN});
    const std::vector<TBoxSeen> boxes = Record(watch);
    ASSERT_TRUE(watch.Seen()) << "Ctrl+R opened no record dialog";
    EXPECT_EQ(watch.title, L"记入投注记录 - Vostrel");
    EXPECT_NE(watch.what.find(std::to_wstring(boxCount)), std::wstring::npos) << watch.what;
    EXPECT_TRUE(watch.focusInIssue);
    EXPECT_TRUE(watch.ownerDisabled) << "the dialog is modal";
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));

    const TLedger ledger = Read();
    ASSERT_EQ(ledger.entries.size(), 1u);
    EXPECT_EQ(ledger.entries[0].issue, "2026123");
    EXPECT_EQ(ledger.entries[0].multiple, 2);
    EXPECT_EQ(ledger.entries[0].Count(), boxCount);
    EXPECT_EQ(ledger.entries[0].previous, "123");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"已记入投注记录，编号 1。", 0), 0u) << wintest::Utf8(boxes[0].text);
}

TEST_F(LedgerTest, RecordingWaitsForAnotherProgramWithTheDialogAnsweringThenRecords)
{
    CreateDirectoryW((appData.Path() + L"\\Vostrel").c_str(), nullptr);
    TLockHolder holder(*window, place.path);
    ASSERT_TRUE(holder.Held());
    TRecordWatch watch(*window, L"2026123", {VK_RETURN});
    const DWORD start = GetTickCount();
    const std::vector<TBoxSeen> boxes = Record(watch);
    // Well under the lock's wait of 10 s, which the dialog's thread would
    // otherwise have spent standing still.
    EXPECT_LT(GetTickCount() - start, 5000u);
    ASSERT_TRUE(watch.Seen());
    EXPECT_EQ(holder.ticksWaiting, 10) << "the dialog's loop stood still while it waited";
    EXPECT_NE(holder.state.find(L"ledger.csv 正被另一个程序使用"), std::wstring::npos)
        << wintest::Utf8(holder.state);
    EXPECT_TRUE(holder.okDisabled);
    ASSERT_EQ(Read().entries.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind(L"已记入投注记录，编号 1。", 0), 0u) << wintest::Utf8(boxes[0].text);
}

TEST_F(LedgerTest, EscInTheRecordDialogAddsNothing)
{
    TRecordWatch watch(*window, L"2026123", {VK_ESCAPE});
    const std::vector<TBoxSeen> boxes = Record(watch);
    ASSERT_TRUE(watch.Seen());
    EXPECT_TRUE(Read().entries.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(IsWindowEnabled(window->Handle()));
    EXPECT_EQ(GetFileAttributesW(win32::Widen(place.path).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(LedgerTest, CtrlLListsWhatIsRecordedAndRemovesAnEntryOnlyAfterYes)
{
    OpenLedgerByKey();
    win32::Tfrmledger *ledger = window->Ledger();
    EXPECT_EQ(WindowText(ledger->Handle()), L"投注记录 - Vostrel");
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(win32::Widen(win32::ToAnsi(WindowText(Get(TLgControl::edtledger)))), win32::Widen(place.path));

    // Recorded while the window is open: it follows.
    SetForegroundWindow(window->Handle());
    TRecordWatch watch(*window, L"2026123", {VK_RETURN});
    Record(watch);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, form::TLedgerTable::kIssue), L"2026123");
    EXPECT_EQ(Cell(0, form::TLedgerTable::kCount), std::to_wstring(boxCount) + L" 注");

    // A price stepped by its arrows' key scores again, the row chosen kept.
    ListView_SetItemState(Get(TLgControl::grdentries), 0, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    const std::wstring summary = WindowText(Get(TLgControl::lblsummary));
    SetForegroundWindow(ledger->Handle());
    SetFocus(Get(TLgControl::spnprice));
    wintest::PressChord(*window, ledger->Handle(), {VK_UP});
    EXPECT_EQ(WindowText(Get(TLgControl::spnprice)), L"3.00 元");
    EXPECT_NE(WindowText(Get(TLgControl::lblsummary)), summary);
    EXPECT_EQ(ListView_GetNextItem(Get(TLgControl::grdentries), -1, LVNI_SELECTED), 0);

    // 删除记录 with the row selected (and still selected after the new
    // figures): 否 keeps it, 是 removes it.
    const auto press = [](const wchar_t *prefix) {
        return [prefix](const TBoxSeen &box) {
            for (HWND button = GetWindow(box.hwnd, GW_CHILD); button; button = GetWindow(button, GW_HWNDNEXT))
                if (WindowText(button).rfind(prefix, 0) == 0)
                    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(button));
        };
    };
    for (const wchar_t *answer : {L"否", L"是"}) {
        SCOPED_TRACE(wintest::Utf8(answer));
        TBoxScript boxes({press(answer)});
        wintest::ClickAt(Get(TLgControl::btnremove));
        ASSERT_TRUE(PumpUntil(
            *window, [&] { return !boxes.Seen().empty() && !IsWindow(boxes.Seen()[0].hwnd); }, 5000));
        Pump(*window, 50);
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].buttons.size(), 2u);
        EXPECT_NE(boxes.Seen()[0].text.find(L"2026123"), std::wstring::npos);
    }
    EXPECT_TRUE(Read().entries.empty());
    EXPECT_EQ(Rows(), 0);
}

TEST_F(LedgerTest, EscClosesTheLedgerAloneAndShownAgainItReadsTheFileAfresh)
{
    OpenLedgerByKey();
    win32::Tfrmledger *ledger = window->Ledger();
    wintest::PressChord(*window, ledger->Handle(), {VK_ESCAPE});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return !LedgerShown(); }, 5000));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));

    // Written meanwhile by another program, as vostrel-cli ledger add does.
    TLedgerEntry entry;
    entry.issue = "2026124";
    entry.numbers = {1, 2, 3};
    ASSERT_TRUE(AddLedgerEntry(place, entry).error.Ok());
    OpenLedgerByKey();
    EXPECT_EQ(window->Ledger(), ledger);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, form::TLedgerTable::kIssue), L"2026124");
}

TEST_F(LedgerTest, ClosedWhileAHistoryIsReadTheReadingStopsAndTellsNothing)
{
    // The reading of a missing file fails at once on its thread; its end
    // waits in the queue until the window is closed, as Esc or the close box.
    OpenLedgerByKey();
    win32::Tfrmledger *ledger = window->Ledger();
    const std::wstring missing = appData.Path() + L"\\no-such.txt";
    const std::pair<UINT, WPARAM> closes[] = {{WM_CLOSE, 0}, {WM_COMMAND, IDCANCEL}};
    for (const auto &[message, wParam] : closes) {
        SCOPED_TRACE(message);
        ledger->Show();
        SetWindowTextW(Get(TLgControl::edthistory), missing.c_str());
        SendMessageW(Get(TLgControl::btnscore), BM_CLICK, 0, 0);
        ASSERT_TRUE(ledger->Form().Loading());
        SendMessageW(ledger->Handle(), message, wParam, 0);
        EXPECT_FALSE(LedgerShown());
        TBoxScript boxes;
        ASSERT_TRUE(PumpUntil(*window, [&] { return !ledger->Loading() && !ledger->Form().Loading(); }));
        Pump(*window, 50);
        EXPECT_TRUE(boxes.Seen().empty()) << wintest::Utf8(boxes.Seen().front().text);
        EXPECT_EQ(WindowText(Get(TLgControl::edthistory)), L"");
    }
}

TEST_F(LedgerTest, EnterInTheHistoryFieldReadsItOnAThreadAndScoresByIt)
{
    const std::wstring history = appData.Path() + L"\\draws.txt";
    std::ofstream(history.c_str(), std::ios::binary) << "2026123 456\n2026124 123\n";
    TLedgerEntry entry;
    entry.issue = "2026124";
    entry.numbers = {123};
    ASSERT_TRUE(AddLedgerEntry(place, entry).error.Ok());
    OpenLedgerByKey();
    win32::Tfrmledger *ledger = window->Ledger();
    EXPECT_EQ(Cell(0, form::TLedgerTable::kResult), L"待开奖");

    SetWindowTextW(Get(TLgControl::edthistory), history.c_str());
    SetFocus(Get(TLgControl::edthistory));
    wintest::PressChord(*window, ledger->Handle(), {VK_RETURN});
    ASSERT_TRUE(PumpUntil(*window, [&] { return !ledger->Loading() && !ledger->Form().Loading(); }));
    EXPECT_NE(WindowText(Get(TLgControl::lblstatus)).find(L"对照 2 期开奖"), std::wstring::npos)
        << wintest::Utf8(WindowText(Get(TLgControl::lblstatus)));
    EXPECT_EQ(Cell(0, form::TLedgerTable::kDraw), L"123");
    EXPECT_NE(Cell(0, form::TLedgerTable::kResult), L"待开奖");
    DeleteFileW(history.c_str());
}

} // namespace
} // namespace vostrel

namespace vostrel {
namespace {

TEST_F(LedgerTest, ADrawAddedInTheDrawsWindowScoresTheOpenLedger)
{
    const TDrawsPlace draws = DefaultDrawsPlace();
    ASSERT_EQ(win32::Widen(draws.path), appData.Path() + L"\\Vostrel\\draws.csv")
        << "the test must never write the user's draws";
    TDrawEntry last{"2026100", 2026100, "2026-04-10", 123};
    ASSERT_TRUE(AddDrawToFile(draws, last).error.Ok());
    TLedgerEntry bet;
    bet.issue = "2026101";
    bet.numbers = {581};
    ASSERT_TRUE(AddLedgerEntry(place, bet).error.Ok());

    // Any box would stop the window: each one is answered, and counted.
    TBoxScript boxes({TBoxScript::PressOk});
    OpenLedgerByKey();
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Rows() == 1 && !window->Ledger()->Form().Loading(); }, 5000));
    EXPECT_EQ(win32::Widen(win32::ToAnsi(WindowText(Get(TLgControl::edthistory)))), win32::Widen(draws.path));
    EXPECT_EQ(Cell(0, form::TLedgerTable::kResult), L"待开奖");

    SetForegroundWindow(window->Handle());
    SetFocus(Get(TControl::edtcode));
    wintest::PressChord(*window, window->Handle(), {VK_CONTROL, 'D'});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return window->Draws() && IsWindowVisible(window->Draws()->Handle()); }, 5000));
    win32::Tfrmdraws &drawsWindow = *window->Draws();
    EXPECT_EQ(WindowText(drawsWindow.Handle()), L"开奖数据 - Vostrel");
    HWND list = drawsWindow.Control(TDwControl::grddraws);
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return ListView_GetItemCount(list) == 1; }, 5000));
    EXPECT_EQ(WindowText(drawsWindow.Control(TDwControl::edtissue)), L"2026101");

    SetForegroundWindow(drawsWindow.Handle());
    SetFocus(drawsWindow.Control(TDwControl::edtdraw));
    SendKeys(L"581", {VK_RETURN});
    ASSERT_TRUE(PumpUntil(
        *window, [&] { return Cell(0, form::TLedgerTable::kDraw) == L"581"; }, 5000))
        << "boxes: " << boxes.Seen().size();
    EXPECT_EQ(Cell(0, form::TLedgerTable::kResult), L"中");
    EXPECT_EQ(ListView_GetItemCount(list), 2);
    const TDrawsLoad load = LoadDrawsFile(draws);
    ASSERT_EQ(load.draws.entries.size(), 2u);
    EXPECT_EQ(load.draws.entries[1].draw, 581);
    EXPECT_TRUE(boxes.Seen().empty()) << wintest::Utf8(boxes.Seen()[0].text);
}

} // namespace
} // namespace vostrel
