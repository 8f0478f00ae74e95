// The ledger window on Win32: the controls of form/ledgerwindow.h's Tfrmledger
// made through the one Win32 renderer, placed by form::LedgerLayout. A
// resizable top-level window of its own beside the main one, which owns it
// and runs its messages through PreTranslate; the entries are a virtual list
// over the form's table, as the back-test's periods.
#pragma once

#include <optional>
#include <string>

#include "form/ledger/ledgerwindow.h"
#include "ui/win32/kit/u_list.h"
#include "ui/win32/kit/u_toolwindow.h"

namespace vostrel::win32 {

class Tfrmledger final : public TToolWindow, public form::TLedgerView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmledger";
    // Creates the window hidden, with its controls, and runs FormCreate.
    explicit Tfrmledger(form::TSession &session);
    // Cancels a job under way and waits for its thread.
    ~Tfrmledger() override;

    HWND Control(form::TLgControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows(form::TLgControl control) const { return controls_.Arrows(static_cast<int>(control)); }
    bool Loading() const { return reader_.Running(); }
    const form::Tfrmledger &Form() const { return form_; }

    // form::TLedgerView
    void SetBusy(bool busy) override;
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    bool AskYesNo(std::string_view ansiText) override { return YesNoBox(ansiText); }
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskLedgerFile(const std::string &folder) override;
    void StartJob(form::TFormJob &job) override;

private:
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    TTable Table(int control) override;
    void FontChanged() override;
    void Escape() override;
    void Close() override;
    // Shown again, it reads the ledger and scores it afresh.
    void Reopened() override;
    void JobDone() override;
    LRESULT Notify(const NMHDR &header) override;
    LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    form::Tfrmledger form_;
    TListTableOf<form::TLedgerTable> entryTable_{form_.Table()};
    TVirtualList entries_{entryTable_};
    bool busy_ = false;
};

} // namespace vostrel::win32
