// The back-test window on Qt: the controls of form/backtestwindow.h made
// through the one Qt renderer, placed by form::BacktestLayout, the reading
// run on a thread of its own.
#pragma once

#include <QWidget>

#include "form/backtest/backtestwindow.h"
#include "form/session/playchoice.h"
#include "ui/qt/kit/qtcontrols.h"
#include "ui/qt/kit/tablemodel.h"

namespace vostrel {

class TLoadThread;

class TBacktestWindow : public QWidget, public form::TBacktestView {
    Q_OBJECT
public:
    explicit TBacktestWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TBacktestWindow() override;

    const form::Tfrmbacktest &Form() const { return form_; }
    QWidget *Control(form::TBtControl control) const { return controls_.Widget(static_cast<int>(control)); }
    // The widget showing a control's text: the control itself, or the label
    // inside the summary's scrolled area.
    QWidget *TextWidget(form::TBtControl control) const;

    // form::TBacktestView
    void SetTitle(std::string_view ansiText) override;
    void SetBusy(bool busy) override;
    void ShowMessage(std::string_view ansiText) override;
    void ShowErrorBox(std::string_view ansiText) override;
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    void StartLoad(form::THistoryLoad &job) override;
    void CloseWindow() override;

protected:
    // The file dialogs; tests answer them themselves. Empty: cancelled.
    virtual QString ExecuteOpenDialog(const QString &folder);
    virtual QString ExecuteCsvDialog(const QString &folder, const QString &name);

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void ConnectEvents();
    void Run(void (form::Tfrmbacktest::*handler)());

    TQtControls controls_;
    form::Tfrmbacktest form_;
    TTableModel<form::TPeriodTable> *model_ = nullptr;
    TLoadThread *loader_ = nullptr;
};

} // namespace vostrel
