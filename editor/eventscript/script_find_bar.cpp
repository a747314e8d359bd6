#include "editor/eventscript/script_find_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextDocument>
#include <QToolButton>

namespace margrove {

namespace {

QToolButton* barButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ScriptFindBar::ScriptFindBar(QPlainTextEdit* view, QWidget* host)
    : ViewBar(QStringLiteral("Find:"), view, host) {
    previous = barButton(QStringLiteral("Previous"), this);
    next = barButton(QStringLiteral("Next"), this);
    matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    // A click on it leaves the focus in the field, as on the buttons.
    matchCase->setFocusPolicy(Qt::TabFocus);
    allEvents = new QCheckBox(QStringLiteral("&All events"), this);
    allEvents->setFocusPolicy(Qt::TabFocus);
    allEvents->installEventFilter(this);
    controls()->addWidget(previous);
    controls()->addWidget(next);
    controls()->addWidget(matchCase);
    controls()->addWidget(allEvents);

    connect(field, &QLineEdit::textChanged, this, &ScriptFindBar::findAsTyped);
    connect(field, &QLineEdit::returnPressed, this, &ScriptFindBar::enterInField);
    connect(matchCase, &QCheckBox::toggled, this, &ScriptFindBar::findAsTyped);
    connect(allEvents, &QCheckBox::toggled, this, &ScriptFindBar::findAsTyped);
    connect(next, &QToolButton::clicked, this, [this] { find(false); });
    connect(previous, &QToolButton::clicked, this, [this] { find(true); });
    auto* openKey = new QShortcut(QKeySequence::Find, host);
    connect(openKey, &QShortcut::activated, this, &ScriptFindBar::open);
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F3), host);
    connect(nextKey, &QShortcut::activated, this, [this] { find(false); });
    auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), host);
    connect(previousKey, &QShortcut::activated, this, [this] { find(true); });
}

bool ScriptFindBar::eventFilter(QObject* watched, QEvent* event) {
    // Alt+A switches at once: Qt's animated click switches only 100 ms
    // later, so that an Enter typed right after it would find in the view.
    if (watched == allEvents && event->type() == QEvent::Shortcut) {
        allEvents->click();
        return true;
    }
    return ViewBar::eventFilter(watched, event);
}

void ScriptFindBar::find(bool backward) {
    const QTextCursor caret = view()->textCursor();
    findFrom(backward ? caret.selectionStart() : caret.selectionEnd(), backward);
}

void ScriptFindBar::enterInField() {
    if (allEvents->isChecked())
        Q_EMIT allEventsSearchAsked(field->text(), matchCase->isChecked());
    else
        find(false);
}

void ScriptFindBar::findAsTyped() {
    // With "All events" on, only Enter searches, and every record.
    if (field->text().isEmpty() || allEvents->isChecked()) {
        QTextCursor caret = view()->textCursor();
        caret.clearSelection();
        view()->setTextCursor(caret);
        status->clear();
        return;
    }
    findFrom(view()->textCursor().selectionStart(), false);
}

void ScriptFindBar::findFrom(int position, bool backward) {
    const QString text = field->text();
    if (text.isEmpty())
        return;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    const QTextDocument* document = view()->document();
    QTextCursor found = document->find(text, position, flags);
    if (found.isNull()) {
        // Round the text's end to its other end, as editors wrap.
        QTextCursor end(view()->document());
        end.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, end, flags);
    }
    status->setText(found.isNull() ? QStringLiteral("No match") : QString());
    if (found.isNull()) {
        // Nothing stays selected that the text no longer matches.
        QTextCursor caret = view()->textCursor();
        caret.setPosition(caret.selectionStart());
        view()->setTextCursor(caret);
        return;
    }
    view()->setTextCursor(found);
}

} // namespace margrove
