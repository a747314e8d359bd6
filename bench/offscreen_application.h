#pragma once

#include <QApplication>

namespace margrove::bench {

// The program's one offscreen application, made by whichever benchmark needs it first.
inline void ensureOffscreenApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "margrove-bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace margrove::bench
