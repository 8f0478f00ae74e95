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

constexpr int kTipWidth = 320; // at 96 DPI

int IdOf(TTrControl control)
{
    return TToolWindow::ControlId(static_cast<int>(control));
}

// Tab walks the children in the order they were made, and a group of radios
// runs from one with WS_GROUP to the next: each group, then its table.
constexpr std::array<TTrControl, form::kTrControlCount> kMakeOrder = {
    TTrControl::rad30,    TTrControl::rad50,     TTrControl::rad100,   TTrControl::radall,
    TTrControl::grdtrend, TTrControl::raddigits, TTrControl::radsums,  TTrControl::radspans,
    TTrControl::radforms, TTrControl::grdmiss,   TTrControl::lblspan,  TTrControl::lblmiss,
    TTrControl::chtsums,  TTrControl::lblhonest, TTrControl::lblstatus};

const TToolShape kShape{Tfrmtrend::kClassName,  form::kTrTitle,       form::kTrWidth,
                        form::kTrHeight,        form::kTrMinWidth,    form::kTrMinHeight,
                        form::kTrendWindowPart, form::kTrControlCount};

} // namespace

Tfrmtrend::Tfrmtrend(form::TSession &session) : TToolWindow(kShape), form_(*this, controls_, session)
{
    RegisterChartClass();
    Make();
    RunGuarded([&] { form_.FormCreate(); });
    // Connected after FormCreate: the form checks the first choices itself.
    controls_.Connect(
        [this](int control) { RunGuarded([&] { form_.ControlEvent(static_cast<TTrControl>(control)); }); });
    // Given when the window is first activated, which a hidden one is not.
    controls_.LastFocus() = Control(form::kTrTabOrder.front());
}

Tfrmtrend::~Tfrmtrend()
{
    Destroy();
}

// Draws may have been added meanwhile; the first time the window has just
// started reading them.
void Tfrmtrend::Reopened()
{
    Run(form_, &form::Tfrmtrend::Reread);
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

void Tfrmtrend::FontChanged()
{
    trend_.SetColumnWidths(font_, dpi_);
    miss_.ColumnsChanged(font_, dpi_);
    if (chartTip_)
        SendMessageW(chartTip_, TTM_SETMAXTIPWIDTH, 0, form::Scale(kTipWidth, dpi_));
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

void Tfrmtrend::Close()
{
    HideChartTip();
    ShowWindow(hwnd_, SW_HIDE);
}

void Tfrmtrend::JobDone()
{
    if (reader_.Finish())
        Run(form_, &form::Tfrmtrend::JobFinished);
}

LRESULT Tfrmtrend::Notify(const NMHDR &header)
{
    if (header.code == NM_CUSTOMDRAW && header.hwndFrom == trend_.Handle())
        return TrendCustomDraw(const_cast<NMHDR &>(header));
    if (trend_.Owns(header))
        return trend_.Notify(header, [](int) {});
    if (miss_.Owns(header))
        return miss_.Notify(header,
                            [this](int column) { RunGuarded([&] { form_.grdmissHeaderClick(column); }); });
    return 0;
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
