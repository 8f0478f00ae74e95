/*
 * Builds the Qt conditions window from the form's control table: widgets are made in tab order and
 * placed by the form's layout, and the form is created before events are connected, so only later
 * changes reach form::Tfrmconditions, by control number.
 */
#include "conditionswindow.h"

#include "ui/qt/kit/factory.h"

namespace vostrel {

using form::TCdControl;

namespace {

const TQtToolShape kShape{"frmconditions", form::kCdTitle,  form::kCdWidth,       form::kCdHeight,
                          form::kCdWidth,  form::kCdHeight, form::kCdControlCount};

} // namespace

TConditionsWindow::TConditionsWindow(form::TSession &session, QWidget *parent)
    : TQtToolWindow(kShape, parent), form_(*this, controls_, session)
{
    MakeControls(this, controls_, form::kCdControlCount, form::CdEntry, form::kCdTabOrder);
    PlaceControls();
    form_.FormCreate();
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TCdControl>(control)); });
    Control(form::kCdTabOrder.front())->setFocus();
}

void TConditionsWindow::PlaceControls()
{
    vostrel::PlaceControls(controls_, form::ConditionsLayout(96));
}

} // namespace vostrel
