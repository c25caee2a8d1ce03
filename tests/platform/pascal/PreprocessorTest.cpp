// The preprocessor as one table: conditional regions, include files through the host's callback, and
// directives the engine does not know. A region that must be left out holds an unknown identifier, so a
// wrong choice shows as an error.

#include "PascalTestSupport.h"

#include "Classes.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

struct PreprocessorCase {
    const char* name;
    QString script;
    QMap<QString, QString> files; // the include files the host serves, by name
    QStringList messages;         // MessageToString of every message, in order
};

void PrintTo(const PreprocessorCase& c, std::ostream* os)
{
    *os << c.name;
}

QString program(const QString& body)
{
    return QStringLiteral("begin\n") + body + QStringLiteral("\nend.");
}

// f1.inc includes f2.inc and so on up to fN.inc, which holds a statement.
QMap<QString, QString> chain(int depth)
{
    QMap<QString, QString> files;
    for (int i = 1; i < depth; ++i)
        files.insert(QStringLiteral("f%1.inc").arg(i), QStringLiteral("{$I f%1.inc}").arg(i + 1));
    files.insert(QStringLiteral("f%1.inc").arg(depth), QStringLiteral("Print('deep');"));
    return files;
}

std::vector<PreprocessorCase> cases()
{
    return {
        {"DefinedSymbol", program(QStringLiteral("{$DEFINE X}{$IFDEF X}Print('x');{$ELSE}Wrong;{$ENDIF}")), {}, {}},
        {"UndefinedSymbol", program(QStringLiteral("{$IFDEF X}Wrong;{$ELSE}Print('x');{$ENDIF}")), {}, {}},
        {"UndefLeavesItOut",
         program(QStringLiteral("{$DEFINE X}{$UNDEF x}{$IFNDEF X}Print('x');{$ELSE}Wrong;{$ENDIF}")), {}, {}},
        {"IfndefOfDefined", program(QStringLiteral("{$define Y}{$ifndef y}Wrong;{$endif}Print('y');")), {}, {}},
        {"NestedInsideLeftOut",
         program(QStringLiteral("{$DEFINE A}\n{$IFDEF B}\n{$IFDEF A}Wrong1;{$ELSE}Wrong2;{$ENDIF}\n{$ELSE}\n"
                                "{$IFDEF A}Print('a');{$ELSE}Wrong3;{$ENDIF}\n{$ENDIF}")),
         {},
         {}},
        {"DefineInLeftOutRegionCountsNot",
         program(QStringLiteral("{$IFDEF NO}{$DEFINE Z}{$ENDIF}{$IFDEF Z}Wrong;{$ENDIF}Print('z');")), {}, {}},
        {"MissingEndif", program(QStringLiteral("{$IFDEF X}\nWrong;")), {}, {QStringLiteral("Error (2:1): Missing $ENDIF"), QStringLiteral("Error (5:1): 'end' expected but end of file found")}},
        {"IncludeFound", program(QStringLiteral("{$I lib.inc}")), {{QStringLiteral("lib.inc"), QStringLiteral("Print('lib');")}}, {}},
        {"IncludeLongForm", program(QStringLiteral("{$INCLUDE 'lib.inc'}")), {{QStringLiteral("lib.inc"), QStringLiteral("Print('lib');")}}, {}},
        {"IncludeMissing", program(QStringLiteral("  {$I none.inc}")), {}, {QStringLiteral("Error (2:3): Include file 'none.inc' not found")}},
        {"IncludeFromInclude", program(QStringLiteral("{$I a.inc}")),
         {{QStringLiteral("a.inc"), QStringLiteral("Print('a');\n{$I b.inc}")}, {QStringLiteral("b.inc"), QStringLiteral("Print('b');")}},
         {}},
        {"ErrorInIncludeNamesTheFile", program(QStringLiteral("{$I a.inc}")),
         {{QStringLiteral("a.inc"), QStringLiteral("Print('a');\n  Wrong;")}},
         {QStringLiteral("Error (a.inc 2:3): Unknown identifier 'Wrong'")}},
        {"IncludeCycle", program(QStringLiteral("{$I a.inc}")),
         {{QStringLiteral("a.inc"), QStringLiteral("{$I b.inc}")}, {QStringLiteral("b.inc"), QStringLiteral("Print('b');{$I A.inc}")}},
         {QStringLiteral("Error (b.inc 1:12): Include file 'A.inc' includes itself")}},
        {"SixteenDeep", program(QStringLiteral("{$I f1.inc}")), chain(16), {}},
        {"SeventeenDeep", program(QStringLiteral("{$I f1.inc}")), chain(17),
         {QStringLiteral("Error (f16.inc 1:1): Include files nested deeper than 16 levels")}},
        {"UnknownDirective", program(QStringLiteral("Print('a');\n  {$CompFinder F1,Button1,TButton}")), {},
         {QStringLiteral("Error (3:3): Unknown directive 'CompFinder'")}},
        {"UnknownDirectiveInLeftOutRegion", program(QStringLiteral("{$IFDEF NO}{$Strange}{$ENDIF}")), {}, {}},
    };
}

class Preprocessor : public testing::TestWithParam<PreprocessorCase> {};

TEST_P(Preprocessor, GivesItsMessages)
{
    const PreprocessorCase& c = GetParam();
    TPSScript script;
    script.SetUsePreProcessor(true);
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QString::fromLatin1(kPrintDeclaration)); };
    script.OnIncludeFile = [&](TPSScript*, const QString&, const QString& name, QString& text) {
        if (!c.files.contains(name))
            return false;
        text = c.files.value(name);
        return true;
    };
    script.Script()->SetText(c.script);
    const bool ok = script.Compile();
    QStringList messages;
    for (int i = 0; i < script.CompilerMessageCount(); ++i)
        messages << script.CompilerMessages(i)->MessageToString();
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(ok, c.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, Preprocessor, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<PreprocessorCase>& info) { return std::string(info.param.name); });

TEST(PreprocessorOff, DirectivesAreComments)
{
    const QString text = program(QStringLiteral("{$Anything}Print('x');"));
    TPSScript script;
    script.OnCompImport = [](QObject*, TPSPascalCompiler* x) { x->AddFunction(QString::fromLatin1(kPrintDeclaration)); };
    script.Script()->SetText(text);
    EXPECT_TRUE(script.Compile());
}

} // namespace
