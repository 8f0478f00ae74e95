#include "u_main.h"

#include <commctrl.h> // after windows.h, which u_main.h brings

#include <cstring>

#include "ui/win32/kit/u_factory.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControl;
using form::TControlKind;

namespace {

constexpr int kFirstId = 100;
// The hints' lines are broken no narrower than this, at 96 DPI.
constexpr int kHintWidth = 400;

int IdOf(TControl control)
{
    return kFirstId + static_cast<int>(control);
}

} // namespace

// Once per process, before the first window.
void RegisterWindowClass()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Visual styles for the buttons and fields, as the manifest asks.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Tfrmmain::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(1));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = Tfrmmain::kClassName;
    RegisterClassExW(&wc);
}

Tfrmmain::Tfrmmain(bool mainWindow, TStartup startup)
    : Tfrmmain(std::make_unique<form::TSession>(), mainWindow, startup)
{
}

Tfrmmain::Tfrmmain(std::unique_ptr<form::TSession> own, bool mainWindow, TStartup startup)
    : Tfrmmain(*own, mainWindow, startup)
{
    ownSession_ = std::move(own);
}

Tfrmmain::Tfrmmain(form::TSession &session, bool mainWindow, TStartup startup)
    : session_(session), mainWindow_(mainWindow)
{
    RegisterWindowClass();
    dpi_ = WindowDpi(nullptr);
    const int width = form::Scale(form::kOuterWidth, dpi_);
    const int height = form::Scale(form::kOuterHeight, dpi_);
    const RECT area = WorkArea();
    CreateWindowExW(0, kClassName, Widen(form::kTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                    area.left + (area.right - area.left - width) / 2,
                    area.top + (area.bottom - area.top - height) / 2, width, height, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(form::kMainWindowPart);
    CreateControls();
    // The buttons into the other windows open them as their rows say.
    controls_.Connect([this](int control) {
        if (const std::optional<form::TWindow> window = form::WindowOf(TControl(control)))
            OpenWindow(*window);
        else if (TControl(control) == TControl::btnmore)
            MoreClick();
        else
            form_.ControlEvent(TControl(control));
    });
    // The controls are made in place and in the font for the screen's
    // resolution; the monitor the window landed on may have one of its own.
    // Moving every control again to where it already is would cost a round
    // trip to the wineserver each under Wine.
    if (const int dpi = WindowDpi(hwnd_); dpi != dpi_)
        ApplyDpi(dpi, nullptr);
    if (startup == TStartup::Whole)
        FinishStartup();
}

void Tfrmmain::FinishStartup()
{
    if (started_)
        return;
    started_ = true;
    // Focus given to a child of a window not yet shown activates that window
    // first, a round trip to the X server under Wine.
    SetFocus(Control(form::kTabOrder.front()));
    CreateTooltip();
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kHintWidth, dpi_));
    form_.FormCreate();
}

Tfrmmain::~Tfrmmain()
{
    reader_.Stop();
    if (hwnd_) {
        mainWindow_ = false; // a window destroyed with its object ends nothing
        DestroyWindow(hwnd_);
    }
    if (font_)
        DeleteObject(font_);
}

void Tfrmmain::Show(int showCommand)
{
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    // Before the loop takes the first key or mouse message: the hints are
    // there long before a mouse could rest, and a message about a damaged
    // conditions file comes over the window it concerns.
    FinishStartup();
}

void Tfrmmain::CreateControls()
{
    font_ = CreateWindowFont(dpi_);
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(dpi_);
    const std::vector<int> order = OrderOf(form::kTabOrder);
    MakeControls(
        {hwnd_, controls_, form::kLayout, order, form::kMainWindowPart, font_, dpi_, places, this, kFirstId});
}

