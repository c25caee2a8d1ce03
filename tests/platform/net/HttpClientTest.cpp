#include "HttpClient.h"

#include "HttpsReplyServer.h"
#include "TestCa.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using testing_support::HttpsReplyServer;
using testing_support::TestCa;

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
    HttpsReplyServer server;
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
