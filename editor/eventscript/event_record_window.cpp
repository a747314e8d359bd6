/*
 * Builds the record window, fills it from a read and keeps its script pane and hex dump in step. A
 * read enters through showRecord, which turns its bytes into view_; the panes, the help captions
 * and the saved script are taken from that one value. A caret move runs followCaret, which selects
 * the line's bytes in the dump, and a click in the dump goes the other way through
 * moveCaretToByte. shownEvent_ is empty before the first good read and after a failed one. A found
 * line is read by signal, and the caret is placed once showRecord has run within it.
 */
#include "editor/eventscript/event_record_window.h"

#include "core/app/window_fit.h"
#include "core/events/record_hex_dump.h"
#include "core/events/record_line_help.h"
#include "core/events/record_title.h"
#include "core/files/atomic_file.h"
#include "core/platform/ansi_code_page.h"
#include "editor/eventscript/found_lines_list.h"
#include "editor/eventscript/offset_bar.h"
#include "editor/eventscript/offset_margin_view.h"
#include "editor/eventscript/script_find_bar.h"
#include "editor/help/help_caption_text.h"
#include "editor/platform/error_box.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <utility>

namespace margrove {

namespace {

QPlainTextEdit* hexPane(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    // setReadOnly picks interaction flags of its own, so it has to come before the line that sets
    // them; the other way round, selecting by keyboard would be lost.
    view->setReadOnly(true);
    // Read-only, yet moved through and selected in by keyboard too.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Wrapped, a dump row could take several lines on screen, and scrollHexToLine could no longer
    // use row numbers as scroll values.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return view;
}

QLabel* helpCaption(QWidget* parent) {
    auto* caption = new QLabel(parent);
    caption->setWordWrap(true);
    caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return caption;
}

ScreenRect screenRect(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

// language_ is built from text_.instructions(), so text_ has to stay declared before it in the
// class: members are initialized in the order of their declarations, not in the order written
// here.
EventRecordWindow::EventRecordWindow(const ReferenceTableSet& tables,
                                     std::shared_ptr<const InstructionHelp> help, QWidget* parent)
    // A window of its own, not a dialog over the main window: it may stand
    // beside or behind it while the user types there.
    : QDialog(parent, Qt::Window), tables_(tables), help_(std::move(help)),
      text_(tables, ansiCodePage()), language_(tables, text_.instructions()) {
    setWindowTitle(QStringLiteral("Event Record"));
    setModal(false);
    // Qt leaves this window out when it decides whether the last window has closed, so it does not
    // keep the application running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 600);
    title = new QLabel(QString::fromStdU16String(recordWindowPrompt(false)), this);
    // The header carries file and event names; as plain text, a '<' or '&' in them is shown as it
    // is and not taken for markup.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    saveButton = new QPushButton(QStringLiteral("Save as Script..."), this);
    saveButton->setToolTip(QStringLiteral("Save the record as script text (Ctrl+S)"));
    // Enter in the find field finds; no button takes it.
    saveButton->setAutoDefault(false);
    saveButton->setEnabled(false);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    auto* scriptPart = new QWidget(splitter);
    scriptView = new OffsetMarginView(scriptPart);
    findBar = new ScriptFindBar(scriptView, this);
    findBar->setParent(scriptPart);
    foundLines = new FoundLinesList(text_, language_, scriptPart);
    offsetBar = new OffsetBar(scriptView, this);
    offsetBar->setParent(scriptPart);
    helpInformation = helpCaption(scriptPart);
    helpStructure = helpCaption(scriptPart);
    helpName = helpCaption(scriptPart);
    // Two lines of information, one each for the rest, whether shown or not,
    // so that the script does not jump as the caret moves.
    helpInformation->setMinimumHeight(2 * fontMetrics().lineSpacing());
    helpStructure->setMinimumHeight(fontMetrics().lineSpacing());
    helpName->setMinimumHeight(fontMetrics().lineSpacing());
    auto* scriptLayout = new QVBoxLayout(scriptPart);
    scriptLayout->setContentsMargins(0, 0, 0, 0);
    scriptLayout->addWidget(scriptView, 1);
    scriptLayout->addWidget(findBar);
    scriptLayout->addWidget(foundLines);
    scriptLayout->addWidget(offsetBar);
    scriptLayout->addWidget(helpStructure);
    scriptLayout->addWidget(helpName);
    scriptLayout->addWidget(helpInformation);
    hexView = hexPane(splitter);
    // Both parts are children of the splitter already; adding them here settles their order, which
    // the indexes 0 and 1 of the stretch factors below refer to.
    splitter->addWidget(scriptPart);
    splitter->addWidget(hexView);
    // The script is what the window is for; the dump backs it up.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(title, 1);
    headerRow->addWidget(saveButton, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(headerRow);
    layout->addWidget(splitter, 1);

    connect(scriptView, &QPlainTextEdit::cursorPositionChanged, this,
            &EventRecordWindow::followCaret);
    // A scroll area gets its mouse events at its viewport, so the filter sits there, and the
    // positions it sees are the ones cursorForPosition expects.
    hexView->viewport()->installEventFilter(this);
    connect(findBar, &ScriptFindBar::allEventsSearchAsked, this,
            &EventRecordWindow::searchAllEvents);
    // Whether the found lines show depends on the bar, its check box and whether a search has run.
    // The first two are followed here; the third needs no signal, since the list shows itself when
    // it searches and hides itself when it is cleared.
    connect(findBar, &ViewBar::opened, this, &EventRecordWindow::showFoundLinesWithBar);
    connect(findBar, &ViewBar::closed, this, &EventRecordWindow::showFoundLinesWithBar);
    connect(findBar->allEvents, &QCheckBox::toggled, this,
            &EventRecordWindow::showFoundLinesWithBar);
    connect(foundLines, &FoundLinesList::lineChosen, this, &EventRecordWindow::readFoundLine);
    connect(foundLines, &FoundLinesList::leaveAsked, findBar, &ViewBar::open);
    connect(offsetBar, &OffsetBar::offsetChosen, this, &EventRecordWindow::moveCaretToByte);
    connect(saveButton, &QPushButton::clicked, this, &EventRecordWindow::saveAsScript);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &EventRecordWindow::saveAsScript);
}

// An index outside the table, a negative one included, gives an empty name, so showRecord can ask
// for the name before it has tested read.event.
QString EventRecordWindow::eventName(int event) const {
    if (event < 0 || static_cast<std::size_t>(event) >= EventNameSlots)
        return {};
    return QString::fromStdU16String(
        ansiCodePage().toWide(tables_.EventNames[static_cast<std::size_t>(event)]));
}

// Has no effect once showRecord has run, even for a failed read: from then on the header belongs
// to the read.
void EventRecordWindow::setEventFileChosen(bool chosen) {
    if (!readShown_)
        title->setText(QString::fromStdU16String(recordWindowPrompt(chosen)));
}

// An empty path stands for no file chosen. A record on display stays as it is until the next
// showRecord; what changes at once is the file that the next find in all events searches.
void EventRecordWindow::setEventFile(std::string path, bool isPSP) {
    eventFile_ = std::move(path);
    eventFileIsPSP_ = isPSP;
    foundLines->clear();
    setEventFileChosen(!eventFile_.empty());
}

// The search is finished when the call returns, so the summary can be read right after it. It is
// empty when the list shows a message in place of rows.
void EventRecordWindow::searchAllEvents(const QString& text, bool matchCase) {
    foundLines->search(eventFile_, eventFileIsPSP_, text, matchCase);
    findBar->status->setText(foundLines->model->summary());
}

void EventRecordWindow::readFoundLine(const FoundLinesModel::FoundLine& line) {
    // The receiver has to call showRecord before this returns, as a directly connected slot can.
    // With a read put off until later, shownEvent_ would still hold the earlier event below, or
    // nothing, and the caret would stay where it is.
    Q_EMIT eventReadAsked(static_cast<int>(line.record));
    // The read failed, or nothing read it.
    if (shownEvent_ != line.record)
        return;
    const QTextBlock block =
        scriptView->document()->findBlockByNumber(static_cast<int>(line.line) - 1);
    if (!block.isValid())
        return;
    QTextCursor caret(block);
    // A block's length includes its line separator, so length() - 1 is the last place the caret
    // can take: a line "abc" has length 4, and a column of 10 ends up at 3, behind the c.
    caret.setPosition(block.position() +
                      std::min(static_cast<int>(line.column), block.length() - 1));
    scriptView->setTextCursor(caret);
}

void EventRecordWindow::showFoundLinesWithBar() {
    // isHidden asks about the bar itself; isVisible would also be false whenever the whole window
    // is closed.
    foundLines->setVisible(!findBar->isHidden() && findBar->allEvents->isChecked() &&
                           foundLines->model->searched());
}

void EventRecordWindow::showRecord(const EventRecordRead& read) {
    readShown_ = true;
    // In front, where it is seen, while the focus stays where the user reads
    // one event after another.
    if (isVisible())
        raise();
    const QString name = eventName(read.event);
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(read.path)));
    setWindowTitle(
        QString::fromStdU16String(eventRecordWindowTitle(read.event, name.toStdU16String())));
    header_ = QString::fromStdU16String(
        recordHeader(read, name.toStdU16String(), file.fileName().toStdU16String(),
                     QString::fromLocal8Bit(read.failure.c_str()).toStdU16String()));
    title->setText(header_);
    // A failed read has its title and header by now, with the reason in the header; the panes are
    // emptied so that the record shown before does not stand under it.
    if (!read.failure.empty() || read.event < 0) {
        clearRecord();
        return;
    }
    shownEvent_ = static_cast<std::size_t>(read.event);
    recordSize_ = read.bytes.size();
    eventFolder_ = file.absolutePath();
    // view_ is replaced before the script pane is filled: new text may move the caret and run
    // followCaret at once, which has to find the new lines and dump and not the old ones.
    view_ = recordView(text_, *shownEvent_, read.bytes);
    hexView->setPlainText(QString::fromLatin1(view_.dump.text));
    std::vector<std::uint64_t> offsets;
    // Entry n of view_.lines belongs to block n of the script pane. The margin takes its offsets
    // in that order, and followCaret and moveCaretToByte look lines up by the same number.
    for (const LineBytes& line : view_.lines)
        offsets.push_back(line.start);
    scriptView->setTextWithOffsets(QString::fromStdString(view_.script), std::move(offsets));
    saveButton->setEnabled(true);
    offsetBar->setRecordSize(recordSize_);
    // The caret may stand at the same position as before the new text, so the captions and the
    // selected bytes are brought up to date here without waiting for a signal.
    followCaret();
}

// The state is reset before the panes are cleared, so that a caret signal on the way finds no
// lines and an empty dump. The header is left alone, since showRecord has just put the reason
// there.
void EventRecordWindow::clearRecord() {
    shownEvent_.reset();
    recordSize_ = 0;
    view_ = {};
    saveButton->setEnabled(false);
    offsetBar->setRecordSize(0);
    offsetBar->hide();
    scriptView->clearAll();
    hexView->clear();
}

void EventRecordWindow::followCaret() {
    const QTextCursor caret = scriptView->textCursor();
    const auto number = static_cast<std::size_t>(caret.blockNumber());
    // A block without an entry gets a default LineBytes: with 12 entries, blocks 0 to 11 have
    // their own and block 12 falls back. The same covers the one empty block of a cleared pane.
    const LineBytes bytes = number < view_.lines.size() ? view_.lines[number] : LineBytes{};
    // help_ is used without a test, so the window has to be constructed with a help object.
    showHelpCaptions(recordLineHelp(*help_, caret.block().text().toStdU16String(),
                                    static_cast<std::size_t>(caret.positionInBlock()), bytes,
                                    recordSize_),
                     helpInformation, helpStructure, helpName);
    selectLineBytes(bytes);
}

// The marks are extra selections and not the dump's own cursor, so text the user has selected
// there stays selected. Each call replaces the whole list, and a range without spans therefore
// removes the marks of the line before.
void EventRecordWindow::selectLineBytes(LineBytes bytes) {
    QList<QTextEdit::ExtraSelection> selections;
    const std::vector<HexDumpSpan> spans = hexDumpSpans(view_.dump, bytes.start, bytes.end);
    for (const HexDumpSpan& span : spans) {
        QTextEdit::ExtraSelection selection;
        const QTextBlock row = hexView->document()->findBlockByNumber(static_cast<int>(span.row));
        selection.cursor = QTextCursor(row);
        // Span columns count within the row, cursor positions within the whole document: in a row
        // that begins at position 160, a span of 10 to 21 is selected from 170 to 181.
        selection.cursor.setPosition(row.position() + static_cast<int>(span.start));
        selection.cursor.setPosition(row.position() + static_cast<int>(span.end),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(selection);
    }
    hexView->setExtraSelections(selections);
    // A click never moves the rows under the pointer.
    if (!spans.empty() && !clickInDump_)
        scrollHexToLine(spans.front().row);
}

// Brings the line that shows the first byte into sight, with a line of
// context above it as editors leave one, when it is out of sight.
void EventRecordWindow::scrollHexToLine(std::size_t line) {
    QScrollBar* bar = hexView->verticalScrollBar();
    // The vertical bar of a QPlainTextEdit counts lines, not pixels, so its value is the number of
    // the top row.
    const auto top = static_cast<std::size_t>(bar->value());
    // Only whole rows count as in sight. A viewport 330 pixels high with lines of 16 holds 20;
    // with row 40 at the top, rows 40 to 59 stay put, while row 60 scrolls the dump until row 59
    // is at the top. At least one row is assumed, however low the pane is.
    const auto rows = static_cast<std::size_t>(
        std::max(1, hexView->viewport()->height() / hexView->fontMetrics().lineSpacing()));
    if (line >= top && line < top + rows)
        return;
    bar->setValue(static_cast<int>(line > 0 ? line - 1 : 0));
}

bool EventRecordWindow::eventFilter(QObject* watched, QEvent* event) {
    // The click counts at its release, and the event is then passed on, so selecting with the
    // mouse goes on working. A drag therefore moves the caret too, to the byte where it ends.
    if (watched == hexView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        moveCaretToByteAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QDialog::eventFilter(watched, event);
}

void EventRecordWindow::moveCaretToByteAt(QPoint point) {
    // The character under the point: the caret goes to the nearer side of
    // it, which is its start only on its left half.
    const QTextCursor between = hexView->cursorForPosition(point);
    // With caret places at 40 and 48, a click at 46 is nearer to the second, but 46 lies left of
    // 48, so one is taken off and the character between them is meant. A click at 42 gets the
    // place at 40 and keeps it. Left of a row's first character the result is -1.
    const int column =
        between.positionInBlock() - (point.x() < hexView->cursorRect(between).x() ? 1 : 0);
    if (column < 0)
        return;
    const std::optional<std::uint64_t> byte =
        hexDumpByteAt(view_.dump, static_cast<std::size_t>(between.blockNumber()),
                      static_cast<std::size_t>(column));
    if (!byte)
        return;
    // The caret signal and the direct calls all run before moveCaretToByte returns, so the flag
    // holds back the scrolling both there and in selectLineBytes.
    clickInDump_ = true;
    moveCaretToByte(*byte);
    clickInDump_ = false;
}

void EventRecordWindow::moveCaretToByte(std::uint64_t byte) {
    if (view_.lines.empty())
        return;
    const std::size_t line = viewLineOfByte(view_, byte);
    scriptView->setTextCursor(
        QTextCursor(scriptView->document()->findBlockByNumber(static_cast<int>(line))));
    // A caret set where it already stands sends no signal, yet the dump may have been scrolled
    // away since. This brings the line's first byte into sight; in a line with many bytes the
    // wanted one may lie rows further down, which the step below takes care of.
    followCaret();
    // A byte past the script's belongs to no line's bytes: the dump shows it
    // all the same.
    if (const std::optional<std::size_t> shown = hexDumpLineOf(view_.dump, byte);
        shown && !clickInDump_)
        scrollHexToLine(*shown);
}

// Ctrl+S comes here without passing through the button, so it arrives even while the button is
// disabled; the test of shownEvent_ stops it.
void EventRecordWindow::saveAsScript() {
    if (!shownEvent_)
        return;
    const QString folder = saveFolder_.isEmpty() ? eventFolder_ : saveFolder_;
    QFileDialog dialog(this, QStringLiteral("Save as Script"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog on every desktop, with its own question before an
    // existing file is replaced.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(
        {QStringLiteral("Margrove scripts (*.mgs)"), QStringLiteral("All files (*)")});
    // A name typed without a suffix, such as intro, comes back as intro.mgs.
    dialog.setDefaultSuffix(QStringLiteral("mgs"));
    dialog.setDirectory(folder);
    dialog.selectFile(QString::fromStdString(recordFileName(*shownEvent_)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    // Zero means success. What is written is view_.script itself, not text read back from the
    // pane, so nothing is lost on the way through the widget.
    if (const int error =
            replaceFileContents(QFile::encodeName(path).toStdString(), view_.script)) {
        showErrorBox(QString::fromStdString(writeFailureText(error)), path);
        return;
    }
    // Remembered after a successful write only, so a failed one does not change where the next
    // dialog opens.
    saveFolder_ = QFileInfo(path).absolutePath();
    // Until the next read.
    title->setText(header_ + QLatin1Char('\n') +
                   QString::fromStdU16String(savedToText(path.toStdU16String())));
}

void EventRecordWindow::showBeside(const QWidget& other) {
    if (!isVisible()) {
        // Until the window is shown its frame is unknown: the other window's,
        // drawn by the same window manager, stands in for it.
        const QRect otherFrame = other.frameGeometry();
        const QRect otherClient = other.geometry();
        // For a frame at 100, 50 around a client area at 108, 80, the left margin is 8 and the top
        // one 30.
        const QMargins frame(
            otherClient.left() - otherFrame.left(), otherClient.top() - otherFrame.top(),
            otherFrame.right() - otherClient.right(), otherFrame.bottom() - otherClient.bottom());
        // geometry() leaves the frame out, so it is added before fitting and taken off again for
        // setGeometry. With margins of 8, 30, 8 and 8, a window of 720 by 600 is fitted as 736 by
        // 638.
        QRect wanted = geometry().marginsAdded(frame);
        // QRect's right() is the last pixel inside: a frame at 100 that is 800 wide ends at 899,
        // and this window begins at 900. Later showings start from the window's own last place,
        // and are fitted to the screen again.
        if (!placed_)
            wanted.moveTopLeft(QPoint(otherFrame.right() + 1, otherFrame.top()));
        const QScreen* screen = other.screen();
        const ScreenRect fitted =
            fitInside(screenRect(wanted), screenRect(screen->availableGeometry()));
        setGeometry(QRect(fitted.x, fitted.y, fitted.width, fitted.height).marginsRemoved(frame));
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
}

} // namespace margrove
