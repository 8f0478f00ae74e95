#include "backtestwindow.h"

#include <commctrl.h> // after windows.h, which backtestwindow.h brings

#include <algorithm>

#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TBtControl;
using form::TControlKind;

namespace {

constexpr int kFirstArrowsId = 200;

int IdOf(TBtControl control)
{
    return TToolWindow::ControlId(static_cast<int>(control));
}

const TToolShape kShape{
    Tfrmbacktest::kClassName,  form::kTitle,          form::kBtWidth,
    form::kBtHeight,           form::kBtMinWidth,     form::kBtMinHeight,
    form::kBacktestWindowPart, form::kBtControlCount, static_cast<int>(form::kBtDefaultButton)};

} // namespace

Tfrmbacktest::Tfrmbacktest(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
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
    Destroy();
}

void Tfrmbacktest::CreateControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto make = [&](TBtControl control) {
        const form::TControlEntry &entry = form::BtEntry(control);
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
        case TControlKind::Chart: {
            HWND chart = chart_.Create(hwnd_, IdOf(control), 0);
            if (!chart)
                ThrowNotMade(form::kBacktestWindowPart);
            controls_.Add(static_cast<int>(control), chart, entry.kind);
            controls_.OnRefresh(static_cast<int>(control), [this] {
                chartStale_ = true;
                chart_.Changed();
            });
            return;
        }
        case TControlKind::Table:
            controls_.Add(static_cast<int>(control), periods_.Create(hwnd_, IdOf(control)), entry.kind);
            controls_.SetList(static_cast<int>(control), periods_);
            return;
        case TControlKind::Progress: // only while a reading lasts
            controls_.Add(static_cast<int>(control), CreateProgressBar(hwnd_, IdOf(control)), entry.kind);
            return;
        case TControlKind::Radio:
            windowClass = WC_BUTTONW;
            style |= WS_TABSTOP | BS_AUTORADIOBUTTON;
            break;
        default:
            ThrowLayoutFault(form::kBacktestWindowPart);
        }
        const bool placeholder = entry.kind == TControlKind::Field;
        HWND hwnd =
            CreateWindowExW(exStyle, windowClass, placeholder ? L"" : text.c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, nullptr);
        if (!hwnd)
            ThrowNotMade(form::kBacktestWindowPart);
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
    for (TBtControl control : form::kBtTabOrder)
        make(control);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        if (!Control(static_cast<TBtControl>(i)))
            make(static_cast<TBtControl>(i));
}

void Tfrmbacktest::FontChanged()
{
    chart_.SetFont(font_, dpi_);
    chartStale_ = true; // its labels are measured in the font
    periods_.SetColumnWidths(font_, dpi_);
}

void Tfrmbacktest::PlaceControls()
{
    RECT client;
    GetClientRect(hwnd_, &client);
    const std::array<form::TRect, form::kBtControlCount> places =
        form::BacktestLayout(client.right, client.bottom, dpi_);
    for (std::size_t i = 0; i < form::kBtControlCount; ++i)
        PlaceField(Control(static_cast<TBtControl>(i)), Arrows(static_cast<TBtControl>(i)), places[i], dpi_);
    RefitLines(Control(TBtControl::lblsummary));
}

bool Tfrmbacktest::Key(const MSG &message)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    if (message.message != WM_KEYDOWN || message.wParam != 'S' || !ctrl)
        return false;
    if (IsWindowEnabled(Control(TBtControl::btncsv)))
        Run(form_, &form::Tfrmbacktest::btncsvClick);
    return true;
}

void Tfrmbacktest::Close()
{
    Run(form_, &form::Tfrmbacktest::btncloseClick);
}

LRESULT Tfrmbacktest::Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == THistoryReader::kTimer && reader_.Running()) {
            const int elapsed = reader_.Elapsed();
            RunGuarded([&] { form_.LoadTick(elapsed); });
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
