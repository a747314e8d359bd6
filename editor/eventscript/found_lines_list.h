#pragma once

#include "editor/eventscript/found_lines_model.h"

#include <QWidget>

class QLabel;
class QTreeView;

namespace margrove {

// The results of a find in all events, under the find bar: a row a line
// found, or in the rows' place the message that says why there are none.
// Enter or a double-click on a row chooses its line, F3 and Shift+F3 choose
// the next or the previous row, wrapping at the ends, and Escape hands the
// focus back; the list keeps the focus meanwhile.
class FoundLinesList : public QWidget {
    Q_OBJECT

public:
    // text and language must outlive the list (see FoundLinesModel).
    FoundLinesList(const EventFileText& text, const QueryLanguage& language, QWidget* parent);

    FoundLinesModel* model = nullptr;
    QTreeView* rows = nullptr;
    QLabel* message = nullptr;

    // Runs the search (see FoundLinesModel::search) and shows what it found;
    // the rows take the focus when there are any, the first one current.
    void search(const std::string& path, bool isPSP, const QString& wanted, bool matchCase);
    // Empties the list and hides it.
    void clear();

    QSize sizeHint() const override;

Q_SIGNALS:
    void lineChosen(const margrove::FoundLinesModel::FoundLine& line);
    // Escape in the rows.
    void leaveAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row);
    void step(bool backward);
};

} // namespace margrove
