#pragma once

#include <QString>
#include <QStringList>

namespace margrove {

// Turns "description|pattern|..." into the dialog's name filters. Qt reads a
// filter's patterns from the last parentheses of its text, so each pattern is
// appended in parentheses unless the description already ends with exactly it.
QStringList nameFiltersFromPairs(const QString& filter);

} // namespace margrove
