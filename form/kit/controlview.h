// One way for every form to read and write its window's controls, and one
// way for a front end to run their events: a control is named by its id in
// its window's layout table, and its event runs the handler that table binds
// to it. Each toolkit implements TControlView once for every window (its
// renderer); a window's own view keeps only what is not a control's.
#pragma once

#include <string>
#include <string_view>

#include "controls.h"

namespace vostrel::form {

// Texts are GBK. What a control cannot hold reads as empty, unchecked or 0,
// and is not written.
class TControlView {
public:
    virtual ~TControlView() = default;
    virtual std::string Text(int control) const = 0;
    // Fires the control's event, as the toolkit's own change notice does;
    // the forms ignore the events of their own writes where it matters.
    virtual void SetText(int control, std::string_view ansiText) = 0;
    virtual bool Checked(int control) const = 0;
    virtual void SetChecked(int control, bool checked) = 0;
    // A number field's value, within its table entry's range.
    virtual double Number(int control) const = 0;
    virtual void SetNumber(int control, double value) = 0;
    // A number field's range from now on; a value outside it is brought
    // inside, which fires the field's event.
    virtual void SetRange(int control, double minimum, double maximum) = 0;
    // A control disabled or hidden while it has the focus hands it on to the
    // window, or the keyboard would be left nowhere.
    virtual void SetEnabled(int control, bool enabled) = 0;
    virtual void SetVisible(int control, bool visible) = 0;
    // A field given the focus has its text selected, to be typed over.
    virtual void Focus(int control) = 0;
    // What the control shows while the mouse rests on it, lines and all;
    // empty for nothing.
    virtual void SetHint(int control, std::string_view ansiText) = 0;

    // A table or a chart reads its form's figures again: a table its rows,
    // their order and the column it is sorted by.
    virtual void Refresh(int control) = 0;
    // A table's selected row, in the shown order, or -1; and selecting one,
    // brought into sight (-1 selects none).
    virtual int SelectedRow(int control) const = 0;
    virtual void SelectRow(int control, int row) = 0;
    // A progress bar: per mille, or -1 for a source of unknown size, which
    // the bar then only shows as activity.
    virtual void SetProgress(int control, int permille) = 0;
};

// The same, named by a window's own ids.
template <class TId> class TControls {
public:
    explicit TControls(TControlView &view) : view_(view) {}
    std::string Text(TId c) const { return view_.Text(Id(c)); }
    void SetText(TId c, std::string_view ansiText) { view_.SetText(Id(c), ansiText); }
    bool Checked(TId c) const { return view_.Checked(Id(c)); }
    void SetChecked(TId c, bool checked) { view_.SetChecked(Id(c), checked); }
    double Number(TId c) const { return view_.Number(Id(c)); }
    void SetNumber(TId c, double value) { view_.SetNumber(Id(c), value); }
    void SetRange(TId c, double minimum, double maximum) { view_.SetRange(Id(c), minimum, maximum); }
    void SetEnabled(TId c, bool enabled) { view_.SetEnabled(Id(c), enabled); }
    void SetVisible(TId c, bool visible) { view_.SetVisible(Id(c), visible); }
    void Focus(TId c) { view_.Focus(Id(c)); }
    void SetHint(TId c, std::string_view ansiText) { view_.SetHint(Id(c), ansiText); }
    void Refresh(TId c) { view_.Refresh(Id(c)); }
    int SelectedRow(TId c) const { return view_.SelectedRow(Id(c)); }
    void SelectRow(TId c, int row) { view_.SelectRow(Id(c), row); }
    void SetProgress(TId c, int permille) { view_.SetProgress(Id(c), permille); }

private:
    static int Id(TId c) { return static_cast<int>(c); }
    TControlView &view_;
};

} // namespace vostrel::form
