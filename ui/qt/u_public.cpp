#include "u_public.h"

#include <QDir>
#include <QStandardPaths>

#include "ansicodec.h"

namespace vostrel {

namespace {

// Most field texts are plain digits and blanks, and a pasted results box can
// be megabytes long; plain ASCII needs no real conversion.
bool IsAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

std::string ToAnsi(const QString &text)
{
    if (IsAscii(text)) {
        const QByteArray latin = text.toLatin1();
        return std::string(latin.constData(), static_cast<std::size_t>(latin.size()));
    }
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString FromAnsi(std::string_view bytes)
{
    const std::string utf8 = AnsiToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString GetShellFolder(const QString &name)
{
    QStandardPaths::StandardLocation location;
    if (name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0)
        location = QStandardPaths::DesktopLocation;
    else
        return {};
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir(path).exists())
        return {};
    return path;
}

} // namespace vostrel
