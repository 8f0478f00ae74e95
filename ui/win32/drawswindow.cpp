// The draws window on Win32: making and placing its controls, its messages,
// and the boxes, dialogs and clipboard the form asks through.
#include "drawswindow.h"

#include <commctrl.h> // after windows.h, which drawswindow.h brings

#include "layout.h"
#include "u_controls.h"
#include "u_public.h"
#include "windowtext.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TDwControl;

namespace {

// Each control's id is kFirstId plus its enum index: the control of index 3 gets 103. IdOf and
// DM_GETDEFID rely on this mapping.
constexpr int kFirstId = 100;
// The same style is used to create the window, place it, and work out its least outer size, so
// those sizes agree.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// The missing issues can take a dozen lines: long enough to read them.
constexpr int kTipShownMs = 30000;

int IdOf(TDwControl control)
{
    return kFirstId + static_cast<int>(control);
}

bool IsButton(TDwControl control)
{
    return form::DwEntry(control).kind == TControlKind::Button;
}

// The common controls are initialised here, before CreateControls makes the list view and the
// tooltip. Icon resource 1 is loaded at both the large size and the small system size.
void RegisterClassOnce(WNDPROC procedure)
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
    wc.lpfnWndProc = procedure;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    wc.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // Win32 takes a system colour index plus one as a class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = Tfrmdraws::kClassName;
    RegisterClassExW(&wc);
}

} // namespace

Tfrmdraws::Tfrmdraws(form::TSession &session) : form_(*this, controls_, session)
{
    RegisterClassOnce(&Tfrmdraws::WindowProc);
    // The first size comes from a dpi taken before any window exists. Once the window is made,
    // ApplyDpi uses the window's own dpi.
    dpi_ = WindowDpi(nullptr);
    const RECT place = FirstPlace(form::kDwWidth, form::kDwHeight, kStyle, dpi_);
    // The return value is not kept. hwnd_ is filled during creation by WindowProc, which hands
    // DispatchToObject that member, and the next line checks it.
    CreateWindowExW(0, kClassName, Widen(form::kDwTitle).c_str(), kStyle, place.left, place.top,
                    place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (!hwnd_)
        ThrowNotMade(form::kDrawsWindowPart);
    try {
        CreateControls();
    } catch (...) {
        DestroyWindow(hwnd_); // no window may outlive the object it calls
        throw;
    }
    // With no suggested rectangle, this sets the font and column widths and then places the window
    // and its controls at FirstPlace.
    ApplyDpi(WindowDpi(hwnd_), nullptr);
    // The handler is connected only after the controls exist, so notices sent while they are being
    // created are not forwarded. handling_ counts the handlers under way.
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TDwControl>(control));
        --handling_;
    });
    // An exception from FormCreate is caught inside RunGuarded, so the window is still made.
    RunGuarded([&] { form_.FormCreate(); });
    // Recorded so that WM_ACTIVATE can give the focus back to the same control.
    controls_.LastFocus() = GetFocus();
}

Tfrmdraws::~Tfrmdraws()
{
    // The reader is stopped before the window goes, so its finishing message cannot arrive at a
    // destroyed window.
    reader_.Stop();
    if (hwnd_)
        DestroyWindow(hwnd_);
    // The font is deleted only after the window and its controls, which still hold it, are gone.
    if (font_)
        DeleteObject(font_);
}

void Tfrmdraws::Show()
{
    // opened_ is false only at the first Show, so DrawsChanged runs from the second showing on.
    const bool again = opened_;
    opened_ = true;
    // SW_SHOW alone does not bring back a minimised window.
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // vostrel-cli may have changed the file meanwhile; the first time the
    // window has just read it.
    if (again)
        Run(&form::Tfrmdraws::DrawsChanged);
}

