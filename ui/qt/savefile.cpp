#include "savefile.h"

#include <QDir>
#include <QFile>

#include "safewrite.h"
#include "u_public.h"

namespace vostrel {

void SaveAnsiText(const QString &path, std::string_view bytes)
{
#ifdef _WIN32
    const QByteArray name = path.toUtf8(); // the writer widens UTF-8 itself
#else
    const QByteArray name = QFile::encodeName(path); // the name as Qt's own file access spells it
#endif
    const TWriteResult result = WriteFileSafely(name.toStdString(), bytes);
    switch (result.status) {
    case TWriteResult::Status::Written:
        return;
    case TWriteResult::Status::CannotCreate:
        throw TAppError(FormatMessage(msg::kCannotCreate, ToAnsi(QDir::toNativeSeparators(path))));
    case TWriteResult::Status::ShortWrite:
        throw TAppError(std::string(msg::kWriteError));
    }
    throw TAppError(std::string(msg::kWriteError));
}

} // namespace vostrel
