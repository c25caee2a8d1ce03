#include "SoapClient.h"
#include "SoapTestSupport.h"

#include "DebugCapture.h"
#include "HttpTestServer.h"
#include "TestCa.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <thread>

using namespace soaptest;
using testing_support::HttpTestServer;

namespace {

const QString kPath = QStringLiteral("/soap");

class SoapCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSoapTestUnit();
        ASSERT_TRUE(FServer.isRunning()) << FServer.errorText().toStdString();
    }

    // A client of port aimed at the server's SOAP path.
    std::unique_ptr<TSoapClient> client(const soap::PortInfo& port = TestPortInfo())
    {
        auto c = std::make_unique<TSoapClient>(port);
        c->URL = (FServer.origin() + kPath).toUtf8();
        return c;
    }

    void reply(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/xml; charset=utf-8")
    {
        FServer.setReply(kPath, status, body, QString(), {{"Content-Type", contentType}});
    }

    // Calls Login with request and returns the result (the caller owns it).
    static std::unique_ptr<TRemotable> login(TSoapClient& c, LoginRequest2& request)
    {
        TRemotable* object = &request;
        TRemotable* result = nullptr;
        soap::RequestParts in;
        in.params.push_back({&LoginRequest2::StaticInfo(), nullptr, nullptr, &object, nullptr});
        soap::ResponseParts out;
        out.result.object = &result;
        c.Invoke(QStringLiteral("Login"), in, out);
        return std::unique_ptr<TRemotable>(result);
    }

    QJsonObject lastRequestHeaders() const { return FServer.requests().last().value(QStringLiteral("headers")).toObject(); }

    HttpTestServer FServer;
};

} // namespace

TEST_F(SoapCall, ALiteralCallSendsTheEnvelopeAndReadsTheResult)
{
    reply(replyEnvelope("<t:LoginRequest><t:NAME>back</t:NAME></t:LoginRequest>"));
    auto c = client();
    LoginRequest2 request;
    request.SetNAME_(QStringLiteral("sent"));
    auto result = login(*c, request);
    ASSERT_NE(dynamic_cast<LoginRequest2*>(result.get()), nullptr);
    EXPECT_EQ(static_cast<LoginRequest2*>(result.get())->NAME_(), QStringLiteral("back"));

    const QJsonObject recorded = FServer.requests().last();
    EXPECT_EQ(recorded.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    const QJsonObject headers = recorded.value(QStringLiteral("headers")).toObject();
    EXPECT_EQ(headers.value(QStringLiteral("content-type")).toString(), QStringLiteral("text/xml; charset=utf-8"));
    EXPECT_EQ(headers.value(QStringLiteral("soapaction")).toString(), QStringLiteral("\"urn:login\""));
    const QDomElement body = bodyChild(parsedXml(recorded.value(QStringLiteral("body")).toString().toUtf8()));
    EXPECT_EQ(body.localName(), QStringLiteral("LoginRequest"));
    EXPECT_EQ(body.firstChildElement(QStringLiteral("NAME")).text(), QStringLiteral("sent"));
}

TEST_F(SoapCall, CannedRepliesAreAnsweredInOrderAndEachRequestIsRecorded)
{
    FServer.queueReply(kPath, {200, "text/xml; charset=utf-8",
                               replyEnvelope("<t:LoginRequest><t:NAME>first</t:NAME></t:LoginRequest>")});
    FServer.queueReply(kPath, {500, "text/xml; charset=utf-8",
                               replyEnvelope("<s:Fault><faultcode>s:Server</faultcode><faultstring>second"
                                             "</faultstring></s:Fault>")});
    auto c = client();
    LoginRequest2 request;
    request.SetNAME_(QStringLiteral("one"));
    auto result = login(*c, request);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<LoginRequest2*>(result.get())->NAME_(), QStringLiteral("first"));
    request.SetNAME_(QStringLiteral("two"));
    try {
        login(*c, request);
        ADD_FAILURE() << "the second canned reply was not the fault";
    } catch (const ERemotableException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("second"));
    }

    ASSERT_EQ(FServer.recordedRequestCount(), 2);
    const QByteArray names[] = {"one", "two"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(FServer.recordedHeaders(i).contains("SOAPAction: \"urn:login\"\r\n")) << FServer.recordedHeaders(i).constData();
        const QDomElement sent = bodyChild(parsedXml(FServer.recordedBody(i)));
        EXPECT_EQ(sent.firstChildElement(QStringLiteral("NAME")).text(), QString::fromLatin1(names[i]));
    }
}

