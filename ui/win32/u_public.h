// Program-wide helpers of the Windows window program.
#pragma once

#include <string>
#include <string_view>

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

} // namespace vostrel::win32
