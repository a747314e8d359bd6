#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/eventscript/event_record_window.h"
#include "support/list_fixture.h"
#include "support/paint_counter.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <memory>

namespace margrove {

// The editor's start as the program makes it, on the sample lists: what its
// first show paints, and what it leaves for later.
class FirstShowTest : public QObject {
    Q_OBJECT

private:
    testing::TempFolder work_;
    std::unique_ptr<testing::WorkingFolderGuard> inWork_;

    // The Event Record windows that exist: a window of its own, not a child.
    static int recordWindows() {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<EventRecordWindow*>(window) != nullptr;
        return count;
    }

private Q_SLOTS:
    void initTestCase() {
        testing::copySampleLists(work_, MARGROVE_SAMPLES_DIR);
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_.path());
    }

    void cleanupTestCase() { inWork_.reset(); }

    void init() {
        ReferenceTables = ReferenceTableSet{};
        createWindows();
    }

    void cleanup() { destroyWindows(); }

    void everyWidgetOfTheMainWindowPaintsOnce() {
        const testing::PaintCounter counter(*Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTRY_VERIFY(counter.allPainted());
        // Whatever the show left pending, a later repaint included, comes now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(counter.notPaintedOnce(), QStringList());
        QCOMPARE(Form1->ListBox1->count(), 500);
    }

    void theRecordWindowWaitsForItsFirstUse() {
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QVERIFY(!EventRecordViewer);
        QCOMPARE(recordWindows(), 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(EventRecordViewer);
        QVERIFY(QTest::qWaitForWindowActive(EventRecordViewer));
        QCOMPARE(
            EventRecordViewer->title->text(),
            QStringLiteral("Choose File > Open, then double-click an event or press Enter on it."));

        // Closed and opened again, it is the same window.
        EventRecordWindow* first = EventRecordViewer;
        EventRecordViewer->close();
        // A window of its own: the user clicks the main window to go back to it.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(QTest::qWaitForWindowActive(EventRecordViewer));
        QCOMPARE(EventRecordViewer, first);
        QCOMPARE(recordWindows(), 1);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::FirstShowTest)
#include "first_show_test.moc"
