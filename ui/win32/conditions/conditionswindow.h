// The conditions window on Win32: the controls of form/conditionswindow.h as
// native controls, placed by form::ConditionsLayout, their changes forwarded
// to the shared handlers of form::Tfrmconditions. A small top-level window
// beside the main one, which owns it and runs its messages through PreTranslate.
#pragma once

#include "form/conditions/conditionswindow.h"
#include "ui/win32/kit/u_ctlview.h"
#include "ui/win32/kit/winapi.h"

namespace vostrel::win32 {

class Tfrmconditions final : public form::TConditionsView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmconditions";

    // Creates the window hidden, with its controls, filled from the
    // session's play.
    explicit Tfrmconditions(form::TSession &session);
    ~Tfrmconditions() override;
    Tfrmconditions(const Tfrmconditions &) = delete;
    Tfrmconditions &operator=(const Tfrmconditions &) = delete;

    // Shows the window, restored if minimised, in front.
    void Show();
    // Tab, Enter and Esc for a message of this window. True when handled.
    bool PreTranslate(MSG &message);

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TCdControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows() const { return controls_.Arrows(static_cast<int>(form::TCdControl::spntolerance)); }

    // form::TConditionsView
    void ShowErrorBox(std::string_view ansiText) override;
    void CloseWindow() override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Run(void (form::Tfrmconditions::*handler)());

    HWND hwnd_ = nullptr;
    win32::TWinControls controls_{hwnd_, form::kCdControlCount};
    form::Tfrmconditions form_;
    HFONT font_ = nullptr;
    int dpi_ = 96;
};

} // namespace vostrel::win32
