#include "toolwindow.h"

#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

#include "loadthread.h"
#include "messages.h"

namespace vostrel {

TQtToolWindow::TQtToolWindow(const TQtToolShape &shape, QWidget *parent)
    : QWidget(parent), controls_(this, shape.controls), shape_(shape)
{
    setObjectName(QLatin1String(shape.name));
    setWindowFlag(Qt::Window);
    if (shape.title)
        setWindowTitle(QString::fromUtf8(shape.title));
    // Closing the main window still ends the program while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (shape.minWidth == shape.width && shape.minHeight == shape.height)
        setFixedSize(shape.width, shape.height);
    else
        setMinimumSize(shape.minWidth, shape.minHeight);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] { Escape(); });
}

TQtToolWindow::~TQtToolWindow() = default;

void TQtToolWindow::MakeLoader(std::function<void(int elapsedMs)> tick, std::function<void()> finished)
{
    loader_ = new TLoadThread(std::move(tick), std::move(finished), this);
}

void TQtToolWindow::StartLoader(form::TFormJob &job)
{
    loader_->Start(job);
}

void TQtToolWindow::StopLoader(const std::function<void()> &cancel)
{
    if (loader_ && loader_->Running()) {
        cancel();
        loader_->Wait();
    }
}

void TQtToolWindow::ErrorBox(std::string_view ansiText)
{
    ShowError(this, ansiText);
}

void TQtToolWindow::InfoBox(std::string_view ansiText)
{
    ShowMessage(this, ansiText);
}

bool TQtToolWindow::YesNoBox(std::string_view ansiText)
{
    return AskYesNo(this, ansiText);
}

void TQtToolWindow::BusyCursor(bool busy)
{
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TQtToolWindow::FitScreen()
{
    const QScreen *shown = screen();
    QSize size(shape_.width, shape_.height);
    if (!shown) {
        resize(size);
        return;
    }
    const QRect area = shown->availableGeometry();
    const QSize frame(16, 48);
    size = size.boundedTo(area.size() - frame).expandedTo(minimumSize());
    resize(size);
    move(area.left() + (area.width() - size.width()) / 2,
         area.top() + std::max(0, (area.height() - size.height() - frame.height()) / 2));
}

void TQtToolWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a close: the files may have changed meanwhile. The
    // first show follows FormCreate, which has just read them; a window
    // coming back from an icon (a spontaneous show) is no new look either.
    if (shownOnce_ && !event->spontaneous())
        Reopened();
    shownOnce_ = true;
}

void TQtToolWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlaceControls();
}

} // namespace vostrel
