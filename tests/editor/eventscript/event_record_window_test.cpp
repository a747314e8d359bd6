#include "core/events/current_event_file.h"
#include "core/eventscript/event_file_text.h"
#include "core/files/whole_file.h"
#include "core/help/instruction_help.h"
#include "core/platform/ansi_code_page.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/eventscript/event_record_window.h"
#include "editor/eventscript/offset_bar.h"
#include "editor/eventscript/offset_margin_view.h"
#include "editor/eventscript/script_find_bar.h"
#include "generators/script_tables.h"
#include "support/error_box_capture.h"
#include "support/give_focus.h"
#include "support/list_fixture.h"
#include "support/modal_answers.h"
#include "support/scripted_file_chooser.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <filesystem>
#include <map>

namespace margrove {

namespace {

const std::string Samples = MARGROVE_SAMPLES_DIR;

// The size of a file of 500 PSX records, which also holds exactly 400 PSP ones.
constexpr std::uint64_t SampleFileSize = 4096000;

// A few instructions and event names, as the sample lists have them:
//   13 ChangeMap(decimal byte, decimal byte, hex byte)  2e Background(hex word, decimal byte)
//   30 DisplayMessage(hex word, hex byte, hex byte)      01 EventEnd()
//   20 BlackOut(decimal word)                            21 ShowChapter(decimal byte)
std::unique_ptr<ReferenceTableSet> recordTables() {
    auto tables = std::make_unique<ReferenceTableSet>();
    using testing::defineInstruction;
    defineInstruction(*tables, 0x13, "ChangeMap", {{"Map", 3}, {"Entry", 3}, {"Facing", 2}});
    defineInstruction(*tables, 0x2e, "Background", {{"Image", 6}, {"Layer", 3}});
    defineInstruction(*tables, 0x30, "DisplayMessage", {{"Message", 6}, {"Box", 2}, {"Wait", 2}});
    defineInstruction(*tables, 0x01, "EventEnd", {});
    defineInstruction(*tables, 0x20, "BlackOut", {{"Frames", 7}});
    defineInstruction(*tables, 0x21, "ShowChapter", {{"Chapter", 3}});
    tables->EventNames[1] = "Prologue: The Ferry";
    tables->EventNames[2] = "Prologue: Ashen Ford Crossing";
    tables->EventNames[3] = "Chapter 1: Title";
    tables->EventNames[4] = "Chapter 1: The Tanner's Debt";
    return tables;
}

// A record of the platform's size that starts with the given bytes.
EventRecord recordStartingWith(std::initializer_list<std::uint8_t> bytes, bool isPSP) {
    EventRecord record(eventRecordSize(isPSP));
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
}

// Event 2: ChangeMap(044,002,01) Background(0009,002) DisplayMessage(0002,03,00) EventEnd().
EventRecordRead eventTwo() {
    return {2,
            "/games/TEST.EVT",
            false,
            recordStartingWith({0x13, 0x2c, 0x02, 0x01, 0x2e, 0x09, 0x00, 0x02, 0x30, 0x02, 0x00,
                                0x03, 0x00, 0x01},
                               false),
            {},
            SampleFileSize};
}

// Event 3: 100 × BlackOut(00001) from 0000 to 012B, 512 zeros to 032B, 16
// bytes that decode as none, then zeros. Its script: the header, the 100
// instructions, ".zero 512" (line 101), ".bytes ..." (102), the empty line
// (103). Its dump: rows 0000 to 0120, a fold of 0130 to 031F, the rows 0320
// and 0330 and the fold to the end (lines 19 and 22).
EventRecordRead paddedRead() {
    EventRecord record(eventRecordSize(false));
    for (std::size_t at = 0; at < 300; at += 3) {
        record[at] = 0x20;
        record[at + 1] = 0x01;
    }
    std::fill(record.begin() + 0x32C, record.begin() + 0x33C, std::uint8_t{0xFF});
    return {3, "/games/TEST.EVT", false, record, {}, SampleFileSize};
}

EventRecordRead failedRead(int event, bool isPSP) {
    return {event, "/games/TEST.EVT", isPSP, {}, "Read beyond end of file", SampleFileSize};
}

// Event 2's script as the window shows it, line by line.
const QStringList EventTwoLines{QStringLiteral("; 002 Prologue: Ashen Ford Crossing"),
                                QStringLiteral("ChangeMap(044,002,01)"),
                                QStringLiteral("Background(0009,002)"),
                                QStringLiteral("DisplayMessage(0002,03,00)"),
                                QStringLiteral("EventEnd()"),
                                QString()};

// What the dump highlights: the text of each extra selection.
QStringList highlighted(const QPlainTextEdit& dump) {
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : dump.extraSelections())
        texts.append(selection.cursor.selectedText());
    return texts;
}

// The point over the character at column of row in a text view.
QPoint characterPoint(const QPlainTextEdit& view, int row, int column) {
    QTextCursor at(view.document()->findBlockByNumber(row));
    at.setPosition(at.position() + column);
    const QRect caret = view.cursorRect(at);
    return QPoint(caret.x() + 2, caret.center().y());
}

// Types a name into the dialog's file name box, as the user would.
void typeFileName(QFileDialog* dialog, const QString& name) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
}

} // namespace

