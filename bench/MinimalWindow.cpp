// The floor of start-up: a minimal Qt Widgets program that shows one window, the size of the
// splash, and runs until it is ended.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(520, 300);
    window.show();
    return QApplication::exec();
}
