// The trend window on Qt: form/trendwindow.h's Tfrmtrend as widgets placed by
// form::TrendLayout, the draws read on a thread. A separate, resizable
// window beside the main one; it never blocks it.
#pragma once

#include "drawsfile.h"
#include "form/trend/trendwindow.h"
#include "ui/qt/kit/toolwindow.h"

class QAbstractTableModel;
class QTableView;

namespace vostrel {

class TFrozenColumns;

class TTrendWindow : public TQtToolWindow, public form::TTrendView {
    Q_OBJECT
public:
    // place: the draws shown, the program's own but for tests.
    explicit TTrendWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TTrendWindow() override;

    const form::Tfrmtrend &Form() const { return form_; }
    QWidget *Control(form::TTrControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TTrendView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void StartJob(form::TFormJob &job) override { StartLoader(job); }

private:
    QWidget *OwnControl(const form::TControlEntry &entry);
    void PlaceControls() override;
    // Draws may have been added meanwhile. The first show follows
    // FormCreate, which has just started the reading.
    void Reopened() override { Run(&form::Tfrmtrend::Reread); }
    static void SetTrendWidths(QTableView *table);
    void Run(void (form::Tfrmtrend::*handler)());
    QTableView *Table(form::TTrControl control) const;
    // The tables read the form again: their rows, widths and frozen columns.
    void TrendChanged();
    void MissChanged();

    form::Tfrmtrend form_;
    QAbstractTableModel *trendModel_ = nullptr;
    QAbstractTableModel *missModel_ = nullptr;
    TFrozenColumns *frozenTrend_ = nullptr;
    TFrozenColumns *frozenMiss_ = nullptr;
};

} // namespace vostrel
