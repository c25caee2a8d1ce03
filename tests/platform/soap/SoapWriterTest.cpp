#include "SoapTestSupport.h"

#include "TestSupport.h"

#include <QProcess>
#include <functional>
#include <utility>
#include <QXmlStreamWriter>
#include <tuple>

#include <cmath>
#include <limits>

using namespace soaptest;

namespace {

QByteArray loginEnvelope(LoginRequest2& request, const soap::PortRegistration& port = testPort(),
                         std::vector<const TSOAPHeader*> headers = {})
{
    TRemotable* object = &request;
    soap::RequestParts parts;
    parts.headers = std::move(headers);
    parts.params.push_back({&LoginRequest2::StaticInfo(), nullptr, nullptr, &object, nullptr});
    return soap::writeRequestEnvelope(port, 0, parts);
}

QByteArray shapesEnvelope(Shapes& shapes)
{
    TRemotable* object = &shapes;
    soap::RequestParts parts;
    parts.params.push_back({&Shapes::StaticInfo(), nullptr, nullptr, &object, nullptr});
    return soap::writeRequestEnvelope(testPort(), 2, parts);
}

QString tn(const QString& name) { return QStringLiteral("{%1}%2").arg(kTypesNs, name); }

} // namespace

TEST(SoapWriter, OptionalPropertiesAreWrittenOnlyWhenSetRequiredOnesAlways)
{
    LoginRequest2 request;
    QDomElement e = bodyChild(parsedXml(loginEnvelope(request)));
    EXPECT_EQ(e.namespaceURI(), kTypesNs);
    EXPECT_EQ(e.localName(), QStringLiteral("LoginRequest"));
    EXPECT_EQ(childNames(e), QStringList({tn("NAME"), tn("Password"), tn("Count"), tn("Active"), tn("Kind"),
                                          tn("Session")}));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Count")).text(), QStringLiteral("0"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Active")).text(), QStringLiteral("false"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("NAME")).text(), QString());
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Session")).attributeNS(soap::kXsiNamespace, QStringLiteral("nil")),
              QStringLiteral("true"));
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("Tag")));

    request.SetComment(QString());
    request.SetTag(QString());
    e = bodyChild(parsedXml(loginEnvelope(request)));
    EXPECT_EQ(childNames(e), QStringList({tn("NAME"), tn("Password"), tn("Count"), tn("Active"), tn("Comment"),
                                          tn("Kind"), tn("Session")}));
    EXPECT_TRUE(e.hasAttribute(QStringLiteral("Tag")));
    EXPECT_EQ(e.attribute(QStringLiteral("Tag"), QStringLiteral("absent")), QString());
}

TEST(SoapWriter, ARequiredObjectLeftUnsetStopsTheRequestNamingIt)
{
    struct Case {
        std::function<void(Shapes&)> unset;
        const char* error;
    };
    const Case cases[] = {
        {[](Shapes& s) { delete std::exchange(s.FStamp, nullptr); }, "The required property Stamp is not set at /Shapes"},
        {[](Shapes& s) { delete std::exchange(s.FMoney, nullptr); }, "The required property Money is not set at /Shapes"},
        {[](Shapes& s) {
             s.FLines = {lineWithParts()};
             s.FLines_Specified = true;
             Part* first = s.FLines[0]->First();
             s.FLines[0]->SetFirst(nullptr);
             delete first;
         },
         "The required property First is not set at /Shapes/Lines/Line"},
    };
    for (const Case& c : cases) {
        Shapes shapes;
        setRequiredObjects(shapes);
        EXPECT_NO_THROW(shapesEnvelope(shapes));
        c.unset(shapes);
        try {
            shapesEnvelope(shapes);
            ADD_FAILURE() << "written: " << c.error;
        } catch (const ESoapMessageError& e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.error));
        }
    }
}

