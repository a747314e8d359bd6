/*
 * Runs a find over the records of an event file and holds the lines found as a flat table of
 * event, line and text. search resets the state and leaves the work to searchFile, which reads the
 * wanted text as a query or as plain text and collects hits through one callback. An outcome is
 * either rows or a message, and summary describes the rows. The whole search runs inside one model
 * reset, so views see the old result or the finished new one.
 */
#include "editor/eventscript/found_lines_model.h"

#include "core/events/event_record.h"
#include "core/events/record_title.h"
#include "core/platform/io_error.h"
#include "core/search/event_file_search.h"

#include <QFile>
#include <QFileInfo>

namespace margrove {

namespace {

// A plain text match in Qt's sense of letter case, at the byte column that
// the core counts in.
LineMatch plainMatch(const QString& wanted, Qt::CaseSensitivity letterCase) {
    // QString counts in UTF-16 units, the result in UTF-8 bytes, so the text before the match is
    // converted back and measured: in "é=x" the x is at index 2 but at byte 3. The wanted text is
    // captured by copy, as the returned function outlives this call.
    return [wanted, letterCase](std::string_view line) -> std::optional<std::size_t> {
        const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        const qsizetype at = text.indexOf(wanted, 0, letterCase);
        if (at < 0)
            return std::nullopt;
        return static_cast<std::size_t>(QStringView(text).first(at).toUtf8().size());
    };
}

QString quantity(std::size_t count, const char* one, const char* many) {
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace

FoundLinesModel::FoundLinesModel(const EventFileText& text, const QueryLanguage& language,
                                 QObject* parent)
    : QAbstractTableModel(parent), text_(text), language_(language) {}

void FoundLinesModel::search(const std::string& path, bool isPSP, const QString& wanted,
                             bool matchCase) {
    beginResetModel();
    lines_.clear();
    events_ = 0;
    message_.clear();
    // Set before the outcome is known: a search that fails or is refused counts as run too, and
    // its message stays on show with the find bar.
    searched_ = true;
    try {
        searchFile(path, isPSP, wanted, matchCase);
    } catch (const InOutError& error) {
        // Shown as the record window shows a failed read, without an event.
        lines_.clear();
        events_ = 0;
        // The -1 stands for no event, and the file's size lets recordHeader say something about
        // the file itself.
        const EventRecordRead read{-1, path, isPSP, {}, error.what(), eventFileSize(path)};
        const QString failure = QString::fromLocal8Bit(error.what());
        const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
        message_ = QString::fromStdU16String(
            recordHeader(read, u"", file.fileName().toStdU16String(), failure.toStdU16String()));
    }
    endResetModel();
}

void FoundLinesModel::searchFile(const std::string& path, bool isPSP, const QString& wanted,
                                 bool matchCase) {
    // Both kinds of search report through this. It runs once for a record reported, which makes
    // events_ the number of such records, and gives each hit a QString of its own for the table.
    // The column is kept in UTF-16 units, which is how a text cursor counts.
    const RecordHits keep = [this](std::size_t index, std::string_view,
                                   const ScriptSearch& search) {
        ++events_;
        for (const ScriptHit& hit : search.hits)
            lines_.push_back(
                {index, hit.line, hit.utf16Column,
                 QString::fromUtf8(hit.text.data(), static_cast<qsizetype>(hit.text.size()))});
    };
    // The reading has three outcomes: a query that is run, text shaped like a query but refused,
    // which is explained and not searched, and anything else, which is searched for as plain text.
    QueryReading reading = language_.read(wanted.toStdU16String());
    const std::size_t recordSize = eventRecordSize(isPSP);
    if (reading.query) {
        // The query is moved into the set, so reading.query must not be used after this.
        const QuerySet queries({std::move(*reading.query)});
        readEachRecord(path, recordSize,
                       [&](std::size_t index, std::span<const std::uint8_t> record) {
                           searchRecord(index, record, text_, language_, queries, keep);
                       });
    } else if (reading.shapedLikeAQuery) {
        // Passing both values in one arg call fills the places in a single pass, so a "%2" typed
        // by the user is left as typed.
        message_ = QStringLiteral("Query '%1': %2; nothing searched")
                       .arg(wanted, QString::fromStdString(reading.refusal));
    } else {
        // Letter case matters in this branch only; matchCase has no part in how a query is run.
        const LineMatch match =
            plainMatch(wanted, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
        readEachRecord(path, recordSize,
                       [&](std::size_t index, std::span<const std::uint8_t> record) {
                           searchRecordLines(index, record, text_, match, keep);
                       });
    }
}

// Unlike a search without hits, this leaves searched_ false, which keeps the list hidden when the
// find bar opens again.
void FoundLinesModel::clear() {
    beginResetModel();
    lines_.clear();
    events_ = 0;
    message_.clear();
    searched_ = false;
    endResetModel();
}

QString FoundLinesModel::summary() const {
    // A message is shown in the list itself, so the find bar gets no text beside it.
    if (!searched_ || !message_.isEmpty())
        return {};
    if (lines_.empty())
        return QStringLiteral("No match");
    // Gives "1 line in 1 event" or "12 lines in 3 events".
    return quantity(lines_.size(), "line", "lines") + QStringLiteral(" in ") +
           quantity(events_, "event", "events");
}

int FoundLinesModel::rowCount(const QModelIndex& parent) const {
    // A table has no rows below a row, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int FoundLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundLinesModel::data(const QModelIndex& index, int role) const {
    // Turns away an index that is invalid, out of range or from another model before foundLine
    // uses its row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FoundLine& found = foundLine(index.row());
    // Tested before the display role, since the next test ends the call for other roles. Right
    // alignment lines up the digits of the line numbers.
    if (role == Qt::TextAlignmentRole && index.column() == LineColumn)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case EventColumn:
        // The label is made from the record's index when a cell is drawn; the found line stores
        // just the index.
        return QString::fromStdString(text_.label(found.record));
    case LineColumn:
        return QString::number(found.line);
    default:
        return found.text;
    }
}

QVariant FoundLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles get nothing from here, so the base class's numbering does not
    // appear.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case EventColumn:
        return QStringLiteral("Event");
    case LineColumn:
        return QStringLiteral("Line");
    case TextColumn:
        return QStringLiteral("Text");
    default:
        return {};
    }
}

} // namespace margrove
