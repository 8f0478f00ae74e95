// The program's modal boxes: the plain message box, the error display that
// every failed handler ends in, and the question of the ledger's removal.
#pragma once

#include <string_view>

class QString;
class QWidget;

namespace vostrel {

// The least width of a box captioned title at which a window manager has room
// to show the caption in the frame.
int CaptionRoom(const QString &title);

// No icon, the application title as caption, one button "确定".
void ShowMessage(QWidget *parent, std::string_view ansiText);

// Stop icon, the application title as caption, one OK button; a full stop is
// added when the text's last byte sorts after '.'.
void ShowError(QWidget *parent, std::string_view ansiText);

// Question icon, the application title as caption, the buttons 是 and 否
// (Qt's own, in its translation), 否 the default: what is asked cannot be
// undone. True for 是.
bool AskYesNo(QWidget *parent, std::string_view ansiText);

} // namespace vostrel
