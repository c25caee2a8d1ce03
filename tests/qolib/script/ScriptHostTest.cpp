// The script host on real scripts through the real engine: life cycle, the marker file, the directives, compile
// results, debug mode, the host's own types, host variables, events and timers, the shared store and the
// messages between instances (the real message bus and timers, real forms offscreen, dialogs through the seam).

#include "QoPascalScriptU.h"

#include "ADConnection.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DebugCapture.h"
#include "Edits.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "ModalFormWatch.h"
#include "PSNameHash.h"
#include "PSScript.h"
#include "QoGenelU.h"
#include "QoMessageBox.h"
#include "QoPsHelperU.h"
#include "ScriptHostFixture.h"
#include "ScriptProbe.h"
#include "TestSupport.h"
#include "general/ScopedDialogSeam.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::processEventsUntil;

namespace {

class ScriptHost : public ScriptHostFixture {};

// ---------------------------------------------------------------------------------------------- life cycle

TEST_F(ScriptHost, InstancesJoinAndLeaveTheListWithoutTouchingTheStore)
{
    auto first = makeHost();
    auto second = makeHost();
    EXPECT_TRUE(ScriptInstances.contains(first.get()));
    EXPECT_TRUE(ScriptInstances.contains(second.get()));
    EXPECT_GT(ScriptInstances.indexOf(second.get()), ScriptInstances.indexOf(first.get()));
    first->GlobalStoreAdd(QStringLiteral("k"), 5, nullptr);

    first.reset();
    EXPECT_EQ(ScriptInstances.count(second.get()), 1);
    EXPECT_EQ(second->GlobalStoreGetValue(QStringLiteral("k")).toInt(), 5);
    EXPECT_NE(second->Handle(), 0);

    struct Case {
        QString given;
        QString stored;
    };
    for (const Case& c : {Case{QStringLiteral("kasa"), QStringLiteral("KASA")},
                          Case{QStringLiteral("Kasa_1"), QStringLiteral("KASA_1")},
                          Case{QStringLiteral("kasa ğiş"), QStringLiteral("KASA ğIş")},
                          Case{QStringLiteral("€x✓"), QStringLiteral("€X?")}}) {
        second->SetUniqueID(c.given);
        EXPECT_EQ(second->UniqueID(), c.stored) << c.given.toStdString();
    }
}

TEST_F(ScriptHost, TheMarkerFileTurnsEveryCompileIntoASilentNo)
{
    auto host = makeHost();
    bool imported = false;
    host->OnScriptCompImport = [&](QObject*, TPSPascalCompiler*) { imported = true; };
    const QString script = QStringLiteral("procedure ScriptMessage(ASenderClassName, AMessage: string; AParam: Int64; "
                                          "AObject: TObject);\nbegin\nend;\n");
    QDir().mkpath(programFolder());
    testing_support::writeBytes(programFolder() + QStringLiteral("notcompile.txt"), "");

    const TCompileResult r = host->Compile(script);
    EXPECT_FALSE(r.Compile);
    EXPECT_TRUE(r.HataMsg.isEmpty());
    EXPECT_FALSE(imported);
    EXPECT_FALSE(host->ScriptMessage);
    EXPECT_EQ(host->PSScript()->CompiledProgram(), nullptr);

    QFile::remove(programFolder() + QStringLiteral("notcompile.txt"));
    EXPECT_TRUE(host->Compile(script).Compile);
    EXPECT_TRUE(imported);
    EXPECT_TRUE(host->ScriptMessage);
}

// ----------------------------------------------------------------------------------------------- directives

TEST_F(ScriptHost, DirectivesAreExpandedBeforeTheCompile)
{
    const QString existing = dir.file(QStringLiteral("here.txt"));
    testing_support::writeBytes(existing, "x");
    struct Case {
        const char* what;
        QString script;
        QStringList expanded;    // texts the prepared script holds
        QStringList notExpanded; // texts it must not hold
        bool compiles;
    };
    const Case cases[] = {
        {"the program folder in capitals", QStringLiteral("const P = '{$FILEPATH}';\n"),
         {QStringLiteral("const P = '%1';").arg(programFolder())}, {QStringLiteral("{$")}, true},
        {"the program folder in small letters", QStringLiteral("const P = '{$filepath}x.txt';\n"),
         {QStringLiteral("const P = '%1x.txt';").arg(programFolder())}, {QStringLiteral("{$")}, true},
        {"a file that exists", QStringLiteral("const A = {$FileExists(%1)};\n").arg(existing),
         {QStringLiteral("const A = true;")}, {}, true},
        {"empty parentheses", QStringLiteral("const A = {$fileexists()};\n"), {QStringLiteral("const A = false;")}, {},
         true},
        {"two identical tests", QStringLiteral("const A = {$fileexists(%1)};\nconst B = {$FILEEXISTS(%1)};\n").arg(existing),
         {QStringLiteral("const A = true;"), QStringLiteral("const B = true;")}, {QStringLiteral("{$")}, true},
        {"a test without its brace",
         QStringLiteral("const A = {$fileexists(%1)};\nconst B = {$fileexists(%1);\n").arg(existing),
         {QStringLiteral("const A = true;"), QStringLiteral("const B = {$fileexists(")}, {}, false},
        {"a form variable written twice",
         QStringLiteral("var {$CompFinder F1, Button1, TButton}\n  {$CompFinder F1, Button1, TButton}\n"),
         {QStringLiteral("var button1:tbutton;"), QStringLiteral("  button1:tbutton;"),
          QStringLiteral(" if (AIndex=1) then button1 := tbutton(AComponent);")},
         {QStringLiteral("AIndex=2")}, false /* the same variable twice */},
        {"a form variable under its own name",
         QStringLiteral("var {$CompFinder F1, Edit1, TCustomEdit, EdName}\n"),
         {QStringLiteral("var edname:tcustomedit;"), QStringLiteral(" if (AIndex=1) then edname := tcustomedit(AComponent);")},
         {}, true},
    };
    for (const Case& c : cases) {
        auto host = makeHost();
        const TCompileResult r = host->Compile(c.script);
        const QString text = scriptText(*host);
        for (const QString& t : c.expanded)
            EXPECT_TRUE(text.contains(t)) << c.what << ": " << text.toStdString();
        for (const QString& t : c.notExpanded)
            EXPECT_FALSE(text.contains(t)) << c.what << ": " << text.toStdString();
        EXPECT_EQ(r.Compile, c.compiles) << c.what << ": " << r.HataMsg.toStdString();
    }
    EXPECT_TRUE(seam->requests.isEmpty());

    // the same directive twice is one entry
    auto host = makeHost();
    host->Compile(QStringLiteral("var {$CompFinder F1, Button1, TButton}\n{$CompFinder F1, Button1, TButton}\n"));
    ASSERT_EQ(host->FQoFormVariableList.size(), 1u);
    const TQoFormVariable& entry = *host->FQoFormVariableList[0];
    EXPECT_EQ(entry.ID, 1);
    EXPECT_EQ(QStringList({entry.FormName, entry.CompName, entry.VarName, entry.CompClassName}),
              QStringList({QStringLiteral("f1"), QStringLiteral("button1"), QStringLiteral("button1"), QStringLiteral("tbutton")}));
    EXPECT_EQ(entry.FullText, QStringLiteral("{$CompFinder F1, Button1, TButton}"));
}

TEST_F(ScriptHost, AFormVariableDirectiveWithoutItsClassIsReportedOnceAndTheCompileGoesOn)
{
    auto host = makeHost();
    const TCompileResult r = host->Compile(QStringLiteral("var {$CompFinder F1, Button1}\n  X: Integer;\n"));
    EXPECT_EQ(seam->texts(), QStringList{QStringLiteral("QoForm variable kullanım hatası.")});
    EXPECT_TRUE(host->FQoFormVariableList.empty());
    EXPECT_FALSE(scriptText(*host).contains(QStringLiteral("SetQoFormVaraible")));
    EXPECT_FALSE(r.Compile) << "the engine reports the leftover directive";
}

TEST_F(ScriptHost, ErrorsAfterAMultiLineDirectiveNameTheOwnersRow)
{
    auto host = makeHost();
    const TCompileResult r = host->Compile(QStringLiteral("var\n"
                                                          "  {$CompFinder F1,\n"
                                                          "    Button1,\n"
                                                          "    TButton}\n"
                                                          "  X: TNoSuchType;\n"));
    ASSERT_FALSE(r.Compile);
    EXPECT_EQ(r.Row, 5u) << r.HataMsg.toStdString();
    ASSERT_EQ(host->FQoFormVariableList.size(), 1u);
    EXPECT_EQ(host->FQoFormVariableList[0]->FullText,
              QStringLiteral("{$CompFinder F1,\r\n    Button1,\r\n    TButton}"));
}

TEST_F(ScriptHost, FormVariablesAreFilledFromTheFormsTheirDirectivesName)
{
    auto host = makeHost();
    ASSERT_TRUE(host->Compile(QStringLiteral("var {$CompFinder TForm, Button1, TButton}\n"
                                             "    {$CompFinder OtherF, Edit1, TCustomEdit}\n"
                                             "function Caption1: string;\n"
                                             "begin\n"
                                             "  if Button1 = nil then Result := 'nil' else Result := Button1.Name;\n"
                                             "end;\n"
                                             "function EditSet: Boolean;\n"
                                             "begin\n"
                                             "  Result := Edit1 <> nil;\n"
                                             "end;\n"))
                    .Compile) << host->PSScript()->CompilerMessages(0)->MessageToString().toStdString();
    TForm form;
    form.setObjectName(QStringLiteral("KasaF"));
    auto* button = new TButton(&form);
    button->setObjectName(QStringLiteral("button1"));
    button->setText(QStringLiteral("Kaydet"));
    auto* edit = new TCustomEdit(&form);
    edit->setObjectName(QStringLiteral("Edit1"));

    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("Caption1"), {}).toString(), QStringLiteral("nil"));
    EXPECT_EQ(host->ComponentToGlobalVariable(&form, QString()), &form);
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("Caption1"), {}).toString(), QStringLiteral("button1"));
    EXPECT_FALSE(host->ExecEvent(nullptr, QStringLiteral("EditSet"), {}).toBool()) << "the entry of another form";
    host->ComponentToGlobalVariable(&form, QStringLiteral("OtherF"));
    EXPECT_TRUE(host->ExecEvent(nullptr, QStringLiteral("EditSet"), {}).toBool()) << "named by the caller";
}

