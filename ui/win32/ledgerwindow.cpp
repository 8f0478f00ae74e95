// The ledger window on Win32: making and placing its controls, and its
// messages; what the form reads and sets of them is ledgerwindow_view.cpp.
#include "ledgerwindow.h"

#include <commctrl.h> // after windows.h, which ledgerwindow.h brings

#include "layout.h"
#include "u_controls.h"
#include "u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TLgControl;

namespace {

constexpr int kFirstId = 100;
constexpr int kFirstArrowsId = 200;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

int IdOf(TLgControl control)
{
    return kFirstId + static_cast<int>(control);
}

bool IsButton(TLgControl control)
{
    return form::LgEntry(control).kind == TControlKind::Button;
}

void RegisterClassOnce(WNDPROC procedure)
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                        ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = procedure;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = Tfrmledger::kClassName;
    RegisterClassExW(&wc);
}

} // namespace

Tfrmledger::Tfrmledger(form::TSession &session) : form_(*this, controls_, session)
{
    RegisterClassOnce(&Tfrmledger::WindowProc);
    dpi_ = WindowDpi(nullptr);
    const RECT place = FirstPlace(form::kLgWidth, form::kLgHeight, kStyle, dpi_);
    CreateWindowExW(0, kClassName, Widen(form::kLgTitle).c_str(), kStyle, place.left, place.top,
                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(form::kLedgerWindowPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    ApplyDpi(WindowDpi(hwnd_), nullptr);
    SetFocus(Control(form::kLgTabOrder.front()));
    controls_.LastFocus() = Control(form::kLgTabOrder.front());
    // The controls' own creation sends change notices: only what follows counts.
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TLgControl>(control));
        --handling_;
    });
    RunGuarded([&] { form_.FormCreate(); });
}

Tfrmledger::~Tfrmledger()
{
    reader_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (font_)
        DeleteObject(font_);
}

void Tfrmledger::Show()
{
    const bool again = opened_;
    opened_ = true;
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // What was written to the ledger meanwhile, by vostrel-cli too, shows;
    // the first time FormCreate has just read it.
    if (again)
        Run(&form::Tfrmledger::btnscoreClick);
}

