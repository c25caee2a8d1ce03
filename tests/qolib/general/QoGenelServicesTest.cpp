// The general component's outside services against real servers on loopback: web requests and JSON, the
// virtual PBX call and the ERP SDK client (the loopback HTTP(S) server), mail (the loopback SMTP server) and SMS
// (a fake sender, FakeKaltrevo*, in place of the outside SMS program), and the mail and SMS templates.

#include "QoGenelU.h"
#include "QoGenelWeb.h"

#include "Encoding.h"
#include "Exceptions.h"
#include "GeneralTestSupport.h"
#include "HelperQo.h"
#include "HttpClient.h"
#include "HttpTestServer.h"
#include "MemoryDataSet.h"
#include "SmtpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

using testing_support::HttpTestServer;
using testing_support::SmtpTestServer;
using testing_support::TempDir;
using testing_support::TestCa;

namespace {

const TestCa& servicesTestCa()
{
    static const TestCa ca;
    return ca;
}

// A loopback port that nothing listens on.
int deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// The process-wide CA file set to the test CA for the object's life.
class ScopedTestCaFile {
public:
    ScopedTestCaFile() { net::setDefaultCaFile(servicesTestCa().caFile()); }
    ~ScopedTestCaFile() { net::setDefaultCaFile(QString()); }
};

// A general component whose messages are caught by its hook.
class ServicesComponent : public ::testing::Test {
protected:
    ServicesComponent()
    {
        g.FOnMessageHook = [this](bool& accept, TQoGenelCmp::TMesajHookType, const QString& text, int&) {
            accept = true;
            shown << text;
        };
    }

    ScopedProgramFolder program;
    TQoGenelCmp g;
    QStringList shown;
};

#define ASSERT_HTTP_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()

} // namespace

// ---------------------------------------------------------------- web requests and JSON

class WebRequests : public ServicesComponent {
protected:
    void SetUp() override { ASSERT_TRUE(servicesTestCa().isValid()) << servicesTestCa().errorText().toStdString(); }
    ScopedTestCaFile caFile;
};

TEST_F(WebRequests, GetAndPostCarryTheirBodiesAndNoCacheHeaders)
{
    HttpTestServer server(servicesTestCa());
    ASSERT_HTTP_SERVER(server);
    server.setReply(QStringLiteral("/data"), 200, QStringLiteral("cevap ğüş").toUtf8(), {},
                    {{"Content-Type", "text/plain; charset=utf-8"}});

    EXPECT_EQ(g.HTTPGetData(server.origin() + QStringLiteral("/data?q=1"), false, 5000), QStringLiteral("cevap ğüş"));
    EXPECT_EQ(g.HTTPPostData(server.origin() + QStringLiteral("/data"), QStringLiteral("{\"ad\":\"Şule\"}"), true, 5000),
              QStringLiteral("cevap ğüş"));
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0]["method"].toString(), "GET");
    EXPECT_EQ(requests[0]["path"].toString(), "/data?q=1");
    EXPECT_EQ(requests[1]["method"].toString(), "POST");
    EXPECT_EQ(requests[1]["body"].toString(), QStringLiteral("{\"ad\":\"Şule\"}"));
    for (const QJsonObject& request : requests) {
        EXPECT_EQ(request["headers"]["pragma"].toString(), "no-cache");
        EXPECT_EQ(request["headers"]["cache-control"].toString(), "no-cache");
    }
}

TEST_F(WebRequests, FailedRequestsRaise)
{
    HttpTestServer server(servicesTestCa());
    ASSERT_HTTP_SERVER(server);
    server.setReply(QStringLiteral("/broken"), 500, "no");
    EXPECT_THROW(g.HTTPGetData(server.origin() + QStringLiteral("/broken"), true, 5000), qo::EHTTPRequestError);
    EXPECT_THROW(g.HTTPPostData(server.origin() + QStringLiteral("/broken"), QStringLiteral("x"), true, 5000),
                 qo::EHTTPRequestError);
    const QString dead = QStringLiteral("https://127.0.0.1:%1/").arg(deadPort());
    EXPECT_THROW(g.HTTPGetData(dead, true, 5000), qo::EHTTPRequestError);
}

