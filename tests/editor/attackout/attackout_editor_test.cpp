#include "editor/attackout/attackoutedit.h"
#include "editor/attackout/pattern_draw_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>

using margrove::PatternCells;
using margrove::PatternDrawGrid;
using margrove::TATTACKOUTEditor;

namespace {

const QString Up = QStringLiteral("\u2191");
const QString Right = QStringLiteral("\u2192");
const QColor Marked(185, 209, 234);
const QColor Unmarked(0, 0, 255);

QString cellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

QStringList gridTexts(const QTableWidget* grid) {
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            texts.append(cellText(grid, row, column));
    return texts;
}

QPoint cellCentre(int row, int column) {
    const int half = PatternDrawGrid::CellSize / 2;
    return {column * PatternDrawGrid::CellSize + half, row * PatternDrawGrid::CellSize + half};
}

QColor pixel(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

PatternCells marked(std::initializer_list<std::pair<int, int>> cells) {
    PatternCells pattern{};
    for (auto [row, column] : cells)
        pattern[row][column] = 1;
    return pattern;
}

} // namespace

Q_DECLARE_METATYPE(PatternCells)

class AttackOutEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheScenarioFieldsEmpty();
    void labelsTheMapGrid_data();
    void labelsTheMapGrid();
    void labelsKeepClearOfEachOtherAndTheFrame();
    void keepsTheTabOrder();
    void arrowButtonsMoveAndTurn_data();
    void arrowButtonsMoveAndTurn();
    void clickOnThePatternTogglesAndRedraws();
    void keyboardMoveTogglesTheNewCurrentCell_data();
    void keyboardMoveTogglesTheNewCurrentCell();
    void facingTurnsTheArrowsInPlace();
    void typedTextIsClearedByTheNextDraw_data();
    void typedTextIsClearedByTheNextDraw();
    void saveAndCancelDoNothing();
    void enterPressesNoButton_data();
    void enterPressesNoButton();
    void closingAndReopeningKeepsEverything();

private:
    void clickPatternCell(int row, int column);

    std::unique_ptr<TATTACKOUTEditor> editor;
};

void AttackOutEditorTest::init() {
    editor = std::make_unique<TATTACKOUTEditor>();
    editor->show();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
}

void AttackOutEditorTest::cleanup() {
    editor.reset();
}

void AttackOutEditorTest::clickPatternCell(int row, int column) {
    QTest::mouseClick(editor->TinyDrawGrid, Qt::LeftButton, {}, cellCentre(row, column));
}

void AttackOutEditorTest::showsTheScenarioFieldsEmpty() {
    QCOMPARE(editor->windowTitle(), QStringLiteral("ATTACK.OUT Editor"));
    QCOMPARE(editor->size(), QSize(763, 248));
    QCOMPARE(editor->minimumSize(), editor->maximumSize());
    QVERIFY(!editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    const QList<QComboBox*> lists = editor->findChildren<QComboBox*>();
    QCOMPARE(lists.size(), 11);
    for (const QComboBox* list : lists) {
        QCOMPARE(list->count(), 0);
        QVERIFY(!list->isEditable());
    }
    QCOMPARE(editor->ListBox1->count(), 0);

    const QList<std::pair<const char*, const char*>> labels{
        {"Label1", "Scenario Number"},
        {"Label2", "Map"},
        {"Label3", "Weather Type"},
        {"Label4", "Day Time"},
        {"Label5", "First Song"},
        {"Label6", "Second Song"},
        {"Label7", "ENTD"},
        {"Label8", "1st Squad"},
        {"Label9", "2nd Squad"},
        {"Label10", "After Event do"},
        {"Label11", "Next Scenario (if set to)"}};
    for (auto [name, text] : labels) {
        auto* label = editor->findChild<QLabel*>(QString::fromLatin1(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), QString::fromLatin1(text));
    }

    QCOMPARE(editor->StringGrid2->rowCount(), 18);
    QCOMPARE(editor->StringGrid2->columnCount(), 16);
    QCOMPARE(gridTexts(editor->StringGrid2), QStringList(18 * 16));
    QCOMPARE(editor->TinyDrawGrid->geometry(), QRect(649, 33, 80, 80));
    QCOMPARE(pixel(editor->TinyDrawGrid, cellCentre(2, 2)), Unmarked);
}

void AttackOutEditorTest::labelsTheMapGrid_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("bottom row") << "StaticText1"
                                << "00" << QPoint(384, 220);
    QTest::newRow("row 14") << "StaticText15"
                            << "14" << QPoint(384, 40);
    QTest::newRow("row 15") << "StaticText18"
                            << "15" << QPoint(384, 26);
    QTest::newRow("top row") << "StaticText20"
                             << "17" << QPoint(384, 0);
    QTest::newRow("left column") << "StaticText16"
                                 << "00" << QPoint(400, 236);
    QTest::newRow("column 01") << "StaticText17"
                               << "01" << QPoint(413, 236);
    QTest::newRow("column 02") << "StaticText21"
                               << "02" << QPoint(426, 236);
    QTest::newRow("right column") << "StaticText34"
                                  << "15" << QPoint(595, 236);
}

