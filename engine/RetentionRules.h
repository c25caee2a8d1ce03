#pragma once
// The retention rules over backup time stamps: which backups a job's rule deletes. Pure functions on Qt Core
// alone, shared by the engine and the cloud helper, so that both choose alike. Safe from any thread.
//
// A backup is named by its 16-character stamp "yyyy_mm_dd_hh_nn" (local wall time). The rules, with X the
// job's number for them:
//   0 none;
//   1 all but the X newest (X below 1 counts as 1: the newest always stays);
//   2 all whose date lies more than X days before the newest's date;
//   3 of those, all but the newest of each day;
//   4 all more than X whole hours (truncated) older than the newest.
// For rules 2 to 4 a negative X counts as 0; a rule outside 0 to 4 deletes nothing.

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace retention {

// The length of a stamp.
inline constexpr int kStampLength = 16;

// The time of Stamp: characters 1-4, 6-7, 9-10, 12-13 and 15-16 are the year, month, day, hour and minute,
// each made of decimal digits only (the separators are not examined). No value when Stamp is not 16
// characters long, a part is no number, or the parts form no valid date or time (a month 13, a minute 61).
// The time has seconds 0 and the time spec UTC, so that spans ignore daylight saving.
std::optional<QDateTime> StampTime(QStringView Stamp);

// How far a stamp may lie after the present and still count: the clocks of machines that share a target differ a
// little.
inline constexpr qint64 kAheadMarginSecs = 5 * 60;

// The present as StampTime gives times: Date and Time (local wall time) with the time spec UTC.
inline QDateTime StampPresent(const QDate& Date, const QTime& Time)
{
    return QDateTime(Date, Time, Qt::UTC);
}

// A backup stamped more than the margin after Present (both as StampTime gives them): made while the clock was
// ahead, or before it was set back. Retention never counts such a backup as the newest and never deletes it.
inline bool StampAhead(const QDateTime& Time, const QDateTime& Present)
{
    return Present.secsTo(Time) > kAheadMarginSecs;
}

// The schedule kinds whose backups are kept by a rule: 1 to 6.
inline bool RetentionKind(int Kind)
{
    return Kind >= 1 && Kind <= 6;
}

// Which backups Rule with X deletes: Times are oldest first (equal times in the order they stand), the result
// holds one flag per time, true for a backup to delete. The last (newest) is never marked.
QList<bool> MarkByRule(int Rule, int X, const QList<QDateTime>& Times);

// The folders of a job on a server that its server rule deletes: of Names, those exactly 16 characters long
// whose stamp reads and does not lie ahead of Present (StampAhead), taken from the last to the first and sorted
// by time (stable), when Kind is 1 to 6 and Rule above 0; the chosen ones oldest first.
QStringList ServerFoldersToDelete(const QStringList& Names, int Kind, int Rule, int X, const QDateTime& Present);

} // namespace retention