TEST_F(WebRequests, FormPostsSendExistingFilesAndTurnBreaksIntoLines)
{
    HttpTestServer server(servicesTestCa());
    ASSERT_HTTP_SERVER(server);
    server.setReply(QStringLiteral("/upload"), 200, "a<br>b");
    TempDir dir;
    testing_support::writeBytes(dir.file("fatura.pdf"), "%PDF-1.4 test");

    const QString reply = g.PostDataToServer(server.origin() + QStringLiteral("/upload"),
                                             {QStringLiteral("ad=Ali=Veli"), QStringLiteral("file_doc=") + dir.file("fatura.pdf"),
                                              QStringLiteral("file_eksik=") + dir.file("eksik.pdf")},
                                             true);
    EXPECT_EQ(reply, QStringLiteral("a\r\nb"));
    ASSERT_EQ(server.requests().size(), 1);
    const QJsonArray parts = server.requests()[0]["parts"].toArray();
    ASSERT_EQ(parts.size(), 2) << QJsonDocument(server.requests()[0]).toJson().toStdString();
    EXPECT_EQ(parts[0]["name"].toString(), "ad");
    EXPECT_EQ(parts[0]["value"].toString(), "Ali=Veli");
    EXPECT_EQ(parts[1]["name"].toString(), "file_doc");
    EXPECT_EQ(parts[1]["filename"].toString(), "fatura.pdf");
    EXPECT_EQ(parts[1]["size"].toInt(), 13);

    const QString dead = g.PostDataToServer(QStringLiteral("https://127.0.0.1:%1/").arg(deadPort()), {}, true);
    EXPECT_TRUE(dead.startsWith(QStringLiteral("CONNECTIONERROR"))) << qPrintable(dead);
    EXPECT_GT(dead.length(), 15);
}