// The record window fed with reads as the main window hands them over; the
// last slots check that the editor builds it on first use, opens it with
// Ctrl+R and fills it on a double-click or Enter in the event list.
class EventRecordWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ReferenceTableSet> tables_ = recordTables();
    std::shared_ptr<const InstructionHelp> help_ =
        std::make_shared<const InstructionHelp>(*tables_, ansiCodePage());
    std::unique_ptr<EventRecordWindow> window_;
    testing::TempFolder work_;
    std::unique_ptr<testing::WorkingFolderGuard> inWork_;
    std::unique_ptr<testing::ErrorBoxCapture> errors_;

    // A new record window, shown and active, as the editor makes it.
    EventRecordWindow& shownWindow() {
        window_ = std::make_unique<EventRecordWindow>(*tables_, help_);
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get()))
            QTest::qFail("The record window never became active", __FILE__, __LINE__);
        return *window_;
    }

    // The editor with the sample lists loaded, the list focused, and every
    // Open answered with the sample event file.
    void startEditor(testing::ScriptedFileChooser& chooser) {
        testing::copySampleLists(work_, MARGROVE_SAMPLES_DIR);
        std::filesystem::copy(Samples + "/TEST.EVT", work_.file("TEST.EVT"));
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_.path());
        chooser.answers.assign(4, QString::fromStdString(work_.file("TEST.EVT")));
        createWindows();
        EditorSettings.IsPSP = false;
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->ListBox1->setFocus();
        pressInMainWindow(Qt::CTRL | Qt::Key_O);
    }

    void pressInMainWindow(QKeyCombination keys) {
        QTest::keyClick(QApplication::focusWidget(), keys.key(), keys.keyboardModifiers());
    }

    void doubleClickRow(int row) {
        QListWidgetItem* item = Form1->ListBox1->item(row);
        Form1->ListBox1->scrollToItem(item);
        const QPoint centre = Form1->ListBox1->visualItemRect(item).center();
        QTest::mouseClick(Form1->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(Form1->ListBox1->viewport(), Qt::LeftButton, {}, centre);
    }

    void showRecordWindow() {
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        pressInMainWindow(Qt::CTRL | Qt::Key_R);
        QVERIFY(QTest::qWaitForWindowActive(EventRecordViewer));
    }

    // Gives the script the focus and moves its caret by keys to the start of
    // line; false when the script could not take the focus.
    static bool putCaretOnLine(EventRecordWindow& window, int line) {
        if (!testing::giveFocus(window.scriptView))
            return false;
        QTest::keyClick(window.scriptView, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window.scriptView, Qt::Key_Home, Qt::ControlModifier);
        for (int down = 0; down < line; ++down)
            QTest::keyClick(window.scriptView, Qt::Key_Down);
        return true;
    }

private Q_SLOTS:
    void initTestCase() { errors_ = std::make_unique<testing::ErrorBoxCapture>(); }

    void cleanupTestCase() { errors_.reset(); }

    void init() { errors_->take(); }

    void cleanup() {
        window_.reset();
        if (Form1)
            destroyWindows();
        inWork_.reset();
        std::filesystem::remove_all(work_.file("lists"));
        std::filesystem::remove_all(work_.file("TEST.EVT"));
    }

    void tellsHowToReadARecordBeforeAnyRead() {
        const EventRecordWindow& window = shownWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Event Record"));
        QCOMPARE(
            window.title->text(),
            QStringLiteral("Choose File > Open, then double-click an event or press Enter on it."));
        QVERIFY(window.scriptView->toPlainText().isEmpty());
        QVERIFY(window.hexView->toPlainText().isEmpty());
        QVERIFY(!window.isModal());
    }

    void aReadShowsTheRecordsScriptAndBytes() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QCOMPARE(errors_->shown(), QStringList());
        QCOMPARE(window.title->text(),
                 QStringLiteral("Event 002 Prologue: Ashen Ford Crossing \u2014 TEST.EVT \u2014 "
                                "PSX, 8192 bytes: 14 bytes used, 8,178 free"));
        const QString script = window.scriptView->toPlainText();
        QVERIFY2(script.startsWith(QStringLiteral("; 002 Prologue: Ashen Ford Crossing\n"
                                                  "ChangeMap(044,002,01)\nBackground(0009,002)\n")),
                 qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("DisplayMessage(0002,03,")), qPrintable(script));
        QVERIFY(script.endsWith(QStringLiteral("EventEnd()\n")));
        QVERIFY(window.hexView->toPlainText().startsWith(
            QStringLiteral("00000000  13 2C 02 01 2E 09 00 02")));
        QVERIFY(window.scriptView->isReadOnly());

        window.showRecord({3,
                           "/games/TEST.EVT",
                           false,
                           recordStartingWith({0x20, 0x01, 0x00, 0x21, 0x02}, false),
                           {},
                           SampleFileSize});
        QVERIFY(window.title->text().startsWith(QStringLiteral("Event 003 ")));
        QVERIFY(window.scriptView->toPlainText().startsWith(
            QStringLiteral("; 003 Chapter 1: Title\nBlackOut(00001)\nShowChapter(002)\n")));
    }

    void aPspReadShowsThePlatformAndItsRecordSize() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(
            {1, "/games/TEST.EVT", true, recordStartingWith({0x01}, true), {}, SampleFileSize});
        QVERIFY2(window.title->text()
                     .section(QLatin1Char('\n'), 0, 0)
                     .contains(QStringLiteral("\u2014 TEST.EVT \u2014 PSP, 10240 bytes: ")),
                 qPrintable(window.title->text()));
        QVERIFY(window.title->text().startsWith(QStringLiteral("Event 001 ")));
        QVERIFY(window.title->text().contains(QStringLiteral(": 1 byte used, 10,239 free")));
    }

    // The dump keeps the rows up to the script's last byte and folds the
    // zeros after them into one line.
    void theZeroRowsAfterTheScriptFoldIntoOneLine() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QCOMPARE(window.hexView->toPlainText(),
                 QStringLiteral("00000000  13 2C 02 01 2E 09 00 02  30 02 00 03 00 01 00 00  "
                                "|.,......0.......|\n"
                                "00000010  * 8176 zero bytes to the end (511 rows)\n"));
    }

    // A file of 500 PSX records read as PSP holds 400.
    void aFailedReadShowsTheFailureAndEmptiesThePanes() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        window.showRecord(failedRead(0x190, true));
        QCOMPARE(window.title->text(),
                 QStringLiteral("Event 190: Read beyond end of file\n"
                                "Event 190 takes bytes 4,096,000 to 4,106,239; TEST.EVT holds "
                                "4,096,000 bytes, 400 PSP records.\n"
                                "TEST.EVT holds 500 PSX records (4,096,000 bytes); read as PSP "
                                "records it holds 400: is the platform in Preferences right?"));
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Event Record \u2014 190")));
        QVERIFY(window.scriptView->toPlainText().isEmpty());
        QVERIFY(window.hexView->toPlainText().isEmpty());

        // A read that works under the hint keeps it.
        window.showRecord(
            {1, "/games/TEST.EVT", true, recordStartingWith({0x01}, true), {}, SampleFileSize});
        QVERIFY(window.title->text().endsWith(QStringLiteral(
            "\nTEST.EVT holds 500 PSX records (4,096,000 bytes); read as PSP records "
            "it holds 400: is the platform in Preferences right?")));
        QVERIFY(!window.scriptView->toPlainText().isEmpty());
    }

    // Each script line's offset stands beside it; the header takes no byte,
    // the first two instructions of event 2 take 4 bytes each.
    void theScriptShowsEachLinesOffset() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        const OffsetMarginView* script = window.scriptView;
        QCOMPARE(script->offsetText(0), QStringLiteral("0000"));
        QCOMPARE(script->offsetText(1), QStringLiteral("0000"));
        QCOMPARE(script->offsetText(2), QStringLiteral("0004"));
        QCOMPARE(script->offsetText(3), QStringLiteral("0008"));
        QVERIFY(script->margin()->width() >=
                script->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        QCOMPARE(script->margin()->geometry().right() + 1, script->viewport()->geometry().left());
    }

    void bothPanesTakeTheKeyboardAndStayReadOnly_data() {
        QTest::addColumn<bool>("hexPane");
        QTest::newRow("script") << false;
        QTest::newRow("hex dump") << true;
    }

    void bothPanesTakeTheKeyboardAndStayReadOnly() {
        QFETCH(bool, hexPane);
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QPlainTextEdit* pane =
            hexPane ? window.hexView : static_cast<QPlainTextEdit*>(window.scriptView);
        const QString text = pane->toPlainText();
        QVERIFY(testing::giveFocus(pane));
        QTest::keyClick(pane, Qt::Key_Down);
        QTest::keyClick(pane, Qt::Key_Right);
        QCOMPARE(pane->textCursor().blockNumber(), 1);
        QCOMPARE(pane->textCursor().positionInBlock(), 1);
        QTest::keyClick(pane, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(pane->textCursor().position(), text.size());
        QTest::keyClick(pane, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(pane->textCursor().selection().toPlainText(), text.section(QLatin1Char('\n'), -2));
        QTest::keyClick(pane, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(pane->textCursor().position(), 0);
        QTest::keyClicks(pane, QStringLiteral("x"));
        QTest::keyClick(pane, Qt::Key_Delete);
        QCOMPARE(pane->toPlainText(), text);
    }

    void ctrlROpensTheWindowAndADoubleClickRefreshesIt() {
        testing::ScriptedFileChooser chooser;
        startEditor(chooser);
        showRecordWindow();
        QCOMPARE(EventRecordViewer->title->text(),
                 QStringLiteral("Double-click an event in the list, or press Enter on it."));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->ListBox1->setFocus();
        doubleClickRow(2);
        QCOMPARE(errors_->shown(), QStringList());
        QVERIFY(EventRecordViewer->isVisible());
        QVERIFY(EventRecordViewer->title->text().startsWith(
            QStringLiteral("Event 002 Prologue: Ashen Ford Crossing \u2014 TEST.EVT \u2014 "
                           "PSX, 8192 bytes: ")));
        QVERIFY(EventRecordViewer->hexView->toPlainText().startsWith(
            QStringLiteral("00000000  13 2C 02 01 2E 09 00 02")));

        doubleClickRow(3);
        QVERIFY(EventRecordViewer->title->text().startsWith(QStringLiteral("Event 003 ")));
    }

    // The sample TEST.EVT holds 500 PSX records; read as PSP it holds 400.
    void aFailedReadReportsTheErrorAndFillsTheWindow() {
        testing::ScriptedFileChooser chooser;
        startEditor(chooser);
        EditorSettings.IsPSP = true;
        doubleClickRow(0x190);
        QCOMPARE(errors_->take(), QStringList{QStringLiteral("Read beyond end of file.")});
        QVERIFY(EventRecordViewer->title->text().startsWith(
            QStringLiteral("Event 190: Read beyond end of file\n")));
    }

    void enterReadsAndTheTitleNamesTheEvent_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int{Qt::Key_Return} << int{Qt::NoModifier};
        QTest::newRow("keypad Enter") << int{Qt::Key_Enter} << int{Qt::KeypadModifier};
    }

    void enterReadsAndTheTitleNamesTheEvent() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        testing::ScriptedFileChooser chooser;
        startEditor(chooser);
        for (int line = 0; line <= 4; ++line)
            QTest::keyClick(Form1->ListBox1, Qt::Key_Down);
        QTest::keyClick(Form1->ListBox1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(errors_->shown(), QStringList());
        QCOMPARE(EventRecordViewer->windowTitle(),
                 QStringLiteral("Event Record \u2014 004 Chapter 1: The Tanner's Debt"));
        QVERIFY(EventRecordViewer->title->text().startsWith(
            QStringLiteral("Event 004 Chapter 1: The Tanner's Debt \u2014 TEST.EVT \u2014 PSX, "
                           "8192 bytes: ")));
    }

    // The caret's line, reached by keys, selects its bytes in the dump: the
    // hex digits, then the characters; the header and the empty last line
    // take no byte and select nothing.
    void theCaretsLineSelectsItsBytes_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("header") << 0 << QStringList();
        QTest::newRow("ChangeMap")
            << 1 << QStringList{QStringLiteral("13 2C 02 01"), QStringLiteral(".,..")};
        QTest::newRow("Background")
            << 2 << QStringList{QStringLiteral("2E 09 00 02"), QStringLiteral("....")};
        QTest::newRow("DisplayMessage")
            << 3 << QStringList{QStringLiteral("30 02 00 03 00"), QStringLiteral("0....")};
        QTest::newRow("EventEnd") << 4 << QStringList{QStringLiteral("01"), QStringLiteral(".")};
        QTest::newRow("empty last line") << 5 << QStringList();
    }

    void theCaretsLineSelectsItsBytes() {
        QFETCH(int, line);
        QFETCH(QStringList, selected);
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QVERIFY(putCaretOnLine(window, line));
        QCOMPARE(window.scriptView->textCursor().blockNumber(), line);
        QCOMPARE(highlighted(*window.hexView), selected);
    }

    // A PSP record whose script reaches far: the caret's line scrolls its
    // bytes into view.
    void theSelectedBytesScrollIntoView() {
        EventRecordWindow& window = shownWindow();
        EventRecord record(eventRecordSize(true));
        std::fill(record.begin(), record.begin() + 0x1800, std::uint8_t{0x01});
        window.showRecord({1, "/games/TEST.EVT", true, record, {}, SampleFileSize});
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(window.scriptView, Qt::Key_Up);
        QCOMPARE(highlighted(*window.hexView),
                 (QStringList{QStringLiteral("01"), QStringLiteral(".")}));
        const QTextCursor last = window.hexView->extraSelections().front().cursor;
        QVERIFY(window.hexView->viewport()->rect().contains(window.hexView->cursorRect(last)));
    }

    // A click on a byte's hex digits or character puts the caret at the start
    // of the line that holds it, marked and explained as the caret moved
    // there by keys, while the focus stays in the dump; a byte past the
    // script's, and the fold, belong to the last line; an offset leaves the
    // caret where it was.
    void aClickOnAByteFindsItsLineAsKeysWould_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("line");
        QTest::newRow("first byte") << 0 << 10 << 1;
        QTest::newRow("second digit of byte 5") << 0 << 26 << 2;
        QTest::newRow("byte 8 after the middle blank") << 0 << 35 << 3;
        QTest::newRow("character of byte 13") << 0 << 74 << 4;
        QTest::newRow("zero after the script") << 0 << 53 << 5;
        QTest::newRow("offset") << 0 << 2 << 0;
        QTest::newRow("fold") << 1 << 12 << 5;
    }

    void aClickOnAByteFindsItsLineAsKeysWould() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, line);
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QVERIFY(testing::giveFocus(window.hexView));
        QTest::mouseClick(window.hexView->viewport(), Qt::LeftButton, {},
                          characterPoint(*window.hexView, row, column));
        QCOMPARE(window.scriptView->textCursor().blockNumber(), line);
        QCOMPARE(window.scriptView->textCursor().positionInBlock(), 0);
        QCOMPARE(QApplication::focusWidget(), window.hexView);
        const QList<QTextEdit::ExtraSelection> marks = window.scriptView->extraSelections();
        QCOMPARE(marks.size(), 1);
        QVERIFY(marks.front().format.boolProperty(QTextFormat::FullWidthSelection));
        QCOMPARE(marks.front().cursor.blockNumber(), line);
        const QStringList shown{window.helpStructure->text(), window.helpName->text(),
                                window.helpInformation->text()};
        const QStringList bytes = highlighted(*window.hexView);

        QVERIFY(putCaretOnLine(window, line));
        QCOMPARE((QStringList{window.helpStructure->text(), window.helpName->text(),
                              window.helpInformation->text()}),
                 shown);
        QCOMPARE(highlighted(*window.hexView), bytes);
        QCOMPARE(window.scriptView->extraSelections().front().cursor.blockNumber(), line);
        if (line == 3)
            QVERIFY(!shown.front().isEmpty());
    }

    // Every run of two or more whole zero rows folds, in the middle too, but
    // no row that holds a byte of an instruction or of ".bytes". The caret on
    // ".zero 512" selects its bytes up to and with the fold and brings the
    // run's first byte into sight, from wherever the dump stood.
    void zeroRunsFoldAndAZeroLineShowsItsFirstByte_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("firstDumpLine");
        QTest::newRow(".zero 512")
            << 101
            << QStringList{QStringLiteral("00 00 00 00"), QStringLiteral("...."),
                           QStringLiteral("* 496 zero bytes, 0130 to 031F (31 rows)"),
                           QStringLiteral("00 00 00 00 00 00 00 00  00 00 00 00"),
                           QStringLiteral("............")}
            << 18;
        QTest::newRow(".bytes") << 102
                                << QStringList{QStringLiteral("FF FF FF FF"),
                                               QStringLiteral("...."),
                                               QStringLiteral(
                                                   "FF FF FF FF FF FF FF FF  FF FF FF FF"),
                                               QStringLiteral("............")}
                                << 20;
        QTest::newRow("last BlackOut")
            << 100 << QStringList{QStringLiteral("20 01 00"), QStringLiteral(" ..")} << 18;
    }

    void zeroRunsFoldAndAZeroLineShowsItsFirstByte() {
        QFETCH(int, line);
        QFETCH(QStringList, selected);
        QFETCH(int, firstDumpLine);
        EventRecordWindow& window = shownWindow();
        window.showRecord(paddedRead());
        const QStringList dump = window.hexView->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(dump.size(), 24);
        QCOMPARE(dump[19], QStringLiteral("00000130  * 496 zero bytes, 0130 to 031F (31 rows)"));
        QVERIFY(dump[20].startsWith(
            QStringLiteral("00000320  00 00 00 00 00 00 00 00  00 00 00 00 FF")));
        QCOMPARE(dump[22], QStringLiteral("00000340  * 7360 zero bytes to the end (460 rows)"));
        // From the empty last line, with the dump at its top, up by keys.
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_End, Qt::ControlModifier);
        window.hexView->verticalScrollBar()->setValue(0);
        for (int up = line; up < 103; ++up)
            QTest::keyClick(window.scriptView, Qt::Key_Up);
        QCOMPARE(window.scriptView->textCursor().blockNumber(), line);
        QCOMPARE(highlighted(*window.hexView), selected);
        const QTextBlock first = window.hexView->document()->findBlockByNumber(firstDumpLine);
        QVERIFY(window.hexView->viewport()->rect().contains(
            window.hexView->cursorRect(QTextCursor(first))));
    }

    // Ctrl+G, an offset typed as the margin shows it and Enter: the caret
    // goes to the start of the line that holds the byte, as a click on it in
    // the dump puts it, and the dump shows the byte; a byte past the script's
    // goes to the last line. What is no offset of the record is refused in
    // the bar, which stays open, and the caret stays.
    void ctrlGGoesToAnOffset_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("dumpLine");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("as the margin shows it") << QStringLiteral("012C") << 101 << 18 << QString();
        QTest::newRow("inside the fold") << QStringLiteral("0x200") << 101 << 19 << QString();
        QTest::newRow("lower case, no zeros") << QStringLiteral("33b") << 102 << 21 << QString();
        QTest::newRow("first instruction") << QStringLiteral("0x0002") << 1 << 0 << QString();
        QTest::newRow("past the script") << QStringLiteral("1FFF") << 103 << 22 << QString();
        QTest::newRow("past the record")
            << QStringLiteral("2000") << 50 << -1
            << QStringLiteral("Past the record's end: its last byte is 1FFF.");
        QTest::newRow("no offset")
            << QStringLiteral("line 5") << 50 << -1
            << QStringLiteral("Not a hexadecimal offset: type it as the margin shows it, 0024 "
                              "or 0x24.");
    }

    void ctrlGGoesToAnOffset() {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(int, dumpLine);
        QFETCH(QString, refusal);
        EventRecordWindow& window = shownWindow();
        window.showRecord(paddedRead());
        QVERIFY(putCaretOnLine(window, 50));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(window.offsetBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.offsetBar->field);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(window.scriptView->textCursor().blockNumber(), line);
        QCOMPARE(window.offsetBar->status->text(), refusal);
        if (!refusal.isEmpty()) {
            QVERIFY(window.offsetBar->isVisible());
            QCOMPARE(QApplication::focusWidget(), window.offsetBar->field);
            return;
        }
        QVERIFY(!window.offsetBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.scriptView);
        QCOMPARE(window.scriptView->textCursor().positionInBlock(), 0);
        QCOMPARE(window.scriptView->extraSelections().front().cursor.blockNumber(), line);
        const QTextBlock shown = window.hexView->document()->findBlockByNumber(dumpLine);
        QVERIFY(window.hexView->viewport()->rect().contains(
            window.hexView->cursorRect(QTextCursor(shown))));
    }

    // Before the first read the header tells what to do next: choose a file
    // while none is chosen, then read an event, as soon as one is chosen.
    void beforeAReadTheHeaderSaysWhatToDoNext() {
        testing::ScriptedFileChooser chooser;
        testing::copySampleLists(work_, MARGROVE_SAMPLES_DIR);
        std::filesystem::copy(Samples + "/TEST.EVT", work_.file("TEST.EVT"));
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_.path());
        chooser.answers.assign(1, QString::fromStdString(work_.file("TEST.EVT")));
        CurrentEventFile.clear();
        createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->ListBox1->setFocus();
        showRecordWindow();
        QCOMPARE(
            EventRecordViewer->title->text(),
            QStringLiteral("Choose File > Open, then double-click an event or press Enter on it."));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        pressInMainWindow(Qt::CTRL | Qt::Key_O);
        QCOMPARE(EventRecordViewer->title->text(),
                 QStringLiteral("Double-click an event in the list, or press Enter on it."));
    }

    // The Save dialog offers scripts first, then every file, and adds ".mgs"
    // to a name typed without a suffix; the header then says where the script
    // went, until the next read.
    void aSaveOffersScriptsAndSaysWhereItWent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << QStringLiteral("mine") << QStringLiteral("mine.mgs");
        QTest::newRow("script suffix") << QStringLiteral("mine.mgs") << QStringLiteral("mine.mgs");
        QTest::newRow("other suffix") << QStringLiteral("mine.txt") << QStringLiteral("mine.txt");
    }

    void aSaveOffersScriptsAndSaysWhereItWent() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        EventRecordWindow& window = shownWindow();
        EventRecordRead read = eventTwo();
        read.path = work_.file("TEST.EVT");
        window.showRecord(read);
        const QString header = window.title->text();
        QStringList filters;
        QString suffix;
        testing::ModalAnswers answers;
        answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->selectAll();
            QTest::keyClicks(name, typed);
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(filters, (QStringList{QStringLiteral("Margrove scripts (*.mgs)"),
                                       QStringLiteral("All files (*)")}));
        QCOMPARE(suffix, QStringLiteral("mgs"));
        const std::string path = work_.file(saved.toStdString());
        QVERIFY(work_.read(saved.toStdString()).starts_with("; 002 Prologue"));
        QCOMPARE(window.title->text(),
                 header + QStringLiteral("\nSaved to ") + QString::fromStdString(path));
        std::filesystem::remove(path);
        window.showRecord(read);
        QCOMPARE(window.title->text(), header);
    }

    // The captions follow the caret, from its line's start up to it, or
    // through its "(" from the start and on the name; a directive gets a note
    // of what it holds; other lines leave them empty.
    void theHelpStripFollowsTheCaret_data() {
        QTest::addColumn<bool>("padded");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("rights");
        QTest::addColumn<QString>("structure");
        QTest::addColumn<QString>("name");
        QTest::newRow("header") << false << 0 << 3 << QString() << QString();
        QTest::newRow("first parameter")
            << false << 3 << 16 << QStringLiteral("DisplayMessage( Message ; Box ; Wait ; )")
            << QStringLiteral("Message : ");
        QTest::newRow("third parameter")
            << false << 3 << 24 << QStringLiteral("DisplayMessage( Message ; Box ; Wait ; )")
            << QStringLiteral("Wait : ");
        QTest::newRow("name before the parenthesis")
            << false << 4 << 3 << QStringLiteral("EventEnd( )") << QString();
        QTest::newRow("column 0") << false << 3 << 0
                                  << QStringLiteral("DisplayMessage( Message ; Box ; Wait ; )")
                                  << QStringLiteral("Message : ");
        QTest::newRow("on the name")
            << false << 3 << 7 << QStringLiteral("DisplayMessage( Message ; Box ; Wait ; )")
            << QStringLiteral("Message : ");
        QTest::newRow("empty last line") << false << 5 << 0 << QString() << QString();
        QTest::newRow(".zero") << true << 101 << 0 << QStringLiteral("512 zero bytes, 012C to 032B")
                               << QString();
        QTest::newRow(".bytes inside")
            << true << 102 << 9 << QStringLiteral("16 bytes, 032C to 033B") << QString();
    }

    void theHelpStripFollowsTheCaret() {
        QFETCH(bool, padded);
        QFETCH(int, line);
        QFETCH(int, rights);
        QFETCH(QString, structure);
        QFETCH(QString, name);
        EventRecordWindow& window = shownWindow();
        window.showRecord(padded ? paddedRead() : eventTwo());
        QVERIFY(putCaretOnLine(window, line));
        for (int right = 0; right < rights; ++right)
            QTest::keyClick(window.scriptView, Qt::Key_Right);
        QCOMPARE(QTextDocumentFragment::fromHtml(window.helpStructure->text()).toPlainText(),
                 structure);
        QVERIFY2(window.helpName->text().startsWith(name), qPrintable(window.helpName->text()));
        QCOMPARE(window.helpName->text().isEmpty(), name.isEmpty());
        if (name.isEmpty())
            QVERIFY(window.helpInformation->text().isEmpty());
    }

    // Ctrl+F, then the text typed and the keys pressed in the find field:
    // where the match stands (line and column), or no match.
    void findKeysMoveToTheMatches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const int enter = Qt::Key_Return;
        const int f3 = Qt::Key_F3;
        const int shiftF3 = (Qt::Key_F3 | Qt::ShiftModifier).toCombined();
        QTest::newRow("typed") << QStringLiteral("(0") << QList<int>{} << false << 1 << 9;
        QTest::newRow("Enter") << QStringLiteral("(0") << QList<int>{enter} << false << 2 << 10;
        QTest::newRow("F3 twice") << QStringLiteral("(0") << QList<int>{f3, f3} << false << 3 << 14;
        QTest::newRow("F3 wraps") << QStringLiteral("(0") << QList<int>{f3, f3, f3} << false << 1
                                  << 9;
        QTest::newRow("Shift+F3 wraps back")
            << QStringLiteral("(0") << QList<int>{shiftF3} << false << 3 << 14;
        QTest::newRow("Shift+F3 after F3")
            << QStringLiteral("(0") << QList<int>{f3, f3, shiftF3} << false << 2 << 10;
        QTest::newRow("letter case ignored")
            << QStringLiteral("BACKGROUND") << QList<int>{} << false << 2 << 0;
        QTest::newRow("letter case matched")
            << QStringLiteral("BACKGROUND") << QList<int>{} << true << -1 << -1;
        QTest::newRow("matched case found")
            << QStringLiteral("Background") << QList<int>{} << true << 2 << 0;
    }

    void findKeysMoveToTheMatches() {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(bool, matchCase);
        QFETCH(int, line);
        QFETCH(int, column);
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window.findBar->isVisible());
        QCOMPARE(QApplication::focusWidget(), window.findBar->field);
        if (matchCase)
            QTest::mouseClick(window.findBar->matchCase, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), text);
        for (const int key : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        const QTextCursor match = window.scriptView->textCursor();
        if (line < 0) {
            QVERIFY(!match.hasSelection());
            QCOMPARE(window.findBar->status->text(), QStringLiteral("No match"));
            return;
        }
        QCOMPARE(match.selectedText().compare(text, Qt::CaseInsensitive), 0);
        QCOMPARE(match.blockNumber(), line);
        QCOMPARE(match.selectionStart() - match.block().position(), column);
        QVERIFY(window.isVisible());
    }

    // Escape in the find field closes the bar and gives the focus back to
    // the script; Escape there then closes the window.
    void escapeClosesTheFindBarThenTheWindow() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(window.findBar->field, QStringLiteral("Event"));
        QTest::keyClick(window.findBar->field, Qt::Key_Escape);
        QVERIFY(!window.findBar->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(QApplication::focusWidget(), window.scriptView);
        QTest::keyClick(window.scriptView, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // Enter in the find field finds; it presses no button (no dialog opens).
    void noButtonTakesEnterFromTheFindField() {
        EventRecordWindow& window = shownWindow();
        window.showRecord(eventTwo());
        testing::ModalAnswers answers;
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(window.findBar->field, QStringLiteral("("));
        QTest::keyClick(window.findBar->field, Qt::Key_Return);
        QTest::keyClick(window.findBar->field, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(window.scriptView->textCursor().blockNumber(), 3);
        QVERIFY(window.isVisible());
        QVERIFY(!window.saveButton->isDefault());
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
    }

    // Ctrl+S saves exactly what unpack writes for the record, under the name
    // unpack gives it, for records of both platforms.
    void savingWritesWhatUnpackWrites_data() {
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("isPSP");
        QTest::newRow("PSX 002") << 2 << false;
        QTest::newRow("PSX 004") << 4 << false;
        QTest::newRow("PSX 1F3") << 0x1F3 << false;
        QTest::newRow("PSP 000") << 0 << true;
        QTest::newRow("PSP 003") << 3 << true;
        QTest::newRow("PSP 18F") << 0x18F << true;
    }

    void savingWritesWhatUnpackWrites() {
        QFETCH(int, event);
        QFETCH(bool, isPSP);
        const std::string eventFile = Samples + "/TEST.EVT";
        std::map<std::string, std::string> unpacked;
        const std::string file = readWholeFile(eventFile).bytes;
        const EventFileText text(*tables_, ansiCodePage());
        unpackEventFile(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                        isPSP, text, [&](const std::string& name, std::string contents) {
                            unpacked[name] = std::move(contents);
                        });
        const std::string name = recordFileName(static_cast<std::size_t>(event));

        EventRecordWindow& window = shownWindow();
        window.showRecord({event,
                           eventFile,
                           isPSP,
                           readEventRecord(eventFile, event, isPSP),
                           {},
                           SampleFileSize});
        QString folder;
        QString suggested;
        testing::ModalAnswers answers;
        answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
            folder = dialog->directory().absolutePath();
            suggested = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            typeFileName(dialog, QString::fromStdString(work_.file(name)));
            static_cast<QDialog*>(dialog)->accept();
        });
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(folder, QString::fromStdString(std::filesystem::canonical(Samples).string()));
        QCOMPARE(suggested, QString::fromStdString(name));
        QVERIFY(unpacked.contains(name));
        QCOMPARE(work_.read(name), unpacked[name]);
        QCOMPARE(window.scriptView->toPlainText().toStdString(), unpacked[name]);
        std::filesystem::remove(work_.file(name));
    }

    // The next save suggests the folder saved to last; an existing file is
    // replaced only once the dialog's question is answered Yes.
    void aSaveKeepsItsFolderAndAsksBeforeReplacing() {
        EventRecordWindow& window = shownWindow();
        EventRecordRead read = eventTwo();
        read.path = work_.file("TEST.EVT");
        window.showRecord(read);
        const std::string kept = work_.write("kept/002.mgs", "earlier");
        const QString keptFolder = QString::fromStdString(work_.file("kept"));
        const auto saveAnswering = [&](QMessageBox::StandardButton answer) {
            QString folder;
            testing::ModalAnswers answers;
            answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
                folder = dialog->directory().absolutePath();
                answers.answerNext<QMessageBox>(
                    [&](QMessageBox* box) { box->button(answer)->click(); });
                typeFileName(dialog, QString::fromStdString(kept));
                static_cast<QDialog*>(dialog)->accept();
                if (dialog->isVisible())
                    dialog->reject();
            });
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window) || !testing::giveFocus(window.scriptView))
                qWarning("The record window did not come back");
            QTest::keyClick(window.scriptView, Qt::Key_S, Qt::ControlModifier);
            if (!answers.finished())
                qWarning("%s", qPrintable(answers.report()));
            return folder;
        };
        QCOMPARE(saveAnswering(QMessageBox::No), QString::fromStdString(work_.path()));
        QCOMPARE(work_.read("kept/002.mgs"), std::string("earlier"));
        saveAnswering(QMessageBox::Yes);
        QVERIFY(work_.read("kept/002.mgs").starts_with("; 002 Prologue: Ashen Ford Crossing\n"));
        window.showRecord(read);
        QCOMPARE(saveAnswering(QMessageBox::Yes), keptFolder);
    }

    // No record shown, nothing to save: Ctrl+S opens nothing.
    void nothingToSaveBeforeARead() {
        EventRecordWindow& window = shownWindow();
        testing::ModalAnswers answers;
        QVERIFY(!window.saveButton->isEnabled());
        QVERIFY(testing::giveFocus(window.scriptView));
        QTest::keyClick(window.scriptView, Qt::Key_S, Qt::ControlModifier);
        window.showRecord(failedRead(0x190, true));
        QTest::keyClick(window.scriptView, Qt::Key_S, Qt::ControlModifier);
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
    }

    // The window stands on its own beside the main window, inside the
    // screen; typing in the main window leaves it open; Escape closes it and
    // Ctrl+R brings it back.
    void theWindowStandsBesideTheEditorInsideTheScreen() {
        testing::ScriptedFileChooser chooser;
        startEditor(chooser);
        showRecordWindow();
        QCOMPARE(EventRecordViewer->windowType(), Qt::Window);
        QVERIFY(!EventRecordViewer->parentWidget());
        const QRect available = EventRecordViewer->screen()->availableGeometry();
        QVERIFY2(available.contains(EventRecordViewer->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(EventRecordViewer->frameGeometry().x())
                                .arg(EventRecordViewer->frameGeometry().y())
                                .arg(EventRecordViewer->frameGeometry().width())
                                .arg(EventRecordViewer->frameGeometry().height())));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QVERIFY(testing::giveFocus(Form1->TntMemo1));
        QTest::keyClicks(Form1->TntMemo1, QStringLiteral("Wait("));
        QVERIFY(Form1->TntMemo1->toPlainText().startsWith(QStringLiteral("Wait(")));
        QVERIFY(EventRecordViewer->isVisible());
        showRecordWindow();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!EventRecordViewer->isVisible());
        Form1->activateWindow();
        showRecordWindow();
        QVERIFY(EventRecordViewer->isVisible());
    }

    // A read before any file is chosen says how to choose one; the error box
    // keeps its text.
    void aReadWithNoFileChosenSaysHowToChooseOne() {
        testing::copySampleLists(work_, MARGROVE_SAMPLES_DIR);
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_.path());
        CurrentEventFile.clear();
        createWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->ListBox1->setFocus();
        doubleClickRow(4);
        QCOMPARE(errors_->take(), QStringList{QStringLiteral("I/O error 123.")});
        QCOMPARE(EventRecordViewer->title->text(),
                 QStringLiteral("Event 004: I/O error 123\nNo event file is chosen yet: choose one "
                                "with File > Open (Ctrl+O), then double-click an event or press "
                                "Enter on it."));
    }
};

} // namespace margrove

QTEST_MAIN(margrove::EventRecordWindowTest)
#include "event_record_window_test.moc"
