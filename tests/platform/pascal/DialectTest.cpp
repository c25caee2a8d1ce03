// The dialect feature by feature: each construct the language has compiles in a program of its own, and each
// construct it leaves out, and each check, is refused with its message at the place it starts.

#include "PascalTestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

// A small class tree as hosts declare it: a string list with a default indexed property and a read-only
// count, and a component with an event property.
void declareDialectClasses(TPSPascalCompiler* x)
{
    x->AddType(QStringLiteral("TNotifyEvent"), QStringLiteral("procedure(Sender: TObject) of object"));
    TPSCompileTimeClass* persistent = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TPersistent"));
    TPSCompileTimeClass* strings = x->AddClass(persistent, QStringLiteral("TStrings"));
    strings->RegisterMethod(QStringLiteral("function Add(const S: string): Integer;"));
    strings->RegisterProperty(QStringLiteral("Strings"), QStringLiteral("string Integer"), iptRW);
    strings->SetDefaultPropery(QStringLiteral("Strings"));
    strings->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR);
    TPSCompileTimeClass* list = x->AddClass(strings, QStringLiteral("TStringList"));
    list->RegisterMethod(QStringLiteral("constructor Create;"));
    TPSCompileTimeClass* component = x->AddClass(persistent, QStringLiteral("TComponent"));
    component->RegisterMethod(QStringLiteral("constructor Create(AOwner: TComponent);"));
    component->RegisterProperty(QStringLiteral("OnChange"), QStringLiteral("TNotifyEvent"), iptRW);
    component->RegisterProperty(QStringLiteral("Tag"), QStringLiteral("Integer"), iptRW);
    x->AddFunction(QStringLiteral("procedure HostDefault(A: Integer; B: Integer = 2);"));
    x->AddFunction(QStringLiteral("function HostOverload(A: Integer): Integer; overload;"));
    x->AddFunction(QStringLiteral("procedure HostNoSemicolon(A: Integer)"));
    x->AddType(QStringLiteral("HWND"), QStringLiteral("Integer"));
    x->AddFunction(QStringLiteral("function HostWindow(hWnd: HWND): Integer;"));
}

struct DialectCase {
    const char* name;
    const char* text;
    // Empty: compiles without an error. Otherwise the first error's text and place.
    const char* error = "";
    int row = 0;
    int col = 0;
};

void PrintTo(const DialectCase& c, std::ostream* os)
{
    *os << c.name;
}

Compiled compileDialect(const DialectCase& c)
{
    return compile(QString::fromUtf8(c.text), declareDialectClasses);
}

class DialectAccepts : public testing::TestWithParam<DialectCase> {};

TEST_P(DialectAccepts, CompilesWithoutAnError)
{
    const Compiled compiled = compileDialect(GetParam());
    EXPECT_TRUE(compiled.ok);
    EXPECT_EQ(compiled.errors(), std::vector<Message>{});
}

