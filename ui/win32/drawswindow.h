// The draws window on Win32: the controls of form/drawswindow.h's Tfrmdraws made
// through the one Win32 renderer, placed by form::DrawsLayout; the draws a
// virtual list over the form's table. A resizable top-level window beside
// the main one, which owns it and runs its messages through PreTranslate.
#pragma once

#include <optional>
#include <stdexcept>

#include "form/drawswindow.h"
#include "u_ctlview.h"
#include "u_list.h"
#include "u_loader.h"
#include "winapi.h"

namespace vostrel::win32 {

class Tfrmdraws final : public form::TDrawsView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmdraws";
    // Creates the window hidden, with its controls, and reads the draws.
    explicit Tfrmdraws(form::TSession &session);
    // Cancels a wait under way and waits for its thread.
    ~Tfrmdraws() override;
    Tfrmdraws(const Tfrmdraws &) = delete;
    Tfrmdraws &operator=(const Tfrmdraws &) = delete;

    // Shows the window in front; shown again, it reads the file afresh.
    void Show();
    // Tab, Enter and Esc for a message of this window. True when handled.
    bool PreTranslate(MSG &message);

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TDwControl control) const { return controls_.Handle(static_cast<int>(control)); }
    int Dpi() const { return dpi_; }
    // A handler waiting in a box of its own keeps the object alive.
    bool Handling() const { return handling_ > 0; }
    // Hidden, any wait given up, while such a handler returns.
    void Withdraw();
    const form::Tfrmdraws &Form() const { return form_; }

    // form::TDrawsView
    void ShowErrorBox(std::string_view ansiText) override;
    void ShowMessage(std::string_view ansiText) override;
    bool AskYesNo(std::string_view ansiText) override;
    std::optional<std::string> AskImportFile(const std::string &folder) override;
    std::string ClipboardText() override;
    form::TDay Today() const override;
    void SetStatusTip(std::string_view ansiText) override;
    void StartJob(form::TFormJob &job) override;
    void TableChanged() override;
    int SelectedRow() const override;
    void SelectRow(int row) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(void (form::Tfrmdraws::*handler)());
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
    void Close();
    void CreateControls();
    void ApplyDpi(int dpi, const RECT *suggested);
    void PlaceControls();

    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kDwControlCount};
    form::Tfrmdraws form_;
    TListTableOf<form::TDrawsTable> drawTable_{form_.Table()};
    TVirtualList draws_{drawTable_};
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool opened_ = false;
    int handling_ = 0;
    THistoryReader reader_;
};

} // namespace vostrel::win32
