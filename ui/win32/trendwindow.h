// The trend window on Win32: the controls of form/trendwindow.h's Tfrmtrend made
// through the one Win32 renderer, placed by form::TrendLayout; the trend and
// miss tables virtual lists over the form's tables, the sums painted as the
// back-test's chart is. A resizable top-level window beside the main one,
// which owns it and runs its messages through PreTranslate.
#pragma once

#include <stdexcept>
#include <string>

#include "form/trendwindow.h"
#include "u_ctlview.h"
#include "u_list.h"
#include "u_loader.h"
#include "winapi.h"

namespace vostrel::win32 {

// The miss table as the list reads it: its columns change with its kind.
class TMissList final : public TListTable {
public:
    explicit TMissList(const form::TMissTable &table) : table_(table) {}
    int Columns() const override { return table_.Columns(); }
    std::string Header(int column) const override { return table_.Header(column); }
    int ColumnChars(int column) const override
    {
        return form::TMissTable::ColumnChars(table_.FieldOf(column));
    }
    bool Centred(int) const override { return true; }
    int Rows() const override { return table_.Rows(); }
    std::string Cell(int row, int column) const override { return table_.Cell(row, column); }
    int SortColumn() const override { return table_.SortColumn(); }
    bool Ascending() const override { return table_.Ascending(); }

private:
    const form::TMissTable &table_;
};

class Tfrmtrend final : public form::TTrendView {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmtrend";
    static constexpr const wchar_t *kChartClassName = L"TTrendChart";
    // Creates the window hidden, with its controls, and reads the draws.
    explicit Tfrmtrend(form::TSession &session);
    // Cancels a reading under way and waits for its thread.
    ~Tfrmtrend() override;
    Tfrmtrend(const Tfrmtrend &) = delete;
    Tfrmtrend &operator=(const Tfrmtrend &) = delete;

    // Shows the window in front; shown again, it reads the draws afresh.
    void Show();
    // Tab, the arrows and Esc for a message of this window. True when handled.
    bool PreTranslate(MSG &message);

    HWND Handle() const { return hwnd_; }
    HWND Control(form::TTrControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND ChartTip() const { return chartTip_; }
    int Dpi() const { return dpi_; }
    bool Reading() const { return form_.Reading(); }
    // A handler waiting in a box of its own keeps the object alive.
    bool Handling() const { return handling_ > 0; }
    // Hidden, any reading given up, while such a handler returns.
    void Withdraw();
    const form::Tfrmtrend &Form() const { return form_; }

    // form::TTrendView
    void ShowErrorBox(std::string_view ansiText) override;
    void StartJob(form::TFormJob &job) override;
    void TrendChanged() override;
    void MissChanged() override;
    void ChartChanged() override;

private:
    static void RegisterClasses();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(void (form::Tfrmtrend::*handler)());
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

    // trendwindow_view.cpp: the drawn digits, the sums' chart and its tip.
    LRESULT TrendCustomDraw(NMHDR &header) const;
    static LRESULT CALLBACK ChartProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintChart(HWND chart);
    void ChartMouseMove(int x, int y);
    void HideChartTip();

    HWND hwnd_ = nullptr;
    TWinControls controls_{hwnd_, form::kTrControlCount};
    form::Tfrmtrend form_;
    TListTableOf<form::TTrendTable> trendTable_{form_.TrendTable()};
    TVirtualList trend_{trendTable_};
    TMissList missTable_{form_.MissTable()};
    TVirtualList miss_{missTable_};
    form::TChartLayout chartLayout_;
    HWND chartTip_ = nullptr;
    int hoverSum_ = -1;
    std::wstring tipText_;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    bool opened_ = false;
    int handling_ = 0;
    THistoryReader reader_;
};

} // namespace vostrel::win32
