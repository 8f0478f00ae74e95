/*
 * Implements the helpers declared in uitest.h. ExpectModals polls for the active modal widget
 * every 5 ms while the trigger runs, records each new one and answers it through its responder
 * from a deferred timer, then waits until no modal is left. While it runs, the file-wide flag
 * expecting is set, so TUnexpectedModalGuard, polling every 50 ms, leaves those boxes alone; at
 * other times the guard counts, records and closes any modal it sees.
 */
#include "uitest.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>

namespace vostrel::test {

namespace {

// Shared by ExpectModals and every guard; it is true only while ExpectModals is waiting.
bool expecting = false;

TModalSeen Describe(QWidget *modal)
{
    TModalSeen seen;
    seen.shown = true;
    seen.title = modal->windowTitle();
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.size = modal->size();
    // This is true if any override cursor is set at the moment the box is first seen.
    seen.busyCursor = QGuiApplication::overrideCursor() != nullptr;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text().remove(QLatin1Char('&'));
    }
    return seen;
}

// A message box gets its first listed button clicked. Any other dialog is rejected, and any other
// widget is closed.
void PressFirstButton(QWidget *modal)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (!box->buttons().isEmpty()) {
            box->buttons().constFirst()->click();
            return;
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

QList<TModalSeen> ExpectModals(const std::function<void()> &trigger,
                               const QList<std::function<void(QWidget *)>> &responders, int timeoutMs)
{
    QList<TModalSeen> seen;
    QWidget *current = nullptr;
    QTimer poll;
    poll.setInterval(5);
    // The lambda captures locals by reference, which holds because poll dies with this call. If
    // the trigger blocks in a nested event loop, the timer still fires inside it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            current = nullptr; // the next box may reuse the address of the last
        if (!modal || modal == current || seen.size() >= responders.size())
            return;
        current = modal;
        seen << Describe(modal);
        // Passing modal as the context drops the answer if the box is destroyed first.
        const auto respond = responders.at(seen.size() - 1);
        // Answer from the event loop, not from inside this timer slot.
        QTimer::singleShot(0, modal,
                           [modal, respond] { respond ? respond(modal) : PressFirstButton(modal); });
    });
    expecting = true;
    poll.start();
    trigger();
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < responders.size() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    // Let the last box close before going on.
    while (QApplication::activeModalWidget() && clock.elapsed() < timeoutMs)
        QTest::qWait(5);
    expecting = false;
    // The test is marked failed, but seen is still returned and may be shorter than responders.
    if (seen.size() < responders.size())
        QTest::qFail(
            qPrintable(
                QStringLiteral("expected %1 modal boxes, saw %2").arg(responders.size()).arg(seen.size())),
            __FILE__, __LINE__);
    return seen;
}

TModalSeen ExpectModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &respond,
                       int timeoutMs)
{
    const QList<TModalSeen> seen = ExpectModals(trigger, {respond}, timeoutMs);
    // With no box seen, this yields a default TModalSeen whose shown is false.
    return seen.isEmpty() ? TModalSeen{} : seen.constFirst();
}

TUnexpectedModalGuard::TUnexpectedModalGuard()
{
    // The timer is parented to the guard, so it stops when the guard is destroyed.
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || expecting)
            return;
        ++count_;
        // Only the text is kept, which is empty for anything but a message box.
        last_ = Describe(modal).text;
        PressFirstButton(modal);
    });
    poll->start();
}

void ClickInto(QWidget *widget)
{
    // Clicks 5 pixels in from the left edge, halfway down.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget->height() / 2));
}

void TypeInto(QWidget *widget, const QString &text)
{
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

void SetOffscreenUnlessSet()
{
    // A platform already set in the environment is kept, so a run can be made visible.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace vostrel::test
