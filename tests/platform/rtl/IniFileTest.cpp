#include "IniFiles.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {
const QByteArray kSample = "; leading comment\r\n"
                           "before=section\r\n"
                           "[Genel]\r\n"
                           "  hatirla  =  1  \r\n"
                           "; a comment\r\n"
                           "dil=tr\r\n"
                           "\r\n"
                           "[Mail]\r\n"
                           "sunucu=smtp.local\r\n";
}

TEST(MemIniFile, KeepsOrderDropsCommentsAndMatchesKeysCaseBlind)
{
    TempDir dir;
    const QString file = dir.file("a.ini");
    testing_support::writeBytes(file, kSample);
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("GENEL", "HATIRLA", "x"), QString("1"));
    EXPECT_EQ(ini.ReadInteger("genel", "hatirla", 0), 1);
    EXPECT_TRUE(ini.ReadBool("Genel", "Hatirla", false));
    EXPECT_EQ(ini.ReadString("Genel", "before", "none"), QString("none"));

    ini.WriteString("Genel", "dil", "en");
    ini.WriteBool("Mail", "ssl", true);
    ini.WriteString("Yeni", "k", "v");
    ini.UpdateFile();

    QByteArray expected = "\xEF\xBB\xBF"
                          "[Genel]\r\nhatirla=1\r\ndil=en\r\n\r\n"
                          "[Mail]\r\nsunucu=smtp.local\r\nssl=1\r\n\r\n"
                          "[Yeni]\r\nk=v\r\n\r\n";
    EXPECT_EQ(testing_support::readBytes(file), expected);
    EXPECT_EQ(testing_support::fileMode(file), 0600);
}

TEST(MemIniFile, SectionOperations)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.ini"), kSample);
    TMemIniFile ini(dir.file("a.ini"));
    TStringList names;
    ini.ReadSections(names);
    EXPECT_EQ(names.ToStringList(), QStringList({"Genel", "Mail"}));
    ini.ReadSection("genel", names);
    EXPECT_EQ(names.ToStringList(), QStringList({"hatirla", "dil"}));
    ini.DeleteKey("Genel", "HATIRLA");
    EXPECT_FALSE(ini.ValueExists("Genel", "hatirla"));
    ini.EraseSection("MAIL");
    EXPECT_FALSE(ini.SectionExists("Mail"));

    TStringList text;
    ini.GetStrings(text);
    EXPECT_EQ(text.Text(), QString("[Genel]\r\ndil=tr\r\n\r\n"));
    text.SetText("[]\r\nempty=section\r\n");
    ini.SetStrings(text);
    EXPECT_EQ(ini.ReadString("", "empty", ""), QString("section"));
}

TEST(MemIniFile, TurkishFoldingIsNotUsed)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("a.ini"), "[S]\r\nHATIRLA=yes\r\n");
    TMemIniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.ReadString("s", "hatirla", ""), QString("yes"));
}

TEST(MemIniFile, MissingFileIsEmptyAndReadsDefaults)
{
    TempDir dir;
    TMemIniFile ini(dir.file("none.ini"));
    EXPECT_EQ(ini.ReadString("a", "b", "def"), QString("def"));
    EXPECT_EQ(ini.ReadInteger("a", "b", 7), 7);
    EXPECT_FALSE(QFile::exists(dir.file("none.ini")));
}

// Writes a large ini file over and over until killed.
QO_TEST_CHILD(iniWriter)
{
    TMemIniFile ini(args.value(0));
    TStringList text;
    ini.GetStrings(text);
    text.Add("[Big]");
    for (int i = 0; i < 50000; ++i)
        text.Add(QStringLiteral("key%1=").arg(i) + QString(40, u'x'));
    ini.SetStrings(text);
    for (;;) {
        std::fputs("w\n", stdout); // about to write
        std::fflush(stdout);
        ini.UpdateFile();
    }
}

TEST(MemIniFile, KilledWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    const QString file = dir.file("settings.ini");
    TMemIniFile original(file);
    original.WriteString("Keep", "value", "old");
    original.UpdateFile();
    const QByteArray before = testing_support::readBytes(file);

    QProcess writer;
    writer.start(testing_support::childProgram(), testing_support::childArguments("iniWriter", {file}));
    ASSERT_TRUE(writer.waitForStarted());
    // Kill the writer in the middle of its second write (the first one may already have landed).
    int announced = 0;
    QElapsedTimer timer;
    timer.start();
    while (announced < 2 && timer.elapsed() < 90000) {
        writer.waitForReadyRead(100);
        announced += writer.readAllStandardOutput().count('w');
    }
    ASSERT_GE(announced, 2);
    QThread::msleep(5);
    writer.kill();
    writer.waitForFinished();
    // Either the old file or a complete new one, never a torn one.
    QByteArray after = testing_support::readBytes(file);
    if (after != before) {
        TMemIniFile reread(file);
        EXPECT_EQ(reread.ReadString("Big", "key49999", ""), QString(40, u'x'));
        EXPECT_EQ(reread.ReadString("Keep", "value", ""), QString("old"));
    }
    TMemIniFile reread(file);
    EXPECT_EQ(reread.ReadString("Keep", "value", ""), QString("old"));
}
