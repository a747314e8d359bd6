#include "editor/eventscript/script_completer.h"

#include "core/eventscript/name_completion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

namespace margrove {

namespace {

constexpr int OpcodeRole = Qt::UserRole;

} // namespace

ScriptCompleter::ScriptCompleter(std::shared_ptr<const InstructionSet> instructions,
                                 std::shared_ptr<const InstructionHelp> help,
                                 QPlainTextEdit* editor)
    : QObject(editor), instructions_(std::move(instructions)), help_(std::move(help)),
      editor_(editor) {
    popup = new QTreeWidget(editor);
    popup->setWindowFlags(Qt::Popup);
    popup->setColumnCount(2);
    popup->setHeaderHidden(true);
    popup->setRootIsDecorated(false);
    popup->setUniformRowHeights(true);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->installEventFilter(this);
    editor->installEventFilter(this);
    connect(popup, &QTreeWidget::itemClicked, this, &ScriptCompleter::insertChosen);
}

bool ScriptCompleter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto& key = static_cast<QKeyEvent&>(*event);
    if (watched == popup)
        return popupKey(key);
    if (watched == editor_ && key.key() == Qt::Key_Space &&
        key.modifiers() == Qt::ControlModifier) {
        open();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ScriptCompleter::open() {
    const QTextCursor caret = editor_->textCursor();
    const QTextBlock block = caret.block();
    const NameCompletion completion =
        completeName(*instructions_, block.text().toStdU16String(),
                     static_cast<std::size_t>(caret.positionInBlock()));
    if (completion.opcodes.empty())
        return;
    replacedStart_ = block.position() + static_cast<int>(completion.typedStart);
    replacedEnd_ = block.position() + static_cast<int>(completion.nameEnd);
    addsParenthesis_ = completion.addsParenthesis;
    popup->clear();
    for (const std::uint8_t opcode : completion.opcodes) {
        auto* item =
            new QTreeWidgetItem(popup, {QString::fromStdString((*instructions_)[opcode].textName),
                                        QString::fromStdU16String(help_->structureOf(opcode))});
        item->setData(0, OpcodeRole, opcode);
    }
    popup->setCurrentItem(popup->topLevelItem(0));
    popup->resizeColumnToContents(0);
    popup->resizeColumnToContents(1);
    const int rows = std::min(popup->topLevelItemCount(), 12);
    const int frame = popup->frameWidth() * 2;
    popup->resize(popup->columnWidth(0) + popup->columnWidth(1) + frame +
                      popup->verticalScrollBar()->sizeHint().width(),
                  popup->sizeHintForRow(0) * rows + frame);
    popup->move(editor_->viewport()->mapToGlobal(editor_->cursorRect().bottomLeft()));
    popup->show();
    popup->setFocus();
}

bool ScriptCompleter::popupKey(QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        insertChosen();
        return true;
    case Qt::Key_Escape:
        popup->hide();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        // Any other key closes the popup and goes on to the text as typed.
        popup->hide();
        QCoreApplication::sendEvent(editor_, &key);
        return true;
    }
}

void ScriptCompleter::insertChosen() {
    const QTreeWidgetItem* chosen = popup->currentItem();
    popup->hide();
    if (!chosen)
        return;
    QTextCursor replaced = editor_->textCursor();
    replaced.setPosition(replacedStart_);
    replaced.setPosition(replacedEnd_, QTextCursor::KeepAnchor);
    editor_->setTextCursor(replaced);
    editor_->insertPlainText(addsParenthesis_ ? chosen->text(0) + QLatin1Char('(')
                                              : chosen->text(0));
}

} // namespace margrove
