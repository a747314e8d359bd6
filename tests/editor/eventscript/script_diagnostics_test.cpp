/*
 * Checks the red wavy marks and the tooltips that appear on faulty script lines in a real
 * QPlainTextEdit. Each test couples a fresh editor to an instruction set with attach(), changes
 * the text as a whole, through a cursor or by key presses, and reads the marks back with
 * marksOf(). One table of lines also rests the mouse on a mark with hover() and compares the
 * message. The editor has to be on screen before that, which init() sees to, because a mouse
 * position is worked out from the laid-out text. Most tests attach first and set the text
 * afterwards; one does the reverse on purpose.
 */
#include "core/platform/ansi_code_page.h"
#include "editor/eventscript/script_diagnostics.h"
#include "generators/script_tables.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <memory>

namespace margrove {

namespace {

// Columns count from the start of the line, not of the document. The defaulted comparison lets
// QCOMPARE match whole lists, so an extra, missing or shifted mark fails a test.
struct Mark {
    int start = 0;
    int length = 0;

    bool operator==(const Mark&) const = default;
};

// The wavy red underlines of a line, as its layout draws them.
QList<Mark> marksOf(const QTextBlock& block) {
    QList<Mark> marks;
    // The formats of the layout lie over the text and are not part of the document's own character
    // formats. Style and colour must both match, so a format laid over the line for another
    // purpose is not counted.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
            range.format.underlineColor() == QColor(Qt::red))
            marks.append({range.start, range.length});
    return marks;
}

} // namespace

// The diagnostics on a real text area over tables with every kind of value:
// Show(hex word, hex byte), Wait(decimal word), End(), Table(an Array).
class ScriptDiagnosticsTest : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for each test and each data row, so no text, caret or mark carries over.
    std::unique_ptr<QPlainTextEdit> editor_;

    void attach(const ReferenceTableSet& tables) {
        new ScriptDiagnostics(std::make_shared<const InstructionSet>(tables, ansiCodePage()),
                              editor_.get());
    }

    // Rests the mouse on a character of a line, as Qt reports it for a tooltip.
    void hover(const QTextBlock& block, int column) {
        // The point lies halfway between the caret's place before the character and its place
        // after it, so it falls inside the character whatever the font. The column must name a
        // character that exists, since column + 1 has to be a position in the same line.
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column);
        const QRect before = editor_->cursorRect(cursor);
        cursor.setPosition(block.position() + column + 1);
        const QRect after = editor_->cursorRect(cursor);
        const QPoint point((before.x() + after.x()) / 2, before.center().y());
        // cursorRect() answers in viewport coordinates, so the event goes to the viewport and not
        // to the editor around it. sendEvent() delivers at once, so a tooltip request has been
        // handled when hover() returns.
        QWidget* viewport = editor_->viewport();
        QHelpEvent hover(QEvent::ToolTip, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &hover);
    }

