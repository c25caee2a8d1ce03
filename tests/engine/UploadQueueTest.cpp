// The upload queue against a real pyftpdlib server on loopback and the real cloud helper (rclone over a local
// folder): the data module on a copy of the delivered database, queue, job and server rows inserted by column
// name, FtpUpload called as the worker calls it, and what it leaves on the server, in the queue, in the local
// folders and in the progress fields.

#include "ApacheWebDavServer.h"
#include "BackupJobFixture.h"
#include "DateUtils.h"
#include "Genel.h"
#include "Crypto.h"
#include "Encoding.h"
#include "ExecutablePath.h"
#include "FakeHelper.h"
#include "FirebirdFixture.h"
#include "FtpTestServer.h"
#include "LoopbackServer.h"
#include "NextCloudAPI.h"
#include "LocalDatabaseFixture.h"
#include "QoGenelSystem.h"
#include "QoStorage.h"
#include "QueuedFileName.h"
#include "UThreadStringList.h"
#include "RecordingApplicationView.h"
#include "RemoteLeftovers.h"
#include "WebDavTestServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using testing_support::BackupJobFixture;
using testing_support::FtpTestServer;
using testing_support::FtpTestServerOptions;
using testing_support::WebDavTestServer;
using testing_support::ApacheWebDavServer;
using testing_support::filesBelow;
using testing_support::readBytes;
using testing_support::writeBytes;

namespace {

const QString kUploadUser = QStringLiteral("yedek");
const QString kUploadPassword = QStringLiteral("Gizli Şifre-1");
const QString kUploadStamp = QStringLiteral("2024_05_17_14_30"); // the fixture's clock
const QString kFailurePair = QStringLiteral("sunucuya gönderilemedi.");
constexpr qint64 kUploadServer = 7;

QByteArray uploadRandomBytes(qsizetype Size, quint32 Seed)
{
    QList<quint32> words((Size + 3) / 4);
    QRandomGenerator(Seed).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), Size);
}

QByteArray md5(const QByteArray& Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Md5).toHex();
}

// A queue row as the module left it.
struct QueueRow {
    bool exists = false;
    int iptal = 0;
    QString error;
};

// Queue, job and server rows, the upload as the worker calls it, and what it left.
class QueueFixture : public BackupJobFixture {
protected:
    // Job Id on server kServer ("Yedek <Id>", target target(1)) with Values over it.
    void addUploadJob(const QVariantMap& Values = {}, qint64 Id = 1)
    {
        QVariantMap row{{"YEDEKSUNUCUBLKODU", kUploadServer}, {"NBACKUP", 0}, {"FTPGONDER_SIL", 0}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        addJob(row, Id);
    }
    // A waiting queue row Key for FileName of job Job.
    void enqueue(qint64 Key, const QString& FileName, const QString& Stamp = QString(), qint64 Job = 1)
    {
        testing_support::insertRow(file, QStringLiteral("FTPQUEUE"),
                                   {{"BLKODU", Key},
                                    {"BLYEDEKKODU", Job},
                                    {"BACKUPFILENAME", FileName},
                                    {"FTPERROR", QStringLiteral("")},
                                    {"IPTAL", 0},
                                    {"PARSEZIP_ZAMANSTR", Stamp}});
    }
    // Uploads queue row Key as the worker does (the module connected at the first call).
    void upload(qint64 Key)
    {
        if (!connected) {
            testing_support::connectModule(*module, file);
            connected = true;
        }
        module->FtpUpload(Key);
    }
    QueueRow queueRow(qint64 Key)
    {
        testing_support::FirebirdConnection c(file);
        const QVariant iptal = c.scalar(QStringLiteral("SELECT IPTAL FROM FTPQUEUE WHERE BLKODU=%1").arg(Key));
        if (iptal.isNull())
            return {};
        return {true, iptal.toInt(),
                c.scalar(QStringLiteral("SELECT FTPERROR FROM FTPQUEUE WHERE BLKODU=%1").arg(Key)).toString()};
    }
    // The error text the progress window got, without its pair's prefix; empty without the pair.
    QString shownError()
    {
        const QString text = errorText();
        return errorPairSent() && text.startsWith(kFailurePair) ? text.mid(kFailurePair.size()) : QString();
    }
    // Notifications go to the office messenger's command files in messengerFolder().
    void notifyByMessenger()
    {
        QDir().mkpath(messengerFolder());
        module->FsAyar->SetStoredValue(QStringLiteral("PRLNDIR"), messengerFolder());
        module->FsAyar->SetStoredValue(QStringLiteral("PRLNUSERS"), QStringLiteral("ali"));
        module->FsAyar->SetStoredValue(QStringLiteral("BILDIRIM_AZAMI_SURE_TYPE"), QStringLiteral("0"));
        module->FsAyar->SetStoredValue(QStringLiteral("BILDIRIM_AZAMI_SURE"), QStringLiteral("0"));
        module->FsAyar->SetStoredValue(QStringLiteral("BILDIRIM_SON_HATA_TARIHI"), QStringLiteral("0"));
    }
    QString messengerFolder() const { return dir.file(QStringLiteral("prln")); }
    QString notification(int Number = 1) const
    {
        return rtl::fromCp1254(readBytes(messengerFolder() + QStringLiteral("/command_%1.txt").arg(Number)));
    }

    bool connected = false;
};

// Uploads to an FTP server of the test's own.
class UploadQueue : public QueueFixture {
protected:
    explicit UploadQueue(const FtpTestServerOptions& Options = {}) : server(kUploadUser, kUploadPassword, Options) {}

    // The server row kServer (an FTP server on the test's server, passive) with Values over it.
    void addServer(QVariantMap Values = {})
    {
        Values.insert(QStringLiteral("SUNUCUTANIMI"), Values.value(QStringLiteral("SUNUCUTANIMI"), QStringLiteral("Yerel FTP")));
        addFtpServer(kUploadServer, server.port(), kUploadUser, kUploadPassword, Values);
    }
    // Where an upload of job "Yedek 1" with the fixture's stamp lands on the server.
    QString landed(const QString& Name) const
    {
        return server.root(machine + QStringLiteral("/Yedek 1/") + kUploadStamp + u'/' + Name);
    }
    int sessions() const { return int(server.log().count(QStringLiteral("FTP session opened"))); }

    FtpTestServer server;
    const QString machine = qo::GetMachine();
};

#define ASSERT_SERVER() ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString()

} // namespace

TEST_F(UploadQueue, FileLandsBelowTheMachineJobAndStampWithTheLinesOfItsTransfer)
{
    ASSERT_SERVER();
    const QByteArray bytes = uploadRandomBytes(300000, 1);
    const QString local = put(target(1) + QStringLiteral("/Yedek 1_2024/x y.zip"), bytes);
    addServer();
    addUploadJob();
    enqueue(11, local);

    upload(11);

    EXPECT_EQ(md5(readBytes(landed(QStringLiteral("x y.zip")))), md5(bytes)) << server.log().toStdString();
    EXPECT_FALSE(queueRow(11).exists);
    EXPECT_EQ(sessions(), 1);
    EXPECT_TRUE(QFile::exists(local)) << "FTPGONDER_SIL 0 keeps the local file";
    engine::ProgressFields& p = view.Progress();
    EXPECT_EQ(p.Progress_YedeklemeAdi(), QStringLiteral("Yedek 1"));
    EXPECT_EQ(p.Progress_Kaynak(), local);
    EXPECT_EQ(p.Progress_Hedef(), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(p.Progress_Boyut(), PathSizeText(local));
    EXPECT_EQ(p.Progress_CancelType(), QStringLiteral("FTP"));
    EXPECT_EQ(p.Progress_ProgresMax(), 100);
    EXPECT_EQ(p.Progress_Progress(), 100);
    EXPECT_EQ(p.Progress_Mesaj(), QStringLiteral("Ftp sunucusuna gönderiliyor : ") + FormatByteSize(bytes.size()));
    EXPECT_FALSE(errorPairSent());
    EXPECT_EQ(module->FtpMax.load(), bytes.size());
    ASSERT_FALSE(view.received().isEmpty());
    EXPECT_EQ(view.received().first().msg, UINT(WM_PROGRESSRESET));
    EXPECT_EQ(pauses.value(0), 100);
}

TEST_F(UploadQueue, RemotePathFollowsTheAddressTheTargetOptionAndTheChain)
{
    ASSERT_SERVER();
    struct Case {
        QString address;
        int klasorAyni;
        int nbackup;
        QString hedef;    // <dir> is the test's source folder
        QString local;    // below the test's source folder
        QString expected; // below the server's root; <m> is the machine
    };
    const QList<Case> cases{
        {"127.0.0.1", 1, 0, "/srv/yedek", "a/x.zip", "<m>/srv/yedek/" + kUploadStamp + "/x.zip"},
        {"ftp://127.0.0.1/arsiv/", 0, 0, "", "b/x.zip", "arsiv/<m>/Yedek 1/" + kUploadStamp + "/x.zip"},
        {"ftp://127.0.0.1//derin//kat", 0, 0, "", "c/x.zip", "derin/kat/<m>/Yedek 1/" + kUploadStamp + "/x.zip"},
        {"127.0.0.1", 0, 1, "<dir>/zincir//", "zincir/Yedek 1/1/2/x.nbk", "<m>/Yedek 1/1/2/x.nbk"},
        {"127.0.0.1", 1, 1, "<dir>/zincir", "zincir/Yedek 1/y.nbk", "<m>/Yedek 1/y.nbk"}, // the chain decides
    };
    const auto key = [](qsizetype Index) { return qint64(21 + Index); };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString local = put(source(c.local), "içerik");
        QString hedef = c.hedef;
        hedef.replace(QStringLiteral("<dir>"), source());
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"),
                                   {{"BLKODU", 100 + key(i)},
                                    {"TIP", QStringLiteral("FTP")},
                                    {"FTP_SUNUCUADRESI", c.address},
                                    {"FTP_PORT", server.port()},
                                    {"FTP_KULLANICI", kUploadUser},
                                    {"FTP_SIFRE_ENC", EncryptToBase64(kUploadPassword)},
                                    {"FTP_PASIFMOD", 1},
                                    {"FTP_KLASORAYNI", c.klasorAyni}});
        addJob({{"ADI", QStringLiteral("Yedek 1")},
                {"HEDEF", hedef},
                {"YEDEKSUNUCUBLKODU", 100 + key(i)},
                {"NBACKUP", c.nbackup},
                {"FTPGONDER_SIL", 0}},
               200 + key(i));
        enqueue(key(i), local, QString(), 200 + key(i));
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expected.toStdString());
        upload(key(i));
        QString expected = cases[i].expected;
        expected.replace(QStringLiteral("<m>"), machine);
        EXPECT_EQ(readBytes(server.root(expected)), QByteArray("içerik")) << shownError().toStdString();
        EXPECT_FALSE(queueRow(key(i)).exists);
    }
}

