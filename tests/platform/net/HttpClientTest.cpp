#include "HttpClient.h"

#include "HttpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "TransferTestHelpers.h"

#include <QBuffer>
#include <QJsonArray>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using testing_support::HttpTestServer;
using testing_support::TempDir;
using testing_support::TestCa;
using testing_support::writeBytes;

namespace {

class HttpGet : public ::testing::Test {
protected:
    HttpGet() : server(ca) {}
    void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString(); }

    net::HttpReply get(const QString& path, bool follow = true, qsizetype limit = 1 << 20)
    {
        net::HttpGetRequest request;
        request.url = (server.origin() + path).toUtf8();
        request.headers << "Accept: text/html, */*";
        request.followRedirects = follow;
        request.bodyLimit = limit;
        request.tls.caFile = ca.caFile();
        return net::httpGet(request);
    }

    TestCa ca;
    HttpTestServer server;
};

} // namespace

TEST_F(HttpGet, RedirectsAreFollowedAndTheFinalBodyComesBack)
{
    server.setReply("/eski", 301, "", server.origin() + "/yeni?x=1");
    server.setReply("/yeni", 200, "SURUM=1.2.3");
    const net::HttpReply reply = get("/eski?a=b");
    EXPECT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, QByteArray("SURUM=1.2.3"));
    EXPECT_EQ(reply.effectiveUrl, (server.origin() + "/yeni?x=1").toUtf8());
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0]["accept"].toString(), QStringLiteral("text/html, */*"));

    const net::HttpReply kept = get("/eski", false);
    EXPECT_FALSE(kept.ok());
    EXPECT_EQ(kept.status, 301);
}

TEST_F(HttpGet, FailuresAreReportedNotThrown)
{
    const net::HttpReply missing = get("/yok");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.errorText().contains("404"));

    server.setReply("/buyuk", 200, QByteArray(5000, 'x'));
    const net::HttpReply big = get("/buyuk", true, 4096);
    EXPECT_FALSE(big.ok());
    EXPECT_FALSE(big.errorText().isEmpty());

    // A redirect to a local file is not followed.
    server.setReply("/dosyaya", 302, "", "file:///etc/passwd");
    const net::HttpReply local = get("/dosyaya");
    EXPECT_FALSE(local.ok());
    EXPECT_TRUE(local.body.isEmpty());

    net::HttpGetRequest ftp;
    ftp.url = "ftp://127.0.0.1:1/x";
    EXPECT_EQ(net::httpGet(ftp).transfer.curlCode, CURLE_UNSUPPORTED_PROTOCOL);

    // Without the test CA the server's certificate is refused.
    net::HttpGetRequest untrusted;
    untrusted.url = (server.origin() + "/yok").toUtf8();
    const net::HttpReply refused = net::httpGet(untrusted);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.transfer.tlsFailure) << refused.errorText().toStdString();
}

TEST_F(HttpGet, ARedirectFromHttpsToHttpIsRefused)
{
    HttpTestServer plain;
    ASSERT_TRUE(plain.isRunning()) << plain.errorText().toStdString();
    plain.setReply("/acik", 200, "plain text");
    server.setReply("/asagi", 302, "", plain.origin() + "/acik");
    const net::HttpReply reply = get("/asagi");
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(reply.transfer.curlCode, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_TRUE(plain.requests().isEmpty());

    // Nor through an https hop of a chain that began on http.
    plain.setReply("/yukari", 302, "", server.origin() + "/asagi");
    net::HttpClient client;
    net::HttpRequest request;
    request.url = (plain.origin() + "/yukari").toUtf8();
    request.tls.caFile = ca.caFile();
    const net::HttpReply chained = client.send(request);
    EXPECT_FALSE(chained.ok());
    EXPECT_EQ(chained.transfer.curlCode, CURLE_UNSUPPORTED_PROTOCOL);
    ASSERT_EQ(plain.requests().size(), 1);
    EXPECT_EQ(plain.requests()[0]["path"].toString(), QStringLiteral("/yukari"));
}

TEST_F(HttpGet, ARequestWithoutACaFileUsesTheProcessDefault)
{
    server.setReply("/ca", 200, "trusted");
    net::HttpClient client;
    EXPECT_TRUE(client.get((server.origin() + "/ca").toUtf8()).transfer.tlsFailure);
    net::setDefaultCaFile(ca.caFile());
    const net::HttpReply reply = client.get((server.origin() + "/ca").toUtf8());
    net::setDefaultCaFile(QString());
    EXPECT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(reply.body, QByteArray("trusted"));
}

namespace {

// One plain HTTP server for the suite: each test uses its own paths and resets the static switches.
class HttpClientSend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { plain = new HttpTestServer(); }
    static void TearDownTestSuite()
    {
        delete plain;
        plain = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(plain->isRunning()) << plain->errorText().toStdString();
        plain->setIgnoreRange(false);
        plain->setDropAfter(-1);
        plain->setStallAfter(-1);
        plain->setStaticStatus(0);
        seen = plain->requests().size();
    }
    QByteArray url(const QString& path) const { return (plain->origin() + path).toUtf8(); }
    // The requests this test made.
    QList<QJsonObject> requests() const { return plain->requests().mid(seen); }

    static HttpTestServer* plain;
    qsizetype seen = 0;
};

HttpTestServer* HttpClientSend::plain = nullptr;

} // namespace

