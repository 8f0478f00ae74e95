// The back-test window on Qt: the controls of form/backtestwindow.h made
// through the one Qt renderer, placed by form::BacktestLayout, the reading
// run on a thread of its own.
#pragma once

#include "form/backtest/backtestwindow.h"
#include "form/session/playchoice.h"
#include "ui/qt/kit/tablemodel.h"
#include "ui/qt/kit/toolwindow.h"

namespace vostrel {

class TBacktestWindow : public TQtToolWindow, public form::TBacktestView {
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
    void SetBusy(bool busy) override { BusyCursor(busy); }
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskCsvFile(const std::string &folder, const std::string &name) override;
    TWriteResult WriteFile(const std::string &path, std::string_view bytes) override;
    void StartLoad(form::THistoryLoad &job) override { StartLoader(job); }
    void CloseWindow() override { close(); }

protected:
    // The file dialogs; tests answer them themselves. Empty: cancelled.
    virtual QString ExecuteOpenDialog(const QString &folder);
    virtual QString ExecuteCsvDialog(const QString &folder, const QString &name);

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *OwnControl(const form::TControlEntry &entry);
    void ConnectEvents();
    void Run(void (form::Tfrmbacktest::*handler)());
    void PlaceControls() override;
    void Escape() override { Run(&form::Tfrmbacktest::btncloseClick); }

    form::Tfrmbacktest form_;
    TTableModel<form::TPeriodTable> *model_ = nullptr;
};

} // namespace vostrel
