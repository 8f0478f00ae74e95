// Helpers of the tests that drive the real Win32 window in-process under Wine:
// pumping messages as the program's loop does, real mouse and key input, and
// answering modal boxes (message boxes, the save dialog) from a timer, which
// their own modal loops run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/win32/main/u_main.h"

namespace vostrel::wintest {

// Runs the message loop for a while, keyboard navigation included.
void Pump(win32::Tfrmmain &window, int milliseconds = 30);
// Runs it until done() holds, at most timeoutMs; returns done().
bool PumpUntil(win32::Tfrmmain &window, const std::function<bool()> &done, int timeoutMs = 20000);

// Real input through the system's input queue, as a user's would arrive.
void ClickAt(HWND control);
// A move onto this point of the screen and a left click there, in one batch.
void ClickScreen(int x, int y);
void PressKey(win32::Tfrmmain &window, WORD key);
void TypeText(win32::Tfrmmain &window, const std::wstring &text);
// Keys held down in order and let go in reverse (Ctrl+S: {VK_CONTROL, 'S'}),
// with foreground in front.
void PressChord(win32::Tfrmmain &window, HWND foreground, std::initializer_list<WORD> keys);

std::wstring WindowText(HWND hwnd);
std::wstring Clipboard();

// What a modal box showed before it was answered.
struct TBoxSeen {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;    // a message box's message
    bool hasIcon = false; // a message box's icon is shown
    std::vector<std::wstring> buttons;
};

// Answers the modal boxes that open while it lives, in order, one responder
// each; a responder gets the box and must close it. Boxes beyond the list are
// closed with their first button and still recorded.
class TBoxScript {
public:
    using TResponder = std::function<void(const TBoxSeen &)>;
    explicit TBoxScript(std::vector<TResponder> responders = {});
    ~TBoxScript();
    TBoxScript(const TBoxScript &) = delete;
    TBoxScript &operator=(const TBoxScript &) = delete;

    const std::vector<TBoxSeen> &Seen() const { return seen_; }

    static void PressOk(const TBoxSeen &box);

private:
    struct TFound {
        TBoxScript *self;
        HWND box = nullptr;
    };
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK FindBox(HWND hwnd, LPARAM param);
    static BOOL CALLBACK ReadBoxControl(HWND child, LPARAM param);
    void Poll();

    std::vector<TResponder> responders_;
    std::vector<TBoxSeen> seen_;
    UINT_PTR timer_ = 0;
    static TBoxScript *active_;
};

// A folder of the test's own as %APPDATA% and as the AppData known folder,
// which the program's files' default places are read from (Wine does not
// take it from the variable), for as long as it lives; the user's own are
// never touched. What the program wrote in its Vostrel folder goes with it.
class TAppDataFolder {
public:
    TAppDataFolder();
    ~TAppDataFolder();
    TAppDataFolder(const TAppDataFolder &) = delete;
    TAppDataFolder &operator=(const TAppDataFolder &) = delete;

    const std::wstring &Path() const { return folder_; }

private:
    void Store(const std::wstring &value, DWORD type);

    std::wstring folder_, oldVariable_, oldValue_;
    DWORD oldType_ = REG_EXPAND_SZ;
    HKEY key_ = nullptr;
};

// Converts between the tests' UTF-16 texts and UTF-8.
std::string Utf8(const std::wstring &text);

} // namespace vostrel::wintest
