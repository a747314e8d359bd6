/*
 * Builds a fixed-size dialog from literal coordinates and shows in it the formation kept in
 * placement_, the state its handlers work on. An arrow button goes through press() to
 * placement_.apply(), after which GridDraw() refills the map grid from the texts placement_
 * returns. A click on the small grid goes to placement_.toggleCell() and redraws both grids. The
 * data runs one way, from placement_ to the grids, so a handler that changes placement_ must
 * redraw whatever shows the change.
 */
#include "editor/attackout/attackoutedit.h"

#include "editor/attackout/pattern_draw_grid.h"
#include "editor/platform/dialog_keys.h"
#include "editor/platform/grid_tab_keys.h"
#include "editor/platform/guarded_slot.h"

#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <array>

namespace margrove {

namespace {

// No layout moves the widgets: their coordinates are pixels chosen for this client area, so a new
// size here means new coordinates in the functions below.
constexpr int ClientWidth = 763;
constexpr int ClientHeight = 248;
constexpr int MapCellPitch = 13; // a 12-pixel cell and its grid line

const QColor MapBackground(185, 209, 234);
const QColor GlyphColour(0, 0, 255);

// Debian has no symbol font with the game's arrows; DejaVu Sans draws
// arrows of the same meaning.
QFont arrowFont(int pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, not points, keeps the glyphs in step with cells and buttons that are
    // measured in pixels too.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

constexpr char16_t UpArrow = u'\u2191';
constexpr char16_t RightArrow = u'\u2192';
constexpr char16_t DownArrow = u'\u2193';
constexpr char16_t LeftArrow = u'\u2190';
// The pattern turns with a full circle, the facing with a half one.
constexpr char16_t PatternCounterClockwise = u'\u21BA';
constexpr char16_t PatternClockwise = u'\u21BB';
constexpr char16_t FacingCounterClockwise = u'\u21B6';
constexpr char16_t FacingClockwise = u'\u21B7';

// Only a text that is exactly one of the four letters becomes an arrow. Any other text is shown as
// it is, so "h" gives the up arrow but "hh" stays "hh".
QString shownGlyph(const std::string& glyph) {
    if (glyph == "h")
        return QString(QChar(UpArrow));
    if (glyph == "g")
        return QString(QChar(RightArrow));
    if (glyph == "i")
        return QString(QChar(DownArrow));
    if (glyph == "f")
        return QString(QChar(LeftArrow));
    return QString::fromStdString(glyph);
}

// Takes the font by value, so the caller's own font, here the dialog's, keeps its size.
QFont withPixelSize(QFont font, int pixelSize) {
    font.setPixelSize(pixelSize);
    return font;
}

// The parent owns the label. Its object name matters: createScenarioFields() finds Label8 and
// Label9 again by name.
QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect geometry) {
    auto* shown = new QLabel(text, parent);
    shown->setObjectName(name);
    // The designed widths fit the design font; ours may need more.
    geometry.setWidth(std::max(geometry.width(), shown->sizeHint().width()));
    shown->setGeometry(geometry);
    return shown;
}

// The least room between a label and the next one on its right.
constexpr int LabelGap = 4;

// Labels in one smaller font where one of them is wider than width: our font
// is wider than the design's, and the two squad labels stand side by side
// over lists only 65 pixels wide.
void fitSideBySide(const std::array<QLabel*, 2>& labels, int width) {
    QFont font = labels.front()->font();
    // A font set in points reports a pixel size of -1, which would end the loop below before its
    // first step. QFontInfo gives the size really in use, from which the loop can count down.
    font.setPixelSize(QFontInfo(font).pixelSize());
    auto widest = [&labels] {
        return std::max(labels[0]->sizeHint().width(), labels[1]->sizeHint().width());
    };
    // Both labels change font together, so they stay alike even when only one is too wide. The
    // loop stops at one pixel because a font's pixel size must be above zero; the labels may then
    // still be wider than width.
    while (widest() > width && font.pixelSize() > 1) {
        font.setPixelSize(font.pixelSize() - 1);
        for (QLabel* shown : labels)
            shown->setFont(font);
    }
    // label() fixed the widths for the larger font. They are cut to the new hints here, or the
    // first label would still reach over the second.
    for (QLabel* shown : labels)
        shown->resize(shown->sizeHint().width(), shown->height());
}

QComboBox* dropDownList(QWidget* parent, const QString& name, QRect geometry) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    // The list may only grow downward from its top edge, which keeps it clear of the label above
    // it.
    geometry.setHeight(std::max(geometry.height(), list->sizeHint().height()));
    list->setGeometry(geometry);
    return list;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect geometry) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    // Otherwise the dialog makes the first button its default, and Enter in
    // any list or grid would move the pattern.
    pushButton->setAutoDefault(false);
    pushButton->setGeometry(geometry);
    return pushButton;
}