TEST_F(UploadQueue, DeletingTheLocalFileTakesItsFolderOnlyWhenNothingIsLeftInIt)
{
    ASSERT_SERVER();
    const QString alone = put(target(1) + QStringLiteral("/tek/a.zip"), "a");
    const QString chained = put(target(1) + QStringLiteral("/zincir/b.zip"), "b");
    put(target(1) + QStringLiteral("/zincir/2/c.nbk"), "c"); // a deeper level of the chain stays
    const QString withFolder = put(target(1) + QStringLiteral("/bos/d.zip"), "d");
    QDir().mkpath(target(1) + QStringLiteral("/bos/alt")); // an empty sub-folder counts as well
    addServer();
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, alone);
    enqueue(12, chained);
    enqueue(13, withFolder);

    for (qint64 key : {11, 12, 13})
        upload(key);

    for (qint64 key : {11, 12, 13})
        EXPECT_FALSE(queueRow(key).exists) << key << " " << queueRow(key).error.toStdString();
    EXPECT_EQ(readBytes(landed(QStringLiteral("b.zip"))), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(alone));
    EXPECT_FALSE(QFileInfo::exists(target(1) + QStringLiteral("/tek"))) << "the emptied folder goes";
    EXPECT_FALSE(QFileInfo::exists(chained));
    EXPECT_TRUE(QFileInfo::exists(target(1) + QStringLiteral("/zincir/2/c.nbk")));
    EXPECT_FALSE(QFileInfo::exists(withFolder));
    EXPECT_TRUE(QFileInfo(target(1) + QStringLiteral("/bos/alt")).isDir());
}

TEST_F(UploadQueue, ResumeAppendsOntoAShorterTemporaryFileOverwritesALargerOneAndRenamesAnEqualOne)
{
    ASSERT_SERVER();
    struct Case {
        const char* name;
        qsizetype remote;   // bytes already on the server (their content as noted)
        bool remoteIsLocal; // the remote bytes are the local file's first ones (else other bytes)
        qint64 sent;        // bytes the transfer sends (FtpMax); -1: no transfer
    };
    const qsizetype size = 200000;
    const QList<Case> cases{
        {"yarim.zip", size / 2, true, size - size / 2},
        {"buyuk.zip", size + 5000, false, size},
        {"esit.zip", size, true, -1},
    };
    const QByteArray bytes = uploadRandomBytes(size, 2);
    addServer();
    addUploadJob();
    const QString stamp = QStringLiteral("2024_05_01_03_00");
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        enqueue(11 + i, put(target(1) + u'/' + QString::fromLatin1(c.name), bytes), stamp);
        const QByteArray remote = c.remoteIsLocal ? bytes.left(c.remote) : uploadRandomBytes(c.remote, 3);
        // What an earlier attempt sent lies under the upload's temporary name.
        put(server.root(machine + QStringLiteral("/Yedek 1/") + stamp + u'/' + QString::fromLatin1(c.name) +
                        engine::RemoteTemporarySuffix),
            remote);
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        module->FtpMax.store(-1);
        upload(11 + i);
        EXPECT_EQ(md5(readBytes(server.root(machine + QStringLiteral("/Yedek 1/") + stamp + u'/' +
                                            QString::fromLatin1(c.name)))),
                  md5(bytes));
        EXPECT_EQ(module->FtpMax.load(), c.sent);
        EXPECT_FALSE(queueRow(11 + i).exists) << shownError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(server.root(machine + QStringLiteral("/Yedek 1/") + stamp + u'/' +
                                                   QString::fromLatin1(c.name) + engine::RemoteTemporarySuffix)));
    }
}

TEST_F(UploadQueue, PartsOfASplitArchiveShareTheirStampFolderWhileASingleFileTakesTheUploadTime)
{
    ASSERT_SERVER();
    addServer();
    addUploadJob();
    const QString stamp = QStringLiteral("2024_05_17_13_05");
    for (int part = 1; part <= 3; ++part)
        enqueue(10 + part, put(target(1) + QStringLiteral("/p/x.zip.%1").arg(part, 3, 10, QChar(u'0')), "parça"), stamp);
    enqueue(20, put(target(1) + QStringLiteral("/tek.zip"), "tek"));

    for (int part = 1; part <= 3; ++part) {
        now += 7.0 / 1440; // minutes apart
        upload(10 + part);
    }
    upload(20);

    const QString folder = server.root(machine + QStringLiteral("/Yedek 1/") + stamp);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"x.zip.001", "x.zip.002", "x.zip.003"}));
    EXPECT_TRUE(QFileInfo::exists(server.root(machine + QStringLiteral("/Yedek 1/") +
                                              FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), now) + "/tek.zip")));
}

TEST_F(UploadQueue, AFailedLoginMarksTheRowWithTheServersTextAndTheErrorPair)
{
    ASSERT_SERVER();
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    addServer({{"FTP_SIFRE_ENC", EncryptToBase64(QStringLiteral("yanlış"))}});
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, local);

    upload(11);

    const QueueRow row = queueRow(11);
    ASSERT_TRUE(row.exists);
    EXPECT_EQ(row.iptal, 1);
    const QString prefix = QStringLiteral("Ftp sunucusuna bağlanılamadı. (127.0.0.1:%1) ").arg(server.port());
    EXPECT_TRUE(row.error.startsWith(prefix + QStringLiteral("530"))) << row.error.toStdString();
    EXPECT_EQ(shownError(), row.error);
    EXPECT_FALSE(row.error.contains(QStringLiteral("yanlış")));
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_EQ(pauses.value(1), 25);
}

TEST_F(UploadQueue, ServerDataIncompleteDeletesTheRowWithoutConnecting)
{
    ASSERT_SERVER();
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    const QList<QVariantMap> cases{
        {{"FTP_PORT", 0}},
        {{"FTP_PORT", -21}},
        {{"FTP_PORT", QVariant()}},
        {{"FTP_SUNUCUADRESI", QStringLiteral("  ")}},
        {{"FTP_KULLANICI", QString()}},
        {{"FTP_SIFRE_ENC", QString()}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QVariantMap row{{"BLKODU", 100 + i},
                        {"TIP", QStringLiteral("FTP")},
                        {"FTP_SUNUCUADRESI", QStringLiteral("127.0.0.1")},
                        {"FTP_PORT", server.port()},
                        {"FTP_KULLANICI", kUploadUser},
                        {"FTP_SIFRE_ENC", EncryptToBase64(kUploadPassword)}};
        for (auto it = cases[i].begin(); it != cases[i].end(); ++it)
            row[it.key()] = it.value();
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"), row);
        addJob({{"YEDEKSUNUCUBLKODU", 100 + i}}, 200 + i);
        enqueue(11 + i, local, QString(), 200 + i);
    }
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].firstKey().toStdString());
        view.Progress().SetProgress_HataMesaj(QString());
        upload(11 + i);
        EXPECT_FALSE(queueRow(11 + i).exists);
        EXPECT_EQ(shownError(), QStringLiteral("Geçerli FTP yüklemesinin bağlı sunucu bilgileri eksik.."));
    }
    EXPECT_EQ(sessions(), 0) << server.log().toStdString();
    EXPECT_TRUE(QFile::exists(local));
}

TEST_F(UploadQueue, AStoredPasswordThatCannotBeReadFailsTheRowAndNotifiesWithoutConnecting)
{
    ASSERT_SERVER();
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    addServer({{"FTP_SIFRE_ENC", QStringLiteral("bozuk!")}});
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, local);
    notifyByMessenger();

    EXPECT_NO_THROW(upload(11));

    const QueueRow row = queueRow(11);
    ASSERT_TRUE(row.exists) << "kept for a retry once the password is typed again";
    EXPECT_EQ(row.iptal, 1);
    EXPECT_TRUE(row.error.startsWith(QStringLiteral("Ftp sunucusunun parolası okunamadı. "))) << row.error.toStdString();
    EXPECT_EQ(shownError(), row.error);
    EXPECT_TRUE(notification(1).contains(QStringLiteral("Yedek 1 sunucuya gönderilemedi. Ftp sunucusunun parolası okunamadı.")))
        << notification(1).toStdString();
    EXPECT_EQ(sessions(), 0);
    EXPECT_TRUE(QFile::exists(local));
}

