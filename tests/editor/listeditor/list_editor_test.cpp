/*
 * Drives the TForm3 list window through its grid and the global ListEditMode, then compares row
 * counts, widths, headers and cell texts. Each test gets a fresh form; a list is built when the
 * form is shown, so the mode and EditorSettings.IsPSP must be set before that. Edits go into the
 * grid's model, and several tests check that they never reach the shared ReferenceTables, which is
 * filled once and serves every test.
 */
#include "core/listeditor/list_edit_mode.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/listeditor/lists.h"
#include "editor/platform/ansi_qstring.h"
#include "support/sample_tables.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace margrove {

class ListEditorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around each test, or around each row
    // when the test has a _data slot.
    void initTestCase();
    void init();
    void cleanup();

    void startsAsDesigned();
    void codeWithoutListKeepsTheDesignedGrid();
    void inPlaceEditLastsUntilARebuild();
    void instructionsThenEventNames();
    void userColumnWidthKeptWhileTheColumnRemains();
    void eventNames_data();
    void eventNames();
    void fontShowsItsEntriesExactly();
    void modelStaysConsistent();
    void okAndCancelOnlyClose_data();
    void okAndCancelOnlyClose();
    void gridFollowsTheWindowsWidth();

private:
    // Sets ListEditMode and brings the form up again, which is what makes it load the list for
    // that code.
    void showWith(std::uint8_t code);
    // Fetched from the grid on each call, so the helpers below read whatever model the view
    // currently holds.
    QAbstractItemModel* model() const { return form->TntStringGrid1->model(); }
    QString cellText(int row, int column) const {
        return model()->index(row, column).data().toString();
    }
    QString rowNumber(int row) const { return model()->headerData(row, Qt::Vertical).toString(); }
    QString columnHeader(int column) const {
        return model()->headerData(column, Qt::Horizontal).toString();
    }
    int headerColumnWidth() const { return form->TntStringGrid1->verticalHeader()->width(); }

    // Created in init and destroyed in cleanup, so edits and column widths don't carry over
    // between tests.
    std::unique_ptr<TForm3> form;
};

// Runs once for the whole class. Tests must therefore leave ReferenceTables as they found it, or
// later ones would compare against altered names.
void ListEditorTest::initTestCase() {
    ReferenceTables = *testing::sampleTables();
}

void ListEditorTest::init() {
    // The pattern "." matches any warning with at least one character, so a Qt warning during a
    // test fails it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // Some tests leave IsPSP or ListEditMode changed. Both are set back before the form is
    // constructed.
    EditorSettings.IsPSP = false;
    ListEditMode = 0;
    form = std::make_unique<TForm3>();
}

void ListEditorTest::cleanup() {
    form.reset();
}

// Shows the window as the menu does, without waiting in a modal loop.
void ListEditorTest::showWith(std::uint8_t code) {
    // A show() on a visible widget sends no show event, so the form is hidden first; otherwise a
    // second call would leave the old list in place.
    form->hide();
    ListEditMode = code;
    form->show();
}

void ListEditorTest::startsAsDesigned() {
    QCOMPARE(form->windowTitle(), QStringLiteral("List Editor"));
    QCOMPARE(form->size(), QSize(489, 440));
    QCOMPARE(form->TntStringGrid1->geometry(), QRect(0, 0, 489, 353));
    QCOMPARE(form->TntButton1->text(), QStringLiteral("OK"));
    QCOMPARE(form->TntButton1->geometry(), QRect(136, 368, 81, 33));
    QCOMPARE(form->TntButton2->text(), QStringLiteral("Cancel"));
    QCOMPARE(form->TntButton2->geometry(), QRect(256, 368, 81, 33));

    // Before any list is loaded the grid has 1023 rows, 0 to 1022, with empty headers and cells.
    QCOMPARE(model()->rowCount(), 1023);
    QCOMPARE(model()->columnCount(), 1);
    QCOMPARE(headerColumnWidth(), 128);
    QCOMPARE(form->TntStringGrid1->columnWidth(0), 128);
    QCOMPARE(form->TntStringGrid1->rowHeight(0), 24);
    QCOMPARE(form->TntStringGrid1->rowHeight(1022), 24);
    QCOMPARE(form->TntStringGrid1->horizontalHeader()->height(), 24);
    QCOMPARE(columnHeader(0), QString());
    QCOMPARE(rowNumber(0), QString());
    QCOMPARE(cellText(1022, 0), QString());
}

