#include "editor/platform/name_filters.h"

namespace margrove {

namespace {

struct NameFilter {
    QString shown;
    QString patterns; // blank-separated
};

QList<NameFilter> nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QList<NameFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters.append(
            {description.endsWith(suffix) ? description : description + QLatin1Char(' ') + suffix,
             patterns});
    }
    return filters;
}

// Qt's "*.*" needs a dot in the name.
QString matchingPatterns(const QString& patterns) {
    QStringList matching = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& pattern : matching)
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
    return matching.join(QLatin1Char(' '));
}

} // namespace

QStringList nameFiltersFromPairs(const QString& filter) {
    QStringList shown;
    for (const NameFilter& entry : nameFilters(filter))
        shown.append(entry.shown);
    return shown;
}

QStringList dialogNameFilters(const QString& filter) {
    QStringList dialogFilters;
    for (const NameFilter& entry : nameFilters(filter))
        dialogFilters.append(entry.shown + QStringLiteral(" (") + matchingPatterns(entry.patterns) +
                             QLatin1Char(')'));
    return dialogFilters;
}

} // namespace margrove
