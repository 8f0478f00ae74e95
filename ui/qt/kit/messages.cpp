#include "messages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "texts.h"
#include "u_public.h"

namespace vostrel {

namespace {

// A box as narrow as a short message ("成功保存！") leaves the window
// manager no room for the caption between the frame's icon and its buttons.
// The box sizes itself from its layout, so a spacer in the layout widens it.
void MakeRoomForCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(CaptionRoom(box.windowTitle()) - grid->contentsMargins().left() -
                                      grid->contentsMargins().right(),
                                  0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Give the window back the keyboard once its box is gone: without a window
// manager (or with a lax one) nobody else does, and the handler that showed
// the box goes on to set the focus.
void ShowModal(QMessageBox &box, QWidget *parent)
{
    MakeRoomForCaption(box);
    box.exec();
    if (parent)
        parent->activateWindow();
}

} // namespace

int CaptionRoom(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true); // title bars often draw the caption in bold
    const QFontMetrics metrics(font);
    // The frame's icon and its minimise, maximise and close buttons, each
    // about twice the height of a line, with some room between them.
    return metrics.horizontalAdvance(title) + 10 * metrics.height();
}

void ShowMessage(QWidget *parent, std::string_view ansiText)
{
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, FromAnsi(ansiText), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.addButton(QString::fromUtf8(form::kOkButtonText), QMessageBox::AcceptRole);
    ShowModal(box, parent);
}

void ShowError(QWidget *parent, std::string_view ansiText)
{
    QMessageBox box(QMessageBox::Critical, kAppTitle, FromAnsi(ErrorDisplayText(ansiText)), QMessageBox::Ok,
                    parent);
    box.setTextFormat(Qt::PlainText);
    ShowModal(box, parent);
}

bool AskYesNo(QWidget *parent, std::string_view ansiText)
{
    QMessageBox box(QMessageBox::Question, kAppTitle, FromAnsi(ansiText), QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    ShowModal(box, parent);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

} // namespace vostrel