TEST_F(SoapCall, ARequestOfSomeMegabytesArrivesIntact)
{
    reply(replyEnvelope("<t:LoginRequest/>"));
    auto c = client();
    LoginRequest2 request;
    QString name;
    name.reserve(3600000);
    for (int i = 0; name.size() < 3600000; ++i)
        name += QStringLiteral("%1-çğış;").arg(i); // varied text, some of it two bytes per character in UTF-8
    request.SetNAME_(name);
    login(*c, request);

    ASSERT_EQ(FServer.recordedRequestCount(), 1);
    const QByteArray headers = FServer.recordedHeaders(0);
    const QByteArray body = FServer.recordedBody(0);
    EXPECT_GT(body.size(), 3600000);
    EXPECT_TRUE(headers.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n")) << headers.constData();
    EXPECT_EQ(bodyChild(parsedXml(body)).firstChildElement(QStringLiteral("NAME")).text(), name);
}

TEST_F(SoapCall, CarriageReturnsInTextCrossTheWireBothWays)
{
    const QString note = QStringLiteral("satır 1\r\nsatır 2\rson\n");
    reply(replyEnvelope("<t:LoginRequest/>"));
    auto c = client();
    LoginRequest2 request;
    request.SetComment(note);
    request.SetTag(note);
    login(*c, request);
    ASSERT_EQ(FServer.recordedRequestCount(), 1);
    const QByteArray sent = FServer.recordedBody(0);
    const QDomElement body = bodyChild(parsedXml(sent));
    EXPECT_EQ(body.firstChildElement(QStringLiteral("Comment")).text(), note) << sent.constData();
    EXPECT_EQ(body.attribute(QStringLiteral("Tag")), note);

    // Answered with what it sent, the call reads the same text back.
    reply(sent);
    auto back = login(*c, request);
    const auto* echoed = dynamic_cast<const LoginRequest2*>(back.get());
    ASSERT_NE(echoed, nullptr);
    EXPECT_EQ(echoed->Comment(), note);
    EXPECT_EQ(echoed->Tag(), note);
}

TEST_F(SoapCall, HttpHeadersFollowTheEnvelopeVersionAndTheRegisteredAction)
{
    struct Case {
        const soap::PortInfo* port;
        const char* operation;
        const char* contentType;
        const char* soapAction; // null: no SOAPAction header
    };
    const Case cases[] = {
        {&TestPortInfo(), "Send", "text/xml; charset=utf-8", "\"\""},
        {&TestPortInfo(), "Place", "text/xml; charset=utf-8", "\"urn:place\""},
        {&Soap12PortInfo(), "Send", "application/soap+xml; charset=UTF-8; action=\"urn:qo-test:port/Send\"", nullptr},
    };
    for (const Case& c : cases) {
        reply("<html>no</html>", 500, "text/html");
        auto soapClient = client(*c.port);
        Shapes shapes;
        setRequiredObjects(shapes);
        TRemotable* object = &shapes;
        soap::RequestParts in;
        in.params.push_back({&Shapes::StaticInfo(), nullptr, nullptr, &object, nullptr});
        ArrayOfString items;
        soap::ResponseParts out;
        out.result.array = &items;
        EXPECT_THROW(soapClient->Invoke(QLatin1String(c.operation), in, out), ESoapTransportError);
        const QJsonObject headers = lastRequestHeaders();
        EXPECT_EQ(headers.value(QStringLiteral("content-type")).toString(), QLatin1String(c.contentType));
        EXPECT_EQ(headers.contains(QStringLiteral("soapaction")), c.soapAction != nullptr);
        if (c.soapAction) {
            EXPECT_EQ(headers.value(QStringLiteral("soapaction")).toString(), QLatin1String(c.soapAction));
        }
        const QByteArray sent = FServer.requests().last().value(QStringLiteral("body")).toString().toUtf8();
        EXPECT_TRUE(sent.startsWith(c.port == &TestPortInfo() ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                                               : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
}

TEST_F(SoapCall, FailuresGiveTheirErrorKinds)
{
    struct Case {
        int status;
        QByteArray contentType;
        QByteArray body;
        const char* kind;  // "transport", "message" or "fault"
        const char* words; // in the error's text
    };
    const Case cases[] = {
        {500, "text/html", "<html><body>Internal error</body></html>", "transport", "HTTP status 500 (text/html)"},
        {200, "text/plain", "just text", "message", "HTTP status 200 (text/plain): The reply is not XML"},
        {500, "text/xml", replyEnvelope("<s:Fault><faultcode>s:Server</faultcode><faultstring>down</faultstring>"
                                        "</s:Fault>"),
         "fault", "down"},
        {500, "application/soap+xml", replyEnvelope("<x/>", true), "message", "the port speaks SOAP 1.1"},
    };
    for (const Case& c : cases) {
        reply(c.body, c.status, c.contentType);
        auto soapClient = client();
        LoginRequest2 request;
        QString kind, text;
        try {
            login(*soapClient, request);
        } catch (const ESoapTransportError& e) {
            kind = QStringLiteral("transport"), text = e.Message();
        } catch (const ESoapMessageError& e) {
            kind = QStringLiteral("message"), text = e.Message();
        } catch (const ERemotableException& e) {
            kind = QStringLiteral("fault"), text = e.Message();
        }
        EXPECT_EQ(kind, QLatin1String(c.kind)) << c.body.constData();
        EXPECT_TRUE(text.contains(QLatin1String(c.words))) << text.toStdString();
    }
}

TEST_F(SoapCall, ARedirectIsNotFollowed)
{
    FServer.setReply(kPath, 302, QByteArray(), FServer.origin() + QStringLiteral("/elsewhere"));
    auto c = client();
    LoginRequest2 request;
    try {
        login(*c, request);
        ADD_FAILURE() << "no error";
    } catch (const ESoapTransportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("302"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/elsewhere"))) << e.what();
    }
    EXPECT_EQ(FServer.requests().size(), 1);
}

TEST_F(SoapCall, RepliesOverTheCapStopWithAnError)
{
    const QByteArray block(1024, 'x');
    for (bool chunked : {false, true}) {
        reply(block);
        FServer.setReplyShape(kPath, 0, 100000, chunked); // about 100 MB offered
        auto c = client();
        c->MaxResponseSize = 64 * 1024;
        LoginRequest2 request;
        EXPECT_THROW(login(*c, request), ESoapTransportError) << (chunked ? "chunked" : "with a length");
    }
}

TEST_F(SoapCall, ADelayedReplyTimesOutAndACancelEndsTheCall)
{
    reply(replyEnvelope("<t:LoginRequest/>"));
    FServer.setReplyShape(kPath, 5000);
    auto c = client();
    c->Timeout = std::chrono::milliseconds(500);
    LoginRequest2 request;
    try {
        login(*c, request);
        ADD_FAILURE() << "no time-out";
    } catch (const ESoapTransportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("timed out"))) << e.what();
    }

    c->Timeout = std::chrono::milliseconds(20000);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c->Cancel();
    });
    try {
        login(*c, request);
        ADD_FAILURE() << "not cancelled";
    } catch (const ESoapTransportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("cancelled"))) << e.what();
    }
    canceller.join();
}