const DialectCase kAccepted[] = {
    {"ProgramHeaderAndUses", "program Shape;\nuses System, SysUtils, Classes, Math, DateUtils, StrUtils, Variants, Graphics,\n"
                             "  Controls, StdCtrls, Forms, Dialogs, DB, ComObj, JSON;\nbegin\nend."},
    {"SectionsInAnyOrder", "var A: Integer;\nconst C = 1;\ntype T = Integer;\nvar B: T;\nprocedure X; begin end;\n"
                           "const D = 2;\nfunction Y: Integer; begin Result := D; end;\nbegin\n  A := C + Y;\n  B := A;\n  X;\nend."},
    {"EveryBaseType", "var b: Byte; si: ShortInt; sm: SmallInt; w: Word; i: Integer; li: LongInt; c: Cardinal;\n"
                      "  lw: LongWord; i6: Int64; la: LargeInt; bo: Boolean; ch: Char; wc: WideChar; ac: AnsiChar;\n"
                      "  s: string; us: UnicodeString; ws: WideString; a: AnsiString; sg: Single; d: Double; r: Real;\n"
                      "  e: Extended; cu: Currency; dt: TDateTime; da: TDate; tm: TTime; v: Variant; p: Pointer;\n"
                      "begin\n  b := 1; si := -1; sm := b; w := sm; i := w; li := i; c := 3; lw := c; i6 := lw; la := i6;\n"
                      "  bo := True; ch := 'x'; wc := ch; ac := 'y'; s := ch; us := s; ws := us; a := ws; s := a;\n"
                      "  sg := i; d := sg; r := d; e := r; cu := 1.5; dt := Now; da := dt; tm := da; v := i; v := s;\n"
                      "  i := v; p := nil;\nend."},
    {"PointerIsAnOpaqueValue", "var P, Q: Pointer;\nbegin\n  P := nil;\n  Q := P;\n  if (P = nil) and (Q <> P) then Print('x');\nend."},
    {"EnumerationsAndSubranges", "type TColour = (cRed, cGreen, cBlue);\n  TSmall = 1..10;\n  TWarm = cRed..cGreen;\n"
                                 "var C: TColour; S: TSmall; W: TWarm;\nbegin\n  C := cGreen; S := 5; W := cRed;\n"
                                 "  if C > W then Print(IntToStr(Ord(C) + S));\n  C := Succ(C);\nend."},
    {"SetsOfSmallOrdinals", "type TKind = (kA, kB, kC);\n  TKinds = set of TKind;\n  TBytes = set of Byte;\n"
                            "  TLetters = set of AnsiChar;\nvar K: TKinds; B: TBytes; L: TLetters;\nbegin\n"
                            "  K := [kA, kC]; K := K + [kB] - [kA] * K; B := [1, 3..5]; L := ['a'..'z'];\n"
                            "  if (kB in K) and (4 in B) and not ('A' in L) then Print('y');\n  Include(K, kA); Exclude(K, kC);\nend."},
    {"RecordsAndWith", "type TPair = record\n    Key: string;\n    Value: Integer;\n  end;\nvar R: TPair;\nbegin\n"
                       "  R.Key := 'a';\n  with R do\n    Value := Length(Key);\nend."},
    {"StaticAndDynamicArrays", "var S: array[1..3] of Integer; D: array of string; M: array[0..1] of array[0..1] of Byte;\n"
                               "  i: Integer;\nbegin\n  for i := Low(S) to High(S) do S[i] := i;\n  SetLength(D, 2);\n"
                               "  D[0] := 'a'; M[1][0] := 2; M[0, 1] := 3;\n  Print(IntToStr(Length(D)));\nend."},
    {"OpenArrayParameters", "function Sum(const A: array of Integer): Integer;\nvar i: Integer;\nbegin\n  Result := 0;\n"
                            "  for i := Low(A) to High(A) do Result := Result + A[i];\nend;\n"
                            "procedure Show(const Args: array of const);\nbegin\n  Print(IntToStr(Length(Args)));\nend;\n"
                            "var D: array of Integer;\nbegin\n  Print(IntToStr(Sum([1, 2, 3])));\n  Print(IntToStr(Sum(D)));\n"
                            "  Show([1, 'a', 2.5, True]);\n  Print(Format('%d %s', [1, 'x']));\nend."},
    {"HostClasses", "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  try\n    L.Add('a');\n"
                    "    L[0] := L.Strings[0] + 'b';\n    Print(IntToStr(L.Count));\n  finally\n    L.Free;\n  end;\nend."},
    {"ProceduralAndMethodTypes", "type TIntProc = procedure(X: Integer);\n  THandler = procedure(Sender: TObject) of object;\n"
                                 "  TIntFunc = function(X: Integer): Integer;\n"
                                 "var P: TIntProc; H: THandler; F: TIntFunc; I: Integer;\nprocedure Show(X: Integer);\nbegin\n"
                                 "  Print(IntToStr(X));\nend;\nfunction Twice(X: Integer): Integer;\nbegin\n  Result := 2 * X;\nend;\n"
                                 "procedure Changed(Sender: TObject);\nbegin\nend;\nbegin\n  P := @Show;\n  P(1);\n"
                                 "  H := @Changed;\n  if Assigned(H) then H(nil);\n  F := @Twice;\n  I := F(F(2)) + 1;\n"
                                 "  P(I);\nend."},
    {"EventPropertyTakesAScriptRoutine", "procedure Changed(Sender: TObject);\nbegin\n  Print('changed');\nend;\n"
                                         "var C: TComponent;\nbegin\n  C := TComponent.Create(nil);\n  C.OnChange := @Changed;\n"
                                         "  C.OnChange := nil;\n  C.Free;\nend."},
    {"TypeAliases", "type TName = string;\n  TNumber = Integer;\n  TList2 = TStringList;\nvar N: TName; I: TNumber; L: TList2;\n"
                    "begin\n  N := 'x'; I := Length(N); L := nil;\nend."},
    {"TypedUntypedAndFoldedConstants", "const A = 5;\n  B: Integer = A * 2;\n  S: string = 'x' + 'y';\n  F = 1.5e3;\n"
                                       "  N = A - 1;\n  K = [1, A];\nvar Arr: array[0..N] of Integer;\nbegin\n"
                                       "  Arr[N] := B;\n  if A in K then Print(S + FloatToStr(F));\nend."},
    {"ForwardDeclarations", "procedure Second(X: Integer); forward;\nprocedure First;\nbegin\n  Second(1);\nend;\n"
                            "procedure Second(X: Integer);\nbegin\n  Print(IntToStr(X));\nend;\nbegin\n  First;\nend."},
    {"ParameterKinds", "procedure P(A: Integer; const B: string; var C: Integer; out D: string);\nbegin\n"
                       "  C := A + C;\n  D := B;\nend;\nvar X: Integer; Y: string;\nbegin\n  X := 1;\n  P(2, 'b', X, Y);\nend."},
    {"HostDeclarationForms", "var W: HWND;\nbegin\n  HostDefault(1);\n  HostDefault(1, 3);\n"
                             "  Print(IntToStr(HostOverload(2)));\n  HostNoSemicolon(4);\n  W := 0;\n"
                             "  Print(IntToStr(HostWindow(W)));\nend."},
    {"UnderscoreIdentifier", "var _: Integer;\nbegin\n  _ := 1;\n  Print(IntToStr(_));\nend."},
    {"Statements", "type TKind = (kA, kB, kC);\nvar I, J: Integer; K: TKind; C: Char;\nbegin\n  I := 0;\n"
                   "  begin\n    J := 1;\n  end;\n  if I = 0 then J := 2 else J := 3;\n"
                   "  case I of\n    0: J := 1;\n    1, 2: J := 2;\n    3..5: J := 3;\n  else\n    J := 4;\n  end;\n"
                   "  case K of kA: J := 0; kB..kC: J := 1; end;\n  case C of 'a'..'z': J := 5; end;\n"
                   "  for I := 1 to 3 do J := J + I;\n  for I := 3 downto 1 do J := J - I;\n"
                   "  while J < 10 do begin Inc(J); if J = 5 then Continue; if J = 8 then Break; end;\n"
                   "  repeat Dec(J) until J <= 0;\n  if J < 0 then Exit;\nend."},
    {"ExitWithAValue", "function Sign(X: Integer): Integer;\nbegin\n  if X < 0 then Exit(-1);\n  Sign := 1;\n"
                       "  if X = 0 then Result := 0;\nend;\nbegin\n  Print(IntToStr(Sign(2)));\nend."},
    {"WithOnAnObject", "var L: TStringList;\nbegin\n  L := TStringList.Create;\n  with L do\n  begin\n"
                       "    Add('a');\n    Print(IntToStr(Count));\n    Free;\n  end;\nend."},
    {"Exceptions", "var I: Integer;\nbegin\n  try\n    I := StrToInt('x');\n  except\n"
                   "    on E: EConvertError do Print(E.Message);\n    on E: Exception do begin Print(E.Message); raise; end;\n"
                   "  else\n    Print('other');\n  end;\n  try\n    raise Exception.Create('boom');\n  except\n"
                   "    Print('caught');\n  end;\n  try\n    I := 1;\n  finally\n    I := 0;\n  end;\nend."},
    {"OperatorPrecedenceAndShortCircuit", "var B: Boolean; I: Integer; D: Double;\nbegin\n  I := 2 + 3 * 4 - 8 div 2 mod 3;\n"
                                          "  D := I / 2;\n  I := (I shl 2) shr 1 and $FF or 1 xor 3;\n"
                                          "  B := not (I > 3) or (I mod 2 = 0) and True;\n"
                                          "  B := (I <> 0) and (10 div I > 1);\n  B := I in [1..20];\n  B := B xor not B;\nend."},
    {"CastsIsAndAs", "type TKind = (kA, kB);\nvar O: TObject; L: TStringList; K: TKind; I: Integer; V: Variant;\n"
                     "begin\n  L := TStringList.Create;\n  O := L;\n  I := Integer(kB);\n  K := TKind(1);\n"
                     "  if O is TStringList then (O as TStringList).Add('a');\n  TStringList(O).Add('b');\n"
                     "  (O As TStrings).Add('c');\n  (O aS TStrings).Add('d');\n  (O AS TStrings).Add('e');\n"
                     "  V := 'x';\n  I := Ord(Char('a'));\n  O.Free;\nend."},
    {"IndexingFieldsMembersAndParameterlessCalls", "type TR = record Items: array[0..2] of string; end;\n"
                                                   "function Answer: Integer;\nbegin\n  Result := 42;\nend;\n"
                                                   "var S: string; C: Char; R: TR; I: Integer;\nbegin\n  S := 'abc';\n"
                                                   "  C := S[2];\n  S[1] := 'z';\n  R.Items[1] := S;\n"
                                                   "  I := Answer + Answer();\n  I := Length(R.Items[1]);\nend."},
    {"LetterCaseIsIgnored", "VAR Total: INTEGER;\nPROCEDURE Add(X: integer);\nBEGIN\n  total := TOTAL + x;\nEND;\n"
                            "Begin\n  ADD(1);\n  If Total > 0 Then print(inttostr(TOTAL));\nEnd."},
    {"LexicalForms", "{ braces }\n(* parens *)\n// line\nvar S: string; I: Int64; D: Double;\nbegin\n"
                     "  S := 'it''s'#13#10'next'#$41;\n  I := $7FFFFFFFFFFFFFFF;\n  D := 1.5E-3 + 2e2 + 0.25;\n"
                     "  I := 9223372036854775807;\nend."},
    {"ImplicitConversions", "var B: Byte; I: Integer; I6: Int64; D: Double; C: Char; S: string; A: AnsiString;\n"
                            "  V: Variant; O: TObject; L: TStringList; St: TStrings; H: TNotifyEvent; P: Pointer;\n"
                            "begin\n  I := B; I6 := I; B := I6; D := I6; S := C; A := S; S := A; V := D; D := V;\n"
                            "  S := V; L := TStringList.Create; St := L; O := St; O := nil; H := nil;\n"
                            "  P := nil; L.Free;\nend."},
    {"FreeAndNilTakesAnyObjectVariable", "var L: TStringList; C: TComponent;\nbegin\n  L := TStringList.Create;\n"
                                         "  C := TComponent.Create(nil);\n  FreeAndNil(L);\n  FreeAndNil(C);\nend."},
};

