// The run side of the engine's own library: each routine the compiler declares (PSLibrary.cpp) bound by its
// name and overload index. What platform/rtl has is called, not rewritten, so formatting follows the
// process-wide FormatSettings. Every routine that ignores letter case (StringReplace with rfIgnoreCase,
// ReplaceText, StartsText, EndsText, ContainsText and their Ansi forms, AnsiSameText, AnsiCompareText) folds by
// Turkish rules (AnsiUpperCase): I and ı are one letter, İ and i another.

#include "PSInterpreter.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>

namespace pascal {

namespace {

using A = Value*;
using R = Value&;
using I = Interpreter&;

Value& out(A a, int i)
{
    return a[i].ref ? *a[i].ref : a[i];
}

double dt(const Value& v)
{
    return double(v.f);
}

[[noreturn]] void mathError(I ip, const char* cls, const char* text)
{
    ip.raise(QString::fromLatin1(cls), QString::fromLatin1(text));
}

long double checkedMath(I ip, long double r, long double x)
{
    if (std::isnan(r) && !std::isnan(x))
        mathError(ip, "EInvalidOp", "Invalid floating point operation");
    if (std::isinf(r) && std::isfinite(x))
        mathError(ip, "EOverflow", "Floating point overflow");
    return r;
}

int posOf(const QString& sub, const QString& s, qint64 offset, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    return int(s.indexOf(sub, qsizetype(offset - 1), cs) + 1);
}

bool startsText(const QString& sub, const QString& text)
{
    return AnsiUpperCase(text).startsWith(AnsiUpperCase(sub));
}

bool endsText(const QString& sub, const QString& text)
{
    return AnsiUpperCase(text).endsWith(AnsiUpperCase(sub));
}

QString replaceText(const QString& s, const QString& from, const QString& to, bool all, bool ignoreCase)
{
    if (from.isEmpty())
        return s;
    const QString haystack = ignoreCase ? AnsiCaseFold(s) : s;
    const QString needle = ignoreCase ? AnsiCaseFold(from) : from;
    QString result;
    qsizetype at = 0;
    for (;;) {
        const qsizetype found = haystack.indexOf(needle, at);
        if (found < 0)
            break;
        result += QStringView(s).mid(at, found - at);
        result += to;
        at = found + from.size();
        if (!all)
            break;
    }
    result += QStringView(s).mid(at);
    return result;
}

// "True", "False" (letter case ignored) or a number (non-zero is true).
bool parseBool(const QString& text, qint64& value)
{
    const QString s = text.trimmed();
    qint64 n = 0;
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = 1;
    else if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = 0;
    else if (TryStrToInt64(s, n))
        value = n != 0;
    else
        return false;
    return true;
}

constexpr double kMsPerDay = 86400000.0;

struct LibraryEntry {
    const char* name;
    LibraryFn fn;
};

// In the order of the declarations: a name's n-th entry is its n-th overload.
const LibraryEntry kLibrary[] = {
    // System
    {"Pi", [](I, A, R r) { r.f = 3.14159265358979323846264338327950288L; }},
    {"Sqrt", [](I ip, A a, R r) {
         if (a[0].f < 0)
             mathError(ip, "EInvalidOp", "Invalid floating point operation");
         r.f = std::sqrt(a[0].f);
     }},
    {"Round", [](I ip, A a, R r) {
         if (!std::isfinite(a[0].f) || std::fabs(a[0].f) > 9.2e18L)
             mathError(ip, "EInvalidOp", "Invalid floating point operation");
         r.i = qint64(std::nearbyintl(a[0].f));
     }},
    {"Trunc", [](I ip, A a, R r) {
         if (!std::isfinite(a[0].f) || std::fabs(a[0].f) > 9.2e18L)
             mathError(ip, "EInvalidOp", "Invalid floating point operation");
         r.i = qint64(std::truncl(a[0].f));
     }},
    {"Int", [](I, A a, R r) { r.f = std::truncl(a[0].f); }},
    {"Frac", [](I, A a, R r) { r.f = a[0].f - std::truncl(a[0].f); }},
    {"Exp", [](I ip, A a, R r) { r.f = checkedMath(ip, std::exp(a[0].f), a[0].f); }},
    {"Ln", [](I ip, A a, R r) {
         if (a[0].f <= 0)
             mathError(ip, a[0].f == 0 ? "EZeroDivide" : "EInvalidOp",
                       a[0].f == 0 ? "Floating point division by zero" : "Invalid floating point operation");
         r.f = std::log(a[0].f);
     }},
    {"Sin", [](I, A a, R r) { r.f = std::sin(a[0].f); }},
    {"Cos", [](I, A a, R r) { r.f = std::cos(a[0].f); }},
    {"ArcTan", [](I, A a, R r) { r.f = std::atan(a[0].f); }},
    {"UpCase", [](I, A a, R r) { r.i = (a[0].i >= 'a' && a[0].i <= 'z') ? a[0].i - 32 : a[0].i; }},
    {"StringOfChar", [](I, A a, R r) { r.s = StringOfChar(QChar(char16_t(a[0].i)), int(std::max<qint64>(a[1].i, 0))); }},
    {"Pos", [](I, A a, R r) { r.i = posOf(a[0].s, a[1].s, a[2].i); }},
    {"Random", [](I, A, R r) { r.f = QRandomGenerator::global()->generateDouble(); }},
    {"Random", [](I, A a, R r) { r.i = a[0].i > 0 ? QRandomGenerator::global()->bounded(int(a[0].i)) : 0; }},
    {"Randomize", [](I, A, R) {}},
    {"Min", [](I, A a, R r) { r.i = std::min(a[0].i, a[1].i); }},
    {"Min", [](I, A a, R r) { r.i = std::min(a[0].i, a[1].i); }},
    {"Min", [](I, A a, R r) { r.f = std::min(a[0].f, a[1].f); }},
    {"Max", [](I, A a, R r) { r.i = std::max(a[0].i, a[1].i); }},
    {"Max", [](I, A a, R r) { r.i = std::max(a[0].i, a[1].i); }},
    {"Max", [](I, A a, R r) { r.f = std::max(a[0].f, a[1].f); }},
    // SysUtils
    {"IntToStr", [](I, A a, R r) { r.s = IntToStr(a[0].i); }},
    {"IntToStr", [](I, A a, R r) { r.s = IntToStr(a[0].i); }},
    {"IntToHex", [](I, A a, R r) { r.s = IntToHex(qint64(quint32(a[0].i)), int(a[1].i)); }}, // an Integer's 32 bits
    {"IntToHex", [](I, A a, R r) { r.s = IntToHex(a[0].i, int(a[1].i)); }},
    {"StrToInt", [](I, A a, R r) { r.i = StrToInt(a[0].s); }},
    {"StrToIntDef", [](I, A a, R r) { r.i = StrToIntDef(a[0].s, int(a[1].i)); }},
    {"StrToInt64", [](I, A a, R r) { r.i = StrToInt64(a[0].s); }},
    {"StrToInt64Def", [](I, A a, R r) { r.i = StrToInt64Def(a[0].s, a[1].i); }},
    {"TryStrToInt", [](I, A a, R r) {
         int v = 0;
         r.i = TryStrToInt(a[0].s, v);
         out(a, 1).i = v;
     }},
    {"FloatToStr", [](I, A a, R r) { r.s = floatToStr(a[0].f); }},
    {"FloatToStrF", [](I, A a, R r) {
         r.s = rtl::ExtendedToStrF(a[0].f, TFloatFormat(a[1].i), int(a[2].i), int(a[3].i));
     }},
    {"FloatToStrF", [](I, A a, R r) {
         r.s = rtl::CurrencyToStrF(a[0].i, TFloatFormat(a[1].i), int(a[2].i), int(a[3].i));
     }},
    // a Variant's amount as the Currency overload shows it, any other number as the Extended one
    {"FloatToStrF", [](I ip, A a, R r) {
         const TFloatFormat format = TFloatFormat(a[1].i);
         r.s = a[0].vt == kVarCurrency ? rtl::CurrencyToStrF(a[0].i, format, int(a[2].i), int(a[3].i))
                                       : rtl::ExtendedToStrF(ip.variantToFloat(a[0]), format, int(a[2].i), int(a[3].i));
     }},
    {"FormatFloat", [](I, A a, R r) { r.s = rtl::FormatExtended(a[0].s, a[1].f); }},
    {"FormatFloat", [](I, A a, R r) { r.s = rtl::FormatCurrency(a[0].s, a[1].i); }},
    {"FormatFloat", [](I ip, A a, R r) {
         r.s = a[1].vt == kVarCurrency ? rtl::FormatCurrency(a[0].s, a[1].i) : rtl::FormatExtended(a[0].s, ip.variantToFloat(a[1]));
     }},
    // text is read into an Extended at its full precision, a Double's out parameter from the text itself
    {"StrToFloat", [](I, A a, R r) { r.f = rtl::StrToExtended(a[0].s); }},
    {"StrToFloatDef", [](I, A a, R r) {
         long double v = 0;
         r.f = rtl::TryStrToExtended(a[0].s, v) ? v : a[1].f;
     }},
    {"TryStrToFloat", [](I, A a, R r) {
         long double v = 0;
         r.i = rtl::TryStrToExtended(a[0].s, v);
         out(a, 1).f = v;
     }},
    {"TryStrToFloat", [](I, A a, R r) {
         double v = 0;
         r.i = TryStrToFloat(a[0].s, v);
         out(a, 1).f = v;
     }},
    {"TryStrToFloat", [](I, A a, R r) {
         long double v = 0;
         r.i = rtl::TryStrToExtended(a[0].s, v);
         out(a, 1).f = roundFloatTo(v, TypeKind::Single);
     }},
    {"CurrToStr", [](I, A a, R r) { r.s = rtl::CurrToStr(a[0].i); }},
    {"StrToCurr", [](I, A a, R r) { r.i = rtl::StrToCurr(a[0].s); }},
    {"Format", [](I, A a, R r) {
         QVariantList values;
         if (const auto* box = static_cast<const ArrayBox*>(a[1].p.get()))
             for (const Value& item : box->items)
                 values.push_back(formatArgument(item));
         r.s = Format(a[0].s, values);
     }},
    {"UpperCase", [](I, A a, R r) { r.s = UpperCase(a[0].s); }},
    {"LowerCase", [](I, A a, R r) { r.s = LowerCase(a[0].s); }},
    {"AnsiUpperCase", [](I, A a, R r) { r.s = AnsiUpperCase(a[0].s); }},
    {"AnsiLowerCase", [](I, A a, R r) { r.s = AnsiLowerCase(a[0].s); }},
    {"Trim", [](I, A a, R r) { r.s = Trim(a[0].s); }},
    {"TrimLeft", [](I, A a, R r) { r.s = TrimLeft(a[0].s); }},
    {"TrimRight", [](I, A a, R r) { r.s = TrimRight(a[0].s); }},
    {"CompareStr", [](I, A a, R r) { r.i = a[0].s.compare(a[1].s); }},
    {"CompareText", [](I, A a, R r) { r.i = CompareText(a[0].s, a[1].s); }},
    {"SameText", [](I, A a, R r) { r.i = SameText(a[0].s, a[1].s); }},
    {"AnsiCompareText", [](I, A a, R r) { r.i = AnsiCompareText(a[0].s, a[1].s); }},
    {"AnsiSameText", [](I, A a, R r) { r.i = AnsiSameText(a[0].s, a[1].s); }},
    {"QuotedStr", [](I, A a, R r) { r.s = QuotedStr(a[0].s); }},
    {"AnsiQuotedStr", [](I, A a, R r) { r.s = AnsiQuotedStr(a[0].s, QChar(char16_t(a[1].i))); }},
    {"AnsiDequotedStr", [](I, A a, R r) { r.s = AnsiDequotedStr(a[0].s, QChar(char16_t(a[1].i))); }},
    {"StringReplace", [](I, A a, R r) {
         const auto& bits = a[3].p ? static_cast<const SetBox*>(a[3].p.get())->bits : std::bitset<256>();
         r.s = replaceText(a[0].s, a[1].s, a[2].s, bits.test(0), bits.test(1));
     }},
    {"AnsiPos", [](I, A a, R r) { r.i = posOf(a[0].s, a[1].s, 1); }},
    {"LastDelimiter", [](I, A a, R r) {
         r.i = 0;
         for (qsizetype i = a[1].s.size() - 1; i >= 0; --i)
             if (a[0].s.contains(a[1].s.at(i))) {
                 r.i = i + 1;
                 break;
             }
     }},
    {"BoolToStr", [](I, A a, R r) {
         r.s = a[1].i ? (a[0].i ? QStringLiteral("True") : QStringLiteral("False"))
                      : (a[0].i ? QStringLiteral("-1") : QStringLiteral("0"));
     }},
    {"StrToBool", [](I ip, A a, R r) {
         if (!parseBool(a[0].s, r.i))
             ip.raise(QStringLiteral("EConvertError"), QStringLiteral("'%1' is not a valid boolean value").arg(a[0].s));
     }},
    {"StrToBoolDef", [](I, A a, R r) {
         if (!parseBool(a[0].s, r.i))
             r.i = a[1].i;
     }},
    {"Abort", [](I ip, A, R) { ip.raise(QStringLiteral("EAbort"), QStringLiteral("Operation aborted")); }},
    {"IncludeTrailingPathDelimiter", [](I, A a, R r) { r.s = IncludeTrailingPathDelimiter(a[0].s); }},
    {"ExcludeTrailingPathDelimiter", [](I, A a, R r) { r.s = ExcludeTrailingPathDelimiter(a[0].s); }},
    {"ExtractFilePath", [](I, A a, R r) { r.s = ExtractFilePath(a[0].s); }},
    {"ExtractFileDir", [](I, A a, R r) { r.s = ExtractFileDir(a[0].s); }},
    {"ExtractFileName", [](I, A a, R r) { r.s = ExtractFileName(a[0].s); }},
    {"ExtractFileExt", [](I, A a, R r) { r.s = ExtractFileExt(a[0].s); }},
    {"ChangeFileExt", [](I, A a, R r) { r.s = ChangeFileExt(a[0].s, a[1].s); }},
    {"FileExists", [](I, A a, R r) { r.i = FileExists(a[0].s); }},
    {"DirectoryExists", [](I, A a, R r) { r.i = DirectoryExists(a[0].s); }},
    {"ForceDirectories", [](I, A a, R r) { r.i = ForceDirectories(a[0].s); }},
    {"CreateDir", [](I, A a, R r) { r.i = !a[0].s.isEmpty() && QDir().mkdir(a[0].s); }},
    {"RemoveDir", [](I, A a, R r) { r.i = !a[0].s.isEmpty() && QDir().rmdir(a[0].s); }},
    {"DeleteFile", [](I, A a, R r) { r.i = DeleteFile(a[0].s); }},
    {"RenameFile", [](I, A a, R r) { r.i = !QFile::exists(a[1].s) && QFile::rename(a[0].s, a[1].s); }},
    {"GetCurrentDir", [](I, A, R r) { r.s = QDir::currentPath(); }},
    {"Now", [](I, A, R r) { r.f = Now(); }},
    {"Date", [](I, A, R r) { r.f = Date(); }},
    {"Time", [](I, A, R r) { r.f = Time(); }},
    {"DateToStr", [](I, A a, R r) { r.s = DateToStr(dt(a[0])); }},
    {"TimeToStr", [](I, A a, R r) { r.s = TimeToStr(dt(a[0])); }},
    {"DateTimeToStr", [](I, A a, R r) { r.s = DateTimeToStr(dt(a[0])); }},
    {"StrToDate", [](I, A a, R r) { r.f = StrToDate(a[0].s); }},
    {"StrToTime", [](I, A a, R r) { r.f = StrToTime(a[0].s); }},
    {"StrToDateTime", [](I, A a, R r) { r.f = StrToDateTime(a[0].s); }},
    {"FormatDateTime", [](I, A a, R r) { r.s = FormatDateTime(a[0].s, dt(a[1])); }},
    {"EncodeDate", [](I, A a, R r) { r.f = EncodeDate(int(a[0].i), int(a[1].i), int(a[2].i)); }},
    {"EncodeTime", [](I, A a, R r) { r.f = EncodeTime(int(a[0].i), int(a[1].i), int(a[2].i), int(a[3].i)); }},
    {"DecodeDate", [](I, A a, R) {
         int y = 0, m = 0, d = 0;
         DecodeDate(dt(a[0]), y, m, d);
         out(a, 1).i = y;
         out(a, 2).i = m;
         out(a, 3).i = d;
     }},
    {"DecodeTime", [](I, A a, R) {
         int h = 0, n = 0, s = 0, ms = 0;
         DecodeTime(dt(a[0]), h, n, s, ms);
         out(a, 1).i = h;
         out(a, 2).i = n;
         out(a, 3).i = s;
         out(a, 4).i = ms;
     }},
    {"TryEncodeDate", [](I, A a, R r) {
         TDateTime v = 0;
         r.i = TryEncodeDate(int(a[0].i), int(a[1].i), int(a[2].i), v);
         if (r.i)
             out(a, 3).f = v;
     }},
    {"TryEncodeTime", [](I, A a, R r) {
         TDateTime v = 0;
         r.i = TryEncodeTime(int(a[0].i), int(a[1].i), int(a[2].i), int(a[3].i), v);
         if (r.i)
             out(a, 4).f = v;
     }},
    {"DayOfWeek", [](I, A a, R r) { r.i = DayOfWeek(dt(a[0])); }},
    {"IsLeapYear", [](I, A a, R r) { r.i = IsLeapYear(int(a[0].i)); }},
    {"IncMonth", [](I, A a, R r) { r.f = IncMonth(dt(a[0]), int(a[1].i)); }},
    {"Sleep", [](I, A a, R) { QThread::msleep(quint32(a[0].i)); }},
    // DateUtils
    {"DateOf", [](I, A a, R r) { r.f = DateOf(dt(a[0])); }},
    {"TimeOf", [](I, A a, R r) { r.f = TimeOf(dt(a[0])); }},
    {"EncodeDateTime", [](I, A a, R r) {
         r.f = EncodeDateTime(int(a[0].i), int(a[1].i), int(a[2].i), int(a[3].i), int(a[4].i), int(a[5].i), int(a[6].i));
     }},
    {"DecodeDateTime", [](I, A a, R) {
         int v[7] = {};
         DecodeDateTime(dt(a[0]), v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
         for (int i = 0; i < 7; ++i)
             out(a, i + 1).i = v[i];
     }},
    {"YearOf", [](I, A a, R r) { r.i = YearOf(dt(a[0])); }},
    {"MonthOf", [](I, A a, R r) { r.i = MonthOf(dt(a[0])); }},
    {"WeekOf", [](I, A a, R r) { r.i = WeekOf(dt(a[0])); }},
    {"DayOf", [](I, A a, R r) { r.i = DayOf(dt(a[0])); }},
    {"HourOf", [](I, A a, R r) { r.i = HourOf(dt(a[0])); }},
    {"MinuteOf", [](I, A a, R r) { r.i = MinuteOf(dt(a[0])); }},
    {"SecondOf", [](I, A a, R r) { r.i = SecondOf(dt(a[0])); }},
    {"MilliSecondOf", [](I, A a, R r) { r.i = MilliSecondOf(dt(a[0])); }},
    {"IncYear", [](I, A a, R r) { r.f = IncYear(dt(a[0]), int(a[1].i)); }},
    {"IncDay", [](I, A a, R r) { r.f = IncDay(dt(a[0]), int(a[1].i)); }},
    {"IncHour", [](I, A a, R r) { r.f = IncHour(dt(a[0]), a[1].i); }},
    {"IncMinute", [](I, A a, R r) { r.f = IncMinute(dt(a[0]), a[1].i); }},
    {"IncSecond", [](I, A a, R r) { r.f = IncSecond(dt(a[0]), a[1].i); }},
    {"DaysBetween", [](I, A a, R r) { r.i = DaysBetween(dt(a[0]), dt(a[1])); }},
    {"HoursBetween", [](I, A a, R r) { r.i = HoursBetween(dt(a[0]), dt(a[1])); }},
    {"MinutesBetween", [](I, A a, R r) { r.i = MinutesBetween(dt(a[0]), dt(a[1])); }},
    {"SecondsBetween", [](I, A a, R r) { r.i = SecondsBetween(dt(a[0]), dt(a[1])); }},
    {"DaysInAMonth", [](I, A a, R r) { r.i = DaysInAMonth(int(a[0].i), int(a[1].i)); }},
    {"DayOfTheWeek", [](I, A a, R r) { r.i = DayOfTheWeek(dt(a[0])); }},
    {"StartOfTheDay", [](I, A a, R r) { r.f = DateOf(dt(a[0])); }},
    {"EndOfTheDay", [](I, A a, R r) { r.f = DateOf(dt(a[0])) + (kMsPerDay - 1) / kMsPerDay; }},
    {"DateTimeToUnix", [](I, A a, R r) {
         r.i = qint64(std::floor((a[0].f - 25569.0L) * 86400.0L + 0.5L / 1000.0L));
     }},
    {"UnixToDateTime", [](I, A a, R r) { r.f = double(a[0].i) / 86400.0 + 25569.0; }},
    // StrUtils
    {"IfThen", [](I, A a, R r) { r.s = a[0].i ? a[1].s : a[2].s; }},
    {"LeftStr", [](I, A a, R r) { r.s = a[0].s.left(qsizetype(std::max<qint64>(a[1].i, 0))); }},
    {"RightStr", [](I, A a, R r) { r.s = a[0].s.right(qsizetype(std::max<qint64>(a[1].i, 0))); }},
    {"MidStr", [](I, A a, R r) {
         const qint64 start = std::max<qint64>(a[1].i, 1);
         r.s = a[2].i > 0 && start <= a[0].s.size() ? a[0].s.mid(qsizetype(start - 1), qsizetype(std::min<qint64>(a[2].i, a[0].s.size()))) : QString();
     }},
    {"ReverseString", [](I, A a, R r) {
         r.s = a[0].s;
         std::reverse(r.s.begin(), r.s.end());
     }},
    {"DupeString", [](I, A a, R r) { r.s = a[1].i > 0 ? a[0].s.repeated(qsizetype(a[1].i)) : QString(); }},
    {"PosEx", [](I, A a, R r) { r.i = posOf(a[0].s, a[1].s, a[2].i); }},
    {"StartsText", [](I, A a, R r) { r.i = startsText(a[0].s, a[1].s); }},
    {"EndsText", [](I, A a, R r) { r.i = endsText(a[0].s, a[1].s); }},
    {"ContainsText", [](I, A a, R r) { r.i = AnsiUpperCase(a[0].s).contains(AnsiUpperCase(a[1].s)); }},
    {"AnsiContainsText", [](I, A a, R r) { r.i = AnsiUpperCase(a[0].s).contains(AnsiUpperCase(a[1].s)); }},
    {"AnsiStartsText", [](I, A a, R r) { r.i = startsText(a[0].s, a[1].s); }},
    {"AnsiEndsText", [](I, A a, R r) { r.i = endsText(a[0].s, a[1].s); }},
    {"ReplaceStr", [](I, A a, R r) { r.s = replaceText(a[0].s, a[1].s, a[2].s, true, false); }},
    {"ReplaceText", [](I, A a, R r) { r.s = replaceText(a[0].s, a[1].s, a[2].s, true, true); }},
    // Math
    {"IfThen", [](I, A a, R r) { r.i = a[0].i ? a[1].i : a[2].i; }},
    {"IfThen", [](I, A a, R r) { r.i = a[0].i ? a[1].i : a[2].i; }},
    {"IfThen", [](I, A a, R r) { r.f = a[0].i ? a[1].f : a[2].f; }},
    {"Ceil", [](I ip, A a, R r) {
         const long double c = std::ceil(a[0].f);
         if (!std::isfinite(c) || c > 2147483647.0L || c < -2147483648.0L)
             mathError(ip, "EInvalidOp", "Invalid floating point operation");
         r.i = qint64(c);
     }},
    {"Floor", [](I ip, A a, R r) {
         const long double c = std::floor(a[0].f);
         if (!std::isfinite(c) || c > 2147483647.0L || c < -2147483648.0L)
             mathError(ip, "EInvalidOp", "Invalid floating point operation");
         r.i = qint64(c);
     }},
    {"Power", [](I ip, A a, R r) {
         if (a[0].f == 0 && a[1].f < 0)
             mathError(ip, "EZeroDivide", "Floating point division by zero");
         r.f = checkedMath(ip, std::pow(a[0].f, a[1].f), a[0].f + a[1].f);
     }},
    {"IntPower", [](I ip, A a, R r) {
         if (a[0].f == 0 && a[1].i < 0)
             mathError(ip, "EZeroDivide", "Floating point division by zero");
         r.f = checkedMath(ip, std::pow(a[0].f, static_cast<long double>(a[1].i)), a[0].f);
     }},
    {"Log10", [](I ip, A a, R r) { r.f = checkedMath(ip, a[0].f == 0 ? -INFINITY : std::log10(a[0].f), a[0].f); }},
    {"Log2", [](I ip, A a, R r) { r.f = checkedMath(ip, a[0].f == 0 ? -INFINITY : std::log2(a[0].f), a[0].f); }},
    {"LogN", [](I ip, A a, R r) { r.f = checkedMath(ip, std::log(a[1].f) / std::log(a[0].f), a[0].f + a[1].f); }},
    {"Tan", [](I, A a, R r) { r.f = std::tan(a[0].f); }},
    {"RoundTo", [](I, A a, R r) {
         const long double scale = std::pow(10.0L, static_cast<long double>(a[1].i));
         r.f = std::nearbyintl(a[0].f / scale) * scale;
     }},
    {"SimpleRoundTo", [](I, A a, R r) {
         const long double scale = std::pow(10.0L, static_cast<long double>(-a[1].i));
         const long double x = a[0].f * scale;
         r.f = (x < 0 ? std::ceil(x - 0.5L) : std::floor(x + 0.5L)) / scale;
     }},
    {"Sign", [](I, A a, R r) { r.i = (a[0].i > 0) - (a[0].i < 0); }},
    {"Sign", [](I, A a, R r) { r.i = (a[0].i > 0) - (a[0].i < 0); }},
    {"Sign", [](I, A a, R r) { r.i = (a[0].f > 0) - (a[0].f < 0); }},
    {"IsNan", [](I, A a, R r) { r.i = std::isnan(a[0].f); }},
    {"IsInfinite", [](I, A a, R r) { r.i = std::isinf(a[0].f); }},
    {"InRange", [](I, A a, R r) { r.i = a[0].i >= a[1].i && a[0].i <= a[2].i; }},
    {"InRange", [](I, A a, R r) { r.i = a[0].i >= a[1].i && a[0].i <= a[2].i; }},
    {"InRange", [](I, A a, R r) { r.i = a[0].f >= a[1].f && a[0].f <= a[2].f; }},
    {"EnsureRange", [](I, A a, R r) { r.i = a[0].i < a[1].i ? a[1].i : a[0].i > a[2].i ? a[2].i : a[0].i; }},
    {"EnsureRange", [](I, A a, R r) { r.i = a[0].i < a[1].i ? a[1].i : a[0].i > a[2].i ? a[2].i : a[0].i; }},
    {"EnsureRange", [](I, A a, R r) { r.f = a[0].f < a[1].f ? a[1].f : a[0].f > a[2].f ? a[2].f : a[0].f; }},
    // Variants
    {"Null", [](I, A, R r) { r.vt = kVarNull; }},
    {"Unassigned", [](I, A, R r) { r.vt = kVarEmpty; }},
    {"VarIsNull", [](I, A a, R r) { r.i = a[0].vt == kVarNull; }},
    {"VarIsEmpty", [](I, A a, R r) { r.i = a[0].vt == kVarEmpty; }},
    {"VarType", [](I, A a, R r) { r.i = a[0].vt; }},
    {"VarToStr", [](I ip, A a, R r) { r.s = a[0].vt == kVarNull ? QString() : ip.variantToString(a[0]); }},
    {"VarToStrDef", [](I ip, A a, R r) {
         r.s = (a[0].vt == kVarNull || a[0].vt == kVarEmpty) ? a[1].s : ip.variantToString(a[0]);
     }},
    {"VarIsArray", [](I, A a, R r) { r.i = (a[0].vt & kVarArray) != 0; }},
    {"VarArrayOf", [](I, A a, R r) {
         auto box = std::make_shared<ArrayBox>();
         if (const auto* src = static_cast<const ArrayBox*>(a[0].p.get()))
             box->items = src->items;
         r.vt = kVarArray | kVarVariant;
         r.p = std::move(box);
     }},
    {"VarArrayCreate", [](I ip, A a, R r) {
         const auto* bounds = static_cast<const ArrayBox*>(a[0].p.get());
         if (!bounds || bounds->items.size() != 2 || bounds->items[1].i < bounds->items[0].i - 1)
             ip.raise(QStringLiteral("EVariantError"), QStringLiteral("Invalid variant array bounds"));
         auto box = std::make_shared<ArrayBox>();
         box->low = bounds->items[0].i;
         box->items.resize(size_t(bounds->items[1].i - bounds->items[0].i + 1));
         r.vt = quint16(kVarArray | (a[1].i & 0x0FFF));
         r.p = std::move(box);
     }},
    {"VarArrayLowBound", [](I ip, A a, R r) {
         if (!(a[0].vt & kVarArray) || a[1].i != 1)
             ip.raise(QStringLiteral("EVariantError"), QStringLiteral("Variant array index out of bounds"));
         r.i = static_cast<const ArrayBox*>(a[0].p.get())->low;
     }},
    {"VarArrayHighBound", [](I ip, A a, R r) {
         if (!(a[0].vt & kVarArray) || a[1].i != 1)
             ip.raise(QStringLiteral("EVariantError"), QStringLiteral("Variant array index out of bounds"));
         const auto* box = static_cast<const ArrayBox*>(a[0].p.get());
         r.i = box->low + qint64(box->items.size()) - 1;
     }},
    {"VarIsNumeric", [](I, A a, R r) {
         const quint16 vt = a[0].vt;
         r.i = vt == kVarSmallint || vt == kVarInteger || vt == kVarSingle || vt == kVarDouble || vt == kVarCurrency ||
               vt == kVarShortInt || vt == kVarByte || vt == kVarWord || vt == kVarLongWord || vt == kVarInt64;
     }},
    {"VarIsStr", [](I, A a, R r) { r.i = a[0].vt == kVarOleStr || a[0].vt == kVarString || a[0].vt == kVarUString; }},
    {"VarAsType", [](I ip, A a, R r) {
         const quint16 target = quint16(a[1].i);
         r.vt = target;
         switch (target) {
         case kVarEmpty: case kVarNull: break;
         case kVarBoolean: r.i = ip.variantToBool(a[0]); break;
         case kVarSmallint: case kVarInteger: case kVarShortInt: case kVarByte: case kVarWord: case kVarLongWord:
         case kVarInt64: r.i = ip.variantToInt(a[0]); break;
         case kVarSingle: case kVarDouble: case kVarDate: r.f = ip.variantToFloat(a[0]); break;
         case kVarCurrency: r.i = ip.variantToCurrency(a[0]); break;
         case kVarOleStr: case kVarString: case kVarUString: r.s = ip.variantToString(a[0]); break;
         default:
             ip.raise(QStringLiteral("EVariantTypeCastError"), QStringLiteral("Invalid variant type conversion"));
         }
     }},
};

} // namespace

QString floatToStr(long double v)
{
    return rtl::ExtendedToStrF(v, ffGeneral, 15, 0);
}

QVariant formatArgument(const Value& item)
{
    switch (item.vt) {
    case kVarSingle: case kVarDouble: case kVarDate: return QVariant::fromValue(item.f);
    case kVarCurrency: return QVariant::fromValue(rtl::CurrencyAmount{item.i});
    default: return variantToQVariant(item);
    }
}

LibraryFn findLibraryRoutine(const QString& upperName, int overloadIndex)
{
    static const QHash<QString, std::vector<LibraryFn>> table = [] {
        QHash<QString, std::vector<LibraryFn>> t;
        for (const LibraryEntry& e : kLibrary)
            t[QString::fromLatin1(e.name).toUpper()].push_back(e.fn);
        return t;
    }();
    auto it = table.constFind(upperName);
    if (it == table.constEnd() || overloadIndex < 0 || size_t(overloadIndex) >= it->size())
        return nullptr;
    return (*it)[size_t(overloadIndex)];
}

} // namespace pascal
