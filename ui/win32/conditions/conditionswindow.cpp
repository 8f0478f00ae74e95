#include "conditionswindow.h"

#include <commctrl.h> // after windows.h, which conditionswindow.h brings

#include "ui/win32/kit/u_factory.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TCdControl;

namespace {

constexpr int kFirstId = 100;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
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
    font_ = CreateWindowFont(dpi_);
    const auto places = form::ConditionsLayout(dpi_);
    const std::vector<int> order = OrderOf(form::kCdTabOrder);
    MakeControls({hwnd_,
                  controls_,
                  {&form::CdEntry(TCdControl{}), form::kCdControlCount},
                  order,
                  form::kConditionsWindowPart,
                  font_,
                  dpi_,
                  places,
                  nullptr,
                  kFirstId});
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
    case WM_NOTIFY: // the arrows step the tolerance through the renderer
        return controls_.Notify(lParam) ? TRUE : 0;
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
