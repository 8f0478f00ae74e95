#include "recorddialog.h"

#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TRcControl;

TRecordDialog::TRecordDialog(form::TSession &session, form::TRecordDraft draft, QWidget *parent)
    : QDialog(parent), form_(*this, controls_, session, std::move(draft))
{
    setObjectName(QStringLiteral("frmrecord"));
    setWindowTitle(QString::fromUtf8(form::kRcTitle));
    MakeControls(this, controls_, form::kRcControlCount, form::RcEntry, form::kRcTabOrder);
    PlaceControls(controls_, form::RecordLayout(96));
    setFixedSize(form::kRcWidth, form::kRcHeight);
    // Before FormCreate, which may start reading the draws for the issue.
    loader_ = new TLoadThread([](int) {}, [this] { Run(&form::Tfrmrecord::JobFinished); }, this);
    form_.FormCreate();

    // Connected after FormCreate: the form sets the cost line itself then.
    // Enter in either field presses the default button, 记入: the dialog
    // does that itself.
    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TRcControl>(control)); });
}

TRecordDialog::~TRecordDialog()
{
    // The job belongs to the form, which goes before the thread would end.
    // Cancel twice: a record waiting for the draws' reading is given up first.
    for (int press = 0; press < 2 && loader_->Running(); ++press)
        Run(&form::Tfrmrecord::btncancelClick);
    loader_->Wait();
}

void TRecordDialog::Run(void (form::Tfrmrecord::*handler)())
{
    form_.Guarded(handler);
}

void TRecordDialog::reject()
{
    Run(&form::Tfrmrecord::btncancelClick);
}

void TRecordDialog::StartJob(form::TFormJob &job)
{
    loader_->Start(job);
}

void TRecordDialog::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

void TRecordDialog::CloseDialog()
{
    // done() itself, not reject(): reject() is 取消's way in.
    QDialog::done(RecordedId() ? QDialog::Accepted : QDialog::Rejected);
}

} // namespace vostrel
