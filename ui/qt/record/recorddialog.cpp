#include "recorddialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControlKind;
using form::TRcControl;

TRecordDialog::TRecordDialog(form::TSession &session, form::TRecordDraft draft, QWidget *parent)
    : QDialog(parent), form_(*this, controls_, session, std::move(draft))
{
    setObjectName(QStringLiteral("frmrecord"));
    setWindowTitle(QString::fromUtf8(form::kRcTitle));
    CreateControls();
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

void TRecordDialog::CreateControls()
{
    const std::array<form::TRect, form::kRcControlCount> places = form::RecordLayout(96);
    for (std::size_t i = 0; i < form::kRcControlCount; ++i) {
        const form::TControlEntry &entry = form::RcEntry(static_cast<TRcControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            if (entry.id == TRcControl::lblwhat) {
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setWordWrap(true);
            }
            widget = label;
            break;
        }
        case TControlKind::Field: {
            auto *edit = new QLineEdit(this);
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TControlKind::Number: {
            auto *spin = new QSpinBox(this);
            spin->setRange(static_cast<int>(entry.range.minimum), static_cast<int>(entry.range.maximum));
            spin->setSingleStep(static_cast<int>(entry.range.step));
            spin->setValue(static_cast<int>(entry.range.value));
            spin->setSuffix(QString::fromUtf8(entry.range.suffix));
            widget = spin;
            break;
        }
        case TControlKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(true);
            button->setDefault(entry.id == TRcControl::btnok);
            widget = button;
            break;
        }
        default:
            qFatal("the record dialog has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        widget->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kRcTabOrder.size(); ++i)
        setTabOrder(Control(form::kRcTabOrder[i - 1]), Control(form::kRcTabOrder[i]));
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
