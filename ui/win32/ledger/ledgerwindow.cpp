// The ledger window on Win32: making and placing its controls, and its
// messages; what the form reads and sets of them is ledgerwindow_view.cpp.
#include "ledgerwindow.h"

#include <commctrl.h> // after windows.h, which ledgerwindow.h brings

#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TLgControl;

namespace {

constexpr int kFirstArrowsId = 200;

int IdOf(TLgControl control)
{
    return TToolWindow::ControlId(static_cast<int>(control));
}

const TToolShape kShape{
    Tfrmledger::kClassName,  form::kLgTitle,        form::kLgWidth,
    form::kLgHeight,         form::kLgMinWidth,     form::kLgMinHeight,
    form::kLedgerWindowPart, form::kLgControlCount, static_cast<int>(form::kLgDefaultButton)};

} // namespace

Tfrmledger::Tfrmledger(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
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
    Destroy();
}

// What was written to the ledger meanwhile, by vostrel-cli too, shows; the
// first time FormCreate has just read it.
void Tfrmledger::Reopened()
{
    Run(form_, &form::Tfrmledger::btnscoreClick);
}

void Tfrmledger::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TLgControl control) {
        const form::TControlEntry &entry = form::LgEntry(control);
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
            controls_.SetList(static_cast<int>(control), entries_);
            return;
        case TControlKind::Progress: // only while a reading lasts
            controls_.Add(static_cast<int>(control), CreateProgressBar(hwnd_, IdOf(control)), entry.kind);
            return;
        default:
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

void Tfrmledger::FontChanged()
{
    entries_.SetColumnWidths(font_, dpi_);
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

void Tfrmledger::Close()
{
    // A job under way is not wanted any more: left to run, its end would
    // score a window no one sees, or show its error over nothing.
    Run(form_, &form::Tfrmledger::btncancelClick);
    ShowWindow(hwnd_, SW_HIDE);
}

// This window alone goes, once nothing waits for another program: that is
// given up first.
void Tfrmledger::Escape()
{
    bool gaveUp = false;
    RunGuarded([&] { gaveUp = form_.Escape(); });
    if (!gaveUp)
        Close();
}

void Tfrmledger::JobDone()
{
    if (reader_.Finish())
        Run(form_, &form::Tfrmledger::JobFinished);
}

// The list's notices go to the table; the arrows' to the renderer, which
// steps their number field.
LRESULT Tfrmledger::Notify(const NMHDR &header)
{
    if (entries_.Owns(header))
        // The form sorts and asks for the redraw (Refresh).
        return entries_.Notify(
            header, [this](int column) { RunGuarded([&] { form_.grdentriesHeaderClick(column); }); });
    return TToolWindow::Notify(header);
}

LRESULT Tfrmledger::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.JobTick(elapsed); });
        }
        return 0;
    case WM_SETCURSOR:
        if (ShowBusyCursor(busy_))
            return TRUE;
        break;
    default:
        break;
    }
    return TToolWindow::Message(hwnd, message, wParam, lParam);
}

} // namespace vostrel::win32
