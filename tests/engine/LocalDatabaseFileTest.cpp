// The program's local database file: a data folder without one gets a copy of the delivered file, which
// the build places beside the program and the program itself never opens.

#include "DebugCapture.h"
#include "ExecutablePath.h"
#include "LocalDatabaseFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::CapturedDebugChannel;
using testing_support::fileMode;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

const QString kDelivered = QStringLiteral(QO_DELIVERED_DATABASE);

// The names in Folder, hidden ones included.
QStringList namesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(LocalDatabaseFile, TheBuildPlacesTheDeliveredFileWhereAProgramInTheBuildTreeLooksForIt)
{
    qo::setExecutablePath(QStringLiteral(QO_PROGRAM_FOLDER "/prog"));
    const QString delivered = engine::DeliveredDatabaseFile();
    qo::setExecutablePath(QString());
    EXPECT_EQ(delivered, kDelivered);
    EXPECT_TRUE(QFile::exists(delivered));
}

TEST(LocalDatabaseFile, AnAbsentDatabaseBecomesAPrivateCopyOfTheDeliveredFile)
{
    TempDir program;
    const QString file = program.file("Settings/KORVANIS.FDB");
    ASSERT_TRUE(engine::ProvideLocalDatabase(file, kDelivered));
    EXPECT_EQ(readBytes(file), readBytes(kDelivered));
    EXPECT_EQ(fileMode(file), 0600);
    EXPECT_EQ(namesIn(program.file("Settings")), QStringList{"KORVANIS.FDB"}) << "no temporary file stays";
}

TEST(LocalDatabaseFile, AnExistingDatabaseIsNeverTouched)
{
    TempDir program;
    const QString file = program.file("KORVANIS.FDB");
    writeBytes(file, "the user's jobs");
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    EXPECT_TRUE(engine::ProvideLocalDatabase(file, kDelivered));
    EXPECT_EQ(readBytes(file), QByteArray("the user's jobs"));
    EXPECT_EQ(fileMode(file), 0640);
}

TEST(LocalDatabaseFile, AFailedCopyLeavesNothingAndSaysWhyOnTheDebugChannel)
{
    struct Case {
        const char* name;
        const char* database; // in the temporary folder
        const char* blocker;  // a file made there first, or null
        bool deliveredExists;
    };
    const Case cases[] = {
        {"delivered file missing", "Settings/KORVANIS.FDB", nullptr, false},
        {"a file stands where the data folder should be", "Settings/KORVANIS.FDB", "Settings", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir program;
        if (c.blocker)
            writeBytes(program.file(c.blocker), "x");
        const QStringList before = namesIn(program.path());
        CapturedDebugChannel channel(false);
        const QString delivered = c.deliveredExists ? kDelivered : program.file("Template/KORVANIS.FDB");
        EXPECT_FALSE(engine::ProvideLocalDatabase(program.file(c.database), delivered));
        EXPECT_EQ(namesIn(program.path()), before);
        ASSERT_EQ(channel.records.size(), 1);
        EXPECT_TRUE(channel.records[0].startsWith("ProvideLocalDatabase: " + delivered)) << channel.records[0].toStdString();
    }
}
