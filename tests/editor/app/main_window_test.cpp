#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "support/error_box_capture.h"
#include "support/list_fixture.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <map>
#include <memory>

namespace margrove {

namespace {

// Seven list files with the given number of event names; the list named
// `missing` is left out.
void writeLists(const testing::TempFolder& folder, int eventNames, const QString& missing = {}) {
    std::string events;
    for (int i = 0; i < eventNames; ++i)
        events += "Event " + std::to_string(i) + '\0';
    const std::map<std::string, std::string> files = {
        {"lists/font_PSX_US.lst", std::string("A\0\0\0", 4)},
        {"lists/descriptions.lst", std::string("first\0", 6)},
        {"lists/parameters.lst", std::string("p\0", 2)},
        {"lists/information.lst", std::string("i\0", 2)},
        {"lists/instructions.lst", std::string("Zero\0", 5)},
        {"lists/format.lst", std::string(4096, '\2')},
        {"lists/events_PSX_US.lst", events},
    };
    testing::writeListFiles(folder, [&](std::size_t step) -> std::optional<std::string> {
        const std::string name = listFiles()[step].path;
        if (QString::fromStdString(name) == missing)
            return std::nullopt;
        return files.at(name);
    });
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder;
    std::unique_ptr<testing::WorkingFolderGuard> inFolder;
    std::unique_ptr<testing::ErrorBoxCapture> errors;

    // A main window started in a fresh working folder.
    std::unique_ptr<TForm1> start(int eventNames, const QString& missing = {}) {
        inFolder.reset();
        folder = std::make_unique<testing::TempFolder>();
        writeLists(*folder, eventNames, missing);
        inFolder = std::make_unique<testing::WorkingFolderGuard>(folder->path());
        ReferenceTables = ReferenceTableSet{};
        errors.reset();
        errors = std::make_unique<testing::ErrorBoxCapture>();
        return std::make_unique<TForm1>();
    }

    QAction* menuAction(TForm1& window, const QString& caption) {
        const QList<QAction*> actions = window.menuBar()->findChildren<QAction*>();
        for (QAction* action : actions)
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    // Sizes the shown window so that its content area stands for the outer size.
    void resizeOuter(TForm1& window, int outerWidth, int outerHeight) {
        window.show();
        window.resize(outerWidth - 8, outerHeight - 46 + window.menuBar()->height());
        QTRY_COMPARE(window.centralWidget()->size(), QSize(outerWidth - 8, outerHeight - 46));
    }

private Q_SLOTS:
    void cleanup() {
        errors.reset();
        inFolder.reset();
        folder.reset();
    }

    void startUpFillsTheEventList() {
        auto window = start(600);
        QVERIFY(errors->shown().isEmpty());
        QCOMPARE(window->windowTitle(), QStringLiteral("Margrove v1.00pre-pre-alpha"));
        QCOMPARE(window->ListBox1->count(), 500);
        QCOMPARE(window->ListBox1->item(0)->text(), QStringLiteral("000 Event 0"));
        QCOMPARE(window->ListBox1->item(255)->text(), QStringLiteral("0FF Event 255"));
        QCOMPARE(window->ListBox1->item(499)->text(), QStringLiteral("1F3 Event 499"));
        QCOMPARE(window->TntMemo1->toPlainText(), QStringLiteral("DisplayMessage"));
        QCOMPARE(window->TntListBox1->count(), 240);
        QCOMPARE(window->TntListBox1->item(0)->text(), QStringLiteral("10 DisplayMessage"));
        QCOMPARE(window->TntListBox1->item(2)->text(), QStringLiteral("12 "));
        QCOMPARE(window->TntListBox1->item(239)->text(), QStringLiteral("FF "));
        QCOMPARE(window->TntStaticText1->text(),
                 QStringLiteral("Information regarding the parameter or the instruction"));
        QCOMPARE(window->TntStaticText2->text(), QStringLiteral("Instruction Structure"));
        QCOMPARE(window->TntStaticText3->text(), QStringLiteral("Name"));
        QVERIFY(window->TntStaticText3->font().bold());
    }

    void missingNamesLeaveTheNumberAndBlank() {
        auto window = start(3);
        QCOMPARE(window->ListBox1->count(), 500);
        QCOMPARE(window->ListBox1->item(3)->text(), QStringLiteral("003 "));
        window->ListBox1->setCurrentRow(3);
        QCOMPARE(window->TntStaticText3->text(), QString());
    }

    void aMissingListIsReportedOnceAndStartUpGoesOn_data() {
        QTest::addColumn<QString>("missing");
        for (const char* name :
             {"lists/font_PSX_US.lst", "lists/format.lst", "lists/events_PSX_US.lst"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void aMissingListIsReportedOnceAndStartUpGoesOn() {
        QFETCH(QString, missing);
        auto window = start(500, missing);
        QCOMPARE(errors->shown(), QStringList{QStringLiteral("File not found.")});
        QCOMPARE(window->ListBox1->count(), 0);
    }

    void selectingAnEventShowsItsName() {
        auto window = start(500);
        window->TntStaticText1->setText(QStringLiteral("help"));
        window->TntStaticText2->setText(QStringLiteral("Zero( )"));
        window->ListBox1->setCurrentRow(7);
        QCOMPARE(window->TntStaticText1->text(), QString());
        QCOMPARE(window->TntStaticText2->text(), QString());
        QCOMPARE(window->TntStaticText3->text(), QStringLiteral("Event 7"));
        // The name comes from the table, not from the line.
        window->ListBox1->item(8)->setText(QStringLiteral("changed"));
        window->ListBox1->setCurrentRow(8);
        QCOMPARE(window->TntStaticText3->text(), QStringLiteral("Event 8"));
    }

    void resizeMovesOnlyWhatTheRulesSay() {
        auto window = start(500);
        resizeOuter(*window, 833, 657);
        QCOMPARE(window->ListBox1->geometry(), QRect(0, 0, 265, 425));
        QCOMPARE(window->TntMemo1->geometry(), QRect(264, 0, 385, 425));
        QCOMPARE(window->TntListBox1->geometry(), QRect(648, 0, 177, 425));
        QCOMPARE(window->TntStaticText2->pos(), QPoint(8, 432));
        QCOMPARE(window->TntStaticText3->pos(), QPoint(8, 472));
        QCOMPARE(window->TntStaticText1->pos(), QPoint(8, 488));

        resizeOuter(*window, 833, 757);
        QCOMPARE(window->ListBox1->geometry(), QRect(0, 0, 265, 525));
        QCOMPARE(window->TntMemo1->geometry(), QRect(264, 0, 385, 525));
        QCOMPARE(window->TntListBox1->geometry(), QRect(648, 0, 177, 525));
        QCOMPARE(window->TntStaticText2->pos(), QPoint(8, 532));
        QCOMPARE(window->TntStaticText3->pos(), QPoint(8, 572));
        QCOMPARE(window->TntStaticText1->pos(), QPoint(8, 588));

        resizeOuter(*window, 933, 657);
        QCOMPARE(window->ListBox1->geometry(), QRect(0, 0, 265, 425));
        QCOMPARE(window->TntMemo1->geometry(), QRect(264, 0, 485, 425));
        QCOMPARE(window->TntListBox1->geometry(), QRect(748, 0, 177, 425));
        QCOMPARE(window->TntStaticText1->pos(), QPoint(8, 488));
    }

    void menusHaveTheirCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Open") << QStringLiteral("Open") << QKeySequence(QStringLiteral("Ctrl+O"));
        QTest::newRow("Save") << QStringLiteral("Save") << QKeySequence(QStringLiteral("Ctrl+S"));
        QTest::newRow("Import") << QStringLiteral("Import")
                                << QKeySequence(QStringLiteral("Ctrl+I"));
        QTest::newRow("Export") << QStringLiteral("Export")
                                << QKeySequence(QStringLiteral("Ctrl+E"));
        QTest::newRow("Exit") << QStringLiteral("Exit") << QKeySequence();
        QTest::newRow("ATTACK.OUT")
            << QStringLiteral("ATTACK.OUT") << QKeySequence(QStringLiteral("Ctrl+A"));
        QTest::newRow("Event Name")
            << QStringLiteral("Event Name") << QKeySequence(QStringLiteral("F1"));
        QTest::newRow("Instructions")
            << QStringLiteral("Instructions") << QKeySequence(QStringLiteral("F2"));
        QTest::newRow("Font") << QStringLiteral("Font") << QKeySequence(QStringLiteral("F7"));
        QTest::newRow("Preferences")
            << QStringLiteral("Preferences") << QKeySequence(QStringLiteral("Ctrl+P"));
        QTest::newRow("About") << QStringLiteral("About") << QKeySequence();
    }

    void menusHaveTheirCaptionsAndShortcuts() {
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        auto window = start(500);
        QAction* action = menuAction(*window, caption);
        QVERIFY(action);
        QCOMPARE(action->shortcut(), shortcut);
    }

    void saveImportAndExportDoNothing() {
        auto window = start(500);
        window->ListBox1->setCurrentRow(4);
        const QString name = window->TntStaticText3->text();
        for (const char* caption : {"Save", "Import", "Export"})
            menuAction(*window, QString::fromLatin1(caption))->trigger();
        QCOMPARE(window->TntStaticText3->text(), name);
        QCOMPARE(window->ListBox1->currentRow(), 4);
        QVERIFY(errors->shown().isEmpty());
    }
};

} // namespace margrove

QTEST_MAIN(margrove::MainWindowTest)
#include "main_window_test.moc"
