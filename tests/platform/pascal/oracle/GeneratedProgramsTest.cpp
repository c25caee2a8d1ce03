// Generated programs over Variants and Variant arrays, each run by Free Pascal (`fpc -Mdelphiunicode -Cr`) and by
// the engine, their outputs compared line by line. A program is one procedure of numbered steps (assignment, var,
// out, value and const parameters, items and nested items as arguments, function results, Copy, VarArrayOf,
// swaps and sorts, Val and Str of every numeric type, amounts mixed with Int64, Double and text); several
// programs share one Free Pascal compile. Where the engine departs on purpose, the step says which entry of
// departures() it may meet, and a difference counts as that entry only when the entry recognises the two lines;
// the step a departure changes values in ends its program. QO_PASCAL_GENERATED=<count> runs seeds 1 to count
// instead of the fixed CI seeds (1 to 1000, 1 to 300 in the sanitizer lane); QO_PASCAL_GENERATED_SEED=<seed>
// shows and runs that one program.

#include "FreePascalRun.h"
#include "PascalTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

using namespace pascal_test;

namespace {

// A departure on purpose: the construct a step uses, and whether the two outputs of that step are the ones the
// departure gives (Free Pascal's line first).
struct Departure {
    const char* name;
    const char* covers;
    const char* reason;
    std::function<bool(const QString& fpc, const QString& engine)> recognises;
    // whether any step may meet it (a form of output rather than a construct)
    bool everyStep = false;
};

// The text after a step's "N.K " prefix.
QString stepText(const QString& line)
{
    return line.section(QLatin1Char(' '), 1);
}

// Whether two lines have the same blank-separated tokens, each pair equal or accepted by same.
bool sameTokens(const QString& fpc, const QString& engine, const std::function<bool(const QString&, const QString&)>& same)
{
    const QStringList a = fpc.split(QLatin1Char(' '));
    const QStringList b = engine.split(QLatin1Char(' '));
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QString x = a[i];
        QString y = b[i];
        // the brackets of Show and ShowDyn around an item
        while (!x.isEmpty() && !y.isEmpty() && x.front() == y.front() && (x.front() == u'[' || x.front() == u'<')) {
            x.remove(0, 1);
            y.remove(0, 1);
        }
        while (!x.isEmpty() && !y.isEmpty() && x.back() == y.back() && (x.back() == u']' || x.back() == u'>')) {
            x.chop(1);
            y.chop(1);
        }
        if (x != y && !same(x, y))
            return false;
    }
    return true;
}

// Whether Free Pascal's fixed form and the engine's exponent form of a token show the same number from 1E-5
// up to 1E-4 (a Double shown by Show keeps its ":f").
bool sameSmallNumber(const QString& fpc, const QString& engine)
{
    const QString x = fpc.endsWith(QStringLiteral(":f")) ? fpc.chopped(2) : fpc;
    const QString y = engine.endsWith(QStringLiteral(":f")) ? engine.chopped(2) : engine;
    bool okX = false;
    bool okY = false;
    return x.toDouble(&okX) == y.toDouble(&okY) && okX && okY && x.contains(QStringLiteral("0.0000")) &&
           y.contains(QStringLiteral("E-5"));
}

// Whether two tokens of Show are amounts of at least 10^12 apart by no more than a Double's precision.
bool sameLargeAmount(const QString& fpc, const QString& engine)
{
    // the amount in units of 0.0001, exactly
    const auto units = [](QString text, qint64& out) {
        if (!text.endsWith(QStringLiteral(":c")))
            return false;
        text.chop(2);
        const QString decimals = text.section(QLatin1Char('.'), 1);
        if (decimals.size() > 4)
            return false;
        bool ok = false;
        out = (text.section(QLatin1Char('.'), 0, 0) + decimals.leftJustified(4, u'0')).toLongLong(&ok);
        return ok;
    };
    qint64 a = 0;
    qint64 b = 0;
    if (!units(fpc, a) || !units(engine, b) || std::abs(double(b)) < 1e16)
        return false;
    // a Double's precision: Free Pascal computes some amounts through one
    return std::abs(double(a) - double(b)) <= std::abs(double(b)) / 1e16 + 1;
}

