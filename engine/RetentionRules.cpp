#include "RetentionRules.h"

#include <QTimeZone>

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

QDateTime StampInstant(const QDateTime& Time)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime wall(Time.date(), Time.time(), Qt::UTC);
    // The offsets in force within a day around the wall time (no zone changes its offset twice in that span):
    // each one whose instant has that offset reads the wall time; the earliest such instant is taken.
    const int before = zone.offsetFromUtc(wall.addSecs(-18 * 3600));
    QList<int> offsets{before, zone.offsetFromUtc(wall), zone.offsetFromUtc(wall.addSecs(18 * 3600))};
    std::optional<QDateTime> earliest;
    for (const int offset : std::as_const(offsets)) {
        const QDateTime instant = wall.addSecs(-offset);
        if (zone.offsetFromUtc(instant) == offset && (!earliest || instant < *earliest))
            earliest = instant;
    }
    // A wall time the clock skipped: as the clock before the change would have shown it.
    return earliest ? *earliest : wall.addSecs(-before);
}

bool StampMisplacesRun(const QDateTime& Time, const QDateTime& Instant)
{
    const qint64 secs = StampInstant(Time).secsTo(Instant.toUTC());
    return secs < 0 || secs >= 60;
}

QStringList ChooseByRule(const QList<TimedBackup>& Backups, int Rule, int X, const QDateTime& Present, QStringList* Ahead)
{
    QList<TimedBackup> counted;
    for (const TimedBackup& backup : Backups) {
        if (StampAhead(backup.instant, Present)) {
            if (Ahead)
                *Ahead << backup.name;
        } else {
            counted << backup;
        }
    }
    std::stable_sort(counted.begin(), counted.end(),
                     [](const TimedBackup& a, const TimedBackup& b) { return a.instant < b.instant; });
    QList<QDateTime> times;
    for (const TimedBackup& backup : std::as_const(counted))
        times << backup.time;
    const QList<bool> marked = MarkByRule(Rule, X, times);
    QStringList chosen;
    for (qsizetype i = 0; i < counted.size(); ++i)
        if (marked[i])
            chosen << counted[i].name;
    return chosen;
}

QStringList ServerFoldersToDelete(const QStringList& Names, int Kind, int Rule, int X, const QDateTime& Present,
                                  const QHash<QString, QDateTime>& Instants, const QStringList& Keep)
{
    if (Rule <= 0 || !RetentionKind(Kind))
        return {};
    QList<TimedBackup> backups;
    for (qsizetype i = Names.size() - 1; i >= 0; --i)
        if (Names[i].size() == kStampLength)
            if (const std::optional<QDateTime> time = StampTime(Names[i]))
                backups.append({Names[i], *time, Instants.value(Names[i], StampInstant(*time))});
    QStringList chosen = ChooseByRule(backups, Rule, X, Present);
    for (const QString& name : Keep)
        chosen.removeAll(name);
    return chosen;
}

} // namespace retention
