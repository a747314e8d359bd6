/*
 * Checks the text that showErrorBox and runGuarded report, and the filter names made by
 * nameFiltersFromPairs. An ErrorReporterOverride sends each message to a lambda while it is in
 * scope, so no real box opens and the test can compare the text afterwards.
 */
#include "core/platform/io_error.h"
#include "editor/platform/error_box.h"
#include "editor/platform/name_filters.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>

namespace margrove {

class ErrorBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A full stop is added after a letter, a digit or a slash. Text ending in a full stop, a blank
    // or a dash stays as it is, and so does empty text.
    void fullStopRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << QStringLiteral("File not found")
                                << QStringLiteral("File not found.");
        QTest::newRow("full stop") << QStringLiteral("Done.") << QStringLiteral("Done.");
        QTest::newRow("digit") << QStringLiteral("I/O error 5") << QStringLiteral("I/O error 5.");
        QTest::newRow("blank") << QStringLiteral("Trailing ") << QStringLiteral("Trailing ");
        QTest::newRow("dash") << QStringLiteral("a -") << QStringLiteral("a -");
        QTest::newRow("slash") << QStringLiteral("to /") << QStringLiteral("to /.");
        QTest::newRow("empty") << QString() << QString();
    }

    void fullStopRule() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // Starts as "none" so that the empty row proves the reporter was called: without a call,
        // "none" would not equal the expected empty text.
        QString reported = QStringLiteral("none");
        {
            // The inner block ends the override before the comparison.
            const ErrorReporterOverride capture([&](const QString& t) { reported = t; });
            showErrorBox(text);
        }
        QCOMPARE(reported, shown);
    }

    void guardReportsAndGoesOn() {
        QStringList reported;
        bool after = false;
        {
            const ErrorReporterOverride capture([&](const QString& t) { reported.append(t); });
            // Exceptions of two unrelated types are thrown. Each must be caught inside runGuarded
            // and reported with its full stop added.
            runGuarded([] { throw InOutError(InOutError::ReadBeyondEnd); });
            runGuarded([] { throw std::runtime_error("Unable to write to /x/mg.ini"); });
            // A later guarded call still runs, and as it throws nothing the list keeps two
            // messages.
            runGuarded([&] { after = true; });
        }
        QCOMPARE(reported, QStringList({QStringLiteral("Read beyond end of file."),
                                        QStringLiteral("Unable to write to /x/mg.ini.")}));
        QVERIFY(after);
    }

    void nameFiltersKeepEachPair_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The pattern is appended in brackets, so "Event files" becomes "Event files (*.EVT)".
        // "All (*.*)" already ends with its own pattern and gets no second one. The closing bar
        // adds no empty entry.
        QTest::newRow("open") << QStringLiteral(
                                     "Event files|*.EVT|Attack files|*.OUT|All (*.*)|*.*|")
                              << QStringList{QStringLiteral("Event files (*.EVT)"),
                                             QStringLiteral("Attack files (*.OUT)"),
                                             QStringLiteral("All (*.*)")};
        // The description names *.psx but the pattern is *.psv, so the real pattern is appended
        // even though brackets are already there.
        QTest::newRow("pattern differs from description")
            << QStringLiteral("pSX quicksaves (*.psx)|*.psv|All (*.*)|*.*")
            << QStringList{QStringLiteral("pSX quicksaves (*.psx) (*.psv)"),
                           QStringLiteral("All (*.*)")};
        // Semicolons between patterns become spaces, the form Qt name filters use. The
        // comma-separated text in the description doesn't count as the same pattern list.
        QTest::newRow("several patterns")
            << QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG)|*.BIN;*.ISO;*.IMG")
            << QStringList{
                   QStringLiteral("Playstation Image (*.BIN, *.ISO, *.IMG) (*.BIN *.ISO *.IMG)")};
        // A description equal to the pattern but without brackets still gets the bracketed copy.
        QTest::newRow("a file name") << QStringLiteral("ATTACK.OUT|ATTACK.OUT")
                                     << QStringList{QStringLiteral("ATTACK.OUT (ATTACK.OUT)")};
    }

    void nameFiltersKeepEachPair() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(nameFiltersFromPairs(filter), expected);
    }
};

} // namespace margrove

QTEST_MAIN(margrove::ErrorBoxTest)
#include "error_box_test.moc"