// Whether two tokens show the same number but for one unit of the last of 15 significant digits.
bool lastDigitApart(const QString& fpc, const QString& engine)
{
    const QString x = fpc.endsWith(QStringLiteral(":f")) ? fpc.chopped(2) : fpc;
    const QString y = engine.endsWith(QStringLiteral(":f")) ? engine.chopped(2) : engine;
    static const QRegularExpression plain(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (x.size() != y.size() || !plain.match(x).hasMatch() || !plain.match(y).hasMatch() || x.chopped(1) != y.chopped(1))
        return false;
    QString significant = QString(x).remove(u'-').remove(u'.');
    while (significant.startsWith(u'0'))
        significant.remove(0, 1);
    return std::abs(x.back().digitValue() - y.back().digitValue()) == 1 && significant.size() == 15;
}

// Whether a pair of tokens differs only in one of the forms of output the table allows on every step.
bool sameOutputForm(const QString& fpc, const QString& engine)
{
    return sameSmallNumber(fpc, engine) || sameLargeAmount(fpc, engine) || lastDigitApart(fpc, engine);
}

// Free Pascal's and the engine's Show of the same value (the same but for those forms).
bool sameShown(const QString& fpc, const QString& engine)
{
    return sameTokens(fpc, engine, sameOutputForm);
}

// Whether the lines differ only in those forms, and in the form that form accepts at least once.
bool differsIn(const QString& fpc, const QString& engine, bool (*form)(const QString&, const QString&))
{
    bool met = false;
    return sameTokens(fpc, engine, [&met, form](const QString& a, const QString& b) {
               met = met || form(a, b);
               return sameOutputForm(a, b);
           }) &&
           met;
}

const std::vector<Departure>& departures()
{
    static const std::vector<Departure> table = {
        {"var-items",
         "an item or nested item of a Variant array passed as a var or out argument, shown after the call",
         "the engine writes through to the array, so that a swap or sort through a helper keeps both writes; Free "
         "Pascal passes a temporary and drops the write",
         [](const QString& fpc, const QString& engine) {
             // the array before the call and after it: Free Pascal's unchanged, the engine's from the same array
             const QStringList f = fpc.split(QStringLiteral(" | "));
             const QStringList e = engine.split(QStringLiteral(" | "));
             return f.size() == 2 && e.size() == 2 && f[0] == f[1] && sameShown(f[0], e[0]);
         }},
        {"nested-item-writes", "an assignment to an item of an item of a Variant array (A[I][J] := X), shown after",
         "the engine writes into the array the variable holds; Free Pascal writes into a temporary copy of A[I] and "
         "drops the write",
         [](const QString& fpc, const QString& engine) {
             // the written array beside a copy taken before: equal in Free Pascal, the copy the same in both
             const QStringList f = fpc.split(QStringLiteral(" | "));
             const QStringList e = engine.split(QStringLiteral(" | "));
             return f.size() == 2 && e.size() == 2 && f[0] == f[1] && (sameShown(f[0], e[0]) || sameShown(f[1], e[1]));
         }},
        {"val-radix-past-width",
         "Val of a $, 0x, % or & text into a signed integer whose digits need more bits than it has (or a negative one "
         "past its minimum)",
         "Free Pascal keeps the low bits and reports success; the engine raises ERangeError, as for a decimal text "
         "past the range, so that a script never reads a wrapped number",
         [](const QString& fpc, const QString& engine) {
             return engine == u"! ERangeError" && QRegularExpression(QStringLiteral("^-?\\d+ 0$")).match(fpc).hasMatch();
         }},
        {"str-float-form", "Str of a Single, Double, Extended or Currency",
         "the engine writes the general form with a decimal point (what FloatToStr shows under invariant settings), "
         "which Val reads back; Free Pascal writes its blank-led scientific form. The two must be the same number",
         [](const QString& fpc, const QString& engine) {
             bool a = false;
             bool b = false;
             const double x = fpc.mid(1).chopped(1).trimmed().toDouble(&a);
             const double y = engine.mid(1).chopped(1).toDouble(&b);
             return a && b && std::abs(x - y) <= 1e-7 * std::max(std::abs(x), std::abs(y));
         }},
        {"error-class", "a Variant operation or conversion that fails in both",
         "Free Pascal raises the base EVariantError, EInvalidOp for a Double too large for an integer, EUnderflow for "
         "some amounts out of range; the engine the class that names the failure: EVariantTypeCastError for a value "
         "that is no number of the target, EInvalidOp for an amount out of range",
         [](const QString& fpc, const QString& engine) {
             return (fpc == u"! EVariantError" && (engine == u"! EVariantTypeCastError" || engine == u"! EInvalidOp")) ||
                    (fpc == u"! EInvalidOp" && engine == u"! EVariantTypeCastError") ||
                    (fpc == u"! EUnderflow" && engine == u"! EInvalidOp");
         }},
        {"past-amounts", "an Int64 or Double Variant beyond the amounts' range meeting a Currency Variant",
         "Free Pascal converts it into an amount and raises EInvalidOp, EUnderflow or EVariantError; the engine "
         "compares it exactly and computes with it as a Double",
         [](const QString& fpc, const QString& engine) {
             return (fpc == u"! EInvalidOp" || fpc == u"! EVariantError" || fpc == u"! EUnderflow") && !engine.startsWith(u'!');
         }},
        {"float-text-form", "FloatToStr of a number from 1E-5 up to 1E-4 (0.0000325)",
         "the engine's runtime writes the exponent form below 1E-4 (3.25E-5), Free Pascal's the fixed form down to "
         "1E-5; the two must be the same number",
         [](const QString& fpc, const QString& engine) {
             return differsIn(fpc, engine, sameSmallNumber);
         },
         true},
        {"exact-amounts", "an amount of 17 to 19 significant digits, read by StrToCurr or computed with an Int64 or a text",
         "Free Pascal goes through an Extended and can miss the last digits; the engine keeps the exact decimal amount",
         [](const QString& fpc, const QString& engine) { return differsIn(fpc, engine, sameLargeAmount); },
         true},
        {"last-digit", "FloatToStr of a Double whose 15th significant digit is a rounding away from the next",
         "the engine rounds the Double's exact binary value (15804683573705.85 is 15804683573705.8496..., shown "
         "15804683573705.8); Free Pascal's FloatToStr can show the 15th digit one off (15804683573705.9)",
         [](const QString& fpc, const QString& engine) { return differsIn(fpc, engine, lastDigitApart); },
         true},
        {"amount-from-double", "a Currency Variant meeting the Double 0.00005",
         "the engine makes the Double an amount from its exact binary value (5.0000000000000002E-5 gives 0.0001); "
         "Free Pascal multiplies by 10000 in floating point, meets an exact half and rounds it to 0 (so that a division "
         "by it raises EZeroDivide where the engine's quotient may leave the range: EInvalidOp)",
         [](const QString& fpc, const QString& engine) {
             return (!fpc.startsWith(u'!') && !engine.startsWith(u'!')) || (fpc == u"! EZeroDivide" && !engine.startsWith(u'!')) ||
                    (fpc == u"! EZeroDivide" && engine == u"! EInvalidOp");
         }},
        {"bad-index-class", "an index outside a Variant array's bounds",
         "the engine raises ERangeError, as for an index outside any array's bounds; Free Pascal EVariantBadIndexError",
         [](const QString& fpc, const QString& engine) { return fpc == u"! EVariantBadIndexError" && engine == u"! ERangeError"; },
         true},
        {"val-amount-overflow", "Val of a text past the amounts' range into a Currency",
         "the engine reports the failure in Code; Free Pascal leaves the variable as it was or sets 0, and reports "
         "Code 0: a number reported as read that was not",
         [](const QString& fpc, const QString& engine) {
             return (fpc == u"7 0" || fpc == u"0 0") && QRegularExpression(QStringLiteral("^-?[0-9.]+ [1-9]\\d*$")).match(engine).hasMatch();
         }},
        {"largest-amount-text", "a Currency Variant meeting the text of the largest amount, '922337203685477.5807'",
         "Free Pascal reads the text through an Extended, which rounds it past the range, and raises EInvalidOp; the "
         "engine reads the exact amount",
         [](const QString& fpc, const QString& engine) { return fpc == u"! EInvalidOp" && !engine.startsWith(u'!'); }},
        {"val-float-overflow", "Val of a text past the range of a Single, or of an Extended into any float",
         "the engine raises EOverflow, as Free Pascal itself does for a Double past the Double's range; past an "
         "Extended's range or a Single's, Free Pascal gives 0 or an infinity with Code 0, a number reported as read "
         "that the text does not hold",
         [](const QString& fpc, const QString& engine) {
             return (fpc == u"0 0" || fpc == u"Inf 0" || fpc == u"+Inf 0" || fpc == u"-Inf 0") && engine == u"! EOverflow";
         }},
        {"text-operand-kind", "a whole number's text meeting an integer Variant or another text in - * (and + of a number)",
         "the engine reads the text as an integer and gives the exact integer; Free Pascal reads it as a Double and "
         "gives a Double of that value (to a Double's precision)",
         [](const QString& fpc, const QString& engine) {
             const double x = fpc.chopped(2).toDouble();
             const double y = engine.chopped(2).toDouble();
             return fpc.endsWith(QStringLiteral(":f")) && engine.endsWith(QStringLiteral(":i")) && std::abs(x - y) <= 1e-14 * std::abs(y);
         }},
        {"text-to-integer", "a Variant holding a number's text with a fraction or exponent read into an integer",
         "the engine reads the text as a number and rounds it, as it does for a Double; Free Pascal refuses the text",
         [](const QString& fpc, const QString& engine) {
             return fpc == u"! EVariantError" && QRegularExpression(QStringLiteral("^-?\\d+$")).match(engine).hasMatch();
         }},
    };
    return table;
}

// Reproducible random numbers (splitmix64), the same on every machine.
class Random {
public:
    // the seed mixed first, so that neighbouring seeds do not give shifted copies of one sequence
    explicit Random(std::uint64_t seed) : FState(seed)
    {
        FState = next();
    }
    std::uint64_t next()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 <= n < bound
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    // lo <= n <= hi
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& items) { return items[size_t(below(int(items.size())))]; }

private:
    std::uint64_t FState;
};

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