INSTANTIATE_TEST_SUITE_P(Dialect, DialectAccepts, testing::ValuesIn(kAccepted),
                         [](const testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });

class DialectRefuses : public testing::TestWithParam<DialectCase> {};

TEST_P(DialectRefuses, WithItsMessageWhereTheConstructStarts)
{
    const DialectCase& c = GetParam();
    const Compiled compiled = compileDialect(c);
    EXPECT_FALSE(compiled.ok);
    const std::vector<Message> errors = compiled.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), (Message{QStringLiteral("Error"), QString::fromUtf8(c.error), c.row, c.col}));
}

const DialectCase kRefused[] = {
    // Left out of the dialect.
    {"ScriptClass", "type\n  TMine = class(TObject)\n  end;\nbegin\nend.", "Class declarations are not supported in scripts", 2, 11},
    {"ScriptObject", "type\n  TOld = object\n  end;\nbegin\nend.", "Object types are not supported in scripts", 2, 10},
    {"ScriptInterface", "type\n  IMine = interface\n  end;\nbegin\nend.", "Interface declarations are not supported in scripts", 2, 11},
    {"PointerType", "type\n  PInt = ^Integer;\nbegin\nend.", "Pointer types are not supported", 2, 10},
    {"AddressOfAVariable", "var I: Integer; P: Pointer;\nbegin\n  P := @I;\nend.", "The address of 'I' cannot be taken: '@' applies to script routines only", 3, 8},
    {"Addr", "var I: Integer; P: Pointer;\nbegin\n  P := Addr(I);\nend.", "'Addr' is not supported: scripts have no addresses", 3, 8},
    {"GotoAndLabels", "label 1;\nbegin\n  goto 1;\n1:\nend.", "Labels and goto are not supported", 1, 1},
    {"Asm", "begin\n  asm\n    nop\n  end;\nend.", "Inline assembler is not supported", 2, 3},
    {"NestedRoutine", "procedure Outer;\n  procedure Inner;\n  begin\n  end;\nbegin\nend;\nbegin\nend.", "Nested routines are not supported", 2, 3},
    {"VariantRecord", "type\n  TV = record\n    case Kind: Integer of\n      0: (I: Integer);\n  end;\nbegin\nend.", "Variant records are not supported", 3, 5},
    {"ForIn", "var L: TStringList; S: string;\nbegin\n  for S in L do Print(S);\nend.", "For-in loops are not supported", 3, 9},
    {"Generics", "type\n  TBox<T> = record\n    Value: T;\n  end;\nbegin\nend.", "Generics are not supported", 2, 7},
    {"OperatorOverloading", "type TR = record X: Integer; end;\noperator + (A, B: TR): TR;\nbegin\nend;\nbegin\nend.", "Operator overloading is not supported", 2, 1},
    {"Inherited", "procedure P;\nbegin\n  inherited;\nend;\nbegin\nend.", "'inherited' is not supported in scripts", 3, 3},
    {"ExternalRoutine", "function GetPid: Integer; external 'libc.so.6' name 'getpid';\nbegin\nend.", "External routines are not supported: GetPid", 1, 27},
    {"SetOfTooManyValues", "type\n  TBig = set of Integer;\nbegin\nend.", "Set base type must be an ordinal type with values from 0 to 255", 2, 17},
    // The checks.
    {"UseBeforeDeclaration", "begin\n  Later := 1;\nend;\nvar Later: Integer;\nbegin\nend.", "Unknown identifier 'Later'", 2, 3},
    {"SecondDeclarationInOneScope", "var A: Integer;\n  A: string;\nbegin\nend.", "Duplicate identifier 'A'", 2, 3},
    {"VarArgumentOfAnotherType", "procedure P(var X: Integer);\nbegin\nend;\nvar B: Byte;\nbegin\n  P(B);\nend.", "Argument 1 of 'P' must be a variable of type 'Integer'", 6, 5},
    {"VarArgumentThatIsNoVariable", "procedure P(var X: Integer);\nbegin\nend;\nbegin\n  P(1 + 2);\nend.", "Argument 1 of 'P' must be a variable", 5, 7},
    {"OutArgumentOfAnotherType", "procedure P(out X: string);\nbegin\nend;\nvar C: Char;\nbegin\n  P(C);\nend.", "Argument 1 of 'P' must be a variable of type 'String'", 6, 5},
    {"ForVariableAssignedInTheBody", "var I: Integer;\nbegin\n  for I := 1 to 3 do\n    I := 5;\nend.", "For-loop variable 'I' cannot be assigned to", 4, 5},
    {"ForVariableNotOrdinal", "var D: Double;\nbegin\n  for D := 1 to 3 do Print('x');\nend.", "For-loop variable must be an ordinal variable", 3, 7},
    {"ContinueOutsideALoop", "begin\n  Continue;\nend.", "'Continue' is only allowed in a loop", 2, 3},
    {"ResultInAProcedure", "procedure P;\nbegin\n  Result := 1;\nend;\nbegin\nend.", "'Result' is only allowed in a function", 3, 3},
    {"TooFewArguments", "procedure P(A, B: Integer);\nbegin\nend;\nbegin\n  P(1);\nend.", "Not enough arguments for 'P'", 5, 3},
    {"TooManyArguments", "procedure P(A: Integer);\nbegin\nend;\nbegin\n  P(1, 2);\nend.", "Too many arguments for 'P'", 5, 8},
    {"ProceduralCallWithTooManyArguments", "type TP = procedure(X: Integer);\nvar P: TP;\nbegin\n  P(1, 2);\nend.",
     "Too many arguments for 'P'", 4, 8},
    {"ProceduralCallWithAnArgumentOfAnotherType", "type TP = procedure(X: Integer);\nvar P: TP;\nbegin\n  P('ab');\nend.",
     "Incompatible type for argument 1 of 'P': 'Integer' expected but 'String' found", 4, 5},
    {"IntegerConstantTooLarge", "var I: Int64;\nbegin\n  I := 9223372036854775808;\nend.", "Integer constant too large", 3, 8},
    {"StringToIntegerWithoutAConversion", "var I: Integer;\nbegin\n  I := 'xy';\nend.", "Incompatible types: 'Integer' and 'String'", 3, 8},
    {"AncestorToDescendant", "var L: TStringList; O: TObject;\nbegin\n  L := O;\nend.", "Incompatible types: 'TStringList' and 'TObject'", 3, 8},
    {"DuplicateCaseLabelInARange", "var I: Integer;\nbegin\n  case I of\n    1..5: ;\n    3: ;\n  end;\nend.", "Duplicate case label", 5, 5},
    {"ConstantArrayBoundNotConstant", "var N: Integer;\n  A: array[0..N] of Integer;\nbegin\nend.", "Constant expression expected", 2, 15},
};

