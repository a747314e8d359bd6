#pragma once

class QDialog;

namespace margrove {

// Gives a dialog the keys of the editor's dialogs: Escape closes nothing,
// Enter (or Space) on a focused push button presses it, and Enter elsewhere
// presses only the dialog's default button, if it has one.
void useDialogKeys(QDialog& dialog);

} // namespace margrove
