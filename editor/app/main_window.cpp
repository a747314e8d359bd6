#include "editor/app/main_window.h"

#include "core/app/event_list.h"
#include "core/app/list_folder_note.h"
#include "core/events/current_event_file.h"
#include "core/app/main_layout.h"
#include "core/eventscript/instruction_set.h"
#include "core/help/instruction_help.h"
#include "core/help/opcode_list.h"
#include "core/listeditor/list_edit_mode.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/io_error.h"
#include "core/reflists/reference_tables.h"
#include "core/settings/editor_settings.h"
#include "editor/app/about_box.h"
#include "editor/app/menu_bar_keys.h"
#include "editor/app/window_globals.h"
#include "editor/attackout/attackoutedit.h"
#include "editor/eventscript/event_record_window.h"
#include "editor/eventscript/script_assist.h"
#include "editor/listeditor/lists.h"
#include "editor/platform/ansi_qstring.h"
#include "editor/platform/error_box.h"
#include "editor/platform/guarded_slot.h"
#include "editor/settings/preferences.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace margrove {

namespace {

QLabel* staticText(QWidget* parent, const char* caption, QPoint topLeft) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    label->move(topLeft);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Table texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Margrove v1.00pre-pre-alpha"));
    setObjectName(QStringLiteral("Form1"));
    createControls();
    createMenus();
    move(580, 115);
    resize(DesignedClientWidth, DesignedClientHeight + menuBar()->sizeHint().height());
    // A list that cannot be read is most often one looked for in the wrong folder.
    runGuarded(
        [this] { Button1Click(); },
        [](const InOutError& error) {
            return QString::fromStdU16String(
                listFolderNote(error.path(),
                               QDir::toNativeSeparators(QDir::currentPath()).toStdU16String())
                    .value_or(u""));
        });
    // After start-up's tables, loaded or not: without them the help finds
    // nothing, every instruction line is marked and nothing completes.
    instructions_ = std::make_shared<const InstructionSet>(ReferenceTables, ansiCodePage());
    instructionHelp_ = std::make_shared<const InstructionHelp>(ReferenceTables, *instructions_);
    attachScriptAssist(*TntMemo1, instructions_, instructionHelp_);
}

TForm1::~TForm1() = default;

void TForm1::createControls() {
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Window);
    setCentralWidget(client);
    client->installEventFilter(this);

    ListBox1 = new EventListBox(client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(0, 0, 265, 425);
    ListBox1->setUniformItemSizes(true);

    TntMemo1 = new QPlainTextEdit(client);
    TntMemo1->setObjectName(QStringLiteral("TntMemo1"));
    TntMemo1->setGeometry(264, 0, 385, 425);
    TntMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TntMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TntMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TntMemo1->setPlainText(QStringLiteral("DisplayMessage"));
    // Enter starts a new line; Tab moves on to the next control.
    TntMemo1->setTabChangesFocus(true);

    TntListBox1 = new QListWidget(client);
    TntListBox1->setObjectName(QStringLiteral("TntListBox1"));
    TntListBox1->setGeometry(648, 0, 177, 425);
    TntListBox1->setUniformItemSizes(true);
    QStringList opcodes;
    for (const std::string& row : opcodeListRows())
        opcodes.append(QString::fromStdString(row));
    TntListBox1->addItems(opcodes);

    TntStaticText2 = staticText(client, "Instruction Structure", {8, 432});
    TntStaticText3 = staticText(client, "Name", {8, 472});
    QFont bold = TntStaticText3->font();
    bold.setBold(true);
    TntStaticText3->setFont(bold);
    TntStaticText1 =
        staticText(client, "Information regarding the parameter or the instruction", {8, 488});
    for (QLabel* caption : {TntStaticText1, TntStaticText2, TntStaticText3})
        sizeCaptionToText(caption);

    setTabOrder(ListBox1, TntMemo1);
    setTabOrder(TntMemo1, TntListBox1);
    // The menu's shortcuts act whatever control has the focus.
    for (QWidget* control : {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(TntMemo1),
                             static_cast<QWidget*>(TntListBox1)})
        control->installEventFilter(this);

    // The user selecting a line by keyboard or mouse, and clicking the line
    // already selected.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::readSelectedEvent);
    connect(ListBox1, &EventListBox::enterPressed, this, &TForm1::readSelectedEvent);
    // Connected after the initial text is set: that text runs no help.
    connect(TntMemo1, &QPlainTextEdit::textChanged, this,
            guardedSlot(this, &TForm1::TntMemo1Change));
}

