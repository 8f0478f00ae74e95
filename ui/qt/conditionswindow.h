// The conditions window on Qt: the controls of form/frmconditions.h as
// widgets, placed by form::ConditionsLayout, their changes forwarded to the
// shared handlers of form::Tfrmconditions.
#pragma once

#include <QWidget>

#include <array>

#include "frmconditions.h"

namespace vostrel {

class TConditionsWindow : public QWidget, public form::TConditionsView {
    Q_OBJECT
public:
    explicit TConditionsWindow(form::TSession &session, QWidget *parent = nullptr);

    QWidget *Control(form::TCdControl control) const { return controls_[static_cast<std::size_t>(control)]; }

    // form::TConditionsView
    std::string Text(form::TCdControl control) const override;
    void SetText(form::TCdControl control, std::string_view ansiText) override;
    bool Checked(form::TCdControl control) const override;
    void SetChecked(form::TCdControl control, bool checked) override;
    int Number(form::TCdControl control) const override;
    void SetNumber(form::TCdControl control, int value) override;
    void SetRange(form::TCdControl control, int minimum, int maximum) override;
    void ShowErrorBox(std::string_view ansiText) override;
    void CloseWindow() override;

private:
    void CreateControls();
    void Run(void (form::Tfrmconditions::*handler)());

    form::Tfrmconditions form_;
    std::array<QWidget *, form::kCdControlCount> controls_{};
};

} // namespace vostrel
