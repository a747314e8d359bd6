#include "core/eventscript/line_encoder.h"
#include "core/listeditor/list_edit_mode.h"
#include "core/reflists/reference_tables.h"
#include "editor/app/about_box.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/platform/error_box.h"
#include "support/give_focus.h"
#include "support/list_fixture.h"
#include "support/modal_answers.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <memory>

namespace margrove {

namespace {

// Whether the caption shows its whole text: no part of it lies outside.
bool fitsItsText(const QLabel& caption) {
    const QRect needed = caption.fontMetrics().boundingRect(
        caption.contentsRect(), Qt::AlignLeft | Qt::AlignTop, caption.text());
    return caption.contentsRect().contains(needed);
}

} // namespace

// The main window as a user meets it: shown, active, driven by real keys and
// clicks on the control that has the focus.
class MainWindowKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WorkingFolderGuard> inFolder_;

    QWidget* control(const QString& name) { return Form1->findChild<QWidget*>(name); }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        testing::copySampleLists(*folder_, MARGROVE_SAMPLES_DIR);
        inFolder_ = std::make_unique<testing::WorkingFolderGuard>(folder_->path());
        ReferenceTables = ReferenceTableSet{};
        ListEditMode = ListFont;
        createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void cleanup() {
        destroyWindows();
        inFolder_.reset();
        folder_.reset();
    }

