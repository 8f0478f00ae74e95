// The conditions window on Qt: the controls of form/conditionswindow.h as
// widgets, placed by form::ConditionsLayout, their changes forwarded to the
// shared handlers of form::Tfrmconditions.
#pragma once

#include "form/conditions/conditionswindow.h"
#include "ui/qt/kit/toolwindow.h"

namespace vostrel {

class TConditionsWindow : public TQtToolWindow, public form::TConditionsView {
    Q_OBJECT
public:
    explicit TConditionsWindow(form::TSession &session, QWidget *parent = nullptr);

    QWidget *Control(form::TCdControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TConditionsView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void CloseWindow() override { close(); }

private:
    void PlaceControls() override;
    void Escape() override { form_.Guarded(&form::Tfrmconditions::btncloseClick); }

    form::Tfrmconditions form_;
};

} // namespace vostrel
