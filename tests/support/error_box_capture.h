#pragma once

#include "editor/platform/error_box.h"

#include <QStringList>
#include <utility>

namespace margrove::testing {

// Catches what the error box would show while it lives, in order; the real
// box comes back when it goes.
class ErrorBoxCapture {
public:
    const QStringList& shown() const { return shown_; }
    // What was shown since the last take.
    QStringList take() { return std::exchange(shown_, {}); }

private:
    QStringList shown_;
    ErrorReporterOverride installed_{[this](const QString& text) { shown_.append(text); }};
};

} // namespace margrove::testing