    // F8 and Shift+F8 in the text area walk the lines marked red, wrapping
    // around, and show each one's message at the caret; the help captions
    // stay as they were.
    void f8WalksTheMarkedLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("tooltip");
        const QString marked =
            QStringLiteral("Wait(00030)\nNope(1)\nWait(00030)\nAlsoBad()\nWait(00030)");
        const int f8 = Qt::Key_F8;
        const int shiftF8 = (Qt::Key_F8 | Qt::ShiftModifier).toCombined();
        QTest::newRow("F8") << marked << QList<int>{f8} << 1 << QStringLiteral("Nope(1)");
        QTest::newRow("F8 twice") << marked << QList<int>{f8, f8} << 3
                                  << QStringLiteral("AlsoBad()");
        QTest::newRow("F8 wraps") << marked << QList<int>{f8, f8, f8} << 1
                                  << QStringLiteral("Nope(1)");
        QTest::newRow("Shift+F8 wraps back")
            << marked << QList<int>{shiftF8} << 3 << QStringLiteral("AlsoBad()");
        QTest::newRow("Shift+F8 after F8 twice")
            << marked << QList<int>{f8, f8, shiftF8} << 1 << QStringLiteral("Nope(1)");
        QTest::newRow("no marked line")
            << QStringLiteral("Wait(00030)\nWait(00031)") << QList<int>{f8} << 0 << QString();
    }

    void f8WalksTheMarkedLines() {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(int, line);
        QFETCH(QString, tooltip);
        QVERIFY(testing::giveFocus(Form1->TntMemo1));
        Form1->TntMemo1->setPlainText(text);
        const QStringList captions{Form1->TntStaticText1->text(), Form1->TntStaticText2->text(),
                                   Form1->TntStaticText3->text()};
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        const QTextCursor caret = Form1->TntMemo1->textCursor();
        QCOMPARE(caret.blockNumber(), line);
        QCOMPARE(caret.positionInBlock(), 0);
        // The message the encoder gives for the line, as the mouse shows it.
        const QString message = tooltip.isEmpty()
                                    ? QStringLiteral("No problems")
                                    : QString::fromStdString(encodeLine(*Form1->instructions(),
                                                                        tooltip.toStdU16String())
                                                                 .errors.front()
                                                                 .message);
        QTRY_COMPARE(QToolTip::text(), message);
        QCOMPARE((QStringList{Form1->TntStaticText1->text(), Form1->TntStaticText2->text(),
                              Form1->TntStaticText3->text()}),
                 captions);
        QToolTip::hideText();
    }

    void noEventIsSelectedAtFirstShow() {
        QTRY_COMPARE(QApplication::focusWidget(), Form1->ListBox1);
        QCOMPARE(Form1->ListBox1->currentRow(), -1);
        QVERIFY(Form1->ListBox1->selectedItems().isEmpty());
        QCOMPARE(Form1->TntStaticText1->text(),
                 QStringLiteral("Information regarding the parameter or the instruction"));
        QCOMPARE(Form1->TntStaticText2->text(), QStringLiteral("Instruction Structure"));
        QCOMPARE(Form1->TntStaticText3->text(), QStringLiteral("Name"));
        for (const QLabel* caption :
             {Form1->TntStaticText1, Form1->TntStaticText2, Form1->TntStaticText3})
            QVERIFY2(fitsItsText(*caption), qPrintable(caption->text()));
    }

    void theFirstDownSelectsTheFirstEvent() {
        QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
        QCOMPARE(Form1->ListBox1->currentRow(), 0);
        QVERIFY(Form1->ListBox1->item(0)->isSelected());
        const QString name = QString::fromStdString(ReferenceTables.EventNames[0]);
        QVERIFY(!name.isEmpty());
        QCOMPARE(Form1->TntStaticText3->text(), name);
        QCOMPARE(Form1->TntStaticText1->text(), QString());
        QVERIFY(fitsItsText(*Form1->TntStaticText3));

        QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
        QCOMPARE(Form1->TntStaticText3->text(),
                 QString::fromStdString(ReferenceTables.EventNames[1]));
        QVERIFY(fitsItsText(*Form1->TntStaticText3));
    }

    void aClickSelectsTheEventUnderTheMouse() {
        QListWidget* list = Form1->ListBox1;
        const QRect line = list->visualItemRect(list->item(5));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(list->currentRow(), 5);
        QCOMPARE(Form1->TntStaticText3->text(),
                 QString::fromStdString(ReferenceTables.EventNames[5]));
        QVERIFY(fitsItsText(*Form1->TntStaticText3));
    }

    void helpSizesWrapUntilTheNextSelection() {
        QVERIFY(testing::giveFocus(Form1->TntMemo1));
        Form1->TntMemo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(Form1->TntMemo1, QStringLiteral("("));
        QCOMPARE(Form1->TntStaticText1->size(), QSize(817, 121));
        QVERIFY(Form1->TntStaticText1->wordWrap());

        QVERIFY(testing::giveFocus(Form1->ListBox1));
        QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
        QCOMPARE(Form1->TntStaticText3->text(),
                 QString::fromStdString(ReferenceTables.EventNames[0]));
        QVERIFY(!Form1->TntStaticText3->wordWrap());
        QVERIFY(fitsItsText(*Form1->TntStaticText3));
    }

    void menuShortcutsActWhateverHasTheFocus_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<int>("listEditMode");
        const struct {
            const char* keys;
            const char* opens;
            int listEditMode;
        } shortcuts[] = {
            {"Ctrl+O", "QFileDialog", ListFont},
            {"Ctrl+A", "ATTACKOUTEditor", ListFont},
            {"Ctrl+P", "pref", ListFont},
            {"F1", "Form3", ListEventNames},
            {"F2", "Form3", ListInstructions},
            {"F7", "Form3", ListFont},
            {"Ctrl+S", "", ListFont},
            {"Ctrl+I", "", ListFont},
            {"Ctrl+E", "", ListFont},
        };
        for (const char* focused : {"ListBox1", "TntMemo1", "TntListBox1"})
            for (const auto& shortcut : shortcuts)
                QTest::addRow("%s %s", focused, shortcut.keys)
                    << QString::fromLatin1(focused)
                    << QKeySequence(QString::fromLatin1(shortcut.keys))
                    << QString::fromLatin1(shortcut.opens) << shortcut.listEditMode;
    }

    void menuShortcutsActWhateverHasTheFocus() {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, opens);
        QFETCH(int, listEditMode);
        // Starts from a mode that no shortcut stores, so that every store shows.
        ListEditMode = 2;
        QWidget* target = control(focused);
        QVERIFY(testing::giveFocus(target));
        const QString text = Form1->TntMemo1->toPlainText();

        QString opened;
        // A key that opens no window leaves no answer; one that opens another
        // window than the expected one is noted by the answers.
        testing::ModalAnswers answers;
        if (!opens.isEmpty())
            answers.answerNext<QDialog>([&](QDialog* window) {
                opened = qobject_cast<QFileDialog*>(window) ? QStringLiteral("QFileDialog")
                                                            : window->objectName();
            });
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());

        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(opened, opens);
        QCOMPARE(int{ListEditMode}, opens == QStringLiteral("Form3") ? listEditMode : 2);
        // The key acted as a shortcut only: the text and the list are as they were.
        QCOMPARE(Form1->TntMemo1->toPlainText(), text);
        QCOMPARE(Form1->TntMemo1->textCursor().hasSelection(), false);
        QCOMPARE(Form1->ListBox1->currentRow(), -1);
    }

    void altAndF10OpenTheMenus_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("opens"); // a menu's title, or the About box
        const std::pair<const char*, const char*> keys[] = {
            {"Alt+F", "File"}, {"Alt+E", "Editor"}, {"F10", "File"}, {"Alt+A", "the About box"}};
        for (const char* focused : {"ListBox1", "TntMemo1", "TntListBox1"})
            for (const auto& [key, opens] : keys)
                QTest::addRow("%s %s", focused, key)
                    << QString::fromLatin1(focused) << QKeySequence(QString::fromLatin1(key))
                    << QString::fromLatin1(opens);
    }

    void altAndF10OpenTheMenus() {
        QFETCH(QString, focused);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, opens);
        QWidget* target = control(focused);
        QVERIFY(testing::giveFocus(target));
        const QString text = Form1->TntMemo1->toPlainText();
        QString opened;
        testing::ModalAnswers answers;
        const bool aboutBox = opens == QStringLiteral("the About box");
        if (aboutBox)
            answers.answerNext<QDialog>([&](QDialog* window) {
                if (window == AboutBox)
                    opened = opens;
            });
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
        if (!aboutBox) {
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            opened = menu->title();
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!menu->isVisible());
        }
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(opened, opens);
        QCOMPARE(Form1->TntMemo1->toPlainText(), text);
    }

    // The captions keep their plain text: no mnemonic is underlined.
    void theMenuCaptionsStayAsTheyAre() {
        QStringList captions;
        for (const QAction* entry : Form1->menuBar()->actions())
            captions.append(entry->text());
        QCOMPARE(captions, (QStringList{QStringLiteral("File"), QStringLiteral("Editor"),
                                        QStringLiteral("About")}));
    }

    void aNameCutShortShowsWholeAsATooltip() {
        QListWidget* list = Form1->ListBox1;
        const QString longName = QStringLiteral("004 ") + QString(60, QLatin1Char('W'));
        list->item(4)->setText(longName);
        auto hover = [list](int row) {
            const QPoint point = list->visualItemRect(list->item(row)).center();
            QHelpEvent event(QEvent::ToolTip, point, list->viewport()->mapToGlobal(point));
            QApplication::sendEvent(list->viewport(), &event);
        };
        hover(4);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), longName);
        hover(0);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void tabMovesThroughTheControlsAndEnterStartsALine() {
        QVERIFY(testing::giveFocus(Form1->ListBox1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->TntMemo1);
        Form1->TntMemo1->moveCursor(QTextCursor::End);
        QTest::keyClick(Form1->TntMemo1, Qt::Key_Return);
        QCOMPARE(Form1->TntMemo1->toPlainText(), QStringLiteral("DisplayMessage\n"));
        QTest::keyClick(Form1->TntMemo1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->TntListBox1);
        QCOMPARE(Form1->TntMemo1->toPlainText(), QStringLiteral("DisplayMessage\n"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Form1->ListBox1);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::MainWindowKeysTest)
#include "main_window_keys_test.moc"
