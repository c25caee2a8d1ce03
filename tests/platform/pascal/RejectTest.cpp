// The refused programs of reject/: each gives exactly its expected messages (text, row, column). The table
// also says which of them Free Pascal refuses as well (the oracle tests check that) and which are limits of
// the dialect that Free Pascal accepts.

#include "RejectTable.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

class RejectProgram : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectProgram, GivesExactlyItsMessages)
{
    const RejectCase& c = GetParam();
    const QString text = readTestFile(QStringLiteral("reject/") + QString::fromLatin1(c.file));
    ASSERT_FALSE(text.isEmpty()) << c.file;
    const Compiled compiled = compile(text, c.declare);
    EXPECT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.messages, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Reject, RejectProgram, testing::ValuesIn(rejectCases()),
                         [](const testing::TestParamInfo<RejectCase>& info) {
                             return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
                         });

TEST(Reject, TableNamesEveryFile)
{
    QStringList listed;
    for (const RejectCase& c : rejectCases())
        listed << QString::fromLatin1(c.file);
    listed.sort();
    EXPECT_EQ(listed, pasFiles(QStringLiteral("reject")));
}

} // namespace
