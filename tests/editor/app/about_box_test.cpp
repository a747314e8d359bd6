#include "editor/app/about_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace margrove {

// The About box as a user meets it: readable lines, centred on the screen,
// closed by OK from the keyboard.
class AboutBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> mainWindow_;
    TAboutBox* box_ = nullptr;

private Q_SLOTS:
    void init() {
        // A main window in a corner: the box must not centre on it.
        mainWindow_ = std::make_unique<QWidget>();
        mainWindow_->setGeometry(0, 0, 200, 150);
        mainWindow_->show();
        box_ = new TAboutBox(mainWindow_.get());
        box_->show();
        QVERIFY(QTest::qWaitForWindowActive(box_));
    }

    void cleanup() { mainWindow_.reset(); }

    void centredOnTheScreen() {
        // Within what a window frame may shift it.
        const QPoint offset =
            box_->geometry().center() - box_->screen()->availableGeometry().center();
        QVERIFY2(std::abs(offset.x()) <= 8 && std::abs(offset.y()) <= 32,
                 qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
    }

    void everyLineShowsItsWholeText() {
        const QWidget* panel = box_->findChild<QWidget*>(QStringLiteral("Panel1"));
        const QList<QLabel*> lines = panel->findChildren<QLabel*>();
        QCOMPARE(lines.size(), 4);
        for (const QLabel* line : lines) {
            QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(line->text()));
            QVERIFY2(panel->rect().contains(line->geometry()), qPrintable(line->text()));
        }
    }

    void keysClose_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Enter") << int{Qt::Key_Return} << true;
        QTest::newRow("Space") << int{Qt::Key_Space} << true;
        QTest::newRow("Escape") << int{Qt::Key_Escape} << false;
    }

    void keysClose() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        auto* ok = box_->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QVERIFY(ok->isDefault());
        QTRY_COMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key(key));
        QCOMPARE(box_->isVisible(), !closes);
        if (closes)
            QCOMPARE(box_->result(), int{QDialog::Accepted});
    }
};

} // namespace margrove

QTEST_MAIN(margrove::AboutBoxTest)
#include "about_box_test.moc"
