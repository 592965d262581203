// The reference for start-up: a minimal Qt Widgets program showing one empty window.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(700, 620);
    window.show();
    return QApplication::exec();
}