// What the generator knows of a Variant of the program: an array's low bound and items, or a scalar.
struct Shape {
    bool array = false;
    int low = 0;
    std::vector<Shape> items;
};

// The routines every generated program shares.
const char* const kRoutines = R"(
type
  TVarArr = array of Variant;

function Kind(const X: Variant): string;
var
  T: Integer;
begin
  T := VarType(X) and varTypeMask;
  if T = varEmpty then Result := 'e'
  else if T = varNull then Result := 'n'
  else if (T = varSmallint) or (T = varInteger) or (T = varShortInt) or (T = varByte) or (T = varWord) or
    (T = varLongWord) or (T = varInt64) then Result := 'i'
  else if (T = varSingle) or (T = varDouble) then Result := 'f'
  else if T = varCurrency then Result := 'c'
  else if (T = varOleStr) or (T = varString) or (T = varUString) then Result := 's'
  else if T = varBoolean then Result := 'b'
  else Result := 'o';
end;

function Dbl(X: Double): Double;
begin
  Result := X;
end;

function Show(const X: Variant): string;
var
  I: Integer;
begin
  if VarIsArray(X) then
  begin
    Result := '[';
    for I := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) do
    begin
      if I > VarArrayLowBound(X, 1) then Result := Result + ' ';
      Result := Result + Show(X[I]);
    end;
    Result := Result + ']';
  end
  else if Kind(X) = 'c' then
    Result := CurrToStr(X) + ':c'
  else if Kind(X) = 'f' then
    Result := FloatToStr(Dbl(X)) + ':f'
  else
    Result := VarToStr(X) + ':' + Kind(X);
end;

function ShowDyn(const X: TVarArr): string;
var
  I: Integer;
begin
  Result := IntToStr(Length(X)) + '<';
  for I := 0 to High(X) do
    Result := Result + ' ' + Show(X[I]);
  Result := Result + '>';
end;

function Cur(const S: string): Currency;
begin
  Result := StrToCurr(S);
end;

procedure SetVar(var X: Variant; const Y: Variant);
begin
  X := Y;
end;

procedure SetOut(out X: Variant; const Y: Variant);
begin
  X := Y;
end;

procedure SwapV(var X, Y: Variant);
var
  T: Variant;
begin
  T := X;
  X := Y;
  Y := T;
end;

function ValueParam(X: Variant): string;
begin
  if VarIsArray(X) then
    X[VarArrayLowBound(X, 1)] := 'value'
  else
    X := 'value';
  Result := Show(X);
end;

function ConstParam(const X: Variant): string;
begin
  Result := Show(X);
end;

function Changed(X: Variant): Variant;
begin
  if VarIsArray(X) then
    X[VarArrayHighBound(X, 1)] := 'result'
  else
    X := 'result';
  Result := X;
end;

procedure SortVar(var X: Variant);
var
  I, J: Integer;
  T: Variant;
begin
  for I := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) - 1 do
    for J := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) - 1 - (I - VarArrayLowBound(X, 1)) do
      if X[J] > X[J + 1] then
      begin
        T := X[J];
        X[J] := X[J + 1];
        X[J + 1] := T;
      end;
end;

function Sorted(X: Variant): Variant;
begin
  SortVar(X);
  Result := X;
end;

procedure SortBySwap(var X: Variant);
var
  I, J: Integer;
begin
  for I := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) - 1 do
    for J := VarArrayLowBound(X, 1) to VarArrayHighBound(X, 1) - 1 - (I - VarArrayLowBound(X, 1)) do
      if X[J] > X[J + 1] then
        SwapV(X[J], X[J + 1]);
end;
)";

// The locals a generated program may use, and their types; it declares those it uses.
const std::vector<std::pair<const char*, const char*>> kLocals = {
    {"A", "Variant"},  {"B", "Variant"},     {"V", "Variant"},   {"W", "Variant"},   {"D", "TVarArr"},
    {"E", "TVarArr"},  {"S", "string"},      {"Code", "Integer"}, {"C", "Currency"}, {"K", "Int64"},
    {"F", "Double"},   {"VB", "Byte"},       {"VSI", "ShortInt"}, {"VW", "Word"},     {"VSM", "SmallInt"},
    {"VI", "Integer"}, {"VL", "Cardinal"},   {"VK", "Int64"},    {"VC", "Currency"}, {"VS", "Single"},
    {"VD", "Double"},  {"VE", "Extended"},
};

QString localsOf(const QString& body)
{
    QString out = QStringLiteral("var\n");
    for (const auto& [name, type] : kLocals)
        if (body.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromLatin1(name)))))
            out += QStringLiteral("  %1: %2;\n").arg(QString::fromLatin1(name), QString::fromLatin1(type));
    return out;
}

// One generated program: a procedure whose steps print lines "N.K ...", and the departures each step may meet.
struct Program {
    int number = 0;
    QString text;
    std::map<int, QStringList> stepDepartures;
};

