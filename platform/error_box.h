#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace margrove {

// Shows an error the way the editor reports every error: a critical message
// box captioned with the application's name. A file it concerns, if given, is
// named on an informative line under the text.
void showErrorBox(const QString& text, const QString& concernedFile = {});

// Replaces the box, for tests; an empty function restores it.
using ErrorReporter = std::function<void(const QString& text)>;
void setErrorReporter(ErrorReporter reporter);

// Runs a handler; an error that leaves it is reported in the error box and
// the program goes on. The one place where handler errors are caught.
void runGuarded(const std::function<void()>& handler);

} // namespace margrove
