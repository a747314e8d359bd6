#include "core/events/current_event_file.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/platform/error_box.h"
#include "editor/platform/name_filters.h"
#include "support/error_box_capture.h"
#include "support/modal_answers.h"
#include "support/scripted_file_chooser.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>

namespace margrove {

namespace {

const QString EventFileFilter =
    QStringLiteral("Event files|*.EVT|Attack files|*.OUT|All (*.*)|*.*|");

// The names a file dialog lists in its current folder.
QStringList shownNames(QFileDialog* dialog) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names.append(model->index(row, 0, folder).data().toString());
    names.sort();
    return names;
}

// Types a name into the dialog's file name box, as the user would; the box
// takes it whether or not it has the focus.
void typeFileName(QFileDialog* dialog, const QString& name) {
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
}

} // namespace

// Each slot starts a main window of its own in a fresh working folder holding
// TEST.EVT (two PSX records) and OTHER.EVT (500), with no file chosen yet.
class MainWindowEventsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> work_;
    std::unique_ptr<testing::WorkingFolderGuard> inWork_;
    std::unique_ptr<testing::ErrorBoxCapture> errors_;
    std::unique_ptr<testing::ScriptedFileChooser> chooser_;
    std::unique_ptr<TForm1> form_;

    QString path(const char* name) const { return QString::fromStdString(work_->file(name)); }

    void writeSized(const char* name, std::uintmax_t length) const {
        work_->write(name, "");
        std::filesystem::resize_file(work_->file(name), length);
    }

    void chooseInOpen(std::optional<QString> answer) {
        chooser_->answers.push_back(std::move(answer));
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
        errors_->take();
        QListWidgetItem* item = form_->ListBox1->item(row);
        form_->ListBox1->scrollToItem(item);
        const QPoint centre = form_->ListBox1->visualItemRect(item).center();
        QTest::mouseClick(form_->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(form_->ListBox1->viewport(), Qt::LeftButton, {}, centre);
        return errors_->take();
    }

    static QStringList errorBox(const QString& text) { return QStringList{text}; }

private Q_SLOTS:
    void init() {
        work_ = std::make_unique<testing::TempFolder>();
        inWork_ = std::make_unique<testing::WorkingFolderGuard>(work_->path());
        errors_ = std::make_unique<testing::ErrorBoxCapture>();
        chooser_ = std::make_unique<testing::ScriptedFileChooser>();
        CurrentEventFile.clear();
        EditorSettings.IsPSP = false;
        // Start-up finds no lists here and reports it; the event list is
        // filled by the test instead.
        form_ = std::make_unique<TForm1>();
        QCOMPARE(errors_->take(), errorBox(QStringLiteral("File not found.")));
        form_->ListBox1->clear();
        for (int i = 0; i < 500; ++i)
            form_->ListBox1->addItem(QString::number(i, 16).toUpper().rightJustified(3, u'0'));
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        writeSized("TEST.EVT", 2 * 8192);
        writeSized("OTHER.EVT", 500 * 8192);
    }

    void cleanup() {
        form_.reset();
        chooser_.reset();
        errors_.reset();
        CurrentEventFile.clear();
        EditorSettings.IsPSP = false;
        inWork_.reset();
        work_.reset();
    }

    void doubleClickBeforeAnyOpenReportsAnIoError() {
        QVERIFY(CurrentEventFile.empty());
        QCOMPARE(doubleClickRow(0), errorBox(QStringLiteral("I/O error 123.")));
    }

    void openAsksForAnExistingFileInTheWorkingDirectory() {
        chooseInOpen(path("TEST.EVT"));
        QCOMPARE(chooser_->calls.size(), 1);
        const testing::ScriptedFileChooser::Call& call = chooser_->calls.back();
        QCOMPARE(call.parent, form_.get());
        QCOMPARE(call.initialFolder, QDir::currentPath());
        QCOMPARE(call.filter, EventFileFilter);
        QCOMPARE(
            nameFiltersFromPairs(call.filter),
            QStringList({QStringLiteral("Event files (*.EVT)"),
                         QStringLiteral("Attack files (*.OUT)"), QStringLiteral("All (*.*)")}));
        QCOMPARE(CurrentEventFile, work_->file("TEST.EVT"));
    }

    void doubleClickReadsFromTheChosenFile() {
        chooseInOpen(path("TEST.EVT"));
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), QStringList());
        QCOMPARE(doubleClickRow(2), errorBox(QStringLiteral("Read beyond end of file.")));
        QCOMPARE(doubleClickRow(499), errorBox(QStringLiteral("Read beyond end of file.")));
        QCOMPARE(form_->ListBox1->currentRow(), 499);
    }

    void cancelledOpenKeepsTheEarlierFile() {
        chooseInOpen(path("TEST.EVT"));
        chooseInOpen(std::nullopt);
        QCOMPARE(chooser_->calls.size(), 2);
        QCOMPARE(CurrentEventFile, work_->file("TEST.EVT"));
        QCOMPARE(doubleClickRow(1), QStringList());
        QCOMPARE(doubleClickRow(2), errorBox(QStringLiteral("Read beyond end of file.")));
    }

    void recordSizeFollowsThePlatformAtEachRead() {
        chooseInOpen(path("TEST.EVT"));
        EditorSettings.IsPSP = true;
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), errorBox(QStringLiteral("Read beyond end of file.")));
        EditorSettings.IsPSP = false;
        QCOMPARE(doubleClickRow(1), QStringList());
    }

    void laterOpenReplacesTheFile() {
        chooseInOpen(path("TEST.EVT"));
        chooseInOpen(path("OTHER.EVT"));
        QCOMPARE(CurrentEventFile, work_->file("OTHER.EVT"));
        QCOMPARE(doubleClickRow(499), QStringList());
    }

    void noLineSelectedReportsAnIoError() {
        chooseInOpen(path("OTHER.EVT"));
        form_->ListBox1->setCurrentRow(-1);
        runGuarded([this] { form_->ListBox1DblClick(); });
        QCOMPARE(errors_->take(), errorBox(QStringLiteral("I/O error 131.")));
    }

    void attackFileWithAnyNameIsKeptByteForByte() {
        // Outside the ANSI code page: the path must come back as it was given.
        const char* name = "\xE6\x94\xBB\xE6\x92\x83-\xC3\x89t\xC3\xA9.OUT";
        writeSized(name, 8192);
        chooseInOpen(QFile::decodeName(QByteArray(work_->file(name).c_str())));
        QCOMPARE(CurrentEventFile, work_->file(name));
        QCOMPARE(doubleClickRow(0), QStringList());
        QCOMPARE(doubleClickRow(1), errorBox(QStringLiteral("Read beyond end of file.")));
    }

    void fileRemovedAfterOpenIsNotFound() {
        writeSized("GONE.EVT", 8192);
        chooseInOpen(path("GONE.EVT"));
        QCOMPARE(doubleClickRow(0), QStringList());
        QVERIFY(QFile::remove(path("GONE.EVT")));
        QCOMPARE(doubleClickRow(0), errorBox(QStringLiteral("File not found.")));
    }

    // The real dialog: it starts in the working directory with the event
    // filter selected and shows event files whatever the letter case of their
    // names; a name that does not exist is refused with a warning box opened
    // from inside accept(), and the dialog stays.
    void realDialogOffersEventFilesOfAnyLetterCase() {
        for (const char* name : {"lower.evt", "UPPER.EVT", "Mixed.Evt", "note.txt", "x.out"})
            work_->write(name, "");
        const QStringList eventFiles = {QStringLiteral("Mixed.Evt"), QStringLiteral("OTHER.EVT"),
                                        QStringLiteral("TEST.EVT"), QStringLiteral("UPPER.EVT"),
                                        QStringLiteral("lower.evt")};
        chooser_.reset();
        QString directory;
        QStringList filters;
        QString selectedFilter;
        QStringList shown;
        QStringList warnings;
        bool stayed = false;
        testing::ModalAnswers answers;
        answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
            directory = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            selectedFilter = dialog->selectedNameFilter();
            // The folder is read in the background: wait until it is listed whole.
            static_cast<void>(
                QTest::qWaitFor([&] { return shownNames(dialog) == eventFiles; }, 30000));
            shown = shownNames(dialog);
            answers.answerNext<QMessageBox>([&](QMessageBox* box) {
                warnings.append(box->text());
                box->accept();
            });
            typeFileName(dialog, QStringLiteral("missing.EVT"));
            static_cast<QDialog*>(dialog)->accept();
            stayed = dialog->isVisible();
            typeFileName(dialog, QStringLiteral("lower.evt"));
            static_cast<QDialog*>(dialog)->accept();
        });
        triggerOpen();

        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QCOMPARE(directory, QDir::currentPath());
        QCOMPARE(filters.size(), 3);
        // The dialog names the selected filter by the text it shows.
        QCOMPARE(selectedFilter, nameFiltersFromPairs(EventFileFilter).front());
        QCOMPARE(shown, eventFiles);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.front().contains(QStringLiteral("missing.EVT")));
        QVERIFY(stayed);
        QCOMPARE(CurrentEventFile, work_->file("lower.evt"));
    }
};

} // namespace margrove

QTEST_MAIN(margrove::MainWindowEventsTest)
#include "main_window_events_test.moc"
