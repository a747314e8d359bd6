#pragma once

#include "core/platform/scoped_override.h"

#include <QString>
#include <functional>

class QWidget;

namespace margrove {

// Shows an error the way the editor reports every error: a critical message
// box captioned with the application's name. A file it concerns, if given, is
// named on an informative line under the text.
void showErrorBox(const QString& text, const QString& concernedFile = {});

using ErrorReporter = std::function<void(const QString& text)>;

// Hands every error to reporter instead of the box while it lives, for tests.
class ErrorReporterOverride : public ScopedOverride<ErrorReporter> {
public:
    explicit ErrorReporterOverride(ErrorReporter reporter);
};

// Runs a handler; an error that leaves it is reported in the error box and
// the program goes on. The one place where handler errors are caught.
void runGuarded(const std::function<void()>& handler);

} // namespace margrove
