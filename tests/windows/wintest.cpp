/*
 * Implements the helpers of the window tests: pumping the window's pending messages in short
 * waits, real mouse and key input through SendInput, reading window and clipboard text, a
 * temporary AppData folder, and a timer-driven answerer of modal boxes. The input helpers bring
 * the target to the foreground first, because SendInput delivers to whichever window has it, and
 * most of them pump afterwards so the queued input is handled before they return. TBoxScript
 * reaches its static timer callback through the single active_ pointer: each tick finds a new
 * dialog of this thread, records what it shows and answers it in order. A later TBoxScript
 * replaces the pointer, and either one's destructor clears it.
 */
#include "wintest.h"

#include <algorithm>

#include "ui/win32/kit/u_public.h"

namespace vostrel::wintest {

// Points to the live TBoxScript; the static timer callback has no other way to reach it.
TBoxScript *TBoxScript::active_ = nullptr;

namespace {

// Per-user shell folder paths; the constructor redirects its AppData value.
constexpr const wchar_t *kShellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

} // namespace

// GetTempPathW ends its path with a backslash, so the per-process name, e.g. "vostrel-test-1234",
// can be appended directly.
TAppDataFolder::TAppDataFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"vostrel-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    // 32768 characters is the limit of an environment variable; the same buffer is reused for the
    // registry read, whose size is in bytes.
    wchar_t old[32768];
    // A length of 0 means the variable is unset or empty, and 32768 or more means it did not fit;
    // either way oldVariable_ stays empty, so the destructor removes the variable instead of
    // restoring it.
    if (const DWORD length = GetEnvironmentVariableW(L"APPDATA", old, 32768); length > 0 && length < 32768)
        oldVariable_ = old;
    SetEnvironmentVariableW(L"APPDATA", folder_.c_str());
    RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_READ | KEY_WRITE, &key_);
    DWORD size = sizeof(old);
    DWORD type = 0;
    if (RegQueryValueExW(key_, L"AppData", nullptr, &type, reinterpret_cast<BYTE *>(old), &size) ==
        ERROR_SUCCESS) {
        oldValue_ = old;
        oldType_ = type;
    }
    Store(folder_, REG_EXPAND_SZ);
}