void Tfrmmain::Made(int control, HWND hwnd)
{
    // A click empties a field as a fresh start, the results box takes its
    // own keys: both see the mouse and keys first.
    if (form::EmptiedByClick(TControl(control)) || form::Entry(TControl(control)).kind == TControlKind::Box)
        SetWindowSubclass(hwnd, &Tfrmmain::FieldProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void Tfrmmain::ApplyFont(int dpi)
{
    HFONT font = CreateWindowFont(dpi);
    for (std::size_t i = 0; i < form::kControlCount; ++i)
        SendMessageW(Control(static_cast<TControl>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kHintWidth, dpi));
}

void Tfrmmain::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(dpi);
    for (std::size_t i = 0; i < form::kControlCount; ++i)
        SetWindowPos(Control(static_cast<TControl>(i)), nullptr, places[i].left, places[i].top,
                     places[i].width, places[i].height, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyFont(dpi);

    const int width = form::Scale(form::kOuterWidth, dpi);
    const int height = form::Scale(form::kOuterHeight, dpi);
    if (suggested) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT area = WorkArea();
        SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

bool Tfrmmain::PreTranslate(MSG &message)
{
    for (const std::unique_ptr<TOpenedWindow> &window : windows_)
        if (window && window->PreTranslate(message))
            return true;
    for (const form::TWindowRow &row : form::kWindows)
        if (IsCtrlKey(message, static_cast<WPARAM>(row.ctrl))) {
            OpenWindow(row.window);
            return true;
        }
    return hwnd_ && IsDialogMessageW(hwnd_, &message);
}

void Tfrmmain::DispatchPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (PreTranslate(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::optional<TControl> Tfrmmain::ControlOf(HWND hwnd) const
{
    const std::optional<int> control = controls_.ControlOf(hwnd);
    return control ? std::optional<TControl>(static_cast<TControl>(*control)) : std::nullopt;
}

void Tfrmmain::Run(void (form::Tfrmmain::*handler)())
{
    if (handler)
        form_.Guarded(handler);
}

LRESULT CALLBACK Tfrmmain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmmain::hwnd_, &Tfrmmain::Handle);
}

LRESULT Tfrmmain::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (!controls_.Command(wParam, lParam))
            break;
        return 0;
    }
    case DM_GETDEFID: {
        // Enter presses the focused button, and btnfilt from anywhere else.
        const std::optional<TControl> focused = ControlOf(GetFocus());
        const TControl button =
            focused && form::Entry(*focused).kind == TControlKind::Button ? *focused : form::kDefaultButton;
        return MAKELRESULT(IdOf(button), DC_HASDEFID);
    }
    case WM_TIMER:
        if (wParam != THistoryReader::kTimer || !reader_.Running())
            break;
        Run(&form::Tfrmmain::JobTick);
        return 0;
    case THistoryReader::kDone:
        if (reader_.Finish())
            Run(&form::Tfrmmain::JobFinished);
        return 0;
    case WM_SETCURSOR:
        if (ShowBusyCursor(busy_))
            return TRUE;
        break;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DESTROY:
        // The other windows go with the program, a reading in them too; one
        // whose box or dialog is still open goes when that returns, with
        // this object.
        for (std::unique_ptr<TOpenedWindow> &window : windows_)
            if (window && window->Handling())
                window->Withdraw();
            else
                window.reset();
        hwnd_ = nullptr;
        if (mainWindow_)
            PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Every left click into the draw, kill-pair and banker fields empties them;
// moving in with Tab does not. In the results box Enter is a new line but Tab
// moves on, as in the other fields.
LRESULT CALLBACK Tfrmmain::FieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                     DWORD_PTR selfPointer)
{
    if (message == WM_CONTEXTMENU) {
        auto *self = reinterpret_cast<Tfrmmain *>(selfPointer);
        if (hwnd == self->Control(TControl::memcode)) {
            self->ShowBoxMenu(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        }
    }
    LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    } else if (message == WM_LBUTTONUP) {
        auto *self = reinterpret_cast<Tfrmmain *>(selfPointer);
        RECT client;
        GetClientRect(hwnd, &client);
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (const std::optional<TControl> control = self->ControlOf(hwnd); control && PtInRect(&client, at))
            self->form_.ControlClick(*control);
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &Tfrmmain::FieldProc, 1);
    }
    return result;
}

void Tfrmmain::ShowMessage(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK);
}

void Tfrmmain::ShowErrorBox(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
}

void Tfrmmain::SetClipboard(std::string_view ansiText)
{
    const std::wstring text = FromAnsi(ansiText);
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return;
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(hwnd_)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory))
        GlobalFree(memory);
    CloseClipboard();
}

void Tfrmmain::SetBusy(bool busy)
{
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Tfrmmain::CloseWindow()
{
    DestroyWindow(hwnd_);
}

std::string Tfrmmain::ShellFolder(std::string_view name)
{
    return Narrow(GetShellFolder(Widen(name)));
}

TWriteResult Tfrmmain::WriteFile(const std::string &path, std::string_view bytes)
{
    return WriteFileSafely(path, bytes);
}

} // namespace vostrel::win32
