#pragma once

#include "eventscript/instruction_set.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <memory>

class QPlainTextEdit;

namespace margrove {

// Underlines, with a red wave, the token at fault in every line of a text
// area that the script encoder would refuse, and shows the encoder's message
// when the mouse rests on it. A line is checked on its own, only when it
// changes, so typing costs the same in a long script as in a short one.
class ScriptDiagnostics : public QSyntaxHighlighter {
    Q_OBJECT

public:
    ScriptDiagnostics(std::shared_ptr<const InstructionSet> instructions, QPlainTextEdit* editor);

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The messages of the marks under a point of the text area's viewport,
    // one a line; empty where there is none.
    QString messagesAt(QPoint point) const;

    std::shared_ptr<const InstructionSet> instructions_;
    QPlainTextEdit* editor_;
    // Kept apart from the editor: while the editor is destroyed its viewport
    // still sends events here, and the editor must not be asked for it then.
    QWidget* viewport_;
    const QTextCharFormat faultFormat_;
};

} // namespace margrove
