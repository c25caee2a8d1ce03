// The typed binder: host routines, methods and constructors bound as ordinary C++ callables, their types
// checked against the declarations, and the engine's own error for an argument it cannot convert.

#include "PSHostBinding.h"
#include "PascalTestSupport.h"

#include "Classes.h"
#include "TestSupport.h"

#include <QTimer>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

void declareTyped(TPSPascalCompiler* x)
{
    x->AddFunction(QStringLiteral("function Join(const Items: array of string; const Sep: string): string;"));
    x->AddFunction(QStringLiteral("function Sum(const Items: array of Integer): Int64;"));
    x->AddFunction(QStringLiteral("procedure Twice(var N: Integer; var S: string);"));
    x->AddFunction(QStringLiteral("function Half(X: Double): Extended;"));
    x->AddFunction(QStringLiteral("function Describe(V: Variant): Variant;"));
    x->AddFunction(QStringLiteral("function Shout(C: AnsiChar): AnsiChar;"));
    x->AddFunction(QStringLiteral("function Narrow(N: Int64): Byte;"));
    x->AddFunction(QStringLiteral("function Kinds(const Items: array of const): string;"));
    TPSCompileTimeClass* probe = x->AddClass(x->FindClass(QStringLiteral("TObject")), QStringLiteral("TProbe"));
    probe->RegisterMethod(QStringLiteral("constructor Create(Interval: Integer);"));
    probe->RegisterMethod(QStringLiteral("function Interval: Integer;"));
    probe->RegisterMethod(QStringLiteral("procedure Adopt(Other: TProbe);"));
}

void bindTyped(TPSScript& script)
{
    TPSExec& exec = *script.Exec();
    BindFunction(exec, QStringLiteral("Join"), [](const TPSOpenArray<QString>& items, const QString& sep) {
        return items.ToList().join(sep);
    });
    BindFunction(exec, QStringLiteral("Sum"), [](TPSOpenArray<int> items) {
        qint64 total = 0;
        for (int i = 0; i < items.Count(); ++i)
            total += items[i];
        return total;
    });
    BindFunction(exec, QStringLiteral("Twice"), [](int& n, QString& s) {
        n *= 2;
        s += s;
    });
    BindFunction(exec, QStringLiteral("Half"), [](double x) -> long double { return x / 2; });
    BindFunction(exec, QStringLiteral("Describe"), [](const QVariant& v) {
        return QVariant(QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
    });
    BindFunction(exec, QStringLiteral("Shout"), [](QChar c) { return c.toUpper(); });
    BindFunction(exec, QStringLiteral("Narrow"), [](qint64 n) { return n; });
    BindFunction(exec, QStringLiteral("Kinds"), [](const TPSOpenArray<QVariant>& items) {
        QStringList kinds;
        for (const QVariant& v : items.ToList())
            kinds << QString::fromLatin1(v.typeName());
        return kinds.join(QLatin1Char(','));
    });
    BindConstructor(exec, QStringLiteral("TProbe"), QStringLiteral("Create"), [](int interval) {
        auto* timer = new QTimer;
        timer->setInterval(interval);
        return timer;
    });
    BindMethod(exec, QStringLiteral("TProbe"), QStringLiteral("Interval"), [](QTimer* self) { return self->interval(); });
    BindMethod(exec, QStringLiteral("TProbe"), QStringLiteral("Adopt"),
               [](QTimer* self, QTimer* other) { self->setInterval(self->interval() + (other ? other->interval() : 1000)); });
}

TEST(HostBinding, TypedCallablesGetTheScriptsArgumentsAndGiveTheirResults)
{
    const ScriptRun r = run(QStringLiteral("var N: Integer; S: string; P, Q: TProbe;\n"
                                           "begin\n"
                                           "  Print(Join(['a', 'b', 'c'], '-') + '|' + Join([], '-') + '|');\n"
                                           "  Print(IntToStr(Sum([1, 2, 2147483647])));\n"
                                           "  N := 21; S := 'ab'; Twice(N, S); Print(IntToStr(N) + ' ' + S);\n"
                                           "  Print(FloatToStr(Half(5)));\n"
                                           "  Print(Describe(7) + ' ' + Describe('x'));\n"
                                           "  Print(Shout('ı') + Shout('q'));\n"
                                           "  Print(IntToStr(Narrow(258)));\n"
                                           "  Print(Kinds([1, 'two', 3.5, True]));\n"
                                           "  P := TProbe.Create(5); Q := TProbe.Create(7);\n"
                                           "  P.Adopt(Q); P.Adopt(nil);\n"
                                           "  Print(IntToStr(P.Interval));\n"
                                           "  P.Free; Q.Free;\n"
                                           "end.\n"),
                            declareTyped, bindTyped);
    ASSERT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("a-b-c||"), QStringLiteral("2147483650"), QStringLiteral("42 abab"),
                                     QStringLiteral("2.5"), QStringLiteral("int:7 QString:x"),
                                     // the host's upper case of "ı" is "I"; AnsiChar keeps it in Windows-1254
                                     QStringLiteral("IQ"), QStringLiteral("2"),
                                     QStringLiteral("int,QString,double,bool"), QStringLiteral("1012")}));
}

struct MisfitCase {
    const char* name;
    const char* declaration;
    std::function<void(TPSExec&)> bind;
    const char* detail;
};

