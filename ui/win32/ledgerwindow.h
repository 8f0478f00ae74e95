// The ledger window on Win32: the controls of form/ledgerwindow.h's Tfrmledger
// made through the one Win32 renderer, placed by form::LedgerLayout. A
// resizable top-level window of its own beside the main one, which owns it
// and runs its messages through PreTranslate; the entries are a virtual list
// over the form's table, as the back-test's periods.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>

#include "form/ledgerwindow.h"
#include "u_ctlview.h"
#include "u_list.h"
#include "u_loader.h"
#include "winapi.h"

namespace vostrel::win32 {

class Tfrmledger final : public form::TLedgerView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmledger";
    // Creates the window hidden, with its controls, and runs FormCreate.
    explicit Tfrmledger(form::TSession &session);
    // Cancels a job under way and waits for its thread.
    ~Tfrmledger() override;
    Tfrmledger(const Tfrmledger &) = delete;
    Tfrmledger &operator=(const Tfrmledger &) = delete;

    // Shows the window, restored if minimised, in front. Shown again, it
    // reads the ledger and scores it afresh.
    void Show();
    // Tab, Enter and Esc for a message of this window. True when handled.
    bool PreTranslate(MSG &message);

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TLgControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND Arrows(form::TLgControl control) const { return controls_.Arrows(static_cast<int>(control)); }
    int Dpi() const { return dpi_; }
    bool Loading() const { return reader_.Running(); }
    // As the back-test window's: a handler waiting in a box or dialog of its
    // own keeps the object alive; Withdraw hides the window meanwhile.
    bool Handling() const { return handling_ > 0; }
    void Withdraw();
    const form::Tfrmledger &Form() const { return form_; }

    // form::TLedgerView
    void SetProgress(int permille) override;
    void SetBusy(bool busy) override;
    void ShowMessage(std::string_view ansiText) override;
    void ShowErrorBox(std::string_view ansiText) override;
    bool AskYesNo(std::string_view ansiText) override;
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskLedgerFile(const std::string &folder) override;
    void StartJob(form::TFormJob &job) override;
    void TableChanged() override;
    int SelectedRow() const override;
    void SelectRow(int row) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(const NMHDR &header);
    void Run(void (form::Tfrmledger::*handler)());
    // Esc, the close box and Alt+F4.
    void Close();
    template <class F> void RunGuarded(F &&handler)
    {
        ++handling_;
        try {
            handler();
        } catch (const std::exception &error) {
            ShowErrorBox(error.what());
        }
        --handling_;
    }

    void CreateControls();
    void ApplyDpi(int dpi, const RECT *suggested);
    void PlaceControls();

    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kLgControlCount};
    form::Tfrmledger form_;
    TListTableOf<form::TLedgerTable> entryTable_{form_.Table()};
    TVirtualList entries_{entryTable_};
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool busy_ = false;
    bool opened_ = false;
    int handling_ = 0;
    THistoryReader reader_;
};

} // namespace vostrel::win32
