#pragma once

#include "editor/eventscript/view_bar.h"

#include <cstddef>
#include <cstdint>

namespace margrove {

// The "Go to offset" bar, under a text view like the find bar: Ctrl+G in the
// host window opens it while a record is shown; Enter in its field takes a
// hexadecimal offset as the margin shows it, with or without "0x", and hands
// it on, then closes the bar. An offset past the record's end, or text that
// is no offset, is refused in the bar's status, and the bar stays open.
class OffsetBar : public ViewBar {
    Q_OBJECT

public:
    OffsetBar(QPlainTextEdit* view, QWidget* host);

    // The size of the record shown, 0 for none: Ctrl+G then opens nothing.
    void setRecordSize(std::size_t size) { recordSize_ = size; }

Q_SIGNALS:
    void offsetChosen(std::uint64_t offset);

private:
    void goToTyped();

    std::size_t recordSize_ = 0;
};

} // namespace margrove
