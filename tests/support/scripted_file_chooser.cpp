#include "support/scripted_file_chooser.h"

#include "platform/file_chooser.h"

#include <memory>

namespace margrove::testing {

namespace {

class ScriptAnswers final : public FileChooser {
public:
    explicit ScriptAnswers(ScriptedFileChooser& script) : script_(script) {}

    std::optional<QString> chooseExistingFile(QWidget* parent, const QString& initialFolder,
                                              const QString& filter) override {
        script_.calls.append({parent, initialFolder, filter});
        if (script_.answers.empty())
            return std::nullopt;
        std::optional<QString> answer;
        answer.swap(script_.answers.front());
        script_.answers.pop_front();
        return answer;
    }

private:
    ScriptedFileChooser& script_;
};

} // namespace

ScriptedFileChooser::ScriptedFileChooser() {
    setFileChooser(std::make_unique<ScriptAnswers>(*this));
}

ScriptedFileChooser::~ScriptedFileChooser() {
    setFileChooser(nullptr);
}

} // namespace margrove::testing
