#include "editor/platform/file_chooser.h"

#include "editor/platform/name_filters.h"

#include <QFileDialog>

namespace margrove {

namespace {

class DialogFileChooser final : public FileChooser {
public:
    std::optional<QString> chooseExistingFile(QWidget* parent, const QString& initialFolder,
                                              const QString& filter) override {
        QFileDialog dialog(parent);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Qt's own dialog, so that patterns match regardless of letter case
        // on every desktop.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Shows each filter's text as given, while the patterns in force stay
        // out of sight.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setDirectory(initialFolder);
        const QStringList filters = dialogNameFilters(filter);
        dialog.setNameFilters(filters);
        if (!filters.isEmpty())
            dialog.selectNameFilter(filters.front());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    }
};

DialogFileChooser dialogChooser;
FileChooser* current = &dialogChooser;

} // namespace

FileChooser& fileChooser() {
    return *current;
}

FileChooserOverride::FileChooserOverride(FileChooser& chooser)
    : ScopedOverride(current, &chooser) {}

} // namespace margrove
