#pragma once
// The due test of the backup worker: whether a job row runs in the current run, by its schedule
// against the time of its last run (automatic runs) or by its manual flag (runs the user asked for);
// and CronTimeGetList, the following run times of a cron text (see maxCron.h).

#include "DateUtils.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

class TStringList;

namespace engine {

// The columns of a job row (table YEDEK) that the due test reads. The caller fills it from the
// current row; a null column reads as 0 or the empty text, as the dataset's As... accessors give it.
struct DueTestRow {
    int OTOMATIK_YEDEK = 0;      // 0: never due in an automatic run
    int YEDEKLEME_ARALIK = 0;    // 1 hours, 2 days, 3 weekly, 4 monthly, 5 minutes, 6 cron
    int PERYOT = 0;              // number of hours, days or minutes of kinds 1, 2 and 5
    TDateTime YEDEKLEME_SAATI = 0; // time of day of kinds 2, 3 and 4 (its date part is ignored)
    int GUN_NO = 0;              // kind 3: weekday 1 Monday..7 Sunday; kind 4: day 1..31, 100 = last day
    TDateTime SONYEDEKLEMEZAMANI = 0; // last run; 0 (the origin) when the job never ran
    // The last run's offset from UTC in seconds east, as the clock gave it; none for a row written before the
    // offset was kept (its local time is then read by the time zone's rules, a repeated hour's first pass).
    std::optional<int> SONYEDEKLEMEZAMANI_UTCFARKI;
    // The local date-time the last run took its stamp from (the names of its folders, to the minute): its start,
    // with its offset as the clock gave it. 0 for a row written before the stamp was kept: the last run stands
    // for it.
    TDateTime SONYEDEKLEMEDAMGASI = 0;
    std::optional<int> SONYEDEKLEMEDAMGASI_UTCFARKI;
    QString CRONTIME;            // kind 6: the cron text
    int MANUELYEDEKAL = 0;       // 1: takes part in a run the user asked for
};

// A reading of the clock: the local date-time, and its offset from UTC in seconds east when the clock knows
// it. The offset tells the two readings of the hour a fall-back repeats apart (02:30 summer time comes an hour
// before 02:30 winter time); a reading without one is compared by its local date-time alone.
struct ClockReading {
    TDateTime Local = 0;
    std::optional<int> UtcOffset;
};

// The reading of Instant in the process's time zone (TZ, else the system's), with its offset. Any thread.
ClockReading ReadingOf(const QDateTime& Instant);

// The clock of the engine: a source of local date-times (Now, or a test's fixed value), whose readings carry
// no offset, or a source of instants (a QDateTime, a test's fake night), read in the process's time zone with
// their offset, or a source of ClockReading values. Calling it gives the local date-time. Any thread, as
// its source allows.
class Clock {
public:
    Clock() = default;
    template <class Source>
        requires(!std::is_same_v<std::decay_t<Source>, Clock> && std::is_invocable_v<const std::decay_t<Source>&>)
    Clock(Source S)
    {
        using Result = std::decay_t<std::invoke_result_t<const std::decay_t<Source>&>>;
        if constexpr (std::is_same_v<Result, ClockReading>)
            FRead = std::move(S);
        else if constexpr (std::is_same_v<Result, QDateTime>)
            FRead = [S = std::move(S)] { return ReadingOf(S()); };
        else
            FRead = [S = std::move(S)] { return ClockReading{TDateTime(S()), std::nullopt}; };
    }

    TDateTime operator()() const { return FRead().Local; }
    ClockReading Read() const { return FRead(); }
    explicit operator bool() const { return bool(FRead); }

private:
    std::function<ClockReading()> FRead;
};

// The machine's clock: the present instant, read with its offset.
Clock SystemClock();

// The last run the due test counts: Last, or Now when Last lies after it (a run made while the clock was
// ahead, or the clock set back since). Such a job counts as having run at Now and goes on by its schedule
// from there; the worker stores Now as its last run, so that it does not wait for the stamp's time.
TDateTime CountedLastRun(TDateTime Last, TDateTime Now);

// Whether the row's last run lies after Now: as instants when Now carries its offset (so that a run in the
// summer-time pass of a repeated hour does not read as ahead in its winter-time pass), else by local date-time.
// False for a job that never ran. Any thread.
bool LastRunIsAhead(const DueTestRow& Row, const ClockReading& Now);

} // namespace engine

// True exactly when MANUELYEDEKAL is 1.
bool ManuelYedekKontrol(const engine::DueTestRow& Row);

// The automatic due test: false when OTOMATIK_YEDEK is 0 or the interval kind is unknown; otherwise
// whether the schedule is due at CurrentTime (read once per call) after the last run (CountedLastRun of
// SONYEDEKLEMEZAMANI). Hours and minutes count from the last run. Daily, weekly and monthly jobs are due
// once a scheduled moment (a day at YEDEKLEME_SAATI) has passed that lies after the last run: today's, or
// that of the last day the job missed, or the fallback some days after the last run for a wanted day that some
// months lack, so that every scheduled day runs once whatever the timer's phase (a job at 23:59 that the timer
// reaches at 00:02 runs then for the day before). One that never ran waits for
// the first moment of its time of day (yesterday's counts only for a tick up to ten minutes late, so that a job
// added in the morning for the evening waits for the evening). A cron text that cannot be
// read, an empty or blank one too, makes the job never due.
// When the clock's reading carries its offset, readings are compared as the instants they are: hours and
// minutes count real time; a moment of the hour a fall-back repeats is reached once, in its first pass (a
// reading of the second pass counts as the end of that hour, and so does a last run made in it); a moment the
// spring-forward skips is reached when the clock jumps past it. No job is due while a run would take a stamp (to
// the minute) no later than the one the last run took at its start (SONYEDEKLEMEDAMGASI), so that no run meets
// another's folders: in the second pass of a repeated hour, after a run that crossed the change, after the
// machine's zone moved west. Nor is a moment served again that the last run's own clock had passed (its stamp
// or its end as it read them), whatever zone the machine is in now. Never throws for the row's values; any
// thread.
bool YedekZamaniKontrol(const engine::DueTestRow& Row, const engine::Clock& CurrentTime = engine::SystemClock());

// Appends up to AMaxSample run times of ACronText following AStartDTime to AList, each as text in the
// format settings' short date, a blank and the long time ("15.03.2024 10:30:00"), each found from the
// previous one. False when the text cannot be read (the times added before stay in AList); true
// otherwise, also when fewer times exist. Raises nothing; any thread (one list per caller).
bool CronTimeGetList(const QString& ACronText, TDateTime AStartDTime, int AMaxSample, TStringList& AList);

// Why a cron text that CronTimeGetList reads would not run as written, for the job editor and the import: a
// value outside its field's range ("60 * * * *"; the plan drops it, and a field left without values allows every
// value), a range written backwards ("22-2"; the plan takes its start alone), or a plan without any run time
// after Now up to the year 3000 ("0 0 31 2 *"). A Turkish sentence that names the field; empty when the text has
// none of these faults, and for a text that cannot be read. Any thread.
QString CronTimeProblem(const QString& ACronText, TDateTime Now);
