// The back-test window on Win32: the controls of form/backtestwindow.h made
// through the one Win32 renderer, placed by form::BacktestLayout. A top-level
// window of its own beside the main one, which owns it and runs its messages
// through PreTranslate.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>

#include "form/backtestwindow.h"
#include "playchoice.h"
#include "u_ctlview.h"
#include "u_list.h"
#include "u_loader.h"
#include "winapi.h"

namespace vostrel::win32 {

class Tfrmbacktest final : public form::TBacktestView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmbacktest";
    static constexpr const wchar_t *kChartClassName = L"TBacktestChart";

    // Creates the window hidden, with its controls, and runs FormCreate.
    explicit Tfrmbacktest(form::TSession &session);
    // Cancels a reading under way and waits for its thread.
    ~Tfrmbacktest() override;
    Tfrmbacktest(const Tfrmbacktest &) = delete;
    Tfrmbacktest &operator=(const Tfrmbacktest &) = delete;

    // Shows the window, restored if minimised, in front.
    void Show();
    // Keyboard navigation and the window's keys (Ctrl+S, Esc, Enter) for a
    // message of this window taken from the queue. True when handled.
    bool PreTranslate(MSG &message);

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TBtControl control) const { return controls_.Handle(static_cast<int>(control)); }
    // The up-down arrows of a number field.
    HWND Arrows(form::TBtControl control) const { return controls_.Arrows(static_cast<int>(control)); }
    const TWinControls &Controls() const { return controls_; }
    HWND ChartTip() const { return chartTip_; }
    int Dpi() const { return dpi_; }
    bool Busy() const { return busy_; }
    bool Loading() const { return reader_.Running(); }
    // A handler is under way, perhaps waiting in a box or dialog of its own:
    // the object must outlive it. Withdraw hides the window and cancels a
    // reading meanwhile, for the program that ends now.
    bool Handling() const { return handling_ > 0; }
    void Withdraw();
    const form::Tfrmbacktest &Form() const { return form_; }

    // form::TBacktestView
    void SetTitle(std::string_view ansiText) override;
    void SetProgress(int permille) override;
    void SetBusy(bool busy) override;
    void ShowMessage(std::string_view ansiText) override;
    void ShowErrorBox(std::string_view ansiText) override;
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    void StartLoad(form::THistoryLoad &job) override;
    void ReportChanged() override;
    void CloseWindow() override;

private:
    static void RegisterClasses();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ChartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Notify(const NMHDR &header);
    void Run(void (form::Tfrmbacktest::*handler)());
    // Runs a handler that takes arguments as Run does one that takes none.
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

    // The chart (backtestwindow_chart.cpp).
    void PaintChart(HWND chart);
    void ChartMouseMove(int x, int y);
    void HideChartTip();

    void FinishLoad();

    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kBtControlCount};
    form::Tfrmbacktest form_;
    TListTableOf<form::TPeriodTable> periodTable_{form_.Table()};
    TVirtualList periods_{periodTable_};
    HWND chartTip_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool busy_ = false;
    int hoverPeriod_ = -1;
    // The chart's last layout, kept while neither the report nor the size
    // changes: a tooltip moving over two million periods repaints often.
    form::TChartLayout chartLayout_;
    SIZE chartSize_{};
    bool chartStale_ = true;
    int handling_ = 0;
    std::wstring tipText_;

    THistoryReader reader_;
};

} // namespace vostrel::win32
