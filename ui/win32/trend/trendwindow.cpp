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

// Tab walks the children in the order they were made, and a group of radios
// runs from one with WS_GROUP to the next: each group, then its table.
constexpr std::array<TTrControl, form::kTrControlCount> kMakeOrder = {
    TTrControl::rad30,    TTrControl::rad50,     TTrControl::rad100,   TTrControl::radall,
    TTrControl::grdtrend, TTrControl::raddigits, TTrControl::radsums,  TTrControl::radspans,
    TTrControl::radforms, TTrControl::grdmiss,   TTrControl::lblspan,  TTrControl::lblmiss,
    TTrControl::chtsums,  TTrControl::lblhonest, TTrControl::lblstatus};

const std::vector<int> kOrder = OrderOf(kMakeOrder);
const TToolShape kShape{Tfrmtrend::kClassName,
                        form::kTrTitle,
                        form::kTrWidth,
                        form::kTrHeight,
                        form::kTrMinWidth,
                        form::kTrMinHeight,
                        form::kTrendWindowPart,
                        {&form::TrEntry(form::TTrControl{}), form::kTrControlCount},
                        kOrder};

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

// Each table a row at a time, its first columns frozen; the chart reads its
// figures again when it repaints.
TOwnControls::TTable Tfrmtrend::Table(int control)
{
    return {control == static_cast<int>(TTrControl::grdtrend) ? trend_ : miss_, true};
}

TChartControl &Tfrmtrend::Chart(int)
{
    return chart_;
}

void Tfrmtrend::Made(int control, HWND hwnd)
{
    const auto id = static_cast<TTrControl>(control);
    if (id == TTrControl::grdtrend || id == TTrControl::grdmiss) {
        const bool trend = id == TTrControl::grdtrend;
        (trend ? frozenTrend_ : frozenMiss_).Attach(hwnd);
        controls_.OnRefresh(control, [this, trend] { trend ? TrendChanged() : MissChanged(); });
    } else if (id == TTrControl::chtsums) {
        controls_.OnRefresh(control, [this] { chart_.Changed(); });
    }
}

void Tfrmtrend::FontChanged()
{
    trend_.SetColumnWidths(font_, dpi_,
                           [this](int column, int digit) { return DigitColumnWidth(column, digit); });
    miss_.ColumnsChanged(font_, dpi_);
    chart_.SetFont(font_, dpi_);
}

std::vector<form::TRect> Tfrmtrend::Places(int width, int height) const
{
    const auto places = form::TrendLayout(width, height, dpi_);
    return {places.begin(), places.end()};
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
