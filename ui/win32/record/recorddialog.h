// The dialog that records the results box in the ledger, on Win32: the
// controls of form/ledgerwindow.h's Tfrmrecord as native controls, placed by
// form::RecordLayout. Run() keeps its owner disabled and runs a message loop
// of its own until the dialog closes, as a modal dialog box does; while
// another program holds the ledger the entry is added on a thread meanwhile.
#pragma once

#include <array>
#include <optional>

#include "form/record/recorddialog.h"
#include "ui/win32/kit/u_ctlview.h"
#include "ui/win32/kit/u_loader.h"
#include "ui/win32/kit/winapi.h"

namespace vostrel::win32 {

class Tfrmrecord final : public form::TRecordView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmrecord";

    // Creates the dialog hidden, centred on its owner, and runs FormCreate.
    Tfrmrecord(HWND owner, form::TSession &session, form::TRecordDraft draft);
    // Gives up a wait under way and waits for its thread.
    ~Tfrmrecord() override;
    Tfrmrecord(const Tfrmrecord &) = delete;
    Tfrmrecord &operator=(const Tfrmrecord &) = delete;

    // Shows the dialog and returns when it closes: the new entry's id, or
    // nothing when it was cancelled or the program ends (a wait under way is
    // given up then, and its thread waited for).
    std::optional<int> Run();

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TRcControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows() const { return controls_.Arrows(static_cast<int>(form::TRcControl::spnmultiple)); }
    int Dpi() const { return dpi_; }

    // form::TRecordView; the controls are controls_'.
    void ShowErrorBox(std::string_view ansiText) override;
    void CloseDialog() override;
    void StartJob(form::TFormJob &job) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Run(void (form::Tfrmrecord::*handler)());

    HWND owner_;
    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kRcControlCount};
    form::Tfrmrecord form_;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool closed_ = false;
    THistoryReader worker_; // the ledger waited for
};

} // namespace vostrel::win32