// ------------------------------------------------------------------------------------------ compile results

TEST_F(ScriptHost, CompileResultsCarryAllErrorsOrTheRunError)
{
    auto host = makeHost();
    TCompileResult r = host->Compile(QStringLiteral("var A: TNoSuchType;\n"
                                                    "    B: TNoOtherType;\n"));
    ASSERT_FALSE(r.Compile);
    QStringList errors;
    for (int i = 0; i < host->PSScript()->CompilerMessageCount(); ++i)
        if (auto* e = dynamic_cast<const TPSPascalCompilerError*>(host->PSScript()->CompilerMessages(i)))
            errors << e->MessageToString();
    ASSERT_EQ(errors.size(), 2) << r.HataMsg.toStdString();
    EXPECT_EQ(r.HataMsg, errors.join(QStringLiteral("\r\n")));
    const auto* last = dynamic_cast<const TPSPascalCompilerError*>(
        host->PSScript()->CompilerMessages(host->PSScript()->CompilerMessageCount() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(r.Row, quint32(last->Row()));
    EXPECT_EQ(r.Col, quint32(last->Col()));

    // a run error: host variables are bound before the main block, whose error comes back as the engine's text
    host->AddVariable(QStringLiteral("Zero"), VtInteger, 0);
    r = host->Compile(QStringLiteral("var R: Integer;\n"
                                     "procedure P;\nbegin\nend;\n"
                                     "begin\n  R := 10 div Zero;\nend.\n"));
    EXPECT_FALSE(r.Compile);
    EXPECT_EQ(r.HataMsg, host->PSScript()->ExecErrorToString());
    EXPECT_TRUE(r.HataMsg.contains(QStringLiteral("Division by zero"))) << r.HataMsg.toStdString();
}

TEST_F(ScriptHost, ScriptMessageIsBoundOnlyAfterASuccessfulRun)
{
    auto host = makeHost();
    const QString receiver = QStringLiteral("procedure ScriptMessage(ASenderClassName, AMessage: string; AParam: Int64; "
                                            "AObject: TObject);\nbegin\nend;\n");
    ASSERT_TRUE(host->Compile(QStringLiteral("procedure Other;\nbegin\nend;\n")).Compile);
    EXPECT_FALSE(host->ScriptMessage);
    ASSERT_TRUE(host->Compile(receiver).Compile);
    EXPECT_TRUE(host->ScriptMessage);
    EXPECT_FALSE(host->Compile(receiver + QStringLiteral("var X: TNoSuchType;\n")).Compile);
    EXPECT_FALSE(host->ScriptMessage);
}

// ------------------------------------------------------------------------------------------------ debug mode

TEST_F(ScriptHost, DebugModeKeepsTheHashesOfTheListedClassesTheScriptUsed)
{
    AddAllClass({&TRegTen::staticMetaObject, &TRegGlobal::staticMetaObject, &TRegSingle::staticMetaObject}, true);
    auto host = makeHost();
    host->SetRegisterAllClass(true);
    host->SetDebugMode(true);
    const QString script = QStringLiteral("var L: TStringList;\n"
                                          "function Sum: Integer;\n"
                                          "var G: TRegGlobal; T: TRegTen;\n"
                                          "begin\n"
                                          "  Result := Ord(T = nil) + Ord(G = nil);\n"
                                          "end;\n");
    const TCompileResult r = host->Compile(script);
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    EXPECT_EQ(host->AllClassListHash()->Text(), QStringLiteral("%1\r\n%2\r\n")
                                                    .arg(PSNameHash(QStringLiteral("TRegGlobal")))
                                                    .arg(PSNameHash(QStringLiteral("TRegTen"))));
    EXPECT_FALSE(host->FOperationList.empty());
    bool sawEvent = false;
    for (const auto& op : host->FOperationList)
        sawEvent = sawEvent || (op->OpType == opFunction && op->MethodName.compare(QStringLiteral("ExecEvent"), Qt::CaseInsensitive) == 0 &&
                                op->ResultType.compare(QStringLiteral("Variant"), Qt::CaseInsensitive) == 0);
    EXPECT_TRUE(sawEvent);

    // later compiles with the kept list declare only those classes
    TStringList kept;
    kept.Assign(*host->AllClassListHash());
    auto later = makeHost();
    later->SetRegisterAllClass(true);
    later->SetAllClassListHash(kept);
    const TCompileResult again = later->Compile(script);
    EXPECT_TRUE(again.Compile) << again.HataMsg.toStdString();
    EXPECT_EQ(later->ExecEvent(nullptr, QStringLiteral("Sum"), {}).toInt(), 2);
    EXPECT_FALSE(later->Compile(QStringLiteral("var S: TRegSingle;\n")).Compile) << "a class the list does not hold";
}

// --------------------------------------------------------------------------------------- the host's types

TEST_F(ScriptHost, TheHostDeclaresTheTypesItsRoutinesNameWhenNothingElseDid)
{
    auto host = makeHost();
    const TCompileResult r =
        host->Compile(QStringLiteral("var F: TForm; C: TCustomForm; G: TDBGrid; Col: TColumn; Cb: TClipboard;\n"
                                     "    H: THelper; Cn: TAdCustomConnection; L: TList; K: TTypeKind;\n"
                                     "function IsForm(O: TObject): Boolean;\n"
                                     "begin\n"
                                     "  Result := O is TCustomForm;\n"
                                     "end;\n"
                                     "function IsLast: Boolean;\n"
                                     "begin\n"
                                     "  K := tkBoolean;\n"
                                     "  Result := Ord(K) = 22;\n"
                                     "end;\n"
                                     "function TakeConnection(A: TADConnection): Boolean;\n"
                                     "begin\n"
                                     "  Cn := A;\n"
                                     "  Result := Cn <> nil;\n"
                                     "end;\n"
                                     "function Flag: Boolean;\n"
                                     "begin\n"
                                     "  Result := ExecEvent1(nil, 'IsLast', [], tkBoolean);\n"
                                     "end;\n"
                                     "function FromLibrary: string;\n"
                                     "var L: TStringList;\n"
                                     "begin\n"
                                     "  L := TStringList.Create;\n"
                                     "  Result := FloatToStr(Min(2, 3)) + ' ' + Helper(L).ClassName;\n"
                                     "  L.Free;\n"
                                     "  if GetFindForm('TNoSuchForm', -1) = nil then Result := Result + ' none';\n"
                                     "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    TForm form;
    EXPECT_TRUE(host->ExecEvent(nullptr, QStringLiteral("IsForm"), {QVariant::fromValue<QObject*>(&form)}).toBool());
    EXPECT_FALSE(host->ExecEvent(nullptr, QStringLiteral("IsForm"), {QVariant::fromValue<QObject*>(&genel)}).toBool());
    TADConnection connection;
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("TakeConnection"), {QVariant::fromValue<QObject*>(&connection)}),
              QVariant(true))
        << "the connection's alias names its class";
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("Flag"), {}), QVariant(true));
    // The function library runs through this host without any class registered by its owner.
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("FromLibrary"), {}).toString(), QStringLiteral("2 TStringList none"));

    host->OnScriptCompImport = [](QObject*, TPSPascalCompiler* x) {
        x->AddFunction(QStringLiteral("function OwnersOwn(A: TNoSuchClass): Integer;"));
    };
    const TCompileResult refused = host->Compile(QStringLiteral("procedure P;\nbegin\nend;\n"));
    EXPECT_FALSE(refused.Compile);
    EXPECT_TRUE(refused.HataMsg.contains(QStringLiteral("Unable to register function "))) << refused.HataMsg.toStdString();
}

