#include "core/help/instruction_help.h"
#include "editor/app/main_window.h"
#include "editor/help/help_caption_text.h"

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

} // namespace

void TForm1::TntMemo1Change() {
    const HelpCaptions captions =
        instructionHelp_->captionsFor(caretText(*TntMemo1).toStdU16String());
    showHelpCaptions(captions, TntStaticText1, TntStaticText2, TntStaticText3);
    setFixedCaptionSize(TntStaticText1, InformationCaptionSize);
    setFixedCaptionSize(TntStaticText2, StructureCaptionSize);
    setFixedCaptionSize(TntStaticText3, NameCaptionSize);
}

} // namespace margrove
