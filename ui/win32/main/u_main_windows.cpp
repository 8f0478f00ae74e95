// The main window's hints on the count caption and the check field, the
// results box's right-click menu, and the ways into the other windows, all
// from the window table: their buttons, menu entries and Ctrl keys, and the
// factory that makes each window on first use.
#include "u_main.h"

#include <commctrl.h> // after windows.h, which u_main.h brings

#include <algorithm>

#include "texts.h"
#include "ui/win32/backtest/backtestwindow.h"
#include "ui/win32/conditions/conditionswindow.h"
#include "ui/win32/draws/drawswindow.h"
#include "ui/win32/kit/u_public.h"
#include "ui/win32/ledger/ledgerwindow.h"
#include "ui/win32/record/recorddialog.h"
#include "ui/win32/trend/trendwindow.h"

namespace vostrel::win32 {

using form::TBoxCommand;
using form::TControl;
using form::TWindow;

namespace {

// Wraps one window class behind TOpenedWindow so that windows_ can hold every class in one array;
// Opened<W> reaches the W inside again with a dynamic_cast on this exact type.
template <class W> class TOpened final : public TOpenedWindow {
public:
    explicit TOpened(form::TSession &session) : window_(session) {}
    W &Window() { return window_; }
    void Show() override { window_.Show(); }
    bool PreTranslate(MSG &message) override { return window_.PreTranslate(message); }
    bool Handling() const override
    {
        // The requires-expression is checked at compile time, so a class without Handling() or
        // Withdraw() still fits: that branch is dropped, Handling answers false and Withdraw does
        // nothing.
        if constexpr (requires { window_.Handling(); })
            return window_.Handling();
        return false; // its handlers wait in no box of their own
    }
    void Withdraw() override
    {
        if constexpr (requires { window_.Withdraw(); })
            window_.Withdraw();
    }

private:
    W window_;
};

// One factory per class, so that MakeWindow's switch can return every window as the same base
// pointer.
template <class W> std::unique_ptr<TOpenedWindow> Make(form::TSession &session)
{
    return std::make_unique<TOpened<W>>(session);
}

// The controls that show a hint; one tooltip serves them all.
constexpr TControl kHinted[] = {TControl::lbljushu, TControl::edtdj};

// Long enough to read a hint of several lines while the mouse rests.
constexpr WORD kHintShownMs = 32000;

// Ids start at one because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is dismissed
// without a choice; command 0 gets id 1, so no command is taken for a dismissal.
UINT IdOf(TBoxCommand command)
{
    return static_cast<UINT>(command) + 1;
}

// Windows leaves a gap between the widest entry's text and the column of
// keys; Wine starts the column right where that text ends, so that
// "记入投注记录(E)…Ctrl+R" reads as one word. Blanks after the text give it
// the gap there.
const wchar_t *GapBeforeKeys()
{
    // Wine is recognised by the wine_get_version export of ntdll; the static local does the lookup
    // once per process.
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine ? L"   " : L"";
}

} // namespace

void Tfrmmain::CreateTooltip()
{
    // The tooltip is owned by the main window; TTS_ALWAYSTIP shows hints while the window is
    // inactive too, and TTS_NOPREFIX keeps an ampersand in a hint as it is.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_)
        return; // the window works without hints
    // With TTF_IDISHWND the tool's id is the control's own handle, which is why Hint() looks a
    // tool up by the same handle; TTF_SUBCLASS lets the tooltip watch the control's mouse messages
    // without their being relayed to it.
    const auto add = [this](TControl control, std::wstring text) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(control));
        tool.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    // The count caption and the check field are added with empty text: the tooltip knows them as
    // tools from here on.
    for (TControl control : kHinted)
        add(control, L"");
    // The buttons into the other windows name the keys that do the same.
    for (const form::TWindowRow &row : form::kWindows)
        add(form::ButtonOf(row.window), Widen(form::WindowButtonHint(row)));
    // TTDT_AUTOPOP is how long a hint stays up while the mouse rests; MAKELPARAM puts the 32000 ms
    // in the low word.
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kHintShownMs, 0));
    controls_.SetTooltip(tooltip_);
}

// The text is read back into a buffer of 4096 characters, whose size TTM_GETTEXTW takes as wParam;
// returning c_str() cuts the string at its first null, so a hint of 12 characters comes back as 12
// and not 4096, and a tool without text comes back empty.
std::wstring Tfrmmain::Hint(TControl control) const
{
    std::wstring text(4096, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(control));
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return text.c_str();
}

