#pragma once

#include "core/eventscript/instruction_set.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>

class QPlainTextEdit;

namespace margrove {

// Underlines, with a red wave, the token at fault in every line of a text
// area that the script encoder would refuse, and shows the encoder's message
// when the mouse rests on it. A line is checked on its own, only when it
// changes, so typing costs the same in a long script as in a short one. The
// line that holds the caret is not marked while it is being typed: it is
// checked when the caret leaves it, or at once when a change closes it with
// ")". F8 and Shift+F8 in the text area move the caret to the next or the
// previous marked line, wrapping around, and show its messages in a tooltip
// at the caret, so that the keyboard reaches them too; "No problems" when no
// line is marked.
class ScriptDiagnostics : public QSyntaxHighlighter {
    Q_OBJECT

public:
    ScriptDiagnostics(std::shared_ptr<const InstructionSet> instructions, QPlainTextEdit* editor);

protected:
    void highlightBlock(const QString& text) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The line being highlighted, starting at lineStart in the document, holds
    // the caret, and no ")" stands just before the caret.
    bool isBeingTyped(const QString& text, int lineStart) const;
    // Checks the line left unmarked once the caret has left it.
    void markLineLeft();

    // The messages of the marks under a point of the text area's viewport,
    // one a line; empty where there is none.
    QString messagesAt(QPoint point) const;
    void goToMarkedLine(bool backward);

    std::shared_ptr<const InstructionSet> instructions_;
    QPlainTextEdit* editor_;
    // Kept apart from the editor: while the editor is destroyed its viewport
    // still sends events here, and the editor must not be asked for it then.
    QWidget* viewport_;
    const QTextCharFormat faultFormat_;
    // Inside the line left unchecked while it was typed, when one is.
    QTextCursor unmarkedLine_;
    bool lineLeftUnmarked_ = false;
    // Where the caret stood when that line was last highlighted.
    int caretSeenInLine_ = -1;
};

} // namespace margrove