TEST_F(UploadQueue, AMissingFileFailsTheRowAndADeletedJobRemovesIt)
{
    ASSERT_SERVER();
    addServer();
    addUploadJob();
    enqueue(11, target(1) + QStringLiteral("/gitti.zip"));
    enqueue(12, put(target(1) + QStringLiteral("/x.zip"), "x"), QString(), 99); // job 99 does not exist
    QDir().mkpath(target(1) + QStringLiteral("/klasor.zip"));
    enqueue(13, target(1) + QStringLiteral("/klasor.zip")); // a folder is no file
    notifyByMessenger();

    upload(11);
    const QueueRow missing = queueRow(11);
    EXPECT_EQ(missing.iptal, 1);
    EXPECT_EQ(missing.error, QStringLiteral("Sunucuya gönderim için belirtilen dosya bulunamadı."));
    EXPECT_EQ(shownError(), missing.error);
    EXPECT_TRUE(notification(1).contains(
        QStringLiteral("Yedek 1 sunucuya gönderilemedi. Sunucuya gönderim için belirtilen dosya bulunamadı.")))
        << notification(1).toStdString();

    upload(12);
    EXPECT_FALSE(queueRow(12).exists);
    EXPECT_EQ(shownError(), QStringLiteral("Geçerli yüklemenin bağlı olduğu yedekleme kaydı silinmiş.."));
    EXPECT_TRUE(notification(2).contains(
        QStringLiteral(" sunucuya gönderilemedi. Geçerli yüklemenin bağlı olduğu yedekleme kaydı silinmiş..")));

    module->ManuelYedekleme.store(true); // a manual run notifies nobody
    upload(13);
    EXPECT_EQ(queueRow(13).iptal, 1);
    EXPECT_FALSE(QFile::exists(messengerFolder() + QStringLiteral("/command_3.txt")));
    EXPECT_EQ(sessions(), 0);
}

TEST_F(UploadQueue, ServerKindsOtherThanFtpAndTheCloudsLeaveTheRowWaiting)
{
    ASSERT_SERVER();
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    addServer({{"TIP", QStringLiteral("SFTP")}});
    addUploadJob();
    addJob({{"YEDEKSUNUCUBLKODU", 55}}, 2); // the server row is gone
    enqueue(11, local);
    enqueue(12, local, QString(), 2);

    upload(11);
    upload(12);

    for (qint64 key : {11, 12}) {
        EXPECT_TRUE(queueRow(key).exists);
        EXPECT_EQ(queueRow(key).iptal, 0);
    }
    EXPECT_FALSE(errorPairSent());
    EXPECT_EQ(sessions(), 0);
}

TEST_F(UploadQueue, AFileWhereAFolderMustBeMadeFailsTheWalkWithBothFolders)
{
    ASSERT_SERVER();
    writeBytes(server.root(machine), "ben bir dosyayım");
    addServer();
    addUploadJob();
    enqueue(11, put(target(1) + QStringLiteral("/x.zip"), "x"));

    upload(11);

    const QueueRow row = queueRow(11);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_EQ(row.error, QStringLiteral("Ftp sunucusunda (/)/(/%1) dizini oluşturulamadı").arg(machine));
    EXPECT_EQ(shownError(), row.error);
    EXPECT_EQ(pauses.count(100), 2) << "the reset's pause and the walk's";
}

TEST_F(UploadQueue, AFailedTransferStoresTheFirst250CharactersOfItsMessage)
{
    ASSERT_SERVER();
    // A 200-character path whose name stands on the server as a folder: the transfer is refused.
    const QString folder = target(1) + u'/';
    const QString name = QStringLiteral("ş") + QString(200 - folder.size() - 5, u'a') + QStringLiteral(".zip");
    const QString local = put(folder + name, "x");
    ASSERT_EQ(local.size(), 200);
    QDir().mkpath(landed(name));
    addServer();
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, local);

    upload(11);

    const QueueRow row = queueRow(11);
    EXPECT_EQ(row.iptal, 1);
    const QString shown = shownError();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ftp sunucusuna ") + local + QStringLiteral(" dosyası gönderilemedi. 5")))
        << shown.toStdString();
    EXPECT_GT(shown.size(), 250);
    // The column holds Windows-1254 text: "ş" is one of its letters.
    EXPECT_EQ(row.error, shown.left(250));
    EXPECT_TRUE(QFile::exists(local)) << "a file not on the server is never deleted";
}

namespace {

// The server moves 200 kB a second: a transfer lasts long enough to be watched and cancelled.
class ThrottledUploadQueue : public UploadQueue {
protected:
    ThrottledUploadQueue() : UploadQueue(throttled()) {}
    static FtpTestServerOptions throttled()
    {
        FtpTestServerOptions options;
        options.bytesPerSecond = 200000;
        return options;
    }

    // Runs Action on another thread once the transfer has begun (FtpMax set) and a little more, as the
    // progress window's cancel does; gives up when the upload ends first.
    void uploadInterruptedBy(qint64 Key, const std::function<void()>& Action)
    {
        module->FtpMax.store(0);
        std::atomic<bool> ended{false};
        std::thread other([&] {
            while (!ended.load() && module->FtpMax.load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (!ended.load())
                Action();
        });
        upload(Key);
        ended.store(true);
        other.join();
    }
};

} // namespace

TEST_F(ThrottledUploadQueue, ACancelDuringTheTransferIsRecordedWithoutTheErrorPairAndTheNextUploadWorks)
{
    ASSERT_SERVER();
    // 30 s at the server's pace: a cancel that works ends it well inside half of that, even on a loaded
    // machine under the sanitizers.
    const QString big = put(target(1) + QStringLiteral("/buyuk.zip"), uploadRandomBytes(6000000, 5));
    const QString small = put(target(1) + QStringLiteral("/kucuk.zip"), "küçük");
    addServer();
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, big);
    enqueue(12, small);

    const auto start = std::chrono::steady_clock::now();
    uploadInterruptedBy(11, [this] {
        view.Progress().SetProgress_Cancel(true);
        module->IdFtpClientAbort();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));

    const QueueRow row = queueRow(11);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_EQ(row.error, QStringLiteral("Ftp sunucusuna ") + big +
                             QStringLiteral(" dosyası gönderilemedi. Kullanıcı tarafından iptal edildi."));
    EXPECT_FALSE(errorPairSent());
    EXPECT_TRUE(QFile::exists(big));

    view.Progress().SetProgress_Cancel(false); // the worker clears it before the next upload
    upload(12);
    EXPECT_FALSE(queueRow(12).exists) << shownError().toStdString();
    EXPECT_EQ(readBytes(landed(QStringLiteral("kucuk.zip"))), QByteArray("küçük"));
}

TEST_F(ThrottledUploadQueue, TheEnginesStopAbortsTheTransfer)
{
    ASSERT_SERVER();
    const QString big = put(target(1) + QStringLiteral("/buyuk.zip"), uploadRandomBytes(6000000, 6)); // 30 s
    addServer();
    addUploadJob();
    enqueue(11, big);

    const auto start = std::chrono::steady_clock::now();
    uploadInterruptedBy(11, [this] { module->StopSignal().Raise(); });
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));

    EXPECT_EQ(queueRow(11).error, QStringLiteral("Ftp sunucusuna ") + big +
                                      QStringLiteral(" dosyası gönderilemedi. Kullanıcı tarafından iptal edildi."));
}

namespace {

// Uploads queue row args[2] of the local database args[1] at the clock args[3] (a TDateTime), the program
// folder's executable args[0], as the worker does: for a child that the test kills midway.
QO_TEST_CHILD(UploadInChild)
{
    qo::setExecutablePath(args.at(0));
    testing_support::RecordingApplicationView view;
    TD_Genel module;
    testing_support::startChildModule(module, view, args.at(3).toDouble(), args.at(1));
    module.FtpUpload(args.at(2).toLongLong());
    return 0;
}

} // namespace

TEST_F(ThrottledUploadQueue, AnUploadKilledMidwayLeavesOnlyItsTemporaryNameWhichTheNextAttemptRemoves)
{
    ASSERT_SERVER();
    // 5 s at the server's pace.
    const QByteArray bytes = uploadRandomBytes(1000000, 8);
    // A database of a folder job: it keeps its folder in the run.
    const QString local = put(target(1) + QStringLiteral("/Yedek 1_2024_05_17_14_30/alt/buyuk.fbk"), bytes);
    addServer();
    addUploadJob();
    enqueue(11, local);
    // What the user keeps in a stamp folder stays, temporary names beside it too, at any depth; a folder that holds
    // nothing but earlier cut transfers' names, at any depth, goes.
    const QString job = server.root(machine + QStringLiteral("/Yedek 1/"));
    put(job + QStringLiteral("2024_05_01_10_00/benim.txt"), "kullanıcının");
    put(job + QStringLiteral("2024_05_01_10_00/eski.zip") + engine::RemoteTemporarySuffix, "yarım");
    put(job + QStringLiteral("2024_05_02_10_00/eski.zip") + engine::RemoteTemporarySuffix, "yarım");
    put(job + QStringLiteral("2024_05_03_10_00/alt/iç/eski.fbk") + engine::RemoteTemporarySuffix, "yarım");
    QDir().mkpath(job + QStringLiteral("2024_05_03_10_00/boş"));
    put(job + QStringLiteral("2024_05_04_10_00/alt/benim.txt"), "kullanıcının");
    put(job + QStringLiteral("notlar/x.zip") + engine::RemoteTemporarySuffix, "başka klasör");

    // The first attempt, in a child killed with SIGKILL once part of the file has arrived.
    const QString partial = job + kUploadStamp + QStringLiteral("/alt/buyuk.fbk") + engine::RemoteTemporarySuffix;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(testing_support::childProgram(),
                testing_support::childArguments(QStringLiteral("UploadInChild"),
                                                {dir.file(QStringLiteral("program/zepralon")), file, QStringLiteral("11"),
                                                 QString::number(now, 'g', 17)}));
    const bool arrived = testing_support::processEventsUntil([&] { return QFileInfo(partial).size() >= 100000; }, 15000);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(5000);
    ASSERT_TRUE(arrived) << server.log().toStdString();
    EXPECT_LT(QFileInfo(partial).size(), bytes.size());
    EXPECT_EQ(filesBelow(server.root()).filter(QStringLiteral("buyuk.fbk")),
              QStringList{machine + QStringLiteral("/Yedek 1/") + kUploadStamp + QStringLiteral("/alt/buyuk.fbk") +
                          engine::RemoteTemporarySuffix});
    EXPECT_TRUE(queueRow(11).exists);

    // The next attempt, after a restart, minutes later: the cut transfers' folders go, the file goes up whole
    // into the folder of the run that made it.
    now += 5.0 / 1440;
    upload(11);
    EXPECT_FALSE(queueRow(11).exists) << shownError().toStdString();
    const QString stamp = kUploadStamp;
    EXPECT_EQ(filesBelow(job), QStringList({QStringLiteral("2024_05_01_10_00/benim.txt"),
                                            QStringLiteral("2024_05_01_10_00/eski.zip") + engine::RemoteTemporarySuffix,
                                            QStringLiteral("2024_05_04_10_00/alt/benim.txt"),
                                            stamp + QStringLiteral("/alt/buyuk.fbk"),
                                            QStringLiteral("notlar/x.zip") + engine::RemoteTemporarySuffix}));
    EXPECT_EQ(QDir(job).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"2024_05_01_10_00", "2024_05_04_10_00", stamp, "notlar"}));
    EXPECT_EQ(md5(readBytes(job + stamp + QStringLiteral("/alt/buyuk.fbk"))), md5(bytes));
}

