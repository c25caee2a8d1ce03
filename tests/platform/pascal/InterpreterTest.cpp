// The interpreter: the corpus programs print what an independent compiler of the dialect prints
// (corpus/NAME.out), and small programs pin the dialect's semantics and run-time errors.

#include "PascalTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

QStringList expectedOutput(const QString& name)
{
    QString text = readTestFile(QStringLiteral("corpus/") + name.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".out"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

class CorpusRun : public testing::TestWithParam<QString> {};

TEST_P(CorpusRun, PrintsWhatTheOracleCompilerPrints)
{
    const QString text = readTestFile(QStringLiteral("corpus/") + GetParam());
    const ScriptRun r = run(text);
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output.join(QLatin1Char('\n')).toStdString(), expectedOutput(GetParam()).join(QLatin1Char('\n')).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRun, testing::ValuesIn(pasFiles(QStringLiteral("corpus"))),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

// A main block and what it prints, a line each ("|" separates lines).
struct OutputCase {
    const char* name;
    const char* declarations;
    const char* body;
    const char* expected;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

QString semanticsProgram(const char* declarations, const char* body)
{
    return QString::fromUtf8(declarations) + QStringLiteral("\nbegin\n") + QString::fromUtf8(body) + QStringLiteral("\nend.\n");
}

class Semantics : public testing::TestWithParam<OutputCase> {};

TEST_P(Semantics, PrintsTheDialectsResult)
{
    const OutputCase& c = GetParam();
    const ScriptRun r = run(semanticsProgram(c.declarations, c.body));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output.join(QLatin1Char('|')).toStdString(), c.expected);
}

const OutputCase kSemantics[] = {
    {"IntegerWrapsAt32Bits", "var i, j: Integer; k: Int64;",
     "i := MaxInt; j := 1; k := i + j; Print(IntToStr(k)); i := i + 1; Print(IntToStr(i));",
     "-2147483648|-2147483648"},
    {"Int64WhenAnOperandIsInt64", "var i: Integer; k: Int64;", "i := MaxInt; k := 1; k := i + k; Print(IntToStr(k));",
     "2147483648"},
    {"CardinalWraps", "var c: Cardinal;", "c := 0; Dec(c); Print(IntToStr(c)); c := c + 2; Print(IntToStr(c));",
     "4294967295|1"},
    {"ByteIncWraps", "var b: Byte;", "b := 255; Inc(b); Print(IntToStr(b));", "0"},
    {"DivAndModTruncateTowardsZero", "var a, b: Integer;",
     "a := -7; b := 2; Print(IntToStr(a div b) + ' ' + IntToStr(a mod b) + ' ' + FloatToStr(a / b));", "-3 -1 -3.5"},
    {"RoundHalfToEvenAndTrunc", "var x: Extended;",
     "x := 2.5; Print(IntToStr(Round(x))); x := -2.5; Print(IntToStr(Round(x))); x := 3.5; Print(IntToStr(Round(x)) + ' ' + IntToStr(Trunc(-3.7)));",
     "2|-2|4 -3"},
    {"CurrencyIsScaled", "var c: Currency;", "c := 1.23; c := c * 3; Print(CurrToStr(c)); c := c / 4; Print(CurrToStr(c));",
     "3.69|0.9225"},
    // the whole range of Currency is read from text exactly and kept; what leaves it raises EInvalidOp (the
    // oracle program corpus/amounts.pas shows the same where Free Pascal reads text through a float)
    {"CurrencyTextCoversTheWholeRange", "var C: Currency; S: string; V: Variant;"
     " procedure Show(const What: string); begin Print(What + ' ' + CurrToStr(C)); end;",
     "C := StrToCurr('922337203685477.5807'); Show('max'); C := StrToCurr(' -922337203685477.5808 '); Show('min');"
     " Str(C, S); Print(S); C := StrToCurr('12345678901234.56785'); Show('even'); C := StrToCurr('0.00035'); Show('odd');"
     " C := StrToCurr('1.5e3'); Show('exp'); C := StrToCurr('-0.00004'); Show('tiny');"
     " C := StrToCurr('-922337203685477.5808'); try C := -C; Show('negated'); except on E: EInvalidOp do Print(E.Message); end;"
     " try C := Abs(C); Show('abs'); except on E: Exception do Print(E.ClassName); end;"
     " V := 1e20; try C := V; Show('variant'); except on E: Exception do Print(E.ClassName); end;"
     " try C := StrToCurr('922337203685477.58075'); Show('rounded past'); except on E: Exception do Print(E.ClassName); end;",
     "max 922337203685477.5807|min -922337203685477.5808|-922337203685477.5808|even 12345678901234.5678|odd 0.0004|exp 1500|"
     "tiny 0|Invalid floating point operation|EInvalidOp|EInvalidOp|EConvertError"},
    // where Free Pascal's own Val fails on an amount (EInvalidOp for '0.00015' and '.5', nothing stored and
    // Code 0 past the range), the exact decimal: a number outside the range is refused at its last character
    {"CurrencyValReadsEveryAmountExactly",
     "procedure R(const S: string); var C: Currency; Code: Integer;"
     " begin C := -1; Val(S, C, Code); Print(CurrToStr(C) + ' ' + IntToStr(Code)); end;",
     "R('0.00015'); R('.5'); R('0.000049999'); R('-0.00005'); R('922337203685477.5807'); R('922337203685477.58075');"
     " R('-922337203685477.58085'); R('1e20'); R('1.5e+');",
     "0.0002 0|0.5 0|0 0|0 0|922337203685477.5807 0|0 21|-922337203685477.5808 0|0 4|0 6"},
    // a text of blanks alone names the place past its end; Free Pascal reads the byte after such a text and now
    // and then names the place after that, so this case is not among the programs it judges
    {"ValOfBlanksAloneNamesThePlacePastTheEnd",
     "procedure R(const S: string); var I: Integer; Code: Integer;"
     " begin I := -1; Val(S, I, Code); Print(IntToStr(I) + ' ' + IntToStr(Code)); end;",
     "R('  '); R(' '); R(#9#9#9); R(' '#9);",
     "0 3|0 2|0 4|0 3"},
    // Val refuses with ERangeError a number that does not fit the variable, also where Free Pascal keeps a wrapped
    // one: a minus before more than 2^63 in hexadecimal (9223372036854775807 and 1 below) and hexadecimal digits
    // beyond a signed variable's width (0 and -1 below)
    {"ValRefusesWhatItCannotHold",
     "procedure R(const S: string; Wide: Boolean); var I: ShortInt; K: Int64; Code: Integer;"
     " begin try if Wide then begin Val(S, K, Code); Print(IntToStr(K)); end else begin Val(S, I, Code); Print(IntToStr(I)); end;"
     " except on E: Exception do Print(E.ClassName); end; end;",
     "R('-$8000000000000001', True); R('-$FFFFFFFFFFFFFFFF', True); R('-$8000000000000000', True); R('$FFFFFFFFFFFFFFFF', True);"
     " R('$100', False); R('$1FF', False); R('-$80', False);",
     "ERangeError|ERangeError|-9223372036854775808|-1|ERangeError|ERangeError|-128"},
    // an amount meets an Int64 as the number it is, also at the head of a long chain of operators (Free Pascal's
    // Currency * Int64 stores 0 for 2 * 922337203685477 and raises EInvalidOp for 1.5 * 3)
    {"CurrencyMeetsInt64Exactly", "var C: Currency; K: Int64;",
     "C := 1.5; K := 3; Print(CurrToStr(C * K) + ' ' + CurrToStr(K * C) + ' ' + CurrToStr(C - K));"
     " C := 2; K := 922337203685477; try C := C * K; Print(CurrToStr(C)); except on X: Exception do Print(X.ClassName); end;"
     " C := 1; try C := C + K * 10; Print(CurrToStr(C)); except on X: Exception do Print(X.ClassName); end;"
     " C := 0.0001; K := 1000000000000000;"
     " C := K * C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C + C;"
     " Print(CurrToStr(C));",
     "4.5 4.5 -1.5|EInvalidOp|EInvalidOp|100000000000.0032"},
    // integer Variants whose sum, difference or product leaves Int64 give a Double, as in Free Pascal, never a
    // wrapped number; within the range they stay integers, and a text or Double near the ends reads as an Int64
    {"IntegerVariantsPastInt64GiveDoubles", "var V, W: Variant; K: Int64; I: Integer; F: Double;",
     "K := High(Int64); V := K; K := 2; W := K; Print(VarToStr(V * W) + ' ' + IntToStr(VarType(V * W)) + ' ' + VarToStr(V + V));"
     " K := Low(Int64); V := K; Print(VarToStr(V - W) + ' ' + VarToStr(V * -1));"
     " I := MaxInt; V := I; W := I; Print(VarToStr(V * W) + ' ' + IntToStr(VarType(V * W)));"
     " V := '9223372036854775807'; W := 1; Print(VarToStr(V + W));"
     " K := High(Int64) - 1; V := K; Print(VarToStr(V + 1) + ' ' + IntToStr(VarType(V + 1)));"
     " V := '9223372036854775807'; K := V; Print(IntToStr(K)); V := '-9223372036854775808'; K := V; Print(IntToStr(K));"
     " F := 9.21e18; V := F; K := V; Print(IntToStr(K));",
     "1.84467440737096E19 5 1.84467440737096E19|-9.22337203685478E18 9.22337203685478E18|4611686014132420609 20|"
     "9.22337203685478E18|9223372036854775807 20|9223372036854775807|-9223372036854775808|9210000000000000000"},
    // so does a Variant holding an amount (Free Pascal's Variants raise EInvalidOp when the Int64 lies outside
    // Currency's range, and go on with a wrong amount past the range)
    {"CurrencyVariantsMeetLargeIntegersExactly",
     "var V, W: Variant; C: Currency; K: Int64; E: Extended; function B(X: Boolean): string; begin Result := BoolToStr(X, True)[1]; end;",
     "C := 1; V := C; K := 1000000000000000; W := K; Print(B(V < W) + B(W > V) + B(V = W) + B(V <> W));"
     " K := High(Int64); W := K; Print(B(V < W) + B(W >= V)); K := Low(Int64); W := K; Print(B(V > W));"
     " C := 0.0001; V := C; K := 1000000000000000; W := K; C := V * W; Print(CurrToStr(C) + ' ' + IntToStr(VarType(W * V)));"
     " C := -900000000000000; V := C; C := V + W; Print(CurrToStr(C)); C := 900000000000000; V := C; C := V - W; Print(CurrToStr(C));"
     " C := 922337203685477; V := C; try C := V * 10; Print(CurrToStr(C)); except on X: Exception do Print(X.ClassName); end;"
     " C := -922337203685477.5807; V := C; try V := V - 1; Print(VarToStr(V)); except on X: Exception do Print(X.ClassName); end;"
     " V := V - 0.0001; Print(VarToStr(V)); try V := -V; Print(VarToStr(V)); except on X: Exception do Print(X.ClassName); end;"
     " E := 1e20; W := E; Print(B(V < W) + B(W > V));",
     "TTFT|TT|T|100000000000 6|100000000000000|-100000000000000|EInvalidOp|EInvalidOp|-922337203685477.5808|EInvalidOp|TT"},
    // a Variant holding an amount shows every digit, as text and in Format (Free Pascal's VarToStr shows 15)
    {"CurrencyVariantsShowEveryDigit", "var V: Variant; C: Currency; S: string;",
     "C := 123456789012345.6789; V := C; S := V; Print(VarToStr(V) + '|' + S + '|' + VarToStr(-V) + '|' + Format('%.4f', [V]));"
     " try raise Exception.CreateFmt('%.4f %.3n', [C, V]); except on X: Exception do Print(X.Message); end;"
     " V := '0.00015'; V := VarAsType(V, varCurrency); Print(VarToStr(V) + ' ' + IntToStr(VarType(V)));",
     "123456789012345.6789|123456789012345.6789|-123456789012345.6789|123456789012345.6789|"
     "123456789012345.6789 123,456,789,012,345.679|0.0002 6"},
    // FormatFloat and FloatToStrF show an amount from its exact digits (Free Pascal's FormatFloat goes through
    // an Extended: 922337203685477.5800)
    {"CurrencyFormatsShowEveryDigit", "var C: Currency;",
     "C := 922337203685477.5807; Print(FormatFloat('0.0000', C) + '|' + FormatFloat('#,##0.000', C) + '|' +"
     " FloatToStrF(C, ffExponent, 19, 4) + '|' + FloatToStrF(C, ffFixed, 18, 4) + '|' + Format('%.4m', [C]));"
     " C := -922337203685477.5808; Print(FormatFloat('0.0000', C) + '|' + FormatFloat('0.0000;(0.0000)', C) + '|' + FormatFloat('0', C));"
     " C := 2.675; Print(FormatFloat('0.00', C) + '|' + FormatFloat('0.00', -C) + '|' + FloatToStrF(C, ffFixed, 19, 2));"
     " C := 0.00005 * 2; Print(FormatFloat('0.0000', C) + '|' + FormatFloat('0.000;;''zero''', C));",
     "922337203685477.5807|922,337,203,685,477.581|9.223372036854775807E+0014|922337203685477.5810|922,337,203,685,477.5807 ¤|"
     "-922337203685477.5808|(922337203685477.5808)|-922337203685478|2.68|-2.68|2.68|0.0001|zero"},
    // so do they when a Variant holds the amount; a Variant holding another number formats as before
    {"CurrencyVariantsFormatAsAmounts", "var V: Variant; C: Currency;",
     "C := 123456789012345.6789; V := C; Print(FormatFloat('0.0000', V) + ' ' + FloatToStrF(V, ffFixed, 19, 4));"
     " C := -0.00005 * 2; V := C; Print(FormatFloat('0.0000', V) + ' ' + FloatToStrF(V, ffGeneral, 19, 0));"
     " V := '2.5'; Print(FormatFloat('0.00', V) + ' ' + FloatToStrF(V, ffFixed, 15, 2));"
     " V := 5; Print(FormatFloat('0.00', V)); V := Null; try Print(FormatFloat('0', V)); except on E: Exception do Print(E.ClassName); end;",
     "123456789012345.6789 123456789012345.6789|-0.0001 -0.0001|2.50 2.50|5.00|EVariantTypeCastError"},
    // labels in any order, negative, at the ends of Int64 and as ranges; a value between them takes the else part
    {"CaseFindsTheLabelHoldingTheSelector",
     "var K: Int64; function Pick(X: Int64): string;"
     " begin case X of 5..9: Result := 'a'; -3, 100: Result := 'b'; Low(Int64)..-10: Result := 'c';"
     " High(Int64): Result := 'd'; 0: Result := 'e'; else Result := '-'; end; end;",
     "Print(Pick(Low(Int64)) + Pick(-11) + Pick(-10) + Pick(-9) + Pick(-3) + Pick(0) + Pick(4) + Pick(5) + Pick(9) +"
     " Pick(10) + Pick(100) + Pick(High(Int64) - 1) + Pick(High(Int64)));",
     "ccc-be-aa-b-d"},
    {"SingleRoundsToItsPrecision", "var s: Single; d: Double;", "s := 0.1; d := s; Print(BoolToStr(d = 0.1, True));", "False"},
    {"StringsAreValues", "var a, b: string;", "a := 'abc'; b := a; b[1] := 'x'; Print(a + ' ' + b);", "abc xbc"},
    {"AnsiStringLosesWhatTheCodePageLacks", "var a: AnsiString; s: string;",
     "s := 'ğ€' + #$4E2D; a := s; s := a; Print(s);", "ğ€?"},
    {"RecordsAndStaticArraysCopy", "type TR = record A: Integer; B: array[1..2] of Integer; end; var x, y: TR;",
     "x.A := 1; x.B[1] := 5; y := x; y.A := 2; y.B[1] := 6; Print(IntToStr(x.A) + IntToStr(x.B[1]) + IntToStr(y.A) + IntToStr(y.B[1]));",
     "1526"},
    {"DynamicArraysShare", "var a, b: array of Integer;",
     "SetLength(a, 2); a[0] := 1; b := a; b[0] := 9; Print(IntToStr(a[0])); b := Copy(a, 0, 2); b[0] := 3; Print(IntToStr(a[0]));",
     "9|9"},
    {"SetOperations", "type TS = set of 0..200; var s, t: TS;",
     "s := [1, 2, 150]; t := [2, 3]; Include(s, 200); Exclude(s, 1); Print(BoolToStr(2 in s * t, True) + BoolToStr(1 in s, True) + BoolToStr([2] <= t, True) + BoolToStr(200 in s + t, True));",
     "TrueFalseTrueTrue"},
    {"VariantCompareAndConvert", "var v: Variant;",
     "v := '1'; Print(BoolToStr(v = 1, True)); v := 2; v := v + '3'; Print(IntToStr(v)); Print(IntToStr(VarType(v)));",
     "True|5|3"},
    // Null equals only Null and lies below every other value; an operation with Null gives Null
    {"VariantNullComparisons", "var n, u, one: Variant; function B(x: Boolean): string; begin Result := BoolToStr(x, True)[1]; end;",
     "n := Null; u := Unassigned; one := 1;"
     " Print(B(n = Null) + B(n = one) + B(n <> one) + B(n = u) + B(n <> Null));"
     " Print(B(n < one) + B(n <= one) + B(n > one) + B(n >= one) + B(one > n) + B(one < n));"
     " Print(B(n < Null) + B(n <= Null) + B(n >= Null) + B(n < 'a') + B(n < u) + B(u > n));",
     "TFTFF|TTFFTF|FTTTTT"},
    {"VariantNullOperations", "var n, r: Variant;",
     "n := Null; r := n + 1; Print(IntToStr(VarType(r))); r := 'a' + n; Print(IntToStr(VarType(r)));"
     " r := n * 2.5; Print(IntToStr(VarType(r))); r := -n; Print(IntToStr(VarType(r))); r := not n; Print(IntToStr(VarType(r)));"
     " r := n and True; Print(IntToStr(VarType(r))); Print(BoolToStr(VarIsNull(n div 1), True));",
     "1|1|1|1|1|1|True"},
    {"VariantArrays", "var v: Variant;",
     "v := VarArrayOf([1, 'a', 2.5]); Print(IntToStr(VarArrayHighBound(v, 1)) + ' ' + VarToStr(v[1]) + ' ' + IntToStr(VarType(v) and varArray));",
     "2 a 8192"},
    // var and out arguments that stand for items of one Variant array write into that array, each of them and
    // the callee's own writes to it (Free Pascal passes a temporary for each item and leaves the array as it was)
    {"VarItemsOfOneVariantArrayAllLand",
     "var A: Variant; I, J: Integer;"
     " function S(const V: Variant): string; var K: Integer; begin Result := ''; for K := 0 to VarArrayHighBound(V, 1) do"
     " if VarIsArray(V[K]) then Result := Result + '[' + S(V[K]) + ']' else Result := Result + VarToStr(V[K]) + ' '; end;"
     " procedure Swap(var X, Y: Variant); var T: Variant; begin T := X; X := Y; Y := T; end;"
     " procedure SetBoth(var X, Y: Variant); begin X := 'x'; Y := 'y'; end;"
     " procedure Both(out X, Y: Variant); begin X := 'o'; Y := 'p'; end;"
     " procedure AlsoTheArray(var X: Variant); begin A[1] := 'array'; X := 'item'; end;"
     " procedure Down(var X: Variant; N: Integer); begin if N > 0 then Down(X[0], N - 1) else X := 'down'; end;",
     "A := VarArrayOf([1, 2, 3]); Swap(A[0], A[1]); Print(S(A));"
     " A := VarArrayOf([1, 2, 3]); SetBoth(A[0], A[2]); Both(A[1], A[0]); Print(S(A));"
     " A := VarArrayOf([1, 2, 3]); AlsoTheArray(A[0]); Swap(A[2], A[2]); Print(S(A));"
     " A := VarArrayOf([5, 3, 9, 1, 7]); for I := 0 to 3 do for J := 0 to 3 - I do if A[J] > A[J + 1] then Swap(A[J], A[J + 1]);"
     " Print(S(A));"
     " A := VarArrayOf([VarArrayOf([1, 2]), 3]); Swap(A[0][0], A[0][1]); Swap(A[0][1], A[1]); Print(S(A));"
     " A := VarArrayOf([VarArrayOf([VarArrayOf([1, 2]), 3]), 4]); Down(A[0], 2); Print(S(A));",
     "2 1 3 |p o y |item array 3 |1 3 5 7 9 |[2 3 ]1 |[[down 2 ]3 ]4 "},
    // ... while every copy of the array keeps its value: one made before the call, in the callee (also of a record
    // holding the array, or as a value parameter) or of an array inside it; a const parameter is the array itself
    {"VarItemsLeaveCopiesOfTheArrayAlone",
     "type TR = record V: Variant; end; var A, B, C: Variant; R, Q: TR; D: array of Variant;"
     " function S(const V: Variant): string; var K: Integer; begin Result := ''; for K := 0 to VarArrayHighBound(V, 1) do"
     " if VarIsArray(V[K]) then Result := Result + '[' + S(V[K]) + ']' else Result := Result + VarToStr(V[K]) + ' '; end;"
     " procedure Swap(var X, Y: Variant); var T: Variant; begin T := X; X := Y; Y := T; end;"
     " procedure Copies(var X: Variant); begin B := A; Q := R; C := A[1]; X := 'x'; end;"
     " procedure Given(var X: Variant; V: Variant); begin X := 'x'; V[1] := 'v'; Print(S(V)); end;"
     " procedure Seen(var X: Variant; const V: Variant); begin X := 'x'; Print(S(V)); end;"
     " procedure Inner(var X: Variant); begin Swap(X[0], X[1]); B := A; X[0] := 'n'; end;"
     " procedure Fails(var X, Y: Variant); begin X := 'f'; raise Exception.Create('no'); end;",
     "A := VarArrayOf([1, 2, 3]); B := A; Swap(A[0], A[1]); Print(S(A) + '| ' + S(B));"
     " A := VarArrayOf([1, VarArrayOf([2]), 3]); R.V := A; Copies(A[1][0]); Print(S(A) + '| ' + S(B) + '| ' + S(C) + '| ' + S(Q.V));"
     " Copies(R.V[2]); Print(S(R.V) + '| ' + S(Q.V));"
     " A := VarArrayOf([1, 2]); Given(A[0], A); Seen(A[1], A); Print(S(A));"
     " A := VarArrayOf([VarArrayOf([1, 2]), 3]); Inner(A[0]); Print(S(A) + '| ' + S(B));"
     " SetLength(D, 2); D[0] := VarArrayOf([1, 2]); D[1] := D[0]; Swap(D[0][0], D[0][1]); Print(S(D[0]) + '| ' + S(D[1]));"
     " A := VarArrayOf([1, 2]); try Fails(A[0], A[1]); except end; B := A; A[0] := 'later'; Print(S(A) + '| ' + S(B));",
     "2 1 3 | 1 2 3 |1 [x ]3 | 1 [2 ]3 | 2 | 1 [2 ]3 |1 [2 ]x | 1 [2 ]3 |1 v |x x |x x |[n 1 ]3 | [2 1 ]3 |"
     "2 1 | 1 2 |later 2 | f 2 "},
    // the indices of a nested item are all read before the arrays on the way are taken: a function an index calls
    // may copy the array, which keeps its value, or replace it, and the write goes to the array there is then
    {"NestedItemIndicesAreReadBeforeTheArrays",
     "var A, B: Variant;"
     " function S(const V: Variant): string; var K: Integer; begin Result := ''; for K := 0 to VarArrayHighBound(V, 1) do"
     " if VarIsArray(V[K]) then Result := Result + '[' + S(V[K]) + ']' else Result := Result + VarToStr(V[K]) + ' '; end;"
     " procedure SetBoth(var X, Y: Variant); begin X := 'x'; Y := 'y'; end;"
     " function Copied: Integer; begin B := A; Result := 1; end;"
     " function Replaced: Integer; begin A := VarArrayOf([VarArrayOf([7, 8])]); Result := 1; end;"
     " function Scalar: Integer; begin A := 0; Result := 0; end;",
     "A := VarArrayOf([VarArrayOf([1, 2]), 3]); A[0][Copied] := 'x'; Print(S(A) + '| ' + S(B));"
     " A := VarArrayOf([VarArrayOf([1, 2]), 3]); SetBoth(A[0][Copied], A[Copied]); Print(S(A) + '| ' + S(B));"
     " A := VarArrayOf([VarArrayOf([1, 2])]); A[0][Replaced] := 'z'; Print(S(A));"
     " A := VarArrayOf([VarArrayOf([1, 2])]); try A[0][Scalar] := 'z'; except on E: Exception do Print(E.ClassName); end;",
     "[1 x ]3 | [1 2 ]3 |[1 x ]y | [1 2 ]3 |[7 z ]|EVariantError"},
    {"TurkishCaseMapping", "", "Print(AnsiUpperCase('iı') + AnsiLowerCase('İI') + UpperCase('iı'));", "İIiıIı"},
    // a letter's case is one letter: a position found in the mapped text is the same place in the text
    {"CaseMappingKeepsPositions", "var S: string; P: Integer;",
     "S := 'Die Straße ist lang'; P := Pos(AnsiUpperCase('ist'), AnsiUpperCase(S)); Delete(S, P, Length('ist'));"
     " Print(S + '|' + IntToStr(Length(AnsiLowerCase('STRAẞE'))) + BoolToStr(ContainsText('Straße', 'SS'), True));",
     "Die Straße  lang|6False"},
    // every case-blind routine folds by Turkish rules: I matches ı, İ matches i, and I does not match i
    {"CaseBlindRoutinesFoldByTurkishRules", "",
     "Print(StringReplace('Istanbul ılık', 'ı', '_', [rfReplaceAll, rfIgnoreCase]) + ' ' + ReplaceText('İZMİR izmir', 'i', '-'));"
     " Print(StringReplace('Iİıi', 'I', '_', [rfIgnoreCase]) + ' ' + ReplaceText('strasse STRAßE', 'ß', 'ss'));"
     " Print(BoolToStr(StartsText('ist', 'İstanbul'), True) + BoolToStr(StartsText('i', 'Istanbul'), True) +"
     " BoolToStr(EndsText('LIK', 'ılık'), True) + BoolToStr(AnsiStartsText('ı', 'Işık'), True) +"
     " BoolToStr(ContainsText('KIŞ', 'ış'), True) + BoolToStr(AnsiSameText('ılık', 'ILIK'), True));",
     "_stanbul _l_k -ZM-R -zm-r|_İıi strasse STRAssE|TrueFalseTrueTrueTrueTrue"},
    {"ExitWithValueRunsFinally",
     "var Log: string; function F: Integer; begin try Exit(7); finally Log := 'f'; end; end;",
     "Print(IntToStr(F) + Log);", "7f"},
    {"StringReplaceFlags", "",
     "Print(StringReplace('aAaA', 'a', 'x', [rfReplaceAll, rfIgnoreCase]) + ' ' + StringReplace('aAaA', 'a', 'x', []));",
     "xxxx xAaA"},
    {"FormatWithArrayOfConst", "", "Print(Format('%5.2f|%-4d|%s|%x', [3.14159, 42, 'z', 255]));", " 3.14|42  |z|FF"},
    // an Extended amount rounds from its own 18 digits in every routine (Free Pascal's Format and FloatToStrF
    // round these two from the binary value instead, its FormatFloat from the digits)
    {"ExtendedAmountsRoundAlikeInEveryRoutine", "var E: Extended;",
     "E := 99999.995; Print(FormatFloat('0.00', E) + ' ' + Format('%.2f', [E]) + ' ' + FloatToStrF(E, ffFixed, 15, 2));"
     " E := 0.0005; Print(FormatFloat('0.000', E) + ' ' + Format('%.3f', [E]) + ' ' + Format('%.3n', [E]));",
     "100000.00 100000.00 100000.00|0.001 0.001 0.001"},
    {"RecursionAndForwardCalls",
     "function Fib(N: Integer): Integer; begin if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2); end;",
     "Print(IntToStr(Fib(20)));", "6765"},
    // parameters, locals and results of routines: the same arithmetic as on globals
    {"RoutineIntegersWrapAt32And64Bits",
     "function AddI(A, B: Integer): Integer; begin Result := A + B; end;"
     " function DivI(A, B: Integer): Integer; begin Result := A div B; end;"
     " function ModI(A, B: Integer): Integer; begin Result := A mod B; end;"
     " function MulW(A, B: Int64): Int64; begin Result := A * B; end;"
     " function DivW(A, B: Int64): Int64; var L: Int64; begin L := A; Result := L div B; end;",
     "Print(IntToStr(AddI(MaxInt, 1)) + ' ' + IntToStr(DivI(-MaxInt - 1, -1)) + ' ' + IntToStr(ModI(-7, -1)) + ' ' + IntToStr(ModI(-7, 2)));"
     " Print(IntToStr(MulW(4294967296, 4294967296)) + ' ' + IntToStr(DivW(-9223372036854775807 - 1, -1)) + ' ' + IntToStr(DivW(-7, 2)));",
     "-2147483648 -2147483648 0 -1|0 -9223372036854775808 -3"},
    {"RoutineOperandsAreReadLeftFirst",
     "var Seq: Integer; function Next(X: Integer): Integer; begin Seq := Seq * 10 + X; Result := X; end;"
     " function NextF(X: Double): Double; begin Seq := Seq * 10 + Trunc(X); Result := X; end;",
     "Seq := 0; Print(IntToStr(Next(1) - Next(2)) + ' ' + IntToStr(Seq)); Seq := 0;"
     " Print(BoolToStr(Next(3) < Next(4), True) + ' ' + IntToStr(Next(9) div Next(2)) + ' ' + IntToStr(Seq)); Seq := 0;"
     " Print(FloatToStr(NextF(1) / NextF(4)) + ' ' + BoolToStr(NextF(5) >= NextF(6), True) + ' ' + IntToStr(Seq));",
     "-1 12|True 4 3492|0.25 False 1456"},
    {"RoutineBooleanOperatorsShortCircuit",
     "var Calls: Integer; function Probe(X: Integer): Boolean; begin Calls := Calls + 1; Result := X > 0; end;"
     " function Both(A: Integer): Boolean; begin Result := (A > 0) and Probe(A); end;"
     " function Either(A: Integer): Boolean; begin Result := (A > 0) or Probe(A); end;",
     "Calls := 0; Print(BoolToStr(Both(0), True) + BoolToStr(Either(1), True) + IntToStr(Calls));"
     " Print(BoolToStr(Both(2), True) + BoolToStr(Either(-1), True) + IntToStr(Calls));",
     "FalseTrue0|TrueFalse2"},
    {"RoutineFloatsKeepTheirPrecision",
     "function ViaSingle(X: Single): Double; begin Result := X; end;"
     " function Ratio(A, B: Integer): Extended; var R: Extended; begin R := A / B; Result := R * 3; end;"
     " function Sum(N: Integer): Double; var I: Integer; begin Result := 0; for I := 1 to N do Result := Result + 1 / I; end;",
     "Print(BoolToStr(ViaSingle(0.1) = 0.1, True) + ' ' + FloatToStr(Ratio(1, 3)) + ' ' + FormatFloat('0.000000', Sum(1000)));",
     "False 1 7.485471"},
    {"FloatsWidenExactlyAndRoundWhenNarrowed",
     "var D: Double; E: Extended; S: Single;"
     " function Third(X: Double): Double; var L: Extended; begin L := X; Result := L / 3; end;"
     " function ViaExt(X: Single): Extended; var L: Extended; begin L := X; Result := L; end;",
     "D := 0.1; E := D; Print(BoolToStr(E = D, True) + BoolToStr(E = 0.1, True));"
     " E := 1; D := E / 3; Print(BoolToStr(D = E / 3, True) + BoolToStr(Third(1) = D, True));"
     " S := 0.1; E := S; D := 0.1; Print(BoolToStr(E = S, True) + BoolToStr(E = D, True) + BoolToStr(ViaExt(S) = E, True));",
     "TrueFalse|FalseTrue|TrueFalseTrue"},
    {"RoutineArithmeticErrorsAreCaught",
     "function D(A, B: Integer): Integer; begin Result := A div B; end;"
     " function Q(X, Y: Double): Double; begin Result := X / Y; end;"
     " function Sq(X: Double): Double; begin Result := X * X; end;",
     "try Print(IntToStr(D(1, 0))); except on E: Exception do Print(E.ClassName); end;"
     " try Print(FloatToStr(Q(1, 0))); except on E: Exception do Print(E.ClassName); end;"
     " try Print(FloatToStr(Q(0, 0))); except on E: Exception do Print(E.ClassName); end;"
     " try Print(FloatToStr(Sq(1e300))); except on E: Exception do Print(E.ClassName); end;",
     "EDivByZero|EZeroDivide|EInvalidOp|EOverflow"},
    {"ProceduralValues",
     "type TF = function(X: Integer): Integer; var f: TF; function Twice(X: Integer): Integer; begin Result := 2 * X; end;",
     "f := @Twice; Print(IntToStr(f(21)) + BoolToStr(Assigned(f), True)); f := nil; Print(BoolToStr(Assigned(f), True));",
     "42True|False"},
    {"DateRoutines", "var d: TDateTime;",
     "d := EncodeDateTime(2024, 2, 29, 13, 45, 30, 250); Print(FormatDateTime('yyyy-mm-dd hh:nn:ss', d) + ' ' + IntToStr(WeekOf(d)) + ' ' + IntToStr(MilliSecondOf(d)) + ' ' + IntToStr(DateTimeToUnix(EncodeDate(1970, 1, 2))));",
     "2024-02-29 13:45:30 9 250 86400"},
};

INSTANTIATE_TEST_SUITE_P(Interpreter, Semantics, testing::ValuesIn(kSemantics),
                         [](const testing::TestParamInfo<OutputCase>& info) { return std::string(info.param.name); });

// Str writes and Val reads the decimal separator "." whatever the program's settings, so that Val reads back what
// Str wrote; the library's routines and text in a Variant follow the settings (FloatToStr gives "12,5" under
// Turkish ones).
TEST(Interpreter, StrAndValKeepThePointUnderTurkishSettings)
{
    const ScriptRun r = run(QStringLiteral(
                                "var S: string; E: Extended; D: Double; C: Currency; Code: Integer; V: Variant;\n"
                                "begin\n"
                                "  UseTurkishSettings;\n"
                                "  E := 12.5; Str(E, S); Val(S, D, Code); Print(S + ' ' + FloatToStr(D) + ' ' + IntToStr(Code));\n"
                                "  C := -1234.5678; Str(C, S); C := 0; Val(S, C, Code); Print(S + ' ' + CurrToStr(C) + ' ' + IntToStr(Code));\n"
                                "  Val('12,5', E, Code); Print(IntToStr(Code));\n"
                                "  V := '98765432109876,5432'; C := V; V := C; Print(CurrToStr(C) + ' ' + VarToStr(V));\n"
                                "end.\n"),
                            [](TPSPascalCompiler* x) { x->AddFunction(QStringLiteral("procedure UseTurkishSettings;")); },
                            [](TPSScript& script) {
                                script.Exec()->RegisterFunction(QStringLiteral("UseTurkishSettings"), [](TPSHostCall&) {
                                    FormatSettings = TFormatSettings::Turkish();
                                });
                            });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("12.5 12,5 0"), QStringLiteral("-1234.5678 -1234,5678 0"), QStringLiteral("3"),
                                        QStringLiteral("98765432109876,5432 98765432109876,5432")}));
}

