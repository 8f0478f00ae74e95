// The trend window on Win32: making and placing its controls, and its
// messages.
#include "trendwindow.h"

#include <commctrl.h> // after windows.h, which trendwindow.h brings

#include "form/kit/windowtext.h"
#include "form/main/layout.h"
#include "ui/win32/kit/u_controls.h"
#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TControlKind;
using form::TTrControl;

namespace {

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
        const form::TControlEntry &entry = form::TrEntry(control);
        const std::wstring text = Widen(entry.text);
        const wchar_t *windowClass = WC_STATICW;
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (entry.kind) {
        case TControlKind::Label:
            // The status line is one line, cut with an ellipsis where the
            // window is narrow; the honest words wrap and are never cut.
            // SS_NOTIFY: the honest words' tooltip, the sum test, needs the mouse.
            style |= WS_GROUP | SS_NOPREFIX |
                     (control == TTrControl::lblhonest ? SS_LEFT | SS_NOTIFY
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
            (control == TTrControl::grdtrend ? frozenTrend_ : frozenMiss_).Attach(hwnd);
            controls_.Add(static_cast<int>(control), hwnd, entry.kind);
            controls_.SetList(static_cast<int>(control), list);
            controls_.OnRefresh(static_cast<int>(control), [this, trend = control == TTrControl::grdtrend] {
                trend ? TrendChanged() : MissChanged();
            });
            continue;
        }
        case TControlKind::Chart: {
            HWND hwnd = chart_.Create(hwnd_, IdOf(control), WS_GROUP);
            if (!hwnd)
                ThrowNotMade(form::kTrendWindowPart);
            controls_.Add(static_cast<int>(control), hwnd, entry.kind);
            controls_.OnRefresh(static_cast<int>(control), [this] { chart_.Changed(); });
            continue;
        }
        default:
            ThrowLayoutFault(form::kTrendWindowPart);
        }
        HWND hwnd =
            CreateWindowExW(0, windowClass, text.c_str(), style, 0, 0, 0, 0, hwnd_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(control))), instance, nullptr);
        if (!hwnd)
            ThrowNotMade(form::kTrendWindowPart);
        controls_.Add(static_cast<int>(control), hwnd, entry.kind);
    }
}

void Tfrmtrend::FontChanged()
{
    trend_.SetColumnWidths(font_, dpi_,
                           [this](int column, int digit) { return DigitColumnWidth(column, digit); });
    miss_.ColumnsChanged(font_, dpi_);
    chart_.SetFont(font_, dpi_);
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
    chart_.HideTip();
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
    if (header.code == NM_CUSTOMDRAW && header.hwndFrom == miss_.Handle())
        return frozenMiss_.CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW &>(const_cast<NMHDR &>(header)));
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
    frozenTrend_.SetColumns(2); // the issue and the draw stay in sight
    // The newest draw and the statistics under it in sight, as the chart is
    // read upwards from the latest.
    const int rows = form_.TrendTable().Rows();
    if (rows > 0)
        ListView_EnsureVisible(trend_.Handle(), rows - 1, FALSE);
}

void Tfrmtrend::MissChanged()
{
    miss_.ColumnsChanged(font_, dpi_);
    miss_.Changed();
    frozenMiss_.SetColumns(form_.MissTable().FrozenColumns());
}

} // namespace vostrel::win32
