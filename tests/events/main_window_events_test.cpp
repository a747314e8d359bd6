/*
 * Works the main window's Open command and its event list against files of exact lengths, with a
 * scripted chooser and with error texts collected in a list. The tests form a sequence: the
 * window, CurrentEventFile and the count of chooser requests carry over, so the order of the slots
 * matters. Open stores just the path; a double click on line n then reads record n from that file,
 * and a failure arrives as text in reported_. The last test puts the real Qt dialog in place of
 * the script and answers it from timers.
 */
#include "app/main_window.h"
#include "events/current_event_file.h"
#include "platform/error_box.h"
#include "platform/file_chooser.h"
#include "platform/name_filters.h"
#include "settings/editor_settings.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace margrove {

namespace {

// Label and pattern pairs separated by bars. The bar at the end adds no empty fourth filter, as
// the test of the first Open checks.
const QString EventFileFilter =
    QStringLiteral("Event files|*.EVT|Attack files|*.OUT|All (*.*)|*.*|");

// What the scripted chooser was asked, and the answers it gives in turn.
struct ChooserScript {
    struct Request {
        QWidget* parent;
        QString initialFolder;
        QString filter;
    };
    std::vector<Request> requests;
    // An empty optional stands for a cancelled dialog.
    std::deque<std::optional<QString>> answers;
};

// Keeps just a pointer to the script. The chooser itself is handed over to setFileChooser, while
// the test goes on reading requests and adding answers, so the script has to outlive it.
class ScriptedChooser final : public FileChooser {
public:
    explicit ScriptedChooser(ChooserScript* script) : script_(script) {}

    std::optional<QString> chooseExistingFile(QWidget* parent, const QString& initialFolder,
                                              const QString& filter) override {
        script_->requests.push_back({parent, initialFolder, filter});
        // front() on an empty deque is undefined, so an answer must be queued before each Open.
        std::optional<QString> answer = script_->answers.front();
        script_->answers.pop_front();
        return answer;
    }

private:
    ChooserScript* script_;
};

} // namespace

// Qt Test runs the slots in the order of their declaration, which the sequence of tests relies on.
// A new test that opens a file shifts the request counts checked after it.
class MainWindowEventsTest : public QObject {
    Q_OBJECT

private:
    testing::TempFolder work_;
    QString startFolder_;
    std::unique_ptr<TForm1> form_;
    QStringList reported_;
    ChooserScript script_;

    QString path(const char* name) const { return QString::fromStdString(work_.file(name)); }

    // resize_file fills the new length with zeros. The tests look at whether a record lies inside
    // the file and not at what it holds.
    void writeSized(const char* name, std::uintmax_t length) const {
        work_.write(name, "");
        std::filesystem::resize_file(work_.file(name), length);
    }

    // The answer goes in first, because the chooser is asked while the action is being triggered.
    void chooseInOpen(std::optional<QString> answer) {
        script_.answers.push_back(std::move(answer));
        triggerOpen();
    }

    void triggerOpen() {
        for (QAction* action : form_->menuBar()->findChildren<QAction*>())
            if (action->text() == QStringLiteral("Open"))
                return action->trigger();
        QFAIL("File > Open is missing");
    }

