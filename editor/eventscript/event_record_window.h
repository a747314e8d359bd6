#pragma once

#include "core/events/event_record.h"
#include "core/events/record_view.h"
#include "core/eventscript/event_file_text.h"
#include "core/search/query_language.h"
#include "editor/eventscript/found_lines_model.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace margrove {

class FoundLinesList;
class InstructionHelp;
class OffsetBar;
class OffsetMarginView;
class ScriptFindBar;

// A window of its own beside the main window that shows the record last read
// from the event list, and comes to the front, without taking the focus, at
// each read while it is open: its title names the event; a header tells
// which file and platform, how much of the record is used, or why the read
// failed and what the file holds, with a hint when the file's size points to
// the other platform or to no event file at all. The script text, exactly as
// unpack writes the record, shows each line's offset beside it; under it the
// help captions for the caret's line, wherever the caret stands in it, a
// find bar (Ctrl+F) and a go-to-offset bar (Ctrl+G). With the find bar's "All
// events" on, Enter lists under the bar the lines found in every record of
// the event file, and choosing a row reads its event by way of the main
// window, the caret then on the row's line. The hex dump folds
// every run of whole zero rows that holds no byte of an instruction into one
// line. The caret's line is marked and selects its bytes in the dump, and a
// click on a byte there moves the caret to the line that holds it. Ctrl+S
// saves the script text. Both panes are read-only and take the keyboard;
// Escape closes the window.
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
    FoundLinesList* foundLines = nullptr;
    OffsetBar* offsetBar = nullptr;
    QPushButton* saveButton = nullptr;

    // Until a read is shown, the header tells how to read one: by way of
    // File > Open while no event file is chosen.
    void setEventFileChosen(bool chosen);

    // The event file and platform that find in all events searches, from
    // File > Open or a change of platform; the lines found before are
    // cleared, since they may name records of another file.
    void setEventFile(std::string path, bool isPSP);

    // Shows the window, on first showing beside other's frame, and always no
    // larger than the available part of other's screen and inside it.
    void showBeside(const QWidget& other);

public Q_SLOTS:
    void showRecord(const margrove::EventRecordRead& read);
    // Asks where to save the shown record's script text, then writes it.
    void saveAsScript();

Q_SIGNALS:
    // A row of the lines found asks for its event to be read, as the event
    // list reads one.
    void eventReadAsked(int event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString eventName(int event) const;
    void clearRecord();
    void followCaret();
    void selectLineBytes(LineBytes bytes);
    void scrollHexToLine(std::size_t line);
    void moveCaretToByteAt(QPoint point);
    // Puts the caret at the start of the line that holds byte, the last line
    // for a byte past the script's, and shows the byte in the dump.
    void moveCaretToByte(std::uint64_t byte);
    void searchAllEvents(const QString& text, bool matchCase);
    void readFoundLine(const FoundLinesModel::FoundLine& line);
    // The lines found show while the find bar is open with "All events" on.
    void showFoundLinesWithBar();

    const ReferenceTableSet& tables_;
    std::shared_ptr<const InstructionHelp> help_;
    EventFileText text_;
    QueryLanguage language_;
    std::string eventFile_;
    bool eventFileIsPSP_ = false;
    // The record shown: its event, size, script text, lines and dump.
    std::optional<std::size_t> shownEvent_;
    std::size_t recordSize_ = 0;
    RecordView view_;
    QString eventFolder_;
    QString header_;
    // The folder last saved to, for this run only.
    QString saveFolder_;
    bool placed_ = false;
    bool readShown_ = false;
    // While a click in the dump moves the caret, the dump stays where it is.
    bool clickInDump_ = false;
};

} // namespace margrove
