/*
 * Turns the hexadecimal text typed in the bar into an offset within the shown record, and either
 * leaves the refusal in the status or closes the bar and passes the offset on by signal.
 */
#include "editor/eventscript/offset_bar.h"

#include "core/events/record_offset.h"

#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace margrove {

OffsetBar::OffsetBar(QPlainTextEdit* view, QWidget* host)
    : ViewBar(QStringLiteral("Go to offset:"), view, host) {
    field->setPlaceholderText(QStringLiteral("0024 or 0x24"));
    connect(field, &QLineEdit::returnPressed, this, &OffsetBar::goToTyped);
    connect(field, &QLineEdit::textChanged, status, &QLabel::clear);
    auto* openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), host);
    connect(openKey, &QShortcut::activated, this, [this] {
        if (recordSize_ > 0)
            open();
    });
}

void OffsetBar::goToTyped() {
    const OffsetRequest request = parseRecordOffset(field->text().toStdU16String(), recordSize_);
    status->setText(QString::fromStdU16String(request.refusal));
    if (!request.offset) {
        field->selectAll();
        return;
    }
    // Closing gives the focus back to the view first, so a receiver of the signal finds the bar
    // already hidden.
    close();
    Q_EMIT offsetChosen(*request.offset);
}

} // namespace margrove