void AttackOutEditorTest::labelsTheMapGrid() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QPoint, position);

    auto* label = editor->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), position);
}

void AttackOutEditorTest::labelsKeepClearOfEachOtherAndTheFrame() {
    const auto* first = editor->findChild<QLabel*>(QStringLiteral("Label8"));
    const auto* second = editor->findChild<QLabel*>(QStringLiteral("Label9"));
    for (const QLabel* squad : {first, second})
        QVERIFY2(squad->width() >= squad->sizeHint().width(), qPrintable(squad->text()));
    QVERIFY(first->geometry().right() < second->geometry().left() - 2);
    QVERIFY(editor->rect().contains(second->geometry()));
    const auto* top = editor->findChild<QLabel*>(QStringLiteral("StaticText20"));
    QVERIFY(top->geometry().top() + top->contentsRect().top() >= 2);
    QVERIFY(top->contentsRect().height() >= top->fontMetrics().height());
}

void AttackOutEditorTest::keepsTheTabOrder() {
    const QStringList expected{QStringLiteral("ComboBox1"),   QStringLiteral("ComboBox2"),
                               QStringLiteral("ListBox1"),    QStringLiteral("ComboBox3"),
                               QStringLiteral("ComboBox4"),   QStringLiteral("ComboBox5"),
                               QStringLiteral("ComboBox6"),   QStringLiteral("ComboBox7"),
                               QStringLiteral("ComboBox8"),   QStringLiteral("ComboBox9"),
                               QStringLiteral("ComboBox10"),  QStringLiteral("ComboBox11"),
                               QStringLiteral("StringGrid2"), QStringLiteral("Button1"),
                               QStringLiteral("Button2"),     QStringLiteral("Button3"),
                               QStringLiteral("Button4"),     QStringLiteral("Button5"),
                               QStringLiteral("Button6"),     QStringLiteral("Button7"),
                               QStringLiteral("Button8"),     QStringLiteral("Button9"),
                               QStringLiteral("Button10"),    QStringLiteral("TinyDrawGrid")};
    QStringList order;
    for (QWidget* widget = editor->nextInFocusChain(); widget != editor.get();
         widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus && widget->parentWidget() == editor.get())
            order.append(widget->objectName());
    QCOMPARE(order, expected);
}

void AttackOutEditorTest::arrowButtonsMoveAndTurn_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("placeX");
    QTest::addColumn<int>("placeY");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("facing");

    // From the start: no turn, centre on column 00, row 00.
    QTest::newRow("right") << "Button1" << Right << 1 << 0 << 0 << 0;
    QTest::newRow("left stops at 0") << "Button2" << QStringLiteral("\u2190") << 0 << 0 << 0 << 0;
    QTest::newRow("up") << "Button3" << Up << 0 << 1 << 0 << 0;
    QTest::newRow("down stops at 0") << "Button4" << QStringLiteral("\u2193") << 0 << 0 << 0 << 0;
    QTest::newRow("pattern counter-clockwise")
        << "Button5" << QStringLiteral("\u21BA") << 0 << 0 << 3 << 0;
    QTest::newRow("pattern clockwise") << "Button6" << QStringLiteral("\u21BB") << 0 << 0 << 1 << 0;
    QTest::newRow("facing clockwise") << "Button7" << QStringLiteral("\u21B7") << 0 << 0 << 0 << 1;
    QTest::newRow("facing counter-clockwise")
        << "Button8" << QStringLiteral("\u21B6") << 0 << 0 << 0 << 3;
}

