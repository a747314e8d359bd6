#include "editor/eventscript/event_record_window.h"

#include "core/events/record_hex_dump.h"
#include "core/events/record_space.h"
#include "core/events/record_title.h"
#include "core/eventscript/instruction_line.h"
#include "core/platform/ansi_code_page.h"
#include "core/platform/atomic_file.h"
#include "core/platform/window_fit.h"
#include "editor/eventscript/offset_margin_view.h"
#include "editor/eventscript/script_find_bar.h"
#include "editor/help/help_caption_text.h"
#include "editor/platform/error_box.h"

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
    view->setReadOnly(true);
    // Read-only, yet moved through and selected in by keyboard too.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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

EventRecordWindow::EventRecordWindow(const ReferenceTableSet& tables,
                                     std::shared_ptr<const InstructionHelp> help, QWidget* parent)
    // A window of its own, not a dialog over the main window: it may stand
    // beside or behind it while the user types there.
    : QDialog(parent, Qt::Window), tables_(tables), help_(std::move(help)),
      text_(tables, ansiCodePage()) {
    setWindowTitle(QStringLiteral("Event Record"));
    setModal(false);
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(720, 600);
    title = new QLabel(
        QStringLiteral("Choose File > Open, then double-click an event or press Enter on it."),
        this);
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
    scriptLayout->addWidget(helpStructure);
    scriptLayout->addWidget(helpName);
    scriptLayout->addWidget(helpInformation);
    hexView = hexPane(splitter);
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
    hexView->viewport()->installEventFilter(this);
    connect(saveButton, &QPushButton::clicked, this, &EventRecordWindow::saveAsScript);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &EventRecordWindow::saveAsScript);
}

QString EventRecordWindow::eventName(int event) const {
    if (event < 0 || static_cast<std::size_t>(event) >= EventNameSlots)
        return {};
    return QString::fromStdU16String(
        ansiCodePage().toWide(tables_.EventNames[static_cast<std::size_t>(event)]));
}

void EventRecordWindow::showRecord(const EventRecordRead& read) {
    const QString name = eventName(read.event);
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(read.path)));
    setWindowTitle(
        QString::fromStdU16String(eventRecordWindowTitle(read.event, name.toStdU16String())));
    QString header = QString::fromStdU16String(
        read.failure.empty()
            ? eventRecordTitle(read.event, name.toStdU16String(), file.fileName().toStdU16String(),
                               read.isPSP) +
                  u": " + recordSpaceText(recordUsedBytes(read.bytes), read.bytes.size())
            : eventReadFailureText(read.event,
                                   QString::fromLocal8Bit(read.failure.c_str()).toStdU16String()));
    if (!read.failure.empty() && read.path.empty())
        header += QLatin1Char('\n') + QString::fromStdU16String(noEventFileText());
    if (read.fileSize)
        if (const auto hint =
                platformSizeHint(file.fileName().toStdU16String(), *read.fileSize, read.isPSP))
            header += QLatin1Char('\n') + QString::fromStdU16String(*hint);
    title->setText(header);
    if (!read.failure.empty() || read.event < 0) {
        shownEvent_.reset();
        script_.clear();
        lines_.clear();
        hexShownBytes_ = 0;
        saveButton->setEnabled(false);
        scriptView->clearAll();
        hexView->clear();
        return;
    }
    shownEvent_ = static_cast<std::size_t>(read.event);
    eventFolder_ = file.absolutePath();
    script_ = text_.recordText(*shownEvent_, read.bytes);
    lines_ = scriptLineBytes(script_, text_.instructions());
    const FoldedHexDump dump = foldedHexDump(read.bytes, lines_.back().end);
    hexShownBytes_ = dump.shownBytes;
    hexView->setPlainText(QString::fromLatin1(dump.text));
    std::vector<std::uint64_t> offsets;
    for (const LineBytes& line : lines_)
        offsets.push_back(line.start);
    scriptView->setTextWithOffsets(QString::fromStdString(script_), std::move(offsets));
    saveButton->setEnabled(true);
    followCaret();
}

