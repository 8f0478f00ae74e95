// The yardstick for the window program's start-up: a window of vostrel's size
// with the main window's controls of form/layout.h, each of its kind at its
// fixed place, in Qt's default style and with the font vostrel picks, and no
// program behind them. window_bench starts it in turns with vostrel.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "form/main/layout.h"

namespace form = vostrel::form;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(form::kTitle));
    const QString classic = QString::fromUtf8(form::kFontFace);
    QFont font = QFontDatabase::styles(classic).isEmpty() ? QApplication::font() : QFont(classic);
    font.setPixelSize(form::kFontPixels);
    window.setFont(font);
    const std::array<form::TRect, form::kControlCount> places = form::MainLayout(96);
    for (std::size_t i = 0; i < form::kControlCount; ++i) {
        const form::TControlEntry &entry = form::kLayout[i];
        const QString text = QString::fromUtf8(entry.text);
        QWidget *widget = nullptr;
        switch (entry.kind) {
        case form::TControlKind::Label:
            widget = new QLabel(text, &window);
            break;
        case form::TControlKind::Box:
            widget = new QPlainTextEdit(text, &window);
            break;
        case form::TControlKind::Field:
            widget = new QLineEdit(text, &window);
            break;
        case form::TControlKind::Button:
            widget = new QPushButton(text, &window);
            break;
        default:
            return 1; // the main window has no other kind
        }
        widget->setGeometry(places[i].left, places[i].top, places[i].width, places[i].height);
        widget->setVisible(!entry.Has(form::kHidden));
    }
    window.resize(form::kOuterWidth, form::kOuterHeight);
    window.show();
    return QApplication::exec();
}
