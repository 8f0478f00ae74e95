// The trend window on Qt: form/trendwindow.h's Tfrmtrend as widgets placed by
// form::TrendLayout, the draws read on a thread. A separate, resizable
// window beside the main one; it never blocks it.
#pragma once

#include <QWidget>

#include "drawsfile.h"
#include "form/trend/trendwindow.h"
#include "ui/qt/kit/qtcontrols.h"

class QAbstractTableModel;
class QTableView;

namespace vostrel {

class TFrozenColumns;
class TLoadThread;

class TTrendWindow : public QWidget, public form::TTrendView {
    Q_OBJECT
public:
    // place: the draws shown, the program's own but for tests.
    explicit TTrendWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TTrendWindow() override;

    const form::Tfrmtrend &Form() const { return form_; }
    QWidget *Control(form::TTrControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TTrendView
    void ShowErrorBox(std::string_view ansiText) override;
    void StartJob(form::TFormJob &job) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void CreateControls();
    void FitScreen();
    static void SetTrendWidths(QTableView *table);
    void Run(void (form::Tfrmtrend::*handler)());
    QTableView *Table(form::TTrControl control) const;
    // The tables read the form again: their rows, widths and frozen columns.
    void TrendChanged();
    void MissChanged();

    TQtControls controls_{this, form::kTrControlCount};
    form::Tfrmtrend form_;
    QAbstractTableModel *trendModel_ = nullptr;
    QAbstractTableModel *missModel_ = nullptr;
    TFrozenColumns *frozenTrend_ = nullptr;
    TFrozenColumns *frozenMiss_ = nullptr;
    TLoadThread *loader_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace vostrel
