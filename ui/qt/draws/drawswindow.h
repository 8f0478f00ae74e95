// The draws window on Qt: the controls of form/drawswindow.h's Tfrmdraws made
// through the one Qt renderer, the table a virtual list over the form's, and
// a wait for another program on a thread of its own. A separate, resizable
// window beside the main one; it never blocks it.
#pragma once

#include "form/draws/drawstable.h"
#include "form/draws/drawswindow.h"
#include "ui/qt/kit/tablemodel.h"
#include "ui/qt/kit/toolwindow.h"

class QTableView;

namespace vostrel {

class TDrawsWindow : public TQtToolWindow, public form::TDrawsView {
    Q_OBJECT
public:
    explicit TDrawsWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TDrawsWindow() override;

    const form::Tfrmdraws &Form() const { return form_; }
    QWidget *Control(form::TDwControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TDrawsView
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    bool AskYesNo(std::string_view ansiText) override { return YesNoBox(ansiText); }
    std::optional<std::string> AskImportFile(const std::string &folder) override;
    std::string ClipboardText() override;
    form::TDay Today() const override;
    void StartJob(form::TFormJob &job) override { StartLoader(job); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *OwnControl(const form::TControlEntry &entry);
    void ConnectEvents();
    void Run(void (form::Tfrmdraws::*handler)());
    QTableView *Table() const;
    void PlaceControls() override;
    // vostrel-cli may have changed the file meanwhile.
    void Reopened() override { Run(&form::Tfrmdraws::DrawsChanged); }
    // Esc first stops a wait for another program, and closes the window after.
    void Escape() override
    {
        if (!form_.Escape())
            close();
    }

    form::Tfrmdraws form_;
    TTableModel<form::TDrawsTable> *model_ = nullptr;
};

} // namespace vostrel
