#include "core/events/current_event_file.h"
#include "core/events/event_record.h"
#include "core/platform/failure_note.h"
#include "core/settings/editor_settings.h"
#include "editor/app/main_window.h"
#include "editor/platform/file_chooser.h"

#include <QDir>
#include <QFile>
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
    if (chosen)
        CurrentEventFile = QFile::encodeName(*chosen).toStdString();
}

void TForm1::ListBox1DblClick() {
    EventRecordRead read{
        ListBox1->currentRow(),         CurrentEventFile, EditorSettings.IsPSP, {}, {},
        eventFileSize(CurrentEventFile)};
    // A failure is shown where the record would be, then reported as always.
    noteFailure([&] { read.bytes = readEventRecord(read.path, read.event, read.isPSP); },
                [&](const std::string& text) {
                    read.failure = text;
                    Q_EMIT eventRecordRead(read);
                });
    Q_EMIT eventRecordRead(read);
}

} // namespace margrove
