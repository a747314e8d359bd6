/*
 * Opens a real main window and drives its Ctrl+Space completion by key presses, then checks the
 * offered names, the resulting text, the caret, the focus and the captions. The tests share one
 * global set of reference tables, which init refills with four small instructions before every
 * test row, next to a new temporary folder, error capture and window. A test types text, opens the
 * list through openPopup, chooses or cancels with further keys, and waits for the list to hide
 * before it looks at the text. Functions ending in _data supply the rows for the test of the same
 * name.
 */
#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "support/error_box_capture.h"
#include "support/give_focus.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace margrove {

namespace {

// A copy of the three label texts, so that two windows' captions can be compared in one step even
// after the first window is gone.
struct Captions {
    QString information;
    QString structure;
    QString name;

    bool operator==(const Captions&) const = default;
};

Captions captionsOf(const TForm1& window) {
    return {window.TntStaticText1->text(), window.TntStaticText2->text(),
            window.TntStaticText3->text()};
}

void fillReferenceTables() {
    ReferenceTableSet& tables = ReferenceTables;
    // The tables are global and outlive a test, so they are emptied before the entries below go
    // in.
    tables = ReferenceTableSet{};
    tables.InstructionNames[0x10] = "DisplayMessage";
    tables.ParameterNames(0x10, 0) = "Speaker";
    tables.ParameterDescriptions(0x10, 0) = "Who speaks";
    tables.ParameterTypes(0x10, 0) = 3;
    tables.InstructionNames[0x11] = "DisplayPortrait";
    tables.ParameterNames(0x11, 0) = "Unit";
    tables.ParameterDescriptions(0x11, 0) = "Whose portrait";
    tables.ParameterTypes(0x11, 0) = 2;
    tables.InstructionNames[0x12] = "Wait";
    tables.InstructionNames[0x13] = "Lookup";
    tables.ParameterNames(0x13, 0) = "Entries";
    // Type 0 is the Array type, which keeps Lookup out of the offered names although it is filled
    // in like the others.
    tables.ParameterTypes(0x13, 0) = 0;
}

} // namespace

