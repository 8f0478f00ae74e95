// The Save command's dialog and file writing on Qt.
#include <QDir>
#include <QFileDialog>
#include <QSaveFile>

#include "u_main.h"

namespace vostrel {

QString Tfrmmain::ExecuteSaveDialog()
{
    // Every Save starts from a fresh dialog, so nothing chosen the time before
    // (folder, typed name, view) carries over; Qt's own dialog keeps a typed
    // name even through selectFile("").
    delete savedlg;
    savedlg = new QFileDialog(this);
    savedlg->setObjectName(QStringLiteral("savedlg"));
    savedlg->setAcceptMode(QFileDialog::AcceptSave);
    savedlg->setFileMode(QFileDialog::AnyFile);
    savedlg->setOption(QFileDialog::DontConfirmOverwrite, true);
    savedlg->setNameFilter(QStringLiteral("文本文件(*.txt)"));
    savedlg->selectNameFilter(QStringLiteral("文本文件(*.txt)"));
    savedlg->setDefaultSuffix(QStringLiteral("txt"));
    savedlg->setDirectory(saveFolder_.isEmpty() ? QDir::currentPath() : saveFolder_);

    if (savedlg->exec() != QDialog::Accepted || savedlg->selectedFiles().isEmpty())
        return {};
    return savedlg->selectedFiles().constFirst();
}

std::optional<std::string> Tfrmmain::AskSaveFile(const std::string &initialFolder)
{
    saveFolder_ = QString::fromStdString(initialFolder);
    const QString path = ExecuteSaveDialog();
    if (path.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(path).toStdString();
}

TWriteResult Tfrmmain::WriteFile(const std::string &path, std::string_view bytes)
{
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered, so that write() reports what the disk took: a buffered
    // QSaveFile flushes inside commit() and puts a cut-off file in place
    // without a word when that flush falls short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {TWriteResult::Status::CannotCreate, 0};

    // A short write alone does not make commit() fail either: check the count
    // and throw the temporary file away.
    const qint64 size = static_cast<qint64>(bytes.size());
    if (size > 0 && file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        return {TWriteResult::Status::ShortWrite, 0};
    }
    if (!file.commit())
        return {TWriteResult::Status::ShortWrite, 0};
    return {};
}

} // namespace vostrel
