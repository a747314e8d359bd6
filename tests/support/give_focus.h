#pragma once

#include <QTest>
#include <QWidget>

namespace margrove::testing {

// Puts the keyboard focus on target, as Tab would, and waits until it has it.
inline bool giveFocus(QWidget* target) {
    if (!target)
        return false;
    target->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([target] { return target->hasFocus(); });
}

} // namespace margrove::testing