void Tfrmdraws::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TDwControl control) {
        const form::TDwEntry &entry = form::DwEntry(control);
        const wchar_t *windowClass = WC_EDITW;
        const std::wstring text = Widen(entry.text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (entry.kind) {
        case TControlKind::Label:
            // One line, cut off with an ellipsis where the window is narrow.
            // SS_NOTIFY: the status line's tooltip needs the mouse.
            windowClass = WC_STATICW;
            style |= SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE | SS_NOTIFY;
            break;
        case TControlKind::Field:
            style |= WS_TABSTOP | ES_AUTOHSCROLL;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case TControlKind::Button:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | (control == form::kDwDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        case TControlKind::Table: {
            // The list is made by draws_ and added here; the return skips the CreateWindowExW
            // below.
            HWND list = draws_.Create(hwnd_, IdOf(control));
            // One draw is removed at a time.
            SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_SINGLESEL);
            controls_.Add(static_cast<int>(control), list, entry.kind);
            return;
        }
        default:
            // Any other kind of control throws, which makes the constructor destroy the window.
            ThrowLayoutFault(form::kDrawsWindowPart);
        }
        // A field's text is not its content but a cue banner, a grey hint shown while it is empty.
        // TRUE keeps the hint visible while the field has focus.
        const bool placeholder = entry.kind == TControlKind::Field;
        HWND hwnd =
            CreateWindowExW(exStyle, windowClass, placeholder ? L"" : text.c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, nullptr);
        if (!hwnd)
            ThrowNotMade(form::kDrawsWindowPart);
        if (placeholder && !text.empty())
            SendMessageW(hwnd, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
        controls_.Add(static_cast<int>(control), hwnd, entry.kind);
    };
    // Tab walks the children in the order they were made.
    for (TDwControl control : form::kDwTabOrder)
        make(control);
    // Controls missing from kDwTabOrder are made afterwards, so every control exists and these
    // come last in Tab order.
    for (std::size_t i = 0; i < form::kDwControlCount; ++i)
        if (!Control(static_cast<TDwControl>(i)))
            make(static_cast<TDwControl>(i));

    // The tooltip is a topmost popup owned by the window, so it is destroyed with it.
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_NOANIMATE | TTS_NOFADE, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
    if (tooltip_) { // the window works without it: the gaps button shows the same
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId the status label's handle; TTF_SUBCLASS lets the tooltip watch
        // that label's mouse messages itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(TDwControl::lblstatus));
        // The tip starts empty, and a tooltip with empty text is not shown, until SetStatusTip
        // fills it.
        tool.lpszText = const_cast<wchar_t *>(L"");
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTipShownMs, 0));
    }
}

