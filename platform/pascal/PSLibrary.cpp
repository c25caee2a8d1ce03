// The compile side of the engine's own library (the implicit units System, SysUtils, DateUtils, StrUtils,
// Math and Variants): the intrinsics, the routines by their declarations, the exception classes, the types
// and constants. The interpreter binds each library routine by its name and overload index.

#include "PSCompilerCore.h"

namespace pascal {

namespace {

struct IntrinsicName {
    const char* name;
    Intrinsic which;
};

constexpr IntrinsicName kIntrinsics[] = {
    {"Length", Intrinsic::Length},     {"SetLength", Intrinsic::SetLength},   {"High", Intrinsic::High},
    {"Low", Intrinsic::Low},           {"Copy", Intrinsic::Copy},             {"Delete", Intrinsic::Delete},
    {"Insert", Intrinsic::Insert},     {"Inc", Intrinsic::Inc},               {"Dec", Intrinsic::Dec},
    {"Ord", Intrinsic::Ord},           {"Chr", Intrinsic::Chr},               {"Succ", Intrinsic::Succ},
    {"Pred", Intrinsic::Pred},         {"Odd", Intrinsic::Odd},               {"Abs", Intrinsic::Abs},
    {"Sqr", Intrinsic::Sqr},           {"Include", Intrinsic::Include},       {"Exclude", Intrinsic::Exclude},
    {"Assigned", Intrinsic::Assigned}, {"FreeAndNil", Intrinsic::FreeAndNil}, {"Str", Intrinsic::Str},
    {"Val", Intrinsic::Val},
};

const char* const kTypes[][2] = {
    {"TFloatFormat", "(ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency)"},
    {"TReplaceFlag", "(rfReplaceAll, rfIgnoreCase)"},
    {"TReplaceFlags", "set of TReplaceFlag"},
    {"TVarType", "Word"},
};

const char* const kRoutines[] = {
    // System
    "function Pi: Extended;",
    "function Sqrt(X: Extended): Extended;",
    "function Round(X: Extended): Int64;",
    "function Trunc(X: Extended): Int64;",
    "function Int(X: Extended): Extended;",
    "function Frac(X: Extended): Extended;",
    "function Exp(X: Extended): Extended;",
    "function Ln(X: Extended): Extended;",
    "function Sin(X: Extended): Extended;",
    "function Cos(X: Extended): Extended;",
    "function ArcTan(X: Extended): Extended;",
    "function UpCase(C: Char): Char;",
    "function StringOfChar(C: Char; Count: Integer): string;",
    "function Pos(const SubStr, S: string; Offset: Integer = 1): Integer;",
    "function Random: Extended; overload;",
    "function Random(ARange: Integer): Integer; overload;",
    "procedure Randomize;",
    "function Min(A, B: Integer): Integer; overload;",
    "function Min(A, B: Int64): Int64; overload;",
    "function Min(A, B: Extended): Extended; overload;",
    "function Max(A, B: Integer): Integer; overload;",
    "function Max(A, B: Int64): Int64; overload;",
    "function Max(A, B: Extended): Extended; overload;",
    // SysUtils
    "function IntToStr(Value: Integer): string; overload;",
    "function IntToStr(Value: Int64): string; overload;",
    "function IntToHex(Value: Integer; Digits: Integer): string; overload;",
    "function IntToHex(Value: Int64; Digits: Integer): string; overload;",
    "function StrToInt(const S: string): Integer;",
    "function StrToIntDef(const S: string; Default: Integer): Integer;",
    "function StrToInt64(const S: string): Int64;",
    "function StrToInt64Def(const S: string; Default: Int64): Int64;",
    "function TryStrToInt(const S: string; out Value: Integer): Boolean;",
    "function FloatToStr(Value: Extended): string;",
    "function FloatToStrF(Value: Extended; Format: TFloatFormat; Precision, Digits: Integer): string; overload;",
    "function FloatToStrF(Value: Currency; Format: TFloatFormat; Precision, Digits: Integer): string; overload;",
    "function FloatToStrF(Value: Variant; Format: TFloatFormat; Precision, Digits: Integer): string; overload;",
    "function FormatFloat(const Format: string; Value: Extended): string; overload;",
    "function FormatFloat(const Format: string; Value: Currency): string; overload;",
    "function FormatFloat(const Format: string; Value: Variant): string; overload;",
    "function StrToFloat(const S: string): Extended;",
    "function StrToFloatDef(const S: string; const Default: Extended): Extended;",
    "function TryStrToFloat(const S: string; out Value: Extended): Boolean; overload;",
    "function TryStrToFloat(const S: string; out Value: Double): Boolean; overload;",
    "function TryStrToFloat(const S: string; out Value: Single): Boolean; overload;",
    "function CurrToStr(Value: Currency): string;",
    "function StrToCurr(const S: string): Currency;",
    "function Format(const Format: string; const Args: array of const): string;",
    "function UpperCase(const S: string): string;",
    "function LowerCase(const S: string): string;",
    "function AnsiUpperCase(const S: string): string;",
    "function AnsiLowerCase(const S: string): string;",
    "function Trim(const S: string): string;",
    "function TrimLeft(const S: string): string;",
    "function TrimRight(const S: string): string;",
    "function CompareStr(const S1, S2: string): Integer;",
    "function CompareText(const S1, S2: string): Integer;",
    "function SameText(const S1, S2: string): Boolean;",
    "function AnsiCompareText(const S1, S2: string): Integer;",
    "function AnsiSameText(const S1, S2: string): Boolean;",
    "function QuotedStr(const S: string): string;",
    "function AnsiQuotedStr(const S: string; Quote: Char): string;",
    "function AnsiDequotedStr(const S: string; AQuote: Char): string;",
    "function StringReplace(const S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string;",
    "function AnsiPos(const Substr, S: string): Integer;",
    "function LastDelimiter(const Delimiters, S: string): Integer;",
    "function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string;",
    "function StrToBool(const S: string): Boolean;",
    "function StrToBoolDef(const S: string; const Default: Boolean): Boolean;",
    "procedure Abort;",
    "function IncludeTrailingPathDelimiter(const S: string): string;",
    "function ExcludeTrailingPathDelimiter(const S: string): string;",
    "function ExtractFilePath(const FileName: string): string;",
    "function ExtractFileDir(const FileName: string): string;",
    "function ExtractFileName(const FileName: string): string;",
    "function ExtractFileExt(const FileName: string): string;",
    "function ChangeFileExt(const FileName, Extension: string): string;",
    "function FileExists(const FileName: string): Boolean;",
    "function DirectoryExists(const Directory: string): Boolean;",
    "function ForceDirectories(const Dir: string): Boolean;",
    "function CreateDir(const Dir: string): Boolean;",
    "function RemoveDir(const Dir: string): Boolean;",
    "function DeleteFile(const FileName: string): Boolean;",
    "function RenameFile(const OldName, NewName: string): Boolean;",
    "function GetCurrentDir: string;",
    "function Now: TDateTime;",
    "function Date: TDateTime;",
    "function Time: TDateTime;",
    "function DateToStr(const DateTime: TDateTime): string;",
    "function TimeToStr(const DateTime: TDateTime): string;",
    "function DateTimeToStr(const DateTime: TDateTime): string;",
    "function StrToDate(const S: string): TDateTime;",
    "function StrToTime(const S: string): TDateTime;",
    "function StrToDateTime(const S: string): TDateTime;",
    "function FormatDateTime(const Format: string; DateTime: TDateTime): string;",
    "function EncodeDate(Year, Month, Day: Word): TDateTime;",
    "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;",
    "procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);",
    "procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
    "function TryEncodeDate(Year, Month, Day: Word; out Date: TDateTime): Boolean;",
    "function TryEncodeTime(Hour, Min, Sec, MSec: Word; out Time: TDateTime): Boolean;",
    "function DayOfWeek(const DateTime: TDateTime): Integer;",
    "function IsLeapYear(Year: Word): Boolean;",
    "function IncMonth(const DateTime: TDateTime; NumberOfMonths: Integer = 1): TDateTime;",
    "procedure Sleep(Milliseconds: Cardinal);",
    // DateUtils
    "function DateOf(const AValue: TDateTime): TDateTime;",
    "function TimeOf(const AValue: TDateTime): TDateTime;",
    "function EncodeDateTime(const AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word): TDateTime;",
    "procedure DecodeDateTime(const AValue: TDateTime; out AYear, AMonth, ADay, AHour, AMinute, ASecond, AMilliSecond: Word);",
    "function YearOf(const AValue: TDateTime): Word;",
    "function MonthOf(const AValue: TDateTime): Word;",
    "function WeekOf(const AValue: TDateTime): Word;",
    "function DayOf(const AValue: TDateTime): Word;",
    "function HourOf(const AValue: TDateTime): Word;",
    "function MinuteOf(const AValue: TDateTime): Word;",
    "function SecondOf(const AValue: TDateTime): Word;",
    "function MilliSecondOf(const AValue: TDateTime): Word;",
    "function IncYear(const AValue: TDateTime; const ANumberOfYears: Integer = 1): TDateTime;",
    "function IncDay(const AValue: TDateTime; const ANumberOfDays: Integer = 1): TDateTime;",
    "function IncHour(const AValue: TDateTime; const ANumberOfHours: Int64 = 1): TDateTime;",
    "function IncMinute(const AValue: TDateTime; const ANumberOfMinutes: Int64 = 1): TDateTime;",
    "function IncSecond(const AValue: TDateTime; const ANumberOfSeconds: Int64 = 1): TDateTime;",
    "function DaysBetween(const ANow, AThen: TDateTime): Integer;",
    "function HoursBetween(const ANow, AThen: TDateTime): Int64;",
    "function MinutesBetween(const ANow, AThen: TDateTime): Int64;",
    "function SecondsBetween(const ANow, AThen: TDateTime): Int64;",
    "function DaysInAMonth(const AYear, AMonth: Word): Word;",
    "function DayOfTheWeek(const AValue: TDateTime): Word;",
    "function StartOfTheDay(const AValue: TDateTime): TDateTime;",
    "function EndOfTheDay(const AValue: TDateTime): TDateTime;",
    "function DateTimeToUnix(const AValue: TDateTime): Int64;",
    "function UnixToDateTime(const AValue: Int64): TDateTime;",
    // StrUtils
    "function IfThen(AValue: Boolean; const ATrue: string; const AFalse: string = ''): string; overload;",
    "function LeftStr(const AText: string; const ACount: Integer): string;",
    "function RightStr(const AText: string; const ACount: Integer): string;",
    "function MidStr(const AText: string; const AStart, ACount: Integer): string;",
    "function ReverseString(const AText: string): string;",
    "function DupeString(const AText: string; ACount: Integer): string;",
    "function PosEx(const SubStr, S: string; Offset: Integer = 1): Integer;",
    "function StartsText(const ASubText, AText: string): Boolean;",
    "function EndsText(const ASubText, AText: string): Boolean;",
    "function ContainsText(const AText, ASubText: string): Boolean;",
    "function AnsiContainsText(const AText, ASubText: string): Boolean;",
    "function AnsiStartsText(const ASubText, AText: string): Boolean;",
    "function AnsiEndsText(const ASubText, AText: string): Boolean;",
    "function ReplaceStr(const AText, AFromText, AToText: string): string;",
    "function ReplaceText(const AText, AFromText, AToText: string): string;",
    // Math
    "function IfThen(AValue: Boolean; const ATrue: Integer; const AFalse: Integer = 0): Integer; overload;",
    "function IfThen(AValue: Boolean; const ATrue: Int64; const AFalse: Int64 = 0): Int64; overload;",
    "function IfThen(AValue: Boolean; const ATrue: Extended; const AFalse: Extended = 0): Extended; overload;",
    "function Ceil(const X: Extended): Integer;",
    "function Floor(const X: Extended): Integer;",
    "function Power(const Base, Exponent: Extended): Extended;",
    "function IntPower(const Base: Extended; const Exponent: Integer): Extended;",
    "function Log10(const X: Extended): Extended;",
    "function Log2(const X: Extended): Extended;",
    "function LogN(const Base, X: Extended): Extended;",
    "function Tan(const X: Extended): Extended;",
    "function RoundTo(const AValue: Extended; const ADigit: Integer): Extended;",
    "function SimpleRoundTo(const AValue: Extended; const ADigit: Integer = -2): Extended;",
    "function Sign(const AValue: Integer): Integer; overload;",
    "function Sign(const AValue: Int64): Integer; overload;",
    "function Sign(const AValue: Extended): Integer; overload;",
    "function IsNan(const AValue: Extended): Boolean;",
    "function IsInfinite(const AValue: Extended): Boolean;",
    "function InRange(const AValue, AMin, AMax: Integer): Boolean; overload;",
    "function InRange(const AValue, AMin, AMax: Int64): Boolean; overload;",
    "function InRange(const AValue, AMin, AMax: Extended): Boolean; overload;",
    "function EnsureRange(const AValue, AMin, AMax: Integer): Integer; overload;",
    "function EnsureRange(const AValue, AMin, AMax: Int64): Int64; overload;",
    "function EnsureRange(const AValue, AMin, AMax: Extended): Extended; overload;",
    // Variants
    "function Null: Variant;",
    "function Unassigned: Variant;",
    "function VarIsNull(const V: Variant): Boolean;",
    "function VarIsEmpty(const V: Variant): Boolean;",
    "function VarType(const V: Variant): TVarType;",
    "function VarToStr(const V: Variant): string;",
    "function VarToStrDef(const V: Variant; const ADefault: string): string;",
    "function VarIsArray(const A: Variant): Boolean;",
    "function VarArrayOf(const Values: array of Variant): Variant;",
    "function VarArrayCreate(const Bounds: array of Integer; AVarType: TVarType): Variant;",
    "function VarArrayLowBound(const A: Variant; Dim: Integer): Integer;",
    "function VarArrayHighBound(const A: Variant; Dim: Integer): Integer;",
    "function VarIsNumeric(const V: Variant): Boolean;",
    "function VarIsStr(const V: Variant): Boolean;",
    "function VarAsType(const V: Variant; AVarType: TVarType): Variant;",
};

struct IntegerConstant {
    const char* name;
    qint64 value;
};

constexpr IntegerConstant kIntegerConstants[] = {
    {"MaxInt", 2147483647}, {"MaxLongInt", 2147483647},
    {"varEmpty", 0},        {"varNull", 1},        {"varSmallint", 2}, {"varInteger", 3},  {"varSingle", 4},
    {"varDouble", 5},       {"varCurrency", 6},    {"varDate", 7},     {"varOleStr", 8},   {"varBoolean", 11},
    {"varVariant", 12},     {"varShortInt", 16},   {"varByte", 17},    {"varWord", 18},    {"varLongWord", 19},
    {"varInt64", 20},       {"varString", 256},    {"varUString", 258}, {"varTypeMask", 0x0FFF},
    {"varArray", 0x2000},
};

// The exception classes, each under the one before it in its chain (parent first).
const char* const kExceptionClasses[][2] = {
    {"EAbort", "Exception"},
    {"EConvertError", "Exception"},
    {"EListError", "Exception"},
    {"EStringListError", "Exception"},
    {"EInOutError", "Exception"},
    {"EStreamError", "Exception"},
    {"EFOpenError", "EStreamError"},
    {"EFCreateError", "EStreamError"},
    {"EReadError", "EStreamError"},
    {"EWriteError", "EStreamError"},
    {"EInvalidOperation", "Exception"},
    {"EInvalidArgument", "Exception"},
    {"EOSError", "Exception"},
    {"EAssertionFailed", "Exception"},
    {"EAbstractError", "Exception"},
    {"EIntError", "Exception"},
    {"EDivByZero", "EIntError"},
    {"ERangeError", "EIntError"},
    {"EMathError", "Exception"},
    {"EZeroDivide", "EMathError"},
    {"EInvalidOp", "EMathError"},
    {"EOverflow", "EMathError"},
    {"EInvalidCast", "Exception"},
    {"EAccessViolation", "Exception"},
    {"EStackOverflow", "Exception"},
    {"EHeapException", "Exception"},
    {"EOutOfMemory", "EHeapException"},
    {"EVariantError", "Exception"},
    {"EVariantTypeCastError", "EVariantError"},
    {"EClassNotFound", "Exception"},
};

} // namespace

void Compiler::declareLibrary()
{
    scope = &libraryScope;
    auto symbol = [&](SymKind kind, const char* name) {
        Symbol* s = declare(kind, QString::fromLatin1(name), {}, false);
        Q_ASSERT(s);
        s->origin = Origin::Library;
        return s;
    };
    for (const IntrinsicName& i : kIntrinsics)
        symbol(SymKind::Intrinsic, i.name)->intrinsic = i.which;
    symbol(SymKind::Special, "Exit")->special = Special::Exit;
    symbol(SymKind::Special, "Break")->special = Special::Break;
    symbol(SymKind::Special, "Continue")->special = Special::Continue;

    for (const char* name : {"False", "True"}) {
        Symbol* s = symbol(SymKind::Constant, name);
        s->type = t.Boolean;
        s->value = ConstValue::ofInt(name[0] == 'T');
    }
    for (const IntegerConstant& c : kIntegerConstants) {
        Symbol* s = symbol(SymKind::Constant, c.name);
        s->type = t.Integer;
        s->value = ConstValue::ofInt(c.value);
    }
    Symbol* pathDelim = symbol(SymKind::Constant, "PathDelim");
    pathDelim->type = t.Char;
    pathDelim->value = ConstValue::ofInt('/');
    Symbol* lineBreak = symbol(SymKind::Constant, "sLineBreak");
    lineBreak->type = t.String;
    lineBreak->value = ConstValue::ofString(QStringLiteral("\r\n"));

    for (const auto& type : kTypes) {
        const Type* declared = declareTypeText(QString::fromLatin1(type[0]), QString::fromLatin1(type[1]), Origin::Library);
        Q_ASSERT(declared);
        (void)declared;
    }

    // TObject and the exceptions
    ClassInfo* object = declareClass(nullptr, QStringLiteral("TObject"), Origin::Library);
    for (const char* text : {"constructor Create;", "procedure Free;", "function ClassName: string;",
                             "function ClassNameIs(const Name: string): Boolean;"})
        declareMethodText(object, QString::fromLatin1(text));
    ClassInfo* exception = declareClass(object, QStringLiteral("Exception"), Origin::Library);
    declareMethodText(exception, QStringLiteral("constructor Create(const Msg: string);"));
    declareMethodText(exception, QStringLiteral("constructor CreateFmt(const Msg: string; const Args: array of const);"));
    auto message = std::make_unique<Property>();
    message->name = QStringLiteral("Message");
    message->type = t.String;
    message->typeName = QStringLiteral("string");
    message->owner = exception->type;
    message->index = 0;
    exception->properties.push_back(std::move(message));
    for (const auto& pair : kExceptionClasses) {
        ClassInfo* parent = findClassByName(QString::fromLatin1(pair[1]));
        ClassInfo* declared = declareClass(parent, QString::fromLatin1(pair[0]), Origin::Library);
        Q_ASSERT(declared);
        (void)declared;
    }

    for (const char* text : kRoutines) {
        const Routine* r = declareRoutineText(QString::fromLatin1(text), Origin::Library);
        Q_ASSERT_X(r, "declareLibrary", text);
        (void)r;
    }
}

} // namespace pascal