class Generator {
public:
    Generator(std::uint64_t seed, int number) : FRandom(seed), FNumber(number) {}

    Program make()
    {
        FProgram.number = FNumber;
        FBody.clear();
        FA = array(FRandom.between(1, 4), 2);
        FB = FA;
        line(QStringLiteral("A := %1;").arg(FExpr));
        line(QStringLiteral("B := A;"));
        const int steps = FRandom.between(3, 8);
        for (FStep = 1; FStep <= steps && !FEnded; ++FStep)
            step();
        FProgram.text = QStringLiteral("procedure T%1;\n").arg(FNumber) + localsOf(FBody) +
                        QStringLiteral("begin\n") + FBody + QStringLiteral("end;\n");
        return FProgram;
    }

private:
    Random FRandom;
    int FNumber;
    int FStep = 0;
    bool FEnded = false;
    Program FProgram;
    QString FBody;
    QString FExpr; // the text of the last array or scalar made
    Shape FA, FB;

    void line(const QString& text) { FBody += QStringLiteral("  ") + text + QLatin1Char('\n'); }
    // A step: its statements and the line it prints, inside a try that prints the class of what it raises.
    void printStep(const QString& statements, const QString& printed)
    {
        const QString prefix = QStringLiteral("'%1.%2 ").arg(FNumber).arg(FStep);
        line(QStringLiteral("try"));
        if (!statements.isEmpty())
            line(QStringLiteral("  ") + statements);
        line(QStringLiteral("  Print(%1' + %2);").arg(prefix, printed));
        line(QStringLiteral("except on X: Exception do Print(%1! ' + X.ClassName); end;").arg(prefix));
    }
    // The step may meet a departure; one that changes values later steps read ends the program.
    void departs(const char* name, bool ends = true)
    {
        FProgram.stepDepartures[FStep].push_back(QString::fromLatin1(name));
        FEnded = FEnded || ends;
    }

    QString digits(int count)
    {
        QString out;
        for (int i = 0; i < count; ++i)
            out += QChar(u'0' + FRandom.below(10));
        return out;
    }
    QString amountText()
    {
        QString text = FRandom.chance(30) ? QStringLiteral("-") : QString();
        const int whole = FRandom.pick(std::vector<int>{0, 1, 2, 3, 6, 10, 14, 15});
        // within the amounts' range (below 922337203685477), so that the program's model of its arrays holds
        text += whole == 0 ? QStringLiteral("0") : QString::number(FRandom.between(1, whole == 15 ? 8 : 9)) + digits(whole - 1);
        const int decimals = FRandom.between(0, 4);
        if (decimals > 0)
            text += QLatin1Char('.') + digits(decimals);
        return text;
    }
    QString scalar()
    {
        switch (FRandom.below(9)) {
        case 0:
        case 1:
            return QString::number(FRandom.between(-1000, 1000));
        case 2:
            return FRandom.pick(std::vector<QString>{"5000000000", "-9007199254740993", "9223372036854775807",
                                                     "2147483648", "-2147483649", "4294967295"});
        case 3:
            return FRandom.pick(std::vector<QString>{"1.5", "0.1", "-2.675", "1e20", "3.25e-5", "1234567.875",
                                                     "0.3", "-1e-3", "2.5", "19.99"});
        case 4:
        case 5:
            return QStringLiteral("Cur(%1)").arg(quoted(amountText()));
        default:
            return quoted(FRandom.pick(std::vector<QString>{"abc", "Çağ", "12.5", "7", "", "-3", "1e3", "x y",
                                                            "100", "9"}));
        }
    }
    // An array expression (into FExpr) and its shape.
    Shape array(int count, int depth)
    {
        Shape shape;
        shape.array = true;
        QStringList items;
        for (int i = 0; i < count; ++i) {
            if (depth > 0 && FRandom.chance(25)) {
                shape.items.push_back(array(FRandom.between(1, 3), depth - 1));
                items.push_back(FExpr);
            } else {
                shape.items.push_back(Shape());
                items.push_back(scalar());
            }
        }
        FExpr = QStringLiteral("VarArrayOf([%1])").arg(items.join(QStringLiteral(", ")));
        return shape;
    }
    // An index path into shape: "[i]" or "[i][j]" ("" for an empty array); nested asks for an item that is an
    // array's item inside an item when there is one.
    QString path(const Shape& shape, bool nested, const Shape** target = nullptr)
    {
        if (shape.items.empty())
            return {};
        const int i = FRandom.below(int(shape.items.size()));
        const Shape& item = shape.items[size_t(i)];
        if (nested) {
            for (size_t k = 0; k < shape.items.size(); ++k) {
                const Shape& inner = shape.items[(size_t(i) + k) % shape.items.size()];
                if (inner.array && !inner.items.empty()) {
                    const int j = FRandom.below(int(inner.items.size()));
                    if (target)
                        *target = &inner.items[size_t(j)];
                    return QStringLiteral("[%1][%2]").arg(shape.low + int((size_t(i) + k) % shape.items.size())).arg(inner.low + j);
                }
            }
        }
        if (target)
            *target = &item;
        return QStringLiteral("[%1]").arg(shape.low + i);
    }
    Shape* mutableAt(Shape& shape, const QString& p)
    {
        Shape* at = &shape;
        static const QRegularExpression index(QStringLiteral("\\[(-?\\d+)\\]"));
        for (const QRegularExpressionMatch& m : index.globalMatch(p)) {
            const int k = m.captured(1).toInt() - at->low;
            at = &at->items[size_t(k)];
        }
        return at;
    }
    // The statement that writes a scalar or an array into A or B at a path of the model.
    QString writeAt(Shape& shape, const QString& p, bool toArray, const QString& name)
    {
        QString value;
        Shape written;
        if (toArray) {
            written = array(FRandom.between(1, 3), 0);
            value = FExpr;
        } else
            value = scalar();
        *mutableAt(shape, p) = written;
        if (p.count(QLatin1Char('[')) > 1)
            departs("nested-item-writes");
        return QStringLiteral("%1%2 := %3;").arg(name, p, value);
    }