// The library's tool button gets its script handler through this host: a click runs the named procedure.
TEST_F(ScriptHost, AToolButtonTheScriptAddsRunsItsProcedureOnClick)
{
    auto host = makeHost();
    int clicks = 0;
    ASSERT_NE(host->AddVariablePointer(QStringLiteral("Clicks"), clicks), nullptr);
    TForm form;
    auto* bar = new TToolBar(&form);
    host->AddVariableObject(QStringLiteral("Bar"), QStringLiteral("TObject"), bar);
    const TCompileResult r = host->Compile(QStringLiteral("procedure Tikla(Sender: TObject);\n"
                                                          "begin\n"
                                                          "  Clicks := Clicks + 1;\n"
                                                          "end;\n"
                                                          "procedure Ekle;\n"
                                                          "begin\n"
                                                          "  ToolButtonAdd(Bar, 'Tikla', 'Kaydet');\n"
                                                          "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    host->ExecEvent(nullptr, QStringLiteral("Ekle"), {});
    ASSERT_EQ(bar->ButtonCount(), 1);
    EXPECT_EQ(bar->Buttons(0)->Caption(), QStringLiteral("Kaydet"));
    bar->Buttons(0)->click();
    bar->Buttons(0)->click();
    EXPECT_EQ(clicks, 2);
}

// ------------------------------------------------------------------------------------------- host variables

TEST_F(ScriptHost, HostVariablesAreCopiesOrTheHostsOwnMemory)
{
    auto host = makeHost();
    TVariable* five = host->AddVariable(QStringLiteral("N"), VtInteger, 5);
    host->AddVariable(QStringLiteral("S"), VtString, QStringLiteral("metin"));
    host->AddVariable(QStringLiteral("Big"), VtInt64, Q_INT64_C(5000000000));
    host->AddVariable(QStringLiteral("E"), VtExtended, 2.5);
    for (const char* skipped : {"dsEdit", "DSINSERT", "dsbrowse"})
        host->AddVariable(QString::fromLatin1(skipped), VtString, QStringLiteral("x"));
    int counter = 1;
    QString text = QStringLiteral("a");
    ASSERT_NE(host->AddVariablePointer(QStringLiteral("Counter"), counter), nullptr);
    ASSERT_NE(host->AddVariablePointer(QStringLiteral("Txt"), text, 19), nullptr);
    struct Refused {
        int code;
    };
    for (const Refused c : {Refused{13}, Refused{10}, Refused{99}, Refused{17}}) {
        int other = 0;
        EXPECT_EQ(host->AddVariablePointer(QStringLiteral("Refused"), other, c.code), nullptr) << c.code;
    }
    int marked = 0;
    EXPECT_NE(host->AddVariablePointer(QStringLiteral("Marked"), marked, 6 | 0x80), nullptr);
    TButton button;
    button.setObjectName(QStringLiteral("Tamam"));
    host->AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), &button);
    host->AddVariableObject(QStringLiteral("Unknown"), QStringLiteral("TNoSuchClass"), &button);

    const TCompileResult r = host->Compile(QStringLiteral("function ReadAll: string;\n"
                                                          "begin\n"
                                                          "  Result := IntToStr(N) + ' ' + S + ' ' + IntToStr(Big) + ' ' + "
                                                          "IntToStr(Trunc(E * 10)) + ' ' + Btn.Name + ' ' + Txt;\n"
                                                          "  N := 7;\n"
                                                          "  Counter := Counter + 41;\n"
                                                          "  Txt := 'b';\n"
                                                          "end;\n"
                                                          "function StateIsEdit: Boolean;\n"
                                                          "begin\n"
                                                          "  Result := Ord(dsEdit) > 0;\n"
                                                          "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("ReadAll"), {}).toString(),
              QStringLiteral("5 metin 5000000000 25 Tamam a"));
    EXPECT_EQ(hostGlobal(*host, "N").toInt(), 7);
    EXPECT_EQ(five->DefValue.toInt(), 5) << "values are copies";
    EXPECT_EQ(counter, 42) << "pointer variables are the host's memory";
    EXPECT_EQ(text, QStringLiteral("b"));
    EXPECT_TRUE(host->ExecEvent(nullptr, QStringLiteral("StateIsEdit"), {}).toBool()) << "dsEdit stays the state";
    EXPECT_FALSE(hostGlobal(*host, "Unknown").isValid()) << "a variable of an unknown class is left out";

    host->ClearVariable();
    EXPECT_TRUE(host->FVariableList.empty());

    // default variables are the ones added during the compile: each compile starts without them
    host->OnScriptCompImport = [&](QObject*, TPSPascalCompiler*) {
        auto d = std::make_unique<TVariable>();
        d->Name = QStringLiteral("Def");
        d->VariableType = VtString;
        d->DefValue = QStringLiteral("varsayılan");
        host->FDefVariableList.push_back(std::move(d));
    };
    const QString readsDef = QStringLiteral("function ReadDef: string;\nbegin\n  Result := Def;\nend;\n");
    ASSERT_TRUE(host->Compile(readsDef).Compile);
    ASSERT_TRUE(host->Compile(readsDef).Compile);
    EXPECT_EQ(host->FDefVariableList.size(), 1u);
    EXPECT_EQ(host->ExecEvent(nullptr, QStringLiteral("ReadDef"), {}).toString(), QStringLiteral("varsayılan"));
    host->OnScriptCompImport = nullptr;
    EXPECT_FALSE(host->Compile(QStringLiteral("procedure P;\nbegin\n  N := 1;\nend;\n")).Compile);
}

// ----------------------------------------------------------------------------------------- events, timers

const char* const kHostHandlers = "var Calls: string; Held: TObject;\n"
                              "procedure First(Sender: TObject);\n"
                              "begin\n"
                              "  Calls := Calls + 'first ';\n"
                              "end;\n"
                              "procedure Second(Sender: TObject);\n"
                              "begin\n"
                              "  Calls := Calls + 'second ';\n"
                              "  ExecEvent(Held, '', []);\n"
                              "end;\n"
                              "procedure WrongShape(A, B: Integer);\n"
                              "begin\n"
                              "end;\n"
                              "procedure TakeOver(O: TObject);\n"
                              "begin\n"
                              "  Held := GetEvent(O, 'OnClick');\n"
                              "  SetEventMethod(O, 'OnClick', 'Second');\n"
                              "end;\n"
                              "procedure GiveBack(O: TObject);\n"
                              "begin\n"
                              "  RestoreEvent(Held);\n"
                              "end;\n"
                              "function IsYes(A: string): Boolean;\n"
                              "begin\n"
                              "  Result := A = 'yes';\n"
                              "end;\n"
                              "procedure TakeObject(O: TObject);\n"
                              "begin\n"
                              "  Calls := Calls + THelper(O).ClassName + ' ';\n"
                              "end;\n"
                              "procedure TakeNumber(N: Integer);\n"
                              "begin\n"
                              "  Calls := Calls + IntToStr(N) + ' ';\n"
                              "end;\n";

TEST_F(ScriptHost, ScriptProceduresTakeOverEventsAndChainToThePreviousHandler)
{
    auto host = makeHost();
    ASSERT_TRUE(host->Compile(QString::fromLatin1(kHostHandlers)).Compile) << host->Compile(QString::fromLatin1(kHostHandlers)).HataMsg.toStdString();
    TButton button;
    host->SetEventMethod(&button, QStringLiteral("OnClick"), QStringLiteral("First"));
    button.click();
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("first "));

    // refused quietly: an unknown procedure, one of another shape, an unknown event, a nil object
    host->SetEventMethod(&button, QStringLiteral("OnClick"), QStringLiteral("NoSuchProcedure"));
    host->SetEventMethod(&button, QStringLiteral("OnClick"), QStringLiteral("WrongShape"));
    host->SetEventMethod(&button, QStringLiteral("OnNoSuchEvent"), QStringLiteral("Second"));
    host->SetEventMethod(nullptr, QStringLiteral("OnClick"), QStringLiteral("Second"));
    button.click();
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("first first "));

    host->ExecEvent(nullptr, QStringLiteral("TakeOver"), {QVariant::fromValue<QObject*>(&button)});
    button.click();
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("first first second first "));
    host->ExecEvent(nullptr, QStringLiteral("GiveBack"), {QVariant::fromValue<QObject*>(&button)});
    button.click();
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("first first second first first "));

    EXPECT_TRUE(host->ExecNotifyEvent(&button, QStringLiteral("OnClick")));
    EXPECT_FALSE(host->ExecNotifyEvent(&button, QStringLiteral("OnNoSuchEvent")));
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("first first second first first first "));

    // a recompile leaves the installed handler dead
    ASSERT_TRUE(host->Compile(QStringLiteral("var Calls: string;\n")).Compile);
    button.click();
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QString());
}

