#pragma once

#include "editor/platform/grid_tab_keys.h"

namespace margrove {

// Paints a grid cell as a string grid does: its text on one line, left
// aligned and clipped at the cell's edge. Lays the text out once per cell,
// where the styled delegate measures it before drawing it. Editing is the
// styled delegate's, except that Tab leaves the grid.
class ListCellDelegate : public TabLeavingDelegate {
    Q_OBJECT

public:
    using TabLeavingDelegate::TabLeavingDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace margrove