    void step()
    {
        switch (FRandom.below(16)) {
        case 0: { // assignment is a copy: a write into the copy leaves the original
            const bool nested = FRandom.chance(40);
            FB = FA;
            const QString p = path(FB, nested);
            printStep(QStringLiteral("B := A; ") + (p.isEmpty() ? QString() : writeAt(FB, p, FRandom.chance(20), QStringLiteral("B"))),
                      QStringLiteral("Show(A) + ' | ' + Show(B)"));
            break;
        }
        case 1: { // a new array for A, sometimes of arrays
            FA = array(FRandom.between(0, 5), 2);
            printStep(QStringLiteral("A := %1;").arg(FExpr), QStringLiteral("Show(A)"));
            break;
        }
        case 2: { // value and const parameters of items and nested items, and function results
            const Shape* target = nullptr;
            const QString p = path(FA, FRandom.chance(50), &target);
            const QString item = p.isEmpty() ? QStringLiteral("A") : QStringLiteral("A") + p;
            switch (FRandom.below(3)) {
            case 0:
                printStep({}, QStringLiteral("ValueParam(%1) + ' ' + Show(A)").arg(item));
                break;
            case 1:
                printStep({}, QStringLiteral("ConstParam(%1) + ' ' + Show(A)").arg(item));
                break;
            default:
                printStep(QStringLiteral("V := Changed(%1);").arg(item), QStringLiteral("Show(V) + ' ' + Show(A)"));
                break;
            }
            break;
        }
        case 3: { // var and out parameters of whole variables
            switch (FRandom.below(3)) {
            case 0:
                std::swap(FA, FB);
                printStep(QStringLiteral("SwapV(A, B);"), QStringLiteral("Show(A) + ' | ' + Show(B)"));
                break;
            case 1: {
                const QString p = path(FA, FRandom.chance(50));
                FB = Shape();
                printStep(QStringLiteral("SetVar(B, A%1);").arg(p), QStringLiteral("Show(B)"));
                break;
            }
            default: {
                QString value = scalar();
                if (FRandom.chance(50)) {
                    array(2, 1);
                    value = FExpr;
                }
                printStep(QStringLiteral("V := 1; SetOut(V, %1);").arg(value), QStringLiteral("Show(V)"));
                break;
            }
            }
            break;
        }
        case 4: { // var and out items of an array
            const QString p1 = path(FA, FRandom.chance(40));
            const QString p2 = path(FA, FRandom.chance(40));
            if (p1.isEmpty())
                break;
            // the array before the call and after it
            const QString before = QStringLiteral("S := Show(A); ");
            const QString shown = QStringLiteral("S + ' | ' + Show(A)");
            switch (FRandom.below(3)) {
            case 0:
                printStep(before + QStringLiteral("SwapV(A%1, A%2);").arg(p1, p2), shown);
                break;
            case 1:
                printStep(before + QStringLiteral("SetVar(A%1, %2);").arg(p1, scalar()), shown);
                break;
            default:
                printStep(before + QStringLiteral("SetOut(A%1, %2);").arg(p1, scalar()), shown);
                break;
            }
            departs("var-items");
            break;
        }
        case 5: // sorts of homogeneous arrays
            sortStep();
            break;
        case 6: // an item written directly, nested or not, and a value copied before
            {
                const QString p = path(FA, FRandom.chance(50));
                printStep(QStringLiteral("W := A; ") + (p.isEmpty() ? QString() : writeAt(FA, p, FRandom.chance(15), QStringLiteral("A"))),
                          QStringLiteral("Show(A) + ' | ' + Show(W)"));
            }
            break;
        case 7:
        case 8:
            valStep();
            break;
        case 9:
            strStep();
            break;
        case 10:
        case 11:
            mixStep();
            break;
        case 12:
            copyTextStep();
            break;
        case 13:
            copyArrayStep();
            break;
        case 14:
            conversionStep();
            break;
        default: { // VarArrayCreate with a low bound other than zero, filled, copied and written
            const int low = FRandom.between(-2, 3);
            const int count = FRandom.between(1, 4);
            QString fill;
            Shape shape;
            shape.array = true;
            shape.low = low;
            for (int i = 0; i < count; ++i) {
                fill += QStringLiteral("V[%1] := %2; ").arg(low + i).arg(scalar());
                shape.items.push_back(Shape());
            }
            FA = shape;
            printStep(QStringLiteral("V := VarArrayCreate([%1, %2], varVariant); %3A := V; V[%1] := 'later';")
                     .arg(low)
                     .arg(low + count - 1)
                     .arg(fill),
                 QStringLiteral("Show(A) + ' | ' + Show(V)"));
            break;
        }
        }
    }

    void sortStep()
    {
        const int count = FRandom.between(2, 6);
        const int kind = FRandom.below(4);
        QStringList items;
        Shape shape;
        shape.array = true;
        for (int i = 0; i < count; ++i) {
            shape.items.push_back(Shape());
            switch (kind) {
            case 0:
                items.push_back(QString::number(FRandom.between(-50, 50)));
                break;
            case 1:
                items.push_back(quoted(FRandom.pick(std::vector<QString>{"Zeynep", "Ali", "Mert", "Ayşe", "ali", "Ömer",
                                                                         "Çınar", "", "z", "10", "9"})));
                break;
            case 2:
                items.push_back(QStringLiteral("Cur(%1)").arg(quoted(amountText())));
                break;
            default:
                items.push_back(FRandom.chance(50) ? QString::number(FRandom.between(-20, 20))
                                                   : FRandom.chance(50) ? QStringLiteral("Cur(%1)").arg(quoted(amountText()))
                                                                        : QStringLiteral("%1.%2").arg(FRandom.between(-20, 20)).arg(FRandom.between(0, 9)));
                break;
            }
        }
        FA = shape;
        const QString made = QStringLiteral("A := VarArrayOf([%1]); ").arg(items.join(QStringLiteral(", ")));
        switch (FRandom.below(3)) {
        case 0:
            FB = shape;
            printStep(made + QStringLiteral("B := A; SortVar(A);"), QStringLiteral("Show(A) + ' | ' + Show(B)"));
            break;
        case 1:
            FB = shape;
            printStep(made + QStringLiteral("B := Sorted(A);"), QStringLiteral("Show(A) + ' | ' + Show(B)"));
            break;
        default:
            printStep(made + QStringLiteral("S := Show(A); SortBySwap(A);"), QStringLiteral("S + ' | ' + Show(A)"));
            departs("var-items");
            break;
        }
    }

