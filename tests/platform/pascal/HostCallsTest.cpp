// Calls between the host and a running script: host routines and their exceptions, the exception-prefix
// switch, failed calls out of the script (OnExceptionQo), calls back into the script while it runs, method
// values of script routines, and host variables bound to host memory.

#include "PSExec.h"
#include "PSInterpreter.h"
#include "PSRuntimeClassImporter.h"
#include "PascalTestSupport.h"

#include "TestSupport.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kPrefix = QStringLiteral("Script Hatası :\r\n");

void declareFailures(TPSPascalCompiler* x)
{
    x->AddFunction(QStringLiteral("procedure Fail(const S: string);"));
    x->AddFunction(QStringLiteral("procedure FailQuietly(const S: string);"));
    x->AddFunction(QStringLiteral("procedure Stop;"));
    x->AddFunction(QStringLiteral("procedure FailWithoutMessage;"));
}

void bindFailures(TPSScript& script)
{
    TPSExec* exec = script.Exec();
    exec->RegisterFunction(QStringLiteral("Fail"), [](TPSHostCall& c) { throw EConvertError(c.String(0)); });
    exec->RegisterFunction(QStringLiteral("FailQuietly"), [exec](TPSHostCall& c) {
        exec->SetExceptionPrefix(false);
        throw EConvertError(c.String(0));
    });
    exec->RegisterFunction(QStringLiteral("Stop"), [](TPSHostCall&) { Abort(); });
    exec->RegisterFunction(QStringLiteral("FailWithoutMessage"), [](TPSHostCall&) { throw EConvertError(QString()); });
}

TEST(HostCalls, HostExceptionsReachTheScriptWithThePrefixUnlessTheSwitchIsOff)
{
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  try Fail('x'); except on E: Exception do Print(E.ClassName + '|' + E.Message); end;\n"
                                           "  FailQuietly('y');\n"
                                           "  Print('went on');\n"
                                           "  try Fail('z'); except on E: Exception do Print(E.Message); end;\n"
                                           "  try FailWithoutMessage; Print('taken as success');\n"
                                           "  except on E: Exception do Print(E.ClassName + '|' + E.Message); end;\n"
                                           "end.\n"),
                            declareFailures, bindFailures);
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("Exception|") + kPrefix + QStringLiteral("x"), QStringLiteral("went on"),
                                     kPrefix + QStringLiteral("z"), QStringLiteral("Exception|") + kPrefix}));
}

TEST(HostCalls, AbortPassesUnchangedAndEndsTheRunSilently)
{
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  try Stop; except on E: EAbort do Print('caught ' + E.ClassName); end;\n"
                                           "  try Abort; except on EAbort do Print('library abort'); end;\n"
                                           "  Stop;\n"
                                           "  Print('not reached');\n"
                                           "end.\n"),
                            declareFailures, bindFailures);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(r.output, QStringList({QStringLiteral("caught EAbort"), QStringLiteral("library abort")}));
}

void declareProbe(TPSPascalCompiler* x)
{
    TPSCompileTimeClass* probe = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TProbe"));
    probe->RegisterMethod(QStringLiteral("procedure Touch;"));
    probe->RegisterMethod(QStringLiteral("procedure Untouched;"));
    probe->RegisterMethod(QStringLiteral("function Name: string;"));
    x->AddRegisteredVariable(QStringLiteral("Probe"), QStringLiteral("TProbe"), false);
    x->AddFunction(QStringLiteral("procedure FreeProbe;"));
}