// Pads with a zero to two digits: 7 gives "07" and 17 gives "17".
QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

TATTACKOUTEditor::TATTACKOUTEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ATTACKOUTEditor"));
    setWindowTitle(QStringLiteral("ATTACK.OUT Editor"));
    // CustomizeWindowHint drops the default title bar buttons, so only the hints named here apply.
    // There is no maximize button, in keeping with the fixed size.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    // An explicit move also stops QDialog from centring itself over its parent when it is first
    // shown.
    move(281, 152);

    // Qt's default tab order is the order in which widgets are made, so the order of these calls
    // is also the order in which Tab goes through the window.
    createScenarioFields();
    createMapGrid();
    createPlacementControls();
    createMapLabels();
    useDialogKeys(*this);
}

void TATTACKOUTEditor::createScenarioFields() {
    struct Field {
        const char* label;
        const char* labelText;
        int labelWidth;
        const char* list;
        QRect listGeometry;
    };
    // In tab order; ListBox1 comes between the second and third list.
    static const std::array<Field, 11> fields{{
        {"Label1", "Scenario Number", 82, "ComboBox1", {72, 24, 145, 21}},
        {"Label7", "ENTD", 30, "ComboBox2", {72, 72, 297, 21}},
        {"Label3", "Weather Type", 68, "ComboBox3", {72, 120, 145, 21}},
        {"Label4", "Day Time", 45, "ComboBox4", {224, 120, 145, 21}},
        {"Label5", "First Song", 47, "ComboBox5", {72, 168, 145, 21}},
        {"Label6", "Second Song", 65, "ComboBox6", {224, 168, 145, 21}},
        {"Label2", "Map", 21, "ComboBox7", {224, 24, 145, 21}},
        {"Label8", "1st Squad", 48, "ComboBox8", {624, 168, 65, 21}},
        {"Label9", "2nd Squad", 52, "ComboBox9", {688, 168, 65, 21}},
        {"Label10", "After Event do", 68, "ComboBox10", {72, 216, 145, 21}},
        {"Label11", "Next Scenario (if set to)", 110, "ComboBox11", {224, 216, 145, 21}},
    }};
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const Field& field = fields[index];
        // Each label stands right above the list it names.
        const QPoint labelPosition = field.listGeometry.topLeft() - QPoint(0, 16);
        // A list at (72, 120) gets its label at (72, 104). With a height of 13 the label ends at
        // 117, three pixels above the list.
        label(this, QString::fromLatin1(field.label), QString::fromLatin1(field.labelText),
              QRect(labelPosition, QSize(field.labelWidth, 13)));
        dropDownList(this, QString::fromLatin1(field.list), field.listGeometry);
        // The list box has to be made inside the loop, after ComboBox2 at index 1 and before
        // ComboBox3, to get its place in the tab order.
        if (index == 1) {
            ListBox1 = new QListWidget(this);
            ListBox1->setObjectName(QStringLiteral("ListBox1"));
            ListBox1->setGeometry(0, 0, 57, 248);
        }
    }
    // Must follow the loop, since findChild() returns null for a label not made yet. Each label
    // may be 65 - 4 = 61 pixels wide.
    fitSideBySide({findChild<QLabel*>(QStringLiteral("Label8")),
                   findChild<QLabel*>(QStringLiteral("Label9"))},
                  65 - LabelGap);
}

