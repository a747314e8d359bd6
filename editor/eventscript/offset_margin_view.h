#pragma once

#include <QPlainTextEdit>
#include <cstdint>
#include <vector>

namespace margrove {

// A read-only text view that the keyboard moves through and selects in like
// an editor (caret keys, Ctrl+Home and Ctrl+End, Shift to select), and that
// shows a number beside each line in a left margin, as editors show line
// numbers: here the line's byte offset in a record, in hex. The caret's line
// has a faint background, as editors mark the current line, which shows
// while the focus is elsewhere too.
class OffsetMarginView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit OffsetMarginView(QWidget* parent = nullptr);

    // Sets the text and the offset of each of its lines (one a line; lines
    // without one show none); the margin grows to the widest offset.
    void setTextWithOffsets(const QString& text, std::vector<std::uint64_t> offsets);
    // Empties the text and the margin.
    void clearAll();

    // What the margin shows beside a line: four or more upper-case hex digits,
    // as the hex dump and the event list write numbers; empty for a line
    // without an offset.
    QString offsetText(int line) const;
    QWidget* margin() const { return margin_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void markCaretLine();
    void updateMarginWidth();
    void placeMargin();
    void paintMargin(QPaintEvent* event);

    QWidget* margin_;
    std::vector<std::uint64_t> offsets_;
};

} // namespace margrove
