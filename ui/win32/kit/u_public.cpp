/*
 * Win32 helpers the windows share. They convert text between UTF-16 and GBK or UTF-8 with the
 * usual two-call sizing pattern and raise errors as form::TAppError text in GBK. They also read
 * shell folders from the registry, build file dialog filters and load comdlg32 only when a dialog
 * opens. For the DPI and frame calls that older systems lack, they fall back to system-wide
 * values. Beyond that they answer a few window messages; their only state is function-local
 * statics holding looked-up entry points.
 */
#include "u_public.h"

#include <vector>

#include "form/kit/windowtext.h"
#include "form/main/u_main.h"
#include "texts.h"

namespace vostrel::win32 {

namespace {

constexpr UINT kGbk = 936;

std::string ToCodePage(UINT codePage, std::wstring_view text)
{
    if (text.empty())
        return {};
    // No best-fit mapping: a character GBK lacks must become "?", not some
    // look-alike; UTF-8 takes no default character at all.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char *fallback = codePage == CP_UTF8 ? nullptr : "?";
    const int length = static_cast<int>(text.size());
    // The first call, without a buffer, gives the bytes needed. A failed conversion gives 0, so
    // the string stays empty and the second call, asked for size 0, writes nothing.
    const int size = WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, fallback, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), length, out.data(), size, fallback, nullptr);
    return out;
}

std::wstring FromCodePage(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    // Same two passes as ToCodePage, counting UTF-16 units; a failure gives an empty text.
    const int units = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(units > 0 ? units : 0), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, out.data(), units);
    return out;
}

