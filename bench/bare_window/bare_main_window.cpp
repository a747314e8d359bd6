#include "editor/app/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

// An empty main window of the editor's size, and nothing else: the floor
// against which the editor's memory and start-up are measured. With
// --with-text it also shows the editor's menu bar and one caption, the floor
// of any window that draws text (its fonts are found and loaded then).
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare main window"));
    int menuBarHeight = QMenuBar().sizeHint().height();
    if (argc > 1 && std::strcmp(argv[1], "--with-text") == 0) {
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.menuBar()->addMenu(QStringLiteral("Editor"));
        window.menuBar()->addAction(QStringLiteral("About"));
        window.setCentralWidget(
            new QLabel(QStringLiteral("Information regarding the parameter or the instruction")));
        menuBarHeight = window.menuBar()->sizeHint().height();
    }
    window.resize(margrove::TForm1::DesignedClientWidth,
                  margrove::TForm1::DesignedClientHeight + menuBarHeight);
    window.show();
    return QApplication::exec();
}
