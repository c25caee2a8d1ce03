// The SMTP client against a real aiosmtpd server on loopback: STARTTLS with login, implicit TLS, plain,
// certificate checks with the test CA, a refused login, a server that does not offer STARTTLS and one that
// never answers.

#include "SmtpClient.h"
#include "SmtpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <gtest/gtest.h>

using testing_support::SmtpTestServer;
using testing_support::TempDir;
using testing_support::TestCa;

namespace {

const QString kSmtpUser = QStringLiteral("yedek");
const QString kSmtpPassword = QStringLiteral("Gizli-Şifre 1");
const QString kBody =
    QStringLiteral("Yedekleme sırasında hata oluştu.\r\nHata Mesajı: Disk dolu\r\nYedekleme Adı: Günlük");

// One test CA for the whole binary: making keys costs a little each time.
const TestCa& smtpTestCa()
{
    static const TestCa ca;
    return ca;
}

net::MailMessage notification()
{
    net::MailMessage m;
    m.fromAddress = QStringLiteral("yedek@example.com");
    m.fromName = QStringLiteral("Yedek Şirket");
    m.replyTo = m.fromAddress;
    m.recipients = {QStringLiteral("bilgi@example.com"), QStringLiteral("destek@example.com")};
    m.subject = QStringLiteral("ZEPRALON YEDEKLEME");
    m.body = kBody;
    return m;
}

net::SmtpServer smtpServerFor(const SmtpTestServer& server, net::SmtpSecurity security, bool trustTestCa = true)
{
    net::SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.userName = kSmtpUser;
    s.password = kSmtpPassword;
    s.security = security;
    if (trustTestCa)
        s.tls.caFile = smtpTestCa().caFile();
    s.connectTimeout = std::chrono::milliseconds(10000);
    s.stallTimeout = std::chrono::milliseconds(10000);
    return s;
}

QStringList strings(const QJsonValue& array)
{
    QStringList list;
    for (const QJsonValue& v : array.toArray())
        list << v.toString();
    return list;
}

QString smtpDescribe(const net::TransferResult& r)
{
    return QStringLiteral("code %1: %2").arg(r.curlCode).arg(r.errorText);
}

#define ASSERT_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

} // namespace

