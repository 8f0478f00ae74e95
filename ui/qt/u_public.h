// Program-wide data and helpers of the window program.
#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "frmmain.h"

namespace vostrel {

// An error raised inside a handler, shown by the error display.
using form::TAppError;

// The title of the application, its window and every message box.
inline const QString kAppTitle = QStringLiteral("Vostrel");

// The text codec between the toolkit's Unicode strings and the GBK bytes the
// engine works on. A character GBK lacks becomes "?".
std::string ToAnsi(const QString &text);
QString FromAnsi(std::string_view bytes);

// The path of a per-user shell folder such as "Desktop", or an empty text:
// from the XDG user directories, and only when the folder exists.
QString GetShellFolder(const QString &name);

} // namespace vostrel
