#include "app/main_window.h"
#include "help/help_caption_text.h"
#include "help/instruction_help.h"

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
    const QTextLine line = block.layout()->lineForTextPosition(column);
    const int lineStart = line.isValid() ? line.textStart() : 0;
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