void EventRecordWindow::followCaret() {
    const QTextCursor caret = scriptView->textCursor();
    const QString line = caret.block().text();
    const bool instruction = isInstructionLine(line.toStdU16String());
    showHelpCaptions(instruction
                         ? help_->captionsFor(line.left(caret.positionInBlock()).toStdU16String())
                         : HelpCaptions{},
                     helpInformation, helpStructure, helpName);
    const auto number = static_cast<std::size_t>(caret.blockNumber());
    selectLineBytes(number < lines_.size() ? lines_[number] : LineBytes{});
}

void EventRecordWindow::selectLineBytes(LineBytes bytes) {
    QList<QTextEdit::ExtraSelection> selections;
    const std::vector<HexDumpSpan> spans = hexDumpSpans(bytes.start, bytes.end, hexShownBytes_);
    for (const HexDumpSpan& span : spans) {
        QTextEdit::ExtraSelection selection;
        const QTextBlock row = hexView->document()->findBlockByNumber(static_cast<int>(span.row));
        selection.cursor = QTextCursor(row);
        selection.cursor.setPosition(row.position() + static_cast<int>(span.start));
        selection.cursor.setPosition(row.position() + static_cast<int>(span.end),
                                     QTextCursor::KeepAnchor);
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        selections.append(selection);
    }
    hexView->setExtraSelections(selections);
    if (!spans.empty())
        scrollHexToRow(spans.front().row, spans.back().row);
}

// Scrolls the dump only when none of the rows is in sight, so that a click
// on a byte never moves the rows under the pointer.
void EventRecordWindow::scrollHexToRow(std::size_t first, std::size_t last) {
    QScrollBar* bar = hexView->verticalScrollBar();
    const auto top = static_cast<std::size_t>(bar->value());
    const auto rows = static_cast<std::size_t>(
        std::max(1, hexView->viewport()->height() / hexView->fontMetrics().lineSpacing()));
    if (last >= top && first < top + rows)
        return;
    // A row of context above the bytes, as editors leave one.
    bar->setValue(static_cast<int>(first > 0 ? first - 1 : 0));
}

bool EventRecordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == hexView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        moveCaretToByteAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QDialog::eventFilter(watched, event);
}

void EventRecordWindow::moveCaretToByteAt(QPoint point) {
    // The character under the point: the caret goes to the nearer side of
    // it, which is its start only on its left half.
    const QTextCursor between = hexView->cursorForPosition(point);
    const int column =
        between.positionInBlock() - (point.x() < hexView->cursorRect(between).x() ? 1 : 0);
    if (column < 0)
        return;
    const std::optional<std::uint64_t> byte =
        hexDumpByteAt(static_cast<std::size_t>(between.blockNumber()),
                      static_cast<std::size_t>(column), hexShownBytes_);
    if (!byte)
        return;
    if (const std::optional<std::size_t> line = lineHoldingByte(lines_, *byte))
        scriptView->setTextCursor(
            QTextCursor(scriptView->document()->findBlockByNumber(static_cast<int>(*line))));
}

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
    dialog.setDirectory(folder);
    dialog.selectFile(QString::fromStdString(recordFileName(*shownEvent_)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    if (const int error = replaceFileContents(QFile::encodeName(path).toStdString(), script_)) {
        showErrorBox(QString::fromStdString(writeFailureText(error)), path);
        return;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
}

void EventRecordWindow::showBeside(const QWidget& other) {
    if (!isVisible()) {
        // Until the window is shown its frame is unknown: the other window's,
        // drawn by the same window manager, stands in for it.
        const QRect otherFrame = other.frameGeometry();
        const QRect otherClient = other.geometry();
        const QMargins frame(
            otherClient.left() - otherFrame.left(), otherClient.top() - otherFrame.top(),
            otherFrame.right() - otherClient.right(), otherFrame.bottom() - otherClient.bottom());
        QRect wanted = geometry().marginsAdded(frame);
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