// A program whose run ends by an exception the script does not catch, and what ExecErrorToString says; and
// the same error caught by the script (the class name printed).
struct ErrorCase {
    const char* name;
    const char* declarations;
    const char* setup;     // a line before the failing statement
    const char* statement; // the failing statement, on a line of its own
    const char* className;
    const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunTimeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(RunTimeErrors, EndTheRunWithClassPlaceAndMessage)
{
    const ErrorCase& c = GetParam();
    const ScriptRun r = run(QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\n  ") + QString::fromUtf8(c.setup) +
                            QStringLiteral("\n  ") + QString::fromUtf8(c.statement) + QStringLiteral("\nend.\n"));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_FALSE(r.ran);
    const int row = 4;
    EXPECT_EQ(r.error.toStdString(), QStringLiteral("%1 (%2:3): %3").arg(QString::fromLatin1(c.className)).arg(row).arg(QString::fromUtf8(c.message)).toStdString());
}

TEST_P(RunTimeErrors, AreCaughtByTheScriptAsTheirClass)
{
    const ErrorCase& c = GetParam();
    const ScriptRun r = run(QString::fromUtf8(c.declarations) + QStringLiteral("\nbegin\n  try ") + QString::fromUtf8(c.setup) + QString::fromUtf8(c.statement) +
                      QStringLiteral(" except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n  Print('after');\nend.\n"));
    ASSERT_TRUE(r.compiled) << r.error.toStdString();
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QString::fromLatin1(c.className) + QStringLiteral(": ") + QString::fromUtf8(c.message),
                                     QStringLiteral("after")}));
}