TEST(SoapWriter, NamesAndNamespacesFollowTheRegistrations)
{
    LoginRequest2 request;
    request.SetNAME_(QStringLiteral("ayşe"));
    request.SetKind(TYPE_::TRY_);
    request.SetLocal(QStringLiteral("here"));
    request.SetSession(new Part);
    const QDomElement e = bodyChild(parsedXml(loginEnvelope(request)));
    EXPECT_EQ(e.localName(), QStringLiteral("LoginRequest"));
    EXPECT_EQ(e.namespaceURI(), kTypesNs);
    EXPECT_EQ(e.firstChildElement(QStringLiteral("NAME")).text(), QStringLiteral("ayşe"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Kind")).text(), QStringLiteral("TRY"));
    const QDomElement local = e.lastChildElement();
    EXPECT_EQ(local.localName(), QStringLiteral("Local"));
    EXPECT_TRUE(local.namespaceURI().isEmpty()); // unqualified
    // A present object is an element with its own (required) children and no xsi:type.
    const QDomElement session = e.firstChildElement(QStringLiteral("Session"));
    EXPECT_EQ(childNames(session), QStringList({tn("Code")}));
    EXPECT_FALSE(session.hasAttributeNS(soap::kXsiNamespace, QStringLiteral("type")));
}

TEST(SoapWriter, ArraysTextContentAndSchemaClassesTakeTheirShapes)
{
    Shapes shapes;
    shapes.FItems = {QStringLiteral("x"), QStringLiteral("y")};
    shapes.FWrapped = {QStringLiteral("w")};
    shapes.FKinds = {TYPE_::A, TYPE_::TRY_};
    shapes.FMoney = new Amount;
    shapes.FMoney->SetValue(12.5);
    shapes.FMoney->SetcurrencyID(QStringLiteral("TRY"));
    shapes.FStamp = new TXSDateTime;
    shapes.FStamp->XSToNative(QStringLiteral("2026-12-15T21:30:05.1234567+03:00"));
    shapes.FPrice = new TXSDecimal;
    shapes.FPrice->SetDecimalString(QStringLiteral("12345678901234567890.123456789"));
    shapes.FData = QByteArray("\x00\x01\xfe\xff", 4);
    shapes.FREPORT_ID_ = QStringLiteral("r");
    QDomElement e = bodyChild(parsedXml(shapesEnvelope(shapes)));
    EXPECT_EQ(e.localName(), QStringLiteral("Shapes"));
    EXPECT_EQ(childNames(e), QStringList({tn("Items"), tn("Items"), tn("Wrapped"), tn("Kinds"), tn("Money"),
                                          tn("Stamp"), tn("Price"), tn("Data"), tn("Big"), tn("Small"), tn("Ratio"),
                                          tn("REPORT_ID")}));
    EXPECT_EQ(childNames(e.firstChildElement(QStringLiteral("Wrapped"))), QStringList({tn("string")}));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Kinds")).text(), QStringLiteral("A TRY"));
    const QDomElement money = e.firstChildElement(QStringLiteral("Money"));
    EXPECT_EQ(money.text(), QStringLiteral("12.5"));
    EXPECT_EQ(money.attribute(QStringLiteral("currencyID")), QStringLiteral("TRY"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Stamp")).text(), QStringLiteral("2026-12-15T21:30:05.1234567+03:00"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Price")).text(), QStringLiteral("12345678901234567890.123456789"));
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Data")).text(), QStringLiteral("AAH+/w=="));

    // An optional array, once set, is one wrapper with an element per line named by the item class.
    shapes.FLines.SetLength(2);
    shapes.FLines[0] = lineWithParts();
    shapes.FLines[1] = lineWithParts();
    shapes.FLines_Specified = true;
    e = bodyChild(parsedXml(shapesEnvelope(shapes)));
    const QDomElement lines = e.firstChildElement(QStringLiteral("Lines"));
    EXPECT_EQ(childNames(lines), QStringList({tn("Line"), tn("Line")}));
    EXPECT_TRUE(lines.firstChildElement().hasAttribute(QStringLiteral("ID")));
}

TEST(SoapWriter, ValuesTakeTheSchemaFormsWhateverTheFormatSettings)
{
    testing_support::pinTurkishFormatSettings();
    struct Case {
        double ratio;
        qint64 big;
        qint16 small;
        const char* ratioText;
        const char* bigText;
        const char* smallText;
    };
    const Case cases[] = {
        {1.5, 0, 0, "1.5", "0", "0"},
        {0.1, std::numeric_limits<qint64>::max(), 32767, "0.1", "9223372036854775807", "32767"},
        {-2.0e-300, std::numeric_limits<qint64>::min(), -32768, "-2e-300", "-9223372036854775808", "-32768"},
        {std::numeric_limits<double>::infinity(), 1, 1, "INF", "1", "1"},
        {-std::numeric_limits<double>::infinity(), 1, 1, "-INF", "1", "1"},
        {std::nan(""), 1, 1, "NaN", "1", "1"},
        {123456789.125, 1, 1, "123456789.125", "1", "1"},
    };
    for (const Case& c : cases) {
        Shapes shapes;
        setRequiredObjects(shapes);
        shapes.FRatio = c.ratio;
        shapes.FBig = c.big;
        shapes.FSmall = c.small;
        const QDomElement e = bodyChild(parsedXml(shapesEnvelope(shapes)));
        EXPECT_EQ(e.firstChildElement(QStringLiteral("Ratio")).text(), QLatin1String(c.ratioText));
        EXPECT_EQ(e.firstChildElement(QStringLiteral("Big")).text(), QLatin1String(c.bigText));
        EXPECT_EQ(e.firstChildElement(QStringLiteral("Small")).text(), QLatin1String(c.smallText));
        if (std::isfinite(c.ratio)) {
            EXPECT_EQ(e.firstChildElement(QStringLiteral("Ratio")).text().toDouble(), c.ratio);
        }
    }
}

TEST(SoapWriter, AWrappedCallCarriesHeadersAndExternalParameterNames)
{
    QString token = QStringLiteral("t1");
    qint32 count = 7;
    soap::RequestParts parts;
    AuthHeader auth;
    auth.FToken = QStringLiteral("secret-token");
    auth.FMustUnderstand = true;
    parts.headers.push_back(&auth);
    parts.params.push_back({&soap::stringType(), &token});
    parts.params.push_back({&soap::integerType(), &count});
    const QByteArray bytes = soap::writeRequestEnvelope(testPort(), 1, parts);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << bytes.left(60).constData();
    const QDomDocument doc = parsedXml(bytes);
    const QDomElement header =
        doc.documentElement().elementsByTagNameNS(soap::kSoap11Namespace, QStringLiteral("Header")).at(0).toElement();
    const QDomElement authElement = header.firstChildElement();
    EXPECT_EQ(QStringLiteral("{%1}%2").arg(authElement.namespaceURI(), authElement.localName()), tn("Auth"));
    EXPECT_EQ(authElement.attributeNS(soap::kSoap11Namespace, QStringLiteral("mustUnderstand")), QStringLiteral("1"));
    EXPECT_FALSE(authElement.hasAttributeNS(soap::kSoap11Namespace, QStringLiteral("actor")));
    EXPECT_EQ(authElement.firstChildElement(QStringLiteral("Token")).text(), QStringLiteral("secret-token"));

    const QDomElement wrapper = bodyChild(doc);
    EXPECT_EQ(QStringLiteral("{%1}%2").arg(wrapper.namespaceURI(), wrapper.localName()),
              QStringLiteral("{%1}Update").arg(kPortNs));
    EXPECT_EQ(childNames(wrapper), QStringList({QStringLiteral("{%1}token").arg(kPortNs),
                                                QStringLiteral("{%1}Count").arg(kPortNs)}));
    EXPECT_EQ(wrapper.lastChildElement().text(), QStringLiteral("7"));
}

TEST(SoapWriter, ASoap12PortWritesItsEnvelopeAndEncodingText)
{
    LoginRequest2 request;
    const QByteArray bytes = loginEnvelope(request, soap12Port());
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).constData();
    const QDomDocument doc = parsedXml(bytes);
    EXPECT_EQ(doc.documentElement().namespaceURI(), soap::kSoap12Namespace);
    // Nothing registered this port's unit as literal: the operation wraps its parameter.
    const QDomElement wrapper = bodyChild(doc, soap::kSoap12Namespace);
    EXPECT_EQ(wrapper.localName(), QStringLiteral("Login"));
    EXPECT_EQ(childNames(wrapper), QStringList({QStringLiteral("{%1}Request").arg(kPortNs)}));
}

