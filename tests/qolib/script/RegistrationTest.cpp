// The class registration: classes declared to the compiler from their meta-objects (parents first, overloads
// numbered, default arguments once, fields, sets, what is left out), bound in the runtime and used by
// scripts; the choice of classes by hash list; the property-access event; the constants.

#include "PSCompiler.h"
#include "PSNameHash.h"
#include "PSRuntimeClassImporter.h"
#include "PSSyntax.h"
#include "PascalTestSupport.h"
#include "QoGenelU.h"
#include "QoPascalScriptU.h"
#include "ScriptProbe.h"

#include "Classes.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kPrefix = QStringLiteral("Script Hatası :\r\n");

template <class T> Declare declareVariable(const char* name, bool global = false)
{
    return [name, global](TPSPascalCompiler* x) {
        RegisterClassComp(x, &T::staticMetaObject, global);
        x->AddRegisteredVariable(QString::fromLatin1(name), pascal::meta::ScriptClassName(&T::staticMetaObject), false);
    };
}

template <class T> Bind bindVariable(const char* name, QObject* object, bool global = false)
{
    return [name, object, global](TPSScript& script) {
        RegisterClassExec(script.RuntimeImporter(), &T::staticMetaObject, global);
        ASSERT_TRUE(script.Exec()->SetVarToInstance(QString::fromLatin1(name), object));
    };
}

ScriptRun runOnProbe(const QString& text, TProbeObject& probe)
{
    return run(text, declareVariable<TProbeObject>("P"), bindVariable<TProbeObject>("P", &probe));
}

QStringList parentsOf(TPSCompileTimeClass* k)
{
    QStringList names;
    for (const pascal::Type* t = k ? k->ClassType() : nullptr; t; t = t->classInfo ? t->classInfo->parent : nullptr)
        names << t->name;
    return names;
}

TEST(Registration, ParentsComeFirstAndTObjectCarriesQoHelper)
{
    TPSPascalCompiler compiler;
    RegisterClassComp(&compiler, &TProbeObject::staticMetaObject, false);
    EXPECT_EQ(parentsOf(compiler.FindClass(QStringLiteral("TProbeObject"))),
              QStringList({QStringLiteral("TProbeObject"), QStringLiteral("TComponent"), QStringLiteral("TPersistent"),
                           QStringLiteral("TObject")}));
    ASSERT_NE(compiler.FindClass(QStringLiteral("TProbeChild")), nullptr) << "a property's class is declared too";
    const pascal::ClassInfo* root = compiler.FindClass(QStringLiteral("TObject"))->ClassType()->classInfo;
    ASSERT_NE(root->findMethod(QStringLiteral("QoHelper")), nullptr);
    EXPECT_NE(compiler.FindClass(QStringLiteral("THelper")), nullptr);

    TProbeObject probe;
    const ScriptRun r = runOnProbe(QStringLiteral("begin Print(P.QoHelper.ClassName + ' ' + P.QoHelper.UnitName); end."), probe);
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("TProbeObject ProbeUnit")}));
}

TEST(Registration, OverloadsAreNumberedByCountTextAndDefaultArgumentsMakeOneMethod)
{
    TProbeObject probe;
    TRegTen ten;
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  Print(P.Foo(1)); Print(P.Foo1(1, 2)); Print(P.Foo2(1, 2, 3));\n"
                                           "  Print(P.WithDefaults(1, 5, 'x'));\n"
                                           "  Print(IntToStr(T.Bar(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)) + ' ' + IntToStr(T.Bar1(1, 2)));\n"
                                           "  Print(P.Join11(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 'eleven'));\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                declareVariable<TProbeObject>("P")(x);
                                declareVariable<TRegTen>("T")(x);
                            },
                            [&](TPSScript& script) {
                                bindVariable<TProbeObject>("P", &probe)(script);
                                bindVariable<TRegTen>("T", &ten)(script);
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("one 1"), QStringLiteral("two 3"), QStringLiteral("three 6"),
                                     QStringLiteral("1 5 x"), QStringLiteral("55 3"),
                                     QStringLiteral("1 2 3 4 5 6 7 8 9 10 eleven")}));
    int withDefaults = 0;
    for (const auto& m : CreateClassInfo(&TProbeObject::staticMetaObject, false)->Methods)
        withDefaults += m->MethodName.startsWith(QLatin1String("WithDefaults"));
    EXPECT_EQ(withDefaults, 1);
}

