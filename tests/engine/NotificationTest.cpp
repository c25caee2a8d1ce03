// Error notifications with real files, real child processes and a real SMTP server on loopback: the
// throttle, the messenger's command files, the SMS job file and sender, and mail through STARTTLS with a
// login and the test CA. The SMS sender is a fake (FakeSmsSender*): the real one is an outside program.

#include "D_Genel.h"
#include "DateUtils.h"
#include "DebugCapture.h"
#include "ExecutablePath.h"
#include "MailPassword.h"
#include "QoStorage.h"
#include "SmtpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using testing_support::SmtpTestServer;
using testing_support::TempDir;
using testing_support::TestCa;

namespace {

const QString kBody =
    QStringLiteral("Yedekleme sırasında hata oluştu.\r\nHata Mesajı: Disk dolu\r\nYedekleme Adı: Günlük Yedek");
const QString kNotificationUser = QStringLiteral("yedek");
const QString kNotificationPassword = QStringLiteral("Gizli Parola 1");

const TestCa& notificationTestCa()
{
    static const TestCa ca;
    return ca;
}

TDateTime notificationAt(int Day, int Hour, int Minute)
{
    return EncodeDateTime(2024, 3, Day, Hour, Minute, 0, 0);
}

class Notification : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::pinTurkishFormatSettings();
        qo::setExecutablePath(dir.file("program/zepralon"));
        QDir().mkpath(dir.file("program"));
        module.CurrentTime = [this] { return now; };
    }
    void TearDown() override { qo::setExecutablePath(QString()); }

    void set(const char* Name, const QString& Value) { module.FsAyar->SetStoredValue(QString::fromLatin1(Name), Value); }
    QString stored(const char* Name) { return module.FsAyar->StoredValue(QString::fromLatin1(Name)).toString(); }
    QString smsFolder() const { return dir.file("program/SMS"); }

    TempDir dir;
    TDateTime now = notificationAt(15, 10, 30);
    TD_Genel module;
};

// Files in Folder, by name.
QStringList filesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The fake SMS sender: records its arguments after the first two and whether smsok.txt still stood in the SMS
// folder args[1] when it started, into args[0].
QO_TEST_CHILD(FakeSmsSender)
{
    const bool okFileThere = QFile::exists(args.value(1) + "/smsok.txt");
    testing_support::writeBytes(args.value(0), (args.mid(2).join('|') + (okFileThere ? "\nsmsok" : "\nno smsok")).toUtf8());
    return 0;
}

// A fake SMS sender that appends a line per delivery to args[0]: the job file's name and the message it holds,
// read from the SMS folder args[1].
QO_TEST_CHILD(FakeSmsSenderAppending)
{
    const QString job = args.value(3);
    const QByteArray message = testing_support::readBytes(args.value(1) + u'/' + job).split('\r').value(0);
    QFile log(args.value(0));
    if (!log.open(QIODevice::Append))
        return 3;
    log.write(job.toUtf8() + '|' + message + '\n');
    return 0;
}

// A fake SMS sender that never ends: starts a grandchild in its own group, writes the grandchild's id into
// args[0], then sleeps.
QO_TEST_CHILD(FakeSmsSenderHanging)
{
    QProcess grandchild;
    grandchild.start(testing_support::childProgram(), testing_support::childArguments("FakeSmsSenderGrandchild"));
    if (!grandchild.waitForStarted())
        return 3;
    testing_support::writeBytes(args.value(0) + ".tmp", QByteArray::number(grandchild.processId()));
    QFile::rename(args.value(0) + ".tmp", args.value(0));
    QThread::sleep(60);
    return 0;
}

QO_TEST_CHILD(FakeSmsSenderGrandchild)
{
    QThread::sleep(60);
    return 0;
}

