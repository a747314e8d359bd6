/*
 * Drives the preferences dialog through its real widgets and compares what the controls show with
 * the global EditorSettings record and with a settings file in a temporary folder. init rebuilds
 * that whole setting before a test, so what one test stores does not reach the next. Most tests
 * fill the record or leave it blank, show the dialog so that it loads the record, work controls
 * found by object name, then leave by OK, Cancel or the close box. recordValues and fileValues
 * turn the record and the file into string lists in one shared order, so that the two can be
 * compared directly. Chosen files come from a script and error texts are captured, so no box waits
 * for a person.
 */
#include "core/platform/ansi_code_page.h"
#include "core/settings/editor_settings.h"
#include "editor/platform/ansi_qstring.h"
#include "editor/settings/preferences.h"
#include "support/error_box_capture.h"
#include "support/scripted_file_chooser.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace margrove {

namespace {

// Positions in this list matter. recordValues returns its values in the same order, and
// okStoresEachSwitchUnderItsKey_data names keys by index: the paths sit at 1, 3, 5 and 7, the
// switches at 0, 2, 4, 6, 8, 9 and 10. The order of lines in the settings file plays no part,
// since fileValues looks keys up by name.
const char* const KeyOrder[] = {"PSP",
                                "path_quicksave",
                                "autosave_quicksave",
                                "path_testevt",
                                "autosave_testevt",
                                "path_iso",
                                "autosave_iso",
                                "path_attackout",
                                "autosave_attackout",
                                "autosave_disabled",
                                "autosave_switch"};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies rows for the slot it is
// named after, and init and cleanup run around each row, so a row also starts with a new dialog.
class PreferencesTest : public QObject {
    Q_OBJECT

private:
    // Holds the settings file. Declared first and released last, because the other parts work with
    // a path inside it.
    std::unique_ptr<testing::TempFolder> folder;
    // Owns the controls that the lookup helpers return, so those pointers are dead once cleanup
    // has run.
    std::unique_ptr<Tpref> dialog;
    // With no answer queued, a browse click counts as cancelled; a queued answer is what the click
    // chooses.
    std::unique_ptr<testing::ScriptedFileChooser> chooser;
    std::unique_ptr<testing::ErrorBoxCapture> errors;

