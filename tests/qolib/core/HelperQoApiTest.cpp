// The maker's web API client against the tests' loopback HTTPS server playing the API (enciphered requests and
// answers with the same key), and the account service's user query.

#include "HelperQo.h"
#include "HttpClient.h"
#include "HttpTestServer.h"
#include "MessageBox.h"
#include "QoAppInfo.h"
#include "ScopedLogFile.h"
#include "ExecutablePath.h"
#include "ServiceAddresses.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "uLogThread.h"

#include <QThread>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

using testing_support::HttpTestServer;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::TestCa;
using Json = nlohmann::ordered_json;

namespace {

// Writes the file, making its folders first.
void writeApiTestFile(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).path());
    testing_support::writeBytes(file, bytes);
}

const QString kApiTestPassword = QStringLiteral("api-anahtari");

class WebApi : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ca = new TestCa();
        server = new HttpTestServer(*ca);
        net::setDefaultCaFile(ca->caFile());
    }
    static void TearDownTestSuite()
    {
        net::setDefaultCaFile(QString());
        delete server;
        delete ca;
        server = nullptr;
        ca = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << server->errorText().toStdString();
        seen = server->requests().size();
        qo::releaseAppInfoList();
        qo::setExecutablePath(dir.file("Root/Yedekleme/prog"));
        qo::services::SetCustomerServiceHost(QUrl(server->origin()).authority());
        qo::services::SetAccountServiceHost(QUrl(server->origin()).authority());
        log.emplace(dir.file("api.log"));
    }
    void TearDown() override
    {
        log.reset();
        qo::releaseAppInfoList();
        qo::setExecutablePath(QString());
        qo::services::SetCustomerServiceHost(QString());
        qo::services::SetAccountServiceHost(QString());
    }
    QList<QJsonObject> requests() const { return server->requests().mid(seen); }
    QString logText() const { return log->text(); }

    static TestCa* ca;
    static HttpTestServer* server;
    TempDir dir;
    qsizetype seen = 0;
    std::optional<ScopedLogFile> log;
};

TestCa* WebApi::ca = nullptr;
HttpTestServer* WebApi::server = nullptr;

// The value without its members' order (the scripted server writes them in its own order).
nlohmann::json apiUnordered(const Json& value)
{
    return nlohmann::json::parse(value.dump());
}

Json apiCommand(const char* command)
{
    Json request = Json::object();
    request["KOMUT"] = command;
    return request;
}

} // namespace

