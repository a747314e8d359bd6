#include "support/scripted_file_chooser.h"

namespace margrove::testing {

std::optional<QString> ScriptedFileChooser::chooseExistingFile(QWidget* parent,
                                                               const QString& initialFolder,
                                                               const QString& filter) {
    calls.append({parent, initialFolder, filter});
    if (answers.empty())
        return std::nullopt;
    std::optional<QString> answer;
    answer.swap(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace margrove::testing