TEST(Registration, AClassTheCompilerKnowsIsNotExtended)
{
    const Compiled c = compile(QStringLiteral("var N: Integer; begin N := P.Child.Count; end."), [](TPSPascalCompiler* x) {
        x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TProbeChild"));
        declareVariable<TProbeObject>("P")(x);
    });
    EXPECT_FALSE(c.ok);
    ASSERT_FALSE(c.errors().empty());
}

TEST(Registration, SetsFieldsAndWhatIsLeftOut)
{
    TPSPascalCompiler compiler;
    RegisterClassComp(&compiler, &TProbeObject::staticMetaObject, false);
    EXPECT_EQ(compiler.FindType(QStringLiteral("TShifted")), nullptr);
    const pascal::ClassInfo* info = compiler.FindClass(QStringLiteral("TProbeObject"))->ClassType()->classInfo;
    EXPECT_EQ(info->findProperty(QStringLiteral("Shifted")), nullptr);
    EXPECT_NE(info->findProperty(QStringLiteral("Note")), nullptr);
    TClassInfo* description = CreateClassInfo(&TProbeObject::staticMetaObject, false);
    EXPECT_NE(description->FindFields(QStringLiteral("Note")), nullptr);
    EXPECT_EQ(description->FindFields(QStringLiteral("Plain")), nullptr);
    EXPECT_NE(description->FindPropertys(QStringLiteral("Plain")), nullptr);

    TProbeObject probe;
    probe.FNote = QStringLiteral("old note");
    const ScriptRun r = runOnProbe(QStringLiteral("begin\n"
                                                  "  P.Options := [poFirst, poThird];\n"
                                                  "  if poThird in P.Options then Print('third');\n"
                                                  "  if not (poSecond in P.Options) then Print('no second');\n"
                                                  "  Print(P.Note);\n"
                                                  "  P.Note := 'new note';\n"
                                                  "  P.Plain := 'plain';\n"
                                                  "end.\n"),
                                   probe);
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("third"), QStringLiteral("no second"), QStringLiteral("old note")}));
    EXPECT_EQ(probe.FOptions, TProbeObject::TProbeOptions(TProbeObject::poFirst | TProbeObject::poThird));
    EXPECT_EQ(probe.FNote, QStringLiteral("new note"));
    EXPECT_EQ(probe.FPlain, QStringLiteral("plain"));
}

TEST(Registration, ZeroValuesAreStoredAndARaisingDoubleSetterReachesTheScript)
{
    TProbeObject probe;
    TProbeChild child;
    probe.FText = QStringLiteral("x");
    probe.FNumber = 4;
    probe.FFlag = true;
    probe.FChild = &child;
    probe.FRatio = 1.5;
    const ScriptRun r = runOnProbe(QStringLiteral("begin\n"
                                                  "  P.Text := ''; P.Number := 0; P.Flag := False; P.Child := nil;\n"
                                                  "  P.Ratio := 0.25;\n"
                                                  "  try P.Ratio := -1; except on E: Exception do Print(E.Message); end;\n"
                                                  "end.\n"),
                                   probe);
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({kPrefix + QStringLiteral("negative ratio")}));
    EXPECT_EQ(probe.FText, QString());
    EXPECT_EQ(probe.FNumber, 0);
    EXPECT_FALSE(probe.FFlag);
    EXPECT_EQ(probe.FChild, nullptr);
    EXPECT_EQ(probe.FRatio, 0.25);
}

