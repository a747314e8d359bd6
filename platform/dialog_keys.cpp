#include "platform/dialog_keys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace margrove {

namespace {

bool isEnter(const QKeyEvent& key) {
    const bool plain = key.modifiers() == Qt::NoModifier ||
                       (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter);
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// Sees the keys that the dialog's controls leave unhandled, before the
// dialog's own handling, which would close it on Escape.
class DialogKeys final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.matches(QKeySequence::Cancel))
            return true;
        if (isEnter(key))
            if (auto* button =
                    qobject_cast<QPushButton*>(static_cast<QDialog*>(watched)->focusWidget())) {
                button->click();
                return true;
            }
        return false;
    }
};

} // namespace

void useDialogKeys(QDialog& dialog) {
    dialog.installEventFilter(new DialogKeys(&dialog));
}

} // namespace margrove