TEST_F(UploadQueue, AServerThatRefusesTheRenameFailsTheUploadWithItsAnswer)
{
    ASSERT_SERVER();
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "arşiv");
    addServer();
    addUploadJob();
    enqueue(11, local);
    // A folder where the archive's name must go: the server refuses the rename.
    QDir().mkpath(landed(QStringLiteral("x.zip")));

    upload(11);

    const QueueRow row = queueRow(11);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_TRUE(row.error.startsWith(QStringLiteral("Ftp sunucusuna ") + local + QStringLiteral(" dosyası gönderilemedi. 550")))
        << row.error.toStdString();
    EXPECT_EQ(shownError(), row.error);
    EXPECT_TRUE(QFileInfo(landed(QStringLiteral("x.zip"))).isDir());
}

TEST_F(UploadQueue, AFailedUploadSentAgainLaterGoesToItsRunsFolderAndRetentionKeepsACompleteCopyOfEachDatabase)
{
    ASSERT_SERVER();
    // A job of two databases without zip, keeping the newest backup on the server.
    addServer();
    addUploadJob({{"YEDEKLEME_ARALIK", 5}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 1}});
    job(1);
    connected = true; // the module is connected once
    const QString jobFolder = server.root(machine + QStringLiteral("/Yedek 1/"));
    const auto runFiles = [&](const QString& Stamp, const QByteArray& Bytes) {
        const QString folder = target(1) + QStringLiteral("/Yedek 1_") + Stamp + u'/';
        return QStringList{put(folder + QStringLiteral("cari.fbk"), "cari " + Bytes), put(folder + QStringLiteral("stok.fbk"), "stok " + Bytes)};
    };
    const auto serverFolders = [&] { return QDir(jobFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); };
    const QString monday = QStringLiteral("2024_05_13_10_00"), wednesday = QStringLiteral("2024_05_15_10_00"),
                  thursday = QStringLiteral("2024_05_16_10_00");

    // Monday's run goes up whole (rows queued without a stamp, as older versions queued them).
    const QStringList first = runFiles(monday, "pazartesi");
    enqueue(11, first[0]);
    enqueue(12, first[1]);
    upload(11);
    upload(12);
    // Wednesday's: cari.fbk arrives, stok.fbk is cut (the server refuses its rename).
    const QStringList second = runFiles(wednesday, "çarşamba");
    enqueue(21, second[0]);
    enqueue(22, second[1]);
    QDir().mkpath(jobFolder + wednesday + QStringLiteral("/stok.fbk"));
    upload(21);
    upload(22);
    ASSERT_EQ(queueRow(22).iptal, 1);
    ASSERT_FALSE(queueRow(21).exists);

    // Wednesday's folder holds no complete backup: Monday's, the only complete stok.fbk, stays.
    module->FtpDelete(job(1));
    EXPECT_EQ(serverFolders(), QStringList({monday, wednesday}));
    EXPECT_EQ(readBytes(jobFolder + monday + QStringLiteral("/stok.fbk")), "stok pazartesi");

    // Thursday's run goes up whole; on Friday the user sends Wednesday's stok.fbk again: it joins Wednesday's folder,
    // which that run's retention leaves alone (its upload went there); the next run keeps the newest backup alone,
    // Thursday's.
    const QStringList third = runFiles(thursday, "perşembe");
    enqueue(31, third[0], thursday);
    enqueue(32, third[1], thursday);
    upload(31);
    upload(32);
    QDir().rmdir(jobFolder + wednesday + QStringLiteral("/stok.fbk"));
    module->BeginRunPass();
    upload(22);
    EXPECT_FALSE(queueRow(22).exists) << queueRow(22).error.toStdString();
    EXPECT_EQ(readBytes(jobFolder + wednesday + QStringLiteral("/stok.fbk")), "stok çarşamba");
    module->FtpDelete(job(1));
    EXPECT_EQ(serverFolders(), QStringList({wednesday, thursday}));
    module->BeginRunPass();
    module->FtpDelete(job(1));
    EXPECT_EQ(serverFolders(), QStringList{thursday});
    EXPECT_EQ(QDir(jobFolder + thursday).entryList(QDir::Files, QDir::Name), QStringList({"cari.fbk", "stok.fbk"}));
}

TEST_F(UploadQueue, TwoRunsInOneMinuteNeverReplaceEachOthersFileOnTheServer)
{
    ASSERT_SERVER();
    addServer();
    addUploadJob({{"FTPGONDER_SIL", 1}});
    // The first run's archive goes up and is deleted here; the second run of the same minute makes the same
    // folder and name anew.
    const QString local = target(1) + QStringLiteral("/Yedek 1_") + kUploadStamp + QStringLiteral("/x.zip");
    enqueue(11, put(local, "birinci"));
    upload(11);
    ASSERT_FALSE(queueRow(11).exists);
    ASSERT_FALSE(QFileInfo::exists(local));
    enqueue(12, put(local, "ikinci"), kUploadStamp);

    upload(12);

    EXPECT_EQ(readBytes(landed(QStringLiteral("x.zip"))), "birinci");
    const QueueRow row = queueRow(12);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_EQ(row.error, QStringLiteral("Ftp sunucusuna ") + local + QStringLiteral(" dosyası gönderilemedi. ") +
                             engine::RemoteNameTakenText());
    EXPECT_EQ(shownError(), row.error);
    EXPECT_EQ(readBytes(local), "ikinci") << "a file that did not go up stays";
}

// An attempt that ended after the rename, before its row went (the program killed by an update), leaves its file on
// the server and its row waiting: the retry says the file is there already; another file of that name stays
// another run's. Either way the file is never replaced, the local file stays, and the run no longer owes the server
// that name (its folder holds a file of it).
TEST_F(UploadQueue, ARetriedRowWhoseFileIsOnTheServerAlreadySaysSo)
{
    ASSERT_SERVER();
    addServer();
    addUploadJob({{"FTPGONDER_SIL", 1}});
    job(1);
    connected = true;
    const struct {
        const char* what;
        QByteArray there;
        QString reason;
    } cases[] = {{"the same file", "gönderildi", engine::RemoteAlreadyThereText()},
                 {"another run's", "başka bir yedek", engine::RemoteNameTakenText()}};
    int minute = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        now = EncodeDateTime(2024, 5, 17, 14, minute++, 0, 0);
        const QString stamp = FormatDateTime(QStringLiteral("yyyy_mm_dd_hh_nn"), now);
        const QString local = put(runFolder(1, QStringLiteral("Yedek 1")) + QStringLiteral("Склад.fbk"), "gönderildi");
        const QString remote = server.root(machine + QStringLiteral("/Yedek 1/") + stamp + QStringLiteral("/Склад.fbk"));
        put(remote, c.there);
        module->FtpQueueEkle(job(1), local, QString());
        const QList<qint64> rows = waitingUploads();
        ASSERT_EQ(rows.size(), 1);

        upload(rows.first());

        const QueueRow row = queueRow(rows.first());
        EXPECT_EQ(row.iptal, 1);
        // The error keeps '?' for what the database cannot hold, as a history line does.
        EXPECT_EQ(row.error, rtl::fromCp1254(rtl::toCp1254(QStringLiteral("Ftp sunucusuna ") + local +
                                                           QStringLiteral(" dosyası gönderilemedi. ") + c.reason)));
        EXPECT_EQ(readBytes(remote), c.there);
        EXPECT_TRUE(QFile::exists(local));
        EXPECT_EQ(testing_support::FirebirdConnection(file).scalar("SELECT COUNT(*) FROM BEKLEYENYUKLEME").toInt(), 0);
    }
}

