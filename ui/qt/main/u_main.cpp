#include "u_main.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QWindow>

#include <limits>

#include "ui/qt/kit/factory.h"
#include "ui/qt/kit/iconpixels.h"
#include "ui/qt/kit/loadthread.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"

namespace vostrel {

using form::TControl;
using form::TControlKind;

namespace {

// The outer size of the window, frame included where there is one.
constexpr QSize kOuterSize(form::kOuterWidth, form::kOuterHeight);

} // namespace

Tfrmmain::Tfrmmain(QWidget *parent) : Tfrmmain(std::make_unique<form::TSession>(), parent) {}

Tfrmmain::Tfrmmain(std::unique_ptr<form::TSession> own, QWidget *parent) : Tfrmmain(*own, parent)
{
    ownSession_ = std::move(own);
}

Tfrmmain::Tfrmmain(form::TSession &session, QWidget *parent) : QWidget(parent), session_(session)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(kAppTitle);
    // Every picture added here is sent to the X server when the window maps,
    // so only the sizes a frame or task bar shows: the desktop takes larger
    // ones from the installed icon theme. They are pixels compiled in, not
    // PNG files: Qt's image reader would load every image-format plug-in first.
    QIcon icon;
    for (const TIconPixels &picture : kIconPixels)
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(picture.pixels),
                                                 picture.width, picture.height, QImage::Format_ARGB32)));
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
    InstallWindowCommands();
    loader_ = new TLoadThread([this](int) { form_.Guarded(&form::Tfrmmain::JobTick); },
                              [this] { form_.Guarded(&form::Tfrmmain::JobFinished); }, this);
    resize(kOuterSize);
    Control(form::kTabOrder.front())->setFocus();

    form_.FormCreate();
}

void Tfrmmain::CreateControls()
{
    // Every visible field is a TClickEdit, which stays quick with a huge
    // paste; only the draw, kill-pair and banker fields' clicks run a handler.
    const auto ownField = [this](const form::TControlEntry &entry) -> QWidget * {
        if (entry.kind != TControlKind::Field)
            return nullptr;
        const bool visible = !entry.Has(form::kHidden);
        QLineEdit *edit = visible ? new TClickEdit(this) : new QLineEdit(this);
        edit->setMaxLength(std::numeric_limits<int>::max()); // no field limits its length
        edit->setText(QString::fromUtf8(entry.text));
        if (!visible)
            edit->setFocusPolicy(Qt::NoFocus);
        return edit;
    };
    MakeControls(this, controls_, form::kControlCount, form::Entry, form::kTabOrder, ownField);
    // Nothing moves or resizes with the window.
    PlaceControls(controls_, form::MainLayout(96));
    // savedlg is made by each Save command, fresh, rather than here at start-up.
}

void Tfrmmain::ConnectEvents()
{
    // The buttons into the other windows open them as their rows say.
    controls_.Connect([this](int control) {
        if (const std::optional<form::TWindow> window = form::WindowOf(TControl(control)))
            OpenWindow(*window);
        else if (TControl(control) == TControl::btnmore)
            MoreClick();
        else
            form_.ControlEvent(TControl(control));
    });
    for (const form::TControlEntry &entry : form::kLayout) {
        // A plain widget has no default button, so Enter in a single-line
        // field is routed to it by hand. Enter in the box stays a new line.
        const auto control = static_cast<TControl>(entry.id);
        if (auto *edit = qobject_cast<QLineEdit *>(Control(control)); edit && !entry.Has(form::kHidden))
            connect(edit, &QLineEdit::returnPressed, this,
                    [this] { form_.ControlEvent(form::kDefaultButton); });
        if (auto *clickable = qobject_cast<TClickEdit *>(Control(control)))
            connect(clickable, &TClickEdit::clicked, this, [this, control] { form_.ControlClick(control); });
    }
}

void Tfrmmain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The frame's corner, so the frame lands centred once there is one; the
    // client area has the outer size until the frame is known.
    if (QWindow *window = windowHandle()) {
        window->setFramePosition(CentredCorner());
        window->installEventFilter(this);
    }
    fittingFrame_ = true;
}

bool Tfrmmain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        FitFrame();
    return QWidget::eventFilter(watched, event);
}

void Tfrmmain::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    FitFrame();
}

void Tfrmmain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitFrame();
}

void Tfrmmain::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Once the user has maximised, minimised or gone full screen, the frame
    // is the user's business.
    if (event->type() == QEvent::WindowStateChange && windowState() != Qt::WindowNoState)
        fittingFrame_ = false;
}

bool Tfrmmain::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // An X11 window manager announces the frame it drew in a property of our
    // window (_NET_FRAME_EXTENTS), and Qt turns that into no event of its own.
    // Any property change while the frame is still unknown is a reason to look
    // again; Qt reads the new margins only after this filter has run, so look
    // from the event loop. The first byte of every X event is its type, 28 for
    // PropertyNotify; the top bit marks events sent by another client.
    if (fittingFrame_ && eventType == "xcb_generic_event_t") {
        const auto type = static_cast<unsigned char>(*static_cast<const char *>(message)) & 0x7f;
        if (type == 28)
            QMetaObject::invokeMethod(this, &Tfrmmain::FitFrame, Qt::QueuedConnection);
    }
    return QWidget::nativeEvent(eventType, message, result);
}

QPoint Tfrmmain::CentredCorner() const
{
    const QRect screenArea = screen()->availableGeometry();
    return screenArea.topLeft() + QPoint((screenArea.width() - kOuterSize.width()) / 2,
                                         (screenArea.height() - kOuterSize.height()) / 2);
}

// The outer size includes the frame a window manager draws, which is known
// only once the manager has taken the window on, some time after it is shown.
// Then, once, the client area shrinks by the frame's margins so that the frame
// comes out at the outer size, centred. After that the window belongs to the
// user: nothing here undoes a move, a resize or a maximise. Without a frame
// (no manager, or one that draws none) nothing is changed at all, so a
// manager that tiles the window is not fought.
//
// The margins count only once the window is on screen: while a manager is
// still taking the window on, the frame it has made may not hold the window
// at its place yet, and margins measured from it are wrong (0, 0, 2, 25 for
// 1, 20, 1, 5 under openbox).
void Tfrmmain::FitFrame()
{
    QWindow *window = windowHandle();
    if (!fittingFrame_ || !window || !window->isExposed() || windowState() != Qt::WindowNoState)
        return;
    const QMargins frame = window->frameMargins();
    // Negative margins come from a frame the manager has not laid out yet.
    if (frame.isNull() || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return;
    fittingFrame_ = false;
    // One request that gives the client's place and size both: a window
    // manager may merge two requests in a row and read the second with the
    // first one's idea of whether the position includes the frame, and the
    // widget would leave out a place it believes unchanged.
    window->setGeometry(
        QRect(CentredCorner() + QPoint(frame.left(), frame.top()), kOuterSize.shrunkBy(frame)));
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

void Tfrmmain::StartJob(form::TFormJob &job)
{
    loader_->Start(job);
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
