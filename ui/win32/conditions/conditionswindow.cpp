#include "conditionswindow.h"

#include <commctrl.h> // after windows.h, which conditionswindow.h brings

#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TCdControl;
using form::TControlKind;

namespace {

constexpr int kFirstId = 100;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr int kArrowsWidth = 17;

int IdOf(TCdControl control)
{
    return kFirstId + static_cast<int>(control);
}

} // namespace

Tfrmconditions::Tfrmconditions(form::TSession &session) : form_(*this, controls_, session)
{
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered) {
        registered = true;
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpfnWndProc = &Tfrmconditions::WindowProc;
        wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    }
    dpi_ = WindowDpi(nullptr);
    const SIZE outer =
        OuterSize(form::Scale(form::kCdWidth, dpi_), form::Scale(form::kCdHeight, dpi_), kStyle, 0, dpi_);
    const RECT area = WorkArea();
    CreateWindowExW(0, kClassName, Widen(form::kCdTitle).c_str(), kStyle,
                    area.left + (area.right - area.left - outer.cx) / 2,
                    area.top + (area.bottom - area.top - outer.cy) / 2, outer.cx, outer.cy, nullptr, nullptr,
                    instance, this);
    if (!hwnd_)
        ThrowNotMade(form::kConditionsWindowPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    // The controls' own creation sends change notices: only what follows counts.
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TCdControl>(control)); });
    form_.FormCreate();
    SetFocus(Control(form::kCdTabOrder.front()));
}

Tfrmconditions::~Tfrmconditions()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

void Tfrmconditions::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    font_ = CreateWindowFont(dpi_);
    const std::array<form::TRect, form::kCdControlCount> places = form::ConditionsLayout(dpi_);
    const auto make = [&](TCdControl control) {
        const form::TControlEntry &entry = form::CdEntry(control);
        const wchar_t *windowClass = WC_EDITW;
        const std::wstring text = Widen(entry.text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        form::TRect place = places[static_cast<std::size_t>(control)];
        switch (entry.kind) {
        case TControlKind::Label:
            windowClass = WC_STATICW;
            style |= SS_NOPREFIX | SS_LEFT; // the live line, the sentence and the status wrap
            break;
        case TControlKind::Field:
        case TControlKind::Number:
            style |= WS_TABSTOP | ES_AUTOHSCROLL | (entry.kind == TControlKind::Number ? ES_NUMBER : 0);
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Check:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        case TControlKind::Button:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        default:
            ThrowLayoutFault(form::kConditionsWindowPart);
        }
        if (entry.kind == TControlKind::Number)
            place.width -= form::Scale(kArrowsWidth, dpi_);
        const bool placeholder = entry.kind == TControlKind::Field;
        HWND hwnd =
            CreateWindowExW(exStyle, windowClass, placeholder ? L"" : text.c_str(), style, place.left,
                            place.top, place.width, place.height, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, nullptr);
        if (!hwnd)
            ThrowNotMade(form::kConditionsWindowPart);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (placeholder && !text.empty())
            SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        // A check box is a button to the renderer: its click is its event.
        const form::TControlKind kind = entry.kind == TControlKind::Field    ? form::TControlKind::Field
                                        : entry.kind == TControlKind::Number ? form::TControlKind::Number
                                        : entry.kind == TControlKind::Label  ? form::TControlKind::Label
                                                                             : form::TControlKind::Button;
        HWND arrows = nullptr;
        if (entry.kind == TControlKind::Number) {
            // The arrows write the whole number themselves, within the range
            // the form gives them.
            arrows = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                     WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_HOTTRACK | UDS_SETBUDDYINT |
                                         UDS_NOTHOUSANDS,
                                     place.left + place.width, place.top, form::Scale(kArrowsWidth, dpi_),
                                     place.height, hwnd_, nullptr, instance, nullptr);
            SendMessageW(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd), 0);
            SendMessageW(arrows, UDM_SETRANGE32, 0, 0);
            SendMessageW(arrows, UDM_SETPOS32, 0, 0);
        }
        controls_.Add(static_cast<int>(control), hwnd, kind, {}, arrows);
    };
    // Tab walks the children in the order they were made.
    for (TCdControl control : form::kCdTabOrder)
        make(control);
    for (std::size_t i = 0; i < form::kCdControlCount; ++i)
        if (!controls_.Handle(static_cast<int>(i)))
            make(static_cast<TCdControl>(i));
}

void Tfrmconditions::Show()
{
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

bool Tfrmconditions::PreTranslate(MSG &message)
{
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    return IsDialogMessageW(hwnd_, &message);
}

void Tfrmconditions::Run(void (form::Tfrmconditions::*handler)())
{
    form_.Guarded(handler);
}

void Tfrmconditions::ShowErrorBox(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
}

void Tfrmconditions::CloseWindow()
{
    // Hidden, not destroyed: opened again it shows what it showed.
    ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK Tfrmconditions::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmconditions::hwnd_, &Tfrmconditions::Handle);
}

LRESULT Tfrmconditions::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc
            Run(&form::Tfrmconditions::btncloseClick);
            return 0;
        }
        controls_.Command(wParam, lParam);
        return 0;
    }
    case WM_CLOSE: // the close box and Alt+F4
        Run(&form::Tfrmconditions::btncloseClick);
        return 0;
    case WM_DESTROY:
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32
