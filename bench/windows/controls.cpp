// The yardstick for vostrel.exe's start-up: the main window's controls of
// form/layout.h, each of its kind at its place and with the program's font,
// in the system's visual style (the same manifest, Common Controls 6), and no
// program behind them. Built by the same compiler with the same flags;
// window_bench starts it in turns with vostrel.exe.
#include "form/main/layout.h"

#include <windows.h>

#include <commctrl.h> // after windows.h

#include <string>

namespace {

namespace form = vostrel::form;

// Quitting on WM_DESTROY ends the GetMessageW loop in wWinMain, so closing the window ends the
// process. Every other message gets default handling.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::wstring Widen(const char *utf8)
{
    // Measures with length -1, so the count includes the NUL, which is popped after the
    // conversion.
    std::wstring text(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), static_cast<int>(text.size()));
    text.pop_back(); // the NUL
    return text;
}

// Maps each layout kind to a standard class. Labels become STATIC, boxes and fields EDIT, and
// buttons BUTTON. Entries marked kHidden are created without WS_VISIBLE.
HWND MakeControl(const form::TControlEntry &entry, const form::TRect &place, HWND parent, HINSTANCE instance)
{
    // EDIT is the default because both Box and Field use it. Only their styles differ.
    const wchar_t *windowClass = L"EDIT";
    DWORD style = WS_CHILD | (entry.Has(form::kHidden) ? 0 : WS_VISIBLE);
    DWORD exStyle = 0;
    switch (entry.kind) {
    case form::TControlKind::Label:
        windowClass = L"STATIC";
        style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
        break;
    case form::TControlKind::Box:
        style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case form::TControlKind::Field:
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case form::TControlKind::Button:
        windowClass = L"BUTTON";
        // Only the entry whose id is kDefaultButton gets the default push-button frame.
        style |= WS_TABSTOP | (entry.id == form::kDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    default:
        return nullptr; // the main window has no other kind
    }
    return CreateWindowExW(exStyle, windowClass, Widen(entry.text).c_str(), style, place.left, place.top,
                           place.width, place.height, parent, nullptr, instance, nullptr);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // Registers the standard control classes from Common Controls, which the manifest selects in
    // version 6 for the visual style.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The system colour index plus one is how a window class names a system colour as its
    // background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TControlsFloor";
    RegisterClassExW(&wc);

    HDC screen = GetDC(nullptr);
    // Every size from the layout is scaled with this screen dpi, both the outer window and the
    // font.
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    HWND window = CreateWindowExW(0, wc.lpszClassName, Widen(form::kTitle).c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                  form::Scale(form::kOuterWidth, dpi), form::Scale(form::kOuterHeight, dpi),
                                  nullptr, nullptr, instance, nullptr);
    LOGFONTW face{};
    // A negative height asks GDI for the character height rather than the cell height.
    face.lfHeight = -form::Scale(form::kFontPixels, dpi);
    face.lfCharSet = DEFAULT_CHARSET;
    // lstrcpynW truncates the face name to LF_FACESIZE characters, NUL included.
    lstrcpynW(face.lfFaceName, Widen(form::kFontFace).c_str(), LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&face);
    // places[i] belongs to kLayout[i] by index, so MainLayout must return places in kLayout's
    // order.
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(dpi);
    // FALSE asks for no redraw, since nothing has been shown yet.
    for (std::size_t i = 0; i < form::kControlCount; ++i)
        SendMessageW(MakeControl(form::kLayout[i], places[i], window, instance), WM_SETFONT,
                     reinterpret_cast<WPARAM>(font), FALSE);

    ShowWindow(window, showCommand);
    // UpdateWindow sends the first WM_PAINT at once instead of leaving it for the message loop.
    UpdateWindow(window);
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and the > 0 test stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The font is deleted only after the loop, once the window and the controls using it are
    // destroyed.
    DeleteObject(font);
    // After WM_QUIT, wParam carries the code passed to PostQuitMessage, here 0.
    return static_cast<int>(message.wParam);
}
