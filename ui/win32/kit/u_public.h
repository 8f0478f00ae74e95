// Program-wide helpers of the Windows window program.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "form/kit/windowtext.h"
#include "form/main/layout.h"
#include "winapi.h"

#include <commdlg.h> // after windows.h, which winapi.h brings

namespace vostrel::win32 {

// Between the controls' UTF-16 and the GBK bytes the engine works on, through
// code page 936 whatever the system's ANSI code page is, so the program
// behaves the same on every Windows. A character GBK lacks becomes "?".
std::string ToAnsi(std::wstring_view text);
std::wstring FromAnsi(std::string_view bytes);

// UTF-16 and UTF-8 (the form layer's paths), losslessly.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view text);

// The system would not make a window or a part of one (form/windowtext.h
// names it, UTF-8): an error in the player's words, with GetLastError()'s
// number for whoever helps them, that the window's opener shows in its box.
[[noreturn]] void ThrowNotMade(const char *part);
// A layout table that asks for what a window cannot have.
[[noreturn]] void ThrowLayoutFault(const char *window);

// The path of a per-user shell folder such as "Desktop" from the registry
// key HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders,
// or an empty text when the key or value is missing or empty. Throws
// form::TAppError for a value that is no string.
std::wstring GetShellFolder(const std::wstring &name);

// A file dialog's filter text: each name, showing its patterns as Windows'
// own filters do, and its patterns, ended by NUL, then one more NUL.
std::wstring FilterText(std::initializer_list<form::TFileFilter> filters);

// The system's open or save dialog, as GetOpenFileNameW or GetSaveFileNameW.
// comdlg32 brings shell32, winspool and more with it, a cost at every start
// for dialogs most runs never open, so it is loaded at the first dialog.
BOOL ShowFileDialog(OPENFILENAMEW &dialog, bool save);
// The open dialog owned by owner, with this title (UTF-8) and filters,
// starting in folder (empty: the dialog's own); the chosen file, nothing on
// cancel.
std::optional<std::string> AskOpenFile(HWND owner, const std::string &folder, const char *title,
                                       std::initializer_list<form::TFileFilter> filters);

// The resolution of the monitor a window is on (the screen's before it has
// one), and the desktop's work area.
int WindowDpi(HWND hwnd);
RECT WorkArea();
// The windows' font at a resolution; the caller deletes it.
HFONT CreateWindowFont(int dpi);
// A window's outer size for a client size at a resolution.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);

// The window procedure of a class whose object comes as CreateWindowExW's
// last argument: the object is kept with the window from WM_NCCREATE on,
// given the window in its member window, and handed every message by handle
// until WM_NCDESTROY parts them.
template <class T>
LRESULT DispatchToObject(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HWND T::*window,
                         LRESULT (T::*handle)(HWND, UINT, WPARAM, LPARAM))
{
    T *self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<T *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->*window = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<T *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = (self->*handle)(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return result;
}

// A window that is no dialog gives its controls' focus back itself: on
// WM_ACTIVATE the focused control is kept when it goes inactive and focused
// again when it comes back. True when the message is answered (return 0).
bool KeepControlFocus(HWND window, UINT message, WPARAM wParam, HWND &lastFocus);
// WM_GETMINMAXINFO's answer: the least outer size a window may be dragged to.
void SetLeastSize(LPARAM minMaxInfo, SIZE least);
// WM_SETCURSOR's answer while a window is busy: the wait cursor.
bool ShowBusyCursor(bool busy);

} // namespace vostrel::win32
