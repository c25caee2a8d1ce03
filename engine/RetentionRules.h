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
#include <QHash>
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

// The real instant (UTC) that Time, as StampTime gives it, reads as in this machine's time zone (the TZ
// variable's, else the system's): a wall time that the fall-back change shows twice reads as its first (summer
// time) occurrence, one that the spring-forward change skips as the clock before the change would show it.
QDateTime StampInstant(const QDateTime& Time);

// Whether the stamp Time places its run, made at the real instant Instant, at another minute than the run's
// own (StampInstant): so do the runs of the second pass of the hour that a fall-back change repeats. Retention
// orders such a run by the instant kept for it, never by its stamp.
bool StampMisplacesRun(const QDateTime& Time, const QDateTime& Instant);

// A backup made more than the margin after Present: made while the clock was ahead, or before it was set back.
// Retention never counts such a backup as the newest and never deletes it. Time and Present are both real
// instants, or both as StampTime gives them.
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

// A backup as the rules see it: its name (a folder's path or name), the time its stamp reads (StampTime) and the
// real instant of its run (StampInstant of the time, unless the run's own instant was kept).
struct TimedBackup {
    QString name;
    QDateTime time;
    QDateTime instant;
};

// The names of Backups (in any order) that Rule with X deletes, oldest first. A backup whose instant lies ahead
// of Present (the real present, StampAhead) takes no part: it is never counted nor chosen, and its name goes to
// Ahead (in the order given). The others are taken in the order of their instants (equal ones in the order
// given), so that "the newest" is the newest in real time, and marked by MarkByRule over their stamps' times.
QStringList ChooseByRule(const QList<TimedBackup>& Backups, int Rule, int X, const QDateTime& Present,
                         QStringList* Ahead = nullptr);

// The folders of a job on a server that its server rule deletes, when Kind is 1 to 6 and Rule above 0: of
// Names, those exactly 16 characters long whose stamp reads, taken from the last to the first, each at the
// instant kept for its stamp in Instants or else StampInstant; chosen by ChooseByRule against Present (the
// real present); none of Keep (the folders uploaded in this run) is chosen. Oldest first.
QStringList ServerFoldersToDelete(const QStringList& Names, int Kind, int Rule, int X, const QDateTime& Present,
                                  const QHash<QString, QDateTime>& Instants = {}, const QStringList& Keep = {});

} // namespace retention
