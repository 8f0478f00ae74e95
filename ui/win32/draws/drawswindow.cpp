// The draws window on Win32: making and placing its controls, its messages,
// and the boxes, dialogs and clipboard the form asks through.
#include "drawswindow.h"

#include <commctrl.h> // after windows.h, which drawswindow.h brings

#include "form/kit/windowtext.h"
#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TDwControl;

namespace {

// The missing issues can take a dozen lines: long enough to read them.
int IdOf(TDwControl control)
{
    return TToolWindow::ControlId(static_cast<int>(control));
}

const TToolShape kShape{
    Tfrmdraws::kClassName,  form::kDwTitle,        form::kDwWidth,
    form::kDwHeight,        form::kDwMinWidth,     form::kDwMinHeight,
    form::kDrawsWindowPart, form::kDwControlCount, static_cast<int>(form::kDwDefaultButton)};

} // namespace

Tfrmdraws::Tfrmdraws(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TDwControl>(control));
        --handling_;
    });
    RunGuarded([&] { form_.FormCreate(); });
    controls_.LastFocus() = GetFocus();
}

Tfrmdraws::~Tfrmdraws()
{
    Destroy();
}

// vostrel-cli may have changed the file meanwhile; the first time the window
// has just read it.
void Tfrmdraws::Reopened()
{
    Run(form_, &form::Tfrmdraws::DrawsChanged);
}

void Tfrmdraws::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TDwControl control) {
        const form::TControlEntry &entry = form::DwEntry(control);
        const wchar_t *windowClass = WC_EDITW;
        const std::wstring text = Widen(entry.text);
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (entry.kind) {
        case TControlKind::Label:
            // One line, cut off with an ellipsis where the window is narrow.
            // SS_NOTIFY: the status line's tooltip needs the mouse.
            windowClass = WC_STATICW;
            // The status line wraps over its two lines instead.
            style |= control == TDwControl::lblstatus
                         ? SS_NOPREFIX | SS_LEFT | SS_NOTIFY
                         : SS_NOPREFIX | SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS | SS_CENTERIMAGE | SS_NOTIFY;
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
            HWND list = draws_.Create(hwnd_, IdOf(control));
            // One draw is removed at a time.
            SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_SINGLESEL);
            controls_.Add(static_cast<int>(control), list, entry.kind);
            controls_.SetList(static_cast<int>(control), draws_);
            return;
        }
        default:
            ThrowLayoutFault(form::kDrawsWindowPart);
        }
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
    for (std::size_t i = 0; i < form::kDwControlCount; ++i)
        if (!Control(static_cast<TDwControl>(i)))
            make(static_cast<TDwControl>(i));
}

void Tfrmdraws::FontChanged()
{
    draws_.SetColumnWidths(font_, dpi_);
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

void Tfrmdraws::Close()
{
    // A wait under way is not wanted any more: the file stays as it was.
    Run(form_, &form::Tfrmdraws::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

// A wait first, the window after.
void Tfrmdraws::Escape()
{
    bool gaveUp = false;
    RunGuarded([&] { gaveUp = form_.Escape(); });
    if (!gaveUp)
        Close();
}

void Tfrmdraws::JobDone()
{
    if (reader_.Finish())
        Run(form_, &form::Tfrmdraws::JobFinished);
}

LRESULT Tfrmdraws::Notify(const NMHDR &header)
{
    if (draws_.Owns(header))
        return draws_.Notify(header,
                             [this](int column) { RunGuarded([&] { form_.grddrawsHeaderClick(column); }); });
    return TToolWindow::Notify(header);
}

std::optional<std::string> Tfrmdraws::AskImportFile(const std::string &folder)
{
    return AskOpenFile(hwnd_, folder, form::kImportDrawsTitle,
                       {form::kHistoryFilters[0], form::kHistoryFilters[1]});
}

std::string Tfrmdraws::ClipboardText()
{
    std::string text;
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
    return {now.wYear, now.wMonth, now.wDay};
}

void Tfrmdraws::StartJob(form::TFormJob &job)
{
    reader_.Start(hwnd_, job);
}

} // namespace vostrel::win32