TEST(SoapWriter, ATextXmlCannotCarryIsRefusedWithoutShowingIt)
{
    LoginRequest2 request;
    request.SetPassword(QStringLiteral("pw\x01secret"));
    try {
        loginEnvelope(request);
        FAIL() << "no error";
    } catch (const ESoapMessageError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/LoginRequest/Password"))) << e.what();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secret")));
    }
}

TEST(SoapWriter, ARegisteredSubclassTravelsWithItsXsiTypeAndIsReadBackAsItself)
{
    // Written where a Part is declared, a SpecialPart names its type (in its wrapped call: Order is not literal).
    const soap::PortRegistration port = testPort();
    const int place = port.info->operationIndex(QStringLiteral("Place"));
    Order order;
    auto* buyer = new SpecialPart;
    buyer->SetCode(QStringLiteral("p-1"));
    buyer->FMark = QStringLiteral("özel");
    order.FBuyer = buyer;
    TRemotable* object = &order;
    soap::RequestParts parts;
    parts.params.push_back({&Order::StaticInfo(), nullptr, nullptr, &object, nullptr});
    const QByteArray request = soap::writeRequestEnvelope(port, place, parts);
    const QDomElement sent =
        bodyChild(parsedXml(request)).firstChildElement(QStringLiteral("Request")).firstChildElement(QStringLiteral("Buyer"));
    EXPECT_TRUE(sent.attributeNS(soap::kXsiNamespace, QStringLiteral("type")).endsWith(QStringLiteral(":SpecialPart")))
        << request.constData();
    EXPECT_EQ(childNames(sent), QStringList({tn("Code"), tn("Mark")}));

    // A reply written the same way (its Part-declared result holding it) is read back as a SpecialPart.
    QByteArray reply;
    {
        QXmlStreamWriter xml(&reply);
        xml.writeNamespace(soap::kSoap11Namespace, QStringLiteral("s"));
        xml.writeStartElement(soap::kSoap11Namespace, QStringLiteral("Envelope"));
        xml.writeStartElement(soap::kSoap11Namespace, QStringLiteral("Body"));
        soap::ElementWriter writer(xml, kUnitName, soap::kSoap11Namespace);
        TRemotable* result = buyer;
        writer.writeElement(kTypesNs, QStringLiteral("Part"), {&Part::StaticInfo(), nullptr, nullptr, &result, nullptr});
        xml.writeEndDocument();
    }
    const std::unique_ptr<TRemotable> back = readObjectResult(port, QStringLiteral("Place"), reply);
    const auto* special = dynamic_cast<const SpecialPart*>(back.get());
    ASSERT_NE(special, nullptr) << reply.constData();
    EXPECT_EQ(special->Code(), QStringLiteral("p-1"));
    EXPECT_EQ(special->FMark, QStringLiteral("özel"));
}

