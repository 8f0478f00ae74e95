#include "u_main.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>

#include <limits>

#include "messages.h"
#include "u_public.h"

namespace vostrel {

using form::TControl;
using form::TKind;

namespace {

// The outer size of the window, frame included where there is one.
constexpr QSize kOuterSize(form::kOuterWidth, form::kOuterHeight);

} // namespace

Tfrmmain::Tfrmmain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(kAppTitle);
    // Every picture added here is decoded at start-up and sent to the X server
    // when the window maps, so only the sizes a frame or task bar shows: the
    // desktop takes larger ones from the installed icon theme.
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/org.vostrel.Vostrel.png").arg(size),
                     QSize(size, size));
    setWindowIcon(icon);

    const QString classic = QString::fromUtf8(form::kFontFace);
    // Looking up the one family reads only its own entries: no list of every
    // installed family, and unlike QFontInfo no font is opened just to ask.
    QFont font = QFontDatabase::styles(classic).isEmpty() ? QApplication::font() : QFont(classic);
    font.setPixelSize(form::kFontPixels);
    setFont(font);

    QPalette face = palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);
    setAutoFillBackground(true);

    CreateControls();
    ConnectEvents();
    InstallBacktestEntry();
    resize(kOuterSize);
    Focus(form::kTabOrder.front());

    form_.FormCreate();
}

void Tfrmmain::CreateControls()
{
    for (const form::TControlSpec &spec : form::kLayout) {
        const QString text = QString::fromUtf8(spec.text);
        QWidget *widget = nullptr;
        switch (spec.kind) {
        case TKind::Label: {
            auto *label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case TKind::Box: {
            auto *box = new QPlainTextEdit(text, this);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            box->setTabChangesFocus(true);
            widget = box;
            break;
        }
        case TKind::Field: {
            // Every visible field is a TClickEdit, which stays quick with a
            // huge paste; only the draw, kill-pair and banker fields' clicks
            // run a handler.
            QLineEdit *edit = spec.visible ? new TClickEdit(this) : new QLineEdit(this);
            edit->setMaxLength(std::numeric_limits<int>::max()); // no field limits its length
            edit->setText(text);
            if (!spec.visible)
                edit->setFocusPolicy(Qt::NoFocus);
            widget = edit;
            break;
        }
        case TKind::Button: {
            auto *button = new QPushButton(text, this);
            button->setAutoDefault(true); // Enter on a focused button presses it
            button->setDefault(spec.id == form::kDefaultButton);
            widget = button;
            break;
        }
        }
        widget->setObjectName(QLatin1String(spec.name));
        // Nothing moves or resizes with the window.
        widget->setGeometry(spec.left, spec.top, spec.width, spec.height);
        widget->setVisible(spec.visible);
        controls_[static_cast<std::size_t>(spec.id)] = widget;
    }
    // savedlg is made by each Save command, fresh, rather than here at start-up.

    for (std::size_t i = 1; i < form::kTabOrder.size(); ++i)
        setTabOrder(Control(form::kTabOrder[i - 1]), Control(form::kTabOrder[i]));
}

void Tfrmmain::ConnectEvents()
{
    const auto on = [this](auto *sender, auto signal, void (form::Tfrmmain::*handler)()) {
        if (handler)
            connect(sender, signal, this, [this, handler] { form_.Guarded(handler); });
    };
    for (const form::TControlSpec &spec : form::kLayout) {
        QWidget *widget = Control(spec.id);
        if (auto *button = qobject_cast<QPushButton *>(widget))
            on(button, &QPushButton::clicked, form::Tfrmmain::ClickHandler(spec.id));
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            on(edit, &QLineEdit::textChanged, form::Tfrmmain::ChangeHandler(spec.id));
            // A plain widget has no default button, so Enter in a single-line
            // field is routed to it by hand. Enter in the box stays a new line.
            if (spec.visible)
                on(edit, &QLineEdit::returnPressed, form::Tfrmmain::ClickHandler(form::kDefaultButton));
        }
        if (auto *clickable = qobject_cast<TClickEdit *>(widget))
            on(clickable, &TClickEdit::clicked, form::Tfrmmain::ClickHandler(spec.id));
    }
}

void Tfrmmain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!centred_) {
        centred_ = true;
        const QRect screenArea = screen()->availableGeometry();
        move(screenArea.center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
    }
    FitFrame();
    // A window manager reports its frame only some time after mapping, and Qt
    // sends no event when it does; look again a few times during start-up.
    for (int delayMs : {50, 150, 400, 1000, 2000, 3000})
        QTimer::singleShot(delayMs, this, &Tfrmmain::FitFrame);
}

void Tfrmmain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    FitFrame();
}

// Where a window manager draws a frame, the client area shrinks so that the
// frame comes out at the outer size; without a frame the window is that size.
void Tfrmmain::FitFrame()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame == fittedFrame_)
        return;
    fittedFrame_ = frame;
    resize(kOuterSize - frame);
    const QRect screenArea = screen()->availableGeometry();
    move(screenArea.center() - QPoint(kOuterSize.width() / 2, kOuterSize.height() / 2));
}

// The box's text exactly as the user sees it. toPlainText() would turn
// no-break spaces into blanks; only the paragraph marks need translating.
QString Tfrmmain::BoxText() const
{
    QString text = static_cast<const QPlainTextEdit *>(Control(TControl::memcode))->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

std::string Tfrmmain::Text(TControl control) const
{
    QWidget *widget = Control(control);
    if (auto *label = qobject_cast<QLabel *>(widget))
        return ToAnsi(label->text());
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return ToAnsi(edit->text());
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return ToAnsi(button->text());
    return ToAnsi(BoxText());
}

void Tfrmmain::SetText(TControl control, std::string_view ansiText)
{
    QWidget *widget = Control(control);
    const QString text = FromAnsi(ansiText);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        button->setText(text);
    else
        static_cast<QPlainTextEdit *>(widget)->setPlainText(text);
}

void Tfrmmain::Focus(TControl control)
{
    Control(control)->setFocus();
}

void Tfrmmain::ShowMessage(std::string_view ansiText)
{
    vostrel::ShowMessage(this, ansiText);
}

void Tfrmmain::ShowErrorBox(std::string_view ansiText)
{
    vostrel::ShowError(this, ansiText);
}

void Tfrmmain::SetClipboard(std::string_view ansiText)
{
    QGuiApplication::clipboard()->setText(FromAnsi(ansiText));
}

void Tfrmmain::SetBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void Tfrmmain::CloseWindow()
{
    close();
}

std::string Tfrmmain::ShellFolder(std::string_view name)
{
    const QByteArray path =
        GetShellFolder(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))).toUtf8();
    return std::string(path.constData(), static_cast<std::size_t>(path.size()));
}

} // namespace vostrel
