// The script component's compile side as a host uses it: the order of its events, the messages with their
// places, the failure of a host declaration, the list of used classes in debug mode, and the engine's name
// hash.

#include "PSNameHash.h"
#include "PascalTestSupport.h"

#include "Classes.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

TEST(Script, RaisesItsEventsInOrderWithinOneCompile)
{
    TPSScript script;
    QStringList events;
    script.OnExecImport = [&](QObject*, TPSExec*, TPSRuntimeClassImporter*) { events << QStringLiteral("ExecImport"); };
    script.OnCompImport = [&](QObject*, TPSPascalCompiler* x) {
        events << QStringLiteral("CompImport");
        EXPECT_EQ(script.Comp(), x);
    };
    script.OnCompile = [&](TPSScript* sender) {
        events << QStringLiteral("Compile");
        EXPECT_NE(sender->Comp(), nullptr);
    };
    script.Script()->SetText(QStringLiteral("begin\nend."));
    EXPECT_TRUE(script.Compile());
    EXPECT_EQ(events, (QStringList{QStringLiteral("ExecImport"), QStringLiteral("CompImport"), QStringLiteral("Compile")}));
    EXPECT_EQ(script.Comp(), nullptr);
}

TEST(Script, TwoErrorsComeInOrderAndTheLastGivesItsPlace)
{
    const QString onThreeAndSeven = QStringLiteral("var\n"
                                                   "  A: Integer;\n"
                                                   "  B: TMissing;\n"
                                                   "begin\n"
                                                   "  A := 1;\n"
                                                   "  Print(IntToStr(A));\n"
                                                   "  A := 'xy';\n"
                                                   "end.");
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QString::fromLatin1(kPrintDeclaration)); };
    script.Script()->SetText(onThreeAndSeven);
    EXPECT_FALSE(script.Compile());
    ASSERT_EQ(script.CompilerMessageCount(), 2);
    const TPSPascalCompilerMessage* first = script.CompilerMessages(0);
    const TPSPascalCompilerMessage* last = script.CompilerMessages(1);
    ASSERT_TRUE(dynamic_cast<const TPSPascalCompilerError*>(first));
    ASSERT_TRUE(dynamic_cast<const TPSPascalCompilerError*>(last));
    EXPECT_EQ(first->MessageToString(), QStringLiteral("Error (3:6): Unknown identifier 'TMissing'"));
    EXPECT_EQ(last->MessageToString(), QStringLiteral("Error (7:8): Incompatible types: 'Integer' and 'String'"));
    EXPECT_EQ(last->Row(), 7);
    EXPECT_EQ(last->Col(), 8);
    // Pos counts characters of the compiled text (CR LF after every line), from 1
    const QString compiled = script.Script()->Text();
    EXPECT_EQ(compiled.mid(last->Pos() - 1, 4), QStringLiteral("'xy'"));
}

TEST(Script, WarningsAndHintsHaveTheirOwnClassesAndDoNotFailTheCompile)
{
    const Compiled c = compile(QStringLiteral("function F(X: Integer): Integer;\n"
                                              "var\n"
                                              "  Unused: Integer;\n"
                                              "begin\n"
                                              "  if X > 0 then\n"
                                              "    Result := X;\n"
                                              "end;\n"
                                              "begin\n"
                                              "  Print(IntToStr(F(1)));\n"
                                              "end."));
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.messages, (std::vector<Message>{
                              {QStringLiteral("Hint"), QStringLiteral("Local variable 'Unused' is declared but never used"), 3, 3},
                              {QStringLiteral("Warning"), QStringLiteral("Result of function 'F' may be undefined"), 7, 1},
                          }));
}

TEST(Script, MessageTextsNameTheirPlace)
{
    EXPECT_EQ(TPSPascalCompilerError(QStringLiteral("Unknown identifier 'Foo'"), {}, 40, 12, 5).MessageToString(),
              QStringLiteral("Error (12:5): Unknown identifier 'Foo'"));
    EXPECT_EQ(TPSPascalCompilerWarning(QStringLiteral("W"), {}, 1, 1, 1).MessageToString(), QStringLiteral("Warning (1:1): W"));
    EXPECT_EQ(TPSPascalCompilerHint(QStringLiteral("H"), QStringLiteral("Lib.inc"), 9, 3, 2).MessageToString(),
              QStringLiteral("Hint (Lib.inc 3:2): H"));
}

TEST(Script, AnUnknownTypeInAHostRoutineFailsTheCompile)
{
    TPSScript script;
    bool added = true;
    script.OnCompImport = [&](QObject*, TPSPascalCompiler* x) {
        added = x->AddFunction(QStringLiteral("function Foo(X: TNoSuchType): Integer;"));
    };
    script.Script()->SetText(QStringLiteral("begin\nend."));
    EXPECT_FALSE(script.Compile());
    EXPECT_FALSE(added);
    ASSERT_EQ(script.CompilerMessageCount(), 1);
    EXPECT_EQ(script.CompilerMessages(0)->Text(),
              QStringLiteral("Unable to register function function Foo(X: TNoSuchType): Integer;"));
    EXPECT_TRUE(dynamic_cast<const TPSPascalCompilerError*>(script.CompilerMessages(0)));
}

