/*
 * Runs the real open-file dialog over a temporary folder, with ModalAnswers supplying the user's
 * actions while chooseExistingFile blocks. The handler records the filter texts and the listed
 * files, switches to the last filter, records again, then types a name and accepts. The checks
 * come after the call returns, once the handler is known to have finished. A second test rejects
 * the dialog and expects no value.
 */
#include "editor/platform/file_chooser.h"
#include "support/modal_answers.h"
#include "support/temp_folder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>

namespace margrove {

namespace {

// Names differ in letter case on purpose. ATTACK.OUT and attack.out are separate entries, so the
// folder must be on a case-sensitive file system. slot.psx, disc.cue, notes.txt and README match
// none of the first filters and show that these leave files out.
const char* const Files[] = {"slot.psv",   "SLOT2.PSV",  "slot.psx",  "TEST.EVT", "other.evt",
                             "Mixed.Evt",  "disc.bin",   "DISC.ISO",  "disc.Img", "disc.cue",
                             "ATTACK.OUT", "attack.out", "notes.txt", "README"};

// The files the dialog lists in its folder under the selected filter.
QStringList listedFiles(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    // A missing view or an unexpected model gives an empty list, so the comparison fails instead
    // of the test crashing.
    auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    QStringList names;
    if (!model)
        return names;
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex index = model->index(row, 0, folder);
        // Folders are skipped because the dialog shows them under any filter; without this "sub"
        // would turn up in each list.
        if (!model->isDir(index))
            names.append(model->fileName(index));
    }
    // Sorting by character code puts SLOT2.PSV before slot.psv. The expected lists are written in
    // that order.
    names.sort();
    return names;
}

} // namespace

// The real open-file dialog with the browse buttons' filters: the first entry
// is in force, its patterns match whatever the letter case, and the chosen
// file comes back with its full path.
class BrowseFiltersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstEntryInForce_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shownFilter");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("pick");
        // The description says *.psx while the pattern is *.psv, so slot.psx must not be listed.
        // The picked SLOT2.PSV matches only when case is ignored.
        QTest::newRow("quicksave")
            << QStringLiteral("pSX quicksaves (*.psx)|*.psv|All (*.*)|*.*")
            << QStringLiteral("pSX quicksaves (*.psx) (*.psv)")
            << QStringList{QStringLiteral("SLOT2.PSV"), QStringLiteral("slot.psv")}
            << QStringLiteral("SLOT2.PSV");
        QTest::newRow("TEST.EVT") << QStringLiteral("Event File (*.EVT)|*.EVT|All (*.*)|*.*")
                                  << QStringLiteral("Event File (*.EVT)")
                                  << QStringList{QStringLiteral("Mixed.Evt"),
                                                 QStringLiteral("TEST.EVT"),
                                                 QStringLiteral("other.evt")}
                                  << QStringLiteral("other.evt");
        // Three patterns in one entry, each matched by one file, two of them in another letter
        // case. disc.cue must stay out.
        QTest::newRow("ISO") << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG)|"
                                               "*.BIN;*.ISO;*.IMG|All (*.*)|*.*")
                             << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG) "
                                               "(*.BIN *.ISO *.IMG)")
                             << QStringList{QStringLiteral("DISC.ISO"), QStringLiteral("disc.Img"),
                                            QStringLiteral("disc.bin")}
                             << QStringLiteral("disc.bin");
        // The pattern is a whole file name without a wildcard, and it still matches both
        // spellings.
        QTest::newRow("ATTACK.OUT")
            << QStringLiteral("ATTACK.OUT|ATTACK.OUT|All (*.*)|*.*")
            << QStringLiteral("ATTACK.OUT (ATTACK.OUT)")
            << QStringList{QStringLiteral("ATTACK.OUT"), QStringLiteral("attack.out")}
            << QStringLiteral("attack.out");
    }

    void firstEntryInForce() {
        QFETCH(QString, filter);
        QFETCH(QString, shownFilter);
        QFETCH(QStringList, listed);
        QFETCH(QString, pick);
        testing::TempFolder folder;
        for (const char* name : Files)
            folder.write(name, "x");
        // Adds a subfolder holding a file that would match *.psv. Neither the folder nor its
        // content may appear in the list.
        folder.write("sub/inner.psv", "x");
        const QString folderPath = QString::fromStdString(folder.path());

        QStringList shownFilters;
        QString selectedFilter;
        QStringList listedFirst;
        QStringList listedAll;
        QStringList everyFile;
        for (const char* name : Files)
            everyFile.append(QString::fromLatin1(name));
        // Asks whether each created file is present and ignores extra names, so the order of
        // everyFile doesn't matter.
        auto listsEveryFile = [&](const QStringList& names) {
            return std::all_of(everyFile.cbegin(), everyFile.cend(),
                               [&](const QString& name) { return names.contains(name); });
        };

        testing::ModalAnswers answers;
        // The lambda captures the local lists by reference, which works because it runs inside the
        // chooseExistingFile call below, while they still exist.
        answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
            // The filters as the dialog shows them in its type box.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // A missing type box leaves the list empty and the comparison below reports it.
            for (int i = 0; types && i < types->count(); ++i)
                shownFilters.append(types->itemText(i));
            // Read before the filter is changed, so it shows the entry the dialog opened with.
            selectedFilter = types ? types->currentText() : QString();
            // The folder is read in the background: wait until it is listed.
            static_cast<void>(
                QTest::qWaitFor([&] { return listedFiles(dialog) == listed; }, 30000));
            // Taken even if the wait ran out after 30 seconds, so a failure shows the names that
            // were really listed.
            listedFirst = listedFiles(dialog);
            // The last name filter is "All (*.*)". The list is refilled after the switch, hence
            // the second wait.
            dialog->selectNameFilter(dialog->nameFilters().constLast());
            static_cast<void>(
                QTest::qWaitFor([&] { return listsEveryFile(listedFiles(dialog)); }, 30000));
            listedAll = listedFiles(dialog);
            // Typed into the name box, as the user would.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(pick);
            // accept() is public on QDialog and picks the file as OK would.
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<QString> chosen =
            fileChooser().chooseExistingFile(nullptr, folderPath, filter);

        // Checked first: if the handler didn't finish, the lists below would be incomplete and
        // their failures misleading.
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        // The outer brackets keep the commas of the braced list from being read as separate macro
        // arguments.
        QCOMPARE(shownFilters, (QStringList{shownFilter, QStringLiteral("All (*.*)")}));
        QCOMPARE(selectedFilter, shownFilter);
        QCOMPARE(listedFirst, listed);
        for (const QString& name : std::as_const(everyFile))
            QVERIFY2(listedAll.contains(name), qPrintable(name));
        // Must come before the dereference: QVERIFY leaves the test when chosen is empty.
        QVERIFY(chosen);
        QCOMPARE(*chosen, folderPath + QLatin1Char('/') + pick);
    }

    void cancelGivesNothing() {
        testing::TempFolder folder;
        testing::ModalAnswers answers;
        // Rejecting stands for the user's Cancel, and the chooser must then return an empty
        // optional, not an empty string.
        answers.answerNext<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(fileChooser().chooseExistingFile(nullptr, QString::fromStdString(folder.path()),
                                                  QStringLiteral("All (*.*)|*.*")),
                 std::optional<QString>());
        QVERIFY2(answers.finished(), qPrintable(answers.report()));
    }
};

} // namespace margrove

QTEST_MAIN(margrove::BrowseFiltersTest)
#include "browse_filters_test.moc"
