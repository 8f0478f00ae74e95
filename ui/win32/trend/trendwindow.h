// The trend window on Win32: the controls of form/trendwindow.h's Tfrmtrend made
// through the one Win32 renderer, placed by form::TrendLayout; the trend and
// miss tables virtual lists over the form's tables, the sums painted as the
// back-test's chart is. A resizable top-level window beside the main one,
// which owns it and runs its messages through PreTranslate.
#pragma once

#include <string>

#include "form/trend/trendwindow.h"
#include "trendwindow_frozen.h"
#include "ui/win32/kit/u_chart.h"
#include "ui/win32/kit/u_list.h"
#include "ui/win32/kit/u_toolwindow.h"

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

class Tfrmtrend final : public TToolWindow, public form::TTrendView, private TChartControl::THost {
public:
    static constexpr const wchar_t *kClassName = L"Tfrmtrend";
    // Creates the window hidden, with its controls, and reads the draws.
    explicit Tfrmtrend(form::TSession &session);
    // Cancels a reading under way and waits for its thread.
    ~Tfrmtrend() override;

    HWND Control(form::TTrControl control) const { return controls_.Handle(static_cast<int>(control)); }
    HWND ChartTip() const { return chart_.Tip(); }
    bool Reading() const { return form_.Reading(); }
    const form::Tfrmtrend &Form() const { return form_; }

    // form::TTrendView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void StartJob(form::TFormJob &job) override;

private:
    // The tables read the form again: their rows and frozen columns.
    void TrendChanged();
    void MissChanged();
    // TToolWindow
    std::vector<form::TRect> Places(int width, int height) const override;
    TTable Table(int control) override;
    TChartControl &Chart(int control) override;
    void Made(int control, HWND hwnd) override;
    void FontChanged() override;
    void Close() override;
    void Reopened() override;
    void JobDone() override;
    LRESULT Notify(const NMHDR &header) override;

    // trendwindow_view.cpp: the drawn digits, the sums' chart and its tip.
    LRESULT TrendCustomDraw(NMHDR &header) const;
    // Narrow digit columns, so that the three places fit side by side at the
    // window's first size; 0 for the other columns.
    int DigitColumnWidth(int column, int digit) const;
    const form::TChartLayout &ChartLayout(int width, int height, const form::TTextMetrics &metrics) override;
    int ChartItemAt(int x, int y, int width, int height) override;
    COLORREF RowBack(int row) const; // a statistics row's tint
    std::string ChartItemText(int item) override;

    form::Tfrmtrend form_;
    TListTableOf<form::TTrendTable> trendTable_{form_.TrendTable()};
    TVirtualList trend_{trendTable_};
    TFrozenColumns frozenTrend_{trendTable_, true, [this](int row) { return RowBack(row); }};
    TMissList missTable_{form_.MissTable()};
    TVirtualList miss_{missTable_};
    TFrozenColumns frozenMiss_{missTable_, false};
    form::TChartLayout chartLayout_;
    TChartControl chart_{*this, 320}; // the tip's width at 96 DPI
};

} // namespace vostrel::win32
