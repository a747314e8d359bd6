#include "editor/help/help_caption_text.h"

#include <QLabel>

namespace margrove {

namespace {

void setPlainCaption(QLabel* caption, const std::u16string& text) {
    caption->setTextFormat(Qt::PlainText);
    caption->setText(QString::fromStdU16String(text));
}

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

void showHelpCaptions(const HelpCaptions& captions, QLabel* information, QLabel* structure,
                      QLabel* name) {
    setPlainCaption(information, captions.information);
    setStructureCaption(structure, captions);
    setPlainCaption(name, captions.name);
}

} // namespace margrove
