#include "editor/attackout/attackoutedit.h"
#include "support/give_focus.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace margrove {

// The ATTACK.OUT editor under the keyboard, and what its arrow buttons say.
class AttackOutKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TATTACKOUTEditor> editor_;

private Q_SLOTS:
    void init() {
        editor_ = std::make_unique<TATTACKOUTEditor>();
        editor_->show();
        QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
    }

    void cleanup() { editor_.reset(); }

    void escapeNeverCloses_data() {
        QTest::addColumn<QString>("focused");
        for (const char* name : {"ComboBox1", "ListBox1", "StringGrid2", "Button9", "Button10"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void escapeNeverCloses() {
        QFETCH(QString, focused);
        auto* target = editor_->findChild<QWidget*>(focused);
        QVERIFY(testing::giveFocus(target));
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(editor_->isVisible());
    }

    void enterOrSpacePressesTheFocusedButton_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("placeX");
        QTest::addColumn<int>("placeY");
        QTest::addColumn<int>("rotation");
        QTest::newRow("Enter on right") << "Button1" << int{Qt::Key_Return} << 1 << 0 << 0;
        QTest::newRow("Space on up") << "Button3" << int{Qt::Key_Space} << 0 << 1 << 0;
        QTest::newRow("Enter on turn") << "Button6" << int{Qt::Key_Enter} << 0 << 0 << 1;
        QTest::newRow("Enter on Save") << "Button9" << int{Qt::Key_Return} << 0 << 0 << 0;
        QTest::newRow("Space on Cancel") << "Button10" << int{Qt::Key_Space} << 0 << 0 << 0;
    }

    void enterOrSpacePressesTheFocusedButton() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, placeX);
        QFETCH(int, placeY);
        QFETCH(int, rotation);
        auto* target = editor_->findChild<QWidget*>(focused);
        QVERIFY(testing::giveFocus(target));
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(editor_->isVisible());
        QCOMPARE(editor_->placement().PlaceX, placeX);
        QCOMPARE(editor_->placement().PlaceY, placeY);
        QCOMPARE(editor_->placement().PatternRotation, rotation);
    }

    // The map grid has no tab navigation: Tab leaves it for the next control,
    // from a cell being edited too.
    void tabLeavesTheMapGrid_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        QTest::newRow("Tab") << false << int{Qt::Key_Tab} << "Button1";
        QTest::newRow("Shift+Tab") << false << int{Qt::Key_Backtab} << "ComboBox11";
        QTest::newRow("Tab while editing") << true << int{Qt::Key_Tab} << "Button1";
    }

    void tabLeavesTheMapGrid() {
        QFETCH(bool, editing);
        QFETCH(int, key);
        QFETCH(QString, next);
        QWidget* grid = editor_->StringGrid2;
        QVERIFY(testing::giveFocus(grid));
        if (editing) {
            QTest::keyClicks(grid, QStringLiteral("x"));
            QTRY_VERIFY(QApplication::focusWidget() != grid);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QTRY_COMPARE(QApplication::focusWidget(), editor_->findChild<QWidget*>(next));
    }

    void arrowButtonsSayWhatTheyDo() {
        const QList<std::pair<QPushButton*, const char*>> buttons{
            {editor_->Button1, "Move the squad right"},
            {editor_->Button2, "Move the squad left"},
            {editor_->Button3, "Move the squad up"},
            {editor_->Button4, "Move the squad down"},
            {editor_->Button5, "Turn the pattern counter-clockwise"},
            {editor_->Button6, "Turn the pattern clockwise"},
            {editor_->Button7, "Turn the facing clockwise"},
            {editor_->Button8, "Turn the facing counter-clockwise"},
        };
        QSet<QString> captions;
        for (const auto& [button, action] : buttons) {
            QCOMPARE(button->toolTip(), QString::fromLatin1(action));
            QVERIFY(button->fontMetrics().inFont(button->text().front()));
            captions.insert(button->text());
        }
        // Eight buttons, eight different captions: the two turn pairs differ.
        QCOMPARE(captions.size(), buttons.size());
    }
};

} // namespace margrove

QTEST_MAIN(margrove::AttackOutKeysTest)
#include "attackout_keys_test.moc"