TEST(HostCalls, FailedCallsOutGoToOnExceptionQoAndTheScriptGoesOn)
{
    QStringList texts;
    QObject probe;
    probe.setObjectName(QStringLiteral("probe one"));
    const ScriptRun r = run(QStringLiteral("var Nothing: TProbe;\n"
                                           "begin\n"
                                           "  Nothing := nil;\n"
                                           "  Nothing.Touch;\n"
                                           "  Print('after nil');\n"
                                           "  Probe.Untouched;\n"
                                           "  Print('after unbound');\n"
                                           "  Probe.Touch;\n"
                                           "  Print(Probe.Name);\n"
                                           "end.\n"),
                            declareProbe, [&](TPSScript& script) {
                                TPSExec* exec = script.Exec();
                                exec->OnExceptionQo = [&](const QString& text) { texts << text; };
                                exec->RegisterMethod(QStringLiteral("TProbe"), QStringLiteral("Touch"),
                                                     [](TPSHostCall& c) { c.Self()->setProperty("touched", true); });
                                exec->RegisterMethod(QStringLiteral("TProbe"), QStringLiteral("Name"),
                                                     [](TPSHostCall& c) { c.SetString(c.Self()->objectName()); });
                                ASSERT_TRUE(exec->SetVarToInstance(QStringLiteral("Probe"), &probe));
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("after nil"), QStringLiteral("after unbound"), QStringLiteral("probe one")}));
    EXPECT_EQ(texts, QStringList({QStringLiteral("TProbe.Touch: Access violation: nil object"),
                                  QStringLiteral("TProbe.Untouched: Method is not bound")}));
    EXPECT_TRUE(probe.property("touched").toBool());
}

TEST(HostCalls, WithoutOnExceptionQoTheScriptGetsTheErrorAlsoForAFreedHostObject)
{
    auto* probe = new QObject;
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  FreeProbe;\n"
                                           "  try Probe.Touch; except on E: Exception do Print(E.ClassName); end;\n"
                                           "  try Probe.Untouched; except on E: Exception do Print(E.Message); end;\n"
                                           "end.\n"),
                            declareProbe, [&](TPSScript& script) {
                                TPSExec* exec = script.Exec();
                                exec->RegisterFunction(QStringLiteral("FreeProbe"), [&](TPSHostCall&) { delete probe; });
                                exec->RegisterMethod(QStringLiteral("TProbe"), QStringLiteral("Touch"), [](TPSHostCall&) {});
                                ASSERT_TRUE(exec->SetVarToInstance(QStringLiteral("Probe"), probe));
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("EAccessViolation"),
                                     QStringLiteral("Access violation: object freed")}));
}

TEST(HostCalls, HostCallsBackIntoTheRunningScriptThreeLevelsDeepAndExecuteRefusesToNest)
{
    TPSScript script;
    QString nested;
    const ScriptRun r = runWith(
        script,
        QStringLiteral("var Calls: Integer;\n"
                       "procedure Level(D: Integer);\n"
                       "begin\n"
                       "  Inc(Calls);\n"
                       "  Print('level ' + IntToStr(D));\n"
                       "  if D < 3 then CallBack('Level', D + 1) else Again;\n"
                       "end;\n"
                       "function Count: Integer; begin Inc(Calls); Result := Calls; end;\n"
                       "function Bad(const S: string): Integer; begin raise EConvertError.Create(S); end;\n"
                       "begin\n"
                       "  CallBack('Level', 1);\n"
                       "end.\n"),
        [](TPSPascalCompiler* x) {
            x->AddFunction(QStringLiteral("procedure CallBack(const Name: string; Depth: Integer);"));
            x->AddFunction(QStringLiteral("procedure Again;"));
        },
        [&](TPSScript& s) {
            s.Exec()->RegisterFunction(QStringLiteral("CallBack"), [&](TPSHostCall& c) {
                s.Exec()->CallProc(c.String(0), {QVariant(int(c.Int(1)))});
            });
            s.Exec()->RegisterFunction(QStringLiteral("Again"), [&](TPSHostCall&) {
                EXPECT_FALSE(s.Execute());
                nested = s.ExecErrorToString();
            });
        });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("level 1"), QStringLiteral("level 2"), QStringLiteral("level 3")}));
    EXPECT_EQ(nested, QStringLiteral("Script engine already running"));

    // after the run: globals keep their values between calls; a script exception reaches the host as its class
    const auto count = script.GetProcMethod(QStringLiteral("Count"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count({}).toInt(), 4);
    EXPECT_EQ(count({}).toInt(), 5);
    EXPECT_FALSE(script.GetProcMethod(QStringLiteral("NoSuchRoutine")));
    try {
        script.Exec()->CallProc(QStringLiteral("Bad"), {QStringLiteral("bad value")});
        ADD_FAILURE() << "no exception";
    } catch (const EPSScriptError& e) {
        EXPECT_EQ(e.ScriptClassName(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.Message(), QStringLiteral("bad value"));
    }

    // a recompile kills the method values taken before it
    ASSERT_TRUE(compileWith(script, QStringLiteral("function Count: Integer; begin Result := 1; end; begin end.")).ok);
    EXPECT_FALSE(count({}).isValid());
    EXPECT_EQ(script.GetProcMethod(QStringLiteral("Count"))({}).toInt(), 1);
}

TEST(HostCalls, PointerVariablesReadAndWriteHostMemoryOfTheirType)
{
    int number = 21;
    QString text = QStringLiteral("host");
    const ScriptRun r = run(QStringLiteral("begin\n"
                                           "  Print(IntToStr(HostInt) + ' ' + HostText);\n"
                                           "  HostInt := HostInt * 2;\n"
                                           "  HostText := HostText + '!';\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                x->AddRegisteredVariable(QStringLiteral("HostInt"), QStringLiteral("Integer"), true);
                                x->AddRegisteredVariable(QStringLiteral("HostText"), QStringLiteral("String"), true);
                            },
                            [&](TPSScript& script) {
                                EXPECT_FALSE(script.Exec()->SetPointerToData(QStringLiteral("HostInt"), text));
                                EXPECT_TRUE(script.Exec()->SetPointerToData(QStringLiteral("HostInt"), number));
                                EXPECT_TRUE(script.Exec()->SetPointerToData(QStringLiteral("HostText"), text));
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("21 host")}));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, QStringLiteral("host!"));
}

