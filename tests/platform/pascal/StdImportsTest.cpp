// The standard imports that are no Qt classes: a string list and an object list made, used and freed by a
// script, their index errors, and casts of them.

#include "PSExec.h"
#include "PSStdImports.h"
#include "PascalTestSupport.h"

#include "Classes.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kPrefix = QStringLiteral("Script Hatası :\r\n");

TEST(StdImports, AStringListIsMadeFilledSortedReadAndFreed)
{
    const ScriptRun r = run(QStringLiteral("var SL, Other: TStringList; I: Integer;\n"
                                           "begin\n"
                                           "  SL := TStringList.Create;\n"
                                           "  try\n"
                                           "    SL.Add('pear'); SL.Add('apple'); SL.Add('fig');\n"
                                           "    SL.Sort;\n"
                                           "    Print(SL[1] + ' ' + SL.Strings[0] + ' ' + IntToStr(SL.Count));\n"
                                           "    SL.Values['k'] := 'v';\n"
                                           "    Print(SL.Values['k'] + ' ' + SL.Names[3] + ' ' + IntToStr(SL.IndexOfName('K')));\n"
                                           "    if SL.Find('fig', I) then Print('found at ' + IntToStr(I));\n"
                                           "    SL.Sorted := False;\n"
                                           "    SL.Delimiter := ';';\n"
                                           "    Print(SL.DelimitedText);\n"
                                           "    Other := TStringList.Create;\n"
                                           "    Other.CommaText := 'a,\"b c\"';\n"
                                           "    SL.AddStrings(Other);\n"
                                           "    Other.Free;\n"
                                           "    Print(IntToStr(SL.Count) + ' ' + SL[5]);\n"
                                           "    try Print(SL[9]); except on E: Exception do Print(E.Message); end;\n"
                                           "  finally\n"
                                           "    SL.Free;\n"
                                           "  end;\n"
                                           "  try Print(SL[0]); except on E: EAccessViolation do Print(E.Message); end;\n"
                                           "end.\n"),
                            DeclareStandardClasses, [](TPSScript& s) { BindStandardClasses(s.Exec()); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("fig apple 3"), QStringLiteral("v k 3"), QStringLiteral("found at 1"),
                                     QStringLiteral("apple;fig;pear;k=v"), QStringLiteral("6 b c"),
                                     kPrefix + QStringLiteral("List index out of bounds (9)"),
                                     QStringLiteral("Access violation: object freed")}));
}

TEST(StdImports, AnObjectListHoldsObjectsAndChecksItsIndexes)
{
    QObject first, second;
    first.setObjectName(QStringLiteral("first"));
    second.setObjectName(QStringLiteral("second"));
    const ScriptRun r = run(QStringLiteral("var L: TList; S: TStringList;\n"
                                           "begin\n"
                                           "  L := TList.Create;\n"
                                           "  S := TStringList.Create;\n"
                                           "  L.Add(A); L.Add(B); L.Insert(0, S);\n"
                                           "  Print(IntToStr(L.Count) + ' ' + IntToStr(L.IndexOf(B)) + ' ' + IntToStr(L.Remove(S)));\n"
                                           "  if L[1] <> nil then Print('an item');\n"
                                           "  try L.Delete(5); except on E: Exception do Print(E.Message); end;\n"
                                           "  try TList(S).Clear; except on E: EInvalidCast do Print(E.Message); end;\n"
                                           "  if S is TStrings then Print('a list of strings');\n"
                                           "  S.Free; L.Free;\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                DeclareStandardClasses(x);
                                x->AddRegisteredVariable(QStringLiteral("A"), QStringLiteral("TObject"), false);
                                x->AddRegisteredVariable(QStringLiteral("B"), QStringLiteral("TObject"), false);
                            },
                            [&](TPSScript& s) {
                                BindStandardClasses(s.Exec());
                                s.Exec()->SetVarToInstance(QStringLiteral("A"), &first);
                                s.Exec()->SetVarToInstance(QStringLiteral("B"), &second);
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("3 2 0"), QStringLiteral("an item"),
                                     kPrefix + QStringLiteral("List index out of bounds (5)"),
                                     QStringLiteral("Invalid class typecast"), QStringLiteral("a list of strings")}));
}

} // namespace
