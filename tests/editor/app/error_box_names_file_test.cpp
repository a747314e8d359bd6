#include "core/events/current_event_file.h"
#include "core/platform/io_error.h"
#include "core/reflists/reference_tables.h"
#include "editor/app/main_window.h"
#include "editor/platform/error_box.h"
#include "support/list_fixture.h"
#include "support/modal_answers.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

#include <QMessageBox>
#include <QTest>
#include <QTextDocumentFragment>
#include <filesystem>
#include <memory>

namespace margrove {

namespace {

struct ShownBox {
    QString text;
    QString informative; // as the user reads it
};

// Runs what shows the error box, reads the box and closes it with OK.
ShownBox errorBoxOf(const std::function<void()>& action) {
    ShownBox shown{QStringLiteral("no box"), {}};
    testing::ModalAnswers answers;
    answers.answerNext<QMessageBox>([&](QMessageBox* box) {
        shown = {box->text(),
                 QTextDocumentFragment::fromHtml(box->informativeText()).toPlainText()};
        QTest::keyClick(box, Qt::Key_Return);
    });
    action();
    if (!answers.finished())
        shown.text = answers.report();
    return shown;
}

} // namespace

// The error box keeps the error's own text and names, on an informative line
// under it, the file that the error concerns, then what to do about it: for a
// list file where the lists are looked for, for an event file what the event
// needs and what the file holds.
class ErrorBoxNamesFileTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<testing::WorkingFolderGuard> inFolder_;

    QString inFolder(const char* name) const { return QString::fromStdString(folder_->file(name)); }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        inFolder_ = std::make_unique<testing::WorkingFolderGuard>(folder_->path());
        ReferenceTables = ReferenceTableSet{};
        CurrentEventFile.clear();
    }

    void cleanup() {
        inFolder_.reset();
        folder_.reset();
    }

    void theListFileAtStartUp() {
        std::unique_ptr<TForm1> window;
        const ShownBox box = errorBoxOf([&] { window = std::make_unique<TForm1>(); });
        QCOMPARE(box.text, QStringLiteral("File not found."));
        QCOMPARE(box.informative,
                 QStringLiteral("File: ") + inFolder("lists/font_PSX_US.lst") +
                     QStringLiteral("\nMargrove reads its lists from lists/ in the folder it was "
                                    "started in, ") +
                     QString::fromStdString(folder_->path()) +
                     QStringLiteral(": start it in the folder that holds lists/."));
    }

    void theEventFileOnADoubleClick() {
        testing::copySampleLists(*folder_, MARGROVE_SAMPLES_DIR);
        TForm1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        folder_->write("short.evt", "abc");
        CurrentEventFile = folder_->file("short.evt");
        const QRect line = window.ListBox1->visualItemRect(window.ListBox1->item(0));
        QTest::mouseClick(window.ListBox1->viewport(), Qt::LeftButton, {}, line.center());
        const ShownBox box = errorBoxOf([&] {
            QTest::mouseDClick(window.ListBox1->viewport(), Qt::LeftButton, {}, line.center());
        });
        QCOMPARE(box.text, QStringLiteral("Read beyond end of file."));
        QCOMPARE(box.informative,
                 QStringLiteral("File: ") + inFolder("short.evt") +
                     QStringLiteral("\nEvent 000 takes bytes 0 to 8,191; short.evt holds 3 bytes, "
                                    "0 PSX records and 3 bytes more.\nshort.evt (3 bytes) holds "
                                    "fewer bytes than one PSX record (8,192 bytes): it may not be "
                                    "an event file."));
    }

    // A window manager's title bar holds the icon and three buttons beside
    // the title: a box as narrow as a short text would cut the title short.
    void theBoxIsWideEnoughForItsTitle() {
        int width = 0;
        int titleWidth = 0;
        testing::ModalAnswers answers;
        answers.answerNext<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
            QTest::keyClick(box, Qt::Key_Return);
        });
        showErrorBox(QStringLiteral("Disk full"));
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        QVERIFY2(width >= titleWidth + 150, qPrintable(QString::number(width)));
    }

    void noFileNoInformativeLine() {
        const ShownBox box =
            errorBoxOf([] { runGuarded([] { throw InOutError(InOutError::InvalidName); }); });
        QCOMPARE(box.text, QStringLiteral("I/O error 123."));
        QCOMPARE(box.informative, QString());
    }
};

} // namespace margrove

QTEST_MAIN(margrove::ErrorBoxNamesFileTest)
#include "error_box_names_file_test.moc"
