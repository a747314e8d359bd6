#include "platform/file_chooser.h"

#include "platform/name_filters.h"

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

std::unique_ptr<FileChooser>& current() {
    static std::unique_ptr<FileChooser> chooser = std::make_unique<DialogFileChooser>();
    return chooser;
}

} // namespace

FileChooser& fileChooser() {
    return *current();
}

void setFileChooser(std::unique_ptr<FileChooser> chooser) {
    current() = chooser ? std::move(chooser) : std::make_unique<DialogFileChooser>();
}

} // namespace margrove