// Files of one name in one run (databases of one name in two folders of a Firebird folder job, of one size) keep
// their paths below the run's folder on the server: each lands, each takes its own record of what the run owes,
// and a retry, after a restart, finds only its own file there. Records that older versions kept by the name alone
// are taken one per landing file.
TEST_F(UploadQueue, FilesOfOneNameInARunLandAtTheirPathsAndEachTakesItsOwnRecord)
{
    ASSERT_SERVER();
    addServer();
    addUploadJob();
    job(1);
    connected = true;
    const QString run = runFolder(1, QStringLiteral("Yedek 1"));
    const QStringList files{put(run + QStringLiteral("alt1/ERP.fbk"), "birinci"), put(run + QStringLiteral("alt2/ERP.fbk"), "ikinci!"),
                            put(run + QStringLiteral("ERP.fbk"), "üçüncü"), put(run + QStringLiteral("Alt1/erp.fbk"), "dördüncü")};
    ASSERT_TRUE(module->FtpQueueFiles(job(1), files, kUploadStamp));
    const auto owed = [&] {
        QStringList keys;
        testing_support::FirebirdConnection c(file);
        for (const QString& key : {QStringLiteral("alt1/ERP.fbk"), QStringLiteral("alt2/ERP.fbk"), QStringLiteral("ERP.fbk"),
                                   QStringLiteral("Alt1/erp.fbk"), QStringLiteral("y.zip")})
            if (const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM BEKLEYENYUKLEME WHERE DOSYAADI='%1'").arg(key)).toInt())
                keys << QStringLiteral("%1x%2").arg(n).arg(key);
        return keys;
    };
    EXPECT_EQ(owed(), QStringList({"1xalt1/ERP.fbk", "1xalt2/ERP.fbk", "1xERP.fbk", "1xAlt1/erp.fbk"}));

    for (const qint64 row : waitingUploads()) {
        upload(row);
        EXPECT_FALSE(queueRow(row).exists) << queueRow(row).error.toStdString();
    }
    EXPECT_EQ(readBytes(landed(QStringLiteral("alt1/ERP.fbk"))), "birinci");
    EXPECT_EQ(readBytes(landed(QStringLiteral("alt2/ERP.fbk"))), "ikinci!");
    EXPECT_EQ(readBytes(landed(QStringLiteral("ERP.fbk"))), "üçüncü");
    EXPECT_EQ(readBytes(landed(QStringLiteral("Alt1/erp.fbk"))), "dördüncü");
    EXPECT_EQ(owed(), QStringList());
    EXPECT_FALSE(errorPairSent()) << errorText().toStdString();

    // The program started again: the second file's row sent again finds it there, and only it.
    restartModule();
    module->FtpQueueEkle(job(1), files[1], kUploadStamp);
    ASSERT_EQ(waitingUploads().size(), 1);
    upload(waitingUploads().first());
    const qint64 failed = testing_support::FirebirdConnection(file).scalar("SELECT BLKODU FROM FTPQUEUE").toLongLong();
    EXPECT_EQ(queueRow(failed).error, QStringLiteral("Ftp sunucusuna ") + files[1] + QStringLiteral(" dosyası gönderilemedi. ") +
                                          engine::RemoteAlreadyThereText());
    EXPECT_EQ(owed(), QStringList());
    testing_support::FirebirdConnection(file).exec("DELETE FROM FTPQUEUE");

    // Two rows and two records of an older version, by the name alone: each landing takes one.
    const QStringList older{put(run + QStringLiteral("alt1/y.zip"), "y1"), put(run + QStringLiteral("alt2/y.zip"), "y2")};
    for (qint64 key : {31, 32}) {
        testing_support::insertRow(file, QStringLiteral("BEKLEYENYUKLEME"),
                                   {{"BLKODU", key}, {"YEDEKBLKODU", 1}, {"ZAMANSTR", kUploadStamp}, {"DOSYAADI", QStringLiteral("y.zip")}});
        enqueue(key, older[key - 31], kUploadStamp);
    }
    upload(31);
    EXPECT_EQ(owed(), QStringList{"1xy.zip"});
    upload(32);
    EXPECT_EQ(owed(), QStringList());
    EXPECT_EQ(readBytes(landed(QStringLiteral("alt2/y.zip"))), "y2");
}

// A file the queue cannot take (a path longer than any the system holds, as the queue would keep it) takes no other
// file of its run with it: the others are recorded and queued, and the run learns that not every file is queued,
// from the result and from a history row naming the file.
TEST_F(UploadQueue, AFileTheQueueCannotTakeLeavesEveryOtherFileOfItsRunQueued)
{
    addServer();
    addUploadJob();
    const QString run = target(1) + QStringLiteral("/Yedek 1_") + kUploadStamp + u'/';
    const QString tooLong = run + QString(5000, QChar(0x0416)) + QStringLiteral(".fbk");
    const QStringList files{tooLong, run + QStringLiteral("a.fbk"), run + QStringLiteral("b.fbk")};

    EXPECT_FALSE(module->FtpQueueFiles(job(1), files, kUploadStamp));

    EXPECT_EQ(queue(), QStringList({run + QStringLiteral("a.fbk|") + kUploadStamp + QStringLiteral("|1|0"),
                                    run + QStringLiteral("b.fbk|") + kUploadStamp + QStringLiteral("|1|0")}));
    EXPECT_EQ(testing_support::FirebirdConnection(file).scalar("SELECT COUNT(*) FROM BEKLEYENYUKLEME").toInt(), 2);
    const QList<HistoryRow> rows = history(1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].message.startsWith(QStringLiteral("Sunucuya gönderilecek dosya kuyruğa eklenemedi: ") + run))
        << rows[0].message.toStdString();
    EXPECT_TRUE(errorPairSent());
}

namespace {

// The server takes 4 MB a second, 64 kB at a time: after what the client's send buffer holds (up to 4 MB on
// loopback) the count of bytes sent rises steadily for some seconds, whatever else the machine is doing, long
// enough to watch the percentage rise.
class PacedUploadQueue : public UploadQueue {
protected:
    PacedUploadQueue() : UploadQueue(paced()) {}
    static FtpTestServerOptions paced()
    {
        FtpTestServerOptions options;
        options.bytesPerSecond = 4000000;
        options.steady = true;
        return options;
    }
};

} // namespace

TEST_F(PacedUploadQueue, TheTransfersPercentageRisesTo100WithTheBytesSent)
{
    ASSERT_SERVER();
    const qsizetype size = 16000000;
    addServer();
    addUploadJob();
    enqueue(11, put(target(1) + QStringLiteral("/x.zip"), uploadRandomBytes(size, 7)));

    QList<qint64> percentages;
    QStringList messages;
    std::atomic<bool> ended{false};
    std::thread watcher([&] { // notes every change it sees
        while (!ended.load()) {
            const qint64 p = view.Progress().Progress_Progress();
            if (percentages.isEmpty() || percentages.last() != p)
                percentages << p;
            const QString m = view.Progress().Progress_Mesaj();
            if (messages.isEmpty() || messages.last() != m)
                messages << m;
            std::this_thread::yield();
        }
    });
    upload(11);
    ended.store(true);
    watcher.join();

    ASSERT_FALSE(queueRow(11).exists) << shownError().toStdString();
    EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
    const auto between = std::count_if(percentages.begin(), percentages.end(), [](qint64 p) { return p > 0 && p < 100; });
    EXPECT_GE(between, 3) << between;
    EXPECT_EQ(view.Progress().Progress_Progress(), 100);
    const QString sending = QStringLiteral("Ftp sunucusuna gönderiliyor : ");
    messages.removeIf([&](const QString& m) { return !m.startsWith(sending); });
    messages.removeDuplicates();
    EXPECT_GE(messages.size(), 3) << messages.join(" | ").toStdString();
    EXPECT_EQ(view.Progress().Progress_Mesaj(), sending + FormatByteSize(size));
}

TEST(QueuedFileName, ANameTheDatabaseCannotHoldIsKeptInAFormItHoldsAndReadBackExactly)
{
    const struct {
        QString name;
        QString stored; // empty: kept as it is
    } cases[] = {
        {"/yedek/İş_2024_05_17_14_30/ŞÇĞÜÖı.fbk", ""},
        {"/yedek/100% dolu.zip", ""},
        {"/yedek/Склад.fbk", "%/yedek/%D0%A1%D0%BA%D0%BB%D0%B0%D0%B4.fbk"},
        {"/yedek/%41 Склад%.fbk", "%/yedek/%2541 %D0%A1%D0%BA%D0%BB%D0%B0%D0%B4%25.fbk"},
        {"%alt/a.fbk", "%%25alt/a.fbk"}, // a name beginning with the mark is always escaped
        {QString::fromUtf8("/yedek/\xF0\x9F\x98\x80.zip"), "%/yedek/%F0%9F%98%80.zip"},
        {QStringLiteral("/yedek/") + QChar(0xD800) + QStringLiteral(".zip"), "%/yedek/%ED%A0%80.zip"}, // a lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString stored = engine::StoredFileName(c.name);
        EXPECT_EQ(stored, c.stored.isEmpty() ? c.name : c.stored);
        EXPECT_TRUE(rtl::isCp1254(stored));
        EXPECT_EQ(engine::RealFileName(stored), c.name);
    }
    // Rows of older versions, and a mark without hex digits after it, read as they stand.
    EXPECT_EQ(engine::RealFileName("/yedek/a%2.zip"), "/yedek/a%2.zip");
    EXPECT_EQ(engine::RealFileName("%/yedek/a%2.zip"), "/yedek/a%2.zip");
}