TEST_F(Notification, TheThrottleSendsAtMostOnePerPeriod)
{
    struct Case {
        const char* unit;
        const char* period;
        QList<TDateTime> times;
        QList<bool> notifies;
    };
    const Case cases[] = {
        {"1", "1", {notificationAt(15, 10, 0), notificationAt(15, 10, 40), notificationAt(15, 11, 5)}, {true, false, true}},
        {"0", "0", {notificationAt(15, 10, 0), notificationAt(15, 10, 0), notificationAt(15, 10, 1)}, {true, true, true}},
        {"2", "1", {notificationAt(15, 10, 0), notificationAt(16, 9, 59), notificationAt(16, 10, 0)}, {true, false, true}},
        {"0", "30", {notificationAt(15, 10, 30), notificationAt(15, 10, 1), notificationAt(15, 10, 0)}, {true, false, true}}, // the span is absolute
        {"3", "1", {notificationAt(15, 10, 0)}, {false}},
        {"x", "1", {notificationAt(15, 10, 0)}, {false}},
        {"1", "x", {notificationAt(15, 10, 0), notificationAt(15, 12, 0)}, {true, false}}, // no period: only the first one
    };
    int folder = 0;
    for (const Case& c : cases) {
        const QString prln = dir.file(QStringLiteral("prln%1").arg(++folder));
        QDir().mkpath(prln);
        set("PRLNDIR", prln);
        set("PRLNUSERS", "ali");
        set("BILDIRIM_AZAMI_SURE_TYPE", c.unit);
        set("BILDIRIM_AZAMI_SURE", c.period);
        set("BILDIRIM_SON_HATA_TARIHI", "0");
        int expected = 0;
        for (int i = 0; i < c.times.size(); ++i) {
            now = c.times[i];
            module.HataBildirimGonder("Hata " + QString::number(i));
            expected += c.notifies[i] ? 1 : 0;
            EXPECT_EQ(filesIn(prln).size(), expected) << "unit " << c.unit << " period " << c.period << " error " << i;
        }
    }
    set("BILDIRIM_AZAMI_SURE_TYPE", "1");
    set("BILDIRIM_SON_HATA_TARIHI", "0");
    now = notificationAt(15, 10, 0);
    module.HataBildirimGonder("Hata");
    EXPECT_EQ(stored("BILDIRIM_SON_HATA_TARIHI"), "15.03.2024 10:00:00");
}

TEST_F(Notification, ATimeIsStoredOnlyWhenAChannelDelivered)
{
    set("BILDIRIM_AZAMI_SURE_TYPE", "0");
    module.HataBildirimGonder("Hata");
    EXPECT_EQ(stored("BILDIRIM_SON_HATA_TARIHI"), "0") << "no channel is set up";
    set("PRLNDIR", dir.file("yok"));
    set("PRLNUSERS", "ali");
    module.HataBildirimGonder("Hata");
    EXPECT_EQ(stored("BILDIRIM_SON_HATA_TARIHI"), "0") << "the messenger's folder is missing";
}

TEST_F(Notification, TheMessengerGetsTheNextFreeCommandFileAndNoneWhenTwentyWait)
{
    QDir().mkpath(dir.file("prln"));
    testing_support::writeBytes(dir.file("prln/command_1.txt"), "eski");
    set("PRLNDIR", dir.file("prln"));
    set("PRLNUSERS", "ali,veli");

    EXPECT_TRUE(module.PrlnBildirimGonder("Yedekleme sırasında hata oluştu.\r\nHata Mesajı: Disk dolu"));
    EXPECT_EQ(testing_support::readBytes(dir.file("prln/command_1.txt")), "eski");
    EXPECT_EQ(testing_support::readBytes(dir.file("prln/command_2.txt")),
              "KOMUT=MESAJ\r\nUSERNAME=ali,veli\r\nMESAJ=ZEPRALON Yedekleme Uyar\xFDs\xFD : Yedekleme s\xFDras\xFDnda hata "
              "olu\xFEtu.\r\nHata Mesaj\xFD: Disk dolu\r\n");

    set("PRLNDIR", dir.file("prln") + "/");
    for (int n = 3; n <= 20; ++n)
        EXPECT_TRUE(module.PrlnBildirimGonder("Hata"));
    EXPECT_FALSE(module.PrlnBildirimGonder("Hata"));
    EXPECT_EQ(filesIn(dir.file("prln")).size(), 20);
    EXPECT_FALSE(QFile::exists(dir.file("prln/command_21.txt")));
}