// The states the edit control's own menu gives its entries.
HMENU Tfrmmain::CreateBoxMenu() const
{
    // Each entry's state comes from the box as it stands when the menu is made, so the caller
    // builds a new menu for every showing.
    HWND box = Control(TControl::memcode);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selection = start != end;
    const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(box));
    const auto enabled = [&](TBoxCommand command) {
        switch (command) {
        case TBoxCommand::Undo:
            return SendMessageW(box, EM_CANUNDO, 0, 0) != 0;
        case TBoxCommand::Cut:
        case TBoxCommand::Copy:
        case TBoxCommand::Delete:
            return selection;
        case TBoxCommand::Paste:
            return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
        case TBoxCommand::SelectAll:
            // Select All is grayed when the box is empty or all of it is already selected: with 10
            // characters, a selection of 0 to 10 grays it, while 2 to 10 enables it.
            return length > 0 && (start != 0 || end < length);
        default: // the windows' entries and the latest-draw filter; without a
                 // Filter run the form says what to do before recording
            return true;
        }
    };
    HMENU menu = CreatePopupMenu();
    for (const form::TMenuEntry &entry : form::kBoxMenu) {
        // A separator goes above the Conditions entry, wherever that entry stands in kBoxMenu.
        if (entry.command == TBoxCommand::Conditions)
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        // An entry with a shortcut gets a tab and then the key text, which the menu puts in its
        // key column; under Wine the blanks go before the tab. An entry without one gets no tab.
        const std::wstring keys = *entry.shortcut ? GapBeforeKeys() + (L'\t' + Widen(entry.shortcut)) : L"";
        const std::wstring text = Widen(entry.text) + keys;
        AppendMenuW(menu, MF_STRING | (enabled(entry.command) ? MF_ENABLED : MF_GRAYED), IdOf(entry.command),
                    text.c_str());
    }
    return menu;
}

void Tfrmmain::ShowBoxMenu(POINT at)
{
    HWND box = Control(TControl::memcode);
    // A context menu asked for from the keyboard arrives at (-1, -1); the caret is clamped into
    // the box's client area and moved down one font height, so the menu opens under the caret's
    // line, and is then made a screen point.
    if (at.x == -1 && at.y == -1) { // from the keyboard: at the caret
        RECT client;
        GetClientRect(box, &client);
        POINT caret{0, 0};
        GetCaretPos(&caret);
        at.x = std::clamp<LONG>(caret.x, 0, client.right);
        at.y = std::clamp<LONG>(caret.y + form::Scale(form::kFontPixels, dpi_), 0, client.bottom);
        ClientToScreen(box, &at);
    }
    SetFocus(box);
    HMENU menu = CreateBoxMenu();
    // TPM_RETURNCMD hands back the chosen id instead of posting WM_COMMAND, and the menu is
    // destroyed before the command runs; a dismissal gives 0, which matches no entry.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    for (const form::TMenuEntry &entry : form::kBoxMenu)
        if (IdOf(entry.command) == chosen)
            RunBoxCommand(entry.command);
}

void Tfrmmain::RunBoxCommand(TBoxCommand command)
{
    HWND box = Control(TControl::memcode);
    switch (command) {
    case TBoxCommand::Undo:
        SendMessageW(box, WM_UNDO, 0, 0);
        break;
    case TBoxCommand::Cut:
        SendMessageW(box, WM_CUT, 0, 0);
        break;
    case TBoxCommand::Copy:
        SendMessageW(box, WM_COPY, 0, 0);
        break;
    case TBoxCommand::Paste:
        SendMessageW(box, WM_PASTE, 0, 0);
        break;
    case TBoxCommand::Delete:
        SendMessageW(box, WM_CLEAR, 0, 0);
        break;
    case TBoxCommand::SelectAll:
        // A selection from 0 to -1 selects all the text.
        SendMessageW(box, EM_SETSEL, 0, -1);
        break;
    case TBoxCommand::LatestDraw:
        Run(&form::Tfrmmain::LatestDrawClick);
        break;
    default:
        // Commands that name a window open it; a command that maps to no window does nothing.
        if (const std::optional<TWindow> window = form::WindowOf(command))
            OpenWindow(*window);
        break;
    }
}