TEST(Script, AClassMemberOfAnUnknownTypeIsLeftOutWithoutFailingTheCompile)
{
    const Compiled c = compile(QStringLiteral("var L: TThing;\nbegin\n  L := nil;\n  Print(IntToStr(L.Count));\nend."),
                               [](TPSPascalCompiler* x) {
                                   TPSCompileTimeClass* thing = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TThing"));
                                   EXPECT_FALSE(thing->RegisterMethod(QStringLiteral("procedure Load(S: TNoSuchStream);")));
                                   EXPECT_FALSE(thing->RegisterProperty(QStringLiteral("Stream"), QStringLiteral("TNoSuchStream"), iptRW));
                                   EXPECT_TRUE(thing->RegisterProperty(QStringLiteral("Count"), QStringLiteral("Integer"), iptR));
                               });
    EXPECT_TRUE(c.ok) << testing::PrintToString(c.messages);
    const Compiled uses = compile(QStringLiteral("var L: TThing;\nbegin\n  L := nil;\n  L.Load(nil);\nend."),
                                  [](TPSPascalCompiler* x) {
                                      TPSCompileTimeClass* thing = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TThing"));
                                      thing->RegisterMethod(QStringLiteral("procedure Load(S: TNoSuchStream);"));
                                  });
    EXPECT_EQ(uses.errors(), (std::vector<Message>{{QStringLiteral("Error"), QStringLiteral("'TThing' has no member 'Load'"), 4, 5}}));
}

TEST(Script, ANewCompileClearsThePrevious)
{
    TPSScript script;
    script.Script()->SetText(QStringLiteral("begin\n  Missing;\nend."));
    EXPECT_FALSE(script.Compile());
    EXPECT_EQ(script.CompilerMessageCount(), 1);
    EXPECT_EQ(script.CompiledProgram(), nullptr);
    script.Script()->SetText(QStringLiteral("begin\nend."));
    EXPECT_TRUE(script.Compile());
    EXPECT_EQ(script.CompilerMessageCount(), 0);
    EXPECT_NE(script.CompiledProgram(), nullptr);
}

// Classes the debug-mode tests declare.
void declareComponents(TPSPascalCompiler* x)
{
    TPSCompileTimeClass* object = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* component = x->AddClass(object, QStringLiteral("TComponent"));
    TPSCompileTimeClass* strings = x->AddClass(object, QStringLiteral("TStrings"));
    TPSCompileTimeClass* list = x->AddClass(strings, QStringLiteral("TStringList"));
    list->RegisterMethod(QStringLiteral("constructor Create;"));
    component->RegisterProperty(QStringLiteral("Name"), QStringLiteral("string"), iptRW);
}

QStringList usedClasses(const QStringList& before)
{
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { declareComponents(x); };
    script.Script()->SetText(QStringLiteral("var\n"
                                            "  A: TStringList;\n"
                                            "  C: TComponent;\n"
                                            "  B: TStringList;\n"
                                            "begin\n"
                                            "  A := TStringList.Create;\n"
                                            "  C := nil;\n"
                                            "  B := A;\n"
                                            "end."));
    TStringList list;
    list.AddStrings(before);
    EXPECT_TRUE(script.Compile(true, &list));
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list[i];
    return out;
}

TEST(Script, DebugModeListsEachUsedClassOnceInOrderOfFirstUse)
{
    EXPECT_EQ(usedClasses({}), (QStringList{QStringLiteral("TStringList"), QStringLiteral("TComponent")}));
    EXPECT_EQ(usedClasses({QStringLiteral("TComponent")}),
              (QStringList{QStringLiteral("TComponent"), QStringLiteral("TStringList")}));
}

TEST(Script, WithoutDebugModeTheListStaysAsItWas)
{
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { declareComponents(x); };
    script.Script()->SetText(QStringLiteral("var A: TStringList;\nbegin\n  A := nil;\nend."));
    TStringList list;
    EXPECT_TRUE(script.Compile(false, &list));
    EXPECT_EQ(list.Count(), 0);
}

// The rule written out once more, for the table's values.
qint32 hashByRule(const QByteArray& cp1254)
{
    quint32 h = 0;
    for (char ch : cp1254) {
        quint8 b = quint8(ch);
        if (b >= 'a' && b <= 'z')
            b = quint8(b - 32);
        h = ((h << 7) | (h >> 25)) + b;
    }
    return qint32(h);
}

TEST(NameHash, FollowsTheEnginesRule)
{
    struct Case {
        QString name;
        QByteArray cp1254;
        qint32 hash;
    };
    const Case cases[] = {
        {QStringLiteral("A"), "A", 65},
        {QStringLiteral("AB"), "AB", 8386},
        {QStringLiteral("TObject"), "TObject", 693285968},
        {QStringLiteral("TOBJECT"), "TOBJECT", 693285968},
        {QStringLiteral("TStringList"), "TStringList", 1312269682},
        {QStringLiteral("TQoPascalScript"), "TQoPascalScript", -1966101332},
        {QStringLiteral("TQORXDBGrid"), "TQORXDBGrid", -124118000},
        // Windows-1254: Ç C7, ğ F0, r, ı FD; only a to z are upper-cased
        {QString::fromUtf8("Çağrı"), QByteArray("\xC7\x61\xF0\x72\xFD"), 2019305993},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hashByRule(c.cp1254), c.hash) << c.name.toStdString();
        EXPECT_EQ(PSNameHash(c.name), c.hash) << c.name.toStdString();
    }
}

} // namespace