TEST_F(HttpClientSend, PostsBodiesFormsAndMultipartParts)
{
    plain->setReply("/api", 200, R"({"ok":true})", QString(), {{"X-Cevap", "evet"}});
    net::HttpClient client;

    net::HttpRequest json;
    json.url = url("/api");
    json.body = R"({"reqdata":"şifreli"})";
    json.contentType = "application/json; charset=utf-8";
    json.headers << "X-Istek: 1";
    const net::HttpReply reply = client.send(json);
    EXPECT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(reply.body, QByteArray(R"({"ok":true})"));
    EXPECT_EQ(reply.header("x-cevap"), QByteArray("evet"));

    net::HttpRequest form;
    form.url = url("/api");
    form.form = {{"ad", "a&b=c d"}, {"sifre", "ğü#"}};
    EXPECT_TRUE(client.send(form).ok());

    TempDir dir;
    const QString file = dir.file("rapor.zip");
    writeBytes(file, QByteArray(3000, 'z'));
    net::HttpRequest multipart;
    multipart.url = url("/api");
    multipart.parts = {{"alan", "değer", {}, {}, {}}, {"dosya", {}, file, {}, "application/zip"}};
    EXPECT_TRUE(client.send(multipart).ok());

    const QList<QJsonObject> log = requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0]["method"].toString(), QStringLiteral("POST"));
    EXPECT_EQ(log[0]["body"].toString(), QStringLiteral(R"({"reqdata":"şifreli"})"));
    EXPECT_EQ(log[0]["headers"].toObject()["content-type"].toString(), QStringLiteral("application/json; charset=utf-8"));
    EXPECT_EQ(log[0]["headers"].toObject()["x-istek"].toString(), QStringLiteral("1"));
    EXPECT_EQ(log[1]["form"].toObject()["ad"].toString(), QStringLiteral("a&b=c d"));
    EXPECT_EQ(log[1]["form"].toObject()["sifre"].toString(), QStringLiteral("ğü#"));
    const QJsonArray parts = log[2]["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()["name"].toString(), QStringLiteral("alan"));
    EXPECT_EQ(parts[0].toObject()["value"].toString(), QStringLiteral("değer"));
    EXPECT_EQ(parts[1].toObject()["name"].toString(), QStringLiteral("dosya"));
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), QStringLiteral("rapor.zip"));
    EXPECT_EQ(parts[1].toObject()["size"].toInt(), 3000);
}

TEST_F(HttpClientSend, CookiesStayWithTheirClient)
{
    plain->setReply("/giris", 200, "ok", QString(), {{"Set-Cookie", "oturum=abc123; Path=/"}});
    plain->setReply("/sonra", 200, "ok");
    net::HttpClient client;
    client.get(url("/giris"));
    client.get(url("/sonra"));
    net::HttpClient other;
    other.get(url("/sonra"));
    const QList<QJsonObject> log = requests();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[1]["headers"].toObject()["cookie"].toString(), QStringLiteral("oturum=abc123"));
    EXPECT_FALSE(log[2]["headers"].toObject().contains("cookie"));
}

