#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Without a display Qt would abort with a backtrace; say it in one line.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "margrove: no display found (DISPLAY is not set); "
                             "start it inside a graphical session.\n");
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("margrove"));
    margrove::createWindows();
    margrove::Form1->show();
    QApplication::exec();
    return 0;
}