TEST_F(ScriptHost, ExecEventCallsProceduresFunctionsAndUnwrapsCarriers)
{
    auto host = makeHost();
    ASSERT_TRUE(host->Compile(QString::fromLatin1(kHostHandlers)).Compile) << host->Compile(QString::fromLatin1(kHostHandlers)).HataMsg.toStdString();
    EXPECT_EQ(host->ExecEvent1(nullptr, QStringLiteral("IsYes"), {QStringLiteral("yes")}, 22), QVariant(true));
    EXPECT_EQ(host->ExecEvent1(nullptr, QStringLiteral("IsYes"), {QStringLiteral("no")}, 22), QVariant(false));
    EXPECT_FALSE(host->ExecEvent(nullptr, QStringLiteral("NoSuchProcedure"), {}).isValid());
    EXPECT_FALSE(host->ExecEvent(nullptr, QStringLiteral("IsYes"), {1, 2, 3}).isValid()) << "errors give Unassigned";

    TButton button;
    auto* carrier = new TToIntClass;
    carrier->ObjectData = &button;
    const qint32 number = carrier->ToInteger();
    QPointer<TToIntClass> watch(carrier);
    host->ExecEvent(nullptr, QStringLiteral("TakeObject"), {number});
    EXPECT_TRUE(watch.isNull()) << "the carrier is freed once used";
    host->ExecEvent(nullptr, QStringLiteral("TakeNumber"), {number});
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("TButton %1 ").arg(number));
}

