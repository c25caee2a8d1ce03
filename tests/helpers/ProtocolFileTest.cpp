// The key=value files between the engine and its helpers: what a reader takes from a file, and the bytes a
// writer leaves.

#include "ProtocolFile.h"
#include "TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using helpers::ProtocolValues;
using testing_support::TempDir;

TEST(ProtocolFile, AValueIsTheTextAfterTheFirstEqualsOfTheFirstMatchingLine)
{
    const struct {
        QByteArray bytes;
        const char* key;
        QString value;
        bool present;
    } cases[] = {
        {"\xEF\xBB\xBFRESULT=OK\r\nDESC=a=b\r\n", "RESULT", "OK", true},
        {"\xEF\xBB\xBFRESULT=OK\r\nDESC=a=b\r\n", "DESC", "a=b", true},
        {"RESULT=OK\r\n", "RESULT", "OK", true},                      // without the mark
        {"RESULT=OK\nDESC=yalnız LF\n", "DESC", "yalnız LF", true},    // lines ended by LF alone
        {"DESC=ilk\r\nDESC=ikinci\r\n", "DESC", "ilk", true},          // the first line wins
        {"result=ok\r\n", "RESULT", "ok", true},                      // keys compare without case
        {"DESC=\r\n", "DESC", "", true},
        {"DESCX=1\r\nDESC\r\n", "DESC", "", false},                   // no line has the key
        {"RESULT=OK", "RESULT", "OK", true},                          // no line end at the end
        {"MESSAGE=Şirket İçi \xC3\xBC\r\n", "MESSAGE", "Şirket İçi ü", true},
    };
    for (const auto& c : cases) {
        const ProtocolValues values = helpers::parseProtocolText(c.bytes);
        EXPECT_EQ(values.value(c.key), c.value) << c.bytes.toStdString();
        EXPECT_EQ(values.contains(c.key), c.present) << c.bytes.toStdString();
    }
}

TEST(ProtocolFile, AWrittenFileHasTheMarkCrLfLinesAndMode0600AndReadsBack)
{
    TempDir dir;
    const QString file = dir.file("result");
    testing_support::writeBytes(file, "eski uzun içerik eski uzun içerik eski uzun içerik");
    ASSERT_TRUE(helpers::writeProtocolFile(file, {{"RESULT", "OK"}, {"DESC", "iki\r\nsatır\nbir"}, {"QUOTA", "12"}}));
    EXPECT_EQ(testing_support::readBytes(file), QByteArray("\xEF\xBB\xBFRESULT=OK\r\nDESC=iki satır bir\r\nQUOTA=12\r\n"));
    EXPECT_EQ(testing_support::fileMode(file), 0600);
    EXPECT_FALSE(QFile::exists(file + ".tmp"));
    const auto values = helpers::readProtocolFile(file);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->value("QUOTA"), "12");
    EXPECT_FALSE(helpers::readProtocolFile(dir.file("yok")));
}

TEST(ProtocolFile, WritingIntoAMissingFolderFailsAndLeavesNothing)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("dosya"), "klasör yerine dosya");
    EXPECT_FALSE(helpers::writeProtocolFile(dir.file("dosya/result"), {{"RESULT", "OK"}}));
    EXPECT_FALSE(helpers::writeResultFile(dir.file("yok/result"), helpers::CommandResult::success()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"dosya"}));
}

TEST(ProtocolFile, TheResultAndProgressFilesHoldTheirKeysInOrder)
{
    TempDir dir;
    ASSERT_TRUE(helpers::writeResultFile(dir.file("ok"), helpers::CommandResult::success("tamam", {{"QUOTA", "5"}, {"USED", "2"}})));
    EXPECT_EQ(testing_support::readBytes(dir.file("ok")), "\xEF\xBB\xBFRESULT=OK\r\nDESC=tamam\r\nQUOTA=5\r\nUSED=2\r\n");
    ASSERT_TRUE(helpers::writeResultFile(dir.file("fail"), helpers::CommandResult::failure("olmadı")));
    EXPECT_EQ(testing_support::readBytes(dir.file("fail")), QByteArray("\xEF\xBB\xBFRESULT=ERROR\r\nDESC=olmadı\r\n"));
    helpers::writeProgressFile(dir.file("progress"), 200, 50, "yükleniyor");
    EXPECT_EQ(testing_support::readBytes(dir.file("progress")), QByteArray("\xEF\xBB\xBFMAX=200\r\nPOSITION=50\r\nMESSAGE=yükleniyor\r\n"));
    helpers::writeProgressFile({}, 1, 1); // no progress file asked for: nothing happens
}

TEST(ProtocolFile, AHelperWritesItsAnswerIntoTheResultFileItIsGiven)
{
    TempDir dir;
    const QString parameters = dir.file("params abc"); // a path with a blank
    ASSERT_TRUE(helpers::writeProtocolFile(parameters, {{"COMMAND", "X"}, {"OUTFILE", dir.file("result")}}));
    QString seenFile;
    auto command = [&](const ProtocolValues& values, const QString& file) {
        seenFile = file;
        return values.value("COMMAND") == "X" ? helpers::CommandResult::success("ok") : helpers::CommandResult::failure("no");
    };
    EXPECT_EQ(helpers::runHelper({parameters}, command), 0);
    EXPECT_EQ(seenFile, parameters);
    EXPECT_EQ(helpers::parseProtocolText(testing_support::readBytes(dir.file("result"))).value("DESC"), "ok");
    EXPECT_EQ(helpers::runHelper({dir.file("params"), "abc"}, command), 0); // the path split at its blank
    EXPECT_EQ(seenFile, parameters);

    ASSERT_TRUE(helpers::writeProtocolFile(parameters, {{"COMMAND", "Y"}, {"OUTFILE", dir.file("result")}}));
    EXPECT_EQ(helpers::runHelper({parameters}, command), 1);
    EXPECT_EQ(helpers::parseProtocolText(testing_support::readBytes(dir.file("result"))).value("RESULT"), "ERROR");

    EXPECT_EQ(helpers::runHelper({dir.file("yok")}, command), 2); // no parameter file
    ASSERT_TRUE(helpers::writeProtocolFile(parameters, {{"COMMAND", "X"}}));
    EXPECT_EQ(helpers::runHelper({parameters}, command), 2); // no result file named
}

TEST(ProtocolFile, LastLinePassesOverEmptyAndRejectedLines)
{
    EXPECT_EQ(helpers::lastLine("bir\nhata: iki  \r\n\r\n  \n"), "hata: iki");
    EXPECT_EQ(helpers::lastLine("a\r 10%\b\b\b\b    \b\b\b\b"), "10%");
    EXPECT_EQ(helpers::lastLine("bir\n----\n", [](const QString& l) { return l.startsWith('-'); }), "bir");
    EXPECT_EQ(helpers::lastLine(""), "");
}