TEST(RemotePathInRun, AFileKeepsItsPathBelowItsRunFolder)
{
    const QString s = QStringLiteral("2024_05_17_10_00");
    const struct {
        const char* what;
        QString file;
        QString adi;
        QString expected;
    } cases[] = {
        {"a database in a folder of the source", "/y/Is 1_" + s + "/alt1/ERP.fbk", "Is 1", "alt1/ERP.fbk"},
        {"an archive in the run folder", "/y/Is 1_" + s + "/a.zip.001", "Is 1", "a.zip.001"},
        {"deeper, in any script", "/y/Is 1_" + s + "/Депо/Склад/b.fbk", "Is 1", "Депо/Склад/b.fbk"},
        {"the job renamed since", "/y/Eski_" + s + "/alt/x.fbk", "Yeni", "alt/x.fbk"},
        {"no run folder on its path", "/y/tek/x.zip", "Is 1", "x.zip"},
        {"a chain's level", "/y/Is 1_2024/05/17/x.nbk", "Is 1", "x.nbk"},
        {"another run's stamp", "/y/Is 1_2024_05_18_10_00/alt/x.fbk", "Is 1", "x.fbk"},
        {"dots never lead out", "/y/Is 1_" + s + "/alt/../../Is 1_" + s + "/./b/x.fbk", "Is 1", "b/x.fbk"},
        {"empty segments", "/y//Is 1_" + s + "//alt//x.fbk", "Is 1", "alt/x.fbk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::RemotePathInRun(c.file, c.adi, s), c.expected);
    }
    EXPECT_EQ(engine::RemotePathInRun("/y/Is 1_" + s + "/alt/x.fbk", "Is 1", QString()), "x.fbk");
}

TEST(FtpTransferEvents, WorkSendsTheRoundedPercentageOfTheTotalAndTheBytesDone)
{
    testing_support::RecordingApplicationView view;
    TD_Genel module;
    module.SetApplicationView(&view);
    engine::ProgressFields& fields = view.Progress();

    module.IdFtpClientWork(nullptr, wmWrite, 500); // before its begin: no total, no division
    EXPECT_EQ(fields.Progress_Progress(), 0);
    EXPECT_EQ(fields.Progress_Mesaj(), "Ftp sunucusuna gönderiliyor : (500 Bytes)");

    module.IdFtpClientWorkBegin(nullptr, wmWrite, 200);
    EXPECT_EQ(module.FtpMax.load(), 200);
    EXPECT_EQ(fields.Progress_ProgresMax(), 100);
    EXPECT_EQ(fields.Progress_Progress(), 0);
    EXPECT_EQ(fields.Progress_Mesaj(), "Ftp sunucusuna gönderiliyor...");
    const struct {
        qint64 done;
        qint64 percent;
    } cases[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {199, 100}, {200, 100}}; // halves go to the even neighbour
    for (const auto& c : cases) {
        module.IdFtpClientWork(nullptr, wmWrite, c.done);
        EXPECT_EQ(fields.Progress_Progress(), c.percent) << c.done;
    }
    module.IdFtpClientWork(nullptr, wmWrite, 2048 * 100);
    EXPECT_EQ(fields.Progress_Mesaj(), "Ftp sunucusuna gönderiliyor : 200,00 KB");

    fields.SetProgress_ProgresMax(0);
    fields.SetProgress_Progress(7);
    module.IdFtpClientWorkEnd(nullptr, wmWrite);
    EXPECT_EQ(fields.Progress_ProgresMax(), 100);
    EXPECT_EQ(fields.Progress_Progress(), 100);
}

namespace {

// Uploads to a cloud drive through the real cloud helper (rclone), whose "alias" remote over a temporary
// folder stands in for the drive of server kServer (no cloud drive is reachable here); a server without its
// alias answers as an account never authorised does.
class CloudUploadQueue : public QueueFixture {
protected:
    CloudUploadQueue()
    {
        qo::setExecutablePath(dir.file(QStringLiteral("program/zepralon")));
        testing_support::placeHelper(dir.file(QStringLiteral("program/Fendralu/qofendralu")),
                                     QString::fromUtf8(QO_FENDRALU_PROGRAM));
        QDir().mkpath(drive());
        const QString settings = dir.file(QStringLiteral("program/Settings/Fendralu"));
        QDir().mkpath(settings);
        writeBytes(settings + QStringLiteral("/rclone.conf"),
                   QStringLiteral("[%1]\ntype = alias\nremote = %2\n").arg(kUploadServer).arg(drive()).toUtf8());
    }
    ~CloudUploadQueue() override { qo::setExecutablePath(QString()); }

    void addCloudServer(qint64 Key = kUploadServer, const QString& Tip = QStringLiteral("GDRIVE"))
    {
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"),
                                   {{"BLKODU", Key}, {"SUNUCUTANIMI", QStringLiteral("Bulut Sürücüm")}, {"TIP", Tip}});
    }
    QString drive(const QString& Path = QString()) const
    {
        return dir.file(QStringLiteral("sürücü")) + (Path.isEmpty() ? QString() : u'/' + Path);
    }
    QList<UINT> mainFormMessages()
    {
        QList<UINT> found;
        for (const auto& m : view.received())
            if (m.window == QLatin1String("AnaF"))
                found << m.msg;
        return found;
    }
};

} // namespace

TEST_F(CloudUploadQueue, TheHelperPlacesTheFileUnderTheJobAndStampAndTheQuotaIsAskedAgain)
{
    const QString local = put(target(1) + QStringLiteral("/tek/x y.zip"), "bulut");
    const QString chained = put(target(1) + QStringLiteral("/Yedek 2/1/z.nbk"), "zincir");
    addCloudServer(kUploadServer, QStringLiteral("DROPBOX"));
    addUploadJob({{"FTPGONDER_SIL", 1}});
    addUploadJob({{"NBACKUP", 1}, {"HEDEF", target(1) + u'/'}}, 2);
    enqueue(11, local);
    enqueue(12, chained, QString(), 2);

    upload(11);

    EXPECT_FALSE(queueRow(11).exists) << shownError().toStdString();
    EXPECT_EQ(readBytes(drive(QStringLiteral("Yedek 1/") + kUploadStamp + QStringLiteral("/x y.zip"))), QByteArray("bulut"));
    EXPECT_FALSE(QFileInfo::exists(target(1) + QStringLiteral("/tek")));
    engine::ProgressFields& p = view.Progress();
    EXPECT_EQ(p.Progress_YedeklemeAdi(), QStringLiteral("Yedek 1"));
    EXPECT_EQ(p.Progress_Hedef(), QStringLiteral("Bulut Sürücüm"));
    EXPECT_EQ(p.Progress_Boyut(), QStringLiteral("(5 Bytes)")); // the size of the file, read before it went
    EXPECT_EQ(p.Progress_CancelType(), QStringLiteral("DROPBOX"));
    EXPECT_EQ(p.Progress_Progress(), 100);
    EXPECT_EQ(module->RequestsDiskStatus->IndexOf(QStringLiteral("%1,-1").arg(kUploadServer)), 0);
    EXPECT_TRUE(mainFormMessages().contains(UINT(WM_DISKSTATUSREQUEST)));

    upload(12);
    EXPECT_FALSE(queueRow(12).exists) << shownError().toStdString();
    EXPECT_EQ(readBytes(drive(QStringLiteral("Yedek 2/1/z.nbk"))), QByteArray("zincir")) << "a chain has no stamp";
    EXPECT_TRUE(QFileInfo::exists(chained));
}

// The retry of a row whose file the drive holds already says so; another run's file of that name stays another
// run's.
TEST_F(CloudUploadQueue, ARetriedRowWhoseFileIsOnTheDriveAlreadySaysSo)
{
    addCloudServer();
    addUploadJob();
    job(1);
    connected = true;
    const QString local = put(target(1) + QStringLiteral("/Yedek 1_") + kUploadStamp + QStringLiteral("/x.zip"), "gönderildi");
    const QString there = drive(QStringLiteral("Yedek 1/") + kUploadStamp + QStringLiteral("/x.zip"));
    for (const QByteArray& bytes : {QByteArray("gönderildi"), QByteArray("başkası")}) {
        put(there, bytes);
        module->FtpQueueEkle(job(1), local, QString());
        const QList<qint64> rows = waitingUploads();
        ASSERT_EQ(rows.size(), 1);
        upload(rows.first());
        const QueueRow row = queueRow(rows.first());
        EXPECT_EQ(row.iptal, 1);
        EXPECT_EQ(row.error, QStringLiteral("Bulut sunucusuna ") + local + QStringLiteral(" dosyası gönderilemedi. ") +
                                 (bytes == "gönderildi" ? engine::RemoteAlreadyThereText() : engine::RemoteNameTakenText()));
        EXPECT_EQ(readBytes(there), bytes);
        EXPECT_EQ(testing_support::FirebirdConnection(file).scalar("SELECT COUNT(*) FROM BEKLEYENYUKLEME").toInt(), 0);
        testing_support::FirebirdConnection(file).exec("DELETE FROM FTPQUEUE");
    }
}

TEST_F(CloudUploadQueue, AFailingHelperRecordsItsMessageAndACancelRecordsTheCancel)
{
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    addCloudServer(43); // no alias: never authorised
    addUploadJob({{"YEDEKSUNUCUBLKODU", 43}, {"FTPGONDER_SIL", 1}});
    enqueue(11, local);
    enqueue(12, local);

    upload(11);
    const QueueRow failed = queueRow(11);
    EXPECT_EQ(failed.iptal, 1);
    EXPECT_EQ(failed.error, QStringLiteral("Bulut sunucusuna ") + local +
                                QStringLiteral(" dosyası gönderilemedi. Bulut hesabı yetkilendirilmemiş."));
    EXPECT_EQ(shownError(), failed.error);
    EXPECT_EQ(module->RequestsDiskStatus->Count(), 0);

    view.Progress().SetProgress_Hata(false);
    view.Progress().SetProgress_Cancel(true);
    upload(12);
    EXPECT_EQ(queueRow(12).error, QStringLiteral("Bulut sunucusuna ") + local +
                                      QStringLiteral(" dosyası gönderilemedi. Kullanıcı tarafından iptal edildi."));
    EXPECT_FALSE(errorPairSent());
    EXPECT_TRUE(QFile::exists(local));
}

