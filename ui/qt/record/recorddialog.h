// The dialog that records the results box in the ledger, on Qt: the controls
// of form/ledgerwindow.h's Tfrmrecord as widgets, placed by form::RecordLayout.
// Modal; Enter is 记入, Esc and the close box 取消. While another program
// holds the ledger the entry is added on a thread, the dialog answering.
#pragma once

#include <QDialog>

#include <optional>

#include "form/record/recorddialog.h"
#include "ui/qt/kit/qtcontrols.h"

namespace vostrel {

class TLoadThread;

class TRecordDialog : public QDialog, public form::TRecordView {
    Q_OBJECT
public:
    TRecordDialog(form::TSession &session, form::TRecordDraft draft, QWidget *parent);
    // Gives up a wait under way and waits for its thread: the program may
    // end while the dialog waits.
    ~TRecordDialog() override;

    // The new entry's id once recorded; nothing after a cancel.
    std::optional<int> RecordedId() const { return form_.RecordedId(); }
    QWidget *Control(form::TRcControl control) const { return controls_.Widget(static_cast<int>(control)); }

    // form::TRecordView; the controls are controls_'.
    void ShowErrorBox(std::string_view ansiText) override;
    void CloseDialog() override;
    void StartJob(form::TFormJob &job) override;

    // Esc and the close box, as 取消.
    void reject() override;

private:
    void Run(void (form::Tfrmrecord::*handler)());

    TQtControls controls_{this, form::kRcControlCount};
    form::Tfrmrecord form_;
    TLoadThread *loader_ = nullptr;
};

} // namespace vostrel