void TATTACKOUTEditor::createMapGrid() {
    StringGrid2 = new QTableWidget(MapRows, MapColumns, this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    // The size follows from the pitch: 16 columns of 13 pixels make 208, and 18 rows make 234, one
    // more than the height, the last pixel being the bottom grid line. The scroll bars are off, so
    // a change of pitch or cell count needs a new size here.
    StringGrid2->setGeometry(400, 0, 208, 233);
    StringGrid2->setFrameShape(QFrame::NoFrame);
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing changes only the text in the table; placement_ does not learn of it.
    StringGrid2->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    // The cells are so narrow that a glyph slightly too wide would otherwise be replaced by an
    // ellipsis.
    StringGrid2->setTextElideMode(Qt::ElideNone);
    StringGrid2->setItemDelegate(new TabLeavingDelegate(StringGrid2));
    leaveGridByTab(*StringGrid2);
    StringGrid2->setWordWrap(false);
    for (QHeaderView* header : {StringGrid2->horizontalHeader(), StringGrid2->verticalHeader()}) {
        header->hide();
        // A style's minimum section size can be more than 13 pixels, so the minimum has to come
        // down along with the default size.
        header->setMinimumSectionSize(MapCellPitch);
        header->setDefaultSectionSize(MapCellPitch);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    StringGrid2->setFont(arrowFont(14, true));
    QPalette colours = StringGrid2->palette();
    colours.setColor(QPalette::Base, MapBackground);
    colours.setColor(QPalette::Text, GlyphColour);
    StringGrid2->setPalette(colours);
}

void TATTACKOUTEditor::createPlacementControls() {
    // In tab order: Button1 to Button8.
    Button1 = arrowButton("Button1", RightArrow, "Move the squad right", {729, 62},
                          &TATTACKOUTEditor::Button1Click);
    Button2 = arrowButton("Button2", LeftArrow, "Move the squad left", {624, 62},
                          &TATTACKOUTEditor::Button2Click);
    Button3 = arrowButton("Button3", UpArrow, "Move the squad up", {678, 8},
                          &TATTACKOUTEditor::Button3Click);
    Button4 = arrowButton("Button4", DownArrow, "Move the squad down", {678, 113},
                          &TATTACKOUTEditor::Button4Click);
    Button5 = arrowButton("Button5", PatternCounterClockwise, "Turn the pattern counter-clockwise",
                          {624, 113}, &TATTACKOUTEditor::Button5Click);
    Button6 = arrowButton("Button6", PatternClockwise, "Turn the pattern clockwise", {729, 113},
                          &TATTACKOUTEditor::Button6Click);
    Button7 = arrowButton("Button7", FacingClockwise, "Turn the facing clockwise", {729, 8},
                          &TATTACKOUTEditor::Button7Click);
    Button8 = arrowButton("Button8", FacingCounterClockwise, "Turn the facing counter-clockwise",
                          {624, 8}, &TATTACKOUTEditor::Button8Click);

    // Neither has a handler: they neither save nor close.
    Button9 = button(this, QStringLiteral("Button9"), QStringLiteral("Save"), {624, 216, 59, 25});
    Button10 =
        button(this, QStringLiteral("Button10"), QStringLiteral("Cancel"), {696, 216, 57, 25});

    TinyDrawGrid = new PatternDrawGrid(this);
    TinyDrawGrid->setObjectName(QStringLiteral("TinyDrawGrid"));
    // The grid is 5 cells of 16 pixels each way, and the 25-pixel buttons form a ring that touches
    // it: Button2 ends at 624 + 25 = 649, where the grid starts, and Button1 starts at 649 + 80 =
    // 729.
    TinyDrawGrid->setGeometry(649, 33, 80, 80);
    connect(TinyDrawGrid, &PatternDrawGrid::clicked, this,
            guardedSlot(this, &TATTACKOUTEditor::TinyDrawGridClick));
}

// The caption is a single arrow, so the tool tip is what tells the action in words. The handler is
// a member function pointer, which lets all eight buttons share this set-up.
QPushButton* TATTACKOUTEditor::arrowButton(const char* name, char16_t arrow, const char* action,
                                           QPoint position, void (TATTACKOUTEditor::*handler)()) {
    QPushButton* pushButton =
        button(this, QString::fromLatin1(name), QString(QChar(arrow)), {position, QSize(25, 25)});
    pushButton->setFont(arrowFont(16, false));
    pushButton->setToolTip(QString::fromLatin1(action));
    connect(pushButton, &QPushButton::clicked, this, guardedSlot(this, handler));
    return pushButton;
}

void TATTACKOUTEditor::createMapLabels() {
    // From the bottom row up: "00" to "14" are StaticText1 to StaticText15,
    // "15" to "17" StaticText18 to StaticText20.
    static constexpr std::array<int, MapRows> rowLabelTops{
        220, 207, 194, 181, 168, 156, 143, 130, 117, 104, 92, 79, 66, 53, 40, 26, 13, 0};
    const QFont rowLabelFont = withPixelSize(font(), 10);
    for (int rowLabel = 0; rowLabel < MapRows; ++rowLabel) {
        // Row labels count from the bottom but table rows from the top, so label "00" stands
        // beside table row 17 and "17" beside row 0. The number skips 16 and 17, which the first
        // two column labels use: 14 gives 15, and 15 gives 18.
        const int number = rowLabel < 15 ? rowLabel + 1 : rowLabel + 3;
        QLabel* shown = label(this, QStringLiteral("StaticText%1").arg(number), twoDigits(rowLabel),
                              {384, rowLabelTops[rowLabel], 16, 12});
        shown->setFont(rowLabelFont);
        // The top label stands at the window's edge: its text keeps clear of
        // the frame.
        if (rowLabelTops[rowLabel] == 0) {
            shown->setContentsMargins(0, 2, 0, 0);
            // The two added pixels make up for the margin, so the text still has its 12 pixels of
            // height.
            shown->resize(shown->width(), shown->height() + 2);
        }
    }
    // From the left: "00" is StaticText16, "01" StaticText17, "02" to "15"
    // StaticText21 to StaticText34.
    const QFont columnLabelFont = withPixelSize(font(), 8);
    for (int column = 0; column < MapColumns; ++column) {
        // Steps over 18 to 20, which the last three row labels hold: column 1 gives 17, column 2
        // gives 21 and column 15 gives 34.
        const int number = column < 2 ? column + 16 : column + 19;
        // 400 is the map grid's left edge, so each label starts at its column: column 15 at 400 +
        // 195 = 595. The labels are wider than the 13-pixel pitch and overlap, so the small font
        // has to keep two digits within one column.
        QLabel* shown = label(this, QStringLiteral("StaticText%1").arg(number), twoDigits(column),
                              {400 + MapCellPitch * column, 236, 16, 12});
        shown->setFont(columnLabelFont);
    }
}

void TATTACKOUTEditor::Button1Click() {
    press(PlacementAction::MoveRight);
}

void TATTACKOUTEditor::Button2Click() {
    press(PlacementAction::MoveLeft);
}

void TATTACKOUTEditor::Button3Click() {
    press(PlacementAction::MoveUp);
}

void TATTACKOUTEditor::Button4Click() {
    press(PlacementAction::MoveDown);
}

void TATTACKOUTEditor::Button5Click() {
    press(PlacementAction::TurnPatternCounterClockwise);
}

void TATTACKOUTEditor::Button6Click() {
    press(PlacementAction::TurnPatternClockwise);
}

void TATTACKOUTEditor::Button7Click() {
    press(PlacementAction::TurnFacingClockwise);
}

void TATTACKOUTEditor::Button8Click() {
    press(PlacementAction::TurnFacingCounterClockwise);
}

// PatternDrawGrid sets its current cell before it emits clicked(), so the cell read here is the
// one just chosen. Moving by keyboard emits clicked() as well, and so each cell reached that way
// is passed to toggleCell() too.
void TATTACKOUTEditor::TinyDrawGridClick() {
    placement_.toggleCell(TinyDrawGrid->currentRow(), TinyDrawGrid->currentColumn());
    GridDraw();
    TGridDraw();
}

// Redraws the map grid only. An action that altered placement_.Pattern would need TGridDraw() as
// well, or the small grid would go on showing the old marks.
void TATTACKOUTEditor::press(PlacementAction action) {
    placement_.apply(action);
    GridDraw();
}

void TATTACKOUTEditor::GridDraw() {
    const MapGridTexts texts = placement_.GridDraw();
    // Clearing also drops whatever the user typed into the grid.
    StringGrid2->clearContents();
    for (int row = 0; row < MapRows; ++row)
        for (int column = 0; column < MapColumns; ++column)
            if (!texts[row][column].empty()) {
                // The table owns the items it is given, and clearContents() deletes them at the
                // next redraw, so no pointer to a cell may be kept. Empty texts get no item at
                // all.
                auto* cell = new QTableWidgetItem(shownGlyph(texts[row][column]));
                cell->setTextAlignment(Qt::AlignCenter);
                StringGrid2->setItem(row, column, cell);
            }
}

// setMarks() stores a copy, so a change to Pattern stays unseen until this runs again.
void TATTACKOUTEditor::TGridDraw() {
    TinyDrawGrid->setMarks(placement_.Pattern);
}

} // namespace margrove
