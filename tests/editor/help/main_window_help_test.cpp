/*
 * Types into a real main window and checks the help in its three captions: the description, the
 * instruction's structure with the current parameter in bold, and the name with its type. The
 * global tables are filled once and shared by all tests, while each test makes its own window
 * through start() or startEmpty(). Text goes in mostly through typeText(), and compareCaptions()
 * then reads the captions as a user would see them, whether they hold plain or rich text. Several
 * tests depend on the help following changes of the text and not moves of the caret.
 */
#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "support/error_box_capture.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace margrove {

namespace {

// The two type texts are what a caption shows for the type numbers 3 and 6, which
// fillReferenceTables() gives to the parameters of DisplayMessage.
const QString SpeakerType = QStringLiteral("Byte (unsigned) [Decimal] ; 000 to 255");
const QString TextType = QStringLiteral("Word (unsigned) [Hexadecimal] ; 0000 to FFFF");
// Shown in place of a name and type once the caret is past the last parameter.
const QString Error = QStringLiteral("ERROR: You exceeded the allowed number of parameters.");
// Table text may hold markup characters and runs of blanks; both show as typed.
const QString DisplayMessageStructure =
    QStringLiteral("DisplayMessage( Speaker ; Text  <b>&amp; ; )");

// Writes to the global tables that the window reads, so it has to run before a test looks at any
// help. Opcode 1 has two parameters, the second with markup characters and a double blank in its
// name; opcodes 0 and 2 get none here.
void fillReferenceTables() {
    ReferenceTableSet& tables = ReferenceTables;
    tables.InstructionNames[0] = "Zero";
    tables.InstructionDescriptions[0] = "Opcode zero";
    tables.InstructionNames[1] = "DisplayMessage";
    tables.InstructionDescriptions[1] = "Shows a message.";
    tables.ParameterNames(1, 0) = "Speaker";
    tables.ParameterDescriptions(1, 0) = "Who speaks";
    tables.ParameterTypes(1, 0) = 3;
    tables.ParameterNames(1, 1) = "Text  <b>&amp;";
    tables.ParameterDescriptions(1, 1) = "Message number";
    tables.ParameterTypes(1, 1) = 6;
    tables.InstructionNames[2] = "Wait";
    tables.InstructionDescriptions[2] = "Waits";
    // The remaining opcodes get names of their own, "Op3", "Op4" and so on, so none of them is
    // left nameless or shares a name with the three above.
    for (std::size_t opcode = 3; opcode < OpcodeCount; ++opcode)
        tables.InstructionNames[opcode] = "Op" + std::to_string(opcode);
}

// Follows QLabel's own rule: a label set to AutoText shows rich text just when
// Qt::mightBeRichText() says so. Without this, a plain caption holding "<b>" could be read in
// another way than it is drawn.
bool showsRichText(const QLabel* caption) {
    return caption->textFormat() == Qt::RichText ||
           (caption->textFormat() == Qt::AutoText && Qt::mightBeRichText(caption->text()));
}

// What a caption reads as, whether it holds plain or rich text.
QString shownText(const QLabel* caption) {
    if (!showsRichText(caption))
        return caption->text();
    // Parsing the HTML removes the tags and resolves the entities, so the result can be compared
    // with the table text as typed.
    QTextDocument document;
    document.setHtml(caption->text());
    return document.toPlainText();
}

// The parts of a caption shown in bold.
QString boldText(const QLabel* caption) {
    if (!showsRichText(caption))
        return {};
    QTextDocument document;
    document.setHtml(caption->text());
    QString bold;
    // A fragment is a run of characters in one format, so bold text may come in several pieces,
    // which are joined without a separator. Weights above Bold count as bold too.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().fontWeight() >= QFont::Bold)
                bold += fragment.fragment().text();
    return bold;
}

// Return is pressed between lines and not after the last one. "DisplayMessage(3,\n" splits into
// two parts, the second empty, so the caret ends on a new empty line.
void typeText(QPlainTextEdit* memo, const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, lines[i]);
    }
}

} // namespace

class MainWindowHelpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder;
    // The guard is built on the path of the folder above, so it is made after that folder and
    // released before it.
    std::unique_ptr<testing::WorkingFolderGuard> inFolder;
    std::unique_ptr<testing::ErrorBoxCapture> errors;

    // A shown main window whose start-up found no lists and left the tables alone.
    std::unique_ptr<TForm1> start() {
        // Done before the window is built, because its start-up is what raises the next error box.
        errors->take();
        auto window = std::make_unique<TForm1>();
        window->show();
        // A QVERIFY here would not compile, since it returns without a value. The failure is
        // passed on as null, and each caller checks the window before using it.
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return window;
    }

    // An empty text area with the caret in it.
    std::unique_ptr<TForm1> startEmpty() {
        // The window comes up with "DisplayMessage" in its text area, which would mix with what a
        // test types. A null from start() is passed on untouched.
        auto window = start();
        if (window)
            window->TntMemo1->clear();
        return window;
    }

    // Bold is compared for the structure alone, and an empty string means that nothing in it is
    // bold. A failing QCOMPARE leaves just this helper, so the calling test runs on to its next
    // line.
    void compareCaptions(const TForm1& window, const QString& information, const QString& structure,
                         const QString& name, const QString& bold) {
        QCOMPARE(shownText(window.TntStaticText1), information);
        QCOMPARE(shownText(window.TntStaticText2), structure);
        QCOMPARE(boldText(window.TntStaticText2), bold);
        QCOMPARE(shownText(window.TntStaticText3), name);
    }

