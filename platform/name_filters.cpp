#include "platform/name_filters.h"

namespace margrove {

QStringList nameFiltersFromPairs(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + pattern + QLatin1Char(')');
        filters.append(description.endsWith(suffix) ? description
                                                    : description + QLatin1Char(' ') + suffix);
    }
    return filters;
}

} // namespace margrove
