#include "core/events/current_event_file.h"
#include "core/eventscript/script_encoder.h"
#include "core/platform/ansi_code_page.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/eventscript/event_record_window.h"
#include "editor/eventscript/found_lines_list.h"
#include "editor/eventscript/offset_margin_view.h"
#include "editor/eventscript/script_find_bar.h"
#include "editor/settings/preferences.h"
#include "support/error_box_capture.h"
#include "support/give_focus.h"
#include "support/list_fixture.h"
#include "support/modal_answers.h"
#include "support/scripted_file_chooser.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeView>
#include <filesystem>
#include <sys/stat.h>

namespace margrove {

namespace {

// The records of the event file searched, PSX, with the sample lists' event
// names: 000 "Prologue: Bell Tower of Vellmoor", 001 "Prologue: Ambush on the
// Salt Road", 002 "Prologue: Ashen Ford Crossing", 003 "Chapter 1: Lantern
// Market at Dusk". Line 1 of each record's text is its header.
const std::vector<std::string> Scripts{
    "ChangeMap(012,001,00)\nWait(00030)\nEventEnd()\n",
    "Wait(00090)\nEventEnd()\n",
    "Wait(00030)\nChangeMap(12,3,01)\nEventEnd()\n",
    "ChangeMap(044,002,01)\nEventEnd()\n",
};

const QString Record0 = QStringLiteral("000 Prologue: Bell Tower of Vellmoor");
const QString Record2 = QStringLiteral("002 Prologue: Ashen Ford Crossing");
const QString Record3 = QStringLiteral("003 Chapter 1: Lantern Market at Dusk");

// A row as the list shows it: event, line number and line, between bars.
QString row(const QString& event, int line, const QString& text) {
    return event + QStringLiteral(" | ") + QString::number(line) + QStringLiteral(" | ") + text;
}

QStringList rowTexts(const FoundLinesModel& model) {
    QStringList rows;
    for (int at = 0; at < model.rowCount(); ++at) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(model.data(model.index(at, column)).toString());
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// What the dump highlights: the text of each extra selection.
QStringList highlighted(const QPlainTextEdit& dump) {
    QStringList texts;
    for (const QTextEdit::ExtraSelection& selection : dump.extraSelections())
        texts.append(selection.cursor.selectedText());
    return texts;
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
}

} // namespace

// The find bar's "All events" in the editor started on the sample lists,
// with a small event file chosen through File > Open and the record window
// open.
class AllEventsFindTest : public QObject {
    Q_OBJECT

private:
    testing::TempFolder work_;
    std::unique_ptr<testing::WorkingFolderGuard> inWork_;
    std::unique_ptr<testing::ErrorBoxCapture> errors_;
    std::unique_ptr<testing::ScriptedFileChooser> chooser_;
    std::string eventFile_;

    EventRecordWindow& window() { return *EventRecordViewer; }
    FoundLinesList& found() { return *EventRecordViewer->foundLines; }
    ScriptFindBar& bar() { return *EventRecordViewer->findBar; }

    void activate(QWidget* target) {
        target->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(target));
    }

    // The editor with the event file chosen by Ctrl+O, then the record
    // window opened by Ctrl+R with its find bar open by Ctrl+F.
    void startEditor() {
        testing::copySampleLists(work_, MARGROVE_SAMPLES_DIR);
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_.path());
        createWindows();
        std::string file;
        for (const std::string& script : Scripts) {
            const EncodedScript encoded =
                encodeScript(script, *Form1->instructions(), PsxEventRecordSize);
            QVERIFY2(encoded.errors.empty(), script.c_str());
            file.append(encoded.record.begin(), encoded.record.end());
        }
        eventFile_ = work_.write("FIND.EVT", file);
        chooser_ = std::make_unique<testing::ScriptedFileChooser>();
        chooser_->answers.assign(2, QString::fromStdString(eventFile_));
        EditorSettings.IsPSP = false;
        Form1->show();
        activate(Form1);
        QVERIFY(testing::giveFocus(Form1->ListBox1));
        press(Qt::Key_O, Qt::ControlModifier);
        press(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(EventRecordViewer));
        QVERIFY(testing::giveFocus(window().scriptView));
        press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), bar().field);
    }

    // Alt+A turns "All events" on at once, the focus staying in the field.
    void turnAllEventsOn() {
        press(Qt::Key_A, Qt::AltModifier);
        QVERIFY(bar().allEvents->isChecked());
        QCOMPARE(QApplication::focusWidget(), bar().field);
    }

    // Types text into the empty field and presses Enter there.
    void searchFor(const QString& text) {
        QTest::keyClicks(bar().field, text);
        QTest::keyClick(bar().field, Qt::Key_Return);
    }

    // The record shown, its caret's line and the bytes the dump highlights
    // (in hexadecimal; the text column beside them aside).
    void verifyShown(int event, int line, const QString& bytes) {
        QCOMPARE(Form1->ListBox1->selectedRow(), event);
        QVERIFY2(window().windowTitle().startsWith(
                     QStringLiteral("Event Record \u2014 %1").arg(event, 3, 10, QLatin1Char('0'))),
                 qPrintable(window().windowTitle()));
        QCOMPARE(window().scriptView->textCursor().blockNumber(), line - 1);
        QCOMPARE(highlighted(*window().hexView).value(0), bytes);
        QCOMPARE(QApplication::focusWidget(), found().rows);
        QVERIFY(found().isVisible());
    }

    QString changeMapBytes(const char* values) const {
        const std::uint8_t opcode = *Form1->instructions()->opcodeNamed(u"ChangeMap");
        return QStringLiteral("%1").arg(opcode, 2, 16, QLatin1Char('0')).toUpper() +
               QLatin1String(values);
    }