TEST(SmtpClient, AMailThroughStartTlsWithLoginArrivesWhole)
{
    ASSERT_TRUE(smtpTestCa().isValid()) << smtpTestCa().errorText().toStdString();
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &smtpTestCa(), kSmtpUser, kSmtpPassword);
    ASSERT_SERVER(server);
    TempDir dir;
    const QByteArray attachment = QByteArray("rapor satırı\r\n").repeated(3000) + QByteArray(1, '\0');
    testing_support::writeBytes(dir.file("rapor ğ.txt"), attachment);
    net::MailMessage m = notification();
    m.attachments = {dir.file("rapor ğ.txt"), dir.file("missing.txt")};

    const net::TransferResult result = net::sendMail(smtpServerFor(server, net::SmtpSecurity::StartTls), m);
    ASSERT_TRUE(result.ok) << smtpDescribe(result).toStdString() << server.log().toStdString();
    ASSERT_TRUE(server.waitForMessages(1, 5000));
    const QJsonObject got = server.messages().value(0);

    EXPECT_TRUE(got["tls"].toBool());
    EXPECT_TRUE(got["authenticated"].toBool());
    EXPECT_EQ(got["mailFrom"].toString(), m.fromAddress);
    EXPECT_EQ(strings(got["rcptTos"]), m.recipients);
    EXPECT_EQ(got["subject"].toString(), m.subject);
    EXPECT_EQ(got["fromName"].toString(), QStringLiteral("Yedek Şirket"));
    EXPECT_EQ(got["fromAddress"].toString(), m.fromAddress);
    EXPECT_EQ(got["replyTo"].toString(), m.fromAddress);
    EXPECT_EQ(got["to"].toString(), m.recipients.join(QStringLiteral(", ")));
    EXPECT_FALSE(got["date"].toString().isEmpty());
    EXPECT_TRUE(got["messageId"].toString().endsWith(QStringLiteral("@example.com>")));
    EXPECT_TRUE(got["defects"].toArray().isEmpty()) << QJsonDocument(got["defects"].toArray()).toJson().toStdString();
    // The sender's name is encoded and put before the address without a blank.
    EXPECT_TRUE(server.rawMessage(0).startsWith(
        "From: =?utf-8?B?" + QStringLiteral("Yedek Şirket").toUtf8().toBase64() + "?=<yedek@example.com>\r\n"))
        << server.rawMessage(0).left(300).toStdString();

    // mixed → related (type multipart/alternative) → alternative → text/plain; then the existing attachment.
    const QJsonObject mixed = got["body"].toObject();
    EXPECT_EQ(mixed["contentType"].toString(), QStringLiteral("multipart/mixed"));
    const QJsonArray top = mixed["parts"].toArray();
    ASSERT_EQ(top.size(), 2);
    const QJsonObject related = top[0].toObject();
    EXPECT_EQ(related["contentType"].toString(), QStringLiteral("multipart/related"));
    EXPECT_EQ(related["typeParam"].toString(), QStringLiteral("multipart/alternative"));
    EXPECT_EQ(related["charset"].toString(), QStringLiteral("utf-8"));
    ASSERT_EQ(related["parts"].toArray().size(), 1);
    const QJsonObject alternative = related["parts"].toArray()[0].toObject();
    EXPECT_EQ(alternative["contentType"].toString(), QStringLiteral("multipart/alternative"));
    EXPECT_EQ(alternative["charset"].toString(), QStringLiteral("utf-8"));
    ASSERT_EQ(alternative["parts"].toArray().size(), 1);
    const QJsonObject text = alternative["parts"].toArray()[0].toObject();
    EXPECT_EQ(text["contentType"].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(text["charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(text["text"].toString(), kBody);
    const QJsonObject file = top[1].toObject();
    EXPECT_EQ(file["filename"].toString(), QStringLiteral("rapor ğ.txt"));
    EXPECT_EQ(QByteArray::fromBase64(file["data"].toString().toLatin1()), attachment);
}

TEST(SmtpClient, AnHtmlBodyGoesAsHtmlWithAPlainStandIn)
{
    SmtpTestServer server(SmtpTestServer::Mode::Plain, nullptr, QString(), QString());
    ASSERT_SERVER(server);
    net::MailMessage m = notification();
    m.body = QStringLiteral("<HTML><body><b>Yedek</b> alınamadı</body></HTML>");
    net::SmtpServer plain = smtpServerFor(server, net::SmtpSecurity::None);
    plain.userName.clear();
    const net::TransferResult result = net::sendMail(plain, m);
    ASSERT_TRUE(result.ok) << smtpDescribe(result).toStdString();
    ASSERT_TRUE(server.waitForMessages(1, 5000));
    const QJsonArray texts = server.messages()[0]["body"].toObject()["parts"].toArray()[0].toObject()["parts"]
                                 .toArray()[0].toObject()["parts"].toArray();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].toObject()["contentType"].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(texts[0].toObject()["text"].toString(), QStringLiteral("HTML MESSAGE"));
    EXPECT_EQ(texts[1].toObject()["contentType"].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(texts[1].toObject()["text"].toString(), m.body);
}

TEST(SmtpClient, ImplicitTlsAndPlainSessionsLogInAndDeliver)
{
    struct Case {
        SmtpTestServer::Mode mode;
        net::SmtpSecurity security;
        bool tls;
    };
    const Case cases[] = {
        {SmtpTestServer::Mode::ImplicitTls, net::SmtpSecurity::ImplicitTls, true},
        {SmtpTestServer::Mode::Plain, net::SmtpSecurity::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SmtpTestServer server(c.mode, &smtpTestCa(), kSmtpUser, kSmtpPassword);
        ASSERT_SERVER(server);
        const net::TransferResult result = net::sendMail(smtpServerFor(server, c.security), notification());
        ASSERT_TRUE(result.ok) << smtpDescribe(result).toStdString() << server.log().toStdString();
        ASSERT_TRUE(server.waitForMessages(1, 5000));
        const QJsonObject got = server.messages()[0];
        EXPECT_EQ(got["tls"].toBool(), c.tls);
        EXPECT_TRUE(got["authenticated"].toBool());
        EXPECT_EQ(got["subject"].toString(), QStringLiteral("ZEPRALON YEDEKLEME"));
    }
}

TEST(SmtpClient, TheSecurityFollowsTheTlsSwitchAndThePort)
{
    EXPECT_EQ(net::smtpSecurityFor(false, 25), net::SmtpSecurity::None);
    EXPECT_EQ(net::smtpSecurityFor(false, 465), net::SmtpSecurity::None);
    EXPECT_EQ(net::smtpSecurityFor(true, 25), net::SmtpSecurity::StartTls);
    EXPECT_EQ(net::smtpSecurityFor(true, 587), net::SmtpSecurity::StartTls);
    EXPECT_EQ(net::smtpSecurityFor(true, 465), net::SmtpSecurity::ImplicitTls);
}

TEST(SmtpClient, TheCertificateIsRefusedWithoutTheTestCaAndTheErrorSaysWhy)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &smtpTestCa(), kSmtpUser, kSmtpPassword);
    ASSERT_SERVER(server);
    TempDir dir;
    testing_support::writeBytes(dir.file("not-a-ca.pem"), "no certificate here\n");
    struct Case {
        const char* what;
        QString caFile;
        int code;
        QString textHas;
    };
    const Case cases[] = {
        {"system store only", QString(), CURLE_PEER_FAILED_VERIFICATION, QStringLiteral("certificate")},
        {"missing CA file", dir.file("missing.pem"), CURLE_SSL_CACERT_BADFILE, dir.file("missing.pem")},
        {"CA file without a certificate", dir.file("not-a-ca.pem"), CURLE_SSL_CACERT_BADFILE,
         QStringLiteral("holds no certificate")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::SmtpServer settings = smtpServerFor(server, net::SmtpSecurity::StartTls, false);
        settings.tls.caFile = c.caFile;
        const net::TransferResult result = net::sendMail(settings, notification());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.tlsFailure);
        EXPECT_EQ(result.curlCode, c.code) << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains(c.textHas)) << result.errorText.toStdString();
        EXPECT_FALSE(result.errorText.contains(kSmtpPassword));
    }
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClient, ACertificateForAnotherHostIsRefusedEvenFromATrustedCa)
{
    SmtpTestServer server(SmtpTestServer::Mode::ImplicitTls, &smtpTestCa(), kSmtpUser, kSmtpPassword, true);
    ASSERT_SERVER(server);
    const net::TransferResult result = net::sendMail(smtpServerFor(server, net::SmtpSecurity::ImplicitTls), notification());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.tlsFailure);
    EXPECT_EQ(result.curlCode, CURLE_PEER_FAILED_VERIFICATION) << result.errorText.toStdString();
    EXPECT_TRUE(result.errorText.contains(QLatin1String("127.0.0.1"))) << result.errorText.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClient, AWrongPasswordIsRefused)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &smtpTestCa(), kSmtpUser, kSmtpPassword);
    ASSERT_SERVER(server);
    net::SmtpServer settings = smtpServerFor(server, net::SmtpSecurity::StartTls);
    settings.password = QStringLiteral("yanlış");
    const net::TransferResult result = net::sendMail(settings, notification());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.tlsFailure);
    EXPECT_EQ(result.curlCode, CURLE_LOGIN_DENIED) << result.errorText.toStdString();
    EXPECT_FALSE(result.errorText.contains(settings.password));
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClient, RequiredStartTlsNeverFallsBackToPlain)
{
    SmtpTestServer server(SmtpTestServer::Mode::Plain, nullptr, kSmtpUser, kSmtpPassword);
    ASSERT_SERVER(server);
    const net::TransferResult result = net::sendMail(smtpServerFor(server, net::SmtpSecurity::StartTls), notification());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.tlsFailure);
    EXPECT_EQ(result.curlCode, CURLE_USE_SSL_FAILED) << result.errorText.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
}