TEST(HostBinding, ABindingThatDoesNotFitItsDeclarationIsRefusedWithTheRoutinesName)
{
    const std::vector<MisfitCase> cases = {
        {"wrong parameter type", "function F(const S: string): Integer;",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](int n) { return n; }); },
         "F: the host binding does not fit the declaration: parameter 1 (S: String) is int"},
        {"var parameter by value", "procedure F(var N: Integer);",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](int) {}); },
         "F: the host binding does not fit the declaration: parameter 1 (var N: Integer) is int"},
        {"value parameter by reference", "procedure F(N: Integer);",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](int&) {}); },
         "parameter 1 (N: Integer) is int&"},
        {"too few parameters", "procedure F(A, B: Integer);",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](int) {}); },
         "the declaration has 2 parameters, the C++ callable 1"},
        {"a function bound to void", "function F: string;",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [] {}); },
         "a function bound to a callable returning void"},
        {"a procedure bound to a result", "procedure F;",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [] { return 1; }); },
         "a procedure bound to a callable returning int"},
        {"wrong result", "function F: Boolean;",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [] { return QString(); }); },
         "the result (Boolean) is QString"},
        {"Int64 into int", "procedure F(N: Int64);", [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](int) {}); },
         "parameter 1 (N: Int64) is int"},
        {"open array of another element", "procedure F(const A: array of string);",
         [](TPSExec& e) { BindFunction(e, QStringLiteral("F"), [](TPSOpenArray<int>) {}); },
         "parameter 1 (A: array of String) is TPSOpenArray"},
        {"method without its parameter", "procedure TProbe.Adopt",
         [](TPSExec& e) { BindMethod(e, QStringLiteral("TProbe"), QStringLiteral("Adopt"), [](QTimer*) {}); },
         "TProbe.Adopt: the host binding does not fit the declaration: the declaration has 1 parameters"},
        {"constructor returning no object", "constructor TProbe.Create",
         [](TPSExec& e) { BindConstructor(e, QStringLiteral("TProbe"), QStringLiteral("Create"), [](int) { return 0; }); },
         "TProbe.Create: the host binding does not fit the declaration: a constructor must return the new object"},
    };
    for (const MisfitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString declaration = QString::fromUtf8(c.declaration);
        TPSScript script;
        script.OnCompImport = [&](QObject*, TPSPascalCompiler* x) {
            if (declaration.startsWith(QLatin1String("procedure TProbe")) ||
                declaration.startsWith(QLatin1String("constructor TProbe")))
                declareTyped(x);
            else
                x->AddFunction(declaration);
        };
        ASSERT_TRUE(compileWith(script, QStringLiteral("begin end.")).ok);
        try {
            c.bind(*script.Exec());
            ADD_FAILURE() << "bound";
        } catch (const EInvalidArgument& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.detail))) << e.Message().toStdString();
        }
    }
}

TEST(HostBinding, AMisfitBoundBeforeTheCompileFailsTheLoadAndNothingRuns)
{
    TPSScript script;
    script.OnExecImport = [](QObject*, TPSExec* se, TPSRuntimeClassImporter*) {
        BindFunction(*se, QStringLiteral("Later"), [](const QString& s) { return s; });
    };
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QStringLiteral("function Later(N: Integer): string;")); };
    script.Script()->SetText(QStringLiteral("begin Later(1); end."));
    try {
        script.Compile();
        ADD_FAILURE() << "compiled";
    } catch (const EInvalidArgument& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Later: "))) << e.Message().toStdString();
    }
    EXPECT_EQ(script.CompiledProgram(), nullptr);
    EXPECT_FALSE(script.Execute());
}

TEST(HostBinding, AnArgumentTheEngineCannotConvertIsTheEnginesErrorOfTheCall)
{
    QObject stranger;
    QStringList texts;
    const QString text = QStringLiteral("var P: TProbe;\n"
                                        "begin\n"
                                        "  P := TProbe.Create(5);\n"
                                        "  try P.Adopt(Stranger); except on E: EInvalidCast do Print('caught ' + E.Message); end;\n"
                                        "  try Stranger.Interval; except on E: EInvalidCast do Print('caught ' + E.Message); end;\n"
                                        "  Print(IntToStr(P.Interval));\n"
                                        "  P.Free;\n"
                                        "end.\n");
    auto declare = [](TPSPascalCompiler* x) {
        declareTyped(x);
        x->AddRegisteredVariable(QStringLiteral("Stranger"), QStringLiteral("TProbe"), false);
    };
    auto bind = [&](bool withEvent) {
        return [&, withEvent](TPSScript& script) {
            bindTyped(script);
            if (withEvent)
                script.Exec()->OnExceptionQo = [&](const QString& t) { texts << t; };
            ASSERT_TRUE(script.Exec()->SetVarToInstance(QStringLiteral("Stranger"), &stranger));
        };
    };
    const ScriptRun raised = run(text, declare, bind(false));
    ASSERT_TRUE(raised.ran) << raised.error.toStdString();
    EXPECT_EQ(raised.output, QStringList({QStringLiteral("caught Cannot convert QObject to TProbe"),
                                          QStringLiteral("caught Self is not a QTimer"), QStringLiteral("5")}));

    const ScriptRun reported = run(text, declare, bind(true));
    ASSERT_TRUE(reported.ran) << reported.error.toStdString();
    EXPECT_EQ(reported.output, QStringList({QStringLiteral("5")}));
    EXPECT_EQ(texts, QStringList({QStringLiteral("TProbe.Adopt: Cannot convert QObject to TProbe"),
                                  QStringLiteral("TProbe.Interval: Self is not a QTimer")}));
}

} // namespace
