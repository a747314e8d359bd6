/*
 * Opens the real file dialog on a folder of three files, once per filter string, and checks what
 * the last filter entry lists. The call to chooseExistingFile blocks, so the work inside the
 * dialog is done by a handler queued beforehand in ModalAnswers. The handler copies what it sees
 * into local lists, and the comparisons run after the dialog has closed.
 */
#include "editor/platform/file_chooser.h"
#include "editor/platform/name_filters.h"
#include "support/give_focus.h"
#include "support/modal_answers.h"
#include "support/temp_folder.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTest>

namespace margrove {

namespace {

// The files the dialog lists in its folder under the selected filter.
QStringList listedFiles(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    QStringList names;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names.append(model->fileName(model->index(row, 0, view->rootIndex())));
    // Sorted by character code, so capitals come before small letters and the result can be
    // compared with a fixed list.
    names.sort();
    return names;
}

QStringList shownFilters(const QComboBox& types) {
    QStringList texts;
    for (int i = 0; i < types.count(); ++i)
        texts.append(types.itemText(i));
    return texts;
}

} // namespace

// "All (*.*)" in the real open-file dialog, chosen with the keyboard, lists
// every file, one without a dot included, and the filters read as given.
class AllFilesFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allListsEveryFile_data() {
        QTest::addColumn<QString>("filter");
        // One string ends with a bar and the others don't; both forms must give the same kind of
        // filter list. Each string also names its row.
        for (const char* filter : {
                 "Event files|*.EVT|Attack files|*.OUT|All (*.*)|*.*|",
                 "pSX quicksaves (*.psx)|*.psv|All (*.*)|*.*",
                 "Event File (*.EVT)|*.EVT|All (*.*)|*.*",
                 "Playstation Image (*.BIN, *.ISO, *.IMG)|*.BIN;*.ISO;*.IMG|All (*.*)|*.*",
                 "ATTACK.OUT|ATTACK.OUT|All (*.*)|*.*",
             })
            QTest::newRow(filter) << QString::fromLatin1(filter);
    }

    void allListsEveryFile() {
        QFETCH(QString, filter);
        testing::TempFolder folder;
        for (const char* name : {"README", "TEST.EVT", "notes.txt"})
            folder.write(name, "x");
        // Written in the order that listedFiles sorts into: README, TEST.EVT, notes.txt.
        const QStringList everyFile{QStringLiteral("README"), QStringLiteral("TEST.EVT"),
                                    QStringLiteral("notes.txt")};

        QStringList shown;
        QStringList listed;
        testing::ModalAnswers answers;
        // Must be queued before chooseExistingFile, which doesn't return until the dialog is
        // closed.
        answers.answerNext<QFileDialog>([&](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            shown = shownFilters(*types);
            // End jumps to the last entry of the type box, which is "All (*.*)" in every row.
            if (testing::giveFocus(types))
                QTest::keyClick(types, Qt::Key_End);
            // The dialog fills its list in the background. A timeout is ignored here because the
            // comparison of listed then fails and shows the names.
            static_cast<void>(QTest::qWaitFor([&] { return listedFiles(*dialog) == everyFile; }));
            listed = listedFiles(*dialog);
        });
        const std::optional<QString> chosen = fileChooser().chooseExistingFile(
            nullptr, QString::fromStdString(folder.path()), filter);

        QVERIFY2(answers.finished(), qPrintable(answers.report()));
        // The handler never accepts the dialog, so no file comes back.
        QVERIFY(!chosen);
        QCOMPARE(shown, nameFiltersFromPairs(filter));
        QCOMPARE(shown.last(), QStringLiteral("All (*.*)"));
        QCOMPARE(listed, everyFile);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::AllFilesFilterTest)
#include "all_files_filter_test.moc"
