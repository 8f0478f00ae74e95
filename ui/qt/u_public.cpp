/*
 * Converts text between Qt's Unicode strings and the GBK bytes the engine uses, going through
 * UTF-8 and skipping conversion for pure ASCII. It also turns form file filters into Qt's filter
 * syntax, loads Qt's Chinese translation, and looks up the desktop folder. WidgetText and
 * SetWidgetText read and write the text of labels, line edits and buttons without knowing which of
 * these the widget is.
 */
#include "u_public.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

#include "ansicodec.h"

namespace vostrel {

std::string ToAnsi(const QString &text)
{
    // Plain ASCII, the usual field text, passes the codec unchanged.
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString QtFilter(const form::TFileFilter &filter)
{
    // For example, name "文本文件" with patterns "*.txt;*.log" gives "文本文件(*.txt *.log)".
    QString patterns = QString::fromUtf8(filter.patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt's "*.*" would leave out every name without a dot.
    if (patterns == QLatin1String("*.*"))
        patterns = QStringLiteral("*");
    return QString::fromUtf8(filter.name) + QLatin1Char('(') + patterns + QLatin1Char(')');
}

QString FromAnsi(std::string_view bytes)
{
    // A pasted results box can be megabytes of ASCII; it needs no conversion.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = AnsiToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool InstallQtTranslation(const QString &folder)
{
    // If loading fails, the unique_ptr frees the translator; on success it is released to Qt, with
    // the application object as its parent.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // An empty folder means Qt's own installed translations.
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), where))
        return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

QString GetShellFolder(const QString &name)
{
    // Only "Desktop", in any letter case, is recognised; every other name gives an empty path.
    if (name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (path.isEmpty() || !QDir(path).exists())
        return {};
    return path;
}

// Any other widget, such as the plain-text box, gives nullopt; QAbstractButton covers every button
// type.
std::optional<QString> WidgetText(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return std::nullopt;
}

// Returns false and leaves the widget unchanged when it is none of the three kinds.
bool SetWidgetText(QWidget *widget, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else
        return false;
    return true;
}

} // namespace vostrel
