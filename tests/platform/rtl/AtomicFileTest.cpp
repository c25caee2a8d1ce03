// Rewriting files: the new content takes the old one's place in one step; a write that fails leaves the
// old file whole and no temporary file behind; modes are kept, private files are 0600.

#include "AtomicFile.h"
#include "Classes.h"
#include "Exceptions.h"
#include "IniFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::fileMode;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

// A list whose stream write breaks off halfway, as a failing encoder or device would.
class BreakingList : public TStringList {
public:
    void SaveToStream(QIODevice& Stream, TEncoding) const override
    {
        Stream.write("half of the new");
        throw EWriteError("Stream write error. broken off");
    }
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The file's mode a new file gets from this process's umask.
int defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~int(mask);
}

} // namespace

// Saves about 12 KB to args[0] on a disk that takes no file past 4 KB, as a list (args[1] "list") or
// as a settings file ("ini"). Exit 0 when the save raised, 1 when it claimed success.
QO_TEST_CHILD(saveOnAFullDisk)
{
    testing_support::limitFileSize(4096);
    TStringList list;
    list.Add("[Ayar]");
    for (int i = 0; i < 1000; ++i)
        list.Add(QStringLiteral("satır%1=%1").arg(i));
    try {
        if (args.value(1) == "ini") {
            TMemIniFile ini(args.value(0));
            ini.SetStrings(list);
            ini.UpdateFile();
        } else {
            list.SaveToFile(args.value(0), TEncoding::UTF8);
        }
    } catch (const EStreamError&) {
        return 0;
    }
    return 1;
}

TEST(AtomicFile, FailedRewritesLeaveTheOldFileWhole)
{
    struct Case {
        const char* failure;
        std::function<void(const QString& file)> rewrite;
    };
    auto onAFullDisk = [](const char* what) {
        return [what](const QString& file) {
            QProcess child;
            child.start(testing_support::childProgram(), testing_support::childArguments("saveOnAFullDisk", {file, what}));
            ASSERT_TRUE(child.waitForFinished(60000));
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0) << "the save did not raise";
        };
    };
    const Case cases[] = {
        {"the content breaks off", [](const QString& file) { EXPECT_THROW(BreakingList().SaveToFile(file), EWriteError); }},
        {"the disk is full (list)", onAFullDisk("list")},
        {"the disk is full (settings file)", onAFullDisk("ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        TempDir dir;
        const QString file = dir.file("liste.txt");
        writeBytes(file, "old content\r\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        c.rewrite(file);
        EXPECT_EQ(readBytes(file), QByteArray("old content\r\n"));
        EXPECT_EQ(fileMode(file), 0640);
        EXPECT_EQ(entries(dir.path()), QStringList{"liste.txt"}) << "no temporary file is left behind";
    }
}

TEST(AtomicFile, AnExistingFileKeepsItsModeAndPrivateFilesAre0600)
{
    struct Case {
        int before; // -1: no file yet
        bool privateFile;
        int after;
    };
    const Case cases[] = {
        {-1, false, defaultMode()},
        {0640, false, 0640},
        {-1, true, 0600},
        {0644, true, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << std::oct << c.before << (c.privateFile ? ", private" : ""));
        TempDir dir;
        const QString file = dir.file("ayar.ini");
        if (c.before >= 0) {
            writeBytes(file, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.before)), 0);
        }
        rtl::saveFileAtomically(file, QByteArray("new"), c.privateFile);
        EXPECT_EQ(readBytes(file), QByteArray("new"));
        EXPECT_EQ(fileMode(file), c.after);
        EXPECT_EQ(entries(dir.path()), QStringList{"ayar.ini"});
    }

    TempDir dir;
    const QString file = dir.file("liste.txt");
    writeBytes(file, "old");
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    TStringList list;
    list.Add("yeni");
    list.SaveToFile(file);
    EXPECT_EQ(readBytes(file), QByteArray("yeni\r\n"));
    EXPECT_EQ(fileMode(file), 0640);
}
