/*
 * Answers dialogs as they appear, through an event filter on the whole application. Each shown
 * dialog is matched with the answer at the front of pending_, which then runs from the event
 * queue; a dialog that does not fit is rejected. Mismatches and timeouts collect in problems_, and
 * report() gives them as text.
 */
#include "support/modal_answers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

namespace margrove::testing {

namespace {

QString describe(const QDialog* dialog) {
    return QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" \"") +
           dialog->windowTitle() + QLatin1Char('"');
}

} // namespace

// The application object must exist already. The timer can fire inside a dialog's own event loop,
// so it still works while exec() blocks the test.
ModalAnswers::ModalAnswers(std::chrono::milliseconds patience) {
    qApp->installEventFilter(this);
    patience_.setSingleShot(true);
    connect(&patience_, &QTimer::timeout, this, &ModalAnswers::giveUp);
    patience_.start(patience);
}

ModalAnswers::~ModalAnswers() {
    qApp->removeEventFilter(this);
}

// Empty when nothing went wrong and no answer is left over.
QString ModalAnswers::report() const {
    QStringList lines = problems_;
    if (!pending_.empty())
        lines.append(QString::number(pending_.size()) +
                     QStringLiteral(" answer(s) found no dialog to answer"));
    return lines.join(QStringLiteral("; "));
}

// Returns false on every path, so the dialog still receives its event.
bool ModalAnswers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    // Only the front answer is tried, so answers must be queued in the order the dialogs open.
    if (!pending_.empty() && pending_.front().fits(dialog)) {
        Answer next = std::move(pending_.front());
        pending_.pop_front();
        // Queued, so that it runs once the dialog's own loop is running.
        QMetaObject::invokeMethod(
            this, [this, shown = QPointer<QDialog>(dialog), next] { answer(shown, next); },
            Qt::QueuedConnection);
    } else {
        problems_.append(QStringLiteral("unexpected ") + describe(dialog));
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
}

void ModalAnswers::answer(QDialog* dialog, const Answer& next) {
    if (!dialog) {
        problems_.append(QStringLiteral("a dialog closed before its answer ran"));
        return;
    }
    // A dialog that stays inactive is noted, but its answer still runs.
    if (!QTest::qWaitForWindowActive(dialog))
        problems_.append(describe(dialog) + QStringLiteral(" never became active"));
    next.run(dialog);
    // An answer that only looks at the dialog leaves it to be closed here.
    if (dialog && dialog->isVisible())
        dialog->reject();
}

void ModalAnswers::giveUp() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) {
            problems_.append(describe(dialog) +
                             QStringLiteral(" still open when patience ran out"));
            dialog->reject();
        }
}

} // namespace margrove::testing
