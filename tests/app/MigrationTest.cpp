// The start-up migrations of what older versions wrote: the FTP server of the settings file becomes a
// server row, plain passwords move into their ciphered columns after a dated copy of the database.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DateUtils.h"
#include "FirebirdFixture.h"
#include "QoStorage.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;

namespace {

// The day the tests' clock shows, and the name of its dated copy.
const QString kCopyName = QStringLiteral("20260305_KORVANIS.FDB");

void pinClock(ApplicationFixture& f)
{
    f.prepareEngine = [](TD_Genel& Module) { Module.CurrentTime = [] { return EncodeDateTime(2026, 3, 5, 23, 59, 58, 0); }; };
}

void migrationAddJob(const ApplicationFixture& f, qint64 Id, const QVariantMap& Values)
{
    QVariantMap row{{"BLKODU", Id}, {"ADI", QStringLiteral("İş %1").arg(Id)}, {"TIPI", 2}, {"KAYNAK", "/k"}, {"HEDEF", "/h"}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    f.insertRow(QStringLiteral("YEDEK"), row);
}

// What the openssl tool makes of the UTF-16LE bytes of Text with the program's stored-password key.
QString opensslEncrypt(const QString& Text)
{
    QByteArray bytes;
    for (QChar c : Text)
        bytes.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    QProcess openssl;
    openssl.start("openssl", {"enc", "-aes-128-cbc", "-K", "27de777369dbfb896f1338436b086aea", "-iv",
                              "00000000000000000000000000000000", "-base64", "-A"});
    if (!openssl.waitForStarted())
        return "openssl did not start";
    openssl.write(bytes);
    openssl.closeWriteChannel();
    if (!openssl.waitForFinished() || openssl.exitCode() != 0)
        return "openssl failed";
    return QString::fromLatin1(openssl.readAllStandardOutput()).trimmed();
}

QString settingInFile(const ApplicationFixture& f, const QString& Name, bool Encode)
{
    TQoStorage file;
    file.StoredValues().Add(Name, QString(), Encode);
    file.SetFileName(f.settingsFile());
    return file.StoredValue(Name).toString();
}

// The work folders of the dated copy that were left in the data folder.
QStringList leftovers(const ApplicationFixture& f)
{
    return QDir(f.dataFolder()).entryList({".kopya-*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The job columns a migration may change, one text per job.
QStringList jobColumns(const ApplicationFixture& f)
{
    auto c = f.connect();
    QStringList result;
    for (int id = 1; id <= 4; ++id)
        result << c->scalar(QStringLiteral("SELECT COALESCE(DBPASSWORD,'-')||'|'||COALESCE(DBPASSWORD_ENC,'-')||'|'||"
                                           "COALESCE(ZIPPAROLA,'-')||'|'||COALESCE(ZIPPAROLA_ENC,'-')||'|'||"
                                           "COALESCE(YEDEKSUNUCUBLKODU,-1) FROM YEDEK WHERE BLKODU=%1")
                                .arg(id))
                      .toString();
    return result;
}

} // namespace

TEST(Migration, TheOldFtpServerAndPlainPasswordsMoveIntoTheirRowAndCipheredColumns)
{
    ApplicationFixture f;
    f.copyDatabase();
    migrationAddJob(f, 1, {{"DBPASSWORD", "p'q"}, {"ZIPPAROLA", "z1"}, {"FTPGONDER", 1}});
    migrationAddJob(f, 2, {{"ZIPPAROLA", "z'2"}, {"FTPGONDER", 1}});
    migrationAddJob(f, 3, {{"DBPASSWORD", "d3"}, {"FTPGONDER", 0}});
    migrationAddJob(f, 4, {{"FTPGONDER", 0}});
    f.writeSetting("FTPSERVER", "ftp.ornek.local");
    f.writeSetting("FTPPORT", "2121");
    f.writeSetting("FTPUSERNAME", "o'yedekçi");
    f.writeSetting("FTPPASSWORD", "f'gizli", true);
    f.writeSetting("FTPPASSIVE", "True");
    f.writeSetting("SUNUCUDIZINLOKALTIP", "True");
    pinClock(f);
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen()) << f.dialogs.texts().join(" | ").toStdString();

    {
        auto c = f.connect();
        ASSERT_EQ(c->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU").toInt(), 1);
        const QString row = "SELECT %1 FROM YEDEKSUNUCU";
        const qint64 key = c->scalar(row.arg("BLKODU")).toLongLong();
        EXPECT_GT(key, 0);
        EXPECT_EQ(c->scalar(row.arg("SUNUCUTANIMI")).toString(), "Varsayılan FTP Sunucusu");
        EXPECT_EQ(c->scalar(row.arg("TIP")).toString(), "FTP");
        EXPECT_EQ(c->scalar(row.arg("FTP_SUNUCUADRESI")).toString(), "ftp.ornek.local");
        EXPECT_EQ(c->scalar(row.arg("FTP_PORT")).toInt(), 2121);
        EXPECT_EQ(c->scalar(row.arg("FTP_KULLANICI")).toString(), "o'yedekçi");
        EXPECT_EQ(c->scalar(row.arg("FTP_PASIFMOD")).toInt(), 1);
        EXPECT_EQ(c->scalar(row.arg("FTP_KLASORAYNI")).toInt(), 1);
        EXPECT_TRUE(c->scalar(row.arg("FTP_SIFRE")).isNull());
        EXPECT_EQ(c->scalar(row.arg("FTP_SIFRE_ENC")).toString(), opensslEncrypt("f'gizli"));

        const QString k = QString::number(key);
        EXPECT_EQ(jobColumns(f).join('\n').toStdString(),
                  QStringList({"-|" + EncryptToBase64("p'q") + "|-|" + EncryptToBase64("z1") + "|" + k,
                               "-|-|-|" + EncryptToBase64("z'2") + "|" + k, "-|" + EncryptToBase64("d3") + "|-|-|0",
                               "-|-|-|-|0"})
                      .join('\n')
                      .toStdString());
        EXPECT_EQ(DecryptFromBase64(c->scalar("SELECT DBPASSWORD_ENC FROM YEDEK WHERE BLKODU=1").toString()), "p'q");
    }

    // The dated copy keeps the old plain rows, readable by the owner only.
    const QString copy = f.dataFolder() + kCopyName;
    EXPECT_EQ(testing_support::fileMode(copy), 0600);
    {
        testing_support::FirebirdConnection old(copy);
        EXPECT_EQ(old.scalar("SELECT DBPASSWORD FROM YEDEK WHERE BLKODU=1").toString(), "p'q");
        EXPECT_EQ(old.scalar("SELECT ZIPPAROLA FROM YEDEK WHERE BLKODU=2").toString(), "z'2");
    }
    EXPECT_TRUE(leftovers(f).isEmpty()) << leftovers(f).join(' ').toStdString();

    // The old server keys are gone from ayar.ini; the others stay.
    EXPECT_EQ(settingInFile(f, "FTPSERVER", false), "");
    EXPECT_EQ(settingInFile(f, "FTPPASSWORD", true), "");
    EXPECT_EQ(settingInFile(f, "FTPUSERNAME", false), "o'yedekçi");
    EXPECT_FALSE(testing_support::readBytes(f.settingsFile()).contains("ftp.ornek.local"));

    // Another start finds nothing to do: no row, no changed cipher, no new copy.
    const QStringList before = jobColumns(f);
    ASSERT_TRUE(QFile::remove(copy));
    AnaF->MigrateFtpSettings();
    AnaF->EncryptPlainPasswords();
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU").toInt(), 1);
    EXPECT_EQ(jobColumns(f), before);
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(Migration, TheFtpServerMovesOnlyIntoAnEmptyServerTableWithAUsablePort)
{
    ApplicationFixture f;
    f.copyDatabase();
    migrationAddJob(f, 1, {{"FTPGONDER", 1}});
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());
    TQoStorage& settings = *D_Genel->FsAyar;

    struct Case {
        const char* name;
        QString server, port;
        bool serverRowBefore;
    };
    const Case cases[] = {
        {"port not a number", "ftp.ornek.local", "abc", false},
        {"port 0", "ftp.ornek.local", "0", false},
        {"port 65536", "ftp.ornek.local", "65536", false},
        {"empty port", "ftp.ornek.local", "", false},
        {"no server", "", "21", false},
        {"a server row already", "ftp.ornek.local", "21", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serverRowBefore)
            f.connect()->exec("INSERT INTO YEDEKSUNUCU (BLKODU,SUNUCUTANIMI,TIP) VALUES (GEN_ID(YEDEKSUNUCU_GEN,1),'Var','FTP')");
        settings.SetStoredValue("FTPSERVER", c.server);
        settings.SetStoredValue("FTPPORT", c.port);
        settings.SetStoredValue("FTPPASSWORD", "gizli");
        const QStringList jobs = jobColumns(f);

        AnaF->MigrateFtpSettings();

        EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU").toInt(), c.serverRowBefore ? 1 : 0);
        EXPECT_EQ(jobColumns(f), jobs);
        EXPECT_EQ(settings.StoredValue("FTPSERVER").toString(), c.server);
        EXPECT_EQ(settings.StoredValue("FTPPASSWORD").toString(), "gizli");
    }
}

TEST(Migration, AnEmptyPlainPasswordMakesTheDatedCopyAgainAndAFailedCopyStopsNothing)
{
    ApplicationFixture f;
    f.copyDatabase();
    migrationAddJob(f, 1, {{"DBPASSWORD", ""}});
    pinClock(f);
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());
    const QString copy = f.dataFolder() + kCopyName;
    const auto copyIsDatabase = [&] {
        testing_support::FirebirdConnection old(copy);
        return old.scalar("SELECT COUNT(*) FROM YEDEK").toInt() == 1;
    };
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_TRUE(copyIsDatabase());
    EXPECT_EQ(jobColumns(f).value(0), "|-|-|-|0"); // the empty text stays as it is

    // The next start makes it again, replacing what stands there on the same day.
    testing_support::writeBytes(copy, "bozuk");
    AnaF->EncryptPlainPasswords();
    EXPECT_EQ(testing_support::fileMode(copy), 0600);
    EXPECT_TRUE(copyIsDatabase());

    // A folder where the copy goes: no copy, but the passwords move all the same.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QDir().mkpath(copy + "/icerik"));
    f.connect()->exec("UPDATE YEDEK SET ZIPPAROLA='z' WHERE BLKODU=1");
    AnaF->EncryptPlainPasswords();
    EXPECT_TRUE(QFileInfo(copy).isDir());
    EXPECT_TRUE(QFileInfo::exists(copy + "/icerik"));
    EXPECT_EQ(jobColumns(f).value(0), "|-|-|" + EncryptToBase64("z") + "|0");
    EXPECT_TRUE(leftovers(f).isEmpty());
}

TEST(Migration, WhatAStartUpKilledDuringTheDatedCopyLeftIsGoneBeforeTheNextStartUsesTheDataFolder)
{
    ApplicationFixture f;
    f.copyDatabase();
    migrationAddJob(f, 1, {{"DBPASSWORD", "gizli"}});
    // A start-up killed during the copy leaves its work folder: the backup and the restored database with the
    // plain password, in a folder of its own and one below it.
    const QString work = f.dataFolder() + ".kopya-Ab12Cd";
    ASSERT_TRUE(QDir().mkpath(work + "/alt"));
    ASSERT_TRUE(QFile::copy(f.databaseFile(), work + "/kopya.fdb"));
    testing_support::writeBytes(work + "/alt/kopya.fbk", "gizli");
    testing_support::writeBytes(f.dataFolder() + ".kopya-dosya", "gizli");
    // A symlink of that name goes; what it points to stays.
    testing_support::TempDir elsewhere;
    testing_support::writeBytes(elsewhere.file("kalir.txt"), "kalır");
    ASSERT_TRUE(QFile::link(elsewhere.path(), f.dataFolder() + ".kopya-baglanti"));
    testing_support::writeBytes(f.dataFolder() + "kopya-degil", "kalır"); // no work folder's name
    QStringList seenAtEngineStart;
    f.prepareEngine = [&](TD_Genel&) { seenAtEngineStart = leftovers(f); };
    pinClock(f);

    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen()) << f.dialogs.texts().join(" | ").toStdString();

    EXPECT_EQ(seenAtEngineStart, QStringList()) << "gone before the start-up sequence";
    EXPECT_EQ(leftovers(f), QStringList());
    EXPECT_TRUE(QFile::exists(elsewhere.file("kalir.txt")));
    EXPECT_TRUE(QFile::exists(f.dataFolder() + "kopya-degil"));
    // The database is intact: the job is there and its password moved into its ciphered column.
    EXPECT_EQ(jobColumns(f).value(0), "-|" + EncryptToBase64("gizli") + "|-|-|0");
    EXPECT_TRUE(QFile::exists(f.dataFolder() + kCopyName));
}