    // Double-clicks line row of the event list with the mouse; returns what
    // the error box showed.
    QStringList doubleClickRow(int row) {
        reported_.clear();
        QListWidgetItem* item = form_->ListBox1->item(row);
        // The rectangle below is in viewport coordinates, so a line such as 499 must be scrolled
        // into view before its centre can be clicked.
        form_->ListBox1->scrollToItem(item);
        const QPoint centre = form_->ListBox1->visualItemRect(item).center();
        // The plain click makes the line current, as the first half of a real double click does.
        QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(form_->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        return reported_;
    }

    static QStringList errorBox(const QString& text) { return QStringList{text}; }

private Q_SLOTS:
    void initTestCase() {
        startFolder_ = QDir::currentPath();
        // Must precede the window, whose start-up looks for its lists in the working directory.
        QVERIFY(QDir::setCurrent(QString::fromStdString(work_.path())));
        // Installed before the window is built, so that the start-up errors land in the list and
        // open no box.
        setErrorReporter([this](const QString& text) { reported_.append(text); });
        // Start-up finds no lists here and reports it; the event list is
        // filled by the test instead.
        form_ = std::make_unique<TForm1>();
        form_->ListBox1->clear();
        for (int i = 0; i < 500; ++i)
            form_->ListBox1->addItem(QString::number(i, 16).toUpper().rightJustified(3, u'0'));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        setFileChooser(std::make_unique<ScriptedChooser>(&script_));
        EditorSettings.IsPSP = false;
        writeSized("TEST.EVT", 2 * 8192);
        writeSized("OTHER.EVT", 500 * 8192);
    }

    // The reporter captures this object, so it is removed before the object goes. The working
    // directory is moved back before the temporary folder is deleted along with the members.
    void cleanupTestCase() {
        form_.reset();
        setFileChooser(nullptr);
        setErrorReporter({});
        QDir::setCurrent(startFolder_);
    }

    // Has to run before the first Open, while the current file name is still empty.
    void doubleClickBeforeAnyOpenReportsAnIoError() {
        QVERIFY(CurrentEventFile.empty());
        QCOMPARE(doubleClickRow(0), errorBox(QStringLiteral("I/O error 123.")));
    }

    void openAsksForAnExistingFileInTheWorkingDirectory() {
        chooseInOpen(path("TEST.EVT"));
        QCOMPARE(script_.requests.size(), std::size_t{1});
        const ChooserScript::Request& request = script_.requests.back();
        QCOMPARE(request.parent, form_.get());
        QCOMPARE(request.initialFolder, QDir::currentPath());
        QCOMPARE(request.filter, EventFileFilter);
        QCOMPARE(
            nameFiltersFromPairs(request.filter),
            QStringList({QStringLiteral("Event files (*.EVT)"),
                         QStringLiteral("Attack files (*.OUT)"), QStringLiteral("All (*.*)")}));
        QCOMPARE(CurrentEventFile, work_.file("TEST.EVT"));
    }

    void doubleClickReadsFromTheChosenFile() {
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), QStringList());
        // Record 1 fills bytes 8192 to 16383, the end of the file. Record 2 would start at 16384,
        // where nothing is left.
        QCOMPARE(doubleClickRow(2), errorBox(QStringLiteral("Read beyond end of file.")));
        QCOMPARE(doubleClickRow(499), errorBox(QStringLiteral("Read beyond end of file.")));
        QCOMPARE(form_->ListBox1->currentRow(), 499);
    }

    void cancelledOpenKeepsTheEarlierFile() {
        chooseInOpen(std::nullopt);
        // The count shows that the chooser was really asked a second time.
        QCOMPARE(script_.requests.size(), std::size_t{2});
        QCOMPARE(CurrentEventFile, work_.file("TEST.EVT"));
        QCOMPARE(doubleClickRow(1), QStringList());
        QCOMPARE(doubleClickRow(2), errorBox(QStringLiteral("Read beyond end of file.")));
    }

    void recordSizeFollowsThePlatformAtEachRead() {
        EditorSettings.IsPSP = true;
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), errorBox(QStringLiteral("Read beyond end of file.")));
        EditorSettings.IsPSP = false;
        QCOMPARE(doubleClickRow(1), QStringList());
    }

    void laterOpenReplacesTheFile() {
        chooseInOpen(path("OTHER.EVT"));
        QCOMPARE(CurrentEventFile, work_.file("OTHER.EVT"));
        // The last record ends exactly at the end of the file, 500 * 8192.
        QCOMPARE(doubleClickRow(499), QStringList());
    }

    void noLineSelectedReportsAnIoError() {
        form_->ListBox1->setCurrentRow(-1);
        reported_.clear();
        // Calls the handler directly, because a mouse click would select a line first. runGuarded
        // passes the failure on to the error reporter.
        runGuarded([this] { form_->ListBox1DblClick(); });
        QCOMPARE(reported_, errorBox(QStringLiteral("I/O error 131.")));
    }

    void attackFileWithAnyNameIsKeptByteForByte() {
        // Outside the ANSI code page: the path must come back as it was given.
        const char* name = "\xE6\x94\xBB\xE6\x92\x83-\xC3\x89t\xC3\xA9.OUT";
        writeSized(name, 8192);
        // The name is given as UTF-8 bytes and decoded the way Qt decodes file names, so that the
        // comparison with the original bytes below covers the whole way there and back.
        chooseInOpen(QFile::decodeName(QByteArray(work_.file(name).c_str())));
        QCOMPARE(CurrentEventFile, work_.file(name));
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), errorBox(QStringLiteral("Read beyond end of file.")));
    }

    // The first read succeeds and the one after the removal fails, so the file is opened anew at
    // each read and not held open.
    void fileRemovedAfterOpenIsNotFound() {
        writeSized("GONE.EVT", 8192);
        chooseInOpen(path("GONE.EVT"));
        QCOMPARE(doubleClickRow(0), QStringList());
        QVERIFY(QFile::remove(path("GONE.EVT")));
        QCOMPARE(doubleClickRow(0), errorBox(QStringLiteral("File not found.")));
    }

    // The real dialog, answered once it is up: it starts in the working
    // directory with the event filter selected, and shows event files
    // whatever the letter case of their names.
    void realDialogOffersEventFilesOfAnyLetterCase() {
        for (const char* name : {"lower.evt", "UPPER.EVT", "Mixed.Evt", "note.txt", "x.out"})
            work_.write(name, "");
        setFileChooser(nullptr);
        // Results are gathered here and checked after the dialog has closed. A failing QCOMPARE
        // inside the handler would merely leave the handler, with the dialog still up.
        QString directory;
        QStringList filters;
        QString selectedFilter;
        QStringList shown;
        bool stayed = false;
        bool listed = false;
        QStringList warnings;
        // Keeps the closing timer from cancelling the dialog before it has been examined and
        // answered.
        bool answered = false;
        // Qt never re-enters a timer's handler, so one timer answers the
        // dialog while another closes every warning box and cancels the
        // dialog should it stay up after its answer: nothing waits forever.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warnings.append(box->text());
                box->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && answered) {
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            auto* model = dialog->findChild<QFileSystemModel*>();
            const QModelIndex folder = model->index(directory);
            // The model lists a folder in the background, so its rows arrive late. Five event
            // files are expected: TEST.EVT, OTHER.EVT and three of the names written above.
            listed = QTest::qWaitFor([&] { return model->rowCount(folder) >= 5; }, 30000);
            for (int row = 0; row < model->rowCount(folder); ++row)
                shown.append(model->index(row, 0, folder).data().toString());
            // A name that does not exist is refused with a warning, and the
            // dialog stays.
            dialog->selectFile(QStringLiteral("missing.EVT"));
            // accept() is protected in QFileDialog but public in QDialog, and the virtual call
            // still reaches the file dialog. It returns after the other timer has closed the
            // warning box, so the next line sees the state after the refusal.
            static_cast<QDialog*>(dialog)->accept();
            stayed = dialog->isVisible();
            dialog->selectFile(QStringLiteral("lower.evt"));
            static_cast<QDialog*>(dialog)->accept();
            answered = true;
        });
        // Both timers must be running before Open is triggered, since that call returns only when
        // the dialog has closed.
        closer.start(10);
        poll.start(10);
        triggerOpen();
        setFileChooser(std::make_unique<ScriptedChooser>(&script_));

        QCOMPARE(directory, QDir::currentPath());
        QCOMPARE(filters.size(), 3);
        // The dialog names the selected filter by the text it shows.
        QCOMPARE(selectedFilter, nameFiltersFromPairs(EventFileFilter).front());
        // The sort goes by character code, which puts capitals before small letters and so
        // lower.evt last.
        shown.sort();
        QCOMPARE(shown, QStringList({QStringLiteral("Mixed.Evt"), QStringLiteral("OTHER.EVT"),
                                     QStringLiteral("TEST.EVT"), QStringLiteral("UPPER.EVT"),
                                     QStringLiteral("lower.evt")}));
        QVERIFY(listed);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.front().contains(QStringLiteral("missing.EVT")));
        QVERIFY(stayed);
        QCOMPARE(CurrentEventFile, work_.file("lower.evt"));
    }
};

} // namespace margrove

// Mouse events and file dialogs need a QApplication, which this main() creates.
QTEST_MAIN(margrove::MainWindowEventsTest)
#include "main_window_events_test.moc"
