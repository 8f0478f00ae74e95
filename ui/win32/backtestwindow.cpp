/*
 * The back-test window as a plain Win32 window: it registers its window and chart classes once,
 * creates the top-level window and every control from the form's entry table, and keeps the font,
 * the tip width and the placement in step with the DPI. Keys reach it through PreTranslate, which
 * the message loop must call before dispatching; commands, notices, timer ticks and the reader's
 * done message arrive in Handle. Form handlers run through Run, which raises handling_ around
 * form_.Guarded. Withdraw cancels a reading and hides the window; the destructor stops the reader
 * before the window goes.
 */
#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include <algorithm>

#include "layout.h"
#include "u_controls.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TBtControl;
using form::TControlKind;

namespace {

// Control IDs are 100 plus the enumerator and the arrows' 200 plus it, so control 3 gets 103 and
// its arrows 203; the ranges stay apart while there are fewer than 100 controls.
constexpr int kFirstId = 100;
constexpr int kFirstArrowsId = 200;
// WS_CLIPCHILDREN keeps the window's background painting off its children.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// At 96 DPI the chart's hover text breaks its lines no narrower than this.
constexpr int kTipWidth = 400;

int IdOf(TBtControl control)
{
    return kFirstId + static_cast<int>(control);
}

bool IsButton(TBtControl control)
{
    return form::BtEntry(control).kind == TControlKind::Button;
}

} // namespace

// Once per process, before the first window.
void Tfrmbacktest::RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before registering, so a second window skips all of this whatever registration returned.
    registered = true;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                                        ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The chart class goes first; the instance and cursor set above carry over to the window
    // class.
    wc.lpfnWndProc = &Tfrmbacktest::ChartProc;
    wc.lpszClassName = kChartClassName;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&wc); // painted whole each time: no background brush
    // Reset so the window class does not repaint whole on every resize as the chart does.
    wc.style = 0;
    wc.lpfnWndProc = &Tfrmbacktest::WindowProc;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    // The small icon is loaded at the system's small-icon size rather than shrunk from the large
    // one.
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // A system colour index plus one is the Win32 convention for a class brush of that colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

Tfrmbacktest::Tfrmbacktest(form::TSession &session) : form_(*this, controls_, session)
{
    RegisterClasses();
    // The DPI before any window exists sizes the first placement; ApplyDpi below redoes it with
    // the DPI of the monitor the window landed on.
    dpi_ = WindowDpi(nullptr);
    const RECT place = FirstPlace(form::kBtWidth, form::kBtHeight, kStyle, dpi_);
    // The returned handle is not kept: hwnd_ is filled during creation, through the this pointer
    // passed last and the member pointer WindowProc hands DispatchToObject, so it is tested next.
    CreateWindowExW(0, kClassName, Widen(form::kTitle).c_str(), kStyle, place.left, place.top,
                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(form::kBacktestWindowPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    ApplyDpi(WindowDpi(hwnd_), nullptr);
    // The controls' own creation sends notices: only what follows counts.
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TBtControl>(control));
        --handling_;
    });
    SetFocus(Control(form::kBtTabOrder.front()));
    controls_.LastFocus() = Control(form::kBtTabOrder.front());
    form_.FormCreate();
}

Tfrmbacktest::~Tfrmbacktest()
{
    // Stopped before the window is destroyed, since the reader was started against hwnd_ and
    // reports to it.
    reader_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
    // The font goes last, after the controls that use it are destroyed.
    if (font_)
        DeleteObject(font_);
}

void Tfrmbacktest::Show()
{
    // SW_SHOW alone leaves a minimised window minimised.
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
}

