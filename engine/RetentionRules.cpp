#include "RetentionRules.h"

#include <algorithm>

namespace retention {

namespace {

// Decimal digits only; -1 otherwise.
int digits(QStringView Text)
{
    int value = 0;
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> StampTime(QStringView Stamp)
{
    if (Stamp.size() != kStampLength)
        return std::nullopt;
    const int year = digits(Stamp.mid(0, 4));
    const int month = digits(Stamp.mid(5, 2));
    const int day = digits(Stamp.mid(8, 2));
    const int hour = digits(Stamp.mid(11, 2));
    const int minute = digits(Stamp.mid(14, 2));
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QList<bool> MarkByRule(int Rule, int X, const QList<QDateTime>& Times)
{
    const qsizetype n = Times.size();
    QList<bool> marked(n, false);
    if (n == 0)
        return marked;
    const QDateTime newest = Times.last();
    switch (Rule) {
    case 1: {
        const qsizetype keep = std::max(X, 1);
        for (qsizetype i = 0; i < n - keep; ++i)
            marked[i] = true;
        break;
    }
    case 2:
        for (qsizetype i = 0; i < n; ++i)
            marked[i] = Times[i].date().daysTo(newest.date()) > std::max(X, 0);
        break;
    case 3:
        // Every day more than X days before the newest keeps only its last backup.
        for (qsizetype i = 0; i + 1 < n; ++i)
            marked[i] = Times[i].date().daysTo(newest.date()) > std::max(X, 0) &&
                        Times[i + 1].date() == Times[i].date();
        break;
    case 4:
        for (qsizetype i = 0; i < n; ++i)
            marked[i] = Times[i].secsTo(newest) / 3600 > std::max(X, 0);
        break;
    default:
        break;
    }
    return marked;
}

QStringList ServerFoldersToDelete(const QStringList& Names, int Kind, int Rule, int X, const QDateTime& Present)
{
    if (Rule <= 0 || !RetentionKind(Kind))
        return {};
    struct Candidate {
        QDateTime time;
        QString name;
    };
    QList<Candidate> candidates;
    for (qsizetype i = Names.size() - 1; i >= 0; --i)
        if (Names[i].size() == kStampLength)
            if (const std::optional<QDateTime> time = StampTime(Names[i]); time && !StampAhead(*time, Present))
                candidates.append({*time, Names[i]});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
    QList<QDateTime> times;
    for (const Candidate& c : candidates)
        times << c.time;
    const QList<bool> marked = MarkByRule(Rule, X, times);
    QStringList chosen;
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (marked[i])
            chosen << candidates[i].name;
    return chosen;
}

} // namespace retention
