// The standard imports that are no Qt classes: a string list and an object list made, used and freed by a
// script, their index errors, and casts of them.

#include "PSExec.h"
#include "PSStdImports.h"
#include "PSStreams.h"
#include "PascalTestSupport.h"

#include "ClassRegistry.h"
#include "Classes.h"
#include "TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kScriptError = QStringLiteral("Script Hatası :\r\n");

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
                                     kScriptError + QStringLiteral("List index out of bounds (9)"),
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
                                     kScriptError + QStringLiteral("List index out of bounds (5)"),
                                     QStringLiteral("Invalid class typecast"), QStringLiteral("a list of strings")}));
}

// An object held under a wider type reaches the members of the class it is cast to: methods, properties and
// default properties bound on that class.
TEST(StdImports, ACastObjectReachesTheMembersOfItsClass)
{
    const ScriptRun r = run(QStringLiteral("var L: TList; S: TStringList;\n"
                                           "begin\n"
                                           "  L := TList.Create;\n"
                                           "  S := TStringList.Create;\n"
                                           "  L.Add(S);\n"
                                           "  TStringList(L[0]).Add('first');\n"
                                           "  (L[0] as TStrings).Text := 'a' + #13#10 + 'b';\n"
                                           "  TStrings(L.Items[0]).Strings[1] := 'c';\n"
                                           "  Print(IntToStr(TStringList(L[0]).Count) + ' ' + TStringList(L[0])[1] + ' ' + S.CommaText);\n"
                                           "  S.Free; L.Free;\n"
                                           "end.\n"),
                            DeclareStandardClasses, [](TPSScript& s) { BindStandardClasses(s.Exec()); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("2 c a,c")}));
}

