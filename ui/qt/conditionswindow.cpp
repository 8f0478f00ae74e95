/*
 * Builds the conditions window as a plain Qt widget. CreateControls makes one widget per entry of
 * the form's control table and places it by form::ConditionsLayout. The form is then created, and
 * every edit, check box and spin box change, both buttons and Esc go to the form's handlers
 * through Run. The view methods read and write widgets by control id, converting between the
 * form's ANSI text and QString; a control of the wrong kind reads as false or 0 and ignores
 * writes.
 */
#include "conditionswindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include "messages.h"
#include "u_public.h"

namespace vostrel {

using form::TCdControl;
using form::TCdKind;

TConditionsWindow::TConditionsWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), form_(*this, session)
{
    setObjectName(QStringLiteral("frmconditions"));
    // Qt::Window makes it a top-level window of its own even though it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kCdTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    // The layout gives absolute positions for the form's width and height, so the window cannot be
    // resized.
    setFixedSize(form::kCdWidth, form::kCdHeight);
    // FormCreate runs before the signals below are connected, so the values it writes do not fire
    // Changed.
    form_.FormCreate();

    // The form ignores the events of its own writes, so every change is
    // forwarded, typed or not.
    for (std::size_t i = 0; i < form::kCdControlCount; ++i) {
        QWidget *widget = controls_[i];
        // Only edits, check boxes and spin boxes report changes here; labels and buttons match
        // none of the casts.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            connect(edit, &QLineEdit::textChanged, this, [this] { Run(&form::Tfrmconditions::Changed); });
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            connect(box, &QCheckBox::toggled, this, [this] { Run(&form::Tfrmconditions::Changed); });
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            connect(spin, &QSpinBox::valueChanged, this, [this] { Run(&form::Tfrmconditions::Changed); });
    }
    connect(static_cast<QPushButton *>(Control(TCdControl::btnclear)), &QPushButton::clicked, this,
            [this] { Run(&form::Tfrmconditions::btnclearClick); });
    connect(static_cast<QPushButton *>(Control(TCdControl::btnclose)), &QPushButton::clicked, this,
            [this] { Run(&form::Tfrmconditions::btncloseClick); });
    // Esc is bound to the window rather than to a control, so it closes the window from whichever
    // control has focus inside it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { Run(&form::Tfrmconditions::btncloseClick); });
    Control(form::kCdTabOrder.front())->setFocus();
}

void TConditionsWindow::CreateControls()
{
    const std::array<form::TRect, form::kCdControlCount> places = form::ConditionsLayout(96);
    for (std::size_t i = 0; i < form::kCdControlCount; ++i) {
        const form::TCdEntry &entry = form::CdEntry(static_cast<TCdControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TCdKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Only these three labels wrap; every other label stays on one line.
            label->setWordWrap(entry.id == TCdControl::lblkept || entry.id == TCdControl::lblhonest ||
                               entry.id == TCdControl::lblstatus);
            widget = label;
            break;
        }
        case TCdKind::Field: {
            auto *edit = new QLineEdit(this);
            // A field's entry text shows as its placeholder while the field is empty.
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TCdKind::Check:
            widget = new QCheckBox(text, this);
            break;
        case TCdKind::Number:
            widget = new QSpinBox(this);
            break;
        case TCdKind::Button:
            widget = new QPushButton(text, this);
            break;
        }
        widget->setObjectName(QLatin1String(entry.name));
        widget->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
        controls_[i] = widget;
    }
    // Chains the tab order pairwise, each control followed by the next in kCdTabOrder; starting at
    // 1 means a list of zero or one entries chains nothing.
    for (std::size_t i = 1; i < form::kCdTabOrder.size(); ++i)
        setTabOrder(Control(form::kCdTabOrder[i - 1]), Control(form::kCdTabOrder[i]));
}

void TConditionsWindow::Run(void (form::Tfrmconditions::*handler)())
{
    form_.Guarded(handler);
}

std::string TConditionsWindow::Text(TCdControl control) const
{
    // When WidgetText has no text for the widget, the result is the conversion of an empty
    // QString.
    return ToAnsi(WidgetText(Control(control)).value_or(QString()));
}

void TConditionsWindow::SetText(TCdControl control, std::string_view ansiText)
{
    SetWidgetText(Control(control), FromAnsi(ansiText));
}

bool TConditionsWindow::Checked(TCdControl control) const
{
    auto *box = qobject_cast<QCheckBox *>(Control(control));
    // False when the control is not a check box.
    return box && box->isChecked();
}

void TConditionsWindow::SetChecked(TCdControl control, bool checked)
{
    // This setter, like SetNumber and SetRange, does nothing for a control of another kind.
    if (auto *box = qobject_cast<QCheckBox *>(Control(control)))
        box->setChecked(checked);
}

int TConditionsWindow::Number(TCdControl control) const
{
    auto *spin = qobject_cast<QSpinBox *>(Control(control));
    // 0 when the control is not a spin box.
    return spin ? spin->value() : 0;
}

void TConditionsWindow::SetNumber(TCdControl control, int value)
{
    if (auto *spin = qobject_cast<QSpinBox *>(Control(control)))
        spin->setValue(value);
}

void TConditionsWindow::SetRange(TCdControl control, int minimum, int maximum)
{
    if (auto *spin = qobject_cast<QSpinBox *>(Control(control)))
        spin->setRange(minimum, maximum);
}

void TConditionsWindow::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

void TConditionsWindow::CloseWindow()
{
    close();
}

} // namespace vostrel