INSTANTIATE_TEST_SUITE_P(Dialect, DialectRefuses, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });

// Labels of one case statement, one a line in that order, and the lines (from 1) refused as duplicates: a
// label is refused when it shares a value with any label before it that was not refused itself.
struct CaseLabelsCase {
    const char* name;
    std::vector<const char*> labels;
    std::vector<int> duplicates;
};

TEST(Dialect, DuplicateCaseLabelsAreFoundAmongSinglesAndRangesInAnyOrder)
{
    const CaseLabelsCase cases[] = {
        {"Distinct", {"3", "1", "2"}, {}},
        {"AdjacentRanges", {"5..10", "1..4", "11", "12..20"}, {}},
        {"RangeFillsAGapExactly", {"10..20", "30..40", "21..29"}, {}},
        {"SingleAgain", {"7", "8", "7"}, {3}},
        {"SingleAtARangesEnd", {"5..10", "10", "5"}, {2, 3}},
        {"RangeOverlapsTheStart", {"5..10", "3..5"}, {2}},
        {"RangeInsideARange", {"5..10", "6..7"}, {2}},
        {"RangeAroundARange", {"5..10", "1..20"}, {2}},
        {"RangeOverSinglesBetweenThem", {"1", "3", "5", "7", "2..6", "4"}, {5}},
        {"RangeOverlapsTheNextRangeOnly", {"10..20", "30..40", "21..30", "25"}, {3}},
        {"RefusedLabelsAreNotRemembered", {"1..5", "6..9", "9"}, {3}},
        {"NegativeValues", {"-5..-1", "0", "-1", "-9223372036854775807 - 1..-6", "-6"}, {3, 5}},
        {"Characters", {"Ord('a')..Ord('z')", "Ord('m')", "Ord('A')"}, {2}},
    };
    for (const CaseLabelsCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = QStringLiteral("var N: Int64;\nbegin\n  case N of\n");
        for (const char* label : c.labels)
            text += QStringLiteral("    %1: N := 0;\n").arg(QString::fromLatin1(label));
        text += QStringLiteral("  end;\nend.");
        const Compiled compiled = compile(text);
        std::vector<int> refused;
        for (const Message& m : compiled.errors()) {
            EXPECT_EQ(m.text, QStringLiteral("Duplicate case label"));
            EXPECT_EQ(m.col, 5);
            refused.push_back(m.row - 3);
        }
        EXPECT_EQ(refused, c.duplicates);
    }
}

TEST(Dialect, StopsAtAHundredMessages)
{
    QString text = QStringLiteral("begin\n");
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("  Missing%1 := 1;\n").arg(i);
    text += QStringLiteral("end.");
    const Compiled compiled = compile(text);
    EXPECT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.messages.size(), 100u);
}

} // namespace
