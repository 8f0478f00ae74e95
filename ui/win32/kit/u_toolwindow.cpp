/*
 * Makes and runs the resizable tool windows from a TToolShape. The class is registered once, and
 * the window is created with the object as its creation parameter so WindowProc can find it; the
 * controls, font and tooltips follow at the DPI of its screen and are redone on WM_DPICHANGED.
 * Message answers what every tool window shares, and derived windows add theirs through the
 * virtual hooks. A kDone from the reading thread is held while anything visible waits to be
 * painted, then handed to JobDone from a timer. Destroy must run before the destructor.
 */
#include "u_toolwindow.h"

#include <commctrl.h> // after windows.h, which u_toolwindow.h brings

#include <algorithm>

#include "form/main/layout.h"
#include "u_controls.h"
#include "u_public.h"

namespace vostrel::win32 {

namespace {

// Long enough to read a tooltip of three lines of figures.
constexpr WORD kHintShownMs = 30000;
constexpr int kHintWidth = 480; // at 96 DPI; a tooltip breaks its lines only once it has a width

// The timer of the readings done while a paint waited; the windows' own
// timers take small ids.
constexpr UINT_PTR kDoneTimer = 0x7D01;

// An EnumChildWindows callback: the first visible child with an update region sets the flag and
// stops the walk, and any other child lets it go on.
BOOL CALLBACK ChildWaitsForPaint(HWND child, LPARAM waits)
{
    if (!IsWindowVisible(child) || !GetUpdateRect(child, nullptr, FALSE))
        return TRUE;
    *reinterpret_cast<bool *>(waits) = true;
    return FALSE;
}

// Some of the window in sight still to be painted.
bool WaitsForPaint(HWND window)
{
    if (!IsWindowVisible(window))
        return false;
    // With no rectangle asked for, GetUpdateRect only says whether the update region is non-empty.
    bool waits = GetUpdateRect(window, nullptr, FALSE) != FALSE;
    // Children are looked at only when the window itself has nothing left to paint.
    if (!waits)
        EnumChildWindows(window, &ChildWaitsForPaint, reinterpret_cast<LPARAM>(&waits));
    return waits;
}

RECT AreaOf(HWND window)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The work area of the window's own monitor once the window exists. Before that, or when the
    // query fails, the primary desktop's work area is used.
    if (window && GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
        return info.rcWork;
    return WorkArea();
}

// The frame's width and height together at a DPI: only the sum counts for
// where the outer rectangle goes.
SIZE FrameOf(int dpi, const TToolShape &shape)
{
    // A zero client area leaves only the frame: a frame adding 16 across and 39 down gives {16,
    // 39}.
    return OuterSize(0, 0, shape.style, shape.exStyle, dpi);
}

} // namespace

TToolWindow::TToolWindow(const TToolShape &shape) : controls_(hwnd_, shape.table.size()), shape_(shape)
{
    // The last button marked kDefault wins. With none, defaultButton_ stays -1 and DM_GETDEFID
    // goes to DefWindowProcW.
    for (std::size_t i = 0; i < shape.table.size(); ++i)
        if (shape.table[i].kind == form::TControlKind::Button && shape.table[i].Has(form::kDefault))
            defaultButton_ = static_cast<int>(i);
}

form::TWindowFit TToolWindow::Fit(int dpi) const
{
    const RECT area = AreaOf(hwnd_);
    const SIZE frame = FrameOf(dpi, shape_);
    return form::FitWindow({area.left, area.top, area.right - area.left, area.bottom - area.top},
                           {0, 0, frame.cx, frame.cy}, form::Scale(shape_.width, dpi),
                           form::Scale(shape_.height, dpi), form::Scale(shape_.minWidth, dpi),
                           form::Scale(shape_.minHeight, dpi));
}

RECT TToolWindow::FirstPlace(int dpi) const
{
    const form::TWindowFit fit = Fit(dpi);
    const SIZE frame = FrameOf(dpi, shape_);
    // The fitted client rectangle is widened by the frame into the outer rectangle that
    // CreateWindowExW and SetWindowPos take.
    RECT place{fit.client.left, fit.client.top, fit.client.left + fit.client.width + frame.cx,
               fit.client.top + fit.client.height + frame.cy};
    // Without an owner, the fitted place stands as it is.
    if (!owner_)
        return place;
    // Centred on the owner, and on the work area whatever the owner's place.
    RECT over;
    GetWindowRect(owner_, &over);
    const RECT area = AreaOf(owner_);
    const LONG width = place.right - place.left, height = place.bottom - place.top;
    // With the owner at left 100 and 800 wide, a 400-wide window gets 100 + (800 - 400) / 2 = 300,
    // then is clamped into the work area. std::max keeps the upper bound no lower than the lower
    // one when the window is wider than the area, so it then sits at area.left.
    const LONG left = std::clamp<LONG>(over.left + (over.right - over.left - width) / 2, area.left,
                                       std::max(area.left, area.right - width));
    const LONG top = std::clamp<LONG>(over.top + (over.bottom - over.top - height) / 2, area.top,
                                      std::max(area.top, area.bottom - height));
    return RECT{left, top, left + width, top + height};
}

// Once per class and process, before its first window.
void TToolWindow::RegisterClassOnce() const
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // If the class is already registered, by an earlier window of this class, there is nothing to
    // do.
    if (GetClassInfoExW(instance, shape_.className, &wc))
        return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                                        ICC_BAR_CLASSES};
    // The common control classes are readied here, before any control of the window is made.
    InitCommonControlsEx(&controls);
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = &TToolWindow::WindowProc;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    // Icon resource 1 for both sizes; the small one is loaded at the small-icon size.
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // The system-colour brush convention: the colour index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = shape_.className;
    RegisterClassExW(&wc);
}