void Tfrmledger::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TLgControl control) {
        const form::TLgEntry &entry = form::LgEntry(control);
        const wchar_t *windowClass = WC_EDITW;
        const std::wstring text = Widen(entry.text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (entry.kind) {
        case TControlKind::Label:
            // The summary scrolls where the window is small: a read-only
            // text, which also lets its figures be selected and copied.
            if (control == TLgControl::lblsummary) {
                style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL;
                break;
            }
            // The others take one line, cut off with an ellipsis where the
            // window is narrow; "&" is no accelerator.
            windowClass = WC_STATICW;
            style |= SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE;
            break;
        case TControlKind::Field:
        case TControlKind::Number:
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Button:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | (control == form::kLgDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case TControlKind::Table:
            controls_.Add(static_cast<int>(control), entries_.Create(hwnd_, IdOf(control)), entry.kind);
            return;
        case TControlKind::Progress: // only while a reading lasts
            controls_.Add(static_cast<int>(control), CreateProgressBar(hwnd_, IdOf(control)), entry.kind);
            return;
        case TControlKind::Chart:
        case TControlKind::Radio:
            ThrowLayoutFault(form::kLedgerWindowPart);
        }
        const bool placeholder = entry.kind == TControlKind::Field;
        HWND hwnd =
            CreateWindowExW(exStyle, windowClass, placeholder ? L"" : text.c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, nullptr);
        if (!hwnd)
            ThrowNotMade(form::kLedgerWindowPart);
        if (placeholder && !text.empty())
            SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        HWND arrows = entry.kind == TControlKind::Number
                          ? CreateArrows(hwnd_, hwnd, kFirstArrowsId + static_cast<int>(control))
                          : nullptr;
        controls_.Add(static_cast<int>(control), hwnd, entry.kind, entry.range, arrows);
        if (arrows)
            controls_.SetNumber(static_cast<int>(control), entry.range.value);
    };
    // Tab walks the children in the order they were made.
    for (TLgControl control : form::kLgTabOrder)
        make(control);
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        if (!Control(static_cast<TLgControl>(i)))
            make(static_cast<TLgControl>(i));
}

void Tfrmledger::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    HFONT font = CreateWindowFont(dpi);
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        SendMessageW(Control(static_cast<TLgControl>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    entries_.SetColumnWidths(font_, dpi);
    if (suggested) {
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        const RECT place = FirstPlace(form::kLgWidth, form::kLgHeight, kStyle, dpi);
        SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceControls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Tfrmledger::PlaceControls()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    const std::array<form::TRect, form::kLgControlCount> places =
        form::LedgerLayout(client.right, client.bottom, dpi_);
    for (std::size_t i = 0; i < form::kLgControlCount; ++i)
        PlaceField(Control(static_cast<TLgControl>(i)), Arrows(static_cast<TLgControl>(i)), places[i], dpi_);
    RefitLines(Control(TLgControl::lblsummary));
}

bool Tfrmledger::PreTranslate(MSG &message)
{
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    return IsDialogMessageW(hwnd_, &message);
}

void Tfrmledger::Run(void (form::Tfrmledger::*handler)())
{
    ++handling_;
    form_.Guarded(handler);
    --handling_;
}

void Tfrmledger::Close()
{
    // A job under way is not wanted any more: left to run, its end would
    // score a window no one sees, or show its error over nothing.
    Run(&form::Tfrmledger::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

void Tfrmledger::Withdraw()
{
    reader_.Cancel();
    ShowWindow(hwnd_, SW_HIDE);
}

// ---- Messages -----------------------------------------------------------------

LRESULT CALLBACK Tfrmledger::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmledger::hwnd_, &Tfrmledger::Handle);
}

// The list's notices go to the table; the arrows' to the renderer, which
// steps their number field.
LRESULT Tfrmledger::Notify(const NMHDR &header)
{
    if (entries_.Owns(header))
        // The form sorts and asks for the redraw (TableChanged).
        return entries_.Notify(
            header, [this](int column) { RunGuarded([&] { form_.grdentriesHeaderClick(column); }); });
    return controls_.Notify(reinterpret_cast<LPARAM>(&header)) ? TRUE : 0;
}

LRESULT Tfrmledger::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc: this window alone goes
            // ... once nothing waits for another program: that is given up first.
            bool gaveUp = false;
            RunGuarded([&] { gaveUp = form_.Escape(); });
            if (!gaveUp)
                Close();
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    }
    case DM_GETDEFID: {
        // Enter presses the focused button, and 计算 from anywhere else.
        const std::optional<int> focused = controls_.ControlOf(GetFocus());
        const TLgControl button = focused && IsButton(static_cast<TLgControl>(*focused))
                                      ? static_cast<TLgControl>(*focused)
                                      : form::kLgDefaultButton;
        return MAKELRESULT(IdOf(button), DC_HASDEFID);
    }
    case WM_NOTIFY:
        return Notify(*reinterpret_cast<const NMHDR *>(lParam));
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.JobTick(elapsed); });
        }
        return 0;
    case THistoryReader::kDone:
        if (reader_.Finish())
            Run(&form::Tfrmledger::JobFinished);
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_GETMINMAXINFO:
        SetLeastSize(lParam, OuterSize(form::Scale(form::kLgMinWidth, dpi_),
                                       form::Scale(form::kLgMinHeight, dpi_), kStyle, 0, dpi_));
        return 0;
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (KeepControlFocus(hwnd_, message, wParam, controls_.LastFocus()))
            return 0;
        break;
    case WM_SETCURSOR:
        if (ShowBusyCursor(busy_))
            return TRUE;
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

} // namespace vostrel::win32
