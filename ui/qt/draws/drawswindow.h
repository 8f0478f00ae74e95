// The draws window on Qt: the controls of form/drawswindow.h's Tfrmdraws made
// through the one Qt renderer, the table a virtual list over the form's, and
// a wait for another program on a thread of its own. A separate, resizable
// window beside the main one; it never blocks it.
#pragma once

#include <QWidget>

#include "form/draws/drawstable.h"
#include "form/draws/drawswindow.h"
#include "ui/qt/kit/qtcontrols.h"
#include "ui/qt/kit/tablemodel.h"

class QTableView;

namespace vostrel {

class TLoadThread;

class TDrawsWindow : public QWidget, public form::TDrawsView {
    Q_OBJECT
public:
    explicit TDrawsWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TDrawsWindow() override;

    const form::Tfrmdraws &Form() const { return form_; }
    QWidget *Control(form::TDwControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TDrawsView
    void ShowErrorBox(std::string_view ansiText) override;
    void ShowMessage(std::string_view ansiText) override;
    bool AskYesNo(std::string_view ansiText) override;
    std::optional<std::string> AskImportFile(const std::string &folder) override;
    std::string ClipboardText() override;
    form::TDay Today() const override;
    void StartJob(form::TFormJob &job) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateControls();
    void ConnectEvents();
    void Run(void (form::Tfrmdraws::*handler)());
    QTableView *Table() const;

    TQtControls controls_;
    form::Tfrmdraws form_;
    TTableModel<form::TDrawsTable> *model_ = nullptr;
    TLoadThread *loader_ = nullptr;
    bool shownOnce_ = false;
};

} // namespace vostrel
