// The back-test window on Win32: the controls of form/backtestwindow.h made
// through the one Win32 renderer, placed by form::BacktestLayout. A top-level
// window of its own beside the main one, which owns it and runs its messages
// through PreTranslate.
#pragma once

#include <optional>
#include <string>

#include "form/backtest/backtestwindow.h"
#include "form/session/playchoice.h"
#include "ui/win32/kit/u_chart.h"
#include "ui/win32/kit/u_list.h"
#include "ui/win32/kit/u_toolwindow.h"

namespace vostrel::win32 {

class Tfrmbacktest final : public TToolWindow, public form::TBacktestView, private TChartControl::THost {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmbacktest";

    // Creates the window hidden, with its controls, and runs FormCreate.
    explicit Tfrmbacktest(form::TSession &session);
    // Cancels a reading under way and waits for its thread.
    ~Tfrmbacktest() override;

    HWND Control(form::TBtControl control) const { return controls_.Handle(static_cast<int>(control)); }
    // The up-down arrows of a number field.
    HWND Arrows(form::TBtControl control) const { return controls_.Arrows(static_cast<int>(control)); }
    HWND ChartTip() const { return chart_.Tip(); }
    bool Busy() const { return busy_; }
    bool Loading() const { return reader_.Running(); }
    const form::Tfrmbacktest &Form() const { return form_; }

    // form::TBacktestView
    void SetTitle(std::string_view ansiText) override;
    void SetBusy(bool busy) override;
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    void StartLoad(form::THistoryLoad &job) override;
    void CloseWindow() override;

private:
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    TTable Table(int control) override;
    TChartControl &Chart(int control) override;
    void Made(int control, HWND hwnd) override;
    void FontChanged() override;
    // Esc, the close box and Alt+F4: as the form's 关闭.
    void Close() override;
    void JobDone() override;
    // Ctrl+S saves the table, as 导出 does.
    bool Key(const MSG &message) override;
    LRESULT Notify(const NMHDR &header) override;
    LRESULT Message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The chart (backtestwindow_chart.cpp).
    const form::TChartLayout &ChartLayout(int width, int height, const form::TTextMetrics &metrics) override;
    int ChartItemAt(int x, int y, int width, int height) override;
    std::string ChartItemText(int item) override;

    form::Tfrmbacktest form_;
    TListTableOf<form::TPeriodTable> periodTable_{form_.Table()};
    TVirtualList periods_{periodTable_};
    bool busy_ = false;
    // The chart's last layout, kept while neither the report nor the size
    // changes: a tooltip moving over two million periods repaints often.
    form::TChartLayout chartLayout_;
    SIZE chartSize_{};
    bool chartStale_ = true;
    TChartControl chart_{*this, 400}; // the tip's width at 96 DPI
};

} // namespace vostrel::win32