void Tfrmdraws::ApplyDpi(int dpi, const RECT *suggested)
{
    dpi_ = dpi;
    HFONT font = CreateWindowFont(dpi);
    // Passing FALSE means the controls do not redraw one by one; the InvalidateRect at the end
    // repaints once. The new font is set on every control before the old one is deleted.
    for (std::size_t i = 0; i < form::kDwControlCount; ++i)
        SendMessageW(Control(static_cast<TDwControl>(i)), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    draws_.SetColumnWidths(font_, dpi);
    if (tooltip_)
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(480, dpi));
    // On WM_DPICHANGED, Windows suggests a rectangle for the new dpi; otherwise the first place is
    // computed again.
    const RECT place = suggested ? *suggested : FirstPlace(form::kDwWidth, form::kDwHeight, kStyle, dpi);
    SetWindowPos(hwnd_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceControls();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void Tfrmdraws::PlaceControls()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    const std::array<form::TRect, form::kDwControlCount> places =
        form::DrawsLayout(client.right, client.bottom, dpi_);
    for (std::size_t i = 0; i < form::kDwControlCount; ++i)
        PlaceField(Control(static_cast<TDwControl>(i)), nullptr, places[i], dpi_);
}

bool Tfrmdraws::PreTranslate(MSG &message)
{
    // Messages for other windows are left to the caller, which dispatches them itself.
    if (!hwnd_ || (message.hwnd != hwnd_ && !IsChild(hwnd_, message.hwnd)))
        return false;
    // IsDialogMessageW handles Tab and the arrow keys, turns Enter into the default button through
    // DM_GETDEFID, and turns Esc into IDCANCEL.
    return IsDialogMessageW(hwnd_, &message);
}

void Tfrmdraws::Run(void (form::Tfrmdraws::*handler)())
{
    // The count lets Handling tell the owner that a handler, perhaps waiting in a box, is still
    // under way.
    ++handling_;
    form_.Guarded(handler);
    --handling_;
}

void Tfrmdraws::Close()
{
    // A wait under way is not wanted any more: the file stays as it was.
    Run(&form::Tfrmdraws::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

void Tfrmdraws::Withdraw()
{
    // Cancel does not wait for the thread; the destructor's Stop does.
    reader_.Cancel();
    ShowWindow(hwnd_, SW_HIDE);
}

LRESULT CALLBACK Tfrmdraws::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DispatchToObject(hwnd, message, wParam, lParam, &Tfrmdraws::hwnd_, &Tfrmdraws::Handle);
}

LRESULT Tfrmdraws::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // IDCANCEL with no control handle comes from IsDialogMessageW on Esc. Escape returns true
        // when it gave up a wait, and then the window stays open.
        if (LOWORD(wParam) == IDCANCEL && lParam == 0) { // Esc: a wait first, the window after
            bool gaveUp = false;
            RunGuarded([&] { gaveUp = form_.Escape(); });
            if (!gaveUp)
                Close();
            return 0;
        }
        if (controls_.Command(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY: {
        const NMHDR &header = *reinterpret_cast<const NMHDR *>(lParam);
        // List notices go to the table first; a header click sorts through the form.
        if (draws_.Owns(header))
            return draws_.Notify(
                header, [this](int column) { RunGuarded([&] { form_.grddrawsHeaderClick(column); }); });
        if (controls_.Notify(lParam))
            return TRUE;
        break;
    }
    // IsDialogMessageW asks for this on Enter. With focus on a button its id is returned; with
    // focus in a field, the default button's id. DC_HASDEFID marks the id as valid.
    case DM_GETDEFID: {
        // Enter presses the focused button, and 添加 from anywhere else.
        const std::optional<int> focused = controls_.ControlOf(GetFocus());
        const TDwControl button = focused && IsButton(static_cast<TDwControl>(*focused))
                                      ? static_cast<TDwControl>(*focused)
                                      : form::kDwDefaultButton;
        return MAKELRESULT(IdOf(button), DC_HASDEFID);
    }
    // The reader posts this to hwnd_. JobFinished runs only when Finish reports true.
    case THistoryReader::kDone:
        if (reader_.Finish())
            Run(&form::Tfrmdraws::JobFinished);
        return 0;
    case WM_SIZE:
        PlaceControls();
        return 0;
    case WM_GETMINMAXINFO:
        // The least client size is scaled to the current dpi and then widened to an outer size for
        // kStyle.
        SetLeastSize(lParam, OuterSize(form::Scale(form::kDwMinWidth, dpi_),
                                       form::Scale(form::kDwMinHeight, dpi_), kStyle, 0, dpi_));
        return 0;
    case WM_DPICHANGED:
        // HIWORD of wParam is the new dpi, and lParam is the rectangle Windows suggests for it.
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
        // Clearing the handle makes PreTranslate ignore messages and keeps the destructor from
        // destroying the window again.
        hwnd_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Tfrmdraws::ShowErrorBox(std::string_view ansiText)
{
    // The box runs its own message loop, so the object must be counted as busy and must outlive
    // it.
    ++handling_;
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK | MB_ICONSTOP);
    --handling_;
}

void Tfrmdraws::ShowMessage(std::string_view ansiText)
{
    MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(), MB_OK);
}

bool Tfrmdraws::AskYesNo(std::string_view ansiText)
{
    // MB_DEFBUTTON2 makes No the default, so pressing Enter does not answer yes.
    return MessageBoxW(hwnd_, FromAnsi(ansiText).c_str(), Widen(form::kTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::string> Tfrmdraws::AskImportFile(const std::string &folder)
{
    return AskOpenFile(hwnd_, folder, form::kImportDrawsTitle,
                       {form::kHistoryFilters[0], form::kHistoryFilters[1]});
}

std::string Tfrmdraws::ClipboardText()
{
    std::string text;
    // If the clipboard cannot be opened or holds no Unicode text, the result is empty.
    if (!OpenClipboard(hwnd_))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            text = Narrow(chars);
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

form::TDay Tfrmdraws::Today() const
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The date is the local one, not UTC.
    return {now.wYear, now.wMonth, now.wDay};
}

void Tfrmdraws::SetStatusTip(std::string_view ansiText)
{
    if (!tooltip_)
        return;
    std::wstring text = FromAnsi(ansiText);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(TDwControl::lblstatus));
    tool.lpszText = text.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Tfrmdraws::StartJob(form::TFormJob &job)
{
    // The reader is given hwnd_ so that its kDone message comes back through Handle.
    reader_.Start(hwnd_, job);
}

void Tfrmdraws::TableChanged()
{
    draws_.Changed();
}

int Tfrmdraws::SelectedRow() const
{
    return draws_.SelectedRow();
}

void Tfrmdraws::SelectRow(int row)
{
    draws_.SelectRow(row);
}

} // namespace vostrel::win32
