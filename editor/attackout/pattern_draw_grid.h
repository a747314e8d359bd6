#pragma once

#include "core/attackout/formation_placement.h"

#include <QWidget>

namespace margrove {

// The small 5 x 5 grid on which the pattern is marked: each cell is a square
// with a black outline, light when marked and blue otherwise. It has a
// current cell, the top-left one at first. Releasing the mouse button after
// pressing it on a cell, and moving the current cell by keyboard, make that
// cell current and then emit clicked().
class PatternDrawGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellSize = 16;

    explicit PatternDrawGrid(QWidget* parent = nullptr);

    int currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }

    // The marks to paint; the grid repaints.
    void setMarks(const PatternCells& marks);
    const PatternCells& marks() const { return marks_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool selectCellAt(QPoint position);
    void setCurrent(int row, int column);

    PatternCells marks_{};
    int currentRow_ = 0;
    int currentColumn_ = 0;
    bool selecting_ = false;
};

} // namespace margrove
