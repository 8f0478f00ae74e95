// The dialog that records the results box in the ledger, on Win32: the
// controls of form/ledgerwindow.h's Tfrmrecord made through the one Win32
// renderer, placed by form::RecordLayout, on the tool-window base. Run()
// keeps its owner disabled and runs a message loop of its own until the
// dialog closes, as a modal dialog box does; while another program holds the
// ledger the entry is added on a thread meanwhile.
#pragma once

#include <optional>
#include <vector>

#include "form/record/recorddialog.h"
#include "ui/win32/kit/u_toolwindow.h"

namespace vostrel::win32 {

class Tfrmrecord final : public TToolWindow, public form::TRecordView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmrecord";

    // Creates the dialog hidden, centred on its owner, and runs FormCreate.
    Tfrmrecord(HWND owner, form::TSession &session, form::TRecordDraft draft);
    // Gives up a wait under way and waits for its thread.
    ~Tfrmrecord() override;

    // Shows the dialog and returns when it closes: the new entry's id, or
    // nothing when it was cancelled or the program ends (a wait under way is
    // given up then, and its thread waited for).
    std::optional<int> Run();

    HWND Control(form::TRcControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows() const { return controls_.Arrows(static_cast<int>(form::TRcControl::spnmultiple)); }

    // form::TRecordView; the controls are controls_'.
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void CloseDialog() override { closed_ = true; }
    void StartJob(form::TFormJob &job) override;

private:
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    // Esc, the close box and Alt+F4: as 取消.
    void Close() override;
    // The ledger waited for is free, and the entry added or refused.
    void JobDone() override;

    form::Tfrmrecord form_;
    bool closed_ = false;
};

} // namespace vostrel::win32
