// Program-wide data and helpers of the window program.
#pragma once

#include <QString>

class QLabel;

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "form/main/u_main.h"

class QDoubleSpinBox;
class QEvent;
class QObject;
class QWidget;

namespace vostrel {

// An error raised inside a handler, shown by the error display.
using form::TAppError;

// The title of the application, its window and every message box.
inline const QString kAppTitle = QStringLiteral("Vostrel");

// The text codec between the toolkit's Unicode strings and the GBK bytes the
// engine works on. A character GBK lacks becomes "?".
std::string ToAnsi(const QString &text);
QString FromAnsi(std::string_view bytes);

// The text of a label, a single-line field or a button, as the forms read and
// write them; nothing (false) for any other widget.
std::optional<QString> WidgetText(const QWidget *widget);
bool SetWidgetText(QWidget *widget, const QString &text);

// A form's file filter as Qt writes one: "名称(*.txt *.csv)".
QString QtFilter(const form::TFileFilter &filter);

// Shows the open dialog with this title (UTF-8) and these filters in folder
// (the home folder when empty); the chosen file's path (UTF-8), or nothing
// on cancel.
std::optional<std::string> AskOpenFile(QWidget *parent, const char *title,
                                       std::span<const form::TFileFilter> filters, const std::string &folder);

// A number field as the form's range describes it, in a window that watches
// it for Enter with EnterInNumberField.
QDoubleSpinBox *NewNumberField(const form::TNumberRange &range, QWidget *window);
// A summary of many lines: the label, word-wrapped and selectable, in a
// frameless area that scrolls vertically, so that every line stays within
// reach in a small window. Returns the area, which takes the label.
QWidget *NewScrolledSummary(QLabel *label, QWidget *window);
// The widget that shows a control's text: the label of a scrolled summary,
// any other control itself.
QWidget *LabelOf(QWidget *control);
// Whether the event is Enter in a number field, whose typed text is taken
// first: a number field has no returnPressed of its own, and Enter there
// presses the window's default button as it does in a text field.
bool EnterInNumberField(QObject *watched, QEvent *event);

// Qt's own texts (the save dialog, the standard buttons, a text box's context
// menu) in Simplified Chinese whatever the locale, from Qt's translations in
// folder (by default where Qt keeps them). Returns false and changes nothing
// when the translation is not there; the program then runs with Qt's English.
bool InstallQtTranslation(const QString &folder = {});

// The path of the per-user shell folder "Desktop", or an empty text: from the
// XDG user directories, and only when the folder exists.
QString GetShellFolder(const QString &name);

} // namespace vostrel
