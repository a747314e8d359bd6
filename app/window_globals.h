#pragma once

namespace margrove {

class TForm1;
class TForm3;
class Tpref;
class TAboutBox;
class TATTACKOUTEditor;

// The five windows, created once at start in this order and kept to the end.
extern TForm1* Form1;
extern TForm3* Form3;
extern Tpref* pref;
extern TAboutBox* AboutBox;
extern TATTACKOUTEditor* ATTACKOUTEditor;

// Creates the five windows in their order; the main window runs its start-up
// sequence as it is created.
void createWindows();

} // namespace margrove