TEST(Registration, OnPropertyAccessRefusesReadsAndWrites)
{
    TProbeObject probe;
    probe.FNumber = 5;
    probe.FText = QStringLiteral("kept");
    QStringList asked;
    OnPropertyAccess = [&](bool isRead, QObject* object, const QString& name, bool& allow) {
        asked << QStringLiteral("%1 %2").arg(isRead ? QStringLiteral("read") : QStringLiteral("write"), name);
        EXPECT_EQ(object, &probe);
        if (name == QLatin1String("Number") || (name == QLatin1String("Text") && !isRead))
            allow = false;
        if (name == QLatin1String("Flag"))
            throw Exception(QStringLiteral("swallowed"));
    };
    const ScriptRun r = runOnProbe(QStringLiteral("begin\n"
                                                  "  Print(IntToStr(P.Number));\n"
                                                  "  P.Text := 'changed';\n"
                                                  "  Print(P.Text);\n"
                                                  "  P.Flag := True;\n"
                                                  "end.\n"),
                                   probe);
    OnPropertyAccess = nullptr;
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("0"), QStringLiteral("kept")}));
    EXPECT_TRUE(probe.FFlag) << "the handler's exception is swallowed and its answer stands";
    EXPECT_EQ(asked, QStringList({QStringLiteral("read Number"), QStringLiteral("write Text"), QStringLiteral("read Text"),
                                  QStringLiteral("write Flag")}));
}

TEST(Registration, TheHashListChoosesTheGlobalClassesOutsideDebugMode)
{
    AddAllClass({&TRegGlobal::staticMetaObject}, true);
    AddAllClass({&TRegLocal::staticMetaObject}, false);
    const QString localHash = QString::number(PSNameHash(QStringLiteral("TRegLocal")));
    const QString globalHash = QString::number(PSNameHash(QStringLiteral("TRegGlobal")));
    struct Case {
        const char* what;
        QString list;
        bool debug;
        bool global;
        bool local;
    };
    const Case cases[] = {
        {"blank lines count as no list", QStringLiteral("\r\n  \r\n"), false, true, false},
        {"a listed class that is not global", localHash, false, false, false},
        {"a listed global class", QStringLiteral("junk\r\n") + globalHash, false, true, false},
        {"debug mode ignores the list", localHash, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringList list;
        list.SetText(c.list);
        TPSPascalCompiler compiler;
        RegisterAllClassComp(&compiler, &list, c.debug);
        EXPECT_NE(compiler.FindClass(QStringLiteral("TGenelClass")), nullptr);
        EXPECT_EQ(compiler.FindClass(QStringLiteral("TRegGlobal")) != nullptr, c.global);
        EXPECT_EQ(compiler.FindClass(QStringLiteral("TRegLocal")) != nullptr, c.local);
    }
    TPSPascalCompiler compiler;
    RegisterAllClassComp(&compiler, nullptr, false);
    EXPECT_EQ(parentsOf(compiler.FindClass(QStringLiteral("TGenelClass"))),
              QStringList({QStringLiteral("TGenelClass"), QStringLiteral("TObject")}));
}

TEST(Registration, TheConstantsAndTypesReadAsDeclared)
{
    const ScriptRun r = run(QStringLiteral("var B: TMsgDlgButtons;\n"
                                           "begin\n"
                                           "  Print(IntToStr(crSize) + ' ' + IntToStr(MaxInt) + ' ' + IntToStr(Ord(tkBoolean)));\n"
                                           "  Print(IntToStr(IDTRYAGAIN) + ' ' + IntToStr(MB_DEFBUTTON2) + ' ' + IntToStr(crSizeAll));\n"
                                           "  B := [mbOK, mbCancel];\n"
                                           "  if mbOKCancel = B then Print('ok cancel');\n"
                                           "  if mbYesNoCancel = [mbYes, mbNo, mbCancel] then Print('yes no cancel');\n"
                                           "  Print(IntToStr(Ord(High(TOpenOption))) + ' ' + IntToStr(Ord(High(TMsgDlgBtn))));\n"
                                           "  if sLineBreak = #13#10 then Print('line break');\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) { RegisterConstComp(x); });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("-22 2147483647 22"), QStringLiteral("10 256 -22"),
                                     QStringLiteral("ok cancel"), QStringLiteral("yes no cancel"),
                                     QStringLiteral("21 10"), QStringLiteral("line break")}));
}

TEST(Registration, APublishedPropertyOfTheGeneralComponentReadsAndWrites)
{
    TQoGenelCmp genel;
    genel.SetMesajTipi(1);
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  Print(IntToStr(G.MesajTipi));\n"
                                           "  G.MesajTipi := 2;\n"
                                           "end.\n"),
                            declareVariable<TQoGenelCmp>("G"), bindVariable<TQoGenelCmp>("G", &genel));
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("1")}));
    EXPECT_EQ(genel.MesajTipi(), 2);
}

} // namespace
