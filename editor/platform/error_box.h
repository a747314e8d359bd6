#pragma once

#include "core/base/scoped_override.h"

#include <QString>
#include <functional>

class QWidget;

namespace margrove {

class InOutError;

// Shows an error the way the editor reports every error: a critical message
// box captioned with the application's name. A file it concerns, if given, is
// named on an informative line under the text, and a note, if given, follows
// it, one paragraph a line.
void showErrorBox(const QString& text, const QString& concernedFile = {}, const QString& note = {});

// What a handler's error box adds for an input/output error that leaves it,
// to say what to do next; empty for nothing.
using ErrorNote = std::function<QString(const InOutError& error)>;

using ErrorReporter = std::function<void(const QString& text)>;

// Hands every error to reporter instead of the box while it lives, for tests.
class ErrorReporterOverride : public ScopedOverride<ErrorReporter> {
public:
    explicit ErrorReporterOverride(ErrorReporter reporter);
};

// Runs a handler; an error that leaves it is reported in the error box, with
// note's words for an input/output error, and the program goes on. The one
// place where handler errors are caught.
void runGuarded(const std::function<void()>& handler, const ErrorNote& note = {});

} // namespace margrove
