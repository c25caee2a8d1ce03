// The bridge over Qt's meta-objects: a class read in the dialect's terms (names, chains, members and
// types, what is left out), calls through metacall with converted and written-back arguments, handle
// numbers, checked casts of host objects, and events reached through the event table.

#include "MetaProbe.h"
#include "PSEvents.h"
#include "PSHostBinding.h"
#include "PSMetaBridge.h"
#include "PSObjectHandles.h"
#include "PascalTestSupport.h"

#include "TestSupport.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace pascal_test;
using pascal::meta::TypeRef;

namespace {

const pascal::meta::PropertyShape* propertyNamed(const pascal::meta::ClassShape& shape, const QString& name)
{
    for (const auto& p : shape.properties)
        if (p.name == name)
            return &p;
    return nullptr;
}

TEST(MetaBridge, PropertiesReadInTheDialectsTypesAndWhatIsLeftOutIsNamed)
{
    const pascal::meta::ClassShape shape = pascal::meta::Describe(TProbeObject::staticMetaObject);
    EXPECT_EQ(shape.name, QStringLiteral("TProbeObject"));
    struct Case {
        const char* name;
        const char* type;
        TTypeKind kind;
        bool field;
    };
    const Case cases[] = {
        {"Text", "String", tkUString, false},          {"Number", "Integer", tkInteger, false},
        {"Big", "Int64", tkInt64, false},              {"Ratio", "Double", tkFloat, false},
        {"Flag", "Boolean", tkEnumeration, false},     {"Letter", "Char", tkWChar, false},
        {"Unsigned", "Cardinal", tkInteger, false},    {"Kind", "TProbeKind", tkEnumeration, false},
        {"Options", "TProbeOptions", tkSet, false},    {"Child", "TProbeChild", tkClass, false},
        {"Note", "String", tkUString, true},           {"Plain", "String", tkUString, false},
        {"Lines", "array of string", tkDynArray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* p = propertyNamed(shape, QString::fromLatin1(c.name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->type.name, QString::fromLatin1(c.type));
        EXPECT_EQ(p->type.kind, c.kind);
        EXPECT_EQ(p->field, c.field);
        EXPECT_TRUE(p->readable);
        EXPECT_EQ(p->writable, true);
    }
    EXPECT_EQ(propertyNamed(shape, QStringLiteral("Options"))->type.setElement, QStringLiteral("TProbeOption"));
    EXPECT_EQ(propertyNamed(shape, QStringLiteral("Point")), nullptr);
    EXPECT_EQ(propertyNamed(shape, QStringLiteral("Shifted")), nullptr) << "an enumeration starting at 1";
    EXPECT_TRUE(shape.skipped.contains(QStringLiteral("TProbeObject.Point: type QPoint")));
    EXPECT_TRUE(shape.skipped.contains(QStringLiteral("TProbeObject.Where: type QPoint")));
    EXPECT_EQ(shape.skipped.filter(QStringLiteral("Shifted")).size(), 1);
}

TEST(MetaBridge, MethodsAreTheInvokablesAndPublicSlotsOnceEachWithTheirDeclarations)
{
    const pascal::meta::ClassShape shape = pascal::meta::Describe(TProbeObject::staticMetaObject);
    QStringList declarations;
    for (const auto& m : shape.methods)
        declarations << m.declaration;
    EXPECT_EQ(declarations,
              QStringList({
                  QStringLiteral("constructor Create(AOwner: TComponent);"),
                  QStringLiteral("procedure Reset;"),
                  QStringLiteral("function Join11(A: Integer; B: Integer; C: Integer; D: Integer; E: Integer; F: Integer; "
                                 "G: Integer; H: Integer; I: Integer; J: Integer; K: String): String;"),
                  QStringLiteral("function Foo(A: Integer): String;"),
                  QStringLiteral("function Foo(A: Integer; B: Integer; C: Integer): String;"),
                  QStringLiteral("function Foo(A: Integer; B: Integer): String;"),
                  QStringLiteral("function WithDefaults(A: Integer; B: Integer; C: String): String;"),
                  QStringLiteral("procedure Twice(var Value: Integer);"),
                  QStringLiteral("function NextKind(K: TProbeKind): TProbeKind;"),
                  QStringLiteral("function AddThird(O: TProbeOptions): TProbeOptions;"),
                  QStringLiteral("function CountLines(Lines: array of string): Integer;"),
                  QStringLiteral("function Add(A: Integer): Integer;"),
                  QStringLiteral("procedure Close;"),
                  QStringLiteral("function MakeChild: TProbeChild;"),
                  QStringLiteral("procedure Adopt(Child: TProbeChild);"),
                  QStringLiteral("function Describe(V: Variant): String;"),
              }));
}

TEST(MetaBridge, ClassChainsFollowTheRowsAndSkipQtsOwnClasses)
{
    pascal::meta::AddClassRow("TProbeRowed", {QStringLiteral("TProbeRowed"), QStringLiteral("TProbeGroup")});
    EXPECT_EQ(pascal::meta::ScriptClassChain(&TProbeObject::staticMetaObject),
              QStringList({QStringLiteral("TProbeObject"), QStringLiteral("TComponent"), QStringLiteral("TPersistent"),
                           QStringLiteral("TObject")}));
    EXPECT_EQ(pascal::meta::ScriptClassChain(&TProbeRowed::staticMetaObject),
              QStringList({QStringLiteral("TProbeRowed"), QStringLiteral("TProbeGroup"), QStringLiteral("TComponent"),
                           QStringLiteral("TPersistent"), QStringLiteral("TObject")}));
    const auto links = pascal::meta::ScriptClassLinks(&TProbeRowed::staticMetaObject);
    ASSERT_EQ(links.size(), size_t(5));
    EXPECT_EQ(links[0].meta, &TProbeRowed::staticMetaObject);
    EXPECT_TRUE(links[0].own);
    EXPECT_EQ(links[1].meta, nullptr);
    EXPECT_EQ(links[2].meta, &QObject::staticMetaObject);
    EXPECT_FALSE(links[2].own);
    EXPECT_TRUE(pascal::meta::Describe(QObject::staticMetaObject).properties.empty());
}

pascal::meta::MethodShape methodNamed(const char* name, int count)
{
    pascal::meta::MethodShape m;
    EXPECT_TRUE(pascal::meta::FindMethod(&TProbeObject::staticMetaObject, QString::fromLatin1(name), count, m)) << name;
    return m;
}

TEST(MetaBridge, InvokeConvertsArgumentsWritesVarArgumentsBackAndRefusesWhatDoesNotFit)
{
    TProbeObject probe;
    QVariantList eleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, QStringLiteral("k")};
    EXPECT_EQ(pascal::meta::Invoke(&probe, methodNamed("Join11", 11), eleven).toString(),
              QStringLiteral("1 2 3 4 5 6 7 8 9 10 k"));
    QVariantList twice{21};
    pascal::meta::Invoke(&probe, methodNamed("Twice", 1), twice);
    EXPECT_EQ(twice.value(0).toInt(), 42);
    QVariantList two{qlonglong(2), QStringLiteral("5")};
    EXPECT_EQ(pascal::meta::Invoke(&probe, methodNamed("foo", 2), two).toString(), QStringLiteral("two 7"));
    QVariantList kind{int(TProbeObject::pkSmall)};
    EXPECT_EQ(pascal::meta::Invoke(&probe, methodNamed("NextKind", 1), kind).toInt(), int(TProbeObject::pkLarge));
    QVariantList options{int(TProbeObject::poFirst)};
    EXPECT_EQ(pascal::meta::Invoke(&probe, methodNamed("AddThird", 1), options).toInt(), 5);

    TProbeObject stranger;
    QVariantList wrongClass{QVariant::fromValue<QObject*>(&stranger)};
    EXPECT_THROW(pascal::meta::Invoke(&probe, methodNamed("Adopt", 1), wrongClass), pascal::binding::ArgumentMismatch);
    QVariantList wrongCount{1, 2};
    EXPECT_THROW(pascal::meta::Invoke(&probe, methodNamed("Twice", 1), wrongCount), pascal::binding::ArgumentMismatch);
    TProbeChild child;
    QVariantList rightClass{QVariant::fromValue<QObject*>(&child)};
    pascal::meta::Invoke(&probe, methodNamed("Adopt", 1), rightClass);
    EXPECT_EQ(probe.property("Child").value<TProbeChild*>(), &child);
}

TEST(MetaBridge, HandlesNameOneLiveObjectAndNothingOnceItIsGone)
{
    auto first = std::make_unique<QObject>();
    const qint32 handle = TPSObjectHandles::HandleOf(first.get());
    EXPECT_GT(handle, 0);
    EXPECT_EQ(TPSObjectHandles::HandleOf(first.get()), handle);
    EXPECT_EQ(TPSObjectHandles::ObjectOf(handle), first.get());
    EXPECT_EQ(TPSObjectHandles::HandleOf(nullptr), 0);
    EXPECT_EQ(TPSObjectHandles::ObjectOf(0), nullptr);
    EXPECT_EQ(TPSObjectHandles::ObjectOf(-5), nullptr);
    first.reset();
    EXPECT_EQ(TPSObjectHandles::ObjectOf(handle), nullptr);
    // the freed slot serves the next object under another number
    QObject second;
    const qint32 next = TPSObjectHandles::HandleOf(&second);
    EXPECT_NE(next, handle);
    EXPECT_EQ(TPSObjectHandles::ObjectOf(handle), nullptr);
    EXPECT_EQ(TPSObjectHandles::ObjectOf(next), &second);
}

// TComponent, TProbeObject and TProbeChild over their meta-objects, and TView, to which every object casts.
void declareCastClasses(TPSPascalCompiler* x)
{
    TPSCompileTimeClass* root = x->FindClass(QStringLiteral("TObject"));
    TPSCompileTimeClass* component = x->AddClass(root, QStringLiteral("TComponent"));
    component->SetMetaObject(&QObject::staticMetaObject);
    component->RegisterMethod(QStringLiteral("function Name: string;"));
    x->AddClass(component, QStringLiteral("TProbeObject"))->SetMetaObject(&TProbeObject::staticMetaObject);
    x->AddClass(component, QStringLiteral("TProbeChild"))->SetMetaObject(&TProbeChild::staticMetaObject);
    TPSCompileTimeClass* view = x->AddClass(root, QStringLiteral("TView"));
    view->SetAcceptsAnyObject(true);
    view->RegisterMethod(QStringLiteral("function Name: string;"));
    x->AddFunction(QStringLiteral("function Child: TComponent;"));
    x->AddFunction(QStringLiteral("function Probe: TComponent;"));
}

TEST(MetaBridge, CastsOfHostObjectsCheckTheirCppClassAndAViewTakesAnyObject)
{
    TProbeObject probe;
    probe.setObjectName(QStringLiteral("probe"));
    TProbeChild child;
    child.setObjectName(QStringLiteral("child"));
    const ScriptRun r = run(QStringLiteral("var C: TComponent;\n"
                                           "begin\n"
                                           "  C := Child;\n"
                                           "  Print(TProbeChild(C).Name);\n"
                                           "  if C is TProbeChild then Print('is child');\n"
                                           "  if not (C is TProbeObject) then Print('is no probe');\n"
                                           "  Print((C as TProbeChild).Name);\n"
                                           "  try Print(TProbeObject(C).Name); except on E: EInvalidCast do Print(E.Message); end;\n"
                                           "  try Print((C as TProbeObject).Name); except on E: EInvalidCast do Print('as: ' + E.Message); end;\n"
                                           "  Print(TView(Probe).Name + ' ' + TView(C).Name);\n"
                                           "  C := nil;\n"
                                           "  if TProbeObject(C) = nil then Print('nil passes');\n"
                                           "end.\n"),
                            declareCastClasses, [&](TPSScript& script) {
                                TPSExec* exec = script.Exec();
                                auto name = [](TPSHostCall& c) { c.SetString(c.Self()->objectName()); };
                                exec->RegisterMethod(QStringLiteral("TComponent"), QStringLiteral("Name"), name);
                                exec->RegisterMethod(QStringLiteral("TView"), QStringLiteral("Name"),
                                                     [](TPSHostCall& c) { c.SetString(QStringLiteral("view of ") + c.Self()->objectName()); });
                                exec->RegisterFunction(QStringLiteral("Child"), [&](TPSHostCall& c) { c.SetObject(&child); });
                                exec->RegisterFunction(QStringLiteral("Probe"), [&](TPSHostCall& c) { c.SetObject(&probe); });
                            });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("child"), QStringLiteral("is child"), QStringLiteral("is no probe"),
                                     QStringLiteral("child"), QStringLiteral("Invalid class typecast"),
                                     QStringLiteral("as: Invalid class typecast"), QStringLiteral("view of probe view of child"),
                                     QStringLiteral("nil passes")}));
}

