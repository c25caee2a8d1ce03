// The WebDAV verbs against a real rclone WebDAV server on loopback (plain and TLS with the test CA), and the
// quota reading against the scripted PROPFIND stand-in (no server that runs here reports quota).

#include "QuotaPropfindStandIn.h"
#include "TestCa.h"
#include "TestSupport.h"
#include "TransferTestHelpers.h"
#include "WebDavClient.h"
#include "WebDavMultistatus.h"
#include "WebDavTestServer.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using testing_support::QuotaPropfindStandIn;
using testing_support::readBytes;
using testing_support::TempDir;
using testing_support::TestCa;
using testing_support::WebDavTestServer;
using testing_support::writeBytes;
using transfer_test::EventLog;
using transfer_test::md5;
using transfer_test::randomBytes;

namespace {

const QString kWebDavUser = QStringLiteral("yedek kullanıcı");
const QString kWebDavPassword = QStringLiteral("Gizli Şifre:ğüı 1");

const TestCa& webDavTestCa()
{
    static const TestCa ca;
    return ca;
}

net::WebDavAccount accountFor(const QString& address, const QString& password = kWebDavPassword)
{
    net::WebDavAccount a;
    a.server = address;
    a.userName = kWebDavUser;
    a.password = password;
    a.connectTimeout = std::chrono::milliseconds(10000);
    a.stallTimeout = std::chrono::milliseconds(10000);
    return a;
}

QString webDavDescribe(const net::WebDavResult& r)
{
    return QStringLiteral("curl %1, status %2: %3 %4")
        .arg(r.curlCode).arg(r.status).arg(r.errorText, QString::fromUtf8(r.body.left(500)));
}

QList<net::WebDavResponse> responsesOf(const net::WebDavResult& r)
{
    QList<net::WebDavResponse> responses;
    QString error;
    EXPECT_TRUE(net::parseMultistatus(r.body, responses, error)) << error.toStdString();
    return responses;
}

#define ASSERT_SERVER(server) ASSERT_TRUE((server).isRunning()) << (server).errorText().toStdString()
#define ASSERT_OK(result) ASSERT_TRUE((result).ok) << webDavDescribe(result).toStdString()

} // namespace

TEST(WebDavClient, VerbsRoundTripAFileUnderUtf8NamesWithBlanks)
{
    WebDavTestServer server(kWebDavUser, kWebDavPassword);
    ASSERT_SERVER(server);
    net::WebDavClient dav(accountFor(server.address()));
    TempDir local;
    const QByteArray data = randomBytes(300 * 1024 + 5, 21);
    writeBytes(local.file(QStringLiteral("x y.zip")), data);

    const net::WebDavResult made = dav.mkcol(dav.urlOf(QStringLiteral("Yedek Şirket/")));
    ASSERT_OK(made);
    EXPECT_EQ(201, made.status);
    ASSERT_OK(dav.mkcol(dav.urlOf(QStringLiteral("Yedek Şirket\\2026_12_14_13_56\\"))));
    const QByteArray fileUrl = dav.urlOf(QStringLiteral("Yedek Şirket\\2026_12_14_13_56\\x y.zip"));
    ASSERT_OK(dav.put(fileUrl, local.file(QStringLiteral("x y.zip"))));
    EXPECT_EQ(data, readBytes(server.root(QStringLiteral("Yedek Şirket/2026_12_14_13_56/x y.zip"))));
    // HEAD tells the size without the bytes; the next request gets its body again.
    const net::WebDavResult headers = dav.head(fileUrl);
    ASSERT_OK(headers);
    EXPECT_EQ(headers.contentLength, data.size());
    EXPECT_TRUE(headers.body.isEmpty());

    const net::WebDavResult listed = dav.propfind(dav.urlOf(QStringLiteral("Yedek Şirket/2026_12_14_13_56/")), 1);
    ASSERT_OK(listed);
    EXPECT_EQ(207, listed.status);
    const QList<net::WebDavResponse> entries = responsesOf(listed);
    ASSERT_EQ(2, entries.size());
    const auto file = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return !e.isCollection; });
    const auto folder = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.isCollection; });
    ASSERT_TRUE(file != entries.end() && folder != entries.end());
    EXPECT_EQ(QStringLiteral("/Yedek Şirket/2026_12_14_13_56/x y.zip"), file->path);
    EXPECT_EQ(QString::number(data.size()), file->davProperty(QStringLiteral("getcontentlength")));
    EXPECT_FALSE(file->davProperty(QStringLiteral("getlastmodified")).isEmpty());
    EXPECT_EQ(QStringLiteral("/Yedek Şirket/2026_12_14_13_56/"), folder->path);
    EXPECT_EQ(fileUrl, dav.urlOfHref(file->href));

    const net::WebDavResult one = dav.propfind(dav.urlOf(QStringLiteral("Yedek Şirket/")), 0);
    ASSERT_OK(one);
    EXPECT_EQ(1, responsesOf(one).size());

    ASSERT_OK(dav.get(dav.urlOfHref(file->href), local.file(QStringLiteral("geri.zip"))));
    EXPECT_EQ(md5(data), md5(readBytes(local.file(QStringLiteral("geri.zip")))));

    ASSERT_OK(dav.remove(fileUrl));
    EXPECT_EQ(404, dav.propfind(fileUrl, 0).status);
    ASSERT_OK(dav.remove(dav.urlOf(QStringLiteral("Yedek Şirket/"))));
    EXPECT_TRUE(QDir(server.root()).isEmpty());
}

