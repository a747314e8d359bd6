#include "platform/file_chooser.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <functional>

namespace margrove {

namespace {

const char* const Files[] = {"slot.psv",   "SLOT2.PSV",  "slot.psx",  "TEST.EVT", "other.evt",
                             "Mixed.Evt",  "disc.bin",   "DISC.ISO",  "disc.Img", "disc.cue",
                             "ATTACK.OUT", "attack.out", "notes.txt", "README"};

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Ends whatever modal dialog runs, so that a test never hangs in it.
void closeAnyDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
}

// The files the dialog lists in its folder under the selected filter.
QStringList listedFiles(QFileDialog* dialog) {
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    QStringList names;
    if (!model)
        return names;
    const QModelIndex folder = view->rootIndex();
    for (int row = 0; row < model->rowCount(folder); ++row) {
        const QModelIndex index = model->index(row, 0, folder);
        if (!model->isDir(index))
            names.append(model->fileName(index));
    }
    names.sort();
    return names;
}

// Runs action on the file dialog once it shows; whatever dialog is still open
// afterwards is closed, so that a test never hangs in it.
void whenDialogOpens(std::function<void(QFileDialog*)> action, int triesLeft = 500) {
    QTimer::singleShot(10, [action = std::move(action), triesLeft]() mutable {
        if (QFileDialog* dialog = openDialog())
            action(dialog);
        else if (triesLeft > 0)
            return whenDialogOpens(std::move(action), triesLeft - 1);
        closeAnyDialog();
    });
}

} // namespace

// The real open-file dialog with the browse buttons' filters: the first entry
// is in force, its patterns match whatever the letter case, and the chosen
// file comes back with its full path.
class BrowseFiltersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setFileChooser(nullptr); }

    void firstEntryInForce_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shownFilter");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("pick");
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
        QTest::newRow("ISO") << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG)|"
                                               "*.BIN;*.ISO;*.IMG|All (*.*)|*.*")
                             << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG) "
                                               "(*.BIN *.ISO *.IMG)")
                             << QStringList{QStringLiteral("DISC.ISO"), QStringLiteral("disc.Img"),
                                            QStringLiteral("disc.bin")}
                             << QStringLiteral("disc.bin");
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
        folder.write("sub/inner.psv", "x");
        const QString folderPath = QString::fromStdString(folder.path());

        QStringList shownFilters;
        QString selectedFilter;
        QStringList listedFirst;
        QStringList listedAll;
        whenDialogOpens([&](QFileDialog* dialog) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            for (int i = 0; types && i < types->count(); ++i)
                shownFilters.append(types->itemText(i));
            selectedFilter = types ? types->currentText() : QString();
            static_cast<void>(QTest::qWaitFor([&] { return listedFiles(dialog) == listed; }));
            listedFirst = listedFiles(dialog);
            dialog->selectNameFilter(dialog->nameFilters().constLast());
            static_cast<void>(QTest::qWaitFor([&] { return listedFiles(dialog).size() >= 14; }));
            listedAll = listedFiles(dialog);
            // Typed into the name box, as the user would.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(pick);
            // accept() is public on QDialog and picks the file as OK would.
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<QString> chosen =
            fileChooser().chooseExistingFile(nullptr, folderPath, filter);

        QCOMPARE(shownFilters, (QStringList{shownFilter, QStringLiteral("All (*.*)")}));
        QCOMPARE(selectedFilter, shownFilter);
        QCOMPARE(listedFirst, listed);
        for (const char* name : Files)
            QVERIFY2(listedAll.contains(QString::fromLatin1(name)), name);
        QVERIFY(chosen);
        QCOMPARE(*chosen, folderPath + QLatin1Char('/') + pick);
    }

    void cancelGivesNothing() {
        testing::TempFolder folder;
        whenDialogOpens([](QFileDialog* dialog) { dialog->reject(); });
        QCOMPARE(fileChooser().chooseExistingFile(nullptr, QString::fromStdString(folder.path()),
                                                  QStringLiteral("All (*.*)|*.*")),
                 std::optional<QString>());
    }
};

} // namespace margrove

QTEST_MAIN(margrove::BrowseFiltersTest)
#include "browse_filters_test.moc"
