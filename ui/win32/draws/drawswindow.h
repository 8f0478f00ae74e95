// The draws window on Win32: the controls of form/drawswindow.h's Tfrmdraws made
// through the one Win32 renderer, placed by form::DrawsLayout; the draws a
// virtual list over the form's table. A resizable top-level window beside
// the main one, which owns it and runs its messages through PreTranslate.
#pragma once

#include <optional>
#include <string>

#include "form/draws/drawswindow.h"
#include "ui/win32/kit/u_list.h"
#include "ui/win32/kit/u_toolwindow.h"

namespace vostrel::win32 {

class Tfrmdraws final : public TToolWindow, public form::TDrawsView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmdraws";
    // Creates the window hidden, with its controls, and reads the draws.
    explicit Tfrmdraws(form::TSession &session);
    // Cancels a wait under way and waits for its thread.
    ~Tfrmdraws() override;

    HWND Control(form::TDwControl control) const { return controls_.Handle(static_cast<int>(control)); }
    const form::Tfrmdraws &Form() const { return form_; }

    // form::TDrawsView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    bool AskYesNo(std::string_view ansiText) override { return YesNoBox(ansiText); }
    std::optional<std::string> AskImportFile(const std::string &folder) override;
    std::string ClipboardText() override;
    form::TDay Today() const override;
    void StartJob(form::TFormJob &job) override;

private:
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    TTable Table(int control) override;
    void FontChanged() override;
    void Escape() override;
    void Close() override;
    void Reopened() override;
    void JobDone() override;
    LRESULT Notify(const NMHDR &header) override;

    form::Tfrmdraws form_;
    TListTableOf<form::TDrawsTable> drawTable_{form_.Table()};
    TVirtualList draws_{drawTable_};
};

} // namespace vostrel::win32
