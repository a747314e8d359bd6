#include "editor/app/window_globals.h"

#include "core/events/current_event_file.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/app/about_box.h"
#include "editor/app/main_window.h"
#include "editor/attackout/attackoutedit.h"
#include "editor/eventscript/event_record_window.h"
#include "editor/listeditor/lists.h"
#include "editor/settings/preferences.h"

namespace margrove {

TForm1* Form1 = nullptr;
TForm3* Form3 = nullptr;
Tpref* pref = nullptr;
TAboutBox* AboutBox = nullptr;
TATTACKOUTEditor* ATTACKOUTEditor = nullptr;
EventRecordWindow* EventRecordViewer = nullptr;

void createWindows() {
    Form1 = new TForm1;
    Form3 = new TForm3(Form1);
    pref = new Tpref(Form1);
    AboutBox = new TAboutBox(Form1);
    ATTACKOUTEditor = new TATTACKOUTEditor(Form1);
    // Most runs never open the record window: it is made only when a read
    // or Ctrl+R first needs it, off the way to the main window's first paint.
    QObject::connect(Form1, &TForm1::eventRecordRead, Form1,
                     [](const EventRecordRead& read) { eventRecordViewer().showRecord(read); });
}

EventRecordWindow& eventRecordViewer() {
    if (!EventRecordViewer) {
        EventRecordViewer = new EventRecordWindow(ReferenceTables, Form1->instructionHelp());
        EventRecordViewer->setEventFile(CurrentEventFile, EditorSettings.IsPSP);
        QObject::connect(EventRecordViewer, &EventRecordWindow::eventReadAsked, Form1,
                         &TForm1::readListedEvent);
    }
    return *EventRecordViewer;
}

void destroyWindows() {
    // A window of its own, which the main window does not own.
    delete EventRecordViewer;
    delete Form1;
    Form1 = nullptr;
    Form3 = nullptr;
    pref = nullptr;
    AboutBox = nullptr;
    ATTACKOUTEditor = nullptr;
    EventRecordViewer = nullptr;
}

} // namespace margrove