TEST(SmtpClient, AServerThatNeverAnswersFailsWithinTheTimeOut)
{
    // The kernel accepts connections on a listening socket; nobody ever reads or writes on them.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    for (net::SmtpSecurity security : {net::SmtpSecurity::StartTls, net::SmtpSecurity::ImplicitTls}) {
        SCOPED_TRACE(int(security));
        net::SmtpServer settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = silent.serverPort();
        settings.security = security;
        settings.connectTimeout = std::chrono::milliseconds(1000);
        settings.stallTimeout = std::chrono::milliseconds(1000);
        QElapsedTimer timer;
        timer.start();
        const net::TransferResult result = net::sendMail(settings, notification());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.curlCode, CURLE_OPERATION_TIMEDOUT) << result.errorText.toStdString();
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

TEST(SmtpClient, AnUnusableServerOrMessageFailsBeforeConnecting)
{
    net::SmtpServer settings;
    settings.host = QStringLiteral("   ");
    EXPECT_EQ(net::sendMail(settings, notification()).curlCode, CURLE_URL_MALFORMAT);
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = 70000;
    EXPECT_EQ(net::sendMail(settings, notification()).curlCode, CURLE_URL_MALFORMAT);
    settings.port = 25;
    net::MailMessage m = notification();
    m.recipients.clear();
    const net::TransferResult result = net::sendMail(settings, m);
    EXPECT_EQ(result.curlCode, CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_FALSE(result.errorText.isEmpty());
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_SERVER
