// The conditions window on Win32: the controls of form/conditionswindow.h
// made through the one Win32 renderer, placed by form::ConditionsLayout, their
// changes forwarded to the shared handlers of form::Tfrmconditions. A small
// tool window of one size beside the main one, which owns it and runs its
// messages through PreTranslate.
#pragma once

#include <vector>

#include "form/conditions/conditionswindow.h"
#include "ui/win32/kit/u_toolwindow.h"

namespace vostrel::win32 {

class Tfrmconditions final : public TToolWindow, public form::TConditionsView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmconditions";

    // Creates the window hidden, with its controls, filled from the
    // session's play.
    explicit Tfrmconditions(form::TSession &session);
    ~Tfrmconditions() override;

    HWND Control(form::TCdControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows() const { return controls_.Arrows(static_cast<int>(form::TCdControl::spntolerance)); }

    // form::TConditionsView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void CloseWindow() override;

private:
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    // Esc, the close box and Alt+F4: as the form's 关闭.
    void Close() override;

    form::Tfrmconditions form_;
};

} // namespace vostrel::win32
