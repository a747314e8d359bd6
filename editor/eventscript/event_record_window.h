#pragma once

#include "core/events/event_record.h"
#include "core/eventscript/event_file_text.h"
#include "core/eventscript/script_line_offsets.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace margrove {

class InstructionHelp;
class OffsetMarginView;
class ScriptFindBar;

// A window of its own beside the main window that shows the record last read
// from the event list: its title names the event; a header tells which file
// and platform, how much of the record is used, or why the read failed, with
// a hint when the file's size points to the other platform or to no event
// file at all. The script text, exactly as unpack writes the record, shows
// each line's offset beside it; under it the help captions for the caret's
// line and a find bar (Ctrl+F). The hex dump folds the zero rows after the
// script's bytes into one line. The caret's line selects its bytes in the
// dump, and a click on a byte there moves the caret to the line that holds
// it. Ctrl+S saves the script text. Both panes are read-only and take the
// keyboard; Escape closes the window.
class EventRecordWindow : public QDialog {
    Q_OBJECT

public:
    // The tables name the events and give the instructions, taken once; they
    // must outlive the window. The help is the main window's.
    EventRecordWindow(const ReferenceTableSet& tables, std::shared_ptr<const InstructionHelp> help,
                      QWidget* parent = nullptr);

    QLabel* title = nullptr;
    OffsetMarginView* scriptView = nullptr;
    QPlainTextEdit* hexView = nullptr;
    QLabel* helpInformation = nullptr;
    QLabel* helpStructure = nullptr;
    QLabel* helpName = nullptr;
    ScriptFindBar* findBar = nullptr;
    QPushButton* saveButton = nullptr;

    // Shows the window, on first showing beside other's frame, and always no
    // larger than the available part of other's screen and inside it.
    void showBeside(const QWidget& other);

public Q_SLOTS:
    void showRecord(const margrove::EventRecordRead& read);
    // Asks where to save the shown record's script text, then writes it.
    void saveAsScript();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString eventName(int event) const;
    void followCaret();
    void selectLineBytes(LineBytes bytes);
    void scrollHexToRow(std::size_t first, std::size_t last);
    void moveCaretToByteAt(QPoint point);

    const ReferenceTableSet& tables_;
    std::shared_ptr<const InstructionHelp> help_;
    EventFileText text_;
    // The record shown, for saving: its event and its script text.
    std::optional<std::size_t> shownEvent_;
    std::string script_;
    QString eventFolder_;
    std::vector<LineBytes> lines_;
    std::size_t hexShownBytes_ = 0;
    // The folder last saved to, for this run only.
    QString saveFolder_;
    bool placed_ = false;
};

} // namespace margrove