private Q_SLOTS:
    void initTestCase() { errors_ = std::make_unique<testing::ErrorBoxCapture>(); }

    void cleanupTestCase() { errors_.reset(); }

    void init() { errors_->take(); }

    void cleanup() {
        if (Form1)
            destroyWindows();
        chooser_.reset();
        inWork_.reset();
        std::filesystem::remove_all(work_.file("lists"));
        std::filesystem::remove_all(work_.file("FIND.EVT"));
        CurrentEventFile.clear();
    }

    // Enter in the field with "All events" on: the lines found, or the
    // query's refusal in the list's place; the summary in the bar's status.
    void enterListsTheLinesFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        const QString changeMap1 = QStringLiteral("ChangeMap(012,001,00)");
        const QString changeMap2 = QStringLiteral("ChangeMap(012,003,01)");
        const QString changeMap3 = QStringLiteral("ChangeMap(044,002,01)");
        QTest::newRow("a name, in any letter case")
            << QStringLiteral("changemap") << false
            << QStringList{row(Record0, 2, changeMap1), row(Record2, 3, changeMap2),
                           row(Record3, 2, changeMap3)}
            << QString() << QStringLiteral("3 lines in 3 events");
        QTest::newRow("values in their notation")
            << QStringLiteral("ChangeMap(12,*)") << false
            << QStringList{row(Record0, 2, changeMap1), row(Record2, 3, changeMap2)} << QString()
            << QStringLiteral("2 lines in 2 events");
        QTest::newRow("a parameter's number")
            << QStringLiteral("Map ID=0x0C") << false
            << QStringList{row(Record0, 2, changeMap1), row(Record2, 3, changeMap2)} << QString()
            << QStringLiteral("2 lines in 2 events");
        QTest::newRow("an unknown name with values")
            << QStringLiteral("ChangMap(12)") << false << QStringList()
            << QStringLiteral("Query 'ChangMap(12)': unknown instruction 'ChangMap'; closest: "
                              "ChangeMap, Camera, ChangeDialog; nothing searched")
            << QString();
        QTest::newRow("too many values")
            << QStringLiteral("ChangeMap(12,*,*,*)") << false << QStringList()
            << QStringLiteral("Query 'ChangeMap(12,*,*,*)': ChangeMap takes 3 values, found 4; "
                              "nothing searched")
            << QString();
        QTest::newRow("plain text, letter case aside")
            << QStringLiteral("map") << false
            << QStringList{row(Record0, 2, changeMap1), row(Record2, 3, changeMap2),
                           row(Record3, 2, changeMap3)}
            << QString() << QStringLiteral("3 lines in 3 events");
        QTest::newRow("plain text, letter case matched")
            << QStringLiteral("map") << true << QStringList() << QString()
            << QStringLiteral("No match");
        QTest::newRow("plain text in its own letter case")
            << QStringLiteral("Map") << true
            << QStringList{row(Record0, 2, changeMap1), row(Record2, 3, changeMap2),
                           row(Record3, 2, changeMap3)}
            << QString() << QStringLiteral("3 lines in 3 events");
        QTest::newRow("plain text in a header line")
            << QStringLiteral("Vellmoor") << false
            << QStringList{row(Record0, 1, QStringLiteral("; ") + Record0)} << QString()
            << QStringLiteral("1 line in 1 event");
        QTest::newRow("plain text, several a record")
            << QStringLiteral("000") << false
            << QStringList{row(Record0, 1, QStringLiteral("; ") + Record0),
                           row(Record0, 3, QStringLiteral("Wait(00030)")),
                           row(QStringLiteral("001 Prologue: Ambush on the Salt Road"), 2,
                               QStringLiteral("Wait(00090)")),
                           row(Record2, 2, QStringLiteral("Wait(00030)"))}
            << QString() << QStringLiteral("4 lines in 3 events");
    }

    void enterListsTheLinesFound() {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QFETCH(QString, status);
        startEditor();
        turnAllEventsOn();
        if (matchCase)
            QTest::mouseClick(bar().matchCase, Qt::LeftButton);
        const QString before = window().scriptView->toPlainText();
        searchFor(text);
        QVERIFY(found().isVisible());
        QCOMPARE(rowTexts(*found().model), rows);
        QCOMPARE(found().message->text(), message);
        QCOMPARE(found().message->isVisible(), !message.isEmpty());
        QCOMPARE(found().rows->isVisible(), message.isEmpty());
        QCOMPARE(bar().status->text(), status);
        // The rows take the focus, the first current but not read yet.
        QCOMPARE(QApplication::focusWidget(),
                 rows.isEmpty() ? static_cast<QWidget*>(bar().field) : found().rows);
        QCOMPARE(found().rows->currentIndex().row(), rows.isEmpty() ? -1 : 0);
        QCOMPARE(window().scriptView->toPlainText(), before);
        QCOMPARE(errors_->take(), QStringList());
    }

    // Enter or a double-click on a row reads its event through the main
    // window's list; the caret stands on the row's line and the dump
    // highlights its bytes, while the rows keep the focus.
    void aRowReadsItsEvent_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("double-click") << true;
    }

    void aRowReadsItsEvent() {
        QFETCH(bool, doubleClick);
        startEditor();
        turnAllEventsOn();
        searchFor(QStringLiteral("ChangeMap(12)"));
        QCOMPARE(found().model->rowCount(), 2);
        if (doubleClick) {
            const QRect second =
                found().rows->visualRect(found().model->index(1, FoundLinesModel::TextColumn));
            QTest::mouseClick(found().rows->viewport(), Qt::LeftButton, {}, second.center());
            QTest::mouseDClick(found().rows->viewport(), Qt::LeftButton, {}, second.center());
        } else {
            press(Qt::Key_Down);
            press(Qt::Key_Return);
        }
        verifyShown(2, 3, changeMapBytes(" 0C 03 01"));
        QVERIFY(Form1->ListBox1->currentItem()->text().startsWith(QStringLiteral("002 ")));
        QCOMPARE(found().rows->currentIndex().row(), 1);
        QCOMPARE(errors_->take(), QStringList());
    }

    // F3 reads the next row's event, Shift+F3 the previous one's, wrapping
    // at the list's ends.
    void f3AndShiftF3StepThroughTheRows() {
        startEditor();
        turnAllEventsOn();
        searchFor(QStringLiteral("ChangeMap"));
        press(Qt::Key_F3);
        verifyShown(2, 3, changeMapBytes(" 0C 03 01"));
        press(Qt::Key_F3);
        verifyShown(3, 2, changeMapBytes(" 2C 02 01"));
        press(Qt::Key_F3);
        verifyShown(0, 2, changeMapBytes(" 0C 01 00"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        verifyShown(3, 2, changeMapBytes(" 2C 02 01"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        verifyShown(2, 3, changeMapBytes(" 0C 03 01"));
    }

    // Escape in the rows goes back to the field, the list still open;
    // Escape in the field closes the bar with its list, and Ctrl+F brings
    // both back.
    void escapeLeavesTheRowsThenClosesTheBar() {
        startEditor();
        turnAllEventsOn();
        searchFor(QStringLiteral("ChangeMap"));
        press(Qt::Key_Return);
        verifyShown(0, 2, changeMapBytes(" 0C 01 00"));
        press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), bar().field);
        QVERIFY(found().isVisible());
        QVERIFY(window().isVisible());
        press(Qt::Key_Escape);
        QVERIFY(!bar().isVisible());
        QVERIFY(!found().isVisible());
        QVERIFY(window().isVisible());
        QCOMPARE(QApplication::focusWidget(), window().scriptView);
        press(Qt::Key_F, Qt::ControlModifier);
        QVERIFY(found().isVisible());
        QCOMPARE(found().model->rowCount(), 3);
        // Without "All events" the list is gone and Enter finds in the
        // record read.
        press(Qt::Key_A, Qt::AltModifier);
        QVERIFY(!found().isVisible());
        QTest::keyClick(bar().field, Qt::Key_Return);
        QVERIFY(!found().isVisible());
        QCOMPARE(window().scriptView->textCursor().selectedText(), QStringLiteral("ChangeMap"));
    }

    // File > Open and a change of platform in Preferences clear the list:
    // its rows named records of the file and platform searched.
    void openingAFileOrChangingThePlatformClearsTheList_data() {
        QTest::addColumn<bool>("platform");
        QTest::newRow("File > Open") << false;
        QTest::newRow("platform") << true;
    }

    void openingAFileOrChangingThePlatformClearsTheList() {
        QFETCH(bool, platform);
        startEditor();
        turnAllEventsOn();
        searchFor(QStringLiteral("ChangeMap"));
        QCOMPARE(found().model->rowCount(), 3);
        activate(Form1);
        testing::ModalAnswers answers;
        if (platform) {
            answers.answerNext<Tpref>([](Tpref* preferences) {
                preferences->RadioButton2->click();
                preferences->Button4->click();
            });
            press(Qt::Key_P, Qt::ControlModifier);
            QVERIFY(EditorSettings.IsPSP);
        } else {
            press(Qt::Key_O, Qt::ControlModifier);
            QVERIFY(chooser_->answers.empty());
        }
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(found().model->rowCount(), 0);
        QVERIFY(!found().isVisible());
        activate(EventRecordViewer);
        QVERIFY(testing::giveFocus(bar().field));
        QTest::keyClick(bar().field, Qt::Key_Return);
        // Read as PSP records, only the first starts with instructions; the
        // others start inside a PSX record's zeros.
        std::vector<std::size_t> records;
        for (int at = 0; at < found().model->rowCount(); ++at)
            records.push_back(found().model->foundLine(at).record);
        const std::vector<std::size_t> expected =
            platform ? std::vector<std::size_t>{0} : std::vector<std::size_t>{0, 2, 3};
        QCOMPARE(records, expected);
    }

    // A file that cannot be read: its error in the list's place, as the
    // record window shows a failed read.
    void aReadErrorShowsInTheListsPlace() {
        startEditor();
        turnAllEventsOn();
        std::filesystem::remove(eventFile_);
        searchFor(QStringLiteral("ChangeMap"));
        QVERIFY(found().message->isVisible());
        QVERIFY(!found().rows->isVisible());
        QCOMPARE(found().message->text(), QStringLiteral("File not found"));
        QCOMPARE(found().model->rowCount(), 0);
        QCOMPARE(errors_->take(), QStringList());

        window().setEventFile({}, false);
        QVERIFY(testing::giveFocus(bar().field));
        QTest::keyClick(bar().field, Qt::Key_Return);
        QCOMPARE(found().message->text(),
                 QStringLiteral("I/O error 123\nNo event file is chosen yet: choose one with "
                                "File > Open (Ctrl+O), then double-click an event or press "
                                "Enter on it."));
    }

    // The model passes Qt's checks through searches and a clear; a
    // read-only file is searched and left as it was.
    void theModelPassesQtsChecks() {
        startEditor();
        const std::string before = work_.read("FIND.EVT");
        QCOMPARE(::chmod(eventFile_.c_str(), 0444), 0);
        const EventFileText text(ReferenceTables, ansiCodePage());
        const QueryLanguage language(ReferenceTables, text.instructions());
        FoundLinesModel model(text, language);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.summary(), QString());
        model.search(eventFile_, false, QStringLiteral("Wait"), false);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(FoundLinesModel::LineColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Line"));
        QCOMPARE(model.foundLine(2).record, 2u);
        QCOMPARE(model.foundLine(2).line, 2u);
        model.search(eventFile_, false, QStringLiteral("(0"), false);
        QCOMPARE(model.rowCount(), 0);
        model.search(eventFile_, false, QStringLiteral("ait"), false);
        QCOMPARE(model.foundLine(0).column, 1u);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.searched());
        QCOMPARE(work_.read("FIND.EVT"), before);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::AllEventsFindTest)
#include "all_events_find_test.moc"