void ListEditorTest::codeWithoutListKeepsTheDesignedGrid() {
    // Code 2 selects no list, so showing the form leaves the row and column counts and the header
    // width unchanged.
    showWith(2);
    QCOMPARE(model()->rowCount(), 1023);
    QCOMPARE(model()->columnCount(), 1);
    QCOMPARE(headerColumnWidth(), 128);
    QCOMPARE(cellText(0, 0), QString());
}

void ListEditorTest::inPlaceEditLastsUntilARebuild() {
    showWith(ListEventNames);
    QTableView* grid = form->TntStringGrid1;
    const QModelIndex event3 = model()->index(3, 0);
    QCOMPARE(event3.data().toString(), QStringLiteral("Event 3"));

    grid->setCurrentIndex(event3);
    grid->edit(event3);
    // The view creates the cell editor as a child of its viewport, so it can be found there as
    // soon as edit() returns.
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate may commit after the key press has been handled, so the cell is polled instead
    // of read once.
    QTRY_COMPARE(event3.data().toString(), QStringLiteral("Renamed"));
    // Neither button is the default: Enter on the grid leaves the window open.
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(form->isVisible());

    // With no list to load, the 500 event rows and the edit made in them survive the new show.
    showWith(2);
    QCOMPARE(cellText(3, 0), QStringLiteral("Renamed"));
    QCOMPARE(model()->rowCount(), 500);

    // Loading the event list again overwrites the edit with the table's text, and the table itself
    // still holds "Event 3".
    showWith(ListEventNames);
    QCOMPARE(cellText(3, 0), QStringLiteral("Event 3"));
    QCOMPARE(ReferenceTables.EventNames[3], std::string("Event 3"));
}

void ListEditorTest::instructionsThenEventNames() {
    showWith(ListInstructions);
    // 256 rows are numbered in two hex digits, so row 255 reads "FF"; the last of the 50 columns
    // has index 49.
    QCOMPARE(model()->rowCount(), 256);
    QCOMPARE(model()->columnCount(), 50);
    QCOMPARE(headerColumnWidth(), 24);
    QCOMPARE(form->TntStringGrid1->columnWidth(0), 128);
    QCOMPARE(form->TntStringGrid1->columnWidth(1), 128);
    QCOMPARE(form->TntStringGrid1->columnWidth(2), 96);
    QCOMPARE(form->TntStringGrid1->columnWidth(4), 48);
    QCOMPARE(columnHeader(49), QStringLiteral("P16 Type"));
    QCOMPARE(rowNumber(255), QStringLiteral("FF"));
    QCOMPARE(cellText(0, 0), QStringLiteral("Name 0"));
    QCOMPARE(cellText(0, 10), QStringLiteral("2"));

    // Going from 50 columns to one must also replace the widths: the header column goes from 24 to
    // 32 and column 0 from 128 to 384.
    showWith(ListEventNames);
    QCOMPARE(model()->rowCount(), 500);
    QCOMPARE(model()->columnCount(), 1);
    QCOMPARE(headerColumnWidth(), 32);
    QCOMPARE(form->TntStringGrid1->columnWidth(0), 384);
    QCOMPARE(columnHeader(0), QStringLiteral("PSX Event Names"));
    // Event rows are numbered in three hex digits, padded with zeros.
    QCOMPARE(rowNumber(0), QStringLiteral("000"));
    QCOMPARE(cellText(1, 0), QStringLiteral("Event 1"));
}

void ListEditorTest::userColumnWidthKeptWhileTheColumnRemains() {
    showWith(ListInstructions);
    QHeaderView* columns = form->TntStringGrid1->horizontalHeader();
    // Two columns are widened because a rebuild treats them differently: column 1 keeps its 200,
    // while column 0 is put back to 128.
    columns->resizeSection(1, 200);
    columns->resizeSection(0, 300);

    showWith(ListInstructions);
    QCOMPARE(columns->sectionSize(1), 200);
    QCOMPARE(columns->sectionSize(0), 128);

    // The event list has one column, so column 1 is removed here. When the instructions bring it
    // back it starts at 128, and the user's 200 is gone.
    showWith(ListEventNames);
    showWith(ListInstructions);
    QCOMPARE(columns->sectionSize(1), 128);
}

void ListEditorTest::eventNames_data() {
    QTest::addColumn<bool>("isPSP");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lastNumber");
    // The last row's number is its index in hex: 500 rows end at 499, which is 1F3, and 750 end at
    // 749, which is 2ED.
    QTest::newRow("PSX") << false << 500 << QStringLiteral("PSX Event Names")
                         << QStringLiteral("1F3");
    QTest::newRow("PSP") << true << 750 << QStringLiteral("PSP Event Names")
                         << QStringLiteral("2ED");
}