TAppDataFolder::~TAppDataFolder()
{
    // An empty oldValue_ means there was no value before, so the value is deleted; otherwise the
    // old text is stored back with its old type.
    if (oldValue_.empty())
        RegDeleteValueW(key_, L"AppData");
    else
        Store(oldValue_, oldType_);
    RegCloseKey(key_);
    // A null value deletes the variable.
    SetEnvironmentVariableW(L"APPDATA", oldVariable_.empty() ? nullptr : oldVariable_.c_str());
    const std::wstring mine = folder_ + L"\\Vostrel";
    WIN32_FIND_DATAW found;
    if (HANDLE search = FindFirstFileW((mine + L"\\*").c_str(), &found); search != INVALID_HANDLE_VALUE) {
        // The search also yields "." and "..", for which DeleteFileW simply fails; only one level
        // of files is removed, so RemoveDirectoryW fails on a folder that still holds a subfolder.
        do
            DeleteFileW((mine + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(mine.c_str());
    RemoveDirectoryW(folder_.c_str());
}

void TAppDataFolder::Store(const std::wstring &value, DWORD type)
{
    // The size is in bytes and includes the terminating null, as string registry types expect.
    RegSetValueExW(key_, L"AppData", 0, type, reinterpret_cast<const BYTE *>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void Pump(win32::Tfrmmain &window, int milliseconds)
{
    // Runs at least one round, even for 0 ms; each round dispatches the window's pending messages,
    // then waits up to 5 ms for new input.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        window.DispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

void ClickAt(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    SetForegroundWindow(GetAncestor(control, GA_ROOT));
    // Aims at the centre of the control in screen coordinates; the events are only queued here, so
    // callers pump afterwards.
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

bool PumpUntil(win32::Tfrmmain &window, const std::function<bool()> &done, int timeoutMs)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (!done() && static_cast<LONG>(end - GetTickCount()) > 0) {
        window.DispatchPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    // Checked once more after the loop, so a condition that came true during the last round still
    // counts.
    return done();
}

void ClickScreen(int x, int y)
{
    INPUT input[3]{};
    input[0].type = input[1].type = input[2].type = INPUT_MOUSE;
    // Absolute coordinates are scaled to 0..65535 across the primary screen: on a 1024-pixel-wide
    // screen, x = 1023 gives 65535.
    input[0].mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input[0].mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, input, sizeof(INPUT));
}

namespace {

void SendKey(WORD key, bool unicode)
{
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    // In Unicode mode the character goes in wScan with no virtual key, so it arrives as typed text
    // whatever the keyboard layout is.
    if (unicode) {
        input[0].ki.wScan = input[1].ki.wScan = key;
        input[0].ki.dwFlags = KEYEVENTF_UNICODE;
        input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    } else {
        input[0].ki.wVk = input[1].ki.wVk = key;
        input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    SendInput(2, input, sizeof(INPUT));
}

} // namespace

void PressKey(win32::Tfrmmain &window, WORD key)
{
    SetForegroundWindow(window.Handle());
    SendKey(key, false);
    Pump(window);
}

void PressChord(win32::Tfrmmain &window, HWND foreground, std::initializer_list<WORD> keys)
{
    SetForegroundWindow(foreground);
    std::vector<INPUT> input;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        input.push_back(down);
    }
    // Key-ups in reverse order, sent in the same batch as the key-downs so no other input comes
    // between them: {VK_CONTROL, 'S'} gives Ctrl down, S down, S up, Ctrl up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(up);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
    Pump(window);
}

void TypeText(win32::Tfrmmain &window, const std::wstring &text)
{
    SetForegroundWindow(window.Handle());
    for (wchar_t c : text) {
        SendKey(c, true);
        // A short pump after each character lets the window handle every intermediate text.
        Pump(window, 5);
    }
    Pump(window);
}

std::wstring WindowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    // The buffer has one extra slot for the null; it is cut to the count actually copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring Clipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<clipboard busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t *>(GlobalLock(data));
        GlobalUnlock(data);
    } else {
        text = L"<no text>";
    }
    CloseClipboard();
    return text;
}

std::string Utf8(const std::wstring &text)
{
    return win32::Narrow(text);
}

TBoxScript::TBoxScript(std::vector<TResponder> responders) : responders_(std::move(responders))
{
    active_ = this;
    // A timer with no window is a thread timer, and modal loops dispatch it too, so boxes are
    // answered while the test's call is blocked inside them.
    timer_ = SetTimer(nullptr, 0, 20, &TBoxScript::OnTimer);
}

TBoxScript::~TBoxScript()
{
    KillTimer(nullptr, timer_);
    active_ = nullptr;
}

void CALLBACK TBoxScript::OnTimer(HWND, UINT, UINT_PTR, DWORD)
{
    if (active_)
        active_->Poll();
}

void TBoxScript::PressOk(const TBoxSeen &box)
{
    // Posts IDOK as a button click, which a dialog handles as its OK.
    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

BOOL CALLBACK TBoxScript::FindBox(HWND hwnd, LPARAM param)
{
    auto *found = reinterpret_cast<TFound *>(param);
    wchar_t name[16];
    GetClassNameW(hwnd, name, 16);
    // Only visible, enabled dialogs count, which skips one disabled behind a modal it opened;
    // dialogs already in seen_ are passed over.
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
        return TRUE;
    for (const TBoxSeen &seen : found->self->seen_)
        if (seen.hwnd == hwnd)
            return TRUE;
    found->box = hwnd;
    return FALSE;
}

BOOL CALLBACK TBoxScript::ReadBoxControl(HWND child, LPARAM param)
{
    auto *box = reinterpret_cast<TBoxSeen *>(param);
    wchar_t name[16];
    GetClassNameW(child, name, 16);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE))
        return TRUE;
    if (_wcsicmp(name, L"Button") == 0) {
        box->buttons.push_back(WindowText(child));
    } else if (_wcsicmp(name, L"Static") == 0) {
        // A static with an icon sets hasIcon; among the other statics, the longest text is taken
        // as the message.
        if ((style & SS_TYPEMASK) == SS_ICON)
            box->hasIcon = box->hasIcon || SendMessageW(child, STM_GETICON, 0, 0) != 0;
        else if (WindowText(child).size() > box->text.size())
            box->text = WindowText(child);
    }
    return TRUE;
}

// A box is a dialog (class #32770) of this thread that is enabled, shown and
// not answered yet; the dialogs answered before it are gone by then.
void TBoxScript::Poll()
{
    TFound found{this};
    EnumThreadWindows(GetCurrentThreadId(), &TBoxScript::FindBox, reinterpret_cast<LPARAM>(&found));
    if (!found.box)
        return;

    TBoxSeen box;
    box.hwnd = found.box;
    box.caption = WindowText(found.box);
    EnumChildWindows(found.box, &TBoxScript::ReadBoxControl, reinterpret_cast<LPARAM>(&box));
    seen_.push_back(box);
    // A box's place in the order seen picks its responder; a missing or empty responder gets OK.
    const std::size_t index = seen_.size() - 1;
    if (index < responders_.size() && responders_[index])
        responders_[index](box);
    else
        PressOk(box);
}

} // namespace vostrel::wintest