    // Finds by name and by type together: a control of the right name but another class counts as
    // missing. It aborts the run because callers use the result at once, and because QVERIFY
    // expands to a plain return, which a function with a result cannot contain.
    template <typename T> T* control(const char* name) {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    // The common base of radio buttons, check boxes and push buttons, so one helper serves click()
    // and isChecked() for them all.
    QAbstractButton* button(const char* name) { return control<QAbstractButton>(name); }

    std::string settingsPath() const { return folder->file("mg.ini"); }
    // The file does not exist until a test writes it or OK saves, so its absence shows that
    // nothing was stored.
    bool settingsFileExists() const { return std::filesystem::exists(settingsPath()); }

    // The eleven keys as the file holds them now.
    QStringList fileValues() const {
        // A key that is not in the file reads as "<absent>", which equals neither a switch value
        // nor a path used here. Comparing with recordValues therefore also proves that each key
        // was really written, and not just that its default came back.
        QStringList values;
        for (const char* key : KeyOrder)
            values.append(
                qStringFromAnsi(SettingsFile->readString(SettingsSection, key, "<absent>")));
        return values;
    }

    // The entries must stay in step with KeyOrder. The two autosave arrays are spread over the
    // list: autosave_targets[2] lands at index 6, next to its path, and autosave_triggers[1] at
    // index 10.
    static QStringList recordValues(const EditorSettingsRecord& r) {
        auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        auto path = [](const std::u16string& p) { return QString::fromStdU16String(p); };
        return {flag(r.IsPSP),
                path(r.path_quicksave),
                flag(r.autosave_targets[0]),
                path(r.path_testevt),
                flag(r.autosave_targets[1]),
                path(r.path_iso),
                flag(r.autosave_targets[2]),
                path(r.path_attackout),
                flag(r.autosave_targets[3]),
                flag(r.autosave_triggers[0]),
                flag(r.autosave_triggers[1])};
    }

    // A failing QVERIFY here leaves just this helper. The test is marked as failed, but the
    // calling slot runs on.
    void showDialog() {
        dialog->show();
        QVERIFY(dialog->isVisible());
    }

private Q_SLOTS:
    void init() {
        // The folder comes first because settingsPath() dereferences it on the next line.
        folder = std::make_unique<testing::TempFolder>();
        SettingsFile.emplace(settingsPath());
        // The record is global, so values stored by an earlier test would otherwise show up in
        // this one.
        EditorSettings = {};
        chooser = std::make_unique<testing::ScriptedFileChooser>();
        errors = std::make_unique<testing::ErrorBoxCapture>();
        dialog = std::make_unique<Tpref>();
    }

    // Takes things down from the user to the used: the dialog goes before the chooser and the
    // settings file, and the folder goes last, once nothing refers to a file in it. Qt Test calls
    // this after a failed test too.
    void cleanup() {
        dialog.reset();
        chooser.reset();
        errors.reset();
        SettingsFile.reset();
        EditorSettings = {};
        folder.reset();
    }

    // --- The window ----------------------------------------------------------

    void window() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Preferences"));
        // The designed size, wider only where a switch's text needs it.
        QCOMPARE(dialog->height(), 299);
        // 281 is the right edge of the column of location switches, 264 + 17.
        QVERIFY(dialog->width() >= 281);
        QVERIFY(!dialog->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        showDialog();
        QCOMPARE(dialog->pos(), QPoint(234, 230));
        // Every control lies inside the client area.
        const QRect client = dialog->rect();
        // geometry() is relative to the parent widget, so it can be compared with the dialog's
        // rect() for direct children only. A deeper child would be measured from another origin.
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(client.contains(child->geometry()), qPrintable(child->objectName()));
    }

    // Geometry is x, y, width, height. The location rows repeat every 48 pixels, at y = 48, 96,
    // 144 and 192. The fourth row uses Button6, since Button4 and Button5 are OK and Cancel.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        auto row = [](const char* name, QRect geometry, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << geometry
                                << QString::fromLatin1(caption);
        };
        row("RadioButton1", {80, 8, 49, 17}, "PSX");
        row("RadioButton2", {168, 8, 49, 17}, "PSP");
        row("Edit1", {8, 48, 209, 21}, "");
        row("Button1", {224, 48, 33, 21}, "...");
        row("TntCheckBox1", {264, 48, 17, 17}, "");
        row("Edit2", {8, 96, 209, 21}, "");
        row("Button2", {224, 96, 33, 21}, "...");
        row("TntCheckBox2", {264, 96, 17, 17}, "");
        row("Edit3", {8, 144, 209, 21}, "");
        row("Button3", {224, 144, 33, 21}, "...");
        row("TntCheckBox3", {264, 144, 17, 17}, "");
        row("Edit4", {8, 192, 209, 21}, "");
        row("Button6", {224, 192, 33, 21}, "...");
        row("TntCheckBox4", {264, 192, 17, 17}, "");
        row("CheckBox1", {8, 224, 265, 17}, "automatic save when the editor is disabled");
        row("CheckBox2", {8, 240, 265, 17}, "automatic save when switching events");
        row("Button4", {40, 264, 97, 33}, "OK");
        row("Button5", {160, 264, 89, 33}, "Cancel");
    }

    // Checks one row of the table: the control exists, belongs directly to the dialog, and has its
    // place and caption.
    void controls() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        auto* widget = dialog->findChild<QWidget*>(name);
        QVERIFY(widget);
        // The table's coordinates are those of the dialog, which holds only while the dialog is
        // the parent.
        QCOMPARE(widget->parentWidget(), dialog.get());
        // A switch with a text is as wide as the design or as its text.
        if (qobject_cast<QCheckBox*>(widget) && !caption.isEmpty()) {
            QCOMPARE(widget->geometry().topLeft(), geometry.topLeft());
            QCOMPARE(widget->height(), geometry.height());
            // With a design width of 265, a text that needs 290 gives 290, and one that needs 240
            // still gives 265. The font decides which case applies, so neither number is fixed
            // here.
            QCOMPARE(widget->width(), std::max(geometry.width(), widget->sizeHint().width()));
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // An edit box is no button, so the cast gives null and its empty caption is not compared.
        if (auto* asButton = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(asButton->text(), caption);
    }

    // Just the top left corner is listed, because the size depends on the font in use.
    void labels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QString>("caption");
        auto row = [](const char* name, QPoint topLeft, const char* caption) {
            QTest::newRow(name) << QString::fromLatin1(name) << topLeft
                                << QString::fromLatin1(caption);
        };
        row("TntLabel1", {8, 32}, "Quicksave Location");
        row("TntLabel2", {8, 80}, "TEST.EVT location");
        row("TntLabel3", {8, 128}, "ISO location");
        row("TntLabel4", {8, 176}, "ATTACK.OUT location");
    }

