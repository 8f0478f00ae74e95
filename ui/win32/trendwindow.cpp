// The trend window on Win32: making and placing its controls, and its
// messages.
#include "trendwindow.h"

#include <commctrl.h> // after windows.h, which trendwindow.h brings

#include "layout.h"
#include "u_controls.h"
#include "u_public.h"
#include "windowtext.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TTrControl;

namespace {

constexpr int kFirstId = 100;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kTipWidth = 320; // at 96 DPI

int IdOf(TTrControl control)
{
    return kFirstId + static_cast<int>(control);
}

// Tab walks the children in the order they were made, and a group of radios
// runs from one with WS_GROUP to the next: each group, then its table.
constexpr std::array<TTrControl, form::kTrControlCount> kMakeOrder = {
    TTrControl::rad30,    TTrControl::rad50,     TTrControl::rad100,   TTrControl::radall,
    TTrControl::grdtrend, TTrControl::raddigits, TTrControl::radsums,  TTrControl::radspans,
    TTrControl::radforms, TTrControl::grdmiss,   TTrControl::lblspan,  TTrControl::lblmiss,
    TTrControl::chtsums,  TTrControl::lblhonest, TTrControl::lblstatus};

} // namespace

void Tfrmtrend::RegisterClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = &Tfrmtrend::ChartProc;
    wc.lpszClassName = kChartClassName;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    RegisterClassExW(&wc); // painted whole each time: no background brush
    wc.style = 0;
    wc.lpfnWndProc = &Tfrmtrend::WindowProc;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

