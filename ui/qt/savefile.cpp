#include "savefile.h"

#include <QDir>
#include <QFile>

#include "safewrite.h"
#include "u_public.h"

namespace vostrel {

void SaveAnsiText(const QString &path, std::string_view bytes)
{
    // The name as Qt's own file access spells it.
    form::ThrowIfNotWritten(WriteFileSafely(QFile::encodeName(path).toStdString(), bytes),
                            ToAnsi(QDir::toNativeSeparators(path)));
}

} // namespace vostrel
