#pragma once

#include "core/eventscript/event_file_text.h"
#include "core/search/query_language.h"

#include <QAbstractTableModel>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace margrove {

// What a find in all events found in the records of one event file, a row a
// line: the record's number and event name, the line's number and the line.
// In the rows' place a message says why there are none: the refusal of text
// shaped like a query, or the failed read of the file.
class FoundLinesModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { EventColumn, LineColumn, TextColumn, ColumnCount };

    struct FoundLine {
        std::size_t record = 0;
        std::size_t line = 0;   // 1-based, the record's header line being line 1
        std::size_t column = 0; // of the match, in UTF-16 units
        QString text;
    };

    // text decodes the records and names the events, language reads the
    // queries; both must outlive the model.
    FoundLinesModel(const EventFileText& text, const QueryLanguage& language,
                    QObject* parent = nullptr);

    // Searches every whole record of the event file at path, each read and
    // decoded once, for wanted read as one query; text that is not shaped
    // like a query is searched as plain text, letter case ignored unless
    // matchCase. Nothing is written.
    void search(const std::string& path, bool isPSP, const QString& wanted, bool matchCase);
    // Forgets the rows and the message, as before any search.
    void clear();

    bool searched() const { return searched_; }
    const FoundLine& foundLine(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    // Why there are no rows; empty when the search ran.
    const QString& message() const { return message_; }
    // "No match", "1 line in 1 event", "12 lines in 5 events"; empty when
    // nothing was searched.
    QString summary() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void searchFile(const std::string& path, bool isPSP, const QString& wanted, bool matchCase);

    const EventFileText& text_;
    const QueryLanguage& language_;
    std::vector<FoundLine> lines_;
    std::size_t events_ = 0;
    QString message_;
    bool searched_ = false;
};

} // namespace margrove
