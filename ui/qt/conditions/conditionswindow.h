// The conditions window on Qt: the controls of form/conditionswindow.h as
// widgets, placed by form::ConditionsLayout, their changes forwarded to the
// shared handlers of form::Tfrmconditions.
#pragma once

#include <QWidget>

#include "form/conditions/conditionswindow.h"
#include "ui/qt/kit/qtcontrols.h"

namespace vostrel {

class TConditionsWindow : public QWidget, public form::TConditionsView {
    Q_OBJECT
public:
    explicit TConditionsWindow(form::TSession &session, QWidget *parent = nullptr);

    QWidget *Control(form::TCdControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TConditionsView
    void ShowErrorBox(std::string_view ansiText) override;
    void CloseWindow() override;

private:
    void CreateControls();

    TQtControls controls_{this, form::kCdControlCount};
    form::Tfrmconditions form_;
};

} // namespace vostrel