TEST(HostCalls, PointerVariablesOfEachBaseTypeStayHostMemoryThroughVarArgumentsAndIntrinsics)
{
    qint16 small = 7;
    int number = 1;
    float single = 1.5f;
    long double extended = 10;
    QString wide = QStringLiteral("wide");
    QString text = QStringLiteral("xtext");
    QVariant variant = 41;
    const ScriptRun r = run(QStringLiteral("procedure Bump(var N: SmallInt); begin N := N + 1; end;\n"
                                           "procedure Grow(var S: WideString); begin S := S + '+'; end;\n"
                                           "begin\n"
                                           "  Bump(PSmall);\n"
                                           "  Inc(PInt, 5); Twice(PInt);\n"
                                           "  Print(FloatToStr(PSingle * 2) + ' ' + FloatToStr(PExt / 4));\n"
                                           "  PSingle := 0.25; PExt := PExt / 4;\n"
                                           "  Grow(PWide); PWide[1] := 'W';\n"
                                           "  Delete(PText, 1, 1); Insert('<', PText, 1);\n"
                                           "  PVar := PVar + 1;\n"
                                           "  Print(IntToStr(PSmall) + ' ' + IntToStr(PInt) + ' ' + PWide + ' ' + PText + ' ' + VarToStr(PVar));\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                x->AddFunction(QStringLiteral("procedure Twice(var N: Integer);"));
                                const char* vars[][2] = {{"PSmall", "SmallInt"}, {"PInt", "Integer"}, {"PSingle", "Single"},
                                                         {"PExt", "Extended"},   {"PWide", "WideString"},
                                                         {"PText", "String"},    {"PVar", "Variant"}};
                                for (const auto& v : vars)
                                    x->AddRegisteredVariable(QString::fromLatin1(v[0]), QString::fromLatin1(v[1]), true);
                            },
                            [&](TPSScript& script) {
                                TPSExec* e = script.Exec();
                                e->RegisterFunction(QStringLiteral("Twice"), [](TPSHostCall& c) { c.Arg(0).i *= 2; });
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PSmall"), small, TPSExec::FindBaseType(4)));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PInt"), number, TPSExec::FindBaseType(6 | 0x80)));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PSingle"), single));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PExt"), extended, TPSExec::FindBaseType(9)));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PWide"), wide, TPSExec::FindBaseType(19)));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PText"), text, TPSExec::FindBaseType(10)));
                                EXPECT_TRUE(e->SetPointerToData(QStringLiteral("PVar"), variant, TPSExec::FindBaseType(16)));
                                // a code that is not the C++ type's, or memory of another type than the variable's
                                EXPECT_FALSE(e->SetPointerToData(QStringLiteral("PInt"), number, TPSExec::FindBaseType(17)));
                                EXPECT_FALSE(e->SetPointerToData(QStringLiteral("PSmall"), number));
                                EXPECT_FALSE(e->SetPointerToData(QStringLiteral("PExt"), single));
                            });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("3 2.5"), QStringLiteral("8 12 Wide+ <text 42")}));
    EXPECT_EQ(small, 8);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(single, 0.25f);
    EXPECT_EQ(extended, 2.5L);
    EXPECT_EQ(wide, QStringLiteral("Wide+"));
    EXPECT_EQ(text, QStringLiteral("<text"));
    EXPECT_EQ(variant.toInt(), 42);
}