void TToolWindow::Make(HWND owner)
{
    RegisterClassOnce();
    owner_ = owner;
    dpi_ = WindowDpi(owner);
    const RECT place = FirstPlace(dpi_);
    // This object is the creation parameter; WindowProc stores it at WM_NCCREATE and sets hwnd_
    // there. That is why hwnd_, not the return value, is tested next.
    CreateWindowExW(shape_.exStyle, shape_.className, Widen(shape_.title).c_str(), shape_.style, place.left,
                    place.top, place.right - place.left, place.bottom - place.top, owner, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(shape_.part);
    try {
        // Each control made once at its place, in the font of its screen.
        font_ = CreateWindowFont(dpi_);
        RECT client;
        GetClientRect(hwnd_, &client);
        // made_ is still false, so a WM_SIZE during making leaves the controls alone.
        const std::vector<form::TRect> places = Places(client.right, client.bottom);
        MakeControls({hwnd_, controls_, shape_.table, shape_.order, shape_.part, font_, dpi_, places, this,
                      kFirstControlId});
        made_ = true;
        // The tooltip window is owned by the tool window and goes with it.
        hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (hints_) { // the window works without them
            SendMessageW(hints_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kHintShownMs, 0));
            controls_.SetTooltip(hints_);
        }
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    // The window was made at the owner's DPI. If it opened on a screen of another DPI, ApplyDpi
    // redoes everything at the window's own, including the tip width and FontChanged.
    if (const int dpi = WindowDpi(hwnd_); dpi != dpi_) {
        ApplyDpi(dpi, nullptr);
        return;
    }
    if (hints_)
        SendMessageW(hints_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kHintWidth, dpi_));
    FontChanged();
}

void TToolWindow::PlaceControls()
{
    if (!made_)
        return; // the window's own making sizes it before its controls are there
    RECT client;
    GetClientRect(hwnd_, &client);
    win32::PlaceControls(controls_, Places(client.right, client.bottom), dpi_);
}

void TToolWindow::Destroy()
{
    // The reading thread is cancelled and joined while the window and its job still exist.
    reader_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
}

