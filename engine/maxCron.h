#pragma once
// The cron plan of jobs with schedule kind 6: a text of up to eight fields (minute, hour, day of
// month, month, day of week, year, second, execution limit) parsed into seven parts, and the search
// for the next moment the plan allows. Any run of blanks or tabs separates two fields (but one blank
// right after a comma continues its list), blanks at either end are ignored, and an empty or blank
// text cannot be read.
//
// Our rules, which differ from other cron dialects: the day of week runs 1 (Monday) to 7 (Sunday), so
// 0 is out of range; values outside a field's range are dropped silently, and a field left with no
// values allows every value; a range written backwards ("10-5") gives its first value alone; the
// sixth field is the year (1900-3000) and the seventh the second (default 0, so plans give whole
// minutes); "Jan".."Dec" and "Mon".."Sun" may stand for numbers in their own fields.
// Plain values, no shared state: use one plan per thread.

#include "DateUtils.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

enum TPartKind { ckMinute, ckHour, ckDayOfTheMonth, ckMonth, ckDayOfTheWeek, ckYear, ckSecond };

// The eight field texts of a plan: minute, hour, day of month, month, day of week, year, second,
// execution limit.
struct TPlan {
    std::array<QString, 8> parts;
};

// One field of a plan: the allowed values of one kind, sorted ascending without repeats.
class TCronPart {
public:
    // The kind's range of values and the text "*" (every value).
    explicit TCronPart(TPartKind aPartKind);

    QString Data() const { return FData; }
    // Parses Value when it differs from the current text. Raises EConvertError for a text that cannot
    // be read (an empty item, a number that is not a decimal integer, a name outside the month and
    // day-of-week fields, a step below 1); the part then keeps the new text and no values.
    void SetData(const QString& Value);
    // Parses Value whatever the current text is (the same rules and errors as SetData).
    void Parse(const QString& Value);
    TPartKind PartKind() const { return fPartKind; }
    quint16 ValidFrom() const { return FValidFrom; }
    quint16 ValidTo() const { return FValidTo; }
    // True when every value is allowed: the text held "*" or no value in range.
    bool Fullrange() const { return fFullrange || fRange.empty(); }
    const std::vector<quint16>& Range() const { return fRange; }
    int Count() const { return int(fRange.size()); }
    // No values and no "*" (the text stays): allows every value.
    void Clear();
    // The first number the text writes (a value, or an end of a range; not a step) that lies outside the kind's
    // range, which the parse drops; none when there is no such number. For a text that Parse reads.
    std::optional<qint64> FirstValueOutOfRange() const;
    // The first item of the text written as a range whose end lies below its start ("22-2", "Fri-Mon/2"), which the
    // parse reads as its start alone; none when there is no such item. For a text that Parse reads.
    std::optional<QString> FirstReversedRange() const;
    // v itself when it is allowed; else the smallest allowed value above v; else (wrap-around) the
    // smallest allowed value, which the caller sees by the result being below v.
    int NextVal(int v) const;

private:
    QString FData;
    quint16 FValidFrom;
    quint16 FValidTo;
    TPartKind fPartKind;
    bool fFullrange = false;
    std::vector<quint16> fRange;
};

class TCronSchedulePlan {
public:
    TCronSchedulePlan();

    TCronPart& Second() { return FSecond; }
    TCronPart& Minute() { return FMinute; }
    TCronPart& Hour() { return FHour; }
    TCronPart& Month() { return FMonth; }
    TCronPart& Day_of_the_Month() { return FDayOfTheMonth; }
    TCronPart& Day_of_the_Week() { return FDayOfTheWeek; }
    TCronPart& Year() { return FYear; }
    const TCronPart& Second() const { return FSecond; }
    const TCronPart& Minute() const { return FMinute; }
    const TCronPart& Hour() const { return FHour; }
    const TCronPart& Month() const { return FMonth; }
    const TCronPart& Day_of_the_Month() const { return FDayOfTheMonth; }
    const TCronPart& Day_of_the_Week() const { return FDayOfTheWeek; }
    const TCronPart& Year() const { return FYear; }
    // The eighth field, kept for callers; the search does not use it.
    int ExecutionLimit() const { return fExecutionLimit; }
    void SetExecutionLimit(int Value) { fExecutionLimit = Value; }

    // Clears every part and sets ExecutionLimit to 0.
    void Clear();
    // Fills the parts from a cron text. Raises EConvertError for a text that cannot be read (an empty
    // or blank text, or a field as TCronPart::SetData says); the plan is then unusable until parsed
    // again. Parsing the same text twice gives the same plan.
    void Parse(const QString& CronPlan);
    // The next moment the plan allows, at least one second after the later of aBaseDate and
    // aValidFrom (milliseconds dropped): true with it in aNextDateTime; false when there is none up to
    // aValidTo (when above 0) or up to the year 3000.
    bool FindNextScheduleDate(TDateTime aBaseDate, TDateTime& aNextDateTime, TDateTime aValidFrom = 0,
                              TDateTime aValidTo = 0) const;

private:
    TCronPart FSecond;
    TCronPart FMinute;
    TCronPart FHour;
    TCronPart FMonth;
    TCronPart FDayOfTheMonth;
    TCronPart FDayOfTheWeek;
    TCronPart FYear;
    int fExecutionLimit = 0;
};
