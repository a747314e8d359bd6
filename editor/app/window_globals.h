#pragma once

namespace margrove {

class TForm1;
class TForm3;
class Tpref;
class TAboutBox;
class TATTACKOUTEditor;
class EventRecordWindow;

// The five windows, created once at start in this order; the program keeps
// them to its end.
extern TForm1* Form1;
extern TForm3* Form3;
extern Tpref* pref;
extern TAboutBox* AboutBox;
extern TATTACKOUTEditor* ATTACKOUTEditor;
// Shows the record the last double-click read; none until first used.
extern EventRecordWindow* EventRecordViewer;

// Creates the five windows in their order; the main window runs its start-up
// sequence as it is created. The record window waits for its first use.
void createWindows();

// The record window, made on the first call: to be shown, or fed a record
// that was read.
EventRecordWindow& eventRecordViewer();

// Destroys the main window, which owns the others, and clears all six.
void destroyWindows();

} // namespace margrove
