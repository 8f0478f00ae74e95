// The conditions window on Win32: the controls of form/frmconditions.h as
// native controls, placed by form::ConditionsLayout, their changes forwarded
// to the shared handlers of form::Tfrmconditions. A small top-level window
// beside the main one, which owns it and runs its messages through PreTranslate.
#pragma once

#include <array>

#include "frmconditions.h"
#include "winapi.h"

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
    HWND Control(form::TCdControl control) const { return controls_[static_cast<std::size_t>(control)]; }
    HWND Arrows() const { return arrows_; }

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
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Run(void (form::Tfrmconditions::*handler)());

    form::Tfrmconditions form_;
    HWND hwnd_ = nullptr;
    std::array<HWND, form::kCdControlCount> controls_{};
    HWND arrows_ = nullptr; // the tolerance's up-down arrows
    int minimum_ = 0, maximum_ = 0;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool ready_ = false; // the controls' own creation sends change notices
};

} // namespace vostrel::win32
