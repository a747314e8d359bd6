#include "editor/eventscript/script_diagnostics.h"

#include "core/eventscript/line_encoder.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <utility>
#include <vector>

namespace margrove {

namespace {

struct LineMark {
    int start = 0;
    int length = 0;
    QString message;

    bool covers(int column) const { return column >= start && column < start + length; }
};

// The marks of a line, kept with its block for the tooltip.
class LineMarks : public QTextBlockUserData {
public:
    explicit LineMarks(std::vector<LineMark> marks) : marks(std::move(marks)) {}
    std::vector<LineMark> marks;
};

// A fault the encoder places between two characters (a value missing before
// a ",") is shown on the character after it, or on the last one at the end.
LineMark markOf(const ScriptLineError& error, int lineLength) {
    const int start = std::min(static_cast<int>(error.column), lineLength - 1);
    const int length = std::max(static_cast<int>(error.length), 1);
    return {start, std::min(length, lineLength - start), QString::fromStdString(error.message)};
}

QTextCharFormat faultFormat() {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

} // namespace

ScriptDiagnostics::ScriptDiagnostics(std::shared_ptr<const InstructionSet> instructions,
                                     QPlainTextEdit* editor)
    : QSyntaxHighlighter(editor), instructions_(std::move(instructions)), editor_(editor),
      viewport_(editor->viewport()), faultFormat_(faultFormat()) {
    viewport_->installEventFilter(this);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &ScriptDiagnostics::markLineLeft);
    for (const bool backward : {false, true}) {
        auto* key = new QShortcut(
            backward ? QKeySequence(Qt::SHIFT | Qt::Key_F8) : QKeySequence(Qt::Key_F8), editor);
        key->setContext(Qt::WidgetShortcut);
        connect(key, &QShortcut::activated, this, [this, backward] { goToMarkedLine(backward); });
    }
    setDocument(editor->document());
    // Made once, outside any edit: a cursor made or dropped while the
    // document highlights an edit would change its cursor list mid-walk.
    unmarkedLine_ = QTextCursor(editor->document());
    // The text already there is checked at once, in silence: Qt's own first
    // pass runs later and reports itself as a change of the text.
    const QSignalBlocker quiet(editor->document());
    rehighlight();
}

void ScriptDiagnostics::highlightBlock(const QString& text) {
    const int lineStart = currentBlock().position();
    if (isBeingTyped(text, lineStart)) {
        setCurrentBlockUserData(nullptr);
        // Each keystroke in the same line leaves the cursor where it is.
        if (!lineLeftUnmarked_ || unmarkedLine_.position() != lineStart)
            unmarkedLine_.setPosition(lineStart);
        lineLeftUnmarked_ = true;
        caretSeenInLine_ = editor_->textCursor().position();
        return;
    }
    const EncodedLine encoded = encodeLine(*instructions_, text.toStdU16String());
    if (encoded.errors.empty()) {
        setCurrentBlockUserData(nullptr);
        return;
    }
    std::vector<LineMark> marks;
    for (const ScriptLineError& error : encoded.errors) {
        marks.push_back(markOf(error, static_cast<int>(text.size())));
        setFormat(marks.back().start, marks.back().length, faultFormat_);
    }
    setCurrentBlockUserData(new LineMarks(std::move(marks)));
}

bool ScriptDiagnostics::isBeingTyped(const QString& text, int lineStart) const {
    // The caret's column from the line's known start: asking the caret for its
    // block would search the document for it, a cost that grows with the document.
    const int column = editor_->textCursor().position() - lineStart;
    if (column < 0 || column > text.size())
        return false;
    return column == 0 || text[column - 1] != QLatin1Char(')');
}

void ScriptDiagnostics::markLineLeft() {
    if (!lineLeftUnmarked_)
        return;
    // A caret that stands where the highlighting of a keystroke saw it in the
    // line is still there, and no block need be searched for to tell.
    const QTextCursor caret = editor_->textCursor();
    if (caret.position() == caretSeenInLine_ || unmarkedLine_.block() == caret.block())
        return;
    const QTextBlock left = unmarkedLine_.block();
    lineLeftUnmarked_ = false;
    // Marking changes no text: the help, which runs on every change the
    // document reports, must not run for it.
    const QSignalBlocker quiet(document());
    rehighlightBlock(left);
}

bool ScriptDiagnostics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || watched != viewport_)
        return QSyntaxHighlighter::eventFilter(watched, event);
    const auto& help = static_cast<const QHelpEvent&>(*event);
    const QString messages = messagesAt(help.pos());
    if (messages.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help.globalPos(), messages, viewport_);
    }
    return true;
}

void ScriptDiagnostics::goToMarkedLine(bool backward) {
    const QTextBlock caretLine = editor_->textCursor().block();
    const auto step = [backward, this](const QTextBlock& block) {
        const QTextBlock next = backward ? block.previous() : block.next();
        if (next.isValid())
            return next;
        return backward ? document()->lastBlock() : document()->firstBlock();
    };
    // From the line after the caret's round to the caret's own, last.
    QTextBlock line = caretLine;
    const LineMarks* marks = nullptr;
    do {
        line = step(line);
        marks = static_cast<const LineMarks*>(line.userData());
    } while (!marks && line != caretLine);
    if (!marks) {
        QToolTip::showText(viewport_->mapToGlobal(editor_->cursorRect().bottomLeft()),
                           QStringLiteral("No problems"), viewport_);
        return;
    }
    QTextCursor caret(line);
    caret.setPosition(line.position() + marks->marks.front().start);
    editor_->setTextCursor(caret);
    QStringList messages;
    for (const LineMark& mark : marks->marks)
        messages.append(mark.message);
    QToolTip::showText(viewport_->mapToGlobal(editor_->cursorRect().bottomLeft()),
                       messages.join(QLatin1Char('\n')), viewport_);
}

QString ScriptDiagnostics::messagesAt(QPoint point) const {
    const QTextCursor cursor = editor_->cursorForPosition(point);
    const QTextBlock block = cursor.block();
    const auto* marks = static_cast<const LineMarks*>(block.userData());
    const QTextLayout* layout = block.layout();
    if (!marks || !layout)
        return {};
    // The cursor stands at the character boundary nearest the point; the
    // character under the point is found on that boundary's display line.
    const QRect boundary = editor_->cursorRect(cursor);
    const QTextLine line = layout->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid() || point.y() < boundary.top() || point.y() > boundary.bottom())
        return {};
    const qreal x = point.x() - boundary.x() + line.cursorToX(cursor.positionInBlock());
    if (x < line.x() || x >= line.x() + line.naturalTextWidth())
        return {};
    const int column = line.xToCursor(x, QTextLine::CursorOnCharacter);
    QStringList messages;
    for (const LineMark& mark : marks->marks)
        if (mark.covers(column))
            messages.append(mark.message);
    return messages.join(QLatin1Char('\n'));
}

} // namespace margrove