void Tfrmbacktest::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TBtControl control) {
        const form::TBtEntry &entry = form::BtEntry(control);
        // The edit class is the default; Field and Number keep it, Label keeps it only for the
        // summary.
        const wchar_t *windowClass = WC_EDITW;
        std::wstring text = Widen(entry.text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (entry.kind) {
        case TControlKind::Label:
            // The summary scrolls where the window is small: a read-only
            // text, which also lets its figures be selected and copied.
            if (control == TBtControl::lblsummary) {
                style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
                break;
            }
            // The note and the status line wrap, breaking Chinese between
            // any two characters; the captions take one line. "&" is no
            // accelerator.
            windowClass = WC_STATICW;
            style |= SS_NOPREFIX | (control == TBtControl::lblnote || control == TBtControl::lblstatus
                                        ? SS_LEFT | SS_EDITCONTROL
                                        : SS_LEFTNOWORDWRAP | SS_CENTERIMAGE);
            break;
        case TControlKind::Field:
        case TControlKind::Number:
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Button:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | (control == form::kBtDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case TControlKind::Chart:
            windowClass = kChartClassName;
            text.clear();
            break;
        case TControlKind::Table:
            // Table and progress bar come from their own helpers and skip the generic creation
            // below.
            controls_.Add(static_cast<int>(control), periods_.Create(hwnd_, IdOf(control)), entry.kind);
            return;
        case TControlKind::Progress: // only while a reading lasts
            controls_.Add(static_cast<int>(control), CreateProgressBar(hwnd_, IdOf(control)), entry.kind);
            return;
        case TControlKind::Radio:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | BS_AUTORADIOBUTTON;
            break;
        }
        // A field's entry text is a cue shown while it is empty, not its content.
        const bool placeholder = entry.kind == TControlKind::Field;
        HWND hwnd =
            CreateWindowExW(exStyle, windowClass, placeholder ? L"" : text.c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, this);
        if (!hwnd)
            ThrowNotMade(form::kBacktestWindowPart);
        if (placeholder && !text.empty())
            SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        // Only Number fields get up-down arrows, whose value then starts at the range's value.
        HWND arrows = entry.kind == TControlKind::Number
                          ? CreateArrows(hwnd_, hwnd, kFirstArrowsId + static_cast<int>(control))
                          : nullptr;
        controls_.Add(static_cast<int>(control), hwnd, entry.kind, entry.range, arrows);
        if (arrows)
            controls_.SetNumber(static_cast<int>(control), entry.range.value);
    };
    // Tab walks the children in the order they were made.
    for (TBtControl control : form::kBtTabOrder)
        make(control);
    // Controls missing from the tab order are made afterwards, so they come after every tab stop;
    // those already made are skipped.
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        if (!Control(static_cast<TBtControl>(i)))
            make(static_cast<TBtControl>(i));

    // Made after the chart, whose handle identifies the tool.
    chartTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE, 0, 0, 0,
                                0, hwnd_, nullptr, instance, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_TRACK with TTF_ABSOLUTE puts the tip where the code says instead of following the
    // pointer; TTF_IDISHWND makes uId the chart's handle.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(TBtControl::chart));
    tool.lpszText = const_cast<wchar_t *>(L"");
    SendMessageW(chartTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tfrmbacktest::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    // The new font is sent to every control before the old one is deleted, so no control holds a
    // deleted font.
    HFONT font = CreateWindowFont(dpi);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        SendMessageW(Control(static_cast<TBtControl>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Scaled with the DPI: at 144 DPI the 400 becomes 600.
    SendMessageW(chartTip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kTipWidth, dpi));
    if (font_)
        DeleteObject(font_);
    font_ = font;
    chartStale_ = true; // its labels are measured in the font
    periods_.SetColumnWidths(font_, dpi);
    // WM_DPICHANGED's suggested rectangle is taken as it is; without one, the first placement is
    // recomputed for the new DPI.
    if (suggested) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT place = FirstPlace(form::kBtWidth, form::kBtHeight, kStyle, dpi);
        SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceControls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Tfrmbacktest::PlaceControls()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    // Laid out from the client size, which WM_SIZE and ApplyDpi both reach through here.
    const std::array<form::TRect, form::kBtControlCount> places =
        form::BacktestLayout(client.right, client.bottom, dpi_);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        PlaceField(Control(static_cast<TBtControl>(i)), Arrows(static_cast<TBtControl>(i)), places[i], dpi_);
    // After the summary's size has changed, so its lines are fitted to the new width.
    RefitLines(Control(TBtControl::lblsummary));
}

bool Tfrmbacktest::PreTranslate(MSG &message)
{
    // Messages for other windows pass on untouched.
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    if (message.message == WM_KEYDOWN && message.wParam == 'S' && ctrl) {
        if (IsWindowEnabled(Control(TBtControl::btncsv)))
            Run(&form::Tfrmbacktest::btncsvClick);
        return true;
    }
    // IsDialogMessageW gives Tab its walk and turns Esc into IDCANCEL and Enter into a DM_GETDEFID
    // query, both handled below.
    return IsDialogMessageW(hwnd_, &message);
}

void Tfrmbacktest::Run(void (form::Tfrmbacktest::*handler)())
{
    ++handling_;
    form_.Guarded(handler);
    --handling_;
}

void Tfrmbacktest::Withdraw()
{
    // Only hidden: opened again, it shows what it showed.
    reader_.Cancel();
    ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK Tfrmbacktest::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmbacktest::hwnd_, &Tfrmbacktest::Handle);
}

LRESULT Tfrmbacktest::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        // A zero lParam marks the Esc from IsDialogMessageW rather than a control's notice.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc
            Run(&form::Tfrmbacktest::btncloseClick);
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    }
    case DM_GETDEFID: {
        // Enter presses the focused button, and btnrun from anywhere else.
        const std::optional<int> focused = controls_.ControlOf(GetFocus());
        // With the focus on a button that button is the default; on a field, or nowhere known,
        // kBtDefaultButton is.
        const TBtControl button = focused && IsButton(static_cast<TBtControl>(*focused))
                                      ? static_cast<TBtControl>(*focused)
                                      : form::kBtDefaultButton;
        return MAKELRESULT(IdOf(button), DC_HASDEFID);
    }
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR *>(lParam));
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.LoadTick(elapsed); });
        }
        return 0;
    // Sent by the reader when its thread ends.
    case THistoryReader::kDone:
        FinishLoad();
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_GETMINMAXINFO:
        // The least client size, scaled to the DPI, becomes an outer size including the frame.
        SetLeastSize(lParam, OuterSize(form::Scale(form::kBtMinWidth, dpi_),
                                       form::Scale(form::kBtMinHeight, dpi_), kStyle, 0, dpi_));
        return 0;
    case WM_DPICHANGED:
        // HIWORD gives the new vertical DPI, which Windows keeps equal to the horizontal; lParam
        // is the suggested window rectangle.
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        // Activation brings the focus back to the control last focused instead of the window.
        if (KeepControlFocus(hwnd_, message, wParam, controls_.LastFocus()))
            return 0;
        break;
    case WM_SETCURSOR:
        if (ShowBusyCursor(busy_))
            return TRUE;
        break;
    case WM_CLOSE: // the close box and Alt+F4
        Run(&form::Tfrmbacktest::btncloseClick);
        return 0;
    case WM_DESTROY:
        // Cleared so the destructor and PreTranslate do not touch a destroyed handle.
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32
