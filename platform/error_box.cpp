#include "platform/error_box.h"

#include "platform/error_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <exception>

namespace margrove {

namespace {

ErrorReporter& reporter() {
    static ErrorReporter current;
    return current;
}

QString applicationTitle() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

void showErrorBox(const QString& text) {
    QString shown = QString::fromStdU16String(errorBoxText(text.toStdU16String()));
    if (reporter()) {
        reporter()(shown);
        return;
    }
    QMessageBox::critical(nullptr, applicationTitle(), shown);
}

void setErrorReporter(ErrorReporter newReporter) {
    reporter() = std::move(newReporter);
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace margrove
