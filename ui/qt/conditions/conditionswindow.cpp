#include "conditionswindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>

#include "ui/qt/kit/messages.h"

namespace vostrel {

using form::TCdControl;
using form::TControlKind;

TConditionsWindow::TConditionsWindow(form::TSession &session, QWidget *parent)
    : QWidget(parent), form_(*this, controls_, session)
{
    setObjectName(QStringLiteral("frmconditions"));
    setWindowFlag(Qt::Window);
    setWindowTitle(QString::fromUtf8(form::kCdTitle));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    CreateControls();
    setFixedSize(form::kCdWidth, form::kCdHeight);
    form_.FormCreate();

    controls_.Connect([this](int control) { form_.ControlEvent(static_cast<TCdControl>(control)); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this,
            [this] { form_.Guarded(&form::Tfrmconditions::btncloseClick); });
    Control(form::kCdTabOrder.front())->setFocus();
}

void TConditionsWindow::CreateControls()
{
    const std::array<form::TRect, form::kCdControlCount> places = form::ConditionsLayout(96);
    for (std::size_t i = 0; i < form::kCdControlCount; ++i) {
        const form::TControlEntry &entry = form::CdEntry(static_cast<TCdControl>(i));
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case TControlKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(entry.Has(form::kWraps));
            widget = label;
            break;
        }
        case TControlKind::Field: {
            auto *edit = new QLineEdit(this);
            edit->setPlaceholderText(text);
            widget = edit;
            break;
        }
        case TControlKind::Check:
            widget = new QCheckBox(text, this);
            break;
        case TControlKind::Number:
            widget = new QSpinBox(this);
            break;
        case TControlKind::Button:
            widget = new QPushButton(text, this);
            break;
        default:
            qFatal("the conditions window has no control of kind %d", static_cast<int>(entry.kind));
        }
        widget->setObjectName(QLatin1String(entry.name));
        widget->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
        controls_.Add(static_cast<int>(i), widget);
    }
    for (std::size_t i = 1; i < form::kCdTabOrder.size(); ++i)
        setTabOrder(Control(form::kCdTabOrder[i - 1]), Control(form::kCdTabOrder[i]));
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
