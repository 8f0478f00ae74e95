// Saving the results box: the real file dialog, real files, and the failures
// that must never cost the user an earlier file.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "process.h"
#include "reference.h"
#include "texts.h"
#include "ui/qt/kit/messages.h"
#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"
#include "uitest.h"

using namespace vostrel;
using namespace vostrel::test;

namespace {

// Compared exactly against the text of the box the window shows after a save works, so a success
// is told apart from any failure box by its words alone.
const QString kSaved = QStringLiteral("成功保存！");

// The bytes a save must write after the draw 000 is filtered, taken from reference::Results for
// the digits 0, 0, 0; the tests type "000" before saving, so the file can be checked byte for
// byte.
std::string DrawZeroText()
{
    return reference::Results({0, 0, 0});
}

} // namespace

// Each test gets a fresh folder and a main window whose save dialog is scripted through
// window->answer; the tests that need the toolkit's own file dialog build a plain Tfrmmain of
// their own beside it.
class SaveTest : public QObject {
    Q_OBJECT

private:
    // Reset in cleanup only after the session is closed, so the window is gone before its folder
    // is removed.
    std::unique_ptr<TTempDir> dir;
    TWindowSession<TScriptedSaveWindow> session;
    std::unique_ptr<TScriptedSaveWindow> &window = session.window;
    // Set in init to a folder whose name holds a space, so the path read back from user-dirs.dirs
    // must keep that space to compare equal.
    QString desktop;

    QPlainTextEdit *box() { return Find<QPlainTextEdit>(window.get(), "memcode"); }
    QPushButton *saveButton() { return Find<QPushButton>(window.get(), "btnsave"); }
    // An absolute path for name inside this test's folder.
    QString path(const char *name) { return QString::fromStdString(*dir / name); }

    // Typing the draw and pressing Return in edtcode is what fills the results box that a later
    // save writes.
    void filter(const char *draw)
    {
        TypeInto(Find<QLineEdit>(window.get(), "edtcode"), QString::fromLatin1(draw));
        QTest::keyClick(Find<QLineEdit>(window.get(), "edtcode"), Qt::Key_Return);
    }

    // Saves through the scripted dialog; returns what the boxes said.
    QList<TModalSeen> saveTo(const QString &file, int boxes = 1)
    {
        // Must be set before the click, since the scripted dialog hands this name back as the
        // chosen file.
        window->answer = file;
        // boxes is the number of message boxes the save is expected to show; each gets an empty
        // responder.
        QList<std::function<void(QWidget *)>> responders;
        for (int i = 0; i < boxes; ++i)
            responders << std::function<void(QWidget *)>{};
        // The click runs inside ExpectModals so every modal box the save opens is caught and its
        // text returned.
        return ExpectModals([&] { QTest::mouseClick(saveButton(), Qt::LeftButton); }, responders);
    }

    // The texts of a dialog's buttons without their shortcut marks.
    static QStringList ButtonTexts(QWidget *dialog)
    {
        QStringList texts;
        const auto *buttonBox = dialog->findChild<QDialogButtonBox *>();
        if (!buttonBox)
            return texts;
        for (QAbstractButton *button : buttonBox->buttons())
            texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
        // Sorted so the comparison does not depend on which side of the box a platform puts each
        // button.
        texts.sort(); // in the order of their texts, not of the layout
        return texts;
    }

    static void typeIntoDialog(QWidget *modal, const QString &name)
    {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        // Typed key by key and ended with Return, so the dialog accepts the name through its own
        // handling, as it would for a user.
        QTest::keyClicks(nameEdit, name);
        QTest::keyClick(nameEdit, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // A new folder per test, so files left by one test never meet the next.
        dir = std::make_unique<TTempDir>();
        // A desktop folder of our own, announced the way the desktop does it.
        QDir().mkpath(path("config"));
        // Written into XDG_CONFIG_HOME before the session opens, the user-dirs.dirs line names
        // this folder as the desktop.
        QDir().mkpath(path("Desk top"));
        desktop = path("Desk top");
        WriteFileBytes(*dir / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop.toStdString() + "\"\n");
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());

        session.Open();
    }

    void cleanup()
    {
        // The window closes first and the folder goes after it.
        session.Close();
        dir.reset();
    }

    void desktopFolderComesFromTheUserDirectories()
    {
        QCOMPARE(GetShellFolder(QStringLiteral("Desktop")), desktop);
        // Once the named folder is gone, GetShellFolder answers empty rather than a path that no
        // longer exists; an unknown folder name answers empty too.
        QDir(desktop).removeRecursively();
        QCOMPARE(GetShellFolder(QStringLiteral("Desktop")), QString());
        QCOMPARE(GetShellFolder(QStringLiteral("NoSuchFolder")), QString());
    }

