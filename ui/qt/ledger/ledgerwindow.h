// The ledger window on Qt: the controls of form/ledgerwindow.h's Tfrmledger made
// through the one Qt renderer, placed by form::LedgerLayout, a history read
// or the ledger waited for on a thread of its own. A separate, resizable
// window beside the main one, like the back-test's; it never blocks it.
#pragma once

#include "form/ledger/ledgertable.h"
#include "form/ledger/ledgerwindow.h"
#include "ui/qt/kit/tablemodel.h"
#include "ui/qt/kit/toolwindow.h"

namespace vostrel {

class TLedgerWindow : public TQtToolWindow, public form::TLedgerView {
    Q_OBJECT
public:
    explicit TLedgerWindow(form::TSession &session, QWidget *parent = nullptr);
    ~TLedgerWindow() override;

    const form::Tfrmledger &Form() const { return form_; }
    QWidget *Control(form::TLgControl control) const { return controls_.Widget(static_cast<int>(control)); }
    // The widget that shows a control's text: the summary's label inside its
    // scrolled area, every other control itself.
    QWidget *TextWidget(form::TLgControl control) const;

    // form::TLedgerView
    void SetBusy(bool busy) override { BusyCursor(busy); }
    void ShowMessage(std::string_view ansiText) override { InfoBox(ansiText); }
    void ShowErrorBox(std::string_view ansiText) override { ErrorBox(ansiText); }
    bool AskYesNo(std::string_view ansiText) override { return YesNoBox(ansiText); }
    std::optional<std::string> AskHistoryFile(const std::string &folder) override;
    std::optional<std::string> AskLedgerFile(const std::string &folder) override;
    void StartJob(form::TFormJob &job) override { StartLoader(job); }
    // The selected entry's row in the shown order, or -1.
    int SelectedRow() const { return controls_.SelectedRow(static_cast<int>(form::TLgControl::grdentries)); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *OwnControl(const form::TControlEntry &entry);
    void ConnectEvents();
    void Run(void (form::Tfrmledger::*handler)());
    QTableView *Table() const;
    void PlaceControls() override;
    // The file may have changed meanwhile, by a script or another copy of
    // the program: read and scored again.
    void Reopened() override { Run(&form::Tfrmledger::btnscoreClick); }
    // Esc first stops a wait for another program, and closes the window after.
    void Escape() override
    {
        if (!form_.Escape())
            close();
    }

    form::Tfrmledger form_;
    TTableModel<form::TLedgerTable> *model_ = nullptr;
};

} // namespace vostrel