namespace {

// Uploads to a real rclone WebDAV server on loopback (server kServer of kind "WEBDAV").
class WebDavUploadQueue : public QueueFixture {
protected:
    // The server row kServer for the WebDAV server at Address (the password stored enciphered), with Values
    // over it.
    void addWebDavServer(const QString& Address, const QVariantMap& Values = {}, qint64 Key = kUploadServer)
    {
        QVariantMap row{{"BLKODU", Key},
                        {"SUNUCUTANIMI", QStringLiteral("Bulut WebDAV")},
                        {"TIP", QStringLiteral("WEBDAV")},
                        {"WDV_SUNUCUADRESI", Address},
                        {"WDV_KULLANICI", kUploadUser},
                        {"WDV_SIFRE_ENC", EncryptToBase64(kUploadPassword)}};
        for (auto it = Values.begin(); it != Values.end(); ++it)
            row[it.key()] = it.value();
        testing_support::insertRow(file, QStringLiteral("YEDEKSUNUCU"), row);
    }
    // The main form's WM_CLOUDPROGRESS wParams and whether WM_DISKSTATUSREQUEST came.
    QList<WPARAM> cloudProgress()
    {
        QList<WPARAM> found;
        for (const auto& m : view.received())
            if (m.window == QLatin1String("AnaF") && m.msg == WM_CLOUDPROGRESS)
                found << m.wParam;
        return found;
    }
    bool diskStatusRequested()
    {
        const auto all = view.received();
        return std::any_of(all.begin(), all.end(), [](const auto& m) {
            return m.window == QLatin1String("AnaF") && m.msg == WM_DISKSTATUSREQUEST;
        });
    }
    void uploadUnderTheJobAndStamp(const QString& Address, const std::function<QString(const QString&)>& Root,
                                   const std::function<void()>& HandOver = {});
    void secondRunOfTheMinuteKeepsTheFirstsFile(const QString& Address, const std::function<QString(const QString&)>& Root);
    void retriedRowFindsItsFileThere(const QString& Address, const std::function<QString(const QString&)>& Root);
    QString failedText(const QString& Local, const QString& Reason) const
    {
        return QStringLiteral("Bulut sunucusuna ") + Local + QStringLiteral(" dosyası gönderilemedi. ") + Reason;
    }
};

#define ASSERT_DAV(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

} // namespace

// A job named "Yedek Şirket" goes to Yedek_Şirket/<stamp>/ on the server at Address with the served folder Root.
void WebDavUploadQueue::uploadUnderTheJobAndStamp(const QString& Address, const std::function<QString(const QString&)>& Root,
                                                  const std::function<void()>& HandOver)
{
    const QByteArray data = uploadRandomBytes(700 * 1024 + 11, 3);
    const QString local = put(target(1) + QStringLiteral("/tek/x y.zip"), data);
    addWebDavServer(Address.chopped(1)); // no closing "/"
    addUploadJob({{"ADI", QStringLiteral("Yedek Şirket")}, {"FTPGONDER_SIL", 1}});
    enqueue(11, local);
    // What cut transfers left: a stamp folder holding nothing but a temporary name goes; one holding a user's
    // file stays with all it holds.
    const QString temporary = QStringLiteral("x y.zip") + engine::RemoteTemporarySuffix;
    put(Root(QStringLiteral("Yedek_Şirket/2024_05_01_10_00/") + temporary), "yarım");
    put(Root(QStringLiteral("Yedek_Şirket/2024_05_01_11_00/") + temporary), "yarım");
    put(Root(QStringLiteral("Yedek_Şirket/2024_05_01_11_00/benim.txt")), "kullanıcının");
    // At any depth (a run's files keep their folders there) alike.
    put(Root(QStringLiteral("Yedek_Şirket/2024_05_01_12_00/alt/iç/") + temporary), "yarım");
    put(Root(QStringLiteral("Yedek_Şirket/2024_05_01_13_00/alt/benim.txt")), "kullanıcının");
    if (HandOver)
        HandOver();

    upload(11);

    EXPECT_FALSE(queueRow(11).exists) << shownError().toStdString();
    const QString remote = QStringLiteral("Yedek_Şirket/") + kUploadStamp + QStringLiteral("/x y.zip");
    EXPECT_EQ(md5(readBytes(Root(remote))), md5(data));
    EXPECT_EQ(filesBelow(Root(QStringLiteral("Yedek_Şirket"))),
              QStringList({QStringLiteral("2024_05_01_11_00/benim.txt"), QStringLiteral("2024_05_01_11_00/") + temporary,
                           QStringLiteral("2024_05_01_13_00/alt/benim.txt"), kUploadStamp + QStringLiteral("/x y.zip")}));
    EXPECT_FALSE(QFileInfo::exists(Root(QStringLiteral("Yedek_Şirket/2024_05_01_10_00"))));
    EXPECT_FALSE(QFileInfo::exists(Root(QStringLiteral("Yedek_Şirket/2024_05_01_12_00"))));
    EXPECT_FALSE(QFileInfo::exists(local));
    engine::ProgressFields& p = view.Progress();
    EXPECT_EQ(p.Progress_CancelType(), QStringLiteral("WEBDAV"));
    EXPECT_EQ(p.Progress_Hedef(), QStringLiteral("Bulut WebDAV"));
    EXPECT_EQ(p.Progress_Progress(), 100);
    EXPECT_TRUE(p.Progress_Mesaj().startsWith(QStringLiteral("WebDAV gönderiliyor : "))) << p.Progress_Mesaj().toStdString();
    EXPECT_FALSE(errorPairSent());
    EXPECT_EQ(module->RequestsDiskStatus->IndexOf(QStringLiteral("%1,-1").arg(kUploadServer)), 0);
    EXPECT_TRUE(diskStatusRequested());
    EXPECT_EQ(cloudProgress(), (QList<WPARAM>{1, 0}));
    EXPECT_EQ(UploadNextCloudAPI.Client(), nullptr);

    // What went up comes back identical.
    TNextCloudAPI api;
    api.SetUserName(kUploadUser);
    api.SetPassword(kUploadPassword);
    api.SetServer(Address);
    api.setConfig();
    ASSERT_TRUE(api.downloadFile(remote, dir.file(QStringLiteral("geri.zip")))) << api.LastError.toStdString();
    EXPECT_EQ(readBytes(dir.file(QStringLiteral("geri.zip"))), data);
}

// Two runs of one minute with "delete after upload": the second one's archive never replaces the first's on the
// server at Address (served folder Root); its row fails and its file stays here.
void WebDavUploadQueue::secondRunOfTheMinuteKeepsTheFirstsFile(const QString& Address,
                                                               const std::function<QString(const QString&)>& Root)
{
    addWebDavServer(Address.chopped(1));
    addUploadJob({{"FTPGONDER_SIL", 1}});
    const QString local = target(1) + QStringLiteral("/Yedek 1_") + kUploadStamp + QStringLiteral("/x.zip");
    enqueue(11, put(local, "birinci"));
    upload(11);
    ASSERT_FALSE(queueRow(11).exists) << shownError().toStdString();
    enqueue(12, put(local, "ikinci"), kUploadStamp);

    upload(12);

    const QString folder = QStringLiteral("Yedek_1/") + kUploadStamp;
    EXPECT_EQ(readBytes(Root(folder + QStringLiteral("/x.zip"))), "birinci");
    EXPECT_EQ(filesBelow(Root(folder)), QStringList{"x.zip"});
    const QueueRow row = queueRow(12);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_EQ(row.error, failedText(local, engine::RemoteNameTakenText()));
    EXPECT_EQ(readBytes(local), "ikinci");
}

// An attempt that ended after the move, before its row went: the retry of the row says the file is there already,
// and the run no longer owes the server that name.
void WebDavUploadQueue::retriedRowFindsItsFileThere(const QString& Address, const std::function<QString(const QString&)>& Root)
{
    addWebDavServer(Address.chopped(1));
    addUploadJob();
    job(1);
    connected = true;
    const QString local = put(target(1) + QStringLiteral("/Yedek 1_") + kUploadStamp + QStringLiteral("/x.zip"), "gönderildi");
    for (int attempt = 0; attempt < 2; ++attempt) {
        module->FtpQueueEkle(job(1), local, QString());
        const QList<qint64> rows = waitingUploads();
        ASSERT_EQ(rows.size(), 1);
        upload(rows.first());
        if (attempt == 0) {
            ASSERT_FALSE(queueRow(rows.first()).exists) << shownError().toStdString();
            continue;
        }
        const QueueRow row = queueRow(rows.first());
        EXPECT_EQ(row.iptal, 1);
        EXPECT_EQ(row.error, failedText(local, engine::RemoteAlreadyThereText()));
    }
    EXPECT_EQ(filesBelow(Root(QStringLiteral("Yedek_1/") + kUploadStamp)), QStringList{"x.zip"});
    EXPECT_EQ(testing_support::FirebirdConnection(file).scalar("SELECT COUNT(*) FROM BEKLEYENYUKLEME").toInt(), 0);
}

TEST_F(WebDavUploadQueue, ARetriedRowWhoseFileIsOnRcloneAlreadySaysSo)
{
    WebDavTestServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    retriedRowFindsItsFileThere(server.address(), [&](const QString& Path) { return server.root(Path); });
}

TEST_F(WebDavUploadQueue, ARetriedRowWhoseFileIsOnApacheAlreadySaysSo)
{
    ApacheWebDavServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    retriedRowFindsItsFileThere(server.address(), [&](const QString& Path) { return server.root(Path); });
    if (HasFailure())
        ADD_FAILURE() << server.log().toStdString();
}

TEST_F(WebDavUploadQueue, TwoRunsInOneMinuteNeverReplaceEachOthersFileOnRclone)
{
    WebDavTestServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    secondRunOfTheMinuteKeepsTheFirstsFile(server.address(), [&](const QString& Path) { return server.root(Path); });
}

TEST_F(WebDavUploadQueue, TwoRunsInOneMinuteNeverReplaceEachOthersFileOnApache)
{
    ApacheWebDavServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    secondRunOfTheMinuteKeepsTheFirstsFile(server.address(), [&](const QString& Path) { return server.root(Path); });
    if (HasFailure())
        ADD_FAILURE() << server.log().toStdString();
}

TEST_F(WebDavUploadQueue, AJobWithABlankGoesUnderItsNameWithAnUnderscoreAndTheStampOnRclone)
{
    WebDavTestServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    uploadUnderTheJobAndStamp(server.address(), [&](const QString& Path) { return server.root(Path); });
}

