// What the window benchmarks share: the program's main window on a session
// of its own, a note of a widget's first paint, and a draws file of 10,000
// made-up draws.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <string>

#include "form/session/session.h"
#include "ui/qt/main/u_main.h"

namespace vostrel::bench {

struct TWindow {
    form::TSession session; // what the program's windows share
    Tfrmmain window{session};
    QLineEdit *edtcode = window.findChild<QLineEdit *>("edtcode");
    QLineEdit *edtreima = window.findChild<QLineEdit *>("edtreima");
    QLineEdit *edtdanma = window.findChild<QLineEdit *>("edtdanma");
    QPlainTextEdit *memcode = window.findChild<QPlainTextEdit *>("memcode");

    TWindow()
    {
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }
};

// Notes the first paint of the widget it watches.
class TPaintSeen : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
    bool seen = false;
};

// 10,000 made-up draws at path, as the draws file holds them.
void WriteTenThousandDraws(const std::string &path);

} // namespace vostrel::bench