TEST_F(WebApi, EachKindOfAnswerGivesItsResultAndErrorNumber)
{
    HttpTestServer otherHost(*ca, true); // a certificate for another host name
    ASSERT_TRUE(otherHost.isRunning()) << otherHost.errorText().toStdString();
    const QJsonObject good{{"success", true}, {"request_id", "$REQUEST_ID"}, {"timestamp", "2026-02-06 10:00"},
                           {"data", QJsonObject{{"LISANS", "açık"}}}};
    server->setApiReply("/good", kApiTestPassword, good);
    server->setApiReply("/other-id", kApiTestPassword,
                        {{"success", true}, {"request_id", "{00000000-0000-0000-0000-000000000000}"},
                         {"timestamp", "2026-02-06 10:00"}});
    server->setApiReply("/refused", kApiTestPassword,
                        {{"success", false}, {"error_message", ""}, {"data", QJsonObject{{"MESAJ_TR", "Lisans süresi doldu"}}}});
    server->setApiReply("/refused-own", kApiTestPassword, {{"success", false}, {"error_message", "Geçersiz kullanıcı"}});
    server->setReply("/html", 200, "  <!DOCTYPE html><html><body>Bakım çalışması</body></html>");
    server->setReply("/garbage", 200, "bm90IGEgY2lwaGVyIHRleHQ=");
    server->setReply("/created", 201, "{}");
    const QString deadPort = QStringLiteral("https://127.0.0.1:%1/x").arg(testing_support::freeLoopbackPort());

    struct Case {
        const char* name;
        QString url;
        int errorNo;
        QString message;   // LastErrorMessage (empty: not checked beyond being set for failures)
        const char* result; // the whole expected AResult as JSON, "null", or "" (not compared)
    };
    const QString o = server->origin();
    const QString htmlStart = QStringLiteral("<!DOCTYPE html><html><body>Bakım çalışması</body></html>");
    const Case cases[] = {
        {"good", o + "/good", 0, "", R"({"success":true,"timestamp":"2026-02-06 10:00","data":{"LISANS":"açık"}})"},
        {"another request_id", o + "/other-id", -101, "Yetkisiz istek !",
         R"({"success":false,"error_message":"Yetkisiz istek !"})"},
        {"success false, message from data", o + "/refused", -102, "Lisans süresi doldu", ""},
        {"success false, own message", o + "/refused-own", -102, "Geçersiz kullanıcı", ""},
        {"HTML page with 200", o + "/html", 200, "Başarısız istek ! - " + htmlStart, ""},
        {"201", o + "/created", 201, "Başarısız istek ! - {}", R"({"success":false,"error_message":"Başarısız istek ! (201\r\n{}"})"},
        {"undecipherable", o + "/garbage", -100, "Çözümleme Hatası", "null"},
        {"404", o + "/missing", -201, "", "null"},
        {"dead port", deadPort, -202, "", "null"},
        {"certificate of another host", otherHost.origin() + "/good", -203, "", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json request = apiCommand("LISANS_KONTROL");
        Json result = "stale";
        LastErrorNo = 77;
        TUtils::TarvexApiBase(c.url, request, result, kApiTestPassword);
        EXPECT_EQ(LastErrorNo, c.errorNo) << LastErrorMessage.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(LastErrorMessage, c.message);
        }
        if (QByteArray(c.result).size() > 0) {
            EXPECT_EQ(apiUnordered(result), nlohmann::json::parse(c.result)) << result.dump();
        }
        if (c.errorNo != 0) {
            EXPECT_TRUE(logText().contains(QStringLiteral("%1 (%2)").arg(LastErrorMessage).arg(c.errorNo)));
        }
        EXPECT_EQ(request["REQUEST_ID"].get<std::string>().size(), 38u);
    }
    // The HTML page's result names the status and the page's start.
    Json request = apiCommand("LISANS_KONTROL"), result;
    TUtils::TarvexApiBase(o + "/html", request, result, kApiTestPassword);
    EXPECT_EQ(result["success"], false);
    EXPECT_EQ(QString::fromStdString(result["error_message"].get<std::string>()),
              QStringLiteral("Başarısız istek ! (200\r\n") + htmlStart);
    // success false keeps the answer; TarvexApiBase drops request_id only from a matching success.
    TUtils::TarvexApiBase(o + "/refused", request, result, kApiTestPassword);
    EXPECT_EQ(result["data"]["MESAJ_TR"], "Lisans süresi doldu");
}

TEST_F(WebApi, V1SendsTheEncipheredRequestWithTheProgramAndKeepsSecretsOutOfTheLog)
{
    // The control panel is installed (its executable and version file), this program is the current one.
    writeApiTestFile(dir.file("Root/KontrolPaneli/kontrolpaneli"), "program");
    writeApiTestFile(dir.file("Root/KontrolPaneli/kontrolpaneli.version"), "26.03.01\n");
    SetCurrentApp(AppInfoList()->AddOrGet(QString::fromUtf16(kAppCodeSelf)));
    server->setApiReply("/api/TarvexApi/v1", GetKey(1),
                        {{"success", true}, {"request_id", "$REQUEST_ID"}, {"TOKEN", "gizli-jeton"},
                         {"data", QJsonObject{{"MESAJ_TR", "Tamam"}}}});

    Json request = apiCommand("KULLANICI_GIRIS"), result;
    TUtils::TarvexApiV1(request, result, {"KULLANICI", "ayşe", "SIFRE", "çok-gizli-şifre", "ADET", 3});
    ASSERT_EQ(LastErrorNo, 0) << LastErrorMessage.toStdString();
    EXPECT_EQ(result["request_id"], request["REQUEST_ID"]); // V1 keeps it
    EXPECT_EQ(result["data"]["MESAJ_TR"], "Tamam");

    const QList<QJsonObject> sent = requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["method"].toString(), "POST");
    EXPECT_EQ(sent[0]["headers"].toObject()["content-type"].toString(), "application/json");
    EXPECT_TRUE(QRegularExpression(R"(^\{"reqdata":"[A-Za-z0-9+/=]+"\}$)").match(sent[0]["body"].toString()).hasMatch())
        << sent[0]["body"].toString().toStdString();
    EXPECT_FALSE(sent[0]["body"].toString().contains("KULLANICI"));
    const Json plain = Json::parse(sent[0]["deciphered"].toString().toStdString());
    EXPECT_EQ(plain["KOMUT"], "KULLANICI_GIRIS");
    EXPECT_EQ(plain["REQUEST_ID"], request["REQUEST_ID"]);
    EXPECT_TRUE(QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
                    .match(QString::fromStdString(plain["REQUEST_ID"].get<std::string>()))
                    .hasMatch());
    EXPECT_EQ(apiUnordered(plain["PARAMS"]), nlohmann::json::parse(R"({"KULLANICI":"ayşe","SIFRE":"çok-gizli-şifre","ADET":3,"JQT":"s26.03.01"})"));
    EXPECT_EQ(plain["PROGRAM_KODU"], "QOYDK5");
    EXPECT_EQ(QString::fromStdString(plain["SURUM_NO"].get<std::string>()), CurrentApp()->vRelease().ToText());
    // Non-ASCII characters go escaped in the request text.
    EXPECT_TRUE(sent[0]["deciphered"].toString().contains("\\u015f")) << sent[0]["deciphered"].toString().toStdString();

    const QString logged = logText();
    EXPECT_TRUE(logged.contains("Request:  {")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("Response: {")) << logged.toStdString();
    EXPECT_TRUE(logged.contains("\"SIFRE\":\"***\""));
    EXPECT_TRUE(logged.contains("\"TOKEN\":\"***\""));
    EXPECT_FALSE(logged.contains(QString::fromUtf8("çok-gizli")));
    EXPECT_FALSE(logged.contains("gizli-jeton"));
    EXPECT_FALSE(logged.contains(sent[0]["body"].toString().mid(12, 40))); // no cipher text either
}

