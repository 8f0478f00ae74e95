/*
 * Links the forms' GBK byte strings and plain data to Qt widgets and dialogs. Text crosses the
 * codec as UTF-8 in both directions, with a shortcut for pure ASCII. Forms read and write
 * label-like widgets through one pair of calls, which reach into a scrolled summary for its label.
 * The file dialog, number fields, the Chinese Qt translation and the desktop folder are set up
 * here from the forms' descriptions.
 */
#include "u_public.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

#include "ansicodec.h"

namespace vostrel {

std::string ToAnsi(const QString &text)
{
    // Plain ASCII, the usual field text, passes the codec unchanged.
    const QByteArray utf8 = text.toUtf8();
    // The text goes through UTF-8 on its way to GBK.
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QString QtFilter(const form::TFileFilter &filter)
{
    // Patterns separated by ';' are separated by blanks for Qt: "*.txt;*.csv" becomes "*.txt
    // *.csv".
    QString patterns = QString::fromUtf8(filter.patterns).replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt's "*.*" would leave out every name without a dot.
    if (patterns == QLatin1String("*.*"))
        patterns = QStringLiteral("*");
    // The filter's name, followed by its patterns in brackets.
    return QString::fromUtf8(filter.name) + QLatin1Char('(') + patterns + QLatin1Char(')');
}

// Latin-1 decoding equals ASCII for bytes below 0x80, so the UTF-8 round trip below is skipped for
// such text.
QString FromAnsi(std::string_view bytes)
{
    // A pasted results box can be megabytes of ASCII; it needs no conversion.
    if (IsAscii(bytes))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string utf8 = AnsiToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::optional<std::string> AskOpenFile(QWidget *parent, const char *title,
                                       std::span<const form::TFileFilter> filters, const std::string &folder)
{
    QStringList qtFilters;
    for (const form::TFileFilter &filter : filters)
        qtFilters << QtFilter(filter);
    // fromStdString reads the folder as UTF-8.
    const QString start = folder.empty() ? QDir::homePath() : QString::fromStdString(folder);
    const QString path = QFileDialog::getOpenFileName(parent, QString::fromUtf8(title), start,
                                                      qtFilters.join(QStringLiteral(";;")));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    // Returned with the platform's separators, encoded as UTF-8.
    return QDir::toNativeSeparators(path).toStdString();
}

QDoubleSpinBox *NewNumberField(const form::TNumberRange &range, QWidget *window)
{
    auto *spin = new QDoubleSpinBox(window);
    // Decimals come first because a QDoubleSpinBox rounds its range and its value to the current
    // decimals; the value comes after the range so that it is clamped to it.
    spin->setDecimals(range.decimals);
    spin->setRange(range.minimum, range.maximum);
    spin->setSingleStep(range.step);
    spin->setValue(range.value);
    spin->setSuffix(QString::fromUtf8(range.suffix));
    // Qt shows this text in place of the number whenever the value equals the minimum.
    spin->setSpecialValueText(QString::fromUtf8(range.zeroText));
    // The window's eventFilter then sees this field's key presses, where it calls
    // EnterInNumberField.
    spin->installEventFilter(window);
    return spin;
}

bool EnterInNumberField(QObject *watched, QEvent *event)
{
    auto *spin = qobject_cast<QDoubleSpinBox *>(watched);
    if (!spin || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Commits the typed text into the value before the caller acts on Enter; returning true tells
    // the caller to consume the key.
    spin->interpretText();
    return true;
}

bool InstallQtTranslation(const QString &folder)
{
    // Parented to the application so that it lives as long as the program; if the load fails,
    // unique_ptr deletes it.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // An empty folder means the directory where Qt keeps its translations.
    const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), where))
        return false;
    // Ownership passes to the application only after a successful load.
    QCoreApplication::installTranslator(translator.release());
    return true;
}

QString GetShellFolder(const QString &name)
{
    // Only "Desktop", in any letter case, is known; any other name gives an empty text.
    if (name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) != 0)
        return {};
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (path.isEmpty() || !QDir(path).exists())
        return {};
    return path;
}

std::optional<QString> WidgetText(const QWidget *widget)
{
    // Label, line edit and button are distinct types, so the order of these tests does not change
    // the result.
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return std::nullopt;
}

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

QWidget *NewScrolledSummary(QLabel *label, QWidget *window)
{
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A resizable area keeps the label as wide as the area, so long lines wrap instead of needing
    // a horizontal bar.
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *area = new QScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(label);
    // Both backgrounds stay unpainted, so the window's own background shows behind the summary.
    area->viewport()->setAutoFillBackground(false);
    label->setAutoFillBackground(false);
    return area;
}

QWidget *LabelOf(QWidget *control)
{
    // A scroll area stands for its label, and any other control stands for itself.
    if (auto *area = qobject_cast<QScrollArea *>(control))
        return area->widget();
    return control;
}

} // namespace vostrel
