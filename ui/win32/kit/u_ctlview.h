// The one Win32 renderer of form::TControlView: a window's native controls,
// made from its layout table, read and written by id whatever their kind,
// and the notices they send their window turned into each control's one
// event, passed on by id to the form, which runs what the table binds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "form/kit/controlview.h"
#include "form/kit/formkit.h"
#include "winapi.h"

namespace vostrel::win32 {

class TVirtualList;

class TWinControls : public form::TControlView {
public:
    // window: the controls' parent, which takes the focus from a control
    // disabled or hidden; read when needed, as it is made after this.
    TWinControls(const HWND &window, std::size_t count) : window_(window), controls_(count) {}

    // A number field comes with its range and its up-down arrows.
    void Add(int control, HWND hwnd, form::TControlKind kind, const form::TNumberRange &range = {},
             HWND arrows = nullptr);
    // A table's list, which selects its rows and reads its form's table again.
    void SetList(int control, TVirtualList &list) { At(control).list = &list; }
    // What a table or a chart does to read its form again, instead of the
    // list's reading or a repaint: frozen columns, a chart's figures.
    void OnRefresh(int control, std::function<void()> refresh) { At(control).refresh = std::move(refresh); }
    HWND Handle(int control) const { return At(control).hwnd; }
    HWND Arrows(int control) const { return At(control).arrows; }
    form::TControlKind Kind(int control) const { return At(control).kind; }
    // A label of many lines, which scrolls: its text is fitted again to a new size.
    bool Lines(int control) const { return At(control).lines; }
    std::optional<int> ControlOf(HWND hwnd) const;
    // The window's tooltip, made by it with its own delays, which shows the
    // hints; without one a hint is not shown.
    void SetTooltip(HWND tooltip) { tooltip_ = tooltip; }
    // The control that had the focus last, given back when the window is
    // activated again.
    HWND &LastFocus() { return lastFocus_; }

    // From now on every control's event calls fire with its id: the controls'
    // own creation and the form's first writes send notices of their own.
    void Connect(std::function<void(int control)> fire) { fire_ = std::move(fire); }
    // WM_COMMAND and WM_NOTIFY from a control: true when one of these sent it.
    bool Command(WPARAM wParam, LPARAM lParam);
    bool Notify(LPARAM lParam);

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
    struct TControl {
        HWND hwnd = nullptr;
        HWND arrows = nullptr;
        form::TControlKind kind = form::TControlKind::Label;
        form::TNumberRange range;
        double number = 0;  // a number field's value while its text is typed over
        bool lines = false; // a label of many lines, which scrolls: a read-only edit
        TVirtualList *list = nullptr;
        std::function<void()> refresh;
    };
    const TControl &At(int control) const { return controls_.at(static_cast<std::size_t>(control)); }
    TControl &At(int control) { return controls_.at(static_cast<std::size_t>(control)); }
    void Fire(int control) const;
    // The focus goes to the window itself rather than on to the next
    // button, which Enter would then press; Esc still reaches the window.
    void KeepFocusFrom(HWND hwnd) const;

    const HWND &window_;
    std::vector<TControl> controls_;
    HWND lastFocus_ = nullptr;
    HWND tooltip_ = nullptr;
    std::function<void(int control)> fire_;
};

} // namespace vostrel::win32
