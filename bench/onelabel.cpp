// The yardstick for the window program's start-up: a window of vostrel's
// size whose only child is one label at a fixed place, as vostrel's first
// label is. A fixed geometry matters: a top-level label would measure its text
// before mapping and so pay for a font lookup vostrel's fixed layout skips.
// window_bench starts it side by side with vostrel.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "form/main/layout.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vostrel"));
    window.resize(vostrel::form::kOuterWidth, vostrel::form::kOuterHeight);
    const vostrel::form::TControlEntry &first = vostrel::form::kLayout.front();
    QLabel label(QString::fromUtf8(first.text), &window);
    const vostrel::form::TRect place = vostrel::form::MainLayout(96).front();
    label.setGeometry(place.left, place.top, place.width, place.height);
    window.show();
    return QApplication::exec();
}