    void realDialogSavesOnTheDesktop()
    {
        // Replace the scripted dialog by the real one for this test.
        auto real = std::make_unique<Tfrmmain>();
        real->show();
        QVERIFY(QTest::qWaitForWindowExposed(real.get()));
        TypeInto(Find<QLineEdit>(real.get(), "edtcode"), "000");
        QTest::keyClick(Find<QLineEdit>(real.get(), "edtcode"), Qt::Key_Return);
        auto *save = Find<QPushButton>(real.get(), "btnsave");

        QStringList filters, buttons;
        QString directory, defaultSuffix, typedName;
        // Starts true so the check that no overwrite question is asked fails unless the dialog was
        // really inspected.
        bool overwritePrompt = true;
        auto inspectAndType = [&](QWidget *modal, const QString &name) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            filters = dialog->nameFilters();
            directory = dialog->directory().absolutePath();
            defaultSuffix = dialog->defaultSuffix();
            typedName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            overwritePrompt = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            buttons = ButtonTexts(dialog);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("文本文件(*.txt)"));
            typeIntoDialog(modal, name);
        };

        // A name without .txt gets it.
        QList<TModalSeen> seen = ExpectModals([&] { QTest::mouseClick(save, Qt::LeftButton); },
                                              {[&](QWidget *m) { inspectAndType(m, "results"); }, {}});
        // Two modals: the file dialog, then the box that reports the save.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].className, QStringLiteral("QFileDialog"));
        QCOMPARE(seen[0].title, QStringLiteral("另存为")); // the toolkit's own title for saving
        QCOMPARE(buttons, (QStringList{QStringLiteral("保存"), QStringLiteral("取消")}));
        QCOMPARE(seen[1].text, kSaved);
        QCOMPARE(filters, QStringList{QStringLiteral("文本文件(*.txt)")});
        QCOMPARE(directory, desktop);
        QCOMPARE(defaultSuffix, QStringLiteral("txt"));
        // The dialog opens with an empty name field, not one filled in from before.
        QCOMPARE(typedName, QString());
        // No overwrite question, which is why the later save over results.txt shows only two
        // modals.
        QVERIFY(!overwritePrompt);
        // The typed "results" gains .txt from the default suffix.
        QCOMPARE(ReadFileBytes(desktop.toStdString() + "/results.txt"), DrawZeroText());

        // The next Save starts on the desktop with an empty name again, and
        // replaces the file without a question.
        QDir().mkpath(path("elsewhere"));
        // An absolute path typed into the dialog saves elsewhere, yet the check at the next save
        // shows the dialog still opening on the desktop.
        seen = ExpectModals([&] { QTest::mouseClick(save, Qt::LeftButton); },
                            {[&](QWidget *m) { inspectAndType(m, path("elsewhere") + "/other.txt"); }, {}});
        QCOMPARE(ReadFileBytes(*dir / "elsewhere/other.txt"), DrawZeroText());
        // The box is edited by hand, so the last save must write what the box holds, not the draw.
        Find<QPlainTextEdit>(real.get(), "memcode")->setPlainText(QStringLiteral("edited"));
        seen = ExpectModals([&] { QTest::mouseClick(save, Qt::LeftButton); },
                            {[&](QWidget *m) { inspectAndType(m, "results.txt"); }, {}});
        QCOMPARE(directory, desktop);
        QCOMPARE(typedName, QString());
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[1].text, kSaved);
        QCOMPARE(ReadFileBytes(desktop.toStdString() + "/results.txt"), std::string("edited"));
    }

    void withoutDesktopTheDialogOpensAtHome()
    {
        // HOME is put back at 695, before any check, so a failing comparison cannot leave it
        // changed for later tests.
        const QByteArray savedHome = qgetenv("HOME");
        QDir().mkpath(path("home"));
        qputenv("HOME", path("home").toUtf8());
        // With no desktop folder, the dialog must fall back to the new home rather than to the
        // working folder.
        QDir(desktop).removeRecursively();
        auto real = std::make_unique<Tfrmmain>();
        real->show();
        QVERIFY(QTest::qWaitForWindowExposed(real.get()));
        QString directory;
        const TModalSeen seen =
            ExpectModal([&] { QTest::mouseClick(Find<QPushButton>(real.get(), "btnsave"), Qt::LeftButton); },
                        [&](QWidget *modal) {
                            directory = qobject_cast<QFileDialog *>(modal)->directory().absolutePath();
                            qobject_cast<QDialog *>(modal)->reject();
                        });
        qputenv("HOME", savedHome);
        QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
        QCOMPARE(directory, path("home"));
        QVERIFY(directory != QDir::currentPath());
    }

    void cancelWritesNothing()
    {
        auto real = std::make_unique<Tfrmmain>();
        real->show();
        QVERIFY(QTest::qWaitForWindowExposed(real.get()));
        const TModalSeen seen =
            ExpectModal([&] { QTest::mouseClick(Find<QPushButton>(real.get(), "btnsave"), Qt::LeftButton); },
                        [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
        QCOMPARE(seen.className, QStringLiteral("QFileDialog"));
        QCOMPARE(QDir(desktop).entryList(QDir::Files), QStringList());
    }

    void savesTheBoxAsGbkBytes_data()
    {
        QTest::addColumn<QString>("draw");   // filter first, when not empty
        QTest::addColumn<QString>("edited"); // then set the box to this, when not null
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("draw 000") << "000" << QString() << QByteArray::fromStdString(DrawZeroText());
        // An empty box writes an empty file, yet the save still counts as done.
        QTest::newRow("empty box") << "" << QString() << QByteArray();
        QTest::newRow("edited box") << "000" << QStringLiteral("中 123\n456")
                                    << QByteArray("\xD6\xD0 123\n456");
        // A character GBK cannot hold is written as '?', so the file keeps its other characters.
        QTest::newRow("outside GBK") << "" << QStringLiteral("1\u05d02") << QByteArray("1?2");
    }

    void savesTheBoxAsGbkBytes()
    {
        QFETCH(QString, draw);
        QFETCH(QString, edited);
        QFETCH(QByteArray, bytes);
        if (!draw.isEmpty())
            filter(draw.toLatin1());
        if (!edited.isNull())
            box()->setPlainText(edited);
        // Longer than any expected output, so any tail left over from it would show up in the
        // bytes compared.
        WriteFileBytes(*dir / "out.txt", "an earlier, longer file that must be replaced whole");
        const QList<TModalSeen> seen = saveTo(path("out.txt"));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, kSaved);
        // Success is shown without an icon; the failure tests expect the critical one.
        QCOMPARE(seen[0].icon, QMessageBox::NoIcon);
        QCOMPARE(QByteArray::fromStdString(ReadFileBytes(*dir / "out.txt")), bytes);
    }

    void failuresKeepTheEarlierFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing folder") << "missing/out.txt"
                                        << "不能创建文件 %1：文件夹不存在.";
        QTest::newRow("name of a folder") << "folder.txt"
                                          << "不能创建文件 %1：是文件夹.";
        // A path that goes through an existing plain file is reported as a missing folder.
        QTest::newRow("parent is a file") << "earlier.txt/out.txt"
                                          << "不能创建文件 %1：文件夹不存在.";
    }

    void failuresKeepTheEarlierFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        filter("000");
        // Both the folder and earlier.txt are made for every row, so each row also checks that
        // neither is touched.
        QDir().mkpath(path("folder.txt"));
        WriteFileBytes(*dir / "earlier.txt", "earlier");
        const QString full = path(target.toLatin1());
        const QList<TModalSeen> seen = saveTo(full);
        QCOMPARE(seen.size(), 1);
        // The message names the full path the save tried.
        QCOMPARE(seen[0].text, message.arg(full));
        QCOMPARE(seen[0].icon, QMessageBox::Critical);
        QCOMPARE(ReadFileBytes(*dir / "earlier.txt"), std::string("earlier"));
        QVERIFY(QFileInfo(path("folder.txt")).isDir());
        QVERIFY(!QFileInfo::exists(path("missing")));
        // Only earlier.txt stays among the files, so a failed save leaves no file of its own
        // behind.
        QCOMPARE(QDir(dir->path().c_str()).entryList(QDir::Files), QStringList{"earlier.txt"});
    }

    // Devices and FIFOs are written in place: the window must never swap a
    // plain file in for them, whatever the outcome. A FIFO nobody reads is
    // refused at once, as a socket is, each with its own reason.
    void specialFilesStayWhatTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");  // S_IFCHR, S_IFIFO or S_IFSOCK
        QTest::addColumn<int>("minor"); // of a copy of a memory device (major 1)
        QTest::addColumn<QString>("message");
        // Copies of memory devices with major number 1: writing to the null one succeeds, and the
        // full one fails as a full disk does.
        QTest::newRow("null device") << "null" << int(S_IFCHR) << 3 << kSaved;
        QTest::newRow("full device") << "full" << int(S_IFCHR) << 7 << QStringLiteral("写流出错：磁盘已满.");
        QTest::newRow("FIFO without reader")
            << "fifo" << int(S_IFIFO) << 0 << QStringLiteral("不能创建文件 %1：管道没有读取方.");
        QTest::newRow("socket") << "socket" << int(S_IFSOCK) << 0
                                << QStringLiteral("不能创建文件 %1：不是普通文件（管道、设备或套接字）.");
    }

    void specialFilesStayWhatTheyAre()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, minor);
        QFETCH(QString, message);
        filter("000");
        const QByteArray node = QFile::encodeName(path(name.toLatin1()));
        // Making nodes can be refused by the system, and the row is then skipped rather than
        // failed.
        if (mknod(node.constData(), static_cast<mode_t>(type) | 0666, makedev(1, minor)) != 0)
            QSKIP("cannot make device nodes here (needs root)");
        const QList<TModalSeen> seen = saveTo(path(name.toLatin1()));
        QCOMPARE(seen.size(), 1);
        // Only the messages with %1 name the path.
        QCOMPARE(seen[0].text,
                 message.contains(QStringLiteral("%1")) ? message.arg(path(name.toLatin1())) : message);
        struct stat st {};
        QCOMPARE(lstat(node.constData(), &st), 0);
        // The node keeps its type after the save, whatever the outcome.
        QCOMPARE(int(st.st_mode & S_IFMT), type);
        // QDir::System lists special files, so this shows that the node is the folder's only entry
        // and no plain file was put in its place.
        QCOMPARE(QDir(dir->path().c_str()).entryList(QDir::Files | QDir::System), QStringList{name});
    }

    void narrowBoxesShowTheirCaption_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("saved") << false << QByteArray(msg::kSaved.data(), msg::kSaved.size());
        QTest::newRow("write error") << true << QByteArray(msg::kWriteError.data(), msg::kWriteError.size());
    }

    void narrowBoxesShowTheirCaption()
    {
        QFETCH(bool, error);
        QFETCH(QByteArray, text);
        // The narrow message text, handed to the box functions as a string_view.
        const std::string_view ansi(text.constData(), static_cast<std::size_t>(text.size()));
        const TModalSeen seen =
            ExpectModal([&] { error ? ShowError(window.get(), ansi) : ShowMessage(window.get(), ansi); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Vostrel"));
        // The box sizes itself to its contents; the room asked for must win.
        QVERIFY2(seen.size.width() >= CaptionRoom(seen.title),
                 qPrintable(QStringLiteral("%1 < %2").arg(seen.size.width()).arg(CaptionRoom(seen.title))));
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        // The bold title font stands in for how a caption is drawn; the box must be more than 100
        // pixels wider than the title.
        QVERIFY(seen.size.width() > QFontMetrics(titleFont).horizontalAdvance(seen.title) + 100);
    }

    void qtTranslationIsOptional()
    {
        // The program starts with Qt's English when the translation is missing.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // An empty folder has no translation to load, so the install reports failure.
        QVERIFY(!InstallQtTranslation(empty.path()));
        // The one installed at start-up is untouched.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void shortWriteKeepsTheEarlierFile()
    {
        filter("000");
        // A file with a second name is written in place, not replaced: the
        // room for the text is reserved first, so the limit refuses the Save
        // before the earlier text is cut to it.
        for (const bool twin : {false, true}) {
            WriteFileBytes(*dir / "out.txt", "earlier");
            if (twin)
                QCOMPARE(link((*dir / "out.txt").c_str(), (*dir / "twin.txt").c_str()), 0);
            // A file-size limit below the text's size makes the write fall
            // short, as a full disk does. Only the soft limit moves, so it can
            // be lifted.
            rlimit saved{};
            getrlimit(RLIMIT_FSIZE, &saved);
            // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending
            // the test process.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = saved;
            limit.rlim_cur = 1000;
            setrlimit(RLIMIT_FSIZE, &limit);
            const QList<TModalSeen> seen = saveTo(path("out.txt"));
            // The limit and the handler are put back right after the save, before any check can
            // return early.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);

            QCOMPARE(seen.size(), 1);
            // The file-size limit is what the system names, not the disk.
            QCOMPARE(seen[0].text, QStringLiteral("写流出错：文件太大."));
            QCOMPARE(seen[0].icon, QMessageBox::Critical);
            QCOMPARE(ReadFileBytes(*dir / "out.txt"), std::string("earlier"));
            const QStringList names = twin ? QStringList{"out.txt", "twin.txt"} : QStringList{"out.txt"};
            // QDir::Hidden would also list any dot-named file a save left behind; only the
            // expected names may be there.
            QCOMPARE(QDir(dir->path().c_str()).entryList(QDir::Files | QDir::Hidden), names);
            if (twin) {
                QCOMPARE(ReadFileBytes(*dir / "twin.txt"), std::string("earlier"));
                // The second name is removed so the folder is left as the first pass found it.
                QCOMPARE(unlink((*dir / "twin.txt").c_str()), 0);
            }
        }
    }
};

VOSTREL_UI_TEST_MAIN(SaveTest)
#include "save_test.moc"