    void labels() {
        QFETCH(QString, name);
        QFETCH(QPoint, topLeft);
        QFETCH(QString, caption);
        auto* label = dialog->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->pos(), topLeft);
        QCOMPARE(label->text(), caption);
        // A label that took focus would become a stop in the order that tabOrder checks.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Sized to its text, so the caption shows whole.
        QVERIFY(label->width() >= label->sizeHint().width());
    }

    void autosaveHeading() {
        auto* heading = control<QLabel>("Label1");
        QCOMPARE(heading->text(), QStringLiteral("autosave"));
        QCOMPARE(heading->y(), 24);
        QVERIFY(heading->width() >= heading->sizeHint().width());
        // Above the column of location switches, inside the window.
        QVERIFY(heading->x() <= 264);
        // QRect::right() is x + width - 1, so a limit of 276 lets the heading cover pixels up to
        // 276 inside a window at least 281 wide.
        QVERIFY(heading->geometry().right() <= 276);
    }

    // The expected order is not the visual one: it starts with the location switches, and the
    // fourth row's controls come at the very end, after OK and Cancel.
    void tabOrder() {
        const QStringList expected = {
            QStringLiteral("TntCheckBox1"), QStringLiteral("TntCheckBox2"),
            QStringLiteral("TntCheckBox3"), QStringLiteral("Button1"),
            QStringLiteral("Button2"),      QStringLiteral("Button3"),
            QStringLiteral("CheckBox1"),    QStringLiteral("CheckBox2"),
            QStringLiteral("Edit1"),        QStringLiteral("Edit2"),
            QStringLiteral("Edit3"),        QStringLiteral("RadioButton1"),
            QStringLiteral("RadioButton2"), QStringLiteral("Button4"),
            QStringLiteral("Button5"),      QStringLiteral("TntCheckBox4"),
            QStringLiteral("Button6"),      QStringLiteral("Edit4")};
        // The whole chain from the window round to the window.
        QStringList chain;
        // The focus chain is a ring that includes the dialog itself, so the walk starts behind the
        // dialog and ends on reaching it again. Widgets without the TabFocus bit, such as the
        // labels, are in the ring too and are passed over.
        for (QWidget* w = dialog->nextInFocusChain(); w != dialog.get(); w = w->nextInFocusChain())
            if (w->focusPolicy() & Qt::TabFocus)
                chain.append(w->objectName());
        QCOMPARE(chain, expected);
    }

    // In a QDialog push buttons are auto-default unless told otherwise, and Return in an edit box
    // would then press one. Both properties have to be off for the keys below to do nothing.
    void noDefaultButton() {
        for (QPushButton* pushButton : dialog->findChildren<QPushButton*>()) {
            QVERIFY2(!pushButton->isDefault(), qPrintable(pushButton->objectName()));
            QVERIFY2(!pushButton->autoDefault(), qPrintable(pushButton->objectName()));
        }
        showDialog();
        edit("Edit2")->setFocus();
        // Return and the keypad's Enter are separate key codes, and QDialog reacts to both.
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
        QTest::keyClick(edit("Edit2"), Qt::Key_Enter);
        QVERIFY(dialog->isVisible());
        QVERIFY(!settingsFileExists());
    }

    // Tried in both directions, since a one-way link between the buttons would pass half of it.
    void radioButtonsFormOneGroup() {
        showDialog();
        button("RadioButton2")->click();
        QVERIFY(!button("RadioButton1")->isChecked());
        button("RadioButton1")->click();
        QVERIFY(!button("RadioButton2")->isChecked());
    }

    // --- Showing -------------------------------------------------------------

    void firstRunShowsPsxAndNothingElse() {
        showDialog();
        QVERIFY(button("RadioButton1")->isChecked());
        QVERIFY(!button("RadioButton2")->isChecked());
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4"})
            QVERIFY2(edit(name)->text().isEmpty(), name);
        for (const char* name : {"TntCheckBox1", "TntCheckBox2", "TntCheckBox3", "TntCheckBox4",
                                 "CheckBox1", "CheckBox2"})
            QVERIFY2(!button(name)->isChecked(), name);
    }

    void showFillsEveryControl() {
        // The dialog was already built by init, so these values can appear only if the controls
        // are filled on showing and not on construction.
        EditorSettings = testing::filledSettingsRecord();
        showDialog();
        QVERIFY(!button("RadioButton1")->isChecked());
        QVERIFY(button("RadioButton2")->isChecked());
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("/saves/quick.sav"));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("/games/TEST.EVT"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/games/new.iso"));
        QCOMPARE(edit("Edit4")->text(), QStringLiteral("/games/ATTACK.OUT"));
        // The location switches alternate on, off, on, off and the last two are off and on, so a
        // mix-up of neighbours would show.
        QVERIFY(button("TntCheckBox1")->isChecked());
        QVERIFY(!button("TntCheckBox2")->isChecked());
        QVERIFY(button("TntCheckBox3")->isChecked());
        QVERIFY(!button("TntCheckBox4")->isChecked());
        QVERIFY(!button("CheckBox1")->isChecked());
        QVERIFY(button("CheckBox2")->isChecked());
    }

    void showPassesPathsThroughTheCodePage() {
        if (ansiCodePage().number() != 1252)
            QSKIP("the cases are for code page 1252");
        EditorSettings.path_iso = u"/d/\u00C9t\u00E9\u20AC\u0100\u65E5.iso";
        showDialog();
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/d/\u00C9t\u00E9\u20AC??.iso"));
    }

    // --- Leaving without storing ----------------------------------------------

    void leavingWithoutOkStoresNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("Cancel");
        QTest::newRow("close box") << QStringLiteral("close");
    }

    // Changes one control of each kind away from the stored values, then leaves. The record, the
    // file and the next showing must all be as if nothing had been touched.
    void leavingWithoutOkStoresNothing() {
        QFETCH(QString, how);
        EditorSettings = testing::filledSettingsRecord();
        showDialog();
        button("RadioButton1")->click();
        edit("Edit1")->setText(QStringLiteral("/abandoned.psv"));
        button("TntCheckBox2")->click();
        button("CheckBox1")->click();
        if (how == QStringLiteral("Cancel"))
            button("Button5")->click();
        else
            QVERIFY(dialog->close());

        QVERIFY(!dialog->isVisible());
        // result() is an int, and QCOMPARE wants both sides to have one type, hence the
        // conversion. The close box has to count as a rejection just like Cancel.
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(recordValues(EditorSettings), recordValues(testing::filledSettingsRecord()));
        QVERIFY(!settingsFileExists());
        QVERIFY(chooser->calls.isEmpty());

        // The next showing shows the stored values, not the abandoned ones.
        showDialog();
        QVERIFY(button("RadioButton2")->isChecked());
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("/saves/quick.sav"));
        QVERIFY(!button("TntCheckBox2")->isChecked());
        QVERIFY(!button("CheckBox1")->isChecked());
    }

    // --- OK -----------------------------------------------------------------

    void okWithoutChangeRewritesEveryKey() {
        // The input uses spellings that reading accepts but writing does not produce: blanks
        // around the equals sign, a quoted path, and hexadecimal numbers. 0x10 is 16, which counts
        // as on and so is written back as 1.
        folder->write("mg.ini", "[Settings]\r\nPSP = $1\r\npath_iso=\"/d.iso\"\r\n"
                                "autosave_switch=0x10\r\n[Other]\r\nk=v\r\n");
        // The dialog shows the record and not the file, so the file has to be read into the record
        // first.
        readSettings(*SettingsFile, EditorSettings);
        showDialog();
        button("Button4")->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(errors->shown().isEmpty());
        QCOMPARE(folder->read("mg.ini"), std::string("[Settings]\r\nPSP=1\r\npath_iso=/d.iso\r\n"
                                                     "autosave_switch=1\r\n"
                                                     "path_quicksave=\r\n"
                                                     "autosave_quicksave=0\r\n"
                                                     "path_testevt=\r\n"
                                                     "autosave_testevt=0\r\n"
                                                     "autosave_iso=0\r\n"
                                                     "path_attackout=\r\n"
                                                     "autosave_attackout=0\r\n"
                                                     "autosave_disabled=0\r\n"
                                                     "[Other]\r\nk=v\r\n"));
    }

    // keyIndex is a position in KeyOrder. The indexes left out, 1, 3, 5 and 7, are the paths.
    void okStoresEachSwitchUnderItsKey_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("keyIndex");
        QTest::newRow("PSP") << QStringLiteral("RadioButton2") << 0;
        QTest::newRow("quicksave") << QStringLiteral("TntCheckBox1") << 2;
        QTest::newRow("TEST.EVT") << QStringLiteral("TntCheckBox2") << 4;
        QTest::newRow("ISO") << QStringLiteral("TntCheckBox3") << 6;
        QTest::newRow("ATTACK.OUT") << QStringLiteral("TntCheckBox4") << 8;
        QTest::newRow("disabled") << QStringLiteral("CheckBox1") << 9;
        QTest::newRow("switching") << QStringLiteral("CheckBox2") << 10;
    }

    // Clicks a single switch in an otherwise blank dialog, so a value stored under a second key,
    // or under the wrong one, breaks the comparison.
    void okStoresEachSwitchUnderItsKey() {
        QFETCH(QString, control);
        QFETCH(int, keyIndex);
        showDialog();
        // The fetched variable named control hides the helper of that name, so the lookup goes to
        // the dialog directly.
        dialog->findChild<QAbstractButton*>(control)->click();
        button("Button4")->click();

        QStringList expected = recordValues(EditorSettingsRecord{});
        expected[keyIndex] = QStringLiteral("1");
        // The record changes at once, and the file says the same.
        QCOMPARE(recordValues(EditorSettings), expected);
        QCOMPARE(fileValues(), expected);
        // Reads the file into a fresh record, as a new start would, to show that what was written
        // is also understood.
        EditorSettingsRecord nextRun;
        readSettings(*SettingsFile, nextRun);
        QCOMPARE(recordValues(nextRun), expected);
    }

    // OK stores paths unexamined: the file need not exist, the path may be relative, and leading
    // blanks are kept.
    void okStoresTypedPathsAsTyped() {
        showDialog();
        QTest::keyClicks(edit("Edit1"), QStringLiteral("/no/such/file.psv"));
        edit("Edit2")->setText(QStringLiteral("relative/TEST.EVT"));
        edit("Edit3")->setText(QStringLiteral("  /with blanks/disc.iso"));
        QTest::keyClicks(edit("Edit4"), QStringLiteral("/o/ATTACK.OUT"));
        button("Button4")->click();
        QCOMPARE(EditorSettings.path_quicksave, u"/no/such/file.psv");
        QCOMPARE(EditorSettings.path_testevt, u"relative/TEST.EVT");
        QCOMPARE(EditorSettings.path_iso, u"  /with blanks/disc.iso");
        QCOMPARE(EditorSettings.path_attackout, u"/o/ATTACK.OUT");
        const std::string text = folder->read("mg.ini");
        // The line breaks on both sides pin the whole line. They also show that a newly created
        // file gets bare LF ends, unlike the CRLF file above, whose style was kept.
        QVERIFY(text.find("\npath_quicksave=/no/such/file.psv\n") != std::string::npos);
        QVERIFY(text.find("\npath_iso=  /with blanks/disc.iso\n") != std::string::npos);
    }

    void okStoresOnlyWhatTheCodePageHolds() {
        if (ansiCodePage().number() != 1252)
            QSKIP("the cases are for code page 1252");
        showDialog();
        edit("Edit3")->setText(QStringLiteral("/d/\u00C9t\u00E9\u0100\u65E5.iso"));
        button("Button4")->click();
        // The record receives the reduced text as well, so the running editor and the next start
        // see the same path.
        QCOMPARE(EditorSettings.path_iso, u"/d/\u00C9t\u00E9??.iso");
        // In the file each accented letter is the single byte of code page 1252, \xC9 and \xE9,
        // and not a UTF-8 pair.
        QVERIFY(folder->read("mg.ini").find("\npath_iso=/d/\xC9t\xE9??.iso\n") !=
                std::string::npos);
    }

    // A failed save must not lose the user's choice or hold the dialog open: the failure is
    // reported, the file stays byte for byte the same, and the rest goes on as after a good save.
    void refusedSaveIsReportedAndTheDialogStillCloses() {
        const std::string before = "; read-only\n[Settings]\nPSP=0\n";
        folder->write("mg.ini", before);
        ::chmod(settingsPath().c_str(), 0444);
        showDialog();
        button("RadioButton2")->click();
        button("CheckBox1")->click();
        button("Button4")->click();

        QCOMPARE(errors->shown(),
                 QStringList{QStringLiteral("Unable to write to ") +
                             QString::fromStdString(settingsPath()) + QLatin1Char('.')});
        QCOMPARE(folder->read("mg.ini"), before);
        // The record keeps the new values although the file refused them, so they hold for the
        // current run.
        QVERIFY(EditorSettings.IsPSP);
        QVERIFY(EditorSettings.autosave_triggers[AutosaveWhenDisabled]);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    // --- Browsing -------------------------------------------------------------

    void browse_data() {
        QTest::addColumn<QString>("browseButton");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("filter");
        QTest::newRow("quicksave") << QStringLiteral("Button1") << QStringLiteral("Edit1")
                                   << QStringLiteral("pSX quicksaves (*.psx)|*.psv|All (*.*)|*.*");
        QTest::newRow("TEST.EVT") << QStringLiteral("Button2") << QStringLiteral("Edit2")
                                  << QStringLiteral("Event File (*.EVT)|*.EVT|All (*.*)|*.*");
        QTest::newRow("ISO") << QStringLiteral("Button3") << QStringLiteral("Edit3")
                             << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG)|"
                                               "*.BIN;*.ISO;*.IMG|All (*.*)|*.*");
        QTest::newRow("ATTACK.OUT") << QStringLiteral("Button6") << QStringLiteral("Edit4")
                                    << QStringLiteral("ATTACK.OUT|ATTACK.OUT|All (*.*)|*.*");
    }

    // Clicks the same browse button twice, first without an answer and then with one, and checks
    // both requests afterwards.
    void browse() {
        QFETCH(QString, browseButton);
        QFETCH(QString, target);
        QFETCH(QString, filter);
        const QString work = QString::fromStdString(folder->path());
        showDialog();
        auto* box = dialog->findChild<QLineEdit*>(target);
        auto* browseIt = dialog->findChild<QPushButton*>(browseButton);
        box->setText(QStringLiteral("/somewhere/else/old.file"));

        // Cancelled: the box keeps its text. The folder is the working
        // directory at the time of the click, whatever the box holds.
        {
            // The folder is made current only around the two clicks. A dialog that had noted the
            // working directory earlier, or took the folder from the box, would ask for another
            // one.
            const testing::WorkingFolderGuard inWork(folder->path());
            browseIt->click();
            QCOMPARE(box->text(), QStringLiteral("/somewhere/else/old.file"));

            // The file does not exist. The box takes the chooser's answer without looking at the
            // disk.
            chooser->answers.push_back(work + QStringLiteral("/chosen/My File.bin"));
            browseIt->click();
        }
        QCOMPARE(box->text(), work + QStringLiteral("/chosen/My File.bin"));

        QCOMPARE(chooser->calls.size(), 2);
        // as_const keeps the loop from detaching the Qt container it walks over.
        for (const testing::ScriptedFileChooser::Call& call : std::as_const(chooser->calls)) {
            QCOMPARE(call.parent, dialog.get());
            QCOMPARE(call.initialFolder, work);
            QCOMPARE(call.filter, filter);
        }
        // Only OK stores.
        QCOMPARE(recordValues(EditorSettings), recordValues(EditorSettingsRecord{}));
        QVERIFY(!settingsFileExists());
        QVERIFY(dialog->isVisible());
    }

    void chosenFileShowsAsThe8BitBoxHoldsIt() {
        if (ansiCodePage().number() != 1252)
            QSKIP("the cases are for code page 1252");
        showDialog();
        chooser->answers.push_back(QStringLiteral("/d/\u00C9t\u00E9\u65E5.bin"));
        button("Button3")->click();
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/d/\u00C9t\u00E9?.bin"));
    }
};

} // namespace margrove

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, and it must come after that class.
QTEST_MAIN(margrove::PreferencesTest)
#include "preferences_test.moc"
