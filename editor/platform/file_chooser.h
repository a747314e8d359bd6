#pragma once

#include "core/base/scoped_override.h"

#include <QString>
#include <optional>

class QWidget;

namespace margrove {

// The open-file dialog, reached through this interface so that tests can
// answer it. Each call runs a fresh dialog.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // filter: "description|pattern|description|pattern..." as the editor
    // gives it; the first entry is selected. Only an existing file can be
    // chosen. The chosen file's full path, or nullopt on cancel.
    virtual std::optional<QString> chooseExistingFile(QWidget* parent, const QString& initialFolder,
                                                      const QString& filter) = 0;
};

// The chooser in force: the real dialog unless a test replaced it.
FileChooser& fileChooser();

// Makes fileChooser() give chooser (not owned) while it lives, for tests.
class FileChooserOverride : public ScopedOverride<FileChooser*> {
public:
    explicit FileChooserOverride(FileChooser& chooser);
};

} // namespace margrove
