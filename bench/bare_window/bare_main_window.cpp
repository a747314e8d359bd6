#include "app/main_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

// An empty main window of the editor's size, and nothing else: the floor
// against which the editor's memory is measured.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    window.resize(margrove::TForm1::DesignedClientWidth,
                  margrove::TForm1::DesignedClientHeight + QMenuBar().sizeHint().height());
    window.show();
    return QApplication::exec();
}