void TForm1::createMenus() {
    auto item = [](QMenu* menu, const char* caption, QKeySequence shortcut) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    connect(item(file, "Open", QKeySequence(Qt::CTRL | Qt::Key_O)), &QAction::triggered, this,
            guardedSlot(this, &TForm1::Open1Click));
    // Save, Import and Export have no handler: choosing them does nothing.
    item(file, "Save", QKeySequence(Qt::CTRL | Qt::Key_S));
    item(file, "Import", QKeySequence(Qt::CTRL | Qt::Key_I));
    item(file, "Export", QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(item(file, "Exit", {}), &QAction::triggered, this, &TForm1::Exit1Click);

    QMenu* editor = menuBar()->addMenu(QStringLiteral("Editor"));
    connect(item(editor, "ATTACK.OUT", QKeySequence(Qt::CTRL | Qt::Key_A)), &QAction::triggered,
            this, guardedSlot(this, &TForm1::ATTACKOUT1Click));
    QMenu* lists = editor->addMenu(QStringLiteral("Edit Lists"));
    connect(item(lists, "Event Name", QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
            guardedSlot(this, &TForm1::EventNames1Click));
    connect(item(lists, "Instructions", QKeySequence(Qt::Key_F2)), &QAction::triggered, this,
            guardedSlot(this, &TForm1::InstructionNames1Click));
    connect(item(lists, "Font", QKeySequence(Qt::Key_F7)), &QAction::triggered, this,
            guardedSlot(this, &TForm1::Fonts1Click));
    connect(item(editor, "Preferences", QKeySequence(Qt::CTRL | Qt::Key_P)), &QAction::triggered,
            this, guardedSlot(this, &TForm1::Options1Click));
    connect(item(editor, "Event Record", QKeySequence(Qt::CTRL | Qt::Key_R)), &QAction::triggered,
            this, guardedSlot(this, &TForm1::EventRecord1Click));

    QAction* about = menuBar()->addAction(QStringLiteral("About"));
    connect(about, &QAction::triggered, this, guardedSlot(this, &TForm1::About1Click));
    openMenusByKeys(*this, *menuBar());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize();
    // A control that claims a key for itself (the text area's Ctrl+A selects
    // all) gets it only when no menu item has it as its shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        isMenuShortcut(static_cast<const QKeyEvent&>(*event))) {
        event->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::isMenuShortcut(const QKeyEvent& key) const {
    const QKeySequence pressed(key.keyCombination());
    const QList<QAction*> actions = menuBar()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(),
                       [&](const QAction* action) { return action->shortcut() == pressed; });
}

void TForm1::sizeCaptionToText(QLabel* caption) {
    caption->setWordWrap(false);
    caption->adjustSize();
}

void TForm1::setFixedCaptionSize(QLabel* caption, QSize size) {
    caption->setWordWrap(true);
    caption->resize(size);
}

void TForm1::Button1Click() {
    LoadSettings();
    LoadReferenceTables();
    // Appended in one insertion: the list and its view update once, not 500 times.
    QStringList lines;
    for (const std::string& row : eventListRows(ReferenceTables))
        lines.append(qStringFromAnsi(row));
    ListBox1->addItems(lines);
}

void TForm1::ListBox1Click() {
    const int row = ListBox1->selectedRow();
    TntStaticText1->clear();
    TntStaticText2->clear();
    TntStaticText3->setText(
        row >= 0 && static_cast<std::size_t>(row) < EventNameSlots
            ? qStringFromAnsi(ReferenceTables.EventNames[static_cast<std::size_t>(row)])
            : QString());
    for (QLabel* caption : {TntStaticText1, TntStaticText2, TntStaticText3})
        sizeCaptionToText(caption);
}

void TForm1::FormResize() {
    const QSize client = centralWidget()->size();
    const MainLayout layout =
        mainLayoutFor(client.width() + OuterWidthExtra, client.height() + OuterHeightExtra);
    TntMemo1->resize(layout.textAreaWidth, TntMemo1->height());
    TntListBox1->move(layout.opcodeListLeft, TntListBox1->y());
    TntMemo1->resize(TntMemo1->width(), layout.listHeight);
    TntListBox1->resize(TntListBox1->width(), layout.listHeight);
    ListBox1->resize(ListBox1->width(), layout.listHeight);
    TntStaticText2->move(TntStaticText2->x(), layout.structureTop);
    TntStaticText3->move(TntStaticText3->x(), layout.nameTop);
    TntStaticText1->move(TntStaticText1->x(), layout.informationTop);
}

void TForm1::Exit1Click() {
    // Ends the process at once: no window is asked to close.
    std::fflush(nullptr);
    std::_Exit(0);
}

void TForm1::About1Click() {
    AboutBox->exec();
}

void TForm1::Options1Click() {
    const bool wasPSP = EditorSettings.IsPSP;
    pref->exec();
    if (EventRecordViewer && EditorSettings.IsPSP != wasPSP)
        EventRecordViewer->setEventFile(CurrentEventFile, EditorSettings.IsPSP);
}

void TForm1::ATTACKOUT1Click() {
    ATTACKOUTEditor->exec();
}

void TForm1::EventRecord1Click() {
    EventRecordWindow& viewer = eventRecordViewer();
    viewer.setEventFileChosen(!CurrentEventFile.empty());
    viewer.showBeside(*this);
}

void TForm1::showListEditor(std::uint8_t code) {
    ListEditMode = code;
    Form3->exec();
}

void TForm1::EventNames1Click() {
    showListEditor(ListEventNames);
}

void TForm1::InstructionNames1Click() {
    showListEditor(ListInstructions);
}

void TForm1::Fonts1Click() {
    showListEditor(ListFont);
}

} // namespace margrove
