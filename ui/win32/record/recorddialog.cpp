#include "recorddialog.h"

#include <commctrl.h> // after windows.h, which recorddialog.h brings

#include <algorithm>
#include <stdexcept>

#include "form/main/layout.h"
#include "ui/win32/kit/u_factory.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TRcControl;

namespace {

constexpr int kFirstId = 100;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

int IdOf(TRcControl control)
{
    return kFirstId + static_cast<int>(control);
}

bool IsButton(TRcControl control)
{
    return form::RcEntry(control).kind == TControlKind::Button;
}

} // namespace

Tfrmrecord::Tfrmrecord(HWND owner, form::TSession &session, form::TRecordDraft draft)
    : owner_(owner), form_(*this, controls_, session, std::move(draft))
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
        wc.lpfnWndProc = &Tfrmrecord::WindowProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    }
    dpi_ = WindowDpi(owner);
    const SIZE outer = OuterSize(form::Scale(form::kRcWidth, dpi_), form::Scale(form::kRcHeight, dpi_),
                                 kStyle, kExStyle, dpi_);
    // Centred on the owner, and on the screen's work area whatever the owner's place.
    RECT over = WorkArea();
    if (owner)
        GetWindowRect(owner, &over);
    const RECT area = WorkArea();
    const LONG left = std::clamp<LONG>(over.left + (over.right - over.left - outer.cx) / 2, area.left,
                                       std::max(area.left, area.right - outer.cx));
    const LONG top = std::clamp<LONG>(over.top + (over.bottom - over.top - outer.cy) / 2, area.top,
                                      std::max(area.top, area.bottom - outer.cy));
    CreateWindowExW(kExStyle, kClassName, Widen(form::kRcTitle).c_str(), kStyle, left, top, outer.cx,
                    outer.cy, owner, nullptr, instance, this);
    if (!hwnd_)
        ThrowNotMade(form::kRecordDialogPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    form_.FormCreate();
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TRcControl>(control)); });
}

Tfrmrecord::~Tfrmrecord()
{
    worker_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

void Tfrmrecord::CreateControls()
{
    font_ = CreateWindowFont(dpi_);
    const auto places = form::RecordLayout(dpi_);
    const std::vector<int> order = OrderOf(form::kRcTabOrder);
    MakeControls({hwnd_,
                  controls_,
                  {&form::RcEntry(TRcControl{}), form::kRcControlCount},
                  order,
                  form::kRecordDialogPart,
                  font_,
                  dpi_,
                  places,
                  nullptr,
                  kFirstId});
}

std::optional<int> Tfrmrecord::Run()
{
    closed_ = false;
    if (owner_)
        EnableWindow(owner_, FALSE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    MSG message;
    while (!closed_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) { // the program ends: the outer loop must see it too
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got < 0)
            break;
        if (IsDialogMessageW(hwnd_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The program ending while the ledger is waited for: nothing is recorded.
    worker_.Stop();
    // The owner first, so that it is the window activated when this one goes.
    if (owner_) {
        EnableWindow(owner_, TRUE);
        SetActiveWindow(owner_);
    }
    ShowWindow(hwnd_, SW_HIDE);
    return form_.RecordedId();
}

void Tfrmrecord::Run(void (form::Tfrmrecord::*handler)())
{
    form_.Guarded(handler);
}

void Tfrmrecord::StartJob(form::TFormJob &job)
{
    worker_.Start(hwnd_, job);
}

void Tfrmrecord::ShowErrorBox(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
}

void Tfrmrecord::CloseDialog()
{
    closed_ = true;
}

LRESULT CALLBACK Tfrmrecord::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmrecord::hwnd_, &Tfrmrecord::Handle);
}

LRESULT Tfrmrecord::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc
            Run(&form::Tfrmrecord::btncancelClick);
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    }
    case WM_NOTIFY:
        if (controls_.Notify(lParam))
            return TRUE;
        break;
    case DM_GETDEFID: {
        // Enter presses the focused button, and 记入 from anywhere else.
        const std::optional<int> focused = controls_.ControlOf(GetFocus());
        const TRcControl button = focused && IsButton(static_cast<TRcControl>(*focused))
                                      ? static_cast<TRcControl>(*focused)
                                      : TRcControl::btnok;
        return MAKELRESULT(IdOf(button), DC_HASDEFID);
    }
    case WM_ACTIVATE:
        if (KeepControlFocus(hwnd_, message, wParam, controls_.LastFocus()))
            return 0;
        break;
    case WM_CLOSE: // the close box and Alt+F4
        Run(&form::Tfrmrecord::btncancelClick);
        return 0;
    case THistoryReader::kDone:
        if (worker_.Finish())
            Run(&form::Tfrmrecord::JobFinished);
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