TEST_F(WebApi, ARequestWithoutACommandSendsNothingAndShowsTheBox)
{
    QStringList shown;
    const qo::DialogSeam old = qo::setDialogSeam([&](const qo::DialogRequest& r) -> std::optional<int> {
        shown << r.Text;
        return qo::IDOK;
    });
    Json request = Json::object(), result = "stale";
    request["PARAMS"] = Json::object();
    TUtils::TarvexApiV1(request, result);
    qo::setDialogSeam(old);
    EXPECT_EQ(shown, QStringList{"Komut Bulunamadı."});
    EXPECT_TRUE(result.is_null());
    EXPECT_EQ(LastErrorNo, 0);
    EXPECT_TRUE(LastErrorMessage.isEmpty());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(WebApi, ARequestWithoutACommandFromAWorkerShowsTheBoxOnTheUserInterfaceThreadAndWaitsForIt)
{
    // What the worker touches lives as long as the worker, so a worker that never ends can be left behind.
    struct Shared {
        std::atomic<bool> done{false};
        Json result = "stale";
    };
    const auto shared = std::make_shared<Shared>();
    QStringList shown;
    bool onUiThread = false, answeredFirst = false;
    const qo::DialogSeam old = qo::setDialogSeam([&](const qo::DialogRequest& r) -> std::optional<int> {
        shown << r.Text;
        onUiThread = QThread::currentThread() == qApp->thread();
        answeredFirst = !shared->done; // the worker is still waiting for the answer
        return qo::IDOK;
    });
    std::thread worker([shared] {
        Json request = Json::object();
        request["PARAMS"] = Json::object();
        TUtils::TarvexApiV1(request, shared->result);
        shared->done = true;
    });
    const bool finished = testing_support::processEventsUntil([&] { return shared->done.load(); }, 10000);
    if (finished)
        worker.join();
    else
        worker.detach();
    qo::setDialogSeam(old);
    ASSERT_TRUE(finished) << "the worker still waits for the box";
    EXPECT_EQ(shown, QStringList{"Komut Bulunamadı."});
    EXPECT_TRUE(onUiThread);
    EXPECT_TRUE(answeredFirst);
    EXPECT_TRUE(shared->result.is_null());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(WebApi, UserInfoSendsTheEncodedNameAndThePasswordDigest)
{
    server->setReply("/module/api/authapi/userinfo", 200, R"({"AD":"Ayşe","ROL":"yönetici"})");
    Json result;
    TUtils::TarvexApiUserInfo("  ali&veli#1 ", " parola ", result);
    EXPECT_EQ(apiUnordered(result), nlohmann::json::parse(R"({"AD":"Ayşe","ROL":"yönetici"})"));
    const QList<QJsonObject> sent = requests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0]["method"].toString(), "GET");
    EXPECT_EQ(sent[0]["path"].toString(), "/module/api/authapi/userinfo?username=ali%26veli%231&md5password=" +
                                              TUtils::MD5(QStringLiteral("parola")));

    server->setReply("/module/api/authapi/userinfo", 404, "yok");
    TUtils::TarvexApiUserInfo("ali", "parola", result);
    EXPECT_TRUE(result.is_null());
}