TEST(HostCalls, FindBaseTypeKnowsTheHostsCodesOnly)
{
    const std::vector<std::pair<int, TPSBaseType>> cases = {
        {1, btBoolean}, {4, btSmallInt},  {6, btInteger}, {7, btSingle},   {8, btDouble},      {9, btExtended},
        {10, btString}, {13, btPointer},  {16, btVariant}, {17, btInt64},  {19, btWideString}, {0x80 | 17, btInt64},
        {0, btUnknown}, {2, btUnknown},   {18, btUnknown}, {0x100 | 6, btUnknown}};
    for (const auto& [code, type] : cases)
        EXPECT_EQ(TPSExec::FindBaseType(code), type) << code;
}

TEST(HostCalls, ClassesBoundInTheRuntimeImporterServeTheScriptAndOneHelperServesManyProperties)
{
    TPSScript script;
    QStringList helperCalls;
    script.OnExecImport = [&](QObject*, TPSExec*, TPSRuntimeClassImporter* x) {
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->FindClass(QStringLiteral("TProbe")), nullptr);
        TPSRuntimeClass* probe = x->Add(QStringLiteral("TProbe"));
        EXPECT_EQ(x->Add(QStringLiteral("tprobe")), probe);
        EXPECT_EQ(x->FindClass(QStringLiteral("TPROBE")), probe);
        probe->RegisterConstructor([](TPSHostCall& c) {
            auto* made = new QObject;
            made->setObjectName(c.String(0));
            c.SetObject(made);
        }, QStringLiteral("Create"));
        probe->RegisterMethod([](TPSHostCall& c) { c.SetString(c.Self()->objectName().toUpper()); }, QStringLiteral("Shout"));
        // one generic pair for every property: the call says which property it serves
        const TPSExec::THostRoutine read = [&](TPSHostCall& c) {
            helperCalls << QStringLiteral("read ") + c.Member();
            c.SetVariant(c.Self()->property(c.Member().toLatin1().constData()));
        };
        const TPSExec::THostRoutine write = [&](TPSHostCall& c) {
            helperCalls << QStringLiteral("write ") + c.Member();
            c.Self()->setProperty(c.Member().toLatin1().constData(), c.AsVariant(c.Count() - 1));
        };
        probe->RegisterPropertyHelper(read, write, QStringLiteral("Caption"));
        probe->RegisterPropertyHelper(read, nullptr, QStringLiteral("objectName"));
    };
    const ScriptRun r = runWith(script,
                                QStringLiteral("var P: TProbe;\n"
                                               "begin\n"
                                               "  P := TProbe.Create('probe');\n"
                                               "  P.Caption := 'first'; P.objectName := 'renamed';\n"
                                               "  Print(P.Shout + ' ' + P.Caption + ' ' + P.objectName);\n"
                                               "  P.Free;\n"
                                               "end.\n"),
                                [](TPSPascalCompiler* x) {
                                    TPSCompileTimeClass* c = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TProbe"));
                                    c->RegisterMethod(QStringLiteral("constructor Create(const Name: string);"));
                                    c->RegisterMethod(QStringLiteral("function Shout: string;"));
                                    c->RegisterProperty(QStringLiteral("Caption"), QStringLiteral("string"), iptRW);
                                    c->RegisterProperty(QStringLiteral("objectName"), QStringLiteral("string"), iptRW);
                                });
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("RENAMED first renamed")}));
    // objectName has no writer: its write went to the object's Qt property, its read through the helper
    EXPECT_EQ(helperCalls, QStringList({QStringLiteral("write Caption"), QStringLiteral("read Caption"),
                                        QStringLiteral("read objectName")}));
}