bool IsAscii(std::wstring_view text)
{
    // Only units below 0x80 pass; surrogates and every accented or CJK unit are at or above it.
    for (wchar_t c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string ToAnsi(std::wstring_view text)
{
    // A pasted results box can be megabytes of digits and blanks.
    if (IsAscii(text))
        return std::string(text.begin(), text.end());
    return ToCodePage(kGbk, text);
}

std::wstring FromAnsi(std::string_view bytes)
{
    return FromCodePage(kGbk, bytes);
}

std::wstring Widen(std::string_view utf8)
{
    return FromCodePage(CP_UTF8, utf8);
}

std::string Narrow(std::wstring_view text)
{
    return ToCodePage(CP_UTF8, text);
}

void ThrowNotMade(const char *part)
{
    const unsigned long error = GetLastError();
    // The message is built in UTF-8 and carried to GBK bytes, the form the boxes read back through
    // FromAnsi.
    throw form::TAppError(ToAnsi(Widen(FormatMessage(form::kPartNotMade, {part, std::to_string(error)}))));
}

void ThrowLayoutFault(const char *window)
{
    throw form::TAppError(ToAnsi(Widen(FormatMessage(form::kLayoutFault, window))));
}

std::wstring GetShellFolder(const std::wstring &name)
{
    // Read access is all this needs; asking for more fails for restricted users.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return {};
    // Closed also when the wrong type ends this with an error.
    struct TKeyCloser {
        HKEY key;
        ~TKeyCloser() { RegCloseKey(key); }
    } closer{key};

    DWORD type = 0;
    DWORD size = 0;
    // This first query only learns the type and byte size. A missing or empty value gives an empty
    // text, not an error.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw form::TAppError(FormatMessage(msg::kBadDataType, ToAnsi(name)));
    // The size is in bytes. One unit more than it holds leaves a NUL after the data even when the
    // stored text has none: 10 bytes give 5 + 1 = 6 units.
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(data.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    // The stored text need not end in NUL, and ends at the first one if it has any.
    return data.c_str();
}

std::wstring FilterText(std::initializer_list<form::TFileFilter> filters)
{
    std::wstring text;
    for (const form::TFileFilter &filter : filters) {
        // For the filter {"Text", "*.txt"} this adds "Text(*.txt)\0*.txt\0".
        text += Widen(filter.name) + L"(" + Widen(filter.patterns) + L")";
        text += L'\0';
        text += Widen(filter.patterns);
        text += L'\0';
    }
    // The extra NUL ends the list; with no filters the text is a single NUL.
    return text + L'\0';
}

// GetDpiForWindow exists from Windows 10 on; older systems have one DPI for
// every monitor, which the screen's device context reports.
int WindowDpi(HWND hwnd)
{
    using TGetDpiForWindow = UINT(WINAPI *)(HWND);
    // Looked up once per process; the pointer is null where user32 lacks the function.
    static const auto getDpiForWindow = reinterpret_cast<TGetDpiForWindow>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && hwnd) {
        // A zero answer falls through to the screen's DPI.
        if (const UINT dpi = getDpiForWindow(hwnd))
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // 96 is the DPI of 100% scaling, used when the device context reports nothing.
    return dpi > 0 ? dpi : 96;
}

RECT WorkArea()
{
    // Starts as the whole primary screen; SPI_GETWORKAREA then replaces it with the area the
    // taskbars leave.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

HFONT CreateWindowFont(int dpi)
{
    LOGFONTW face{};
    // A negative height asks for that many pixels of character height rather than cell height.
    face.lfHeight = -form::Scale(form::kFontPixels, dpi);
    face.lfCharSet = DEFAULT_CHARSET;
    face.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(face.lfFaceName, Widen(form::kFontFace).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&face);
}

// AdjustWindowRectExForDpi exists from Windows 10 on; before it the frame
// has the system's one size.
SIZE OuterSize(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi)
{
    using TAdjust = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<TAdjust>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT rect{0, 0, clientWidth, clientHeight};
    // The per-DPI call is tried first. Where it is missing or fails, the frame is measured at the
    // system's DPI. FALSE counts no menu bar, so a zero client size gives just the frame.
    if (!adjustForDpi || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

BOOL ShowFileDialog(OPENFILENAMEW &dialog, bool save)
{
    // From the system folder only: a comdlg32.dll beside the program or in
    // the current folder is never the one loaded.
    static const HMODULE library = LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library)
        return FALSE;
    using TDialog = BOOL(WINAPI *)(LPOPENFILENAMEW);
    const FARPROC entry = GetProcAddress(library, save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    // Through a function type without parameters, the one cast GCC accepts
    // between unrelated function types.
    const auto dialogFunction = reinterpret_cast<TDialog>(reinterpret_cast<void (*)()>(entry));
    // FALSE also when the entry point is missing, which the caller reads as a cancel.
    return dialogFunction ? dialogFunction(&dialog) : FALSE;
}

std::optional<std::string> AskOpenFile(HWND owner, const std::string &folder, const char *title,
                                       std::initializer_list<form::TFileFilter> filters)
{
    // Room for a path up to the 32767-unit limit of extended paths, plus its NUL.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring start = Widen(folder);
    const std::wstring caption = Widen(title);
    const std::wstring filter = FilterText(filters);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // An empty folder is passed as null, letting the dialog choose where to start.
    dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
    dialog.lpstrTitle = caption.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!ShowFileDialog(dialog, false))
        return std::nullopt;
    // The buffer is read up to its first NUL, so only the chosen path is narrowed to UTF-8.
    return Narrow(file.data());
}

bool KeepControlFocus(HWND window, UINT message, WPARAM wParam, HWND &lastFocus)
{
    if (message != WM_ACTIVATE)
        return false;
    if (LOWORD(wParam) == WA_INACTIVE) {
        // Only a child of this window is remembered; default handling still runs on deactivation.
        if (HWND focused = GetFocus(); focused && IsChild(window, focused))
            lastFocus = focused;
        return false;
    }
    // With nothing remembered, or that control destroyed since, default handling places the focus.
    if (!lastFocus || !IsWindow(lastFocus))
        return false;
    SetFocus(lastFocus);
    // True makes the caller return 0, so DefWindowProc does not move the focus to the window
    // itself.
    return true;
}

void SetLeastSize(LPARAM minMaxInfo, SIZE least)
{
    // For WM_GETMINMAXINFO, lParam points at the system's MINMAXINFO, which is filled in place.
    reinterpret_cast<MINMAXINFO *>(minMaxInfo)->ptMinTrackSize = POINT{least.cx, least.cy};
}

bool ShowBusyCursor(bool busy)
{
    if (busy)
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The caller returns this from WM_SETCURSOR: TRUE keeps the wait cursor, and FALSE lets the
    // class cursor be set.
    return busy;
}

} // namespace vostrel::win32
