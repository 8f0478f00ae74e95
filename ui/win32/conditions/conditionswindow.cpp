#include "conditionswindow.h"

#include "ui/win32/kit/u_public.h"

namespace vostrel::win32 {

using form::TCdControl;

namespace {

const std::vector<int> kOrder = OrderOf(form::kCdTabOrder);
const TToolShape kShape{Tfrmconditions::kClassName,
                        form::kCdTitle,
                        form::kCdWidth,
                        form::kCdHeight,
                        form::kCdWidth,
                        form::kCdHeight,
                        form::kConditionsWindowPart,
                        {&form::CdEntry(TCdControl{}), form::kCdControlCount},
                        kOrder,
                        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN};

} // namespace

Tfrmconditions::Tfrmconditions(form::TSession &session)
    : TToolWindow(kShape), form_(*this, controls_, session)
{
    Make();
    // The controls' own creation sends change notices: only what follows counts.
    controls_.Connect([this](int control) {
        ++handling_;
        form_.ControlEvent(static_cast<TCdControl>(control));
        --handling_;
    });
    form_.FormCreate();
    SetFocus(Control(form::kCdTabOrder.front()));
    controls_.LastFocus() = Control(form::kCdTabOrder.front());
}

Tfrmconditions::~Tfrmconditions()
{
    Destroy();
}

std::vector<form::TRect> Tfrmconditions::Places(int, int) const
{
    // One size: the places do not follow the client area.
    const auto places = form::ConditionsLayout(dpi_);
    return {places.begin(), places.end()};
}

void Tfrmconditions::Close()
{
    Run(form_, &form::Tfrmconditions::btncloseClick);
}

void Tfrmconditions::CloseWindow()
{
    // Hidden, not destroyed: opened again it shows what it showed.
    ShowWindow(hwnd_, SW_HIDE);
}

} // namespace vostrel::win32
