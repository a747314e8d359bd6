#include "eventscript/event_record_window.h"

#include "events/record_hex_dump.h"
#include "events/record_title.h"
#include "eventscript/script_decoder.h"
#include "platform/ansi_code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace margrove {

namespace {

QPlainTextEdit* readOnlyView(QWidget* parent) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return view;
}

} // namespace

EventRecordWindow::EventRecordWindow(const ReferenceTableSet& tables, QWidget* parent)
    : QDialog(parent), tables_(tables), instructions_(tables, ansiCodePage()) {
    setWindowTitle(QStringLiteral("Event Record"));
    setModal(false);
    resize(720, 600);
    title = new QLabel(QStringLiteral("Choose File > Open, then double-click an event."), this);
    title->setTextFormat(Qt::PlainText);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    scriptView = readOnlyView(splitter);
    hexView = readOnlyView(splitter);
    splitter->addWidget(scriptView);
    splitter->addWidget(hexView);
    // The script is what the window is for; the dump backs it up.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(splitter, 1);
}

void EventRecordWindow::showRecord(const EventRecordRead& read) {
    const std::string& name =
        read.event >= 0 && static_cast<std::size_t>(read.event) < EventNameSlots
            ? tables_.EventNames[static_cast<std::size_t>(read.event)]
            : std::string();
    const QString fileName =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(read.path))).fileName();
    title->setText(QString::fromStdU16String(eventRecordTitle(
        read.event, ansiCodePage().toWide(name), fileName.toStdU16String(), read.isPSP)));
    scriptView->setPlainText(QString::fromStdString(decodeRecord(read.bytes, instructions_)));
    hexView->setPlainText(QString::fromLatin1(hexDumpText(read.bytes)));
}

} // namespace margrove