namespace {

// xmllint's verdict on an envelope against the test schema: its exit code (0: valid) and its report.
std::pair<int, QString> schemaCheck(const QByteArray& envelope)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir.file(QStringLiteral("envelope.xml")), envelope);
    QProcess lint;
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                schemaFolder() + QStringLiteral("/soap11-envelope.xsd"), dir.file(QStringLiteral("envelope.xml"))});
    if (!lint.waitForFinished(20000)) {
        lint.kill();
        lint.waitForFinished(5000);
        return {-1, QStringLiteral("xmllint did not finish")};
    }
    return {lint.exitCode(), QString::fromUtf8(lint.readAll())};
}

} // namespace

TEST(SoapWriterSchema, EnvelopesPassTheServiceSchemaAndABrokenOneDoesNot)
{
    LoginRequest2 request;
    request.SetComment(QString());
    request.SetTag(QStringLiteral("t"));
    request.SetLocal(QStringLiteral("l"));
    AuthHeader auth;
    auth.FToken = QStringLiteral("k");
    auth.FMustUnderstand = true;
    auto [code, report] = schemaCheck(loginEnvelope(request, testPort(), {&auth}));
    EXPECT_EQ(code, 0) << report.toStdString();

    Shapes shapes;
    shapes.FItems = {QStringLiteral("x")};
    shapes.FKinds = {TYPE_::TRY_, TYPE_::B};
    shapes.FLines.SetLength(1);
    shapes.FLines[0] = new Line;
    shapes.FLines[0]->SetFirst(new Part);
    shapes.FLines[0]->SetSecond(new Part);
    shapes.FLines_Specified = true;
    shapes.FMoney = new Amount;
    shapes.FMoney->SetcurrencyID(QStringLiteral("TRY"));
    shapes.FStamp = new TXSDateTime;
    shapes.FStamp->XSToNative(QStringLiteral("2026-12-15T21:30:05.1234567+03:00"));
    shapes.FPrice = new TXSDecimal;
    shapes.FRatio = -std::numeric_limits<double>::infinity();
    std::tie(code, report) = schemaCheck(shapesEnvelope(shapes));
    EXPECT_EQ(code, 0) << report.toStdString();

    // The checker does see faults: a required attribute missing and a bad date.
    QByteArray broken = shapesEnvelope(shapes);
    broken.replace(" currencyID=\"TRY\"", "").replace("2026-12-15T21:30:05", "2026-12-15 21:30:05");
    std::tie(code, report) = schemaCheck(broken);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(report.contains(QStringLiteral("currencyID"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Stamp"))) << report.toStdString();
}

