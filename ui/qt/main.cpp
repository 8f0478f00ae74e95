// The window program: the application, its one window, the event loop.
#include <QApplication>

#include <csignal>

#include "ui/qt/kit/u_public.h"
#include "ui/qt/main/u_main.h"

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // Past a file-size limit a save must fail with an error box, not kill us.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication application(argc, argv);
    // The name only: a display name would be added to every window title,
    // and the save dialog must keep the system's own title.
    QApplication::setApplicationName(vostrel::kAppTitle);
    vostrel::InstallQtTranslation();
    // Ties the window to its menu entry and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vostrel.Vostrel"));

    // What the windows share, made before the first of them and left after the last.
    vostrel::form::TSession session;
    vostrel::Tfrmmain frmmain(session);
    frmmain.show();
    return QApplication::exec();
}