const ErrorCase kErrors[] = {
    {"IntegerDivisionByZero", "var a, b: Integer;", "a := 1; b := 0;", "a := a div b;", "EDivByZero", "Division by zero"},
    {"ModByZero", "var a, b: Int64;", "a := 1; b := 0;", "a := a mod b;", "EDivByZero", "Division by zero"},
    {"FloatDivisionByZero", "var x, y: Double;", "x := 1; y := 0;", "x := x / y;", "EZeroDivide", "Floating point division by zero"},
    {"ZeroByZero", "var x, y: Double;", "x := 0; y := 0;", "x := x / y;", "EInvalidOp", "Invalid floating point operation"},
    {"SqrtOfNegative", "var x: Extended;", "x := -4;", "x := Sqrt(x);", "EInvalidOp", "Invalid floating point operation"},
    {"FloatOverflow", "var x: Double;", "x := 1e300;", "x := x * x;", "EOverflow", "Floating point overflow"},
    {"StringIndexOutOfBounds", "var s: string; c: Char;", "s := 'ab';", "c := s[3];", "ERangeError", "Range check error"},
    {"NilDynamicArray", "var a: array of Integer;", "", "a[0] := 1;", "ERangeError", "Range check error"},
    {"StaticArrayIndex", "var a: array[1..3] of Integer; i: Integer;", "i := 4;", "a[i] := 1;", "ERangeError", "Range check error"},
    {"VariantStringThatIsNoNumber", "var v: Variant; b: Boolean;", "v := 'abc';", "b := v = 1;", "EVariantTypeCastError",
     "Could not convert variant of type (UnicodeString) into type (Double)"},
    {"VariantNullToInteger", "var v: Variant; i: Integer;", "v := Null;", "i := v;", "EVariantTypeCastError",
     "Could not convert variant of type (Null) into type (Integer)"},
    {"VariantNullAsCondition", "var v: Variant;", "v := Null;", "if v then v := 1;", "EVariantTypeCastError",
     "Could not convert variant of type (Null) into type (Boolean)"},
    {"LibraryConversion", "var i: Integer;", "", "i := StrToInt('x!');", "EConvertError", "'x!' is not a valid integer value"},
    {"RaisedByTheScript", "", "", "raise EConvertError.CreateFmt('%d items', [3]);", "EConvertError", "3 items"},
    {"NilProceduralValue", "type TP = procedure; var p: TP;", "p := nil;", "p();", "EAccessViolation",
     "Access violation: the procedural value is nil"},
};

INSTANTIATE_TEST_SUITE_P(Interpreter, RunTimeErrors, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(Interpreter, UnboundedRecursionRaisesStackOverflowThatTheScriptCatches)
{
    const QString text = QStringLiteral(
        "var Depth: Integer;\n"
        "procedure Down; begin Inc(Depth); Down; end;\n"
        "begin\n"
        "  try Down; except on E: EStackOverflow do Print(E.Message); end;\n"
        "  Depth := 0;\n"
        "  try Down; except on E: Exception do Print(E.ClassName); end;\n"
        "end.\n");
    TPSScript script;
    const ScriptRun first = runWith(script, text);
    EXPECT_TRUE(first.ran) << first.error.toStdString();
    EXPECT_EQ(first.output, QStringList({QStringLiteral("Stack overflow"), QStringLiteral("EStackOverflow")}));
    const ScriptRun again = runWith(script, text);
    EXPECT_EQ(again.output, first.output);
}

} // namespace
