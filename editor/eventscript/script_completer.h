#pragma once

#include "core/eventscript/instruction_set.h"
#include "core/help/instruction_help.h"

#include <QObject>
#include <memory>

class QKeyEvent;
class QPlainTextEdit;
class QTreeWidget;

namespace margrove {

// Completes the instruction name typed on the caret's line when the user asks
// with Ctrl+Space, never on its own: a popup lists the names that begin with
// the typed part, each with its structure; Up and Down choose, Enter or Tab
// puts the name in place of the whole name around the caret, with a "(" where
// none follows it, and Escape closes it.
class ScriptCompleter : public QObject {
    Q_OBJECT

public:
    // The help gives each name's structure text.
    ScriptCompleter(std::shared_ptr<const InstructionSet> instructions,
                    std::shared_ptr<const InstructionHelp> help, QPlainTextEdit* editor);

    QTreeWidget* popup = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();
    void insertChosen();
    bool popupKey(QKeyEvent& key);

    std::shared_ptr<const InstructionSet> instructions_;
    std::shared_ptr<const InstructionHelp> help_;
    QPlainTextEdit* editor_;
    // The name the chosen one replaces, as document positions.
    int replacedStart_ = 0;
    int replacedEnd_ = 0;
    bool addsParenthesis_ = true;
};

} // namespace margrove
