#pragma once

#include "core/attackout/formation_placement.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QTableWidget;

namespace margrove {

class PatternDrawGrid;

// The scenario window: fields of one scenario, and the squad's formation,
// marked on a small pattern grid, turned and moved over the map grid.
class TATTACKOUTEditor : public QDialog {
    Q_OBJECT

public:
    explicit TATTACKOUTEditor(QWidget* parent = nullptr);

    const FormationPlacement& placement() const { return placement_; }

    QListWidget* ListBox1 = nullptr;
    QTableWidget* StringGrid2 = nullptr; // the map grid
    PatternDrawGrid* TinyDrawGrid = nullptr;
    QPushButton* Button1 = nullptr;  // right
    QPushButton* Button2 = nullptr;  // left
    QPushButton* Button3 = nullptr;  // up
    QPushButton* Button4 = nullptr;  // down
    QPushButton* Button5 = nullptr;  // pattern counter-clockwise
    QPushButton* Button6 = nullptr;  // pattern clockwise
    QPushButton* Button7 = nullptr;  // facing clockwise
    QPushButton* Button8 = nullptr;  // facing counter-clockwise
    QPushButton* Button9 = nullptr;  // Save
    QPushButton* Button10 = nullptr; // Cancel

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void TinyDrawGridClick();

private:
    void createScenarioFields();
    void createMapGrid();
    void createPlacementControls();
    void createMapLabels();
    QPushButton* arrowButton(const char* name, char16_t arrow, const char* action, QPoint position,
                             void (TATTACKOUTEditor::*handler)());
    void press(PlacementAction action);
    void GridDraw();
    void TGridDraw();

    FormationPlacement placement_;
};

} // namespace margrove
