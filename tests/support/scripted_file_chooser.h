#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <optional>

class QWidget;

namespace margrove::testing {

// Stands in for the open-file dialog while it lives: each call takes the next
// answer (a cancel once the answers run out) and keeps a note of how it was
// asked. The real dialog comes back when it goes.
class ScriptedFileChooser {
public:
    struct Call {
        QWidget* parent;
        QString initialFolder;
        QString filter;
    };

    ScriptedFileChooser();
    ~ScriptedFileChooser();
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    std::deque<std::optional<QString>> answers;
    QList<Call> calls;
};

} // namespace margrove::testing
