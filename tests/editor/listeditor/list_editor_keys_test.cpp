/*
 * Checks how the list editor answers the keyboard, how small its window can get, and where its
 * grid is scrolled to when a list is shown again. The list to show is chosen by the global
 * ListEditMode, so showWith() sets that before it shows the form and waits until the window is
 * active. The tests then give the focus to a grid or a button, press keys, and look at the focus,
 * the dialog result or the scroll bars. Each data row gets a new form, while the sample tables are
 * loaded once for all.
 */
#include "core/listeditor/list_edit_mode.h"
#include "core/reflists/reference_tables.h"
#include "editor/listeditor/lists.h"
#include "support/give_focus.h"
#include "support/sample_tables.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <memory>

namespace margrove {

// The list editor under the keyboard, and where a list starts when shown again.
class ListEditorKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm3> form_;

    // The form is hidden first because show() does nothing on a visible window, and a change of
    // list would then go unnoticed.
    void showWith(std::uint8_t code) {
        form_->hide();
        ListEditMode = code;
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // x is the horizontal and y the vertical position, so (0, 0) means the top left corner of the
    // grid.
    QPoint scrolled() const {
        return {form_->TntStringGrid1->horizontalScrollBar()->value(),
                form_->TntStringGrid1->verticalScrollBar()->value()};
    }

private Q_SLOTS:
    void initTestCase() { ReferenceTables = *testing::sampleTables(); }

    void init() { form_ = std::make_unique<TForm3>(); }

    void cleanup() { form_.reset(); }

    void keysPressOnlyTheFocusedButton_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // -1: stays open
        QTest::newRow("Escape in the grid") << "TntStringGrid1" << int{Qt::Key_Escape} << -1;
        // Escape does not close the form even when Cancel has the focus, unlike in a plain
        // QDialog.
        QTest::newRow("Escape on Cancel") << "TntButton2" << int{Qt::Key_Escape} << -1;
        QTest::newRow("Enter in the grid") << "TntStringGrid1" << int{Qt::Key_Return} << -1;
        QTest::newRow("Enter on OK")
            << "TntButton1" << int{Qt::Key_Return} << int{QDialog::Accepted};
        QTest::newRow("Space on OK")
            << "TntButton1" << int{Qt::Key_Space} << int{QDialog::Accepted};
        // Key_Enter is the key on the number pad; the rows above use Key_Return, the main one.
        QTest::newRow("Enter on Cancel")
            << "TntButton2" << int{Qt::Key_Enter} << int{QDialog::Rejected};
    }

    void keysPressOnlyTheFocusedButton() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, result);
        showWith(ListEventNames);
        auto* target = form_->findChild<QWidget*>(focused);
        QVERIFY(testing::giveFocus(target));
        QTest::keyClick(target, Qt::Key(key));
        // A result of 0 or more means that the key closed the form. While it stays open there is
        // no result from this key to compare, so that check is skipped.
        QCOMPARE(form_->isVisible(), result < 0);
        if (result >= 0)
            QCOMPARE(form_->result(), result);
    }

    // The grid has no tab navigation: Tab leaves it, from a cell being
    // edited too, which keeps its text.
    void tabLeavesTheGrid_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        QTest::newRow("Tab") << false << int{Qt::Key_Tab} << "TntButton1";
        QTest::newRow("Shift+Tab") << false << int{Qt::Key_Backtab} << "TntButton2";
        QTest::newRow("Tab while editing") << true << int{Qt::Key_Tab} << "TntButton1";
        QTest::newRow("Shift+Tab while editing") << true << int{Qt::Key_Backtab} << "TntButton2";
    }

    void tabLeavesTheGrid() {
        QFETCH(bool, editing);
        QFETCH(int, key);
        QFETCH(QString, next);
        showWith(ListEventNames);
        QTableView* grid = form_->TntStringGrid1;
        QVERIFY(testing::giveFocus(grid));
        // Makes a cell current, which the editing rows need before they can type into it.
        QTest::keyClick(grid, Qt::Key_Down);
        const QModelIndex cell = grid->currentIndex();
        if (editing) {
            // The first letter opens the cell's editor and goes into it as "t". The rest must wait
            // until the focus has moved there, or it would be sent to the grid; together they make
            // "typed".
            QTest::keyClick(grid, Qt::Key_T);
            QTRY_VERIFY(QApplication::focusWidget() != grid);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("yped"));
        }
        // Qt reports Shift+Tab as Key_Backtab with Shift held, so both are sent. The key goes to
        // the widget with the focus, which is the cell's editor in the editing rows.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE(QApplication::focusWidget(), form_->findChild<QWidget*>(next));
        QVERIFY(form_->isVisible());
        if (editing)
            QCOMPARE(cell.data().toString(), QStringLiteral("typed"));
    }

    // Made smaller than designed, the window keeps its buttons on screen.
    void theButtonsStayInsideWhenMadeSmall() {
        showWith(ListEventNames);
        form_->resize(100, 80);
        // The form refuses the 100 by 80 asked for and must settle at 489 by 440 or more. The
        // buttons are checked after that, once the size has been corrected.
        QTRY_VERIFY(form_->width() >= 489 && form_->height() >= 440);
        for (const QWidget* button :
             {static_cast<QWidget*>(form_->TntButton1), static_cast<QWidget*>(form_->TntButton2)})
            QVERIFY(form_->rect().contains(button->geometry()));
    }

    void aListShownAnewStartsAtItsTop_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("font, then instructions") << int{ListFont} << int{ListInstructions} << true;
        QTest::newRow("instructions again")
            << int{ListInstructions} << int{ListInstructions} << true;
        QTest::newRow("instructions, then event names")
            << int{ListInstructions} << int{ListEventNames} << true;
        // Code 2 stands for no list here, so nothing is rebuilt and the grid stays scrolled where
        // it was.
        QTest::newRow("instructions, then no list") << int{ListInstructions} << 2 << false;
    }

    void aListShownAnewStartsAtItsTop() {
        QFETCH(int, first);
        QFETCH(int, next);
        QFETCH(bool, rebuilt);
        showWith(std::uint8_t(first));
        QVERIFY(testing::giveFocus(form_->TntStringGrid1));
        QTest::keyClick(form_->TntStringGrid1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(form_->TntStringGrid1, Qt::Key_End);
        // The list has to be long enough to scroll; otherwise a position of (0, 0) afterwards
        // would prove nothing.
        QTRY_VERIFY(scrolled().y() > 0);
        const QPoint atTheEnd = scrolled();

        showWith(std::uint8_t(next));
        QCOMPARE(scrolled(), rebuilt ? QPoint(0, 0) : atTheEnd);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::ListEditorKeysTest)
#include "list_editor_keys_test.moc"
