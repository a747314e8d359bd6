/*
 * Paints the marks it is given and turns mouse and keyboard input into a current cell. It does not
 * change the marks on input: it emits clicked(), and the listener reads the current cell and hands
 * back new marks through setMarks(). The current cell must therefore be set before clicked() is
 * emitted.
 */
#include "editor/attackout/pattern_draw_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace margrove {

namespace {

const QColor MarkedColour(185, 209, 234);
const QColor UnmarkedColour(0, 0, 255);

} // namespace

PatternDrawGrid::PatternDrawGrid(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

QSize PatternDrawGrid::sizeHint() const {
    return {PatternSize * CellSize, PatternSize * CellSize};
}

void PatternDrawGrid::setMarks(const PatternCells& marks) {
    marks_ = marks;
    update();
}

void PatternDrawGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int row = 0; row < PatternSize; ++row)
        for (int column = 0; column < PatternSize; ++column) {
            painter.setBrush(marks_[row][column] != 0 ? MarkedColour : UnmarkedColour);
            // A one-pixel pen covers width + 1 pixels: a 15 x 15 square, so
            // the last pixel column and row of each cell stay unpainted.
            painter.drawRect(column * CellSize, row * CellSize, CellSize - 2, CellSize - 2);
        }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // This rectangle is given by its full size, so CellSize - 1 covers the same 15 x 15 pixels
        // as the square drawn above with CellSize - 2.
        option.rect =
            QRect(currentColumn_ * CellSize, currentRow_ * CellSize, CellSize - 1, CellSize - 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PatternDrawGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        selecting_ = selectCellAt(event->position().toPoint());
}

void PatternDrawGrid::mouseMoveEvent(QMouseEvent* event) {
    // While the button is held the current cell follows the pointer.
    if (selecting_)
        selectCellAt(event->position().toPoint());
}

// The press holds the mouse, so a release outside the grid arrives here too and emits clicked()
// for the last cell the pointer was in.
void PatternDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    Q_EMIT clicked();
}

void PatternDrawGrid::keyPressEvent(QKeyEvent* event) {
    int row = currentRow_;
    int column = currentColumn_;
    switch (event->key()) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Home:
        column = 0;
        break;
    case Qt::Key_End:
        column = PatternSize - 1;
        break;
    case Qt::Key_PageUp:
        row = 0;
        break;
    case Qt::Key_PageDown:
        row = PatternSize - 1;
        break;
    default:
        // The base class ignores the key, which lets it go on to the parent window.
        QWidget::keyPressEvent(event);
        return;
    }
    row = std::clamp(row, 0, PatternSize - 1);
    column = std::clamp(column, 0, PatternSize - 1);
    // A key that leads nowhere emits nothing: Up in row 0 gives -1, is clamped back to 0 and ends
    // here.
    if (row == currentRow_ && column == currentColumn_)
        return;
    setCurrent(row, column);
    Q_EMIT clicked();
}

bool PatternDrawGrid::selectCellAt(QPoint position) {
    const int row = position.y() / CellSize;
    const int column = position.x() / CellSize;
    // The position itself is tested for negatives because division rounds toward zero: -5 / 16 is
    // 0 and would pass for the first cell. At the far side 79 gives cell 4, while 80 gives 5 and
    // is refused.
    if (position.x() < 0 || position.y() < 0 || row >= PatternSize || column >= PatternSize)
        return false;
    setCurrent(row, column);
    return true;
}

void PatternDrawGrid::setCurrent(int row, int column) {
    currentRow_ = row;
    currentColumn_ = column;
    update();
}

} // namespace margrove
