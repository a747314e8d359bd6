/*
 * Lays out the row that bars under a text view share, and shows or hides it while handing the
 * focus to the field or back to the view.
 */
#include "editor/eventscript/view_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>

namespace margrove {

ViewBar::ViewBar(const QString& label, QPlainTextEdit* view, QWidget* host)
    : QWidget(host), view_(view), controls_(new QHBoxLayout) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    controls_->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, this);
    field = new QLineEdit(this);
    field->setClearButtonEnabled(true);
    caption->setBuddy(field);
    status = new QLabel(this);
    auto* closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("Close"));
    closeButton->setAutoRaise(true);
    layout->addWidget(caption);
    layout->addWidget(field, 1);
    // Added while still empty: a derived bar fills it later, and its place before the status is
    // kept.
    layout->addLayout(controls_);
    layout->addWidget(status);
    layout->addWidget(closeButton);
    hide();
    connect(closeButton, &QToolButton::clicked, this, &ViewBar::close);
    // Only within the bar: elsewhere Escape keeps closing the window.
    auto* closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    closeKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(closeKey, &QShortcut::activated, this, &ViewBar::close);
}

void ViewBar::open() {
    show();
    field->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the first letter typed replaces it, also when the bar was
    // already open.
    field->selectAll();
    Q_EMIT opened();
}

void ViewBar::close() {
    hide();
    // Hiding a focused field would leave Qt to pick the next widget, so the view is given the
    // focus explicitly.
    view_->setFocus(Qt::OtherFocusReason);
    Q_EMIT closed();
}

} // namespace margrove