void ListEditorTest::eventNames() {
    QFETCH(bool, isPSP);
    QFETCH(int, rows);
    QFETCH(QString, header);
    QFETCH(QString, lastNumber);

    // The other platform's list is shown first, so the checks below pass only if a second show
    // replaces its row count and header.
    EditorSettings.IsPSP = !isPSP;
    showWith(ListEventNames);
    EditorSettings.IsPSP = isPSP;
    showWith(ListEventNames);
    QCOMPARE(model()->rowCount(), rows);
    QCOMPARE(columnHeader(0), header);
    QCOMPARE(rowNumber(rows - 1), lastNumber);
    QCOMPARE(cellText(rows - 1, 0), QStringLiteral("Event %1").arg(rows - 1));
    // Table text goes through the ANSI code page.
    QCOMPARE(cellText(0, 0), qStringFromAnsi(ReferenceTables.EventNames[0]));
}

void ListEditorTest::fontShowsItsEntriesExactly() {
    showWith(ListFont);
    QCOMPARE(model()->rowCount(), 2200);
    QCOMPARE(model()->columnCount(), 1);
    QCOMPARE(columnHeader(0), QStringLiteral("Font"));
    QCOMPARE(headerColumnWidth(), 32);
    QCOMPARE(form->TntStringGrid1->columnWidth(0), 384);
    QCOMPARE(rowNumber(2199), QStringLiteral("897"));
    // Font entries are compared as UTF-16 with no code page in between, unlike the event names.
    QCOMPARE(cellText(0, 0).toStdU16String(), ReferenceTables.FontTable[0]);
    QCOMPARE(cellText(2199, 0), QStringLiteral("Glyph 2199"));

    // Changes the model directly, without an editor. The cell takes the new text and FontTable[7]
    // keeps its own.
    QVERIFY(model()->setData(model()->index(7, 0), QStringLiteral("Edited")));
    QCOMPARE(cellText(7, 0), QStringLiteral("Edited"));
    QCOMPARE(ReferenceTables.FontTable[7], std::u16string(u"Glyph 7"));
}

void ListEditorTest::modelStaysConsistent() {
    // The tester listens to this model's signals, so it has to exist before the first rebuild. It
    // reports a broken insert, remove or reset as a test failure.
    QAbstractItemModelTester tester(model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    showWith(ListEventNames);
    QVERIFY(model()->setData(model()->index(0, 0), QStringLiteral("Edited")));
    showWith(ListInstructions);
    // Row 255, column 49 is the last cell of the 256 by 50 grid.
    QVERIFY(model()->setData(model()->index(255, 49), QStringLiteral("7")));
    showWith(2);
    showWith(ListFont);
    // The last step shrinks the grid from 2200 font rows to 750 event rows.
    EditorSettings.IsPSP = true;
    showWith(ListEventNames);
}

void ListEditorTest::okAndCancelOnlyClose_data() {
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("result");
    QTest::newRow("OK") << true << int(QDialog::Accepted);
    QTest::newRow("Cancel") << false << int(QDialog::Rejected);
}

void ListEditorTest::okAndCancelOnlyClose() {
    QFETCH(bool, ok);
    QFETCH(int, result);

    ListEditMode = ListEventNames;
    // open() shows the dialog and returns at once, so the test can go on to edit and click. The
    // mode must be set before it.
    form->open();
    model()->setData(model()->index(2, 0), QStringLiteral("Edited"));
    QTest::mouseClick(ok ? form->TntButton1 : form->TntButton2, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->result(), result);
    // Both buttons leave the edit in the grid and out of the table; they differ only in the dialog
    // result.
    QCOMPARE(cellText(2, 0), QStringLiteral("Edited"));
    QCOMPARE(ReferenceTables.EventNames[2], std::string("Event 2"));
}

void ListEditorTest::gridFollowsTheWindowsWidth() {
    form->show();
    form->resize(700, 520);
    // The grid takes the window's width while its height stays at 353, whether the window grows or
    // shrinks.
    QCOMPARE(form->TntStringGrid1->geometry(), QRect(0, 0, 700, 353));
    form->resize(560, 460);
    QCOMPARE(form->TntStringGrid1->geometry(), QRect(0, 0, 560, 353));
    // No smaller than designed, so that the buttons stay inside.
    form->resize(300, 200);
    QCOMPARE(form->TntStringGrid1->geometry(), QRect(0, 0, 489, 353));
    QCOMPARE(form->TntButton1->geometry(), QRect(136, 368, 81, 33));
}

} // namespace margrove

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(margrove::ListEditorTest)
#include "list_editor_test.moc"