Tfrmtrend::Tfrmtrend(form::TSession &session) : form_(*this, controls_, session)
{
    RegisterClasses();
    dpi_ = WindowDpi(nullptr);
    const RECT place = FirstPlace(form::kTrWidth, form::kTrHeight, kStyle, dpi_);
    CreateWindowExW(0, kClassName, Widen(form::kTrTitle).c_str(), kStyle, place.left, place.top,
                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(form::kTrendWindowPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    ApplyDpi(WindowDpi(hwnd_), nullptr);
    RunGuarded([&] { form_.FormCreate(); });
    // Connected after FormCreate: the form checks the first choices itself.
    controls_.Connect(
        [this](int control) { RunGuarded([&] { form_.ControlEvent(static_cast<TTrControl>(control)); }); });
    // Given when the window is first activated, which a hidden one is not.
    controls_.LastFocus() = Control(form::kTrTabOrder.front());
}

Tfrmtrend::~Tfrmtrend()
{
    reader_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

void Tfrmtrend::Show()
{
    const bool again = opened_;
    opened_ = true;
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // Draws may have been added meanwhile; the first time the window has
    // just started reading them.
    if (again)
        Run(&form::Tfrmtrend::Reread);
}

void Tfrmtrend::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (TTrControl control : kMakeOrder) {
        const form::TTrEntry &entry = form::TrEntry(control);
        const std::wstring text = Widen(entry.text);
        const wchar_t *windowClass = WC_STATICW;
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (entry.kind) {
        case TControlKind::Label:
            // The status line is one line, cut with an ellipsis where the
            // window is narrow; the honest words wrap and are never cut.
            style |= WS_GROUP | SS_NOPREFIX |
                     (control == TTrControl::lblhonest ? SS_LEFT
                                                       : SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE);
            break;
        case TControlKind::Radio: {
            windowClass = WC_BUTTONW;
            style |= BS_AUTORADIOBUTTON;
            if (control == form::kSpanRadios.front() || control == form::kMissRadios.front())
                style |= WS_GROUP | WS_TABSTOP;
            break;
        }
        case TControlKind::Table: {
            TVirtualList &list = control == TTrControl::grdtrend ? trend_ : miss_;
            HWND hwnd = list.Create(hwnd_, IdOf(control));
            SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | LVS_SINGLESEL | WS_GROUP);
            controls_.Add(static_cast<int>(control), hwnd, entry.kind);
            continue;
        }
        case TControlKind::Chart:
            windowClass = kChartClassName;
            style |= WS_GROUP;
            break;
        default:
            ThrowLayoutFault(form::kTrendWindowPart);
        }
        HWND hwnd = CreateWindowExW(0, windowClass, text.c_str(), style, 0, 0, 0, 0, hwnd_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance,
                                    entry.kind == TControlKind::Chart ? this : nullptr);
        if (!hwnd)
            ThrowNotMade(form::kTrendWindowPart);
        controls_.Add(static_cast<int>(control), hwnd, entry.kind);
    }

    chartTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE, 0, 0, 0,
                                0, hwnd_, nullptr, instance, nullptr);
    if (chartTip_) { // the chart works without it
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(TTrControl::chtsums));
        tool.lpszText = const_cast<wchar_t *>(L"");
        SendMessageW(chartTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Tfrmtrend::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    HFONT font = CreateWindowFont(dpi);
    for (std::size_t i = 0; i < form::kTrControlCount; ++i)
        SendMessageW(Control(static_cast<TTrControl>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    trend_.SetColumnWidths(font_, dpi);
    miss_.ColumnsChanged(font_, dpi);
    if (chartTip_)
        SendMessageW(chartTip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kTipWidth, dpi));
    const RECT place = suggested ? *suggested : FirstPlace(form::kTrWidth, form::kTrHeight, kStyle, dpi);
    SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Tfrmtrend::PlaceControls()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    const std::array<form::TRect, form::kTrControlCount> places =
        form::TrendLayout(client.right, client.bottom, dpi_);
    for (std::size_t i = 0; i < form::kTrControlCount; ++i)
        PlaceField(Control(static_cast<TTrControl>(i)), nullptr, places[i], dpi_);
}

bool Tfrmtrend::PreTranslate(MSG &message)
{
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    return IsDialogMessageW(hwnd_, &message);
}

void Tfrmtrend::Run(void (form::Tfrmtrend::*handler)())
{
    ++handling_;
    form_.Guarded(handler);
    --handling_;
}

void Tfrmtrend::Close()
{
    HideChartTip();
    ShowWindow(hwnd_, SW_HIDE);
}

void Tfrmtrend::Withdraw()
{
    reader_.Cancel();
    ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK Tfrmtrend::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmtrend::hwnd_, &Tfrmtrend::Handle);
}

LRESULT Tfrmtrend::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc
            Close();
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY: {
        NMHDR &header = *reinterpret_cast<NMHDR *>(lParam);
        if (header.code == NM_CUSTOMDRAW && header.hwndFrom == trend_.Handle())
            return TrendCustomDraw(header);
        if (trend_.Owns(header))
            return trend_.Notify(header, [](int) {});
        if (miss_.Owns(header))
            return miss_.Notify(
                header, [this](int column) { RunGuarded([&] { form_.grdmissHeaderClick(column); }); });
        break;
    }
    case THistoryReader::kDone:
        if (reader_.Finish())
            Run(&form::Tfrmtrend::JobFinished);
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_GETMINMAXINFO:
        SetLeastSize(lParam, OuterSize(form::Scale(form::kTrMinWidth, dpi_),
                                       form::Scale(form::kTrMinHeight, dpi_), kStyle, 0, dpi_));
        return 0;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (KeepControlFocus(hwnd_, message, wParam, controls_.LastFocus()))
            return 0;
        break;
    case WM_CLOSE: // the close box and Alt+F4: hidden, opened again as it was
        Close();
        return 0;
    case WM_DESTROY:
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Tfrmtrend::ShowErrorBox(std::string_view ansiText)
{
    ++handling_;
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
    --handling_;
}

void Tfrmtrend::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

void Tfrmtrend::TrendChanged()
{
    trend_.Changed();
}

void Tfrmtrend::MissChanged()
{
    miss_.ColumnsChanged(font_, dpi_);
    miss_.Changed();
}

void Tfrmtrend::ChartChanged()
{
    HideChartTip();
    InvalidateRect(Control(TTrControl::chtsums), nullptr, FALSE);
}

} // namespace vostrel::win32