// A script sorts the host's list by swapping two items of its Variant array through var parameters: both writes
// of every swap land, and the copy the script kept of the list keeps the host's order.
TEST_F(ScriptHost, AScriptSortsAVariantArrayBySwappingItsItems)
{
    auto host = makeHost();
    const TCompileResult r = host->Compile(QStringLiteral("var Kept: Variant;\n"
                                                          "procedure Swap(var X, Y: Variant);\n"
                                                          "var T: Variant;\n"
                                                          "begin\n"
                                                          "  T := X; X := Y; Y := T;\n"
                                                          "end;\n"
                                                          "function SortNames(Names: Variant): Variant;\n"
                                                          "var I, J: Integer;\n"
                                                          "begin\n"
                                                          "  Kept := Names;\n"
                                                          "  for I := VarArrayHighBound(Names, 1) - 1 downto 0 do\n"
                                                          "    for J := 0 to I do\n"
                                                          "      if Names[J] > Names[J + 1] then Swap(Names[J], Names[J + 1]);\n"
                                                          "  Result := Names;\n"
                                                          "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    const QVariantList names{QStringLiteral("Zeynep"), QStringLiteral("Ali"), QStringLiteral("Mert"), QStringLiteral("Ayşe")};
    const QVariant sorted = host->ExecEvent(nullptr, QStringLiteral("SortNames"), {QVariant(names)});
    EXPECT_EQ(sorted.typeId(), QMetaType::QVariantList);
    EXPECT_EQ(sorted.toStringList(), QStringList({QStringLiteral("Ali"), QStringLiteral("Ayşe"), QStringLiteral("Mert"), QStringLiteral("Zeynep")}));
    EXPECT_EQ(hostGlobal(*host, "Kept").toStringList(), QVariant(names).toStringList());
}

TEST_F(ScriptHost, TimersRunTheirProcedureOnceFromTheMessageLoop)
{
    auto host = makeHost();
    int runs = 0, soon = 0;
    host->AddVariablePointer(QStringLiteral("Runs"), runs);
    host->AddVariablePointer(QStringLiteral("Soon"), soon);
    ASSERT_TRUE(host->Compile(QStringLiteral("procedure P;\nbegin\n  Runs := Runs + 1;\nend;\n"
                                             "procedure Q;\nbegin\n  Soon := Soon + 1;\nend;\n"
                                             "procedure Start;\nbegin\n  ExecTimerEvent(500, 'P');\n  ExecTimerEvent(0, 'Q');\nend;\n"))
                    .Compile);
    host->ExecEvent(nullptr, QStringLiteral("Start"), {});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(soon, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(soon, 1) << "the next turn of the loop";
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(processEventsUntil([&] { return runs > 0; }, 5000));
    processEventsUntil([] { return false; }, 1200);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(soon, 1);
    EXPECT_EQ(host->findChildren<TMyTimer*>().size(), 0) << "freed after their tick";
}

TEST_F(ScriptHost, ADestroyedHostsTimersAndHandlersNeverRun)
{
    int runs = 0;
    TButton button;
    {
        auto host = makeHost();
        host->AddVariablePointer(QStringLiteral("Runs"), runs);
        ASSERT_TRUE(host->Compile(QStringLiteral("procedure P;\nbegin\n  Runs := Runs + 1;\nend;\n"
                                                 "procedure Clicked(Sender: TObject);\nbegin\n  Runs := Runs + 10;\nend;\n"))
                        .Compile);
        host->SetEventMethod(&button, QStringLiteral("OnClick"), QStringLiteral("Clicked"));
        button.click();
        EXPECT_EQ(runs, 10);
        host->ExecTimerEvent(20, QStringLiteral("P"));
        host->ExecTimerEvent(0, QStringLiteral("P"));
        host->PostMessageCalcEvent(QStringLiteral("Clicked"), &button);
    }
    processEventsUntil([] { return false; }, 300);
    button.click();
    EXPECT_EQ(runs, 10);
}

TEST_F(ScriptHost, WithoutAnExceptionHandlerFailedCallsGoToTheDebugChannel)
{
    const QString script = QStringLiteral("procedure P;\nvar L: TStringList;\nbegin\n  L := nil;\n  L.Add('x');\nend;\n");
    {
        testing_support::CapturedDebugChannel channel(true);
        auto host = makeHost();
        ASSERT_TRUE(host->Compile(script).Compile);
        host->ExecEvent(nullptr, QStringLiteral("P"), {});
        EXPECT_EQ(channel.records.size(), 1) << channel.records.join(QLatin1Char('|')).toStdString();
    }
    QStringList seen;
    auto host = makeHost();
    host->OnException = [&](const QString& text) { seen << text; };
    ASSERT_TRUE(host->Compile(script).Compile);
    host->ExecEvent(nullptr, QStringLiteral("P"), {});
    EXPECT_EQ(seen.size(), 1);
}

// --------------------------------------------------------------------------------------------------- store

TEST_F(ScriptHost, TheStoreKeepsOneEntryPerKeyForEveryInstance)
{
    auto host = makeHost();
    QObject first, second;
    EXPECT_EQ(host->GlobalStoreAdd(QStringLiteral("A"), 1, &first), 0);
    EXPECT_EQ(host->GlobalStoreAdd(QStringLiteral("B"), 2, nullptr), 1);
    EXPECT_EQ(host->GlobalStoreAdd(QStringLiteral("A"), 3, &second), 0);
    EXPECT_EQ(GlobalStoreList->size(), 2u);
    EXPECT_EQ(host->GlobalStoreGetValue(QStringLiteral("A")).toInt(), 3);
    EXPECT_EQ(host->GlobalStoreGetObject(QStringLiteral("A")), &second);

    host->GlobalStoreAdd(QStringLiteral("C"), 4, nullptr);
    EXPECT_TRUE(host->GlobalStoreDelete(QStringLiteral("A")));
    EXPECT_EQ(TQoPascalScript::IndexOfGlobalStore(QStringLiteral("B")), 0);
    EXPECT_EQ(TQoPascalScript::IndexOfGlobalStore(QStringLiteral("C")), 1);
    EXPECT_FALSE(host->GlobalStoreGetValue(QStringLiteral("missing")).isValid());
    EXPECT_EQ(host->GlobalStoreGetObject(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(host->GlobalStoreDelete(QStringLiteral("missing")));
    EXPECT_FALSE(host->GlobalStoreExists(QStringLiteral("missing")));

    // numbers compare by value; a text that is no number cannot be compared with one
    host->GlobalStoreClear();
    host->GlobalStoreAdd(7, QStringLiteral("seven"), nullptr);
    EXPECT_EQ(host->GlobalStoreGetValue(7.0).toString(), QStringLiteral("seven"));
    EXPECT_THROW(host->GlobalStoreExists(QStringLiteral("not a number")), EVariantTypeCastError);
    EXPECT_TRUE(host->GlobalStoreDelete(7));

    auto freed = std::make_unique<QObject>();
    host->GlobalStoreAdd(QStringLiteral("E"), 0, freed.get());
    freed.reset();
    EXPECT_EQ(host->GlobalStoreGetObject(QStringLiteral("E")), nullptr);

    QPointer<QObject> kept(&first);
    host->GlobalStoreAdd(QStringLiteral("D"), 0, &first);
    host->GlobalStoreClear();
    EXPECT_TRUE(GlobalStoreList->empty());
    EXPECT_FALSE(kept.isNull());
}

TEST_F(ScriptHost, ScriptsShareTheStoreAcrossInstances)
{
    auto writer = makeHost();
    auto reader = makeHost();
    ASSERT_TRUE(writer->Compile(QStringLiteral("procedure Put;\nbegin\n  GlobalStoreAdd('Kasa', 'açık', nil);\nend;\n")).Compile);
    ASSERT_TRUE(reader->Compile(QStringLiteral("function Get: string;\nbegin\n  Result := GlobalStoreGetValue('Kasa');\n"
                                               "  if not GlobalStoreExists('yok') then Result := Result + ' yok';\nend;\n"))
                    .Compile);
    writer->ExecEvent(nullptr, QStringLiteral("Put"), {});
    writer.reset();
    EXPECT_EQ(reader->ExecEvent(nullptr, QStringLiteral("Get"), {}).toString(), QStringLiteral("açık yok"));
}

// ------------------------------------------------------------------------------------------------ messages

const char* const kHostReceiver = "var Got: string; LastParam: Int64;\n"
                              "procedure ScriptMessage(ASenderClassName, AMessage: string; AParam: Int64; AObject: TObject);\n"
                              "begin\n"
                              "  Got := Got + ASenderClassName + ':' + AMessage + ' ';\n"
                              "  LastParam := AParam;\n"
                              "  if AMessage = 'ping' then SendScriptMessage('', 'pong', 0, nil);\n"
                              "end;\n"
                              "function Send(AName, AMessage: string; AParam: Integer): Integer;\n"
                              "begin\n"
                              "  Result := SendScriptMessage(AName, AMessage, AParam, nil);\n"
                              "end;\n";

TEST_F(ScriptHost, MessagesBetweenInstancesReachTheOthersByName)
{
    struct Instance {
        const char* id;
        bool receives;
    };
    const Instance instances[] = {{"sender", true}, {"kasa", true}, {"Kasa", true}, {"KASA", false}, {"banka", true}};
    std::vector<std::unique_ptr<TQoPascalScript>> hosts;
    for (const Instance& i : instances) {
        hosts.push_back(makeHost());
        hosts.back()->SetUniqueID(QString::fromLatin1(i.id));
        const QString script = i.receives ? QString::fromLatin1(kHostReceiver)
                                          : QStringLiteral("var Got: string;\nfunction Send(AName, AMessage: string; "
                                                           "AParam: Integer): Integer;\nbegin\nend;\n");
        ASSERT_TRUE(hosts.back()->Compile(script).Compile);
    }
    TQoPascalScript& sender = *hosts[0];
    EXPECT_EQ(sender.ExecEvent(nullptr, QStringLiteral("Send"), {QString(), QStringLiteral("hi"), 1}).toInt(), 3);
    EXPECT_EQ(hostGlobal(sender, "Got").toString(), QString()) << "not the sender's own";
    EXPECT_EQ(hostGlobal(*hosts[4], "Got").toString(), QStringLiteral("SENDER:hi "));

    EXPECT_EQ(sender.ExecEvent(nullptr, QStringLiteral("Send"), {QStringLiteral("kasa"), QStringLiteral("k"), -1}).toInt(), 2);
    EXPECT_EQ(hostGlobal(*hosts[1], "Got").toString(), QStringLiteral("SENDER:hi SENDER:k "));
    EXPECT_EQ(hostGlobal(*hosts[1], "LastParam").toLongLong(), -1);
    EXPECT_EQ(hostGlobal(*hosts[4], "Got").toString(), QStringLiteral("SENDER:hi ")) << "another name";

    // a receiver sends a message of its own while it runs
    EXPECT_EQ(sender.ExecEvent(nullptr, QStringLiteral("Send"), {QStringLiteral("banka"), QStringLiteral("ping"), 0}).toInt(), 1);
    EXPECT_EQ(hostGlobal(sender, "Got").toString(), QStringLiteral("BANKA:pong "));
    EXPECT_TRUE(hostGlobal(*hosts[1], "Got").toString().endsWith(QStringLiteral("BANKA:pong ")));
}

TEST_F(ScriptHost, PostedCallsRunFromTheLoopAndForgedNumbersDoNothing)
{
    auto host = makeHost();
    int posted = 0;
    const int hook = AddApplicationMessageHook([&](HWND window, TMessage& m) {
        if (window == HWND(host->Handle()) && m.Msg == WM_SCRIPTMESSAGE)
            ++posted;
        return false;
    });
    int values = 0;
    host->WMessage = [&](int AValue) { values += AValue; };
    ASSERT_TRUE(host->Compile(QStringLiteral("var Calls: string;\n"
                                             "procedure Later(Sender: TObject);\n"
                                             "begin\n  Calls := Calls + THelper(Sender).ClassName + ' ';\nend;\n"
                                             "procedure Ask(Sender: TObject);\n"
                                             "begin\n"
                                             "  PostMessageCalcEvent('NoSuchProcedure', Sender);\n"
                                             "  PostMessageCalcEvent('Later', Sender);\n"
                                             "  Calls := Calls + 'asked ';\n"
                                             "end;\n"))
                    .Compile);
    TButton button;
    host->ExecEvent(nullptr, QStringLiteral("Ask"), {QVariant::fromValue<QObject*>(&button)});
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("asked "));
    EXPECT_TRUE(PostMessage(HWND(host->Handle()), WM_SCRIPTMESSAGE, 424242, 2)) << "a forged number";
    EXPECT_TRUE(PostMessage(HWND(host->Handle()), WM_SCRIPTMESSAGE, 40, 3));
    EXPECT_TRUE(processEventsUntil([&] { return posted == 3; }, 5000));
    processEventsUntil([] { return false; }, 50);
    RemoveApplicationMessageHook(hook);
    EXPECT_EQ(hostGlobal(*host, "Calls").toString(), QStringLiteral("asked TButton "));
    EXPECT_EQ(values, 40);

    // a call still queued when its host goes is dropped with it
    ASSERT_TRUE(host->Compile(QStringLiteral("procedure Later(Sender: TObject);\nbegin\nend;\n")).Compile);
    host->PostMessageCalcEvent(QStringLiteral("Later"), nullptr);
    host.reset();
    processEventsUntil([] { return false; }, 50);
}

TEST_F(ScriptHost, TheBaseComponentIsFreedAfterTheHandlerThatAskedReturned)
{
    for (const bool hostOwnedByForm : {false, true}) {
        auto* form = new TForm;
        QPointer<TForm> watch(form);
        auto* button = new TButton(form);
        std::unique_ptr<TQoPascalScript> owned;
        TQoPascalScript* host = nullptr;
        if (hostOwnedByForm) {
            host = new TQoPascalScript(form);
            host->SetComponent(&genel, form);
        } else {
            owned = makeHost(form);
            host = owned.get();
        }
        ASSERT_TRUE(host->Compile(QStringLiteral("var Done: Boolean;\n"
                                                 "procedure Clicked(Sender: TObject);\n"
                                                 "begin\n"
                                                 "  FreeMessageBaseComponent;\n"
                                                 "  FreeMessageBaseComponent;\n"
                                                 "  Done := Handle <> 0;\n"
                                                 "end;\n"))
                        .Compile);
        host->SetEventMethod(button, QStringLiteral("OnClick"), QStringLiteral("Clicked"));
        button->click();
        EXPECT_FALSE(watch.isNull()) << "still there when the handler returns";
        EXPECT_TRUE(processEventsUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return watch.isNull();
            },
            5000))
            << hostOwnedByForm;
        processEventsUntil([] { return false; }, 50);
        if (!hostOwnedByForm) {
            EXPECT_EQ(host->BaseComponent(), nullptr);
        }
    }
}

// A form that records the messages its receiver gets.
class HostRecordingForm : public TForm {
public:
    QList<UINT> messages;
    void WndProc(TMessage& Message) override
    {
        messages << Message.Msg;
        TForm::WndProc(Message);
    }
};

TEST_F(ScriptHost, WindowMessagesReachTheProgramsOwnWindowsByTitle)
{
    auto host = makeHost();
    HostRecordingForm form;
    form.setWindowTitle(QStringLiteral("Kasa"));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == &form; }, 5000));

    EXPECT_TRUE(host->FindWindowMessage(QString(), WM_USER + 5));
    EXPECT_TRUE(host->FindWindowMessage(QStringLiteral("Kasa"), WM_USER + 6));
    EXPECT_FALSE(host->FindWindowMessage(QStringLiteral("Nobody has this title"), WM_CLOSE));
    EXPECT_TRUE(processEventsUntil([&] { return form.messages.size() == 2; }, 5000));
    EXPECT_EQ(form.messages, (QList<UINT>{WM_USER + 5, WM_USER + 6}));

    // WM_CLOSE closes an open message box by its title
    seam.reset();
    ScopedDialogSeam running(std::nullopt);
    bool found = false;
    testing_support::ModalFormWatch watch(
        [&](QWidget*) { found = host->FindWindowMessage(QStringLiteral("Soru"), WM_CLOSE); });
    qo::messageBox(QStringLiteral("Kapatılsın mı?"), QStringLiteral("Soru"), qo::MB_OK);
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(found);
    form.close();
}