TEST(QoGenelWeb, JsonValuesByPath)
{
    const QString json = QStringLiteral(
        R"({"a":{"b":"metin","n":12.5,"t":true,"z":null,"o":{"x":[1,2]}},"l":["s",{"k":"v"}],"ş":"ğ"})");
    const struct {
        const char* path;
        QString value;
    } cases[] = {
        {"a.b", QStringLiteral("metin")},
        {"a.n", QStringLiteral("12.5")},
        {"a.t", QStringLiteral("true")},
        {"a.z", QString()},
        {"a.o", QStringLiteral("{\"x\":[1,2]}")},
        {"a.o.x[1]", QStringLiteral("2")},
        {"l[0]", QStringLiteral("s")},
        {"l[1].k", QStringLiteral("v")},
        {"l[2]", QString()},
        {"l[x]", QString()},
        {"a.missing", QString()},
        {"a..b", QString()},
        {"a.b.c", QString()},
        {"ş", QStringLiteral("ğ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qo::JsonValue(json, QString::fromUtf8(c.path)), c.value) << c.path;
    EXPECT_EQ(qo::JsonValue(QStringLiteral("{bozuk"), QStringLiteral("a")), QString());
    EXPECT_EQ(qo::JsonValue(QString(), QStringLiteral("a")), QString());
}

TEST(QoGenelWeb, DeepJsonRaisesAClearErrorInsteadOfExhaustingTheStack)
{
    const auto nested = [](int levels, const QString& inner = QStringLiteral("1")) {
        QString text;
        for (int i = 0; i < levels; ++i)
            text += i % 2 ? QStringLiteral("[") : QStringLiteral("{\"a\":");
        text += inner;
        for (int i = levels - 1; i >= 0; --i)
            text += i % 2 ? QStringLiteral("]") : QStringLiteral("}");
        return text;
    };
    for (const int levels : {100000, 1000000, 513}) {
        SCOPED_TRACE(levels);
        for (const char* path : {"", "a", "a[0].a"}) {
            try {
                qo::JsonValue(nested(levels), QString::fromLatin1(path));
                ADD_FAILURE() << "no error";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The JSON text nests arrays and objects deeper than 512 levels"));
            }
        }
    }
    // The limit itself is read, and brackets inside strings are no nesting.
    const QString deepest = nested(512);
    EXPECT_EQ(qo::JsonValue(deepest, QString()), deepest);
    EXPECT_EQ(qo::JsonValue(deepest, QStringLiteral("a[0].a[0]")), nested(508));
    const QString brackets = QString(2000, u'[') + QStringLiteral("\\\"") + QString(2000, u'{');
    EXPECT_EQ(qo::JsonValue(nested(3, u'"' + brackets + u'"'), QStringLiteral("a[0].a")),
              QString(brackets).replace(QStringLiteral("\\\""), QStringLiteral("\"")));
}

TEST(QoGenelWeb, FlatJsonBecomesNameValueLinesAndIntegratorNames)
{
    const std::unique_ptr<TStringList> lines = qo::ParseSimpleJson(QStringLiteral("{\"a\":\"1\",\"b\":\"2\"}"));
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ(lines->Text(), QStringLiteral("a=1\r\nb=2\r\n"));

    const QString names[] = {QString(), "DTP", "EDM", "IZIBIZ", "QNB", "SUPER", QString()};
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(qo::EDevletEntegratorStr(i), names[i]) << i;
    EXPECT_EQ(qo::EDevletEntegratorStr(-1), QString());
}

// ---------------------------------------------------------------- the virtual PBX

TEST_F(WebRequests, PbxCallsSendTheNumbersDigitsAndReturnTheCallsId)
{
    HttpTestServer server(servicesTestCa());
    ASSERT_HTTP_SERVER(server);
    server.setReply(QStringLiteral("/call"), 200, R"({"status":"ok","uniqueId":"1700.42"})");
    server.setReply(QStringLiteral("/unknown"), 200, R"({"uniqueId":"<unknown>"})");

    EXPECT_EQ(g.SanalSantralCagri(server.origin() + QStringLiteral("/call?to=[PHONE]&ext=12"),
                                  QStringLiteral("+90 (532) 123 45 67")),
              QStringLiteral("1700.42"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0]["path"].toString(), "/call?to=905321234567&ext=12");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QStringLiteral("Telefon çağrısı isteği gönderildi.\r\n"
                                       "Çağrı başlatılmadı ise ayarlarını kontrol ediniz ya da tekrar deneyiniz."));

    EXPECT_EQ(g.SanalSantralCagri(server.origin() + QStringLiteral("/unknown?to=[PHONE]"), QStringLiteral("1")),
              QString());

    shown.clear();
    EXPECT_EQ(g.SanalSantralCagri(QStringLiteral("https://127.0.0.1:%1/call?to=[PHONE]").arg(deadPort()),
                                  QStringLiteral("5321234567")),
              QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral(
        "Sanal santral bağlantısı yapılamadı. API linkinin doğruluğunu kontrol ediniz.\r\n")))
        << qPrintable(shown[0]);
}

TEST_F(WebRequests, TheKobikomBranchPostsAFormWithTheKeyAsAHeader)
{
    HttpTestServer server(servicesTestCa());
    ASSERT_HTTP_SERVER(server);
    server.setReply(QStringLiteral("/click"), 200, R"({"uniqueId":"k-7"})");
    const QString api = server.origin() + QStringLiteral("/click{\"ApiKey\":\"KEY1\",\"phone\":\"[PHONE]\",\"ext\":\"12\"}");

    // Without the provider's domain set, the address is an ordinary GET.
    g.SanalSantralCagri(api, QStringLiteral("0532 123 45 67"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0]["method"].toString(), "GET");

    g.SetKobikomDomain(QStringLiteral("127.0.0.1"));
    shown.clear();
    EXPECT_EQ(g.SanalSantralCagri(api, QStringLiteral("0532 123 45 67")), QStringLiteral("k-7"));
    ASSERT_EQ(server.requests().size(), 2);
    const QJsonObject request = server.requests()[1];
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/click");
    EXPECT_EQ(request["headers"]["api"].toString(), "KEY1");
    EXPECT_EQ(request["form"].toObject(), QJsonObject({{"phone", "05321234567"}, {"ext", "12"}}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Kobikom telefon çağrısı isteği gönderildi.\r\n")));

    shown.clear();
    g.SanalSantralCagri(QStringLiteral("https://127.0.0.1:%1/x{\"ApiKey\":\"K\"}").arg(deadPort()), QStringLiteral("1"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Kobikom Sanal santral bağlantısı yapılamadı.")));
}

// ---------------------------------------------------------------- the ERP SDK client

class SdkClient : public ServicesComponent {
protected:
    void SetUp() override
    {
        ASSERT_HTTP_SERVER(server);
        g.SetDBServer(QStringLiteral("127.0.0.1\\SQLEXPRESS"));
        g.Server_UpdatePort = QString::number(server.port());
        g.SetLoginUserName(QStringLiteral("ahmet"));
    }
    void answer(const QString& text) { server.setReply(QStringLiteral("/"), 200, text.toUtf8().toBase64()); }
    // The command text of the last request, from its DATA field.
    QString lastCommand() const
    {
        const QJsonObject form = server.requests().value(server.requests().size() - 1)["form"].toObject();
        return QString::fromUtf8(QByteArray::fromBase64(form["DATA"].toString().toLatin1()));
    }

    HttpTestServer server;
    net::HttpClient client;
};

TEST_F(SdkClient, LoginSendsThePasswordDigestAndTheDeveloperPassword)
{
    answer(QStringLiteral("1|ABC"));
    g.LoginUserPass = QStringLiteral("gizli şifre 1"); // not 32 characters: sent as its MD5
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(rtl::toCp1254(g.LoginUserPass), QCryptographicHash::Md5).toHex())
            .toUpper();
    EXPECT_EQ(g.SDK_Login(client), QStringLiteral("ABC"));
    EXPECT_EQ(lastCommand(), QStringLiteral("command=wlogin&username=ahmet&password=") + digest +
                                 QStringLiteral("&devCode=KT86357&devPass=7C0D2"));

    const struct {
        QString password;
        int edition;
        QString sentPassword;
        const char* devPass;
    } cases[] = {
        {QString(32, u'F'), 1, QString(32, u'F'), "B35A8"},
        {QString(31, u'F'), 7,
         QString::fromLatin1(QCryptographicHash::hash(QByteArray(31, 'F'), QCryptographicHash::Md5).toHex()).toUpper(),
         "6E17F"},
    };
    for (const auto& c : cases) {
        g.LoginUserPass = c.password;
        g.SetSDKEdition(c.edition);
        g.SDK_Login(client);
        EXPECT_EQ(lastCommand(), QStringLiteral("command=wlogin&username=ahmet&password=") + c.sentPassword +
                                     QStringLiteral("&devCode=KT86357&devPass=") + QLatin1String(c.devPass));
    }
    answer(QStringLiteral("0|x"));
    EXPECT_EQ(g.SDK_Login(client), QString());
}

TEST_F(SdkClient, DataCommandsPostTheirTextsAndReturnTheDecodedReply)
{
    using UrlMethod = QString (TQoGenelCmp::*)(const QString&, const QString&, const QString&, const QString&) const;
    using Command = QString (TQoGenelCmp::*)(net::HttpClient&, const QString&, const QString&, const QString&,
                                             const QString&) const;
    const struct {
        UrlMethod url;
        Command command;
        const char* name;
    } cases[] = {
        {&TQoGenelCmp::_SDK_GetFaturaUrl, &TQoGenelCmp::SDK_FaturaKaydet, "postxml_fatura"},
        {&TQoGenelCmp::_SDK_GetFaturaIptalUrl, &TQoGenelCmp::SDK_FaturaIptal, "postxml_faturaiptal"},
        {&TQoGenelCmp::_SDK_GetSiparisUrl, &TQoGenelCmp::SDK_SiparisKaydet, "postxml_siparis"},
        {&TQoGenelCmp::_SDK_StokUrl, &TQoGenelCmp::SDK_StokKaydet, "postxml_stok"},
        {&TQoGenelCmp::_SDK_GetIrsaliyeUrl, &TQoGenelCmp::SDK_IrsaliyeKaydet, "postxml_irsaliye"},
        {&TQoGenelCmp::_SDK_GetIrsaliyeIptalUrl, &TQoGenelCmp::SDK_IrsaliyeIptal, "postxml_irsaliyeiptal"},
        {&TQoGenelCmp::_SDK_CariUrl, &TQoGenelCmp::SDK_CariKaydet, "postxml_cari"},
        {&TQoGenelCmp::_SDK_CariHrUrl, &TQoGenelCmp::SDK_CariHrKaydet, "postxml_carihrk"},
        {&TQoGenelCmp::_SDK_CariHrIptalUrl, &TQoGenelCmp::SDK_CariHrkIptal, "postxml_carihrkiptal"},
        {&TQoGenelCmp::_SDK_TeklifUrl, &TQoGenelCmp::SDK_TeklifKaydet, "postxml_teklif"},
    };
    const QString xml = QStringLiteral("<FATURA>\r\n<AD>Şirket & Oğul</AD>\n</FATURA>");
    const QString expectedXml = QStringLiteral("<FATURA> <AD>Şirket & Oğul</AD>\n</FATURA>");
    answer(QStringLiteral("1|kaydedildi ğ"));
    for (const auto& c : cases) {
        const QString text = QStringLiteral("&tpwd=T1&command=") + QLatin1String(c.name) +
                             QStringLiteral("&sirketKodu=01&calismaYili=2024&xmlValue=") + expectedXml + u'&';
        EXPECT_EQ((g.*c.url)(QStringLiteral("T1"), xml, QStringLiteral("01"), QStringLiteral("2024")), text) << c.name;
        EXPECT_EQ((g.*c.command)(client, QStringLiteral("T1"), xml, QStringLiteral("01"), QStringLiteral("2024")),
                  QStringLiteral("1|kaydedildi ğ"))
            << c.name;
        EXPECT_EQ(lastCommand(), text) << c.name;
    }

    const QString balances = QStringLiteral("&tpwd=T1&command=get_caribakiyeler&sirketKodu=01&calismaYili=2024"
                                            "&ekSart=KOD='1'\r\nAND 1=1&fieldList=KOD,BAKIYE&XMLCData=1&");
    EXPECT_EQ(g.SDK_CariBakiyeleri(client, QStringLiteral("T1"), QStringLiteral("01"), QStringLiteral("2024"),
                                   QStringLiteral("KOD='1'\r\nAND 1=1"), QStringLiteral("KOD,BAKIYE")),
              QStringLiteral("1|kaydedildi ğ"));
    EXPECT_EQ(lastCommand(), balances);
    g.SDK_Logout(client, QStringLiteral("T1"));
    EXPECT_EQ(lastCommand(), QStringLiteral("command=wlogout&tPwd=T1"));
}

TEST_F(SdkClient, GetMessagesAndFailures)
{
    answer(QStringLiteral("tamam"));
    server.setReply(QStringLiteral("/getdata.html"), 200, QByteArray("dGFt\r\nYW0="));
    EXPECT_EQ(g._SDK_HttpMessage(client, QStringLiteral("command=x"), TQoGenelCmp::HTTP_GET, 5), QStringLiteral("tamam"));
    EXPECT_EQ(server.requests().last()["path"].toString(),
              QStringLiteral("/getdata.html?") + QString::fromLatin1(QByteArray("command=x").toBase64()));

    g.Server_UpdatePort = QString::number(deadPort());
    LastErrorMessage.clear();
    g.LoginUserPass = QStringLiteral("parola");
    EXPECT_EQ(g.SDK_Login(client), QString());
    EXPECT_FALSE(LastErrorMessage.isEmpty());
    EXPECT_NE(LastErrorNo, 0);
    EXPECT_EQ(g.SDK_FaturaKaydet(client, "T", "<a/>", "01", "2024"), QString());

    g.SetDBServer(QStringLiteral("SRV\\SQLEXPRESS"));
    g.Server_UpdatePort = QStringLiteral("8080");
    EXPECT_EQ(g._SDK_GetLinkOrj(TQoGenelCmp::HTTP_POST), QStringLiteral("http://SRV:8080/"));
    EXPECT_EQ(g._SDK_GetLinkOrj(TQoGenelCmp::HTTP_GET), QStringLiteral("http://SRV:8080/getdata.html?"));
}

// ---------------------------------------------------------------- mail

namespace {

const QString kMailUser = QStringLiteral("gonderen");
const QString kMailPassword = QStringLiteral("Posta Şifre 9");

// The leaves of a stored message's MIME tree, in order: "type:text" or "type:filename".
QStringList mimeLeaves(const QJsonObject& part)
{
    const QJsonArray parts = part["parts"].toArray();
    if (parts.isEmpty()) {
        const QString type = part["contentType"].toString();
        return {type + u':' + (part.contains("filename") ? part["filename"].toString() : part["text"].toString())};
    }
    QStringList leaves;
    for (const QJsonValue& child : parts)
        leaves << mimeLeaves(child.toObject());
    return leaves;
}

} // namespace

class MailSending : public ServicesComponent {
protected:
    void SetUp() override { ASSERT_TRUE(servicesTestCa().isValid()) << servicesTestCa().errorText().toStdString(); }
    QString send(int port, const QString& password, const QString& body, const QString& name = QStringLiteral("Yedek Şirket"),
                 const QStringList& attachments = {}, bool ssl = true)
    {
        return g.OtmMailGonder(QStringLiteral("127.0.0.1"), name, QStringLiteral("a@x.test"), kMailUser, password,
                               QStringLiteral("a@x.test; b@y.test"), QStringLiteral("Rapor\r\nBcc: c@z.test"), body, port,
                               ssl, attachments);
    }
    ScopedTestCaFile caFile;
};

TEST_F(MailSending, MailsGoThroughStartTlsWithTheirPartsAndAttachments)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &servicesTestCa(), kMailUser, kMailPassword);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    TempDir dir;
    testing_support::writeBytes(dir.file("a.txt"), "birinci");
    testing_support::writeBytes(dir.file("b.pdf"), "%PDF");

    EXPECT_EQ(send(server.port(), kMailPassword, QStringLiteral("Merhaba ğüş")), QString());
    EXPECT_EQ(send(server.port(), kMailPassword, QStringLiteral("<HTML><b>Kalın</b></HTML>"), QStringLiteral("Yedek Şirket"),
                   {dir.file("a.txt"), dir.file("b.pdf")}),
              QString());
    ASSERT_TRUE(server.waitForMessages(2, 5000)) << server.log().toStdString();
    const QJsonObject plain = server.messages()[0];
    EXPECT_TRUE(plain["tls"].toBool());
    EXPECT_TRUE(plain["authenticated"].toBool());
    EXPECT_EQ(plain["fromName"].toString(), "Yedek Şirket");
    EXPECT_EQ(plain["fromAddress"].toString(), "a@x.test");
    EXPECT_EQ(plain["replyTo"].toString(), "a@x.test");
    EXPECT_EQ(plain["rcptTos"].toArray(), QJsonArray({"a@x.test", "b@y.test"}));
    EXPECT_EQ(plain["subject"].toString(), "Rapor  Bcc: c@z.test"); // a line break cannot add a header
    EXPECT_EQ(plain["body"]["contentType"].toString(), "multipart/mixed");
    EXPECT_EQ(mimeLeaves(plain["body"].toObject()), QStringList({QStringLiteral("text/plain:Merhaba ğüş")}));

    const QJsonObject html = server.messages()[1];
    EXPECT_EQ(mimeLeaves(html["body"].toObject()),
              QStringList({QStringLiteral("text/plain:HTML MESSAGE"),
                           QStringLiteral("text/html:<HTML><b>Kalın</b></HTML>"), QStringLiteral("application/octet-stream:a.txt"),
                           QStringLiteral("application/octet-stream:b.pdf")}))
        << QJsonDocument(html["body"].toObject()).toJson().toStdString();
    const QJsonObject alternative = html["body"]["parts"][0]["parts"][0].toObject();
    EXPECT_EQ(alternative["contentType"].toString(), "multipart/alternative");
    for (const QJsonValue& text : alternative["parts"].toArray())
        EXPECT_EQ(text["charset"].toString(), "utf-8");
}

TEST_F(MailSending, FailuresComeBackAsTextsBeginningWithHata)
{
    SmtpTestServer server(SmtpTestServer::Mode::StartTls, &servicesTestCa(), kMailUser, kMailPassword);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    SmtpTestServer otherHost(SmtpTestServer::Mode::StartTls, &servicesTestCa(), kMailUser, kMailPassword, true);
    ASSERT_TRUE(otherHost.isRunning()) << otherHost.errorText().toStdString();

    const QRegularExpression failure(QStringLiteral("^Hata : \\d\\d\\.\\d\\d\\.\\d{4}:\\d\\d:\\d\\d .+"));
    for (const QString& result : {send(server.port(), QStringLiteral("yanlış"), QStringLiteral("x")),
                                  send(otherHost.port(), kMailPassword, QStringLiteral("x")),
                                  send(deadPort(), kMailPassword, QStringLiteral("x"))}) {
        EXPECT_TRUE(failure.match(result).hasMatch()) << qPrintable(result);
        EXPECT_FALSE(result.contains(kMailPassword));
    }
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_TRUE(otherHost.messages().isEmpty());
}

TEST_F(MailSending, WithoutSslTheMailGoesInTheClearFromTheBareAddress)
{
    SmtpTestServer server(SmtpTestServer::Mode::Plain, nullptr, kMailUser, kMailPassword);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    EXPECT_EQ(send(server.port(), kMailPassword, QStringLiteral("düz"), QStringLiteral("   "), {}, false), QString());
    ASSERT_TRUE(server.waitForMessages(1, 5000)) << server.log().toStdString();
    EXPECT_FALSE(server.messages()[0]["tls"].toBool());
    EXPECT_EQ(server.messages()[0]["fromName"].toString(), QString());
    EXPECT_TRUE(server.rawMessage(0).contains("From: a@x.test\r\n")) << server.rawMessage(0).left(300).toStdString();
}

// ---------------------------------------------------------------- SMS

// The fake SMS sender: args are the mode ("ok", "error", "none" or "hang"), the file that records what it got,
// the SMS folder, then the program's own arguments. It records its arguments and the request file's bytes (Base64)
// and writes the result file of its mode.
QO_TEST_CHILD_BEFORE_APPLICATION(FakeKaltrevoSender)
{
    const QString mode = args.value(0), record = args.value(1), smsFolder = args.value(2);
    const QStringList own = args.mid(3);
    if (mode == QLatin1String("ok"))
        testing_support::writeBytes(smsFolder + QStringLiteral("/smsok.txt"), "OK");
    else if (mode == QLatin1String("error"))
        testing_support::writeBytes(smsFolder + QStringLiteral("/smserror.txt"),
                                    rtl::toCp1254(QStringLiteral("CODE=7\r\nDESCRIPTION=Bakiye yetersiz ş\r\n")));
    // The record comes last: once it is there, the sender's work is done.
    testing_support::writeBytes(record, (own.join(u'|') + u'\n').toUtf8() +
                                            testing_support::readBytes(smsFolder + u'/' + own.value(1)).toBase64());
    if (mode == QLatin1String("hang"))
        QThread::sleep(60);
    return 0;
}

class SmsSending : public ServicesComponent {
protected:
    SmsSending()
    {
        // Short waits: the sender gets about three seconds in all before it is ended.
        g.SmsWait = [this](int ms) {
            waits << ms;
            QThread::msleep(std::min(ms, 150));
        };
    }
    QString appFolder() const { return dir.path() + u'/'; }
    QString smsFolder() const { return dir.path() + QStringLiteral("/SMS"); }
    void installSender(const QString& mode)
    {
        testing_support::writeArgumentPassingChildScript(dir.file("kaltrevo"), QStringLiteral("FakeKaltrevoSender"),
                                                         {mode, dir.file("record.txt"), smsFolder()});
    }
    QStringList requestFiles() const { return QDir(smsFolder()).entryList({QStringLiteral("*.txt")}, QDir::Files); }

    TempDir dir;
    QList<int> waits;
};

TEST_F(SmsSending, TheSenderGetsTheRequestFileAndItsResultIsRead)
{
    const struct {
        const char* mode;
        QString result;
    } cases[] = {
        {"ok", QString()},
        {"error", QStringLiteral("Bakiye yetersiz ş")},
        {"none", QStringLiteral("Mesaj gönderilemedi.")},
    };
    // The first wait lasts until the sender has done its work, however slowly it starts.
    g.SmsWait = [this](int ms) {
        waits << ms;
        if (ms == 2000)
            testing_support::waitForFile(dir.file("record.txt"), 15000);
        else
            QThread::msleep(150);
    };
    for (const auto& c : cases) {
        QFile::remove(dir.file("record.txt"));
        installSender(QString::fromLatin1(c.mode));
        EXPECT_EQ(g.OtomatikSMSGonder(dir.path(), QStringLiteral("0532 123 45 67"),
                                      QStringLiteral("Sayın Ağ\r\nŞube & <1>\nçay é")),
                  c.result)
            << c.mode;
        EXPECT_FALSE(QFile::exists(smsFolder() + QStringLiteral("/smsok.txt")));
        EXPECT_FALSE(QFile::exists(smsFolder() + QStringLiteral("/smserror.txt")));
        const QList<QByteArray> record = testing_support::readBytes(dir.file("record.txt")).split('\n');
        ASSERT_EQ(record.size(), 2) << c.mode;
        const QList<QByteArray> arguments = record[0].split('|');
        ASSERT_EQ(arguments.size(), 2);
        EXPECT_EQ(arguments[0], "TOPLUSMS_SILENT");
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{17}\\.txt$")).match(QString::fromLatin1(arguments[1])).hasMatch())
            << arguments[1].constData();
        EXPECT_EQ(QByteArray::fromBase64(record[1]), QByteArray("Sayin Ag Sube &#38;  1  cay \xe9\r\n"
                                                                "0532 123 45 67|0532 123 45 67|\r\n"));
    }
    EXPECT_EQ(waits.value(0), 2000);
}

TEST_F(SmsSending, AHangingSenderIsEndedAndAnotherSenderOfThatNameIsLeftAlone)
{
    installSender(QStringLiteral("hang"));
    QDir().mkpath(smsFolder());
    QProcess other; // another call's sender, of the same name
    other.start(dir.file("kaltrevo"), {QStringLiteral("TOPLUSMS_SILENT"), QStringLiteral("other.txt")});
    ASSERT_TRUE(other.waitForStarted(5000));

    EXPECT_EQ(g.OtomatikSMSGonder(dir.path(), QStringLiteral("5321234567"), QStringLiteral("x")),
              QStringLiteral("Mesaj gönderilemedi."));
    EXPECT_EQ(waits.count(500), 20);
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished(5000);
}

TEST_F(SmsSending, BadNumbersAndAMissingSenderAreReported)
{
    EXPECT_EQ(g.OtomatikSMSGonder(dir.path(), QStringLiteral("abc"), QStringLiteral("x")),
              QStringLiteral("Cep telefonu numarası girilmemiş veya hatalı - abc"));
    EXPECT_FALSE(QFile::exists(smsFolder()));
    EXPECT_TRUE(waits.isEmpty());

    EXPECT_EQ(g.OtomatikSMSGonder(dir.path(), QStringLiteral("5321234567"), QStringLiteral("x")),
              QStringLiteral("Kaltrevo.exe programı bulunamadı. Bu programı Cd nizdeki QO_ARAC klasöründen veya internet "
                             "sitemizden edinebilirsiniz."));
    EXPECT_EQ(requestFiles().size(), 1); // the request stays
}

TEST_F(SmsSending, TheLengthCaptionFollowsTheLongSmsSetting)
{
    const QString text(150, u'a');
    const struct {
        QByteArray settings; // empty: no settings file
        QString caption;
    } cases[] = {
        {QByteArray(), QStringLiteral("-56/160")},
        {"KARAKTERSAYISISERBEST=True\r\n", QStringLiteral("216 karakter 2 SMS")},
        {"KARAKTERSAYISISERBEST=true\r\n", QStringLiteral("-56/160")},
    };
    for (const auto& c : cases) {
        QFile::remove(program.path() + QStringLiteral("smsayar.txt"));
        if (!c.settings.isEmpty())
            testing_support::writeBytes(program.path() + QStringLiteral("smsayar.txt"), c.settings);
        EXPECT_EQ(g.SmsMemoLabelCaption(text, true), c.caption) << c.settings.constData();
    }
    testing_support::writeBytes(program.path() + QStringLiteral("smsayar.txt"), "KARAKTERSAYISISERBEST=True\r\n");
    EXPECT_EQ(g.SmsMemoLabelCaption(QString(), false), QStringLiteral("0 karakter 0 SMS"));
    EXPECT_EQ(g.SmsMemoLabelCaption(QString(160, u'x'), false), QStringLiteral("160 karakter 1 SMS"));
}

// ---------------------------------------------------------------- templates

TEST_F(ServicesComponent, TemplatesTakeFieldTextsFromTheirDatasets)
{
    TJvMemoryData cari;
    cari.FieldDefs().Add(QStringLiteral("ADI"), ftString, 40);
    cari.Open();
    cari.Append();
    cari.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("Ali"));
    cari.Post();
    const QStringList names = {QStringLiteral("cari")};
    const QList<TDataSet*> sets = {&cari};
    const QChar open = u'[', close = u']';

    const struct {
        QString sablon;
        QString result;
    } cases[] = {
        {QStringLiteral("Sayın [CARI.ADI]"), QStringLiteral("Sayın Ali")},
        {QStringLiteral("[cari.ADI] - [CARI.adi]"), QStringLiteral("Ali - Ali")},
        {QStringLiteral("a[X.Y]b"), QStringLiteral("ab")},
        {QStringLiteral("[CARI.SOYADI]!"), QStringLiteral("!")},
        {QStringLiteral("[abc"), QStringLiteral("abc")},
        {QStringLiteral("[[CARI.ADI]"), QStringLiteral("")}, // the reference "[CARI.ADI" names the table "[CARI"
        {QStringLiteral("düz metin"), QStringLiteral("düz metin")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.MakeMailSMSSablon(c.sablon, names, sets, false, open, close), c.result) << qPrintable(c.sablon);

    EXPECT_THROW(g.MakeMailSMSSablon(QStringLiteral("[X.Y]"), names, sets, true, open, close), Exception);
    EXPECT_THROW(g.MakeMailSMSSablon(QStringLiteral("[CARI.YOK]"), names, sets, true, open, close), Exception);
    EXPECT_THROW(g.MakeMailSMSSablon(QStringLiteral("#CARI.ADI#"), names, sets, false, u'#', u'#'), EInvalidArgument);

    // A value holding a reference of its own is put in as it is.
    cari.Edit();
    cari.FieldByName(QStringLiteral("ADI"))->SetAsString(QStringLiteral("[CARI.ADI]"));
    cari.Post();
    EXPECT_EQ(g.MakeMailSMSSablon(QStringLiteral("Sayın [CARI.ADI] ve [CARI.ADI]"), names, sets, false, open, close),
              QStringLiteral("Sayın [CARI.ADI] ve [CARI.ADI]"));
}