    // A text for Val: decimal, hexadecimal, binary or octal digits near a type's bounds or at random, signs,
    // blanks, fractions, exponents and trailing characters.
    QString valText(bool floating)
    {
        QString text;
        if (FRandom.chance(10))
            text += QStringLiteral(" ");
        text += FRandom.pick(std::vector<QString>{"", "", "", "-", "+"});
        int radix = 10;
        if (!floating || FRandom.chance(10)) {
            switch (FRandom.below(10)) {
            case 0:
                text += QStringLiteral("$");
                radix = 16;
                break;
            case 1:
                text += QStringLiteral("0x");
                radix = 16;
                break;
            case 2:
                text += QStringLiteral("%");
                radix = 2;
                break;
            case 3:
                text += QStringLiteral("&");
                radix = 8;
                break;
            default:
                break;
            }
        }
        static const std::vector<unsigned long long> bounds = {
            0ULL, 1ULL, 127ULL, 128ULL, 255ULL, 256ULL, 32767ULL, 32768ULL, 65535ULL, 65536ULL, 2147483647ULL,
            2147483648ULL, 4294967295ULL, 4294967296ULL, 922337203685477ULL, 9223372036854775807ULL,
            9223372036854775808ULL, 18446744073709551615ULL};
        if (FRandom.chance(60)) {
            unsigned long long n = FRandom.pick(bounds);
            if (FRandom.chance(30) && n > 0)
                n += FRandom.chance(50) ? 1 : ~0ULL; // one past or one before
            text += QString::number(n, radix).toUpper();
            if (FRandom.chance(5))
                text += QStringLiteral("0"); // past 64 bits
        } else {
            const int length = FRandom.between(1, 21);
            for (int i = 0; i < length; ++i)
                text += QString::number(FRandom.below(radix), radix).toUpper();
        }
        if (floating && radix == 10) {
            if (FRandom.chance(50))
                text += QLatin1Char('.') + digits(FRandom.between(0, 6));
            if (FRandom.chance(25))
                text += QStringLiteral("e") + FRandom.pick(std::vector<QString>{"", "-", "+"}) +
                        QString::number(FRandom.pick(std::vector<int>{0, 1, 3, 5, 20, 310, 5000}));
        }
        if (FRandom.chance(12))
            text += FRandom.pick(std::vector<QString>{"x", " ", ".", "e", ",5"});
        return text;
    }

