#pragma once

#include "editor/platform/file_chooser.h"

#include <QList>
#include <QString>
#include <deque>
#include <optional>

class QWidget;

namespace margrove::testing {

// Stands in for the open-file dialog while it lives: each call takes the next
// answer (a cancel once the answers run out) and keeps a note of how it was
// asked. The real dialog comes back when it goes.
class ScriptedFileChooser final : public FileChooser {
public:
    struct Call {
        QWidget* parent;
        QString initialFolder;
        QString filter;
    };

    std::optional<QString> chooseExistingFile(QWidget* parent, const QString& initialFolder,
                                              const QString& filter) override;

    std::deque<std::optional<QString>> answers;
    QList<Call> calls;

private:
    FileChooserOverride installed_{*this};
};

} // namespace margrove::testing
