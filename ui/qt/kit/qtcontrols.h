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
    TQtControls(QWidget *window, std::size_t count)
        : window_(window), widgets_(count, nullptr), refreshes_(count)
    {
    }

    void Add(int control, QWidget *widget) { widgets_.at(static_cast<std::size_t>(control)) = widget; }
    // What a table or a chart does to read its form again, beyond being
    // painted afresh: a model reset, the sort arrow, the columns' widths.
    void OnRefresh(int control, std::function<void()> refresh)
    {
        refreshes_.at(static_cast<std::size_t>(control)) = std::move(refresh);
    }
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
    void Refresh(int control) override;
    int SelectedRow(int control) const override;
    void SelectRow(int control, int row) override;
    void SetProgress(int control, int permille) override;

private:
    QWidget *window_;
    std::vector<QWidget *> widgets_;
    std::vector<std::function<void()>> refreshes_;
};

} // namespace vostrel
