#pragma once

#include "events/event_record.h"
#include "eventscript/instruction_set.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace margrove {

// A window beside the main window that shows the record last read from the
// event list: which event and file, its decoded script text and a hex dump.
class EventRecordWindow : public QDialog {
    Q_OBJECT

public:
    // The tables name the events and instructions; they are read when a
    // record is shown and must outlive the window.
    EventRecordWindow(const ReferenceTableSet& tables, QWidget* parent = nullptr);

    QLabel* title = nullptr;
    QPlainTextEdit* scriptView = nullptr;
    QPlainTextEdit* hexView = nullptr;

public Q_SLOTS:
    void showRecord(const margrove::EventRecordRead& read);

private:
    const ReferenceTableSet& tables_;
    InstructionSet instructions_;
};

} // namespace margrove