    // Whether text is a whole $, 0x, % or & number that a signed integer of width bits cannot hold as bits: at
    // least 2^width, or below -2^(width-1).
    static bool radixPastWidth(const QString& text, int width)
    {
        static const QRegularExpression number(QStringLiteral("^ *([-+]?)(\\$|0x|%|&)([0-9A-F]+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = number.match(text);
        if (!m.hasMatch())
            return false;
        const int radix = m.captured(2) == u"%" ? 2 : m.captured(2) == u"&" ? 8 : 16;
        unsigned __int128 magnitude = 0;
        for (const QChar c : m.captured(3)) {
            magnitude = magnitude * unsigned(radix) + unsigned(QString(c).toInt(nullptr, 16));
            if (magnitude >> 100)
                return true;
        }
        const unsigned __int128 limit = m.captured(1) == u"-" ? (unsigned __int128)1 << (width - 1) : ((unsigned __int128)1 << width) - 1;
        return magnitude > limit;
    }

    void valStep()
    {
        struct Target {
            const char* variable;
            const char* shown;
            bool floating;
        };
        static const std::vector<Target> targets = {
            {"VB", "IntToStr(VB)", false},    {"VSI", "IntToStr(VSI)", false}, {"VW", "IntToStr(VW)", false},
            {"VSM", "IntToStr(VSM)", false},  {"VI", "IntToStr(VI)", false},   {"VL", "IntToStr(VL)", false},
            {"VK", "IntToStr(VK)", false},    {"VC", "CurrToStr(VC)", true},   {"VS", "FloatToStr(Dbl(VS))", true},
            {"VD", "FloatToStr(VD)", true},   {"VE", "FloatToStr(VE)", true},
        };
        const Target& t = FRandom.pick(targets);
        const QString text = valText(t.floating);
        static const std::map<QString, int> signedWidths = {{"VSI", 8}, {"VSM", 16}, {"VI", 32}, {"VK", 64}};
        const auto width = signedWidths.find(QString::fromLatin1(t.variable));
        if (width != signedWidths.end() && radixPastWidth(text, width->second))
            departs("val-radix-past-width", false);
        if (QString::fromLatin1(t.variable) == u"VS" || QString::fromLatin1(t.variable) == u"VD" ||
            QString::fromLatin1(t.variable) == u"VE")
            departs("val-float-overflow", false);
        if (QString::fromLatin1(t.variable) == u"VC")
            departs("val-amount-overflow", false);
        printStep(QStringLiteral("%1 := 7; Val(%2, %1, Code);").arg(QString::fromLatin1(t.variable), quoted(text)),
             QStringLiteral("%1 + ' ' + IntToStr(Code)").arg(QString::fromLatin1(t.shown)));
    }

    void strStep()
    {
        struct Source {
            const char* variable;
            std::vector<QString> values;
        };
        static const std::vector<Source> sources = {
            {"VB", {"0", "255", "7"}},
            {"VSI", {"-128", "127", "-5"}},
            {"VW", {"65535", "0", "300"}},
            {"VSM", {"-32768", "32767", "-1"}},
            {"VI", {"-2147483648", "2147483647", "42"}},
            {"VL", {"4294967295", "0", "123456"}},
            {"VK", {"Low(Int64)", "High(Int64)", "-9007199254740993"}},
            {"VC", {"Cur('922337203685477.5807')", "Cur('-0.0001')", "Cur('12.345')", "Cur('0.00005')", "Cur('2.675')"}},
            {"VS", {"1.5", "0.1", "-3.25e10", "16777217"}},
            {"VD", {"0.1", "-2.675", "1e300", "123456789.125", "5e-324"}},
            {"VE", {"0.1", "1e300", "-1.5", "2.675"}},
        };
        const Source& s = FRandom.pick(sources);
        const QString v = QString::fromLatin1(s.variable);
        if (v == u"VC" || v == u"VS" || v == u"VD" || v == u"VE")
            departs("str-float-form", false);
        // the dialect's Str takes no width or decimals
        const QString value = FRandom.pick(s.values);
        printStep(QStringLiteral("%1 := %2; Str(%1, S);").arg(v, value),
             QStringLiteral("'[' + S + ']'"));
    }

    // An operand of a mix: a Variant holding an amount, an Int64, a Double, an Integer or a number's text.
    // kind: 'c' an amount, 'k' an Int64 within the amounts' range, 'K' an Int64 or Double beyond it, 'f' a Double
    // within it, 's' text.
    QString operand(const QString& variable, char& kind)
    {
        switch (FRandom.below(5)) {
        case 0:
        case 1:
            kind = 'c';
            return QStringLiteral("C := Cur(%1); %2 := C;").arg(quoted(amountText()), variable);
        case 2: {
            const QString k = FRandom.pick(std::vector<QString>{"3", "-7", "1000000000000000", "922337203685477", "9223372036854775807",
                                                                "-9223372036854775807", "4611686018427387904", "10"});
            kind = k.size() > 15 ? 'K' : 'k';
            return QStringLiteral("K := %1; %2 := K;").arg(k, variable);
        }
        case 3:
        {
            const QString f = FRandom.pick(std::vector<QString>{"0.1", "2.5", "-1.5", "1e15", "1e20", "0.00005", "3", "19.99"});
            kind = f.startsWith(QStringLiteral("1e")) ? 'K' : 'f';
            return QStringLiteral("F := %1; %2 := F;").arg(f, variable);
        }
        default:
            kind = 's';
            return QStringLiteral("%1 := %2;").arg(variable, quoted(FRandom.pick(std::vector<QString>{
                                                                "12.5", "3", "-0.0001", "1e3", "0.00005", "abc", "922337203685477.5807"})));
        }
    }

    void mixStep()
    {
        char v = 0;
        char w = 0;
        const QString set = operand(QStringLiteral("V"), v) + QLatin1Char(' ') + operand(QStringLiteral("W"), w);
        departs("error-class", false);
        if ((v == 'K' && w == 'c') || (v == 'c' && w == 'K'))
            departs("past-amounts", false);
        if ((v == 'c' || w == 'c') && set.contains(QStringLiteral("F := 0.00005")))
            departs("amount-from-double", false);
        if ((v == 'c' || w == 'c') && set.contains(QStringLiteral("'922337203685477.5807'")))
            departs("largest-amount-text", false);
        if ((v == 's' && (w == 'k' || w == 'K' || w == 's')) || (w == 's' && (v == 'k' || v == 'K')))
            departs("text-operand-kind", false);

        const QString op = FRandom.pick(std::vector<QString>{"+", "-", "*", "/", "<", "=", ">="});
        if (op == u"<" || op == u"=" || op == u">=")
            printStep(set, QStringLiteral("BoolToStr(V %1 W, True)").arg(op));
        else
            printStep(set, QStringLiteral("Show(V %1 W)").arg(op));
    }

    // A Variant read into a typed variable: an amount, an Int64, a Double, an Integer.
    void conversionStep()
    {
        char kind = 0;
        const QString set = operand(QStringLiteral("V"), kind);
        departs("error-class", false);
        const int target = FRandom.below(4);
        if (kind == 's' && (target == 1 || target == 3))
            departs("text-to-integer", false);
        if (target == 0 && set.contains(QStringLiteral("F := 0.00005")))
            departs("amount-from-double", false);
        switch (target) {
        case 0:
            printStep(set + QStringLiteral(" VC := V;"), QStringLiteral("CurrToStr(VC)"));
            break;
        case 1:
            printStep(set + QStringLiteral(" VK := V;"), QStringLiteral("IntToStr(VK)"));
            break;
        case 2:
            printStep(set + QStringLiteral(" VD := V;"), QStringLiteral("FloatToStr(VD)"));
            break;
        default:
            printStep(set + QStringLiteral(" VI := V;"), QStringLiteral("IntToStr(VI)"));
            break;
        }
    }

    void copyTextStep()
    {
        const QString text = FRandom.pick(std::vector<QString>{"", "a", "abcdef", "Çağlayan", "12345"});
        const int from = FRandom.between(-2, int(text.size()) + 2);
        if (FRandom.chance(30))
            printStep(QStringLiteral("S := %1;").arg(quoted(text)), QStringLiteral("'[' + Copy(S, %1) + ']'").arg(from));
        else
            printStep(QStringLiteral("S := %1;").arg(quoted(text)),
                 QStringLiteral("'[' + Copy(S, %1, %2) + ']'").arg(from).arg(FRandom.between(-1, int(text.size()) + 2)));
    }

    void copyArrayStep()
    {
        const int count = FRandom.between(0, 4);
        QString fill = QStringLiteral("SetLength(D, %1); ").arg(count);
        for (int i = 0; i < count; ++i) {
            const bool nested = FRandom.chance(20);
            if (nested)
                array(2, 0);
            fill += QStringLiteral("D[%1] := %2; ").arg(i).arg(nested ? FExpr : scalar());
        }
        QString copy;
        switch (FRandom.below(3)) {
        case 0:
            copy = QStringLiteral("E := Copy(D);");
            break;
        case 1:
            copy = QStringLiteral("E := Copy(D, %1);").arg(FRandom.between(-1, count + 1));
            break;
        default:
            copy = QStringLiteral("E := Copy(D, %1, %2);").arg(FRandom.between(-1, count + 1)).arg(FRandom.between(-1, count + 1));
            break;
        }
        printStep(fill + copy + QStringLiteral(" if Length(E) > 0 then E[0] := 'copy'; if Length(D) > 0 then D[High(D)] := 'original';"),
             QStringLiteral("ShowDyn(D) + ' | ' + ShowDyn(E)"));
    }
};

// Several programs as one Free Pascal program: the shared routines, each program's procedure, and a main that
// calls each one.
QString programText(const std::vector<Program>& programs, bool forFpc)
{
    QString text;
    if (forFpc)
        text += QStringLiteral("program p; {$mode delphiunicode} uses cwstring, SysUtils, Math, Variants, OraclePrelude;\n");
    text += QString::fromLatin1(kRoutines);
    for (const Program& p : programs)
        text += p.text;
    text += QStringLiteral("begin\n");
    for (const Program& p : programs) {
        // Free Pascal keeps a floating-point fault that a program left pending (a Val past a range) and raises it
        // at a later operation: each program starts without one, as it would alone
        if (forFpc)
            text += QStringLiteral("  ClearExceptions(False);\n");
        text += QStringLiteral("  try T%1; except on X: Exception do Print('%1.0 ! ' + X.ClassName); end;\n").arg(p.number);
    }
    text += QStringLiteral("end.\n");
    return text;
}

// The lines a program printed, without the empty one after the last line end.
QStringList outputLines(const QString& output)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// The lines of one program (by the "N." prefix) of a batch's output.
QStringList linesOf(const QStringList& output, int number)
{
    QStringList out;
    const QString prefix = QString::number(number) + QLatin1Char('.');
    for (const QString& l : output)
        if (l.startsWith(prefix))
            out.push_back(l);
    return out;
}

struct Tally {
    int generated = 0;
    int compared = 0;
    int equal = 0;
    int leftOut = 0;
    std::map<QString, int> departed;
    QStringList differences;
};

// The statements of a step of a program (those of the whole program for step 0).
QString stepSource(const Program& p, int step)
{
    if (step <= 0)
        return p.text;
    const qsizetype print = p.text.indexOf(QStringLiteral("Print('%1.%2 ").arg(p.number).arg(step));
    const qsizetype start = p.text.lastIndexOf(QStringLiteral("  try\n"), print);
    const qsizetype end = p.text.indexOf(QStringLiteral("end;\n"), print);
    if (print < 0 || start < 0 || end < 0)
        return p.text;
    return p.text.mid(start, end + 5 - start);
}

// Compares one program's lines; a difference is a departure only at a step that may meet it and when the entry
// recognises the two lines.
void compareProgram(const Program& p, const QStringList& fpc, const QStringList& engine, const QString& where, Tally& tally)
{
    // Free Pascal stopped outside the steps (in the program's first statements, which both must run) where the
    // engine did not: a program Free Pascal cannot run
    const QString outside = QStringLiteral("%1.0 ").arg(p.number);
    const auto stoppedOutside = [&outside](const QStringList& lines) {
        return std::any_of(lines.begin(), lines.end(), [&outside](const QString& l) { return l.startsWith(outside); });
    };
    if (stoppedOutside(fpc) && !stoppedOutside(engine)) {
        ++tally.leftOut;
        return;
    }
    ++tally.compared;
    const qsizetype n = std::max(fpc.size(), engine.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString f = fpc.value(i);
        const QString e = engine.value(i);
        if (f == e)
            continue;
        const int step = (f.isEmpty() ? e : f).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 1).toInt();
        const auto allowed = p.stepDepartures.find(step);
        const QStringList names = allowed == p.stepDepartures.end() ? QStringList() : allowed->second;
        if (f.section(QLatin1Char(' '), 0, 0) == e.section(QLatin1Char(' '), 0, 0)) {
            for (const Departure& d : departures()) {
                if ((d.everyStep || names.contains(QString::fromLatin1(d.name))) && d.recognises(stepText(f), stepText(e))) {
                    ++tally.departed[QString::fromLatin1(d.name)];
                    return;
                }
            }
        }
        tally.differences.push_back(QStringLiteral("%1 program %2, line %3\n  fpc:    %4\n  engine: %5\n%6")
                                        .arg(where)
                                        .arg(p.number)
                                        .arg(i + 1)
                                        .arg(f, e, stepSource(p, step)));
        return;
    }
    ++tally.equal;
}

void runBatch(std::uint64_t firstSeed, int count, Tally& tally)
{
    std::vector<Program> programs;
    for (int i = 0; i < count; ++i)
        programs.push_back(Generator(firstSeed + std::uint64_t(i), int(firstSeed) + i).make());
    tally.generated += count;
    const QString where = QStringLiteral("seed %1").arg(firstSeed);
    FreePascalRun judged = runFreePascal(programText(programs, true), true, 20000);
    std::vector<Program> kept = programs;
    if (!judged.compiled || !judged.ran) {
        // find the programs Free Pascal cannot compile or run alone, leave them out, and judge the rest again
        kept.clear();
        for (const Program& p : programs) {
            const FreePascalRun alone = runFreePascal(programText({p}, true), true, 20000);
            if (alone.compiled && alone.ran)
                kept.push_back(p);
            else
                ++tally.leftOut;
        }
        if (kept.empty())
            return;
        judged = runFreePascal(programText(kept, true), true, 20000);
        if (!judged.compiled || !judged.ran) {
            tally.differences.push_back(where + QStringLiteral(": Free Pascal fails the batch but no program alone\n") + judged.messages);
            return;
        }
    }
    const ScriptRun ran = run(programText(kept, false));
    if (!ran.compiled || !ran.ran) {
        tally.differences.push_back(where + QStringLiteral(": the engine ") + (ran.compiled ? QStringLiteral("stopped: ") : QStringLiteral("refused: ")) +
                                    ran.error + QLatin1Char('\n') + programText(kept, false));
        return;
    }
    for (const Program& p : kept)
        compareProgram(p, linesOf(outputLines(judged.output), p.number), linesOf(ran.output, p.number), where, tally);
}

TEST(GeneratedPrograms, TheEngineAndFreePascalPrintTheSameOutsideTheTableOfDepartures)
{
    constexpr int kBatch = 50;
    // The sanitizer lane's engine runs instrumented, several times as slowly: the first 300 programs there.
#if defined(QO_SANITIZED)
    int count = 300;
#else
    int count = 1000;
#endif
    const QByteArray asked = qgetenv("QO_PASCAL_GENERATED");
    if (!asked.isEmpty())
        count = asked.toInt();
    Tally tally;
    const QByteArray one = qgetenv("QO_PASCAL_GENERATED_SEED");
    if (!one.isEmpty()) {
        // one program by its seed, shown whole
        std::cout << Generator(one.toULongLong(), one.toInt()).make().text.toStdString() << std::endl;
        runBatch(one.toULongLong(), 1, tally);
    } else {
        for (int first = 1; first <= count; first += kBatch)
            runBatch(std::uint64_t(first), std::min(kBatch, count - first + 1), tally);
    }
    QStringList byEntry;
    for (const Departure& d : departures())
        byEntry.push_back(QStringLiteral("%1 %2").arg(QString::fromLatin1(d.name)).arg(tally.departed[QString::fromLatin1(d.name)]));
    std::cout << "generated " << tally.generated << ", compared " << tally.compared << ", equal " << tally.equal
              << ", departures (" << byEntry.join(QStringLiteral(", ")).toStdString() << "), left out " << tally.leftOut
              << std::endl;
    // the first ones with their statements, then every one by its first lines
    for (const QString& d : tally.differences.mid(0, 10))
        ADD_FAILURE() << d.toStdString();
    for (const QString& d : tally.differences.mid(10))
        std::cout << d.section(QLatin1Char('\n'), 0, 3).toStdString() << std::endl;
    EXPECT_TRUE(tally.differences.isEmpty()) << tally.differences.size() << " programs differ";
}

} // namespace