TEST_F(ScriptHost, EveryHostRoutineIsDeclaredBoundAndCallable)
{
    auto host = makeHost();
    host->SetUniqueID(QStringLiteral("tek"));
    TButton button;
    host->AddVariableObject(QStringLiteral("Btn"), QStringLiteral("TButton"), &button);
    const TCompileResult r = host->Compile(QStringLiteral(
        "var Out: string; Ev: TObject; V: Variant;\n"
        "procedure Noop(Sender: TObject);\nbegin\n  Out := Out + 'n';\nend;\n"
        "procedure Tick;\nbegin\n  Out := Out + 'n';\nend;\n"
        "function Yes: Boolean;\nbegin\n  Result := True;\nend;\n"
        "procedure All;\n"
        "begin\n"
        "  SetEventMethod(Btn, 'OnClick', 'Noop');\n"
        "  Ev := GetEvent(Btn, 'OnClick');\n"
        "  RestoreEvent(Ev);\n"
        "  ExecEvent(nil, 'Tick', []);\n"
        "  if ExecEvent1(nil, 'Yes', [], tkBoolean) then Out := Out + 'y';\n"
        "  if ExecNotifyEvent(Btn, 'OnClick') then Out := Out + 'e';\n"
        "  ExecTimerEvent(0, 'Tick');\n"
        "  ComponentToGlobalVariable(Btn, '');\n"
        "  Out := Out + IntToStr(GlobalStoreAdd(1, 'bir', Btn));\n"
        "  if GlobalStoreExists(1) then Out := Out + 'x';\n"
        "  V := GlobalStoreGetValue(1);\n"
        "  if GlobalStoreGetObject(1) = Btn then Out := Out + 'o';\n"
        "  if GlobalStoreDelete(1) then Out := Out + 'd';\n"
        "  GlobalStoreClear;\n"
        "  Out := Out + IntToStr(SendScriptMessage('', 'm', 0, nil));\n"
        "  Out := Out + IntToStr(SendMessage(Handle, $1416, 5, 3));\n"
        "  Out := Out + IntToStr(PostMessage(Handle, $1416, 6, 3));\n"
        "  Out := Out + IntToStr(PostMessage(0, $1416, 6, 3));\n"
        "  PostMessageCalcEvent('Noop', nil);\n"
        "  if not FindWindowMessage('Nobody has this title', 0) then Out := Out + 'f';\n"
        "  FreeMessageBaseComponent;\n"
        "  Out := Out + ' ' + V;\n"
        "end;\n"));
    ASSERT_TRUE(r.Compile) << r.HataMsg.toStdString();
    QList<int> values;
    host->WMessage = [&](int AValue) { values << AValue; };
    host->ExecEvent(nullptr, QStringLiteral("All"), {});
    EXPECT_EQ(hostGlobal(*host, "Out").toString(), QStringLiteral("nyne0xod0010f bir")) << "SendMessage gives the result 0";
    EXPECT_EQ(values, QList<int>{5});
    EXPECT_TRUE(processEventsUntil([&] { return values.size() == 2 && hostGlobal(*host, "Out").toString().count(QLatin1Char('n')) == 4; }, 5000));
    EXPECT_EQ(values, (QList<int>{5, 6}));
}

} // namespace
