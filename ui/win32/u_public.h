// Program-wide helpers of the Windows window program.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "layout.h"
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

} // namespace vostrel::win32
