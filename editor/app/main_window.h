#pragma once

#include "core/events/event_record.h"
#include "editor/app/event_list_box.h"

#include <QMainWindow>
#include <memory>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace margrove {

class InstructionHelp;
class InstructionSet;

// The main window: the event list, the instruction text area, the opcode list
// and the three help captions, under the menu bar that opens every other window.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    EventListBox* ListBox1 = nullptr;
    QPlainTextEdit* TntMemo1 = nullptr;
    QListWidget* TntListBox1 = nullptr;
    QLabel* TntStaticText1 = nullptr; // information
    QLabel* TntStaticText2 = nullptr; // instruction structure
    QLabel* TntStaticText3 = nullptr; // name

    // The content area's size at the designed layout.
    static constexpr int DesignedClientWidth = 825;
    static constexpr int DesignedClientHeight = 611;

    // The instructions of the tables start-up loaded, for every window that
    // reads or writes script lines.
    const std::shared_ptr<const InstructionSet>& instructions() const { return instructions_; }
    // The help engine behind the captions, for every window that explains lines.
    const std::shared_ptr<const InstructionHelp>& instructionHelp() const {
        return instructionHelp_;
    }

    // Selects event's line in the event list and reads it, as a double-click
    // on the line does; an event the list has no line for reads nothing.
    void readListedEvent(int event);

public Q_SLOTS:
    void Button1Click();
    void ListBox1Click();
    void ListBox1DblClick();
    void FormResize();
    void TntMemo1Change();
    void Open1Click();
    void Exit1Click();
    void About1Click();
    void Options1Click();
    void ATTACKOUT1Click();
    void EventNames1Click();
    void InstructionNames1Click();
    void Fonts1Click();
    void EventRecord1Click();

Q_SIGNALS:
    // A double-click read this record.
    void eventRecordRead(const margrove::EventRecordRead& read);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenus();
    bool isMenuShortcut(const QKeyEvent& key) const;
    // A caption shows its text on one line, as large as the text needs; the
    // help's fixed sizes wrap it instead.
    static void sizeCaptionToText(QLabel* caption);
    static void setFixedCaptionSize(QLabel* caption, QSize size);
    void showListEditor(std::uint8_t code);
    // The read that a double-click on the event list makes now, before its bytes.
    EventRecordRead readToMake() const;
    // What the error box adds when that read fails.
    QString readFailureBoxNote() const;
    // ListBox1DblClick with its failure reported in the error box.
    void readSelectedEvent();

    // Built once start-up has loaded what it could of the tables, which then
    // stay as they are for the rest of the run; the help reads the set.
    std::shared_ptr<const InstructionSet> instructions_;
    std::shared_ptr<const InstructionHelp> instructionHelp_;
};

} // namespace margrove