TEST_F(Notification, TheSmsJobFileIsWrittenAndTheFakeSmsSenderGetsItsName)
{
    QDir().mkpath(smsFolder());
    testing_support::writeBytes(smsFolder() + "/smsok.txt", "önceki");
    testing_support::writeArgumentPassingChildScript(dir.file("program/kaltrevo"), "FakeSmsSender",
                                                     {dir.file("sender.txt"), smsFolder()});
    set("SMS_TELEFON_LIST", " 555 , ,556");
    QString error = "önceki hata";

    EXPECT_TRUE(module.SmsBildirimGonder("Satır 1\r\nSatır 2", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(testing_support::readBytes(smsFolder() + "/20240315103000.txt"),
              "Sat\xFDr 1^MSat\xFDr 2\r\n555|555|\r\n556|556|\r\n");
    EXPECT_EQ(testing_support::readBytes(dir.file("sender.txt")), "TOPLUSMS_SILENT|20240315103000.txt\nno smsok");
    EXPECT_FALSE(QFile::exists(smsFolder() + "/smsok.txt"));
}

TEST_F(Notification, TwoSendsWithinOneSecondGetAJobFileEachAndTheFakeSmsSenderTwoDeliveries)
{
    QDir().mkpath(smsFolder());
    testing_support::writeBytes(smsFolder() + "/20240315103000_2.txt", "a waiting job of another send");
    testing_support::writeArgumentPassingChildScript(dir.file("program/kaltrevo"), "FakeSmsSenderAppending",
                                                     {dir.file("deliveries.txt"), smsFolder()});
    set("SMS_TELEFON_LIST", "555");
    QString error;

    EXPECT_TRUE(module.SmsBildirimGonder("Birinci hata", error));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(module.SmsBildirimGonder("İkinci hata", error)); // the clock still shows the same second
    EXPECT_EQ(error, "");

    EXPECT_EQ(filesIn(smsFolder()), QStringList({"20240315103000.txt", "20240315103000_2.txt", "20240315103000_3.txt"}));
    EXPECT_EQ(testing_support::readBytes(smsFolder() + "/20240315103000.txt"), "Birinci hata\r\n555|555|\r\n");
    EXPECT_EQ(testing_support::readBytes(smsFolder() + "/20240315103000_2.txt"), "a waiting job of another send");
    EXPECT_EQ(testing_support::readBytes(smsFolder() + "/20240315103000_3.txt"), "\xDDkinci hata\r\n555|555|\r\n");
    EXPECT_EQ(testing_support::readBytes(dir.file("deliveries.txt")),
              "20240315103000.txt|Birinci hata\n20240315103000_3.txt|\xDDkinci hata\n");
}

TEST_F(Notification, AHangingFakeSmsSenderIsEndedWithItsGroupAndTheErrorSaysSo)
{
    testing_support::writeArgumentPassingChildScript(dir.file("program/kaltrevo"), "FakeSmsSenderHanging",
                                                     {dir.file("grandchild.pid")});
    set("SMS_TELEFON_LIST", "555");
    module.SmsSenderTimeout = 4000;
    QString error;

    EXPECT_TRUE(module.SmsBildirimGonder("Hata", error)) << "the job file was written";
    EXPECT_EQ(error, "Hata : 15.03.2024:10:30 SMS gönderici programı 4 saniyede bitmedi, durduruldu.");
    ASSERT_TRUE(testing_support::waitForFile(dir.file("grandchild.pid"), 1));
    EXPECT_TRUE(testing_support::processEnded(testing_support::readBytes(dir.file("grandchild.pid")).toLongLong()));
}

TEST_F(Notification, WithoutASenderTheJobFileWaitsAndAFolderThatCannotBeMadeGivesTheErrorText)
{
    set("SMS_TELEFON_LIST", "555");
    QString error;
    EXPECT_TRUE(module.SmsBildirimGonder("Hata", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(filesIn(smsFolder()), QStringList({"20240315103000.txt"}));

    set("SMS_TELEFON_LIST", "  ");
    error = "önceki";
    EXPECT_FALSE(module.SmsBildirimGonder("Hata", error)) << "no numbers: nothing to do";

    QDir(smsFolder()).removeRecursively();
    testing_support::writeBytes(smsFolder(), "a file where the folder goes");
    set("SMS_TELEFON_LIST", "555");
    EXPECT_FALSE(module.SmsBildirimGonder("Hata", error));
    EXPECT_TRUE(error.startsWith("Hata : 15.03.2024:10:30 ")) << error.toStdString();
}

TEST_F(Notification, TheMessengerAndSmsReadASnapshotAndLeaveTheFileAndTheStoreAlone)
{
    testing_support::writeBytes(dir.file("ayar.ini"), "[QoStored]\r\nPRLNDIR=" + dir.file("canli").toUtf8() +
                                                          "\r\nPRLNUSERS=ali\r\nSMS_TELEFON_LIST=\r\n");
    module.FsAyar->SetFileName(dir.file("ayar.ini"));
    const QByteArray before = testing_support::readBytes(dir.file("ayar.ini"));
    QDir().mkpath(dir.file("canli"));
    QDir().mkpath(dir.file("test"));
    testing_support::writeArgumentPassingChildScript(dir.file("program/kaltrevo"), "FakeSmsSender",
                                                     {dir.file("sender.txt"), smsFolder()});
    const std::unique_ptr<TQoStorage> snapshot = module.FsAyar->Snapshot();
    snapshot->SetStoredValue("PRLNDIR", dir.file("test"));
    snapshot->SetStoredValue("PRLNUSERS", "veli,ayşe");
    snapshot->SetStoredValue("SMS_TELEFON_LIST", "557");

    EXPECT_TRUE(module.PrlnBildirimGonder(*snapshot, "Test mesajı."));
    EXPECT_EQ(testing_support::readBytes(dir.file("test/command_1.txt")),
              "KOMUT=MESAJ\r\nUSERNAME=veli,ay\xFE" "e\r\nMESAJ=ZEPRALON Yedekleme Uyar\xFDs\xFD : Test mesaj\xFD.\r\n");
    EXPECT_EQ(filesIn(dir.file("canli")), QStringList());

    QString error;
    EXPECT_TRUE(module.SmsBildirimGonder(*snapshot, "Test mesajı.", error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(testing_support::readBytes(smsFolder() + "/20240315103000.txt"), "Test mesaj\xFD.\r\n557|557|\r\n");
    EXPECT_EQ(testing_support::readBytes(dir.file("sender.txt")), "TOPLUSMS_SILENT|20240315103000.txt\nno smsok");

    EXPECT_EQ(testing_support::readBytes(dir.file("ayar.ini")), before);
    EXPECT_EQ(stored("PRLNDIR"), dir.file("canli"));
    EXPECT_EQ(stored("PRLNUSERS"), "ali");
    EXPECT_EQ(stored("SMS_TELEFON_LIST"), "");
}

class MailNotification : public Notification {
protected:
    // Writes ayar.ini with the mail settings for server (the password as typed, as older versions kept it)
    // and loads it; with Trust the file names the test CA.
    void useSettingsFile(const SmtpTestServer& server, bool Trust)
    {
        QByteArray ini = "[QoStored]\r\n"
                         "MAIL_OTOMATIK_BILDIRIM=True\r\n"
                         "MAIL_SUNUCUSU=127.0.0.1\r\n"
                         "MAIL_PORT=" + QByteArray::number(server.port()) + "\r\n"
                         "MAIL_KULLANICI_ADI=" + kNotificationUser.toUtf8() + "\r\n"
                         "MAIL_KULLANICI_PAROLA=" + kNotificationPassword.toUtf8() + "\r\n"
                         "MAIL_SSL_KULLAN=True\r\n"
                         "MAIL_ADRESI=yedek@example.com\r\n"
                         "MAIL_GORUNTU_ADI=Yedek Şirket\r\n"
                         "MAIL_POSTA_LIST=bilgi@example.com; destek@example.com,\r\n"
                         "BILDIRIM_AZAMI_SURE=1\r\n"
                         "BILDIRIM_AZAMI_SURE_TYPE=1\r\n"
                         "BILDIRIM_SON_HATA_TARIHI=0\r\n";
        if (Trust)
            ini += "[TLS]\r\nCABUNDLE=" + notificationTestCa().caFile().toUtf8() + "\r\n";
        testing_support::writeBytes(dir.file("ayar.ini"), ini);
        module.FsAyar->SetFileName(dir.file("ayar.ini"));
    }
};

#define ASSERT_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

TEST_F(MailNotification, AnAutomaticFailureSendsOneMailThroughStartTlsWithALogin)
{
    ASSERT_TRUE(notificationTestCa().isValid()) << notificationTestCa().errorText().toStdString();
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &notificationTestCa(), kNotificationUser, kNotificationPassword);
    ASSERT_SERVER(server);
    useSettingsFile(server, true);

    module.HataBildirimGonder(kBody);
    ASSERT_TRUE(server.waitForMessages(1, 5000)) << server.log().toStdString();
    const QJsonObject got = server.messages().value(0);
    EXPECT_TRUE(got["tls"].toBool());
    EXPECT_TRUE(got["authenticated"].toBool());
    EXPECT_EQ(got["subject"].toString(), "ZEPRALON YEDEKLEME");
    EXPECT_EQ(got["mailFrom"].toString(), "yedek@example.com");
    EXPECT_EQ(got["replyTo"].toString(), "yedek@example.com");
    EXPECT_EQ(got["rcptTos"].toArray(), QJsonArray({"bilgi@example.com", "destek@example.com"}));
    EXPECT_EQ(got["fromName"].toString(), "Yedek Şirket");
    EXPECT_TRUE(server.rawMessage(0).startsWith("From: =?utf-8?B?")) << server.rawMessage(0).left(200).toStdString();
    const QJsonObject text = got["body"]["parts"][0]["parts"][0]["parts"][0].toObject();
    EXPECT_EQ(text["contentType"].toString(), "text/plain");
    EXPECT_EQ(text["text"].toString(), kBody);

    // The throttle's time is saved, and with it the password, enciphered.
    const QByteArray saved = testing_support::readBytes(dir.file("ayar.ini"));
    EXPECT_TRUE(saved.contains("BILDIRIM_SON_HATA_TARIHI=15.03.2024 10:30:00")) << saved.constData();
    EXPECT_FALSE(saved.contains(kNotificationPassword.toUtf8())) << saved.constData();
    EXPECT_TRUE(saved.contains("MAIL_KULLANICI_PAROLA=ENC:")) << saved.constData();

    // A second failure within the hour sends none; the enciphered password still logs in.
    now = notificationAt(15, 11, 0);
    module.HataBildirimGonder(kBody);
    EXPECT_FALSE(server.waitForMessages(2, 1500));
    now = notificationAt(15, 11, 30);
    QString error;
    EXPECT_TRUE(module.MailBildirimGonder("TEST", "Test mesajı.", error)) << error.toStdString();
    EXPECT_EQ(error, "");
    ASSERT_TRUE(server.waitForMessages(2, 5000));
    EXPECT_EQ(server.messages().value(1)["subject"].toString(), "TEST");
}

TEST_F(MailNotification, WithoutTheTestCaTheCertificateIsRefusedAndTheThrottleTimeStays)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &notificationTestCa(), kNotificationUser, kNotificationPassword);
    ASSERT_SERVER(server);
    useSettingsFile(server, false);
    testing_support::CapturedDebugChannel channel(false);

    module.HataBildirimGonder(kBody);
    EXPECT_EQ(stored("BILDIRIM_SON_HATA_TARIHI"), "0");
    EXPECT_TRUE(channel.records.value(0).startsWith("MailBildirimGonder TLS : ")) << channel.records.join('\n').toStdString();
    EXPECT_TRUE(channel.records.value(0).contains("certificate")) << channel.records.join('\n').toStdString();

    QString error;
    EXPECT_FALSE(module.MailBildirimGonder("TEST", "Test mesajı.", error));
    EXPECT_TRUE(error.startsWith("Hata : 15.03.2024:10:30 ")) << error.toStdString();
    EXPECT_TRUE(error.contains("certificate")) << error.toStdString();
    EXPECT_FALSE(error.contains(kNotificationPassword));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(MailNotification, ARefusedLoginGivesTheErrorTextAndMailSwitchedOffSendsNothing)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &notificationTestCa(), kNotificationUser, kNotificationPassword);
    ASSERT_SERVER(server);
    useSettingsFile(server, true);
    engine::SetMailPassword(*module.FsAyar, "yanlış");
    QString error;
    EXPECT_FALSE(module.MailBildirimGonder("TEST", "Test mesajı.", error));
    EXPECT_TRUE(error.startsWith("Hata : 15.03.2024:10:30 ")) << error.toStdString();

    set("MAIL_OTOMATIK_BILDIRIM", "False");
    error = "önceki";
    EXPECT_FALSE(module.MailBildirimGonder("TEST", "Test mesajı.", error));
    EXPECT_EQ(error, "önceki");
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST_F(MailNotification, WithTlsSwitchedOnAServerWithoutStartTlsIsRefusedAndWithoutItMailGoesPlain)
{
    SmtpTestServer server(SmtpTestServer::Mode::Plain, &notificationTestCa(), kNotificationUser, kNotificationPassword);
    ASSERT_SERVER(server);
    useSettingsFile(server, true);
    QString error;
    EXPECT_FALSE(module.MailBildirimGonder("TEST", "Test mesajı.", error)) << "never falls back to plain";
    EXPECT_TRUE(error.startsWith("Hata : 15.03.2024:10:30 ")) << error.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());

    set("MAIL_SSL_KULLAN", "False");
    EXPECT_TRUE(module.MailBildirimGonder("TEST", "Test mesajı.", error)) << error.toStdString();
    ASSERT_TRUE(server.waitForMessages(1, 5000));
    EXPECT_FALSE(server.messages()[0]["tls"].toBool());
    EXPECT_TRUE(server.messages()[0]["authenticated"].toBool());
}

TEST_F(MailNotification, ASnapshotDecidesWhetherAndWhereMailGoesAndTheFileAndTheStoreStay)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &notificationTestCa(), kNotificationUser, kNotificationPassword);
    ASSERT_SERVER(server);
    useSettingsFile(server, true);
    const std::unique_ptr<TQoStorage> snapshot = module.FsAyar->Snapshot();
    QString error = "önceki";
    snapshot->SetStoredValue("MAIL_OTOMATIK_BILDIRIM", false);
    EXPECT_FALSE(module.MailBildirimGonder(*snapshot, "TEST", "Test mesajı.", error)) << "switched off on the form";
    EXPECT_EQ(error, "önceki");

    // The live settings can no longer send; the snapshot holds the form's working values.
    set("MAIL_OTOMATIK_BILDIRIM", "False");
    engine::SetMailPassword(*module.FsAyar, "yanlış");
    module.FsAyar->SaveValues();
    const QByteArray before = testing_support::readBytes(dir.file("ayar.ini"));
    snapshot->SetStoredValue("MAIL_OTOMATIK_BILDIRIM", true);
    snapshot->SetStoredValue("MAIL_POSTA_LIST", "test@example.com");
    snapshot->SetStoredValue("MAIL_ADRESI", "form@example.com");
    engine::SetMailPassword(*snapshot, kNotificationPassword);

    EXPECT_TRUE(module.MailBildirimGonder(*snapshot, "TEST", "Test mesajı.", error)) << error.toStdString();
    EXPECT_EQ(error, "");
    ASSERT_TRUE(server.waitForMessages(1, 5000)) << server.log().toStdString();
    const QJsonObject got = server.messages().value(0);
    EXPECT_TRUE(got["authenticated"].toBool());
    EXPECT_EQ(got["subject"].toString(), "TEST");
    EXPECT_EQ(got["mailFrom"].toString(), "form@example.com");
    EXPECT_EQ(got["rcptTos"].toArray(), QJsonArray({"test@example.com"}));

    EXPECT_EQ(testing_support::readBytes(dir.file("ayar.ini")), before);
    EXPECT_EQ(stored("MAIL_OTOMATIK_BILDIRIM"), "False");
    EXPECT_EQ(stored("MAIL_POSTA_LIST"), "bilgi@example.com; destek@example.com,");
    EXPECT_EQ(engine::MailPassword(*module.FsAyar), "yanlış");
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_SERVER