// Exception classes of a library above the engine's.
QO_DECLARE_EXCEPTION(EUpperConvertError, EConvertError)
QO_DECLARE_EXCEPTION(EUpperDatabaseError, Exception)
QO_DECLARE_EXCEPTION(EUpperLockError, EUpperDatabaseError)
QO_DECLARE_EXCEPTION(EUpperRangeError, ERangeError)

TEST(HostCalls, ACppExceptionOfAHigherLibraryIsItsNearestClassTheScriptKnows)
{
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) {
        x->AddClass(x->FindClass(QStringLiteral("Exception")), QStringLiteral("EUpperDatabaseError"));
    };
    script.Script()->SetText(QStringLiteral("begin end."));
    ASSERT_TRUE(script.Compile());
    pascal::Interpreter* engine = script.Exec()->Engine();
    ASSERT_NE(engine, nullptr);
    struct Case {
        std::function<void()> raise;
        const char* scriptClass;
        const char* className;
    };
    const std::vector<Case> beforeDeclared = {
        {[] { throw EConvertError(QStringLiteral("m")); }, "EConvertError", "EConvertError"},
        {[] { throw EUpperConvertError(QStringLiteral("m")); }, "EConvertError", "EUpperConvertError"},
        {[] { throw EUpperRangeError(QStringLiteral("m")); }, "ERangeError", "EUpperRangeError"},
        // the script knows a class of that name: it is that class
        {[] { throw EUpperDatabaseError(QStringLiteral("m")); }, "EUpperDatabaseError", "EUpperDatabaseError"},
        {[] { throw EUpperLockError(QStringLiteral("m")); }, "Exception", "EUpperLockError"},
    };
    auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.className);
            try {
                try {
                    c.raise();
                } catch (const Exception& e) {
                    engine->raiseCpp(e);
                }
            } catch (const pascal::ScriptRaise& raised) {
                ASSERT_NE(raised.object->cls, nullptr);
                EXPECT_EQ(raised.object->cls->name, QString::fromLatin1(c.scriptClass));
                EXPECT_EQ(raised.object->name(), QString::fromLatin1(c.className));
                EXPECT_EQ(raised.object->message, QStringLiteral("m"));
            }
        }
    };
    check(beforeDeclared);
    // once the host declares the class to the engine, its descendants are instances of it
    script.Exec()->RegisterExceptionClass<EUpperDatabaseError>(QStringLiteral("EUpperDatabaseError"));
    check({{[] { throw EUpperLockError(QStringLiteral("m")); }, "EUpperDatabaseError", "EUpperLockError"}});
}

