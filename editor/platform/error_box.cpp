#include "editor/platform/error_box.h"

#include "core/platform/error_text.h"
#include "core/platform/io_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <algorithm>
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

// A box sized to a short text is so narrow that a window manager cuts its
// title short; room for the title and the title bar's icon and buttons.
void widenForTitle(QMessageBox& box) {
    constexpr int TitleBarControls = 200;
    constexpr int SmallestWidth = 320;
    const int width = std::max(
        SmallestWidth, box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarControls);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid)
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void showErrorBox(const QString& text, const QString& concernedFile, const QString& note) {
    QString shown = QString::fromStdU16String(errorBoxText(text.toStdU16String()));
    if (reporter()) {
        reporter()(shown);
        return;
    }
    QMessageBox box(QMessageBox::Critical, applicationTitle(), shown, QMessageBox::Ok);
    // The full path, so that the user knows which file to look at whatever
    // the working folder, on a line of its own; the note wraps. Both are
    // shown as they are, never read as markup.
    QString informative;
    if (!concernedFile.isEmpty())
        informative = QStringLiteral("<p style=\"white-space:pre\">") +
                      (QStringLiteral("File: ") + QFileInfo(concernedFile).absoluteFilePath())
                          .toHtmlEscaped() +
                      QStringLiteral("</p>");
    for (const QString& line : note.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        informative += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    if (!informative.isEmpty())
        box.setInformativeText(informative);
    widenForTitle(box);
    box.exec();
}

ErrorReporterOverride::ErrorReporterOverride(ErrorReporter replacement)
    : ScopedOverride(reporter(), std::move(replacement)) {}

void runGuarded(const std::function<void()>& handler, const ErrorNote& note) {
    try {
        handler();
    } catch (const InOutError& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()), QFile::decodeName(error.path().c_str()),
                     note ? note(error) : QString());
    } catch (const std::exception& error) {
        showErrorBox(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace margrove
