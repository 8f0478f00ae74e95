// The Save command's dialog and file writing on Qt.
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "u_main.h"
#include "ui/qt/kit/u_public.h"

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
    savedlg->setNameFilter(QtFilter(form::kSaveFilter));
    savedlg->selectNameFilter(QtFilter(form::kSaveFilter));
    savedlg->setDefaultSuffix(QString::fromUtf8(form::kSaveExtension));
    // Without a desktop folder, the home folder: the dialog's own default
    // would be the current folder, which for a program started from a
    // terminal or a menu says nothing to the user.
    savedlg->setDirectory(saveFolder_.isEmpty() ? QDir::homePath() : saveFolder_);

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
    // The name as Qt's own file access spells it in the locale's encoding.
    return WriteFileSafely(QFile::encodeName(QString::fromStdString(path)).toStdString(), bytes);
}

} // namespace vostrel
