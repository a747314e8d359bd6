#include "app/main_window.h"
#include "help/instruction_help.h"

#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace margrove {

namespace {

// The help's sizes for the captions, whatever their text.
constexpr QSize InformationCaptionSize(817, 121);
constexpr QSize StructureCaptionSize(817, 33);
constexpr QSize NameCaptionSize(817, 16);

// Where the display line that holds column starts: the last line starting at or
// before it. Read from the lines alone: asking the layout for the line of a
// position itemizes the block's text anew, looking each piece up in the
// document's tree, which costs more the longer the document.
int displayLineStart(const QTextLayout& layout, int column) {
    for (int index = layout.lineCount() - 1; index > 0; --index)
        if (layout.lineAt(index).textStart() <= column)
            return layout.lineAt(index).textStart();
    return 0;
}

// The caret's display line, wrapped at the text area's width, from its start up
// to the start of the selection. Only the block that holds it is read and laid
// out, so a long document costs no more than a short one.
QString caretText(const QPlainTextEdit& memo) {
    const int position = memo.textCursor().selectionStart();
    const QTextBlock block = memo.document()->findBlock(position);
    // The text area lays out the caret's block as it changes; this makes sure of
    // it whatever the order of Qt's own reactions. Its document has no other layout.
    static_cast<QPlainTextDocumentLayout*>(memo.document()->documentLayout())
        ->ensureBlockLayout(block);
    const int column = position - block.position();
    const int lineStart = displayLineStart(*block.layout(), column);
    return block.text().mid(lineStart, column - lineStart);
}

void setPlainCaption(QLabel* caption, const std::u16string& text) {
    caption->setTextFormat(Qt::PlainText);
    caption->setText(QString::fromStdU16String(text));
}

// The parameter under the caret stands out in bold; the caption still reads as
// the structure text, blanks included.
void setStructureCaption(QLabel* caption, const HelpCaptions& captions) {
    if (!captions.currentParameter) {
        setPlainCaption(caption, captions.structure);
        return;
    }
    const QString structure = QString::fromStdU16String(captions.structure);
    const auto start = static_cast<qsizetype>(captions.currentParameter->start);
    const auto length = static_cast<qsizetype>(captions.currentParameter->length);
    caption->setTextFormat(Qt::RichText);
    caption->setText(QStringLiteral("<div style=\"white-space:pre-wrap\">") +
                     structure.first(start).toHtmlEscaped() + QStringLiteral("<b>") +
                     structure.sliced(start, length).toHtmlEscaped() + QStringLiteral("</b>") +
                     structure.sliced(start + length).toHtmlEscaped() + QStringLiteral("</div>"));
}

} // namespace

void TForm1::TntMemo1Change() {
    const HelpCaptions captions =
        instructionHelp_->captionsFor(caretText(*TntMemo1).toStdU16String());
    setPlainCaption(TntStaticText1, captions.information);
    setStructureCaption(TntStaticText2, captions);
    setPlainCaption(TntStaticText3, captions.name);
    setFixedCaptionSize(TntStaticText1, InformationCaptionSize);
    setFixedCaptionSize(TntStaticText2, StructureCaptionSize);
    setFixedCaptionSize(TntStaticText3, NameCaptionSize);
}

} // namespace margrove