TToolWindow::~TToolWindow()
{
    // WM_DESTROY clears hwnd_, so a handle still set here means the window was never destroyed.
    if (hwnd_) { // not destroyed by the window: at least no message reaches it
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    // The font is deleted only after the window, so no control is left holding it.
    if (font_)
        DeleteObject(font_);
}

void TToolWindow::Show()
{
    // Reopened is not called on the first Show.
    const bool again = opened_;
    opened_ = true;
    // Restoring first brings a minimised window back at its normal size before it is shown.
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (again)
        Reopened();
}

bool TToolWindow::PreTranslate(MSG &message)
{
    // Only messages for this window or its descendants; the rest are left to other windows.
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    // The window's own keys come first. IsDialogMessageW then turns Tab into focus moves, Esc into
    // WM_COMMAND IDCANCEL without a control, and Enter into the DM_GETDEFID button.
    return Key(message) || IsDialogMessageW(hwnd_, &message);
}

void TToolWindow::Withdraw()
{
    // Cancel without waiting: the thread still ends and posts kDone.
    reader_.Cancel();
    ShowWindow(hwnd_, SW_HIDE);
}

void TToolWindow::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    // The new font is made and handed to every control before the old one is deleted, so no
    // control points at a deleted font. WM_SETFONT redraws nothing; InvalidateRect at the end
    // repaints all.
    HFONT font = CreateWindowFont(dpi);
    for (std::size_t i = 0; i < shape_.table.size(); ++i)
        SendMessageW(controls_.Handle(static_cast<int>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font),
                     FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    if (hints_)
        SendMessageW(hints_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kHintWidth, dpi));
    FontChanged();
    // WM_DPICHANGED suggests a rectangle; from Make there is none, so the place is fitted afresh.
    const RECT place = suggested ? *suggested : FirstPlace(dpi);
    SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // If SetWindowPos keeps the size, no WM_SIZE follows, yet the places differ at the new DPI, so
    // they are laid out here.
    PlaceControls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void TToolWindow::ErrorBox(std::string_view ansiText)
{
    // Counted like a handler, so Handling() is true while the box runs its own message loop.
    ++handling_;
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
    --handling_;
}

void TToolWindow::InfoBox(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK);
}

bool TToolWindow::YesNoBox(std::string_view ansiText)
{
    // MB_DEFBUTTON2 makes No the default, so a stray Enter answers No.
    return MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

LRESULT CALLBACK TToolWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    TToolWindow *self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<TToolWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<TToolWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // After WM_NCDESTROY the link is cleared, so any later message goes to DefWindowProcW.
    const LRESULT result = self->Message(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return result;
}

void CALLBACK TToolWindow::DoneAfterPaint(HWND hwnd, UINT, UINT_PTR timer, DWORD)
{
    // The timer is killed first, so it fires once per wait.
    KillTimer(hwnd, timer);
    auto *self = reinterpret_cast<TToolWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Every held kDone is handed over in turn. If the window's object is already detached, the
    // null pointer ends the loop.
    for (; self && self->donesWaiting_ > 0; --self->donesWaiting_)
        self->JobDone();
}

LRESULT TToolWindow::Notify(const NMHDR &header)
{
    return controls_.Notify(reinterpret_cast<LPARAM>(&header)) ? TRUE : 0;
}

LRESULT TToolWindow::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // IDCANCEL with no control handle is what IsDialogMessageW sends for Esc.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
            Escape();
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR *>(lParam));
    case DM_GETDEFID: {
        if (defaultButton_ < 0)
            break;
        // Enter presses the focused button, and the default one from
        // anywhere else.
        const std::optional<int> focused = controls_.ControlOf(GetFocus());
        const int button =
            focused && controls_.Kind(*focused) == form::TControlKind::Button ? *focused : defaultButton_;
        // The DM_GETDEFID answer: the button's command id, control 3 giving 103, with DC_HASDEFID.
        return MAKELRESULT(ControlId(button), DC_HASDEFID);
    }
    case THistoryReader::kDone:
        // A window just shown is painted first and filled after: the rows of
        // a long file, laid out and painted, would hold its first sight back.
        // A timer comes once nothing is left to paint.
        if (donesWaiting_ > 0 || WaitsForPaint(hwnd_)) {
            ++donesWaiting_;
            // Setting the same id again only restarts the timer, so several held kDone messages
            // share one timer.
            SetTimer(hwnd_, kDoneTimer, 0, &TToolWindow::DoneAfterPaint);
            return 0;
        }
        JobDone();
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_GETMINMAXINFO: {
        // No least size larger than the screen the window is on.
        const form::TWindowFit fit = Fit(dpi_);
        const SIZE frame = FrameOf(dpi_, shape_);
        // The least outer size is the fitted least client size plus the frame, scaled to the
        // current DPI.
        SetLeastSize(lParam, SIZE{fit.leastWidth + frame.cx, fit.leastHeight + frame.cy});
        return 0;
    }
    case WM_DPICHANGED:
        // HIWORD of wParam is the new DPI, and lParam is the rectangle the system suggests at it.
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (KeepControlFocus(hwnd_, message, wParam, controls_.LastFocus()))
            return 0;
        break;
    case WM_CLOSE: // hidden, opened again as it was
        Close();
        return 0;
    case WM_DESTROY:
        // A cleared hwnd_ keeps Destroy and the destructor from destroying the window again, and
        // makes PreTranslate pass every message by.
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32
