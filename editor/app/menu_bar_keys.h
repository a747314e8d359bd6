#pragma once

class QMenuBar;
class QWidget;

namespace margrove {

// Gives a window's menu bar the keys a Linux desktop opens menus with,
// without mnemonics in the captions: Alt and the first letter of an entry
// opens that entry's menu (or runs the entry when it is a command), and F10
// opens the first menu. The keys act whatever control of window has the focus.
void openMenusByKeys(QWidget& window, QMenuBar& bar);

} // namespace margrove