void registerProbeEvents()
{
    static const bool registered = [] {
        pascal::events::registerEvent<TProbeObject>(&TProbeObject::OnClick, "OnClick");
        pascal::events::registerEvent<TProbeObject>(&TProbeObject::OnKeyPress, "OnKeyPress");
        return true;
    }();
    Q_UNUSED(registered);
}

const char* const kHandlers = "var Clicks: Integer;\n"
                              "procedure Clicked(Sender: TObject);\n"
                              "begin\n"
                              "  if Sender <> nil then Inc(Clicks);\n"
                              "end;\n"
                              "procedure Swallow(Sender: TObject; var Key: Char);\n"
                              "begin\n"
                              "  if Key = 'x' then Key := #0 else if Key = 'a' then Key := 'A' else Key := 'B';\n"
                              "end;\n"
                              "procedure Wrong(Sender: TObject; Key: Char);\n"
                              "begin\n"
                              "end;\n"
                              "begin\n"
                              "end.\n";

TEST(MetaBridge, ScriptRoutinesServeAsEventHandlersWhileTheirProgramLives)
{
    registerProbeEvents();
    TProbeObject probe;
    TPSScript script;
    ScriptRun r = runWith(script, QString::fromLatin1(kHandlers));
    ASSERT_TRUE(r.ran) << r.error.toStdString();

    EXPECT_TRUE(pascal::events::GetEvent(&probe, QStringLiteral("OnClick")).IsEmpty());
    ASSERT_TRUE(pascal::events::SetEvent(&probe, QStringLiteral("onclick"),
                                         pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Clicked"))));
    probe.OnClick(&probe);
    probe.OnClick(&probe);

    ASSERT_TRUE(pascal::events::SetEvent(&probe, QStringLiteral("OnKeyPress"),
                                         pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Swallow"))));
    QChar key = QLatin1Char('x');
    probe.OnKeyPress(&probe, key);
    EXPECT_EQ(key, QChar()) << "the var parameter is copied back";
    key = QLatin1Char('a');
    probe.OnKeyPress(&probe, key);
    EXPECT_EQ(key, QLatin1Char('A'));

    // a routine whose parameters differ is refused and the old handler stays
    EXPECT_FALSE(pascal::events::SetEvent(&probe, QStringLiteral("OnKeyPress"),
                                          pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Wrong"))));
    EXPECT_FALSE(pascal::events::SetEvent(&probe, QStringLiteral("OnClick"),
                                          pascal::events::ScriptMethod(script.Exec(), QStringLiteral("Swallow"))));
    EXPECT_FALSE(pascal::events::SetEvent(&probe, QStringLiteral("OnNothing"), QoMethod()));
    key = QLatin1Char('b');
    probe.OnKeyPress(&probe, key);
    EXPECT_EQ(key, QLatin1Char('B'));

    // the handler as a method value, called with Variants
    QVariantList args{QVariant::fromValue<QObject*>(&probe)};
    pascal::events::CallEvent(&probe, QStringLiteral("OnClick"), args);
    EXPECT_EQ(script.Exec()->GetVariable(QStringLiteral("Clicks")).toInt(), 3);

    // after a new compile the installed handlers do nothing
    r = runWith(script, QStringLiteral("begin Print('recompiled'); end."));
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    probe.OnClick(&probe);
    key = QLatin1Char('c');
    probe.OnKeyPress(&probe, key);
    EXPECT_EQ(key, QLatin1Char('c'));
    EXPECT_EQ(r.output, QStringList({QStringLiteral("recompiled")}));

    // an empty method removes the handler
    ASSERT_TRUE(pascal::events::SetEvent(&probe, QStringLiteral("OnClick"), QoMethod()));
    EXPECT_FALSE(probe.OnClick);
}

} // namespace
