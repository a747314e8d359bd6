/*
 * Shows the lines found in all events and turns keys and double-clicks on them into a chosen line.
 * A search fills the model and then shows either its rows or its message. While the rows have the
 * focus, eventFilter claims a few keys ahead of the window's shortcuts; Enter, F3 and a
 * double-click all end in choose, which makes the row current and emits lineChosen with a copy of
 * the line.
 */
#include "editor/eventscript/found_lines_list.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace margrove {

namespace {

// The keys the rows take for themselves, before the window's shortcuts
// (F3 finding in the record) and the window's own keys (Escape closing it).
bool isRowKey(const QKeyEvent& key) {
    // Enter on the number pad arrives with KeypadModifier set, which would otherwise fail the
    // comparison with NoModifier.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return modifiers == Qt::NoModifier;
    case Qt::Key_F3:
        return modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier;
    default:
        return false;
    }
}

// Rows shown at once when the list opens.
constexpr int ShownRows = 8;

} // namespace

FoundLinesList::FoundLinesList(const EventFileText& text, const QueryLanguage& language,
                               QWidget* parent)
    : QWidget(parent), model(new FoundLinesModel(text, language, this)) {
    rows = new QTreeView(this);
    rows->setModel(model);
    rows->setRootIsDecorated(false);
    // With rows of one height the view need not measure each of them, which counts when a search
    // finds thousands of lines.
    rows->setUniformRowHeights(true);
    rows->setAllColumnsShowFocus(true);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setSelectionMode(QAbstractItemView::SingleSelection);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    rows->header()->setStretchLastSection(true);
    rows->installEventFilter(this);
    message = new QLabel(this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows);
    layout->addWidget(message);
    // Hidden explicitly, so that showing the parent does not bring up an empty list.
    hide();
    connect(rows, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
}

void FoundLinesList::search(const std::string& path, bool isPSP, const QString& wanted,
                            bool matchCase) {
    model->search(path, isPSP, wanted, matchCase);
    // The rows or the message, not both. A search that simply finds nothing has no message and
    // shows the empty rows; FoundLinesModel::summary gives the words for it.
    message->setText(model->message());
    message->setVisible(!model->message().isEmpty());
    rows->setVisible(model->message().isEmpty());
    show();
    // Without rows the focus stays where it was, so the user can go on typing.
    if (model->rowCount() == 0)
        return;
    // Covers the columns before TextColumn, which is last and stretches over the remaining width.
    for (int column = FoundLinesModel::EventColumn; column < FoundLinesModel::TextColumn; ++column)
        rows->resizeColumnToContents(column);
    // Makes the first row current without choosing it: lineChosen waits for a key or a
    // double-click.
    rows->setCurrentIndex(model->index(0, 0));
    rows->setFocus(Qt::OtherFocusReason);
}

void FoundLinesList::clear() {
    model->clear();
    message->clear();
    hide();
}

QSize FoundLinesList::sizeHint() const {
    // With a header of 24, lines of 16 and a frame of 1, this asks for 24 + 8 * 16 + 2 = 154
    // pixels.
    const int height = rows->header()->sizeHint().height() +
                       ShownRows * rows->fontMetrics().lineSpacing() + 2 * rows->frameWidth();
    return {QWidget::sizeHint().width(), height};
}

// A key comes twice. Accepting its ShortcutOverride tells Qt to deliver it as a plain KeyPress and
// not to run a shortcut on it; the action then happens on that KeyPress. Acting on both would
// choose twice.
bool FoundLinesList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != rows ||
        (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
        return QWidget::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Other keys go on to the tree view, which moves through the rows with them.
    if (!isRowKey(key))
        return false;
    event->accept();
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    if (key.key() == Qt::Key_Escape)
        Q_EMIT leaveAsked();
    else if (key.key() == Qt::Key_F3)
        step(key.modifiers() & Qt::ShiftModifier);
    else if (rows->currentIndex().isValid())
        choose(rows->currentIndex().row());
    return true;
}

void FoundLinesList::choose(int row) {
    if (row < 0 || row >= model->rowCount())
        return;
    rows->setCurrentIndex(model->index(row, 0));
    // A copy: what the line's reading sets off may change the model.
    const FoundLinesModel::FoundLine line = model->foundLine(row);
    Q_EMIT lineChosen(line);
}

void FoundLinesList::step(bool backward) {
    const int count = model->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = rows->currentIndex();
    // Going back adds count - 1 instead of taking off 1, so the remainder is not negative: of 5
    // rows, row 0 goes back to (0 + 4) % 5 = 4, and row 4 goes forward to (4 + 1) % 5 = 0. Without
    // a current row it begins at the near end.
    const int row = !current.isValid() ? (backward ? count - 1 : 0)
                                       : (current.row() + (backward ? count - 1 : 1)) % count;
    choose(row);
}

} // namespace margrove