bool Tfrmmain::IsCtrlKey(const MSG &message, WPARAM letter) const
{
    // Ctrl must be down (a negative key state) with Alt and Shift up, so Ctrl+Shift+R does not
    // count as Ctrl+R; the key may come to the main window or any control inside it, and nothing
    // counts before the window exists.
    return hwnd_ && message.message == WM_KEYDOWN && message.wParam == letter &&
           GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0 &&
           (message.hwnd == hwnd_ || IsChild(hwnd_, message.hwnd));
}

std::unique_ptr<TOpenedWindow> Tfrmmain::MakeWindow(TWindow window)
{
    switch (window) {
    case TWindow::Conditions:
        return Make<Tfrmconditions>(session_);
    case TWindow::Backtest:
        return Make<Tfrmbacktest>(session_);
    case TWindow::Ledger:
        return Make<Tfrmledger>(session_);
    case TWindow::Draws:
        return Make<Tfrmdraws>(session_);
    case TWindow::Trend:
        return Make<Tfrmtrend>(session_);
    // The record dialog is run by the form through AskRecord and is never made here.
    case TWindow::Record: // the form's (AskRecord)
        break;
    }
    return nullptr;
}

void Tfrmmain::OpenWindow(TWindow window)
{
    const form::TWindowRow &row = form::Row(window);
    // A window the form runs is never stored in windows_; Guarded runs its handler.
    if (row.byForm) {
        form::Guarded(*this, [&] { row.byForm(form_); });
        return;
    }
    // A reference into windows_, so a window made once is kept and a later opening only shows it
    // again.
    std::unique_ptr<TOpenedWindow> &made = windows_[static_cast<std::size_t>(window)];
    try {
        if (!made)
            made = MakeWindow(window);
        made->Show();
    } catch (const std::exception &error) {
        // When making or showing throws, the slot is emptied, so the next opening makes a new
        // window instead of showing a half-made one.
        made.reset();
        ShowErrorBox(ErrorDisplayText(error.what()));
    }
}

template <class W> W *Tfrmmain::Opened(TWindow window) const
{
    // The cast gives nullptr both for an empty slot and for a slot that holds another class.
    auto *opened = dynamic_cast<TOpened<W> *>(windows_[static_cast<std::size_t>(window)].get());
    return opened ? &opened->Window() : nullptr;
}

Tfrmbacktest *Tfrmmain::Backtest() const
{
    return Opened<Tfrmbacktest>(TWindow::Backtest);
}

Tfrmconditions *Tfrmmain::Conditions() const
{
    return Opened<Tfrmconditions>(TWindow::Conditions);
}

Tfrmledger *Tfrmmain::Ledger() const
{
    return Opened<Tfrmledger>(TWindow::Ledger);
}

Tfrmdraws *Tfrmmain::Draws() const
{
    return Opened<Tfrmdraws>(TWindow::Draws);
}

Tfrmtrend *Tfrmmain::Trend() const
{
    return Opened<Tfrmtrend>(TWindow::Trend);
}

void Tfrmmain::MoreClick()
{
    HWND more = Control(TControl::btnmore);
    RECT place;
    GetWindowRect(more, &place);
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < form::kWindowCount; ++i)
        if (!form::ButtonSlot(i, form::kWindowCount)) {
            const form::TMenuEntry &entry = form::MenuEntry(form::kWindows[i].command);
            const std::wstring text = Widen(entry.text) + GapBeforeKeys() + L'\t' + Widen(entry.shortcut);
            AppendMenuW(menu, MF_STRING, IdOf(entry.command), text.c_str());
        }
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.left, place.bottom, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    // The chosen id is matched against the rows' commands; a dismissal, 0, matches none.
    for (const form::TWindowRow &row : form::kWindows)
        if (IdOf(row.command) == chosen)
            OpenWindow(row.window);
}

void Tfrmmain::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

std::optional<int> Tfrmmain::AskRecord(form::TRecordDraft draft)
{
    // The dialog lives on this stack frame while Run() drives its own message loop, so record_
    // points to it only for that time and Record() gives nullptr before and after.
    Tfrmrecord dialog(hwnd_, session_, std::move(draft));
    record_ = &dialog;
    const std::optional<int> id = dialog.Run();
    record_ = nullptr;
    return id;
}

} // namespace vostrel::win32
