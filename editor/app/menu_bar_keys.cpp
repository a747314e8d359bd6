/*
 * Turns the menu bar's entries, as they stand at the call, into window-wide shortcuts; entries
 * added or renamed later get no new key.
 */
#include "editor/app/menu_bar_keys.h"

#include <QAction>
#include <QMenuBar>
#include <QShortcut>

namespace margrove {

namespace {

void openEntry(QMenuBar& bar, QAction* entry) {
    if (entry->menu())
        bar.setActiveAction(entry);
    else
        entry->trigger();
}

void onKey(QWidget& window, QKeySequence key, QMenuBar& bar, QAction* entry) {
    auto* shortcut = new QShortcut(key, &window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &bar,
                     [&bar, entry] { openEntry(bar, entry); });
}

} // namespace

void openMenusByKeys(QWidget& window, QMenuBar& bar) {
    const QList<QAction*> entries = bar.actions();
    if (entries.isEmpty())
        return;
    onKey(window, QKeySequence(Qt::Key_F10), bar, entries.front());
    for (QAction* entry : entries) {
        const QString caption = entry->text();
        // First letters must differ between entries. Qt treats two shortcuts on one key as
        // ambiguous and then emits activatedAmbiguously, not activated, so neither entry would
        // open.
        if (!caption.isEmpty())
            onKey(window, QKeySequence(QStringLiteral("Alt+") + caption.front().toUpper()), bar,
                  entry);
    }
}

} // namespace margrove