private Q_SLOTS:
    void initTestCase() {
        folder = std::make_unique<testing::TempFolder>();
        inFolder = std::make_unique<testing::WorkingFolderGuard>(folder->path());
        errors = std::make_unique<testing::ErrorBoxCapture>();
        fillReferenceTables();
    }

    // Releases in the reverse order of initTestCase(), so the working folder is given up before
    // the temporary folder goes.
    void cleanupTestCase() {
        errors.reset();
        inFolder.reset();
        folder.reset();
    }

    // The start-up text names a known instruction, yet the captions still hold their initial
    // wording. One error box, for the lists that were not found, is expected as well.
    void theInitialTextRunsNoHelp() {
        auto window = start();
        QVERIFY(window);
        QCOMPARE(errors->shown(), QStringList{QStringLiteral("File not found.")});
        QCOMPARE(window->TntMemo1->toPlainText(), QStringLiteral("DisplayMessage"));
        QCOMPARE(window->TntStaticText1->text(),
                 QStringLiteral("Information regarding the parameter or the instruction"));
        QCOMPARE(window->TntStaticText2->text(), QStringLiteral("Instruction Structure"));
        QCOMPARE(window->TntStaticText3->text(), QStringLiteral("Name"));
    }

    // Leaving a line marks it, which is no change of the text: the captions
    // stay those of the last change.
    void aCaretMoveThatMarksALineLeavesTheCaptions() {
        auto window = startEmpty();
        QVERIFY(window);
        // The last line is left open and holds the caret, so it has no mark yet, which the next
        // check confirms. Pressing Up is then the sole cause of the mark.
        typeText(window->TntMemo1, QStringLiteral("Wait\nDisplayMessage(1,"));
        const QTextBlock typed = window->TntMemo1->document()->lastBlock();
        QVERIFY(typed.layout()->formats().isEmpty());
        // The raw text is kept, not the shown text, so a caption rewritten with other markup but
        // the same words would be noticed.
        const QStringList before{window->TntStaticText1->text(), window->TntStaticText2->text(),
                                 window->TntStaticText3->text()};
        QTest::keyClick(window->TntMemo1, Qt::Key_Up);
        QVERIFY(!typed.layout()->formats().isEmpty());
        QCOMPARE((QStringList{window->TntStaticText1->text(), window->TntStaticText2->text(),
                              window->TntStaticText3->text()}),
                 before);
    }

    void typingShowsTheHelpOfTheCaretsLine_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bold");
        // The name is found despite its lower case and is shown in the spelling of the table.
        // Without a parenthesis there is no structure to show.
        QTest::newRow("name only")
            << QStringLiteral("displaymessage") << QStringLiteral("Shows a message.") << QString()
            << QStringLiteral("DisplayMessage") << QString();
        QTest::newRow("first parameter")
            << QStringLiteral("DisplayMessage(") << QStringLiteral("Who speaks")
            << DisplayMessageStructure << QStringLiteral("Speaker : ") + SpeakerType
            << QStringLiteral("Speaker");
        // One comma before the caret selects the second parameter. Its "<b>&amp;" has to appear
        // literally, and the bold part must be exactly the name, with both blanks kept.
        QTest::newRow("parameter with markup in its name")
            << QStringLiteral("DisplayMessage(3, ") << QStringLiteral("Message number")
            << DisplayMessageStructure << QStringLiteral("Text  <b>&amp; : ") + TextType
            << QStringLiteral("Text  <b>&amp;");
        // Two commas ask for a third parameter, but the table has two. The structure stays, with
        // nothing in bold, and the description is empty.
        QTest::newRow("beyond the parameters")
            << QStringLiteral("DisplayMessage(3, 4,") << QString() << DisplayMessageStructure
            << Error << QString();
        QTest::newRow("only the caret's line")
            << QStringLiteral("DisplayMessage(3,\nWait") << QStringLiteral("Waits") << QString()
            << QStringLiteral("Wait") << QString();
        // An empty line gives the help of opcode 0, not that of the line above.
        QTest::newRow("caret at the start of a new line")
            << QStringLiteral("DisplayMessage(3,\n") << QStringLiteral("Opcode zero") << QString()
            << QStringLiteral("Zero") << QString();
    }

    void typingShowsTheHelpOfTheCaretsLine() {
        QFETCH(QString, typed);
        QFETCH(QString, information);
        QFETCH(QString, structure);
        QFETCH(QString, name);
        QFETCH(QString, bold);
        auto window = startEmpty();
        QVERIFY(window);
        typeText(window->TntMemo1, typed);
        compareCaptions(*window, information, structure, name, bold);
        // The captions keep their size whatever the length of the text in them, even when it is
        // empty.
        QCOMPARE(window->TntStaticText1->size(), QSize(817, 121));
        QCOMPARE(window->TntStaticText2->size(), QSize(817, 33));
        QCOMPARE(window->TntStaticText3->size(), QSize(817, 16));
    }

    void aWrappedLineReadsOnlyTheCaretsDisplayLine_data() {
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<bool>("changedElsewhere");
        // Typing keeps all in one paragraph, so it is the plain case for the two rows below, where
        // the layout is not up to date when the help runs.
        QTest::newRow("typed") << false << false;
        // A change over several lines leaves the new lines to be laid out later.
        QTest::newRow("pasted after a line break") << true << false;
        // A new width lays out every line again, later.
        QTest::newRow("resized, then another line changed") << true << true;
    }

    void aWrappedLineReadsOnlyTheCaretsDisplayLine() {
        QFETCH(bool, pasted);
        QFETCH(bool, changedElsewhere);
        auto window = startEmpty();
        QVERIFY(window);
        QPlainTextEdit* memo = window->TntMemo1;
        // The blank at the end is where the paragraph can wrap. If the help read the whole
        // paragraph, it would start with Wait and not with DisplayMessage.
        const QString first = QStringLiteral("Wait(one,two,three,four) ");
        const QString second = QStringLiteral("DisplayMessage(3,");
        // Wide enough for either word alone, too narrow for both.
        const QFontMetrics metrics = memo->fontMetrics();
        const int widest =
            std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        // The document margin applies on the left and on the right; the 4 pixels are slack.
        const int margins = 2 * int(memo->document()->documentMargin()) + 4;
        // The width wanted is that of the viewport, so the difference between the memo and its
        // viewport is added back. With a wider word of 200 pixels, the room for text is 240 plus
        // slack.
        memo->resize(memo->width() - memo->viewport()->width() + widest * 6 / 5 + margins,
                     memo->height());
        if (pasted)
            memo->insertPlainText(QStringLiteral("Zero\n") + first + second);
        else
            typeText(memo, first + second);
        // One pixel more makes the old layout stale without moving the wrap. The x goes in at the
        // start of the document through a cursor of its own, so the caret stays at the end of the
        // last line while the help runs.
        if (changedElsewhere) {
            memo->resize(memo->width() + 1, memo->height());
            QTextCursor(memo->document()).insertText(QStringLiteral("x"));
        }
        QTextLayout* layout = memo->document()->lastBlock().layout();
        // Confirms the setup: two display lines, the second starting right at DisplayMessage.
        // Without that wrap, the captions below would test nothing.
        QCOMPARE(layout->lineCount(), 2);
        QCOMPARE(layout->lineAt(1).textStart(), first.size());

        compareCaptions(*window, QStringLiteral("Message number"), DisplayMessageStructure,
                        QStringLiteral("Text  <b>&amp; : ") + TextType,
                        QStringLiteral("Text  <b>&amp;"));
    }

    void aSelectionGivesTheHelpAtItsStart_data() {
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        // Position 15 is just after the '(' and 19 is the start of the second line, since the text
        // before the line break takes positions 0 to 17. Both rows select the same text but leave
        // the caret at opposite ends.
        QTest::newRow("forwards") << 15 << 19;
        QTest::newRow("backwards") << 19 << 15;
    }

    void aSelectionGivesTheHelpAtItsStart() {
        QFETCH(int, anchor);
        QFETCH(int, position);
        auto window = startEmpty();
        QVERIFY(window);
        QPlainTextEdit* memo = window->TntMemo1;
        typeText(memo, QStringLiteral("DisplayMessage(3, \nWait"));
        QTextCursor selection = memo->textCursor();
        // The first call moves the anchor and the caret together; the second moves the caret alone
        // and so opens the selection.
        selection.setPosition(anchor);
        selection.setPosition(position, QTextCursor::KeepAnchor);
        memo->setTextCursor(selection);
        // A change elsewhere in the text keeps the selection and runs the help.
        QTextCursor elsewhere(memo->document());
        elsewhere.movePosition(QTextCursor::End);
        elsewhere.insertText(QStringLiteral("x"));
        // The inserted x must not have moved or dropped the selection, or the captions would
        // belong to another place.
        QCOMPARE(memo->textCursor().selectionStart(), 15);
        QCOMPARE(memo->textCursor().selectionEnd(), 19);

        compareCaptions(*window, QStringLiteral("Who speaks"), DisplayMessageStructure,
                        QStringLiteral("Speaker : ") + SpeakerType, QStringLiteral("Speaker"));
    }

    // The last change left the caret in the second parameter. The moves then take it to the start
    // of the line, within the name, and the captions must still show that parameter.
    void movingTheCaretChangesNothing() {
        auto window = startEmpty();
        QVERIFY(window);
        QPlainTextEdit* memo = window->TntMemo1;
        typeText(memo, QStringLiteral("DisplayMessage(3, "));
        QTest::keyClick(memo, Qt::Key_Left);
        QTest::keyClick(memo, Qt::Key_Left);
        QTest::keyClick(memo, Qt::Key_Home);
        memo->moveCursor(QTextCursor::End);
        memo->moveCursor(QTextCursor::Start);

        compareCaptions(*window, QStringLiteral("Message number"), DisplayMessageStructure,
                        QStringLiteral("Text  <b>&amp; : ") + TextType,
                        QStringLiteral("Text  <b>&amp;"));
    }
};

} // namespace margrove

QTEST_MAIN(margrove::MainWindowHelpTest)
#include "main_window_help_test.moc"