TEST_F(WebDavUploadQueue, AJobWithABlankGoesUnderItsNameWithAnUnderscoreAndTheStampOnApache)
{
    ApacheWebDavServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    uploadUnderTheJobAndStamp(
        server.address(), [&](const QString& Path) { return server.root(Path); }, [&] { server.handOver(); });
    if (HasFailure())
        ADD_FAILURE() << server.log().toStdString();
}

// The job editor and the import refuse a name that meets another job's where blanks become "_": on a real
// WebDAV server such names are exactly those whose uploads land in the other job's folder, with the one that
// differs in letter case alone, which this server keeps apart and one that ignores case would not.
TEST_F(WebDavUploadQueue, TheNamesRefusedForMeetingAnotherJobsAreThoseThatShareItsFolderOnTheServer)
{
    WebDavTestServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    addWebDavServer(server.address());
    const QString local = put(target(1) + QStringLiteral("/tek/a.zip"), "yedek");
    const QStringList names{QStringLiteral("Ali nin işi"), QStringLiteral("Ali_nin_işi"), QStringLiteral("Ali-nin-işi"),
                            QStringLiteral("ali nin işi"), QStringLiteral("Ali nin_işi"), QStringLiteral("Veli Yedek")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        addUploadJob({{"ADI", names[i]}}, i + 1);
        enqueue(10 + i, local, QStringLiteral("2024_05_17_14_%1").arg(10 + i), i + 1);
    }
    const auto topFolders = [&server] {
        QStringList folders = QDir(server.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        folders.sort();
        return folders;
    };
    upload(10);
    ASSERT_EQ(topFolders().size(), 1) << shownError().toStdString();
    for (qsizetype i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QStringList before = topFolders();
        upload(10 + i);
        ASSERT_FALSE(queueRow(10 + i).exists) << shownError().toStdString();
        const bool shares = topFolders() == before;
        // The jobs before it stand in the local database (as if this one had been saved without the check).
        const QString refusal = TD_Genel::JobNameProblem(module->ThreadYedek_Tr, names[i], i + 1);
        const bool caseAlone = names[i] == QStringLiteral("ali nin işi");
        EXPECT_FALSE(caseAlone && shares) << "this server keeps names apart by letter case";
        EXPECT_EQ(!refusal.isEmpty(), shares || caseAlone) << refusal.toStdString();
    }
    EXPECT_EQ(topFolders(), QStringList({"Ali-nin-işi", "Ali_nin_işi", "Veli_Yedek", "ali_nin_işi"}));
}

TEST_F(WebDavUploadQueue, ATemporaryTakesItsRealNameOnlyWhenTheServerTellsItsSize)
{
    // Apache refuses to tell the temporary's size one way or both: through PROPFIND, and through HEAD (which
    // its <Limit GET> covers) as well.
    const auto refusing = [](const QString& Methods) {
        return QStringLiteral("  <FilesMatch \"\\.qoyukleme$\">\n    <Limit %1>\n      Require all denied\n"
                              "    </Limit>\n  </FilesMatch>\n")
            .arg(Methods);
    };
    const struct {
        const char* what;
        QString rules;
        bool renamed;
    } cases[] = {
        {"a server that lists no temporary tells its size in its headers", refusing("PROPFIND"), true},
        {"a server that tells its size nowhere", refusing("PROPFIND GET"), false},
    };
    const QByteArray data = uploadRandomBytes(300 * 1024 + 7, 5);
    qint64 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        ApacheWebDavServer server(kUploadUser, kUploadPassword, c.rules);
        ASSERT_DAV(server);
        const QString local = put(target(1) + QStringLiteral("/%1/x.zip").arg(n), data);
        addWebDavServer(server.address(), {}, kUploadServer + n);
        addUploadJob({{"ADI", QStringLiteral("Is")}, {"YEDEKSUNUCUBLKODU", kUploadServer + n}, {"FTPGONDER_SIL", 1}}, n);
        enqueue(10 + n, local, QString(), n);
        view.Progress().SetProgress_Hata(false);

        upload(10 + n);

        const QString remote = server.root(QStringLiteral("Is/") + kUploadStamp + QStringLiteral("/x.zip"));
        if (c.renamed) {
            EXPECT_FALSE(queueRow(10 + n).exists) << shownError().toStdString();
            EXPECT_EQ(readBytes(remote), data);
            EXPECT_FALSE(QFile::exists(local));
        } else {
            const QueueRow failed = queueRow(10 + n);
            EXPECT_EQ(failed.iptal, 1);
            EXPECT_TRUE(failed.error.startsWith(failedText(local, QStringLiteral("Sunucudaki dosyanın boyutu öğrenilemedi. "))))
                << failed.error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(remote)) << "nothing under the real name";
            EXPECT_TRUE(QFile::exists(local));
        }
        if (HasFailure())
            ADD_FAILURE() << server.log().toStdString();
    }
}

TEST_F(WebDavUploadQueue, AWrongPasswordOrAddressFailsTheRowWithTheConnectionMessage)
{
    WebDavTestServer server(kUploadUser, kUploadPassword);
    ASSERT_DAV(server);
    const QString local = put(target(1) + QStringLiteral("/x.zip"), "x");
    const QString noConnection =
        QStringLiteral("WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz.");
    const struct {
        QVariantMap server;
        QString reason;
    } cases[] = {
        {{{"WDV_SIFRE_ENC", EncryptToBase64(QStringLiteral("yanlış"))}}, noConnection},
        {{{"WDV_SUNUCUADRESI", QString()}}, noConnection},
        {{{"WDV_SIFRE_ENC", QStringLiteral("bozuk!")}}, QString()}, // the cipher's own error
    };
    qint64 n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server.firstKey().toStdString());
        ++n;
        addWebDavServer(server.address(), c.server, kUploadServer + n);
        addUploadJob({{"YEDEKSUNUCUBLKODU", kUploadServer + n}, {"FTPGONDER_SIL", 1}}, n);
        enqueue(10 + n, local, QString(), n);
        view.Progress().SetProgress_Hata(false);

        upload(10 + n);

        const QueueRow failed = queueRow(10 + n);
        EXPECT_EQ(failed.iptal, 1);
        if (c.reason.isEmpty())
            EXPECT_TRUE(failed.error.startsWith(failedText(local, QString())) && failed.error.size() > failedText(local, QString()).size())
                << failed.error.toStdString();
        else
            EXPECT_EQ(failed.error, failedText(local, c.reason));
        EXPECT_EQ(shownError(), failed.error);
        EXPECT_TRUE(QFile::exists(local));
        EXPECT_EQ(module->RequestsDiskStatus->Count(), 0);
    }
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST_F(WebDavUploadQueue, ACancelThroughTheSlotDuringTheTransferRecordsTheCancel)
{
    // A stand-in that reads PUT bodies slowly (about 1 MB/s), so that the cancel surely meets the transfer: a
    // real server on loopback may take a file before a test can react; PROPFIND gets a minimal multistatus.
    const int port = testing_support::freeLoopbackPort();
    const QString script = QStringLiteral(
        "import http.server, os, sys, threading, time\n"
        "class H(http.server.BaseHTTPRequestHandler):\n"
        "    protocol_version = 'HTTP/1.1'\n"
        "    def reply(self, code, body=b''):\n"
        "        self.send_response(code)\n"
        "        self.send_header('Content-Length', str(len(body)))\n"
        "        self.end_headers()\n"
        "        self.wfile.write(body)\n"
        "    def do_PROPFIND(self):\n"
        "        self.rfile.read(int(self.headers.get('Content-Length') or 0))\n"
        "        self.reply(207, b'<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response>"
        "<d:href>/</d:href><d:propstat><d:prop><d:resourcetype><d:collection/></d:resourcetype></d:prop>"
        "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>')\n"
        "    def do_PUT(self):\n"
        "        left = int(self.headers.get('Content-Length') or 0)\n"
        "        while left > 0:\n"
        "            chunk = self.rfile.read(min(16384, left))\n"
        "            if not chunk:\n"
        "                return\n"
        "            left -= len(chunk)\n"
        "            time.sleep(0.015)\n"
        "        self.reply(201)\n"
        "    def log_message(self, *a):\n"
        "        pass\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', %1), H)\n").arg(port) +
        QString::fromLatin1(testing_support::pythonServeUntilParentEnds());
    QProcess slowServer;
    QString error;
    ASSERT_TRUE(testing_support::startServerSayingReady(slowServer, QStringLiteral("/usr/bin/python3"),
                                                        {QStringLiteral("-c"), script}, QProcessEnvironment(),
                                                        dir.file(QStringLiteral("slow.log")), error))
        << error.toStdString();
    const QString local = put(target(1) + QStringLiteral("/büyük.zip"), uploadRandomBytes(16 * 1024 * 1024, 4));
    addWebDavServer(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    addUploadJob({{"FTPGONDER_SIL", 1}});
    enqueue(11, local);
    testing_support::connectModule(*module, file);
    connected = true;

    // The worker's thread uploads; this thread plays the progress window, which cancels through the slot at
    // the first progress line of the transfer.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        module->FtpUpload(11);
        done.store(true);
    });
    bool cancelled = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done.load() && std::chrono::steady_clock::now() < deadline) {
        if (!cancelled && view.Progress().Progress_Mesaj().startsWith(QStringLiteral("WebDAV gönderiliyor : "))) {
            if (const auto client = UploadNextCloudAPI.Client()) {
                client->setCancelUpload();
                cancelled = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    testing_support::stopServerProcess(slowServer, 2000);

    ASSERT_TRUE(cancelled);
    const QueueRow row = queueRow(11);
    EXPECT_EQ(row.iptal, 1);
    EXPECT_EQ(row.error, failedText(local, QStringLiteral("Kullanıcı tarafından iptal edildi.")));
    EXPECT_FALSE(errorPairSent());
    EXPECT_TRUE(QFile::exists(local));
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_DAV
#undef ASSERT_SERVER
