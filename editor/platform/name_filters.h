#pragma once

#include <QString>
#include <QStringList>

namespace margrove {

// Turns "description|pattern|..." into the texts the dialog shows for its
// filters. Qt reads a filter's patterns from the last parentheses of its text,
// so each pattern is appended in parentheses unless the description already
// ends with exactly it.
QStringList nameFiltersFromPairs(const QString& filter);

// The dialog's filters for "description|pattern|...": each shown text of
// nameFiltersFromPairs followed by the patterns that match, in parentheses,
// for a dialog that hides them. "*.*" matches every name, with or without a
// dot, as it does on Windows.
QStringList dialogNameFilters(const QString& filter);

} // namespace margrove