// Ctrl+Space in the main window's text area, as a user presses it: the
// window shown and active, each key sent to the control that has the focus.
class ScriptCompletionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WorkingFolderGuard> inFolder_;
    std::unique_ptr<testing::ErrorBoxCapture> errors_;
    std::unique_ptr<TForm1> window_;

    QPlainTextEdit* memo() const { return window_->TntMemo1; }
    // Searched for on every call because startWindow can replace the window. The result is used
    // unchecked, so the tree must exist under the text area even while it is hidden.
    QTreeWidget* popup() const { return memo()->findChild<QTreeWidget*>(); }

    // The focus is read again for each key, so a key follows the focus when it moves between the
    // popup and the text area.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Types text, a line break as Enter.
    static void type(const QString& text) {
        // Empty parts are kept: "Wait()\n" splits into "Wait()" and "", which types the name,
        // presses Enter and then types nothing.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), lines[i]);
        }
    }

    QStringList listedNames() const {
        QStringList names;
        for (int row = 0; row < popup()->topLevelItemCount(); ++row)
            names.append(popup()->topLevelItem(row)->text(0));
        return names;
    }

    // A fresh main window, shown and active, with the caret in its empty text area.
    bool startWindow() {
        // On a second call the new window is built before the assignment destroys the old one.
        window_ = std::make_unique<TForm1>();
        window_->show();
        // Keys go to the focused control, so typing has to wait until the window is active.
        if (!QTest::qWaitForWindowActive(window_.get()))
            return false;
        memo()->clear();
        return testing::giveFocus(memo());
    }

    // Types at the caret, then asks for the list; false means it did not appear within the wait.
    // An empty string leaves text and caret as they were.
    bool openPopup(const QString& typed) {
        type(typed);
        press(Qt::Key_Space, Qt::ControlModifier);
        return QTest::qWaitFor([this] { return popup()->isVisible(); });
    }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        inFolder_ = std::make_unique<testing::WorkingFolderGuard>(folder_->path());
        errors_ = std::make_unique<testing::ErrorBoxCapture>();
        fillReferenceTables();
        QVERIFY(startWindow());
    }

    // Undoes init in reverse: the window goes while its surroundings still exist, and the working
    // folder guard goes before the folder it was given.
    void cleanup() {
        window_.reset();
        errors_.reset();
        inFolder_.reset();
        folder_.reset();
    }

    void theListShowsMatchingNamesWithTheirStructure_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Lookup has an Array parameter: no line can hold it.
        QTest::newRow("nothing typed")
            << QString()
            << QStringList{QStringLiteral("DisplayMessage"), QStringLiteral("DisplayPortrait"),
                           QStringLiteral("Wait")};
        // The two blanks are skipped and case is ignored; the final "p" is what rules out
        // DisplayMessage.
        QTest::newRow("case folded after blanks")
            << QStringLiteral("  dISPLAYp") << QStringList{QStringLiteral("DisplayPortrait")};
    }

    void theListShowsMatchingNamesWithTheirStructure() {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        QVERIFY(openPopup(typed));
        QCOMPARE(listedNames(), names);
        // The first row is already current, so Enter without an arrow key takes it.
        QCOMPARE(popup()->currentItem(), popup()->topLevelItem(0));
        QCOMPARE(popup()->topLevelItem(0)->text(1),
                 typed.isEmpty() ? QStringLiteral("DisplayMessage( Speaker ; )")
                                 : QStringLiteral("DisplayPortrait( Unit ; )"));
    }

    void enterOrTabPutsTheChosenNameInPlaceOfTheTypedPart_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }

    void enterOrTabPutsTheChosenNameInPlaceOfTheTypedPart() {
        QFETCH(int, key);
        // A line before the completed one shows that only the second line changes. The caret is
        // counted from the start of the document: 7 for "Wait()" and its break, plus 16 for
        // "DisplayPortrait(", gives 23.
        type(QStringLiteral("Wait()\n"));
        QVERIFY(openPopup(QStringLiteral("disp")));
        // "disp" fits both Display names, so one Down moves from DisplayMessage to
        // DisplayPortrait.
        press(Qt::Key_Down);
        press(static_cast<Qt::Key>(key));
        QTRY_VERIFY(!popup()->isVisible());
        const QString expected = QStringLiteral("Wait()\nDisplayPortrait(");
        QCOMPARE(memo()->toPlainText(), expected);
        QCOMPARE(memo()->textCursor().position(), expected.size());
        QCOMPARE(QApplication::focusWidget(), memo());
        const Captions completed = captionsOf(*window_);
        QCOMPARE(completed.name, QStringLiteral("Unit : Byte (unsigned) [Hexadecimal] ; 00 to FF"));

        // The same text typed gives the same captions.
        QVERIFY(startWindow());
        type(expected);
        QCOMPARE(captionsOf(*window_), completed);
    }

    // The chosen name replaces the whole name around the caret, and gets a
    // "(" only where none follows it; the caret stands after what was put in.
    void theChosenNameReplacesTheNameAroundTheCaret_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("downs"); // how far down the list the choice is
        QTest::addColumn<QString>("completed");
        QTest::addColumn<int>("caretAfter");
        QTest::newRow("inside a name before its values")
            << QStringLiteral("Wait(00090)") << 2 << 0 << QStringLiteral("Wait(00090)") << 4;
        // "Disp" stands before the caret and fits two names; one Down picks the second. All of
        // "Dispxx" goes, the existing "(" stays, and the caret lands at 15, just before it.
        QTest::newRow("another name before the values")
            << QStringLiteral("Dispxx(1)") << 4 << 1 << QStringLiteral("DisplayPortrait(1)") << 15;
        // Two blanks, 14 letters and the added "(" put the caret at 17.
        QTest::newRow("inside a name without values")
            << QStringLiteral("  Disage") << 5 << 0 << QStringLiteral("  DisplayMessage(") << 17;
        QTest::newRow("at the end of a line")
            << QStringLiteral("Wait") << 4 << 0 << QStringLiteral("Wait(") << 5;
    }

    void theChosenNameReplacesTheNameAroundTheCaret() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, downs);
        QFETCH(QString, completed);
        QFETCH(int, caretAfter);
        type(text);
        QTextCursor at = memo()->textCursor();
        at.setPosition(caret);
        // textCursor() returns a copy, so the moved caret takes effect only once it is set back.
        memo()->setTextCursor(at);
        QVERIFY(openPopup(QString()));
        for (int down = 0; down < downs; ++down)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(!popup()->isVisible());
        QCOMPARE(memo()->toPlainText(), completed);
        QCOMPARE(memo()->textCursor().position(), caretAfter);
    }

    // Wherever the caret stands in a name, reached by keys, the whole name
    // chooses the first offer; a name that begins no instruction falls back
    // to the part before the caret.
    void theWholeNameAroundTheCaretChoosesTheFirstOffer_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rights"); // Right presses after Home
        QTest::addColumn<QString>("completed");
        QTest::newRow("at the start")
            << QStringLiteral("DisplayMes") << 0 << QStringLiteral("DisplayMessage(");
        QTest::newRow("inside") << QStringLiteral("DisplayMes") << 5
                                << QStringLiteral("DisplayMessage(");
        QTest::newRow("at the end")
            << QStringLiteral("DisplayMes") << 10 << QStringLiteral("DisplayMessage(");
        // "Di" before the caret would offer DisplayMessage first; only the whole "DisplayPo" leads
        // to DisplayPortrait.
        QTest::newRow("the second of two that begin alike")
            << QStringLiteral("DisplayPo") << 2 << QStringLiteral("DisplayPortrait(");
        // No instruction begins with "Waxt", so "Wa" finds Wait, yet the "xt" after the caret is
        // replaced too.
        QTest::newRow("a mistyped rest") << QStringLiteral("Waxt") << 2 << QStringLiteral("Wait(");
    }

    void theWholeNameAroundTheCaretChoosesTheFirstOffer() {
        QFETCH(QString, text);
        QFETCH(int, rights);
        QFETCH(QString, completed);
        type(text);
        // Typing leaves the caret at the end; from Home, the number of Right presses equals the
        // caret's position.
        press(Qt::Key_Home);
        for (int right = 0; right < rights; ++right)
            press(Qt::Key_Right);
        QVERIFY(openPopup(QString()));
        press(Qt::Key_Return);
        QTRY_VERIFY(!popup()->isVisible());
        QCOMPARE(memo()->toPlainText(), completed);
    }

    void escapeClosesAndEnterThenStartsANewLine() {
        QVERIFY(openPopup(QStringLiteral("Wa")));
        press(Qt::Key_Escape);
        // Enter must wait for the popup to be gone, since an open popup would take it as a choice.
        QTRY_VERIFY(!popup()->isVisible());
        QCOMPARE(QApplication::focusWidget(), memo());
        press(Qt::Key_Return);
        QCOMPARE(memo()->toPlainText(), QStringLiteral("Wa\n"));
    }

    void anotherKeyClosesThePopupAndIsTyped() {
        QVERIFY(openPopup(QStringLiteral("Dis")));
        // Without Shift this key types a small "p", which must reach the text as well as close the
        // list.
        press(Qt::Key_P);
        QTRY_VERIFY(!popup()->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("Disp"));
    }

    // Past the "(" no name is being typed: nothing opens and nothing changes.
    void nothingToCompleteOpensNothing() {
        type(QStringLiteral("Wait("));
        // Pressed directly because openPopup would wait for a list that must not appear.
        press(Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!popup()->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("Wait("));
        QCOMPARE(QApplication::focusWidget(), memo());
    }
};

} // namespace margrove

// Supplies main, which runs the private slots as tests. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(margrove::ScriptCompletionTest)
#include "script_completion_test.moc"