// A Variant holding a Currency amount reaches a host routine as the number it holds, a double; what the routine
// gives back of the amounts it was given comes back as those amounts, exact and Currency, also in an array and a
// hundred thousand times over. A double it was given as two amounts, or as an amount and a float, stays a double.
TEST(HostCalls, AVariantHoldingAnAmountReachesTheHostAsItsNumberAndComesBackAsTheAmount)
{
    QVariant received;
    const ScriptRun r = run(QStringLiteral("var V, W, S: Variant; C: Currency; D: Double; I: Integer;\n"
                                           "begin\n"
                                           "  C := -1234.5678; V := C; Print(VarToStr(Twice(V)));\n"
                                           "  C := 123456789012345.6789; V := C; W := First(V, 0);\n"
                                           "  Print(VarToStr(W) + ' ' + IntToStr(VarType(W)));\n"
                                           "  W := First(VarArrayOf([V, 'x']), 0); Print(VarToStr(W[0]) + ' ' + IntToStr(VarType(W[0])));\n"
                                           "  C := 19.99; V := C; S := 0;\n"
                                           "  for I := 1 to 100000 do S := S + First(V, 0);\n"
                                           "  Print(VarToStr(S) + ' ' + IntToStr(VarType(S)));\n"
                                           "  C := 123456789012345.6789; V := C; C := 123456789012345.6790;\n"
                                           "  W := First(V, C); Print(IntToStr(VarType(W)));\n"
                                           "  C := 1.5; V := C; D := 1.5; W := First(V, D); Print(IntToStr(VarType(W)));\n"
                                           "  W := First(V, VarArrayOf([D])); Print(IntToStr(VarType(W)));\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) {
                                x->AddFunction(QStringLiteral("function Twice(V: Variant): Variant;"));
                                x->AddFunction(QStringLiteral("function First(V, Other: Variant): Variant;"));
                            },
                            [&received](TPSScript& script) {
                                script.Exec()->RegisterFunction(QStringLiteral("Twice"), [&received](TPSHostCall& c) {
                                    received = c.AsVariant(0);
                                    c.SetVariant(received.toDouble() * 2);
                                });
                                script.Exec()->RegisterFunction(QStringLiteral("First"), [](TPSHostCall& c) {
                                    c.AsVariant(1);
                                    c.SetVariant(c.AsVariant(0));
                                });
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(received.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(received.toDouble(), -1234.5678);
    EXPECT_EQ(r.output, QStringList({QStringLiteral("-2469.1356"), QStringLiteral("123456789012345.6789 6"),
                                     QStringLiteral("123456789012345.6789 6"), QStringLiteral("1999000 6"), QStringLiteral("5"),
                                     QStringLiteral("5"), QStringLiteral("5")}));
}

TEST(HostCalls, HostVariablesTakeTheirValuesByName)
{
    const ScriptRun r = run(QStringLiteral("begin Print(S + ' ' + IntToStr(I) + ' ' + IntToStr(L) + ' ' + FloatToStr(X)); S := 'changed'; end.\n"),
                            [](TPSPascalCompiler* x) {
                                x->AddRegisteredVariable(QStringLiteral("S"), QStringLiteral("string"), false);
                                x->AddRegisteredVariable(QStringLiteral("I"), QStringLiteral("Integer"), false);
                                x->AddRegisteredVariable(QStringLiteral("L"), QStringLiteral("Int64"), false);
                                x->AddRegisteredVariable(QStringLiteral("X"), QStringLiteral("Extended"), false);
                            },
                            [](TPSScript& script) {
                                TPSExec* e = script.Exec();
                                EXPECT_TRUE(e->SetString(QStringLiteral("S"), QStringLiteral("text")));
                                EXPECT_TRUE(e->SetInt(QStringLiteral("I"), -5));
                                EXPECT_TRUE(e->SetInt64(QStringLiteral("L"), 5000000000LL));
                                EXPECT_TRUE(e->SetExtended(QStringLiteral("X"), 2.5L));
                                EXPECT_FALSE(e->SetString(QStringLiteral("I"), QStringLiteral("no")));
                                EXPECT_FALSE(e->SetInt(QStringLiteral("Missing"), 1));
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("text -5 5000000000 2.5")}));
}

// A Variant the host filled with an object holds no array: reading or writing an item of it raises.
TEST(HostCalls, AVariantHoldingAHostObjectHasNoItems)
{
    QObject object;
    const ScriptRun r = run(QStringLiteral("var V: Variant;\n"
                                           "begin\n"
                                           "  V := AnObject;\n"
                                           "  try V[0] := 1; except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n"
                                           "  try V := V[0]; except on E: Exception do Print(E.ClassName + ': ' + E.Message); end;\n"
                                           "  Print(IntToStr(VarType(V)));\n"
                                           "end.\n"),
                            [](TPSPascalCompiler* x) { x->AddFunction(QStringLiteral("function AnObject: Variant;")); },
                            [&object](TPSScript& script) {
                                script.Exec()->RegisterFunction(QStringLiteral("AnObject"), [&object](TPSHostCall& c) {
                                    c.SetVariant(QVariant::fromValue<QObject*>(&object));
                                });
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("EVariantError: Variant is not an array"),
                                     QStringLiteral("EVariantError: Variant is not an array"), QStringLiteral("13")}));
}

} // namespace
