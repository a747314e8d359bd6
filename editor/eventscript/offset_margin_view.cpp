#include "editor/eventscript/offset_margin_view.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

namespace margrove {

namespace {

constexpr int MarginPadding = 4;

// The margin beside the view's viewport; the view paints it.
class Margin : public QWidget {
public:
    Margin(OffsetMarginView* view, void (OffsetMarginView::*paint)(QPaintEvent*))
        : QWidget(view), view_(view), paint_(paint) {}

protected:
    void paintEvent(QPaintEvent* event) override { (view_->*paint_)(event); }

private:
    OffsetMarginView* view_;
    void (OffsetMarginView::*paint_)(QPaintEvent*);
};

} // namespace

OffsetMarginView::OffsetMarginView(QWidget* parent)
    : QPlainTextEdit(parent), margin_(new Margin(this, &OffsetMarginView::paintMargin)) {
    setReadOnly(true);
    // Read-only, yet moved through and selected in by keyboard too.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    margin_->setFont(font());
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& area, int scrolled) {
        if (scrolled != 0)
            margin_->scroll(0, scrolled);
        else
            margin_->update(0, area.y(), margin_->width(), area.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &OffsetMarginView::markCaretLine);
    updateMarginWidth();
}

void OffsetMarginView::markCaretLine() {
    if (document()->isEmpty()) {
        setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection line;
    // The highlight's colour, faint enough to read the text over it and
    // shown whether or not the view has the focus.
    QColor background = palette().color(QPalette::Active, QPalette::Highlight);
    background.setAlpha(48);
    line.format.setBackground(background);
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = textCursor();
    line.cursor.clearSelection();
    setExtraSelections({line});
}

void OffsetMarginView::setTextWithOffsets(const QString& text, std::vector<std::uint64_t> offsets) {
    offsets_ = std::move(offsets);
    setPlainText(text);
    markCaretLine();
    updateMarginWidth();
    margin_->update();
}

void OffsetMarginView::clearAll() {
    setTextWithOffsets({}, {});
}

QString OffsetMarginView::offsetText(int line) const {
    if (line < 0 || static_cast<std::size_t>(line) >= offsets_.size())
        return {};
    return QStringLiteral("%1")
        .arg(offsets_[static_cast<std::size_t>(line)], 4, 16, QLatin1Char('0'))
        .toUpper();
}

void OffsetMarginView::updateMarginWidth() {
    int widest = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    if (!offsets_.empty())
        widest = std::max(widest, fontMetrics().horizontalAdvance(
                                      offsetText(static_cast<int>(offsets_.size() - 1))));
    setViewportMargins(widest + 2 * MarginPadding, 0, 0, 0);
    placeMargin();
}

void OffsetMarginView::placeMargin() {
    const QRect area = contentsRect();
    margin_->setGeometry(area.left(), area.top(), viewportMargins().left(), area.height());
}

void OffsetMarginView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeMargin();
}

void OffsetMarginView::paintMargin(QPaintEvent* event) {
    QPainter painter(margin_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top())
            painter.drawText(0, top, margin_->width() - MarginPadding, fontMetrics().height(),
                             Qt::AlignRight, offsetText(block.blockNumber()));
        block = block.next();
        top += height;
    }
}

} // namespace margrove
