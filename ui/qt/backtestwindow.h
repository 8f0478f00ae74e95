// The back-test window: how the kill and banker texts would have done over a
// draw history the player saved, against what chance predicts. A separate,
// resizable window beside the main one; it never blocks it.
#pragma once

#include <QWidget>

#include <string>

#include "backtest.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTableView;

namespace vostrel {

class TBacktestChart;
class TBacktestModel;

class TBacktestWindow : public QWidget {
    Q_OBJECT
public:
    explicit TBacktestWindow(QWidget *parent = nullptr);

    // Reads the history file and tests it with the options shown. On any
    // failure the error is shown and what the window showed before stays.
    bool LoadHistory(const QString &path);

    const THistory &History() const { return history_; }
    const TBacktestReport &Report() const { return report_; }

protected:
    // The file dialogs; tests answer them themselves. Empty: cancelled.
    virtual QString ExecuteOpenDialog();
    virtual QString ExecuteCsvDialog();

private:
    void CreateControls();
    void Guarded(void (TBacktestWindow::*handler)());
    void ReadFile(const QString &path, std::string &bytes);
    void ShowReport();

    void btnopenClick();
    void btnrunClick();
    void btncsvClick();

    QLineEdit *edtfile = nullptr;
    QPushButton *btnopen = nullptr;
    QLineEdit *edtkill = nullptr;
    QLineEdit *edtbanker = nullptr;
    QSpinBox *spnlast = nullptr;
    QDoubleSpinBox *spnprice = nullptr;
    QDoubleSpinBox *spnprize = nullptr;
    QPushButton *btnrun = nullptr;
    QLabel *lblsummary = nullptr;
    TBacktestChart *chart = nullptr;
    QTableView *grdperiods = nullptr;
    QPushButton *btncsv = nullptr;
    QProgressBar *barread = nullptr;
    QLabel *lblstatus = nullptr;
    TBacktestModel *model_ = nullptr;
    QSortFilterProxyModel *sorted_ = nullptr;

    // The history loaded last and its test; options_ views kill_ and banker_.
    THistory history_;
    TBacktestReport report_;
    TBacktestOptions options_;
    std::string kill_, banker_;
};

} // namespace vostrel
