/*
 * Presses keys on named controls of the Preferences dialog and checks three effects: whether it
 * closes, whether mg.ini is written and how often a file is browsed for. Each test has its own
 * temporary folder, settings file and dialog, and a chooser that cancels at once so that no modal
 * file dialog blocks the run. Two more tests check the layout at its designed size.
 */
#include "core/settings/editor_settings.h"
#include "editor/platform/file_chooser.h"
#include "editor/settings/preferences.h"
#include "support/give_focus.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

namespace margrove {

namespace {

// Counts the browses and cancels each.
class CountingChooser final : public FileChooser {
public:
    int calls = 0;

    std::optional<QString> chooseExistingFile(QWidget*, const QString&, const QString&) override {
        ++calls;
        return std::nullopt;
    }

private:
    // Installs this object as the file chooser for as long as it lives, so creating a
    // CountingChooser is enough to redirect browsing.
    FileChooserOverride installed_{*this};
};

} // namespace

// The Preferences dialog under the keyboard: it has neither a default nor a
// cancel button, so only a focused button answers Enter or Space.
class PreferencesKeysTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<testing::TempFolder> folder_;
    std::unique_ptr<Tpref> dialog_;
    std::unique_ptr<CountingChooser> browses_;

    // The folder starts without mg.ini, so its existence means the dialog has saved.
    bool saved() const { return std::filesystem::exists(folder_->file("mg.ini")); }

private Q_SLOTS:
    void init() {
        folder_ = std::make_unique<testing::TempFolder>();
        // Settings file, settings and chooser are in place before the dialog is constructed, so it
        // never works with values left by another test.
        SettingsFile.emplace(folder_->file("mg.ini"));
        EditorSettings = {};
        browses_ = std::make_unique<CountingChooser>();
        dialog_ = std::make_unique<Tpref>();
        dialog_->show();
        // Key and focus tests need an active window; without it giveFocus could fail.
        QVERIFY(QTest::qWaitForWindowActive(dialog_.get()));
    }

    void cleanup() {
        // The dialog goes first, while the chooser, settings and folder it may use still exist.
        dialog_.reset();
        browses_.reset();
        SettingsFile.reset();
        EditorSettings = {};
        folder_.reset();
    }

    // Columns are the focused control, the key, then the expected outcome. Escape leaves the
    // dialog open even on Cancel, and Enter in an edit box or on a switch does nothing.
    void keysPressOnlyTheFocusedButton_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("browses");
        QTest::newRow("Escape in an edit box")
            << "Edit1" << int{Qt::Key_Escape} << true << false << 0;
        QTest::newRow("Escape on Cancel") << "Button5" << int{Qt::Key_Escape} << true << false << 0;
        QTest::newRow("Enter in an edit box")
            << "Edit2" << int{Qt::Key_Return} << true << false << 0;
        QTest::newRow("Enter on a switch")
            << "CheckBox1" << int{Qt::Key_Enter} << true << false << 0;
        QTest::newRow("Enter on PSP")
            << "RadioButton2" << int{Qt::Key_Return} << true << false << 0;
        QTest::newRow("Enter on browse") << "Button1" << int{Qt::Key_Return} << true << false << 1;
        QTest::newRow("Space on browse") << "Button6" << int{Qt::Key_Space} << true << false << 1;
        QTest::newRow("Enter on OK") << "Button4" << int{Qt::Key_Return} << false << true << 0;
        QTest::newRow("Space on OK") << "Button4" << int{Qt::Key_Space} << false << true << 0;
        QTest::newRow("Enter on Cancel") << "Button5" << int{Qt::Key_Return} << false << false << 0;
        QTest::newRow("Space on Cancel") << "Button5" << int{Qt::Key_Space} << false << false << 0;
    }

    void keysPressOnlyTheFocusedButton() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(bool, staysOpen);
        QFETCH(bool, saves);
        QFETCH(int, browses);
        auto* target = dialog_->findChild<QWidget*>(focused);
        // Guards the key press: if focus isn't gained, the test stops here instead of reporting a
        // false result.
        QVERIFY(testing::giveFocus(target));
        QTest::keyClick(target, Qt::Key(key));
        QCOMPARE(dialog_->isVisible(), staysOpen);
        QCOMPARE(saved(), saves);
        QCOMPARE(browses_->calls, browses);
        // The result is checked just for rows that close the dialog: OK saves and gives Accepted,
        // Cancel gives Rejected.
        if (!staysOpen)
            QCOMPARE(dialog_->result(), saves ? int{QDialog::Accepted} : int{QDialog::Rejected});
    }

    // Made smaller than designed, the dialog keeps OK and Cancel on screen.
    void theButtonsStayInsideWhenMadeSmall() {
        const QSize designed = dialog_->size();
        dialog_->resize(120, 90);
        // The size must return to the designed one after 120 by 90 is requested. It is polled
        // because the window system may answer late.
        QTRY_COMPARE(dialog_->size(), designed);
        for (const char* name : {"Button4", "Button5"})
            QVERIFY2(dialog_->rect().contains(
                         dialog_->findChild<QPushButton*>(QString::fromLatin1(name))->geometry()),
                     name);
    }

    void switchesShowTheirWholeText() {
        for (const char* name : {"CheckBox1", "CheckBox2"}) {
            auto* box = dialog_->findChild<QCheckBox*>(QString::fromLatin1(name));
            // A box narrower than its size hint would cut off its label.
            QVERIFY2(box->width() >= box->sizeHint().width(), name);
            QVERIFY2(dialog_->rect().contains(box->geometry()), name);
        }
    }
};

} // namespace margrove

QTEST_MAIN(margrove::PreferencesKeysTest)
#include "preferences_keys_test.moc"