TEST(WebDavClient, AWrongPasswordIsRefusedWithTheStatusAndNoSecret)
{
    WebDavTestServer server(kWebDavUser, kWebDavPassword);
    ASSERT_SERVER(server);
    const QString wrong = QStringLiteral("Yanlış-Parola-42");
    net::WebDavClient dav(accountFor(server.address(), wrong));
    const net::WebDavResult r = dav.propfind(dav.urlOf({}), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(401, r.status);
    EXPECT_EQ(QStringLiteral("HTTP/1.1 401 Unauthorized"), r.errorText);
    EXPECT_FALSE(r.errorText.contains(wrong));
}

TEST(WebDavClient, BasicAuthenticationSendsTheLoginAsUtf8)
{
    QuotaPropfindStandIn standIn(kWebDavUser, kWebDavPassword, QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_SERVER(standIn);
    net::WebDavClient dav(accountFor(standIn.address()));
    ASSERT_OK(dav.propfind(dav.urlOf({}), 0));
    ASSERT_EQ(1, standIn.requests().size());
    EXPECT_EQ(kWebDavUser + QLatin1Char(':') + kWebDavPassword, standIn.requests()[0][QStringLiteral("credentials")].toString());
}

TEST(WebDavClient, TlsIsVerifiedAgainstTheTestCa)
{
    ASSERT_TRUE(webDavTestCa().isValid()) << webDavTestCa().errorText().toStdString();
    WebDavTestServer server(kWebDavUser, kWebDavPassword, &webDavTestCa());
    ASSERT_SERVER(server);
    ASSERT_TRUE(server.address().startsWith(QStringLiteral("https://")));

    net::WebDavAccount trusting = accountFor(server.address());
    trusting.tls.caFile = webDavTestCa().caFile();
    net::WebDavClient dav(trusting);
    ASSERT_OK(dav.mkcol(dav.urlOf(QStringLiteral("güvenli/"))));
    EXPECT_TRUE(QFileInfo(server.root(QStringLiteral("güvenli"))).isDir());

    // The scheme is read in any case.
    net::WebDavAccount shouting = trusting;
    shouting.server = QStringLiteral("HtTpS://127.0.0.1:%1/").arg(server.port());
    net::WebDavClient loud(shouting);
    EXPECT_TRUE(loud.baseUrl().startsWith("https://"));
    ASSERT_OK(loud.propfind(loud.urlOf({}), 0));

    net::WebDavClient refusing(accountFor(server.address()));
    const net::WebDavResult r = refusing.propfind(refusing.urlOf({}), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.tlsFailure) << webDavDescribe(r).toStdString();
    EXPECT_EQ(0, r.status);
    EXPECT_TRUE(r.errorText.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << r.errorText.toStdString();
}

TEST(WebDavClient, PutReportsProgressAndACancelFromAnotherThreadStopsIt)
{
    WebDavTestServer server(kWebDavUser, kWebDavPassword);
    ASSERT_SERVER(server);
    TempDir local;
    const QByteArray data = randomBytes(4 * 1024 * 1024, 8);
    writeBytes(local.file(QStringLiteral("x.zip")), data);

    net::WebDavClient dav(accountFor(server.address()));
    EventLog log;
    ASSERT_OK(dav.put(dav.urlOf(QStringLiteral("x.zip")), local.file(QStringLiteral("x.zip")), log.events()));
    EXPECT_EQ(data, readBytes(server.root(QStringLiteral("x.zip"))));
    EXPECT_EQ(QList<qint64>{data.size()}, log.begins);
    ASSERT_FALSE(log.progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(log.progress.begin(), log.progress.end()));
    EXPECT_EQ(data.size(), log.progress.last());
    EXPECT_EQ(1, log.ends);

    // The first progress call waits until another thread has cancelled, so the cancel lands mid-transfer.
    EventLog cancelled;
    net::TransferEvents events = cancelled.events();
    std::promise<void> moving;
    std::future<void> cancelDone;
    events.onProgress = [&](qint64 done) {
        if (done > 0 && !cancelDone.valid()) {
            cancelDone = std::async(std::launch::async, [&dav] { dav.cancel(); });
            cancelDone.wait();
        }
    };
    const net::WebDavResult r =
        dav.put(dav.urlOf(QStringLiteral("y.zip")), local.file(QStringLiteral("x.zip")), events);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(QStringLiteral("the WebDAV request was cancelled"), r.errorText);
    EXPECT_TRUE(cancelDone.valid());
    EXPECT_EQ(1, cancelled.ends);
    EXPECT_TRUE(dav.propfind(dav.urlOf({}), 0).aborted); // and every later request
}

TEST(WebDavClient, GetLeavesNoTraceWhenItFails)
{
    WebDavTestServer server(kWebDavUser, kWebDavPassword);
    ASSERT_SERVER(server);
    writeBytes(server.root(QStringLiteral("x.zip")), randomBytes(2 * 1024 * 1024, 4));
    TempDir local;
    const QString target = local.file(QStringLiteral("x.zip"));
    net::WebDavClient dav(accountFor(server.address()));

    const net::WebDavResult missing = dav.get(dav.urlOf(QStringLiteral("yok.zip")), target);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(404, missing.status);
    EXPECT_FALSE(QFileInfo::exists(target));

    writeBytes(target, "older copy");
    const net::WebDavResult refused = net::WebDavClient(accountFor(server.address(), QStringLiteral("x")))
                                          .get(dav.urlOf(QStringLiteral("x.zip")), target);
    EXPECT_EQ(401, refused.status);
    EXPECT_EQ("older copy", readBytes(target));

    EXPECT_FALSE(dav.get(dav.urlOf(QStringLiteral("x.zip")), local.file(QStringLiteral("yok/x.zip"))).ok);
    dav.cancel();
    EXPECT_TRUE(dav.get(dav.urlOf(QStringLiteral("x.zip")), target).aborted);
    EXPECT_EQ("older copy", readBytes(target));
    EXPECT_EQ(QStringList{QStringLiteral("x.zip")},
              QDir(local.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

TEST(WebDavClient, RedirectsAreNotFollowed)
{
    QuotaPropfindStandIn standIn(kWebDavUser, kWebDavPassword, QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_SERVER(standIn);
    net::WebDavClient dav(accountFor(standIn.address()));
    const net::WebDavResult r = dav.propfind(dav.urlOf(QStringLiteral("moved/")), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(301, r.status);
    EXPECT_EQ(QStringLiteral("http://127.0.0.1:%1/elsewhere/").arg(standIn.port()), r.location);
    EXPECT_TRUE(r.errorText.contains(r.location));
    EXPECT_EQ(1, standIn.requests().size());
}

TEST(WebDavClient, QuotaIsReadByNamespaceFromTheStandIn)
{
    QuotaPropfindStandIn standIn(kWebDavUser, kWebDavPassword, QStringLiteral("1000"), QStringLiteral("250000"));
    ASSERT_SERVER(standIn);
    net::WebDavClient dav(accountFor(standIn.address()));
    const net::WebDavResult r = dav.propfind(dav.urlOf({}), 0, net::quotaPropfindBody());
    ASSERT_OK(r);
    const QList<net::WebDavResponse> responses = responsesOf(r);
    ASSERT_EQ(1, responses.size());
    EXPECT_EQ(QStringLiteral("1000"), responses[0].davProperty(QStringLiteral("quota-used-bytes")));
    EXPECT_EQ(QStringLiteral("250000"), responses[0].davProperty(QStringLiteral("quota-available-bytes")));
    EXPECT_EQ(QStringLiteral("999"),
              responses[0].properties.value(QStringLiteral("{urn:example:other}quota-used-bytes")));
    EXPECT_TRUE(responses[0].isCollection);

    const QJsonObject request = standIn.requests().value(0);
    EXPECT_EQ(QStringLiteral("0"), request[QStringLiteral("depth")].toString());
    const QString body = request[QStringLiteral("body")].toString();
    EXPECT_TRUE(body.contains(QStringLiteral("quota-available-bytes")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("quota-used-bytes")));

    // A property the server reports as missing (404 propstat) is not among the properties.
    QuotaPropfindStandIn noQuota(kWebDavUser, kWebDavPassword, QStringLiteral("1000"), QString());
    ASSERT_SERVER(noQuota);
    net::WebDavClient other(accountFor(noQuota.address()));
    const QList<net::WebDavResponse> partial =
        responsesOf(other.propfind(other.urlOf({}), 0, net::quotaPropfindBody()));
    ASSERT_EQ(1, partial.size());
    EXPECT_TRUE(partial[0].hasDavProperty(QStringLiteral("quota-used-bytes")));
    EXPECT_FALSE(partial[0].hasDavProperty(QStringLiteral("quota-available-bytes")));
}

TEST(WebDavClient, RcloneReportsNoQuota)
{
    WebDavTestServer server(kWebDavUser, kWebDavPassword);
    ASSERT_SERVER(server);
    net::WebDavClient dav(accountFor(server.address()));
    const QList<net::WebDavResponse> responses =
        responsesOf(dav.propfind(dav.urlOf({}), 0, net::quotaPropfindBody()));
    ASSERT_EQ(1, responses.size());
    EXPECT_FALSE(responses[0].hasDavProperty(QStringLiteral("quota-used-bytes")));
    EXPECT_FALSE(responses[0].hasDavProperty(QStringLiteral("quota-available-bytes")));
}

TEST(WebDavClient, AddressesAndPathsAreEncoded)
{
    struct Case {
        const char* server;
        const char* path;
        const char* url; // empty: the address cannot be used
    };
    const Case cases[] = {
        {"127.0.0.1:8080/dav", "", "http://127.0.0.1:8080/dav/"},
        {"HTTPS://Bulut.Example.com/remote.php/dav/files/yedek kullanıcı/", "a b\\Ş/",
         "https://bulut.example.com/remote.php/dav/files/yedek%20kullan%C4%B1c%C4%B1/a%20b/%C5%9E/"},
        {"http://user:secret@host/", "/\\x?#%.zip", "http://host/x%3F%23%25.zip"},
        {"ftp://host/", "x", ""},
        {"", "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const net::WebDavClient dav(accountFor(QString::fromUtf8(c.server)));
        EXPECT_EQ(QByteArray(c.url), dav.urlOf(QString::fromUtf8(c.path)));
    }
    net::WebDavClient unusable(accountFor(QStringLiteral("ftp://host/")));
    EXPECT_EQ(CURLE_URL_MALFORMAT, unusable.mkcol(unusable.urlOf(QStringLiteral("x/"))).curlCode);
}

TEST(WebDavMultistatus, RepliesThatAreNoMultistatusFailWithTheParsersText)
{
    const QByteArray replies[] = {
        "",
        "Not Found",
        "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\"><d:response>",
        "<html><body>Login</body></html>",
        "<d:multistatus xmlns:d=\"urn:not-dav\"/>",
    };
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.constData());
        QList<net::WebDavResponse> responses;
        QString error;
        EXPECT_FALSE(net::parseMultistatus(reply, responses, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_OK
#undef ASSERT_SERVER