TEST_F(HttpClientSend, ARangeGoesIntoASinkAtItsOffsetAfterTheHeadIsSeen)
{
    const QByteArray original = transfer_test::randomBytes(1000, 7);
    plain->putFile("parca.bin", original);
    QBuffer sink;
    sink.setData(original.left(400));
    ASSERT_TRUE(sink.open(QIODevice::ReadWrite));
    sink.seek(400);

    net::HttpClient client;
    net::HttpRequest request;
    request.url = url("/parca.bin");
    request.headers << "Range: bytes=400-";
    request.sink = &sink;
    request.bodyLimit = -1;
    net::HttpReplyHead head;
    request.onHead = [&](const net::HttpReplyHead& h) {
        head = h;
        return true;
    };
    qint64 lastReceived = 0, expected = 0;
    request.onProgress = [&](qint64 received, qint64 total, qint64, qint64) {
        lastReceived = received;
        expected = total;
    };
    const net::HttpReply reply = client.send(request);
    EXPECT_TRUE(reply.ok()) << reply.errorText().toStdString();
    EXPECT_EQ(head.status, 206);
    EXPECT_EQ(head.header("content-range"), QByteArray("bytes 400-999/1000"));
    EXPECT_TRUE(reply.body.isEmpty());
    EXPECT_EQ(sink.data(), original);
    EXPECT_EQ(lastReceived, 600);
    EXPECT_EQ(expected, 600);

    // A head refused ends the transfer before a byte is written.
    QBuffer untouched;
    untouched.open(QIODevice::ReadWrite);
    request.sink = &untouched;
    request.onHead = [](const net::HttpReplyHead&) { return false; };
    request.onProgress = nullptr;
    EXPECT_FALSE(client.send(request).ok());
    EXPECT_TRUE(untouched.data().isEmpty());
}

TEST_F(HttpClientSend, SizeCapDropsTimeOutsAndAbortsEndTheTransfer)
{
    plain->putFile("buyuk.bin", QByteArray(200000, 'b'));
    net::HttpClient client;
    net::HttpRequest request;
    request.url = url("/buyuk.bin");

    request.bodyLimit = 1000; // refused from its Content-Length
    net::HttpReply capped = client.send(request);
    EXPECT_EQ(capped.transfer.curlCode, CURLE_FILESIZE_EXCEEDED);
    EXPECT_TRUE(capped.body.isEmpty());

    request.bodyLimit = -1;
    plain->setDropAfter(400);
    const net::HttpReply dropped = client.send(request);
    EXPECT_FALSE(dropped.ok());
    EXPECT_EQ(dropped.transfer.curlCode, CURLE_PARTIAL_FILE);
    EXPECT_EQ(dropped.body.size(), 400);

    plain->setDropAfter(-1);
    plain->setStallAfter(100);
    request.readTimeout = std::chrono::milliseconds(1000);
    const net::HttpReply idle = client.send(request);
    EXPECT_TRUE(idle.timedOut);
    EXPECT_EQ(idle.transfer.curlCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(idle.body.size(), 100);

    // An abort from another thread ends a stalled transfer, and every later one until it is reset.
    request.readTimeout = std::chrono::milliseconds(0);
    std::atomic<bool> started{false};
    request.onProgress = [&](qint64 received, qint64, qint64, qint64) {
        if (received > 0)
            started = true;
    };
    std::thread stopper([&] {
        for (int i = 0; i < 2000 && !started; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.abort();
    });
    const net::HttpReply aborted = client.send(request);
    stopper.join();
    EXPECT_TRUE(aborted.aborted);
    EXPECT_EQ(aborted.transfer.curlCode, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_TRUE(client.get(url("/buyuk.bin")).aborted);
    client.resetAbort();
    plain->setStallAfter(-1);
    net::HttpRequest whole;
    whole.url = url("/buyuk.bin");
    const net::HttpReply done = client.send(whole);
    EXPECT_TRUE(done.ok()) << done.errorText().toStdString();
    EXPECT_EQ(done.body.size(), 200000);
}
