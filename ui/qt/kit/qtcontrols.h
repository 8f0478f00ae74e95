// The one Qt renderer of form::TControlView: a window's controls, made from
// its layout table, read and written by id whatever their kind, and each
// control's own event (a press, an edit, a toggle, a new value) passed on by
// id to the form, which runs what the table binds.
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "form/kit/controlview.h"

namespace vostrel {

class TQtControls : public form::TControlView {
public:
    // window: what takes the focus from a control disabled or hidden.
    TQtControls(QWidget *window, std::size_t count) : window_(window), widgets_(count, nullptr) {}

    void Add(int control, QWidget *widget) { widgets_.at(static_cast<std::size_t>(control)) = widget; }
    QWidget *Widget(int control) const { return widgets_.at(static_cast<std::size_t>(control)); }
    // From now on every control's event calls fire with its id.
    void Connect(const std::function<void(int control)> &fire);

    std::string Text(int control) const override;
    void SetText(int control, std::string_view ansiText) override;
    bool Checked(int control) const override;
    void SetChecked(int control, bool checked) override;
    double Number(int control) const override;
    void SetNumber(int control, double value) override;
    void SetRange(int control, double minimum, double maximum) override;
    void SetEnabled(int control, bool enabled) override;
    void SetVisible(int control, bool visible) override;
    void Focus(int control) override;
    void SetHint(int control, std::string_view ansiText) override;

private:
    QWidget *window_;
    std::vector<QWidget *> widgets_;
};

} // namespace vostrel