private Q_SLOTS:
    void init() {
        editor_ = std::make_unique<QPlainTextEdit>();
        editor_->resize(600, 300);
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    }

    // A tooltip belongs to the application, not to the editor, so one left open would still be
    // visible in the next row.
    void cleanup() {
        QToolTip::hideText();
        editor_.reset();
    }

    void aRefusedLineIsMarkedAtItsFault_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message");
        // A start of -1 means that the line gets no mark; length and message are then not looked
        // at.
        const int none = -1;
        QTest::newRow("valid instruction")
            << QStringLiteral("Show(01AB,0c)") << none << 0 << QString();
        QTest::newRow("blanks around values")
            << QStringLiteral("  Wait( 42 )  ") << none << 0 << QString();
        QTest::newRow("blank line") << QStringLiteral("   ") << none << 0 << QString();
        QTest::newRow("comment") << QStringLiteral("; Shw(") << none << 0 << QString();
        QTest::newRow("directives") << QStringLiteral(".bytes 0A ff") << none << 0 << QString();
        QTest::newRow("unknown instruction")
            << QStringLiteral("Shw(1,2)") << 0 << 3 << QStringLiteral("unknown instruction 'Shw'");
        // "Wait(" fills columns 0 to 4, so the value starts at 5. The digits 7e would do for a
        // hexadecimal parameter, but this one is decimal.
        QTest::newRow("value not of its type")
            << QStringLiteral("Wait(7e)") << 5 << 2
            << QStringLiteral("value '7e' is not a Word (unsigned) [Decimal] ; 00000 to 65535");
        QTest::newRow("value out of range")
            << QStringLiteral("Wait(70000)") << 5 << 5
            << QStringLiteral("value '70000' is out of range for Word (unsigned) [Decimal]: 00000 "
                              "to 65535");
        // The mark runs from the '(' in column 4 to the ')' in column 10, which makes 7
        // characters: the count is at fault, not one of the values.
        QTest::newRow("too many values") << QStringLiteral("Show(1,2,3)") << 4 << 7
                                         << QStringLiteral("Show takes 2 values, found 3");
        // An empty value has no characters to underline, so the mark falls on the ')' that
        // follows, in column 7.
        QTest::newRow("missing value, shown on the ')'")
            << QStringLiteral("Show(1,)") << 7 << 1
            << QStringLiteral("missing value; expected a Byte (unsigned) [Hexadecimal] ; 00 to FF");
        QTest::newRow("Array parameter")
            << QStringLiteral("Table(1)") << 0 << 5
            << QStringLiteral("'Table' has an Array parameter (value 1), which has no text form");
        // The mark starts at the x in column 6; the blank before it is left out.
        QTest::newRow("text after the values") << QStringLiteral("End() x") << 6 << 1
                                               << QStringLiteral("unexpected text after ')': 'x'");
        QTest::newRow("malformed directive")
            << QStringLiteral(".bites 01") << 0 << 6
            << QStringLiteral("unknown directive '.bites'; expected .bytes or .zero");
        // The first operand is accepted, so the mark sits on the second one, in column 8.
        QTest::newRow("directive operand")
            << QStringLiteral(".zero 1 2") << 8 << 1
            << QStringLiteral(".zero takes one decimal count, not also '2'");
    }

    void aRefusedLineIsMarkedAtItsFault() {
        QFETCH(QString, line);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, message);
        const auto tables = testing::scriptTables();
        attach(*tables);
        editor_->setPlainText(line);
        const QTextBlock block = editor_->document()->firstBlock();
        if (start < 0) {
            QCOMPARE(marksOf(block), QList<Mark>{});
            // Column 1 exists in each of the unmarked lines, even in the blank one. The check
            // retries because Qt may take a moment to hide a tooltip.
            hover(block, 1);
            QTRY_VERIFY(!QToolTip::isVisible());
            return;
        }
        QCOMPARE(marksOf(block), (QList<Mark>{{start, length}}));
        // Aims at the middle of the mark: for "Show(1,2,3)" that is 4 + 7 / 2 = 7. The second
        // hover then takes the character before the mark, column 3, or the one after it when the
        // mark starts at column 0.
        hover(block, start + length / 2);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), message);
        // Off the mark, nothing is explained.
        hover(block, start == 0 ? start + length : start - 1);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // The edits go through a separate cursor, not through keys, and the editor's own caret stays
    // at the start of the text. "Wait(1)" becomes "Wait(1)2", whose stray 2 is in column 7;
    // removing it clears that line while the mark on "Shw" remains. The o then turns "Shw(1,2)"
    // into a valid "Show(1,2)".
    void typingMarksAndClearsOnlyTheChangedLine() {
        const auto tables = testing::scriptTables();
        attach(*tables);
        editor_->setPlainText(QStringLiteral("Shw(1,2)\nWait(1)"));
        QTextCursor cursor(editor_->document()->lastBlock());
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(QStringLiteral("2"));
        QCOMPARE(marksOf(editor_->document()->lastBlock()), (QList<Mark>{{7, 1}}));
        cursor.deletePreviousChar();
        QCOMPARE(marksOf(editor_->document()->lastBlock()), QList<Mark>{});
        QCOMPARE(marksOf(editor_->document()->firstBlock()), (QList<Mark>{{0, 3}}));
        cursor.setPosition(2);
        cursor.insertText(QStringLiteral("o"));
        QCOMPARE(marksOf(editor_->document()->firstBlock()), QList<Mark>{});
    }

    void theLineBeingTypedIsMarkedWhenClosedOrLeft_data() {
        QTest::addColumn<QString>("typed"); // a line break is Enter
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("lastKey"); // pressed after the text, 0 for none
        // Block numbers of the lines that carry a mark at the end, counted from 0.
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("a name half typed") << QStringLiteral("Sho") << false << 0 << QList<int>{};
        QTest::newRow("an open parenthesis")
            << QStringLiteral("Wait(") << false << 0 << QList<int>{};
        QTest::newRow("closed with ')'")
            << QStringLiteral("Shw(1,2)") << false << 0 << QList<int>{0};
        // The same text set as a whole is marked on the x. Typed, it stays unmarked, because the
        // last key was not ')' and the caret is still on the line.
        QTest::newRow("typed on after ')'")
            << QStringLiteral("End() x") << false << 0 << QList<int>{};
        QTest::newRow("left by Enter")
            << QStringLiteral("Shw(1\nSho") << false << 0 << QList<int>{0};
        QTest::newRow("left by Up")
            << QStringLiteral("End()\nShw(") << false << int{Qt::Key_Up} << QList<int>{1};
        QTest::newRow("left by Home, which stays")
            << QStringLiteral("Shw(") << false << int{Qt::Key_Home} << QList<int>{};
        // The first two lines are faulty and the third is valid. The last holds the caret after
        // the paste and is unfinished, so it is treated like a name half typed.
        QTest::newRow("pasted lines")
            << QStringLiteral("Shw(1)\nWait(x)\nEnd()\nSho") << true << 0 << QList<int>{0, 1};
    }

    void theLineBeingTypedIsMarkedWhenClosedOrLeft() {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(int, lastKey);
        QFETCH(QList<int>, marked);
        const auto tables = testing::scriptTables();
        attach(*tables);
        editor_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor_.get()));
        if (pasted) {
            // Ctrl+V brings all the lines in as one change, where typing makes one change for each
            // key.
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(editor_.get(), Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const QChar c : typed)
                if (c == QLatin1Char('\n'))
                    QTest::keyClick(editor_.get(), Qt::Key_Return);
                else
                    QTest::keyClicks(editor_.get(), QString(c));
        }
        if (lastKey != 0)
            QTest::keyClick(editor_.get(), Qt::Key(lastKey));
        // Compared before the marks, so a lost or altered key shows up as wrong text and not as a
        // puzzling list of lines.
        QCOMPARE(editor_->toPlainText(), typed);
        QList<int> shown;
        for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next())
            if (!marksOf(block).isEmpty())
                shown.append(block.blockNumber());
        QCOMPARE(shown, marked);
    }

    // Marking a line the caret left is no change of the text.
    void markingALineLeftChangesNoText() {
        const auto tables = testing::scriptTables();
        attach(*tables);
        QTest::keyClicks(editor_.get(), QStringLiteral("End()"));
        QTest::keyClick(editor_.get(), Qt::Key_Return);
        QTest::keyClicks(editor_.get(), QStringLiteral("Shw("));
        // Created after the typing, so it counts only what the Up key sets off.
        QSignalSpy changes(editor_.get(), &QPlainTextEdit::textChanged);
        QTest::keyClick(editor_.get(), Qt::Key_Up);
        // Makes sure that a mark was really set; without one, a count of zero would prove nothing.
        // Pending events are then run, so that a late signal would be counted too.
        QVERIFY(!marksOf(editor_->document()->lastBlock()).isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
    }

    // Text already in the area is marked at once, and marking is no change of the text.
    void attachingMarksTheTextThereWithoutChangingIt() {
        // The text goes in before the spy and before attach(), so neither the change signal nor a
        // key press can be what leads to the mark.
        editor_->setPlainText(QStringLiteral("Wait(1)\nShw(1,2)"));
        QSignalSpy changes(editor_.get(), &QPlainTextEdit::textChanged);
        const auto tables = testing::scriptTables();
        attach(*tables);
        QCOMPARE(marksOf(editor_->document()->lastBlock()), (QList<Mark>{{0, 3}}));
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
    }

    // After a failed start-up the tables are empty: no name is known, and
    // only instruction lines say so.
    void emptyTablesMarkEveryInstructionLine() {
        const ReferenceTableSet empty;
        attach(empty);
        editor_->setPlainText(QStringLiteral("Show(1,2)\n; note\n.zero 4\nEnd()"));
        const QTextDocument& document = *editor_->document();
        QCOMPARE(marksOf(document.findBlockByNumber(0)), (QList<Mark>{{0, 4}}));
        QCOMPARE(marksOf(document.findBlockByNumber(1)), QList<Mark>{});
        QCOMPARE(marksOf(document.findBlockByNumber(2)), QList<Mark>{});
        QCOMPARE(marksOf(document.findBlockByNumber(3)), (QList<Mark>{{0, 3}}));
    }
};

} // namespace margrove

QTEST_MAIN(margrove::ScriptDiagnosticsTest)
#include "script_diagnostics_test.moc"
