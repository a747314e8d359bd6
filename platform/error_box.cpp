#include "platform/error_box.h"

#include "platform/error_text.h"
#include "platform/io_error.h"

#include <QCoreApplication>
#include <QFile>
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

void showErrorBox(const QString& text, const QString& concernedFile) {
    QString shown = QString::fromStdU16String(errorBoxText(text.toStdU16String()));
    if (reporter()) {
        reporter()(shown);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), shown, QMessageBox::Ok);
    // The full path, so that the user knows which file to look at whatever
    // the working folder; shown as it is, never read as markup.
    if (!concernedFile.isEmpty())
        box.setInformativeText(
            QStringLiteral("<p style=\"white-space:pre\">") +
            (QStringLiteral("File: ") + QFileInfo(concernedFile).absoluteFilePath())
                .toHtmlEscaped() +
            QStringLiteral("</p>"));
    box.exec();
}

ErrorReporterOverride::ErrorReporterOverride(ErrorReporter replacement)
    : ScopedOverride(reporter(), std::move(replacement)) {}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const InOutError& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()), QFile::decodeName(error.path().c_str()));
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace margrove
