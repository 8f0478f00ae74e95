// The yardstick for the window program's start-up: the least a Qt window with
// one Chinese text can do. window_bench starts it side by side with vostrel.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("缩水结果："));
    label.show();
    return QApplication::exec();
}
