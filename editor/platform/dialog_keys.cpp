#include "editor/platform/dialog_keys.h"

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

// On the dialog, it sees the keys that the controls leave unhandled before
// the dialog's own handling, which would close it on Escape; on a button, the
// keys that reach the button while it has the focus.
class DialogKeys final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (auto* button = qobject_cast<QPushButton*>(watched); button && isEnter(key)) {
            button->click();
            return true;
        }
        return watched == parent() && key.matches(QKeySequence::Cancel);
    }
};

} // namespace

void useDialogKeys(QDialog& dialog) {
    auto* keys = new DialogKeys(&dialog);
    dialog.installEventFilter(keys);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        button->installEventFilter(keys);
}

} // namespace margrove
