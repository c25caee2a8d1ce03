// The corpus: small programs of the dialect, one per feature area. Every one compiles without an error
// (the oracle tests check that Free Pascal accepts them too; the interpreter's tests run them).

#include "PascalTestSupport.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

class CorpusProgram : public testing::TestWithParam<QString> {};

TEST_P(CorpusProgram, CompilesWithoutErrors)
{
    const QString text = readTestFile(QStringLiteral("corpus/") + GetParam());
    ASSERT_FALSE(text.isEmpty());
    const Compiled c = compile(text);
    for (const Message& m : c.messages)
        if (m.kind == u"Error" || m.kind == u"Warning")
            ADD_FAILURE() << GetParam().toStdString() << ": " << testing::PrintToString(m);
    EXPECT_TRUE(c.ok);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusProgram, testing::ValuesIn(pasFiles(QStringLiteral("corpus"))),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

TEST(Corpus, CoversEveryFeatureArea)
{
    const QStringList files = pasFiles(QStringLiteral("corpus"));
    for (const char* area : {"statements", "ordinals_floats", "strings", "sets", "records", "arrays", "variants",
                             "exceptions", "standard_routines"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(area) + QStringLiteral(".pas"))) << area;
}

} // namespace