// Streams against real files: written, sized, sought past the end, copied, loaded and saved, read back as
// text in the ANSI code page, and the errors of a missing file and of a write to a file opened for reading.
TEST(StdImports, StreamsWriteSeekCopyLoadAndSaveFiles)
{
    testing_support::TempDir dir;
    const QString data = dir.file(QStringLiteral("data.bin"));
    const QString copy = dir.file(QStringLiteral("copy.bin"));
    const ScriptRun r = run(QStringLiteral("var F: TFileStream; M: TMemoryStream; S: TStringStream;\n"
                                           "begin\n"
                                           "  S := TStringStream.Create('abc\u011f');\n"
                                           "  F := TFileStream.Create(DataName, fmCreate or fmShareDenyWrite);\n"
                                           "  Print(IntToStr(F.CopyFrom(S, 0)) + ' ' + IntToStr(F.Size) + ' ' + IntToStr(F.Position));\n"
                                           "  F.Position := 6;\n"
                                           "  S.Position := 0;\n"
                                           "  F.CopyFrom(S, 2);\n"
                                           "  Print(IntToStr(F.Size) + ' ' + IntToStr(F.Seek(-3, soFromEnd)));\n"
                                           "  F.Free;\n"
                                           "  M := TMemoryStream.Create;\n"
                                           "  M.LoadFromFile(DataName);\n"
                                           "  S.Size := 0;\n"
                                           "  S.CopyFrom(M, 0);\n"
                                           "  S.Position := 3;\n"
                                           "  Print(S.ReadString(1) + ' ' + IntToStr(Length(S.DataString)) + ' ' + IntToStr(S.Position));\n"
                                           "  S.Position := S.Size;\n"
                                           "  S.WriteString('!');\n"
                                           "  M.Size := 2;\n"
                                           "  M.SaveToFile(CopyName);\n"
                                           "  Print(IntToStr(M.Position) + ' ' + Copy(S.DataString, 7, 3));\n"
                                           "  M.Free; S.Free;\n"
                                           "  try TFileStream.Create(DataName + '.missing', fmOpenRead);\n"
                                           "  except on E: Exception do Print(E.Message); end;\n"
                                           "  F := TFileStream.Create(DataName, fmOpenRead);\n"
                                           "  try\n"
                                           "    try F.CopyFrom(F, 0); except on E: Exception do Print(E.Message); end;\n"
                                           "  finally F.Free; end;\n"
                                           "end.\n"),
                            [&](TPSPascalCompiler* x) {
                                DeclareStandardClasses(x);
                                x->AddConstant(QStringLiteral("DataName"), QStringLiteral("string"))->SetString(data);
                                x->AddConstant(QStringLiteral("CopyName"), QStringLiteral("string"))->SetString(copy);
                            },
                            [](TPSScript& s) { BindStandardClasses(s.Exec()); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output,
              QStringList({QStringLiteral("4 4 4"), QStringLiteral("8 5"), QStringLiteral("\u011f 8 4"),
                           QStringLiteral("2 ab!"),
                           kScriptError + QStringLiteral("Cannot open file \"%1.missing\". No such file or directory").arg(data),
                           kScriptError + QStringLiteral("Stream write error")}));
    EXPECT_EQ(testing_support::readBytes(data), QByteArray("abc\xF0\0\0ab", 8));
    EXPECT_EQ(testing_support::readBytes(copy), QByteArray("ab"));
}

// A bit set grows when a bit beyond its size is set, finds its first open bit, and refuses a read beyond its
// size; the point record holds its two coordinates.
TEST(StdImports, BitsGrowAndPointsHoldCoordinates)
{
    const ScriptRun r = run(QStringLiteral("var B: TBits; P: TPoint;\n"
                                           "begin\n"
                                           "  B := TBits.Create;\n"
                                           "  B[0] := True; B.Bits[1] := True; B[4] := True;\n"
                                           "  Print(IntToStr(B.Size) + ' ' + IntToStr(B.OpenBit));\n"
                                           "  B[2] := True; B[3] := True;\n"
                                           "  Print(IntToStr(B.OpenBit) + ' ' + BoolToStr(B[3], True));\n"
                                           "  B.Size := 2;\n"
                                           "  try Print(BoolToStr(B[3], True)); except on E: Exception do Print(E.Message); end;\n"
                                           "  try B[-1] := False; except on E: Exception do Print(E.Message); end;\n"
                                           "  B.Free;\n"
                                           "  P.X := 3; P.Y := -4;\n"
                                           "  Print(IntToStr(P.X * P.Y));\n"
                                           "end.\n"),
                            DeclareStandardClasses, [](TPSScript& s) { BindStandardClasses(s.Exec()); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("5 2"), QStringLiteral("5 True"),
                                     kScriptError + QStringLiteral("Bits index out of range"),
                                     kScriptError + QStringLiteral("Bits index out of range"), QStringLiteral("-12")}));
}

// The class registry from scripts: a class the script knows is found once registered (by its script name, in
// any letter case); an unknown name raises the registry's error.
TEST(StdImports, ScriptsRegisterAndFindClassesByName)
{
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  try Print(FindClass('TMemoryStream')); except on E: Exception do Print(E.Message); end;\n"
                                           "  RegisterClass('tmemorystream');\n"
                                           "  RegisterClass('TMemoryStream');\n"
                                           "  Print(FindClass('TMEMORYSTREAM'));\n"
                                           "  try RegisterClass('TNoSuchClass'); except on E: Exception do Print(E.Message); end;\n"
                                           "  try FindClass('TNoSuchClass'); except on E: Exception do Print(E.Message); end;\n"
                                           "end.\n"),
                            DeclareStandardClasses, [](TPSScript& s) { BindStandardClasses(s.Exec()); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({kScriptError + QStringLiteral("Class TMemoryStream not found"), QStringLiteral("TMemoryStream"),
                                     kScriptError + QStringLiteral("Class TNoSuchClass not found"),
                                     kScriptError + QStringLiteral("Class TNoSuchClass not found")}));
    EXPECT_EQ(GetClass(QStringLiteral("TPSMemoryStream")), &TPSMemoryStream::staticMetaObject);
}

} // namespace
