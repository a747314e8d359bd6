#pragma once

#include <QString>
#include <memory>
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

FileChooser& fileChooser();
// Replaces the chooser, for tests; null restores the real dialog.
void setFileChooser(std::unique_ptr<FileChooser> chooser);

} // namespace margrove
