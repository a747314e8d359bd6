#include "core/app/failure_note.h"
#include "core/events/current_event_file.h"
#include "core/events/event_record.h"
#include "core/events/record_title.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/app/window_globals.h"
#include "editor/eventscript/event_record_window.h"
#include "editor/platform/error_box.h"
#include "editor/platform/file_chooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace margrove {

namespace {

const char EventFileFilter[] = "Event files|*.EVT|Attack files|*.OUT|All (*.*)|*.*|";

} // namespace

void TForm1::Open1Click() {
    const std::optional<QString> chosen = fileChooser().chooseExistingFile(
        this, QDir::currentPath(), QString::fromLatin1(EventFileFilter));
    // The path's own bytes, so that any name the file system holds can be
    // opened again; the ANSI code page could not represent every name.
    if (!chosen)
        return;
    CurrentEventFile = QFile::encodeName(*chosen).toStdString();
    if (EventRecordViewer)
        EventRecordViewer->setEventFile(CurrentEventFile, EditorSettings.IsPSP);
}

void TForm1::readListedEvent(int event) {
    if (event < 0 || event >= ListBox1->count())
        return;
    // As a double-click's first click selects the line before it reads.
    ListBox1->setCurrentRow(event);
    ListBox1->scrollToItem(ListBox1->item(event));
    readSelectedEvent();
}

void TForm1::readSelectedEvent() {
    runGuarded([this] { ListBox1DblClick(); },
               [this](const InOutError&) { return readFailureBoxNote(); });
}

EventRecordRead TForm1::readToMake() const {
    return {ListBox1->currentRow(),         CurrentEventFile, EditorSettings.IsPSP, {}, {},
            eventFileSize(CurrentEventFile)};
}

QString TForm1::readFailureBoxNote() const {
    const EventRecordRead read = readToMake();
    const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(read.path)));
    return QString::fromStdU16String(readFailureNote(read, file.fileName().toStdU16String()));
}

void TForm1::ListBox1DblClick() {
    EventRecordRead read = readToMake();
    // A failure is shown where the record would be, then reported as always.
    noteFailure([&] { read.bytes = readEventRecord(read.path, read.event, read.isPSP); },
                [&](const std::string& text) {
                    read.failure = text;
                    Q_EMIT eventRecordRead(read);
                });
    Q_EMIT eventRecordRead(read);
}

} // namespace margrove