TEST_F(SoapCall, AReplyOfAStartTagWithTwoHundredThousandAttributesEndsWithinTheTimeOut)
{
    // About 4 MB: Qt's reader alone would take minutes over either start tag.
    QByteArray attributes;
    for (int i = 0; i < 200000; ++i)
        attributes += " attribute" + QByteArray::number(i) + "=\"\"";
    struct Case {
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {200, replyEnvelope("<t:LoginRequest" + attributes + "/>")},
        {500, "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"" + attributes + "><s:Body/></s:Envelope>"},
    };
    for (const Case& c : cases) {
        reply(c.body, c.status);
        auto soapClient = client();
        soapClient->Timeout = std::chrono::seconds(5);
        LoginRequest2 request;
        QElapsedTimer timer;
        timer.start();
        try {
            login(*soapClient, request);
            ADD_FAILURE() << "read";
        } catch (const ESoapMessageError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("with more than 256 attributes"))) << e.what();
        }
        EXPECT_LT(timer.elapsed(), 5000 + 1000) << "status " << c.status;
    }
}

TEST_F(SoapCall, ThePasswordOfAFailingCallShowsNowhere)
{
    // Each call fails at a value holding the password: one the request cannot carry, or the server's echo of it in
    // a number, a Boolean or an enumeration value of its reply, or in its error page.
    const QString password = QStringLiteral("Gizli-Parola-91");
    const QByteArray echoed = password.toUtf8();
    struct Case {
        QString sent;
        int status;
        QByteArray reply;
        const char* place; // in the error's text
    };
    const Case cases[] = {
        {password + QChar(1), 200, replyEnvelope("<t:LoginRequest/>"), "/LoginRequest/Password"},
        {password, 200, replyEnvelope("<t:LoginRequest><t:Count>" + echoed + "</t:Count></t:LoginRequest>"), "/Count"},
        {password, 200, replyEnvelope("<t:LoginRequest><t:Active>" + echoed + "</t:Active></t:LoginRequest>"), "/Active"},
        {password, 200, replyEnvelope("<t:LoginRequest><t:Kind>" + echoed + "</t:Kind></t:LoginRequest>"), "/Kind"},
        {password, 500, "<html>Error: " + echoed + "</html>", "HTTP status 500"},
    };
    testing_support::CapturedDebugChannel debug(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        reply(c.reply, c.status, c.status == 200 ? "text/xml; charset=utf-8" : "text/html");
        auto soapClient = client();
        LoginRequest2 request;
        request.SetPassword(c.sent);
        QString text;
        try {
            login(*soapClient, request);
        } catch (const Exception& e) {
            text = e.Message();
        }
        EXPECT_TRUE(text.contains(QLatin1String(c.place))) << text.toStdString();
        EXPECT_FALSE(text.contains(password)) << text.toStdString();
    }
    for (const QString& record : debug.records)
        EXPECT_FALSE(record.contains(password)) << record.toStdString();
}

TEST(SoapCallTls, TheTestCaIsTrustedOnlyWhenTheCallerNamesIt)
{
    registerSoapTestUnit();
    testing_support::TestCa ca;
    ASSERT_TRUE(ca.isValid()) << ca.errorText().toStdString();
    HttpTestServer server(ca);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    server.setReply(kPath, 200, replyEnvelope("<t:LoginRequest/>"), QString(), {{"Content-Type", "text/xml"}});
    TSoapClient c(TestPortInfo());
    c.URL = (server.origin() + kPath).toUtf8();
    LoginRequest2 request;
    TRemotable* object = &request;
    soap::RequestParts in;
    in.params.push_back({&LoginRequest2::StaticInfo(), nullptr, nullptr, &object, nullptr});
    TRemotable* result = nullptr;
    soap::ResponseParts out;
    out.result.object = &result;
    EXPECT_THROW(c.Invoke(QStringLiteral("Login"), in, out), ESoapTransportError);
    EXPECT_EQ(result, nullptr);
    c.Tls.caFile = ca.caFile();
    c.Invoke(QStringLiteral("Login"), in, out);
    EXPECT_NE(result, nullptr);
    delete result;
}
