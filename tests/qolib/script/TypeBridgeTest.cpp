// The run-time type bridge: dotted call texts on real objects, the parsing of their values, lists, one-shot
// values, carriers of objects, and THelper in scripts (casts of any object, freed and nil objects).

#include "PSCompiler.h"
#include "PSRuntimeClassImporter.h"
#include "PSStdImports.h"
#include "PascalTestSupport.h"
#include "QoPascalScriptU.h"
#include "QoPsHelperU.h"
#include "ScriptProbe.h"

#include "Buttons.h"
#include "Forms.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

const QString kBridgeErrorPrefix = QStringLiteral("Script Hatası :\r\n");

TEST(TypeBridge, CallTextsReadWriteWalkAndCallMembers)
{
    TProbeObject probe;
    TProbeChild child;
    probe.FChild = &child;
    probe.FFlag = true;
    struct Case {
        const char* text;
        QVariant result;
        std::function<bool()> after;
    };
    const Case cases[] = {
        {"Text:='abc';", QVariant(), [&] { return probe.FText == QLatin1String("abc"); }},
        {"Text", QVariant(QStringLiteral("abc")), {}},
        {" Child.Count ", QVariant(qlonglong(3)), {}},
        {"Child.SetName('a,b')", QVariant(), [&] { return child.objectName() == QLatin1String("a,b"); }},
        {"Add(-5)", QVariant(qlonglong(-5)), [&] { return probe.FNumber == -5; }},
        {"Add(+7)", QVariant(qlonglong(2)), {}},
        {"Flag", QVariant(true), {}},
        {"Close()", QVariant(), [&] { return probe.FText == QLatin1String("closed"); }},
        {"Describe(\"q\")", QVariant(QStringLiteral("value q")), {}},
        {"Missing", QVariant(), {}},
        {"Missing.Text:='x'", QVariant(), [&] { return probe.FText == QLatin1String("x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant r = THelper::CallcPascal(&probe, QString::fromLatin1(c.text));
        EXPECT_EQ(r.isValid(), c.result.isValid());
        if (c.result.isValid()) {
            EXPECT_EQ(r.metaType(), c.result.metaType());
            EXPECT_EQ(r, c.result);
        }
        if (c.after) {
            EXPECT_TRUE(c.after());
        }
    }
    EXPECT_THROW(THelper::CallcPascal(&probe, QStringLiteral("Close().Text")), EInvalidCast);
}

TEST(TypeBridge, ValuesAndArgumentsParseWithSignsAndQuotes)
{
    struct Case {
        const char* text;
        QVariant value;
    };
    const Case cases[] = {
        {"12", QVariant(qlonglong(12))},   {"-5", QVariant(qlonglong(-5))},  {"+7", QVariant(qlonglong(7))},
        {"007", QVariant(qlonglong(7))},   {" 1.5 ", QVariant(1.5)},         {"true", QVariant(true)},
        {"FALSE", QVariant(false)},        {"'a b'", QVariant(QStringLiteral("a b"))},
        {"\"q\"", QVariant(QStringLiteral("q"))}, {"1.2.3", QVariant(QStringLiteral("1.2.3"))},
        {"-", QVariant(QStringLiteral("-"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant v = ParseValue(QString::fromLatin1(c.text));
        EXPECT_EQ(v.metaType(), c.value.metaType());
        EXPECT_EQ(v, c.value);
    }
    EXPECT_EQ(ParseArgs(QStringLiteral("('a,b', 2);"), false), QVariantList({QStringLiteral("a,b"), qlonglong(2)}));
    EXPECT_EQ(ParseArgs(QStringLiteral("(\"x, y\",'z')"), false), QVariantList({QStringLiteral("x, y"), QStringLiteral("z")}));
    EXPECT_EQ(ParseArgs(QStringLiteral("()"), false), QVariantList());
    EXPECT_EQ(ParseArgs(QString(), false), QVariantList());
    EXPECT_EQ(ParseArgs(QStringLiteral(":= 'abc';"), true), QVariantList({QStringLiteral("abc")}));

    EXPECT_EQ(ValueToVariant(QVariant(true)).metaType(), QMetaType::fromType<bool>());
    EXPECT_EQ(ValueToVariant(QVariant(3)), QVariant(qlonglong(3)));
    EXPECT_EQ(ValueToVariant(QVariant::fromValue(TProbeObject::shTwo)), QVariant(qlonglong(2)));
    EXPECT_FALSE(ValueToVariant(QVariant::fromValue<QObject*>(nullptr)).isValid());
    EXPECT_FALSE(ValueToVariant(QVariant()).isValid());
}

TEST(TypeBridge, ListsAreWhatHoldsTListInTheirNameAndOthersRefuseTheCast)
{
    TRegTListLike list;
    QObject first, second;
    second.setObjectName(QStringLiteral("second"));
    list.FItems = {&first, &second};
    EXPECT_EQ(THelper::Count(&list), 2);
    EXPECT_EQ(THelper::Items(&list, 1), &second);
    TProbeObject probe;
    EXPECT_THROW(THelper::Count(&probe), EInvalidCast);
    EXPECT_THROW(THelper::Items(&probe, 0), EInvalidCast);
}

TEST(TypeBridge, ACarriersHandleStandsForItsObjectOnceThenForItself)
{
    TProbeObject probe;
    TProbeChild child;
    child.setObjectName(QStringLiteral("carried"));
    QPointer<TToIntClass> carrier = new TToIntClass;
    carrier->ObjectData = &child;
    const qint32 handle = carrier->ToInteger();
    EXPECT_EQ(ExecHelperEvent(&probe, QStringLiteral("Describe"), {handle}).toString(), QStringLiteral("object carried"));
    EXPECT_TRUE(carrier.isNull()) << "the carrier is freed";
    EXPECT_EQ(ExecHelperEvent(&probe, QStringLiteral("Describe"), {handle}).toString(),
              QStringLiteral("value %1").arg(handle));
    // errors are swallowed
    EXPECT_FALSE(ExecHelperEvent(&probe, QStringLiteral("Twice"), {1, 2, 3}).isValid());
}

void declareBridge(TPSPascalCompiler* x)
{
    RegisterClassComp(x, &TProbeObject::staticMetaObject, false);
    RegisterClassComp(x, &TButton::staticMetaObject, false);
    RegisterClassComp(x, &TForm::staticMetaObject, false);
    DeclareHelperFunction(x);
    DeclareStandardClasses(x);
    x->AddRegisteredVariable(QStringLiteral("P"), QStringLiteral("TProbeObject"), false);
    x->AddRegisteredVariable(QStringLiteral("F"), QStringLiteral("TForm"), false);
    x->AddFunction(QStringLiteral("procedure FreeForm;"));
}

TEST(TypeBridge, ScriptsSeeAnyObjectAsAHelperAndUseEachValueOnce)
{
    TProbeObject probe;
    probe.FNote = QStringLiteral("a note");
    auto* form = new TForm;
    form->setObjectName(QStringLiteral("Form1"));
    QPointer<TForm> watch(form);
    const ScriptRun r = run(
        QStringLiteral("var V: THelperValue; N: TObject; SL: TStringList;\n"
                       "begin\n"
                       "  SL := TStringList.Create;\n"
                       "  try Print(IntToStr(TButton(SL).ModalResult)); except on E: EInvalidCast do Print(E.Message); end;\n"
                       "  Print(THelper(SL).ClassName + ' ' + Helper(SL).ClassParent);\n"
                       "  SL.Free;\n"
                       "  Print(THelper(P).ClassName + ' ' + Helper(F).ClassName + ' ' + P.QoHelper.ClassParent);\n"
                       "  Print(Helper(P).CallcPascal('Note'));\n"
                       "  V := Helper(P).Propertys('Text');\n"
                       "  V.AsString := 'via helper';\n"
                       "  try Print(V.AsString); except on E: EAccessViolation do Print(E.Message); end;\n"
                       "  Print(P.Text);\n"
                       "  if Helper(P).Fields('Note').Exists then Print('note is a field');\n"
                       "  if not Helper(P).Fields('Plain').Exists then Print('plain is no field');\n"
                       "  Print(IntToStr(Helper(P).Propertys('Number').AsInteger));\n"
                       "  try Print(IntToStr(TButton(P).ModalResult)); except on E: EInvalidCast do Print(E.Message); end;\n"
                       "  FreeForm;\n"
                       "  try Print(F.QoHelper.ClassName); except on E: EAccessViolation do Print(E.Message); end;\n"
                       "  N := nil;\n"
                       "  try Print(THelper(N).ClassName); except on E: EAccessViolation do Print(E.Message); end;\n"
                       "end.\n"),
        declareBridge, [&](TPSScript& script) {
            RegisterClassExec(script.RuntimeImporter(), &TProbeObject::staticMetaObject, false);
            RegisterClassExec(script.RuntimeImporter(), &TButton::staticMetaObject, false);
            RegisterClassExec(script.RuntimeImporter(), &TForm::staticMetaObject, false);
            BindHelperFunction(script.RuntimeImporter());
            BindStandardClasses(script.Exec());
            ASSERT_TRUE(script.Exec()->SetVarToInstance(QStringLiteral("P"), &probe));
            ASSERT_TRUE(script.Exec()->SetVarToInstance(QStringLiteral("F"), form));
            script.Exec()->RegisterFunction(QStringLiteral("FreeForm"), [&](TPSHostCall&) { delete watch.data(); });
        });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("Invalid class typecast"), QStringLiteral("TStringList TStrings"),
                                     QStringLiteral("TProbeObject TForm TComponent"), QStringLiteral("a note"),
                                     QStringLiteral("Access violation: object freed"), QStringLiteral("via helper"),
                                     QStringLiteral("note is a field"), QStringLiteral("plain is no field"),
                                     QStringLiteral("0"), QStringLiteral("Invalid class typecast"),
                                     QStringLiteral("Access violation: object freed"),
                                     QStringLiteral("Access violation: nil object")}));
    EXPECT_TRUE(watch.isNull());
}

// A class of the engine's own imports (no Qt members): the bridge reaches the members the engine binds for it,
// and a member it cannot reach raises an error naming it.
TEST(TypeBridge, AStringListIsReachedThroughTheMembersTheEngineBinds)
{
    const ScriptRun r = run(
        QStringLiteral("var SL: TStringList; O: TObject;\n"
                       "begin\n"
                       "  SL := TStringList.Create;\n"
                       "  SL.Add('bir');\n"
                       "  if Helper(SL).Propertys('Count').Exists then Print('Count exists');\n"
                       "  if not Helper(SL).Propertys('Missing').Exists then Print('Missing does not');\n"
                       "  Helper(SL).CallcPascal('Add(iki)');\n"
                       "  Print(IntToStr(SL.Count) + ' ' + SL[1]);\n"
                       "  Print(IntToStr(Helper(SL).CallcPascal('IndexOf(''iki'')')));\n"
                       "  Print(IntToStr(Helper(SL).Propertys('Count').AsInteger) + ' ' + VarToStr(Helper(SL).CallcPascal('Count')));\n"
                       "  Helper(SL).Propertys('CommaText').AsString := 'c,b,a';\n"
                       "  Helper(SL).CallcPascal('Sorted:=true;');\n"
                       "  Print(SL.CommaText + ' ' + BoolToStr(Helper(SL).Propertys('Sorted').AsBoolean, True));\n"
                       "  Print(VarToStr(Helper(SL).Methods('Add').Exec(['b2'])) + ' ' + SL.CommaText);\n"
                       "  O := Helper(SL).Methods('Clear').AsObject;\n"
                       "  if O <> nil then Print('Clear is a method');\n"
                       "  Print(VarToStr(Helper(SL).CallcPascal('Missing')) + '.');\n"
                       "  try Print(Helper(SL).Propertys('Strings').AsString); except on E: Exception do Print(E.Message); end;\n"
                       "  try Helper(SL).CallcPascal('Count:=5'); except on E: Exception do Print(E.Message); end;\n"
                       "  try Helper(SL).CallcPascal('Delete(x)'); except on E: Exception do Print(E.Message); end;\n"
                       "  SL.Free;\n"
                       "end.\n"),
        [](TPSPascalCompiler* x) {
            DeclareStandardClasses(x);
            DeclareHelperFunction(x);
        },
        [](TPSScript& script) {
            BindStandardClasses(script.Exec());
            BindHelperFunction(script.RuntimeImporter());
        });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output,
              QStringList({QStringLiteral("Count exists"), QStringLiteral("Missing does not"), QStringLiteral("2 iki"),
                           QStringLiteral("1"), QStringLiteral("2 2"), QStringLiteral("a,b,c True"),
                           QStringLiteral("2 a,b,b2,c"), QStringLiteral("Clear is a method"), QStringLiteral("."),
                           kBridgeErrorPrefix + QStringLiteral("TStringList.Strings: takes 1 index argument, not 0"),
                           kBridgeErrorPrefix + QStringLiteral("TStringList.Count: the property is read-only"),
                           kBridgeErrorPrefix + QStringLiteral("TStringList.Delete: Could not convert variant of type (UnicodeString) into type (Integer)")}));
}

} // namespace