void AttackOutEditorTest::arrowButtonsMoveAndTurn() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, placeX);
    QFETCH(int, placeY);
    QFETCH(int, rotation);
    QFETCH(int, facing);

    auto* pushButton = editor->findChild<QPushButton*>(button);
    QVERIFY(pushButton);
    QCOMPARE(pushButton->text(), caption);
    QCOMPARE(pushButton->size(), QSize(25, 25));
    QTest::mouseClick(pushButton, Qt::LeftButton);

    const margrove::FormationPlacement& placement = editor->placement();
    QCOMPARE(placement.PlaceX, placeX);
    QCOMPARE(placement.PlaceY, placeY);
    QCOMPARE(placement.PatternRotation, rotation);
    QCOMPARE(placement.Facing, facing);
    // Every press draws, even one that changes nothing.
    QVERIFY(!placement.ArrowGlyph.empty());
}

void AttackOutEditorTest::clickOnThePatternTogglesAndRedraws() {
    PatternDrawGrid* grid = editor->TinyDrawGrid;
    // At the start only pattern columns 2 to 4 of rows 0 to 2 fall on the map.
    clickPatternCell(0, 2);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 2);
    QCOMPARE(editor->placement().Pattern, marked({{0, 2}}));
    QCOMPARE(cellText(editor->StringGrid2, 15, 0), Up);
    QCOMPARE(gridTexts(editor->StringGrid2).count(Up), 1);

    const QImage image = grid->grab().toImage();
    QCOMPARE(image.pixelColor(cellCentre(0, 2)), Marked);
    QCOMPARE(image.pixelColor(cellCentre(0, 1)), Unmarked);
    QCOMPARE(image.pixelColor(32, 0), QColor(Qt::black));  // outline
    QCOMPARE(image.pixelColor(46, 14), QColor(Qt::black)); // last painted pixel
    QCOMPARE(image.pixelColor(47, 8), grid->palette().color(QPalette::Base));

    // Off the map: marked, nothing more shown.
    clickPatternCell(4, 4);
    QCOMPARE(editor->placement().Pattern, marked({{0, 2}, {4, 4}}));
    QCOMPARE(gridTexts(editor->StringGrid2).count(Up), 1);

    // A click on the current cell toggles it again.
    clickPatternCell(4, 4);
    clickPatternCell(0, 2);
    clickPatternCell(0, 2);
    clickPatternCell(0, 2);
    QCOMPARE(editor->placement().Pattern, PatternCells{});
    QCOMPARE(gridTexts(editor->StringGrid2), QStringList(18 * 16));
    QCOMPARE(pixel(grid, cellCentre(0, 2)), Unmarked);
}

void AttackOutEditorTest::keyboardMoveTogglesTheNewCurrentCell_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<PatternCells>("pattern");
    QTest::addColumn<QPoint>("current"); // column, row

    QTest::newRow("right") << QList<int>{Qt::Key_Right} << marked({{0, 1}}) << QPoint(1, 0);
    QTest::newRow("down and right")
        << QList<int>{Qt::Key_Down, Qt::Key_Right} << marked({{1, 0}, {1, 1}}) << QPoint(1, 1);
    QTest::newRow("there and back")
        << QList<int>{Qt::Key_Right, Qt::Key_Left} << marked({{0, 1}, {0, 0}}) << QPoint(0, 0);
    QTest::newRow("against the edge")
        << QList<int>{Qt::Key_Up, Qt::Key_Left} << PatternCells{} << QPoint(0, 0);
    QTest::newRow("end and page down")
        << QList<int>{Qt::Key_End, Qt::Key_PageDown} << marked({{0, 4}, {4, 4}}) << QPoint(4, 4);
    QTest::newRow("back over a marked cell")
        << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << marked({{2, 0}}) << QPoint(0, 1);
}

void AttackOutEditorTest::keyboardMoveTogglesTheNewCurrentCell() {
    QFETCH(QList<int>, keys);
    QFETCH(PatternCells, pattern);
    QFETCH(QPoint, current);

    editor->TinyDrawGrid->setFocus();
    for (int key : keys)
        QTest::keyClick(editor->TinyDrawGrid, static_cast<Qt::Key>(key));

    QCOMPARE(editor->placement().Pattern, pattern);
    QCOMPARE(editor->TinyDrawGrid->marks(), pattern);
    QCOMPARE(QPoint(editor->TinyDrawGrid->currentColumn(), editor->TinyDrawGrid->currentRow()),
             current);
}

void AttackOutEditorTest::facingTurnsTheArrowsInPlace() {
    clickPatternCell(1, 3);
    clickPatternCell(2, 2);
    const QStringList before = gridTexts(editor->StringGrid2);
    QCOMPARE(before.count(Up), 2);

    QTest::mouseClick(editor->Button7, Qt::LeftButton);
    QStringList after = gridTexts(editor->StringGrid2);
    QCOMPARE(after.count(Right), 2);
    after.replaceInStrings(Right, Up);
    QCOMPARE(after, before);
}

void AttackOutEditorTest::typedTextIsClearedByTheNextDraw_data() {
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("committed");

    QTest::newRow("button") << "Button1" << true;
    QTest::newRow("button at its limit") << "Button4" << true;
    QTest::newRow("button while still typing") << "Button6" << false;
    QTest::newRow("pattern click") << "TinyDrawGrid" << true;
}

void AttackOutEditorTest::typedTextIsClearedByTheNextDraw() {
    QFETCH(QString, trigger);
    QFETCH(bool, committed);

    QTableWidget* grid = editor->StringGrid2;
    grid->setFocus();
    grid->setCurrentCell(5, 7);
    QTest::keyClicks(grid, QStringLiteral("x"));
    QVERIFY(QApplication::focusWidget() != grid); // the in-place editor
    if (committed) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The delegate commits on its next turn of the event loop.
        QTRY_COMPARE(cellText(grid, 5, 7), QStringLiteral("x"));
    }

    auto* target = editor->findChild<QWidget*>(trigger);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, cellCentre(0, 0));
    QCoreApplication::processEvents();
    QCOMPARE(gridTexts(grid), QStringList(18 * 16));
    for (const QLineEdit* editor : grid->findChildren<QLineEdit*>())
        QVERIFY(!editor->isVisible());
}

void AttackOutEditorTest::saveAndCancelDoNothing() {
    clickPatternCell(2, 2);
    const QStringList texts = gridTexts(editor->StringGrid2);
    const PatternCells pattern = editor->placement().Pattern;

    QTest::mouseClick(editor->Button9, Qt::LeftButton);
    QTest::mouseClick(editor->Button10, Qt::LeftButton);
    QCOMPARE(editor->Button9->text(), QStringLiteral("Save"));
    QCOMPARE(editor->Button10->text(), QStringLiteral("Cancel"));
    QVERIFY(editor->isVisible());
    QCOMPARE(gridTexts(editor->StringGrid2), texts);
    QCOMPARE(editor->placement().Pattern, pattern);
}

void AttackOutEditorTest::enterPressesNoButton_data() {
    QTest::addColumn<QString>("focus");

    QTest::newRow("pattern grid") << "TinyDrawGrid";
    QTest::newRow("drop-down list") << "ComboBox1";
    QTest::newRow("list box") << "ListBox1";
}

void AttackOutEditorTest::enterPressesNoButton() {
    QFETCH(QString, focus);

    auto* target = editor->findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter);
    QVERIFY(editor->isVisible());
    // No arrow button ran: nothing has been drawn yet.
    QCOMPARE(editor->placement().PlaceX, 0);
    QCOMPARE(editor->placement().ArrowGlyph, std::string());
}

void AttackOutEditorTest::closingAndReopeningKeepsEverything() {
    clickPatternCell(1, 1);
    clickPatternCell(2, 3);
    for (QPushButton* button : {editor->Button1, editor->Button1, editor->Button3, editor->Button6,
                                editor->Button8, editor->Button8})
        QTest::mouseClick(button, Qt::LeftButton);
    const margrove::FormationPlacement before = editor->placement();
    const QStringList texts = gridTexts(editor->StringGrid2);
    QCOMPARE(texts.count(QStringLiteral("\u2190")), 2);

    editor->close();
    QVERIFY(!editor->isVisible());
    editor->open();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));

    const margrove::FormationPlacement& after = editor->placement();
    QCOMPARE(after.Pattern, before.Pattern);
    QCOMPARE(after.PlacedPattern, before.PlacedPattern);
    QCOMPARE(after.PatternRotation, before.PatternRotation);
    QCOMPARE(after.Facing, before.Facing);
    QCOMPARE(after.PlaceX, before.PlaceX);
    QCOMPARE(after.PlaceY, before.PlaceY);
    QCOMPARE(after.ArrowGlyph, before.ArrowGlyph);
    QCOMPARE(gridTexts(editor->StringGrid2), texts);
    QCOMPARE(editor->TinyDrawGrid->marks(), before.Pattern);
    QCOMPARE(editor->TinyDrawGrid->currentRow(), 2);
    QCOMPARE(editor->TinyDrawGrid->currentColumn(), 3);
    QCOMPARE(pixel(editor->TinyDrawGrid, cellCentre(2, 3)), Marked);
}

QTEST_MAIN(AttackOutEditorTest)
#include "attackout_editor_test.moc"
