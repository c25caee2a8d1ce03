#include "SoapReader.h"
#include "SoapTestSupport.h"
#include "TestSupport.h"

#include <QStringEncoder>

#include <chrono>
#include <cmath>
#include <functional>

using namespace soaptest;

namespace {

class SoapReader : public ::testing::Test {
protected:
    void SetUp() override { FLiveBefore = TRemotable::LiveCount(); }
    void TearDown() override { EXPECT_EQ(TRemotable::LiveCount(), FLiveBefore) << "objects left alive"; }
    qint64 FLiveBefore = 0;
};

template <class T>
std::unique_ptr<T> as(std::unique_ptr<TRemotable> object)
{
    auto* typed = dynamic_cast<T*>(object.get());
    EXPECT_NE(typed, nullptr);
    object.release();
    return std::unique_ptr<T>(typed);
}

// The message of the error reading reply as Echo's result throws ("" when none).
QString echoError(const QByteArray& body)
{
    try {
        readObjectResult(testPort(), QStringLiteral("Echo"), replyEnvelope(body));
    } catch (const ESoapMessageError& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST_F(SoapReader, ALiteralResultIsReadIntoItsElementClass)
{
    const QByteArray reply = replyEnvelope(
        "<!-- a comment --><t:LoginRequest Tag=\"\" unknown=\"x\"><?pi data?>"
        "<t:NAME>first</t:NAME><t:NAME>ayşe</t:NAME><t:Password>p</t:Password><t:Count> 42 </t:Count>"
        "<t:Active>1</t:Active><t:Unknown><t:Deep>skipped</t:Deep></t:Unknown><t:Kind>TRY</t:Kind>"
        "<t:Session xsi:nil=\"true\"/><Local>here</Local></t:LoginRequest>");
    auto result = as<LoginRequest2>(readObjectResult(testPort(), QStringLiteral("Login"), reply));
    EXPECT_EQ(result->NAME_(), QStringLiteral("ayşe")); // a later duplicate wins
    EXPECT_EQ(result->Count(), 42);
    EXPECT_TRUE(result->Active());
    EXPECT_EQ(result->Kind(), TYPE_::TRY_);
    EXPECT_EQ(result->Session(), nullptr);
    EXPECT_TRUE(result->Tag_Specified());
    EXPECT_EQ(result->Tag(), QString());
    EXPECT_FALSE(result->Comment_Specified());
    EXPECT_EQ(result->Local(), QStringLiteral("here"));
}

TEST_F(SoapReader, AClassReadsItsElementThroughItsOwnSOAPToObject)
{
    // SpecialPart's SOAPToObject keeps an attribute no property describes, then binds its properties.
    auto part = as<SpecialPart>(readObjectResult(
        testPort(), QStringLiteral("Place"),
        replyEnvelope("<t:Part xsi:type=\"t:SpecialPart\" origin=\"peer\"><t:Code>c-1</t:Code><t:Mark>m</t:Mark>"
                      "</t:Part>")));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->FOrigin, QStringLiteral("peer"));
    EXPECT_EQ(part->Code(), QStringLiteral("c-1"));
    EXPECT_EQ(part->FMark, QStringLiteral("m"));
}

TEST_F(SoapReader, ShapesAndValuesReadBackWhatTheWriterWrote)
{
    testing_support::pinTurkishFormatSettings();
    Shapes sent;
    sent.FItems = {QStringLiteral("x"), QStringLiteral("y")};
    sent.FWrapped = {QStringLiteral("w")};
    sent.FKinds = {TYPE_::B, TYPE_::TRY_};
    sent.FMoney = new Amount;
    sent.FMoney->SetValue(-0.1);
    sent.FMoney->SetcurrencyID(QStringLiteral("EUR"));
    sent.FStamp = new TXSDateTime;
    sent.FStamp->XSToNative(QStringLiteral("2026-12-15T21:30:05.1234567"));
    sent.FPrice = new TXSDecimal;
    sent.FPrice->SetDecimalString(QStringLiteral("12345678901234567890.123456789"));
    sent.FData = QByteArray("\x00\xff binary", 9);
    sent.FBig = std::numeric_limits<qint64>::min();
    sent.FRatio = 1.0 / 3.0;
    sent.FREPORT_ID_ = QStringLiteral("rep");
    sent.FLines.SetLength(1);
    sent.FLines[0] = lineWithParts();
    sent.FLines[0]->SetID(QStringLiteral("L1"));
    sent.FLines[0]->SetAmount(2.5);
    sent.FLines_Specified = true;
    // The request's body element is the reply's result element: Echo's request and result are both Shapes.
    QByteArray envelope = [&] {
        TRemotable* object = &sent;
        soap::RequestParts parts;
        parts.params.push_back({&Shapes::StaticInfo(), nullptr, nullptr, &object, nullptr});
        return soap::writeRequestEnvelope(testPort(), 4, parts);
    }();
    auto got = as<Shapes>(readObjectResult(testPort(), QStringLiteral("Echo"), envelope));
    EXPECT_EQ(got->FItems.Length(), 2);
    EXPECT_EQ(got->FItems[1], QStringLiteral("y"));
    EXPECT_EQ(got->FWrapped[0], QStringLiteral("w"));
    ASSERT_EQ(got->FKinds.Length(), 2);
    EXPECT_EQ(got->FKinds[1], TYPE_::TRY_);
    EXPECT_EQ(got->FMoney->Value(), -0.1);
    EXPECT_EQ(got->FMoney->currencyID(), QStringLiteral("EUR"));
    EXPECT_EQ(got->FStamp->NativeToXS(), QStringLiteral("2026-12-15T21:30:05.1234567"));
    EXPECT_EQ(got->FPrice->DecimalString(), QStringLiteral("12345678901234567890.123456789"));
    EXPECT_EQ(got->FData, sent.FData);
    EXPECT_EQ(got->FBig, sent.FBig);
    EXPECT_EQ(got->FRatio, sent.FRatio);
    EXPECT_EQ(got->FREPORT_ID_, QStringLiteral("rep"));
    EXPECT_TRUE(got->FLines_Specified);
    ASSERT_EQ(got->FLines.Length(), 1);
    EXPECT_EQ(got->FLines[0]->ID(), QStringLiteral("L1"));
    EXPECT_EQ(got->FLines[0]->Amount(), 2.5);
}

TEST_F(SoapReader, ValuesAreParsedStrictly)
{
    testing_support::pinTurkishFormatSettings();
    struct Case {
        const char* body;
        const char* error; // a part of the error; null: read without error
    };
    const Case cases[] = {
        {"<t:Small>32767</t:Small>", nullptr},
        {"<t:Small>32768</t:Small>", "Not a valid short value at /Envelope/Body/Shapes/Small"},
        {"<t:Small>-32769</t:Small>", "short"},
        {"<t:Big>9223372036854775807</t:Big>", nullptr},
        {"<t:Big>9223372036854775808</t:Big>", "Not a valid long value"},
        {"<t:Big>12abc</t:Big>", "long"},
        {"<t:Ratio>INF</t:Ratio><t:Ratio>-INF</t:Ratio><t:Ratio>NaN</t:Ratio>", nullptr},
        {"<t:Ratio>1.5e3</t:Ratio>", nullptr},
        {"<t:Ratio>1,5</t:Ratio>", "double"},
        {"<t:Ratio>inf</t:Ratio>", "double"},
        {"<t:Ratio>0x10</t:Ratio>", "double"},
        {"<t:Data> AAH+\n/w== </t:Data>", nullptr},
        {"<t:Data>AAH+/w=</t:Data>", "base64Binary"},
        {"<t:Data>AA*H</t:Data>", "base64Binary"},
        {"<t:Kinds>A  TRY B</t:Kinds>", nullptr},
        {"<t:Kinds>A WHAT</t:Kinds>", "Not a value of TYPE_ at /Envelope/Body/Shapes/Kinds"},
        {"<t:Stamp>2026-02-30T00:00:00</t:Stamp>", "Not a valid dateTime value at /Envelope/Body/Shapes/Stamp"},
        {"<t:Price>1.2.3</t:Price>", "decimal"},
        {"<t:Lines><t:Line><t:Amount>x</t:Amount></t:Line></t:Lines>", "/Shapes/Lines/Line/Amount (line 1)"},
    };
    for (const Case& c : cases) {
        const QString error = echoError("<t:Shapes>" + QByteArray(c.body) + "</t:Shapes>");
        if (c.error)
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.body << " gave: " << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << c.body << " gave: " << error.toStdString();
    }
}

TEST_F(SoapReader, OnlyTheLastOfDuplicateElementsCountsAndErrorsComeInDeclarationOrder)
{
    struct Case {
        const char* body;  // the children of Shapes
        const char* error; // a part of the error; null: read without error
        std::function<void(const Shapes&)> check;
    };
    const Case cases[] = {
        // A bad value in an earlier duplicate does not count; in the last one it does.
        {"<t:Small>x</t:Small><t:Small>7</t:Small>", nullptr, [](const Shapes& s) { EXPECT_EQ(s.FSmall, 7); }},
        {"<t:Small>7</t:Small><t:Small>x</t:Small>", "Not a valid short value at /Envelope/Body/Shapes/Small (line 1)",
         nullptr},
        {"<t:Money><t:Value>x</t:Value></t:Money><t:Money currencyID=\"TRY\">2</t:Money>", nullptr,
         [](const Shapes& s) { EXPECT_EQ(s.FMoney->currencyID(), QStringLiteral("TRY")); }},
        // A nil last duplicate leaves the property as a new object has it.
        {"<t:Money>3</t:Money><t:Money xsi:nil=\"true\"/><t:Big>5</t:Big><t:Big xsi:nil=\"1\"/>", nullptr,
         [](const Shapes& s) {
             EXPECT_EQ(s.FMoney, nullptr);
             EXPECT_EQ(s.FBig, 0);
         }},
        {"<t:Lines><t:Line ID=\"a\"/></t:Lines><t:Lines xsi:nil=\"true\"/>", nullptr,
         [](const Shapes& s) {
             EXPECT_FALSE(s.FLines_Specified);
             EXPECT_EQ(s.FLines.Length(), 0);
         }},
        // The later wrapped array replaces the earlier; list items gather wherever they stand.
        {"<t:Wrapped><t:string>a</t:string></t:Wrapped><t:Items>x</t:Items><t:Small>1</t:Small>"
         "<t:Wrapped><t:string>b</t:string><t:string>c</t:string></t:Wrapped><t:Items>y</t:Items>",
         nullptr,
         [](const Shapes& s) {
             ASSERT_EQ(s.FWrapped.Length(), 2);
             EXPECT_EQ(s.FWrapped[0], QStringLiteral("b"));
             ASSERT_EQ(s.FItems.Length(), 2);
             EXPECT_EQ(s.FItems[1], QStringLiteral("y"));
         }},
        // A nil object item keeps its slot, empty.
        {"<t:Lines><t:Line xsi:nil=\"true\"/><t:Line ID=\"b\"/></t:Lines>", nullptr,
         [](const Shapes& s) {
             ASSERT_EQ(s.FLines.Length(), 2);
             EXPECT_EQ(s.FLines[0], nullptr);
             EXPECT_EQ(s.FLines[1]->ID(), QStringLiteral("b"));
         }},
        // Of two bad values the one declared first is reported, wherever it stands.
        {"<t:Ratio>bad</t:Ratio><t:Small>99999</t:Small>", "/Shapes/Small", nullptr},
        {"<t:Lines><t:Line><t:Amount>1</t:Amount></t:Line><t:Line><t:Amount>x</t:Amount></t:Line>"
         "<t:Line><t:Amount>y</t:Amount></t:Line></t:Lines><t:Big>z</t:Big>",
         "Not a valid double value at /Envelope/Body/Shapes/Lines/Line/Amount", nullptr},
        // A reply that is not well-formed is reported as such before any bad value in it.
        {"<t:Small>x</t:Small><t:Open>", "not XML", nullptr},
    };
    for (const Case& c : cases) {
        const QByteArray reply = replyEnvelope("<t:Shapes>" + QByteArray(c.body) + "</t:Shapes>");
        try {
            auto got = as<Shapes>(readObjectResult(testPort(), QStringLiteral("Echo"), reply));
            EXPECT_EQ(c.error, nullptr) << c.body << " read without the error";
            if (c.check && got)
                c.check(*got);
        } catch (const ESoapMessageError& e) {
            EXPECT_TRUE(c.error && e.Message().contains(QString::fromUtf8(c.error)))
                << c.body << " gave: " << e.Message().toStdString();
        }
    }
}

TEST_F(SoapReader, BooleanFormsAndTheSpecialDoubles)
{
    struct Case {
        const char* text;
        bool value;
    };
    for (const Case& c : {Case{"true", true}, Case{"1", true}, Case{"false", false}, Case{"0", false}}) {
        const QByteArray body = "<t:LoginRequest><t:Active>" + QByteArray(c.text) + "</t:Active></t:LoginRequest>";
        EXPECT_EQ(as<LoginRequest2>(readObjectResult(testPort(), QStringLiteral("Login"), replyEnvelope(body)))->Active(),
                  c.value)
            << c.text;
    }
    EXPECT_THROW(readObjectResult(testPort(), QStringLiteral("Login"),
                                  replyEnvelope("<t:LoginRequest><t:Active>yes</t:Active></t:LoginRequest>")),
                 ESoapMessageError);
    auto nan = as<Shapes>(readObjectResult(testPort(), QStringLiteral("Echo"),
                                           replyEnvelope("<t:Shapes><t:Ratio>NaN</t:Ratio></t:Shapes>")));
    EXPECT_TRUE(std::isnan(nan->FRatio));
}

TEST_F(SoapReader, AFailedReadFreesWhatItBuiltAndLeavesTheResultUntouched)
{
    TRemotable* result = reinterpret_cast<TRemotable*>(0x1); // must stay as it is
    soap::ResponseParts parts;
    parts.result.object = &result;
    const QByteArray reply = replyEnvelope(
        "<t:Shapes><t:Money currencyID=\"TRY\">1</t:Money><t:Lines><t:Line><t:First><t:Code>a</t:Code></t:First>"
        "</t:Line><t:Line><t:Amount>bad</t:Amount></t:Line></t:Lines></t:Shapes>");
    EXPECT_THROW(soap::readResponseEnvelope(testPort(), 4, reply, parts), ESoapMessageError);
    EXPECT_EQ(result, reinterpret_cast<TRemotable*>(0x1));
}

TEST_F(SoapReader, ResultNamesFollowTheRegistrations)
{
    // A literal result under another name is refused, naming both.
    try {
        readObjectResult(testPort(), QStringLiteral("Login"), replyEnvelope("<t:Other/>"));
        ADD_FAILURE() << "no error";
    } catch (const ESoapMessageError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("{urn:qo-test:types}Other")));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("{urn:qo-test:types}LoginRequest")));
    }
    // A SOAP 1.2 document port picks the registered return name inside the wrapper.
    const QByteArray reply = replyEnvelope("<p:PlaceResponse><p:Other><t:Code>no</t:Code></p:Other>"
                                           "<PlaceResult><t:Code>c</t:Code><t:Extra>e</t:Extra></PlaceResult>"
                                           "</p:PlaceResponse>",
                                           true);
    auto part = as<OtherPart>(readObjectResult(soap12Port(), QStringLiteral("Place"), reply));
    EXPECT_EQ(part->FExtra, QStringLiteral("e"));
    // An array result: the element's children are the items.
    ArrayOfString items;
    soap::ResponseParts parts;
    parts.result.array = &items;
    soap::readResponseEnvelope(testPort(), 2,
                               replyEnvelope("<t:ArrayOfString><t:string>a</t:string><t:string>b</t:string>"
                                             "</t:ArrayOfString>"),
                               parts);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items[1], QStringLiteral("b"));
}

TEST_F(SoapReader, AVarParameterIsUpdatedFromTheReply)
{
    QString token = QStringLiteral("t");
    qint32 count = 1;
    QString result;
    soap::ResponseParts parts;
    parts.result.simple = &result;
    parts.params = {{&soap::stringType(), &token}, {&soap::integerType(), &count}};
    // The test port is literal: its result is the first body child, var parameters are further body children.
    const soap::PortRegistration port = testPort();
    EXPECT_THROW(soap::readResponseEnvelope(port, 1, replyEnvelope("<p:UpdateResponse/>"), parts), ESoapMessageError);
    soap::PortRegistration wrapped = soap12Port();
    soap::readResponseEnvelope(wrapped, 1,
                               replyEnvelope("<p:UpdateResponse><UpdateResult>done</UpdateResult>"
                                             "<p:Count>8</p:Count><p:Token>changed</p:Token></p:UpdateResponse>",
                                             true),
                               parts);
    EXPECT_EQ(result, QStringLiteral("done"));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(token, QStringLiteral("t")); // a constant parameter stays as sent
}

TEST_F(SoapReader, FaultsAreThrownAsTheUnitsRegisteredClass)
{
    const QByteArray fault11 =
        replyEnvelope("<s:Fault><faultcode>s:Server</faultcode><faultstring>Kayıt bulunamadı</faultstring>"
                      "<faultactor>urn:actor</faultactor><detail><t:RequestFault><t:Reason>no record</t:Reason>"
                      "<t:Where>here</t:Where></t:RequestFault></detail></s:Fault>");
    try {
        readObjectResult(testPort(), QStringLiteral("Login"), fault11);
        ADD_FAILURE() << "no fault";
    } catch (const RequestFault& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Kayıt bulunamadı"));
        EXPECT_EQ(e.FReason, QStringLiteral("no record"));
        EXPECT_EQ(e.FFaultCode, QStringLiteral("s:Server"));
        EXPECT_EQ(e.FFaultActor, QStringLiteral("urn:actor"));
    }
    const QByteArray fault12 = replyEnvelope(
        "<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"tr\">Hata</s:Text>"
        "</s:Reason><s:Node>urn:node</s:Node><s:Role>urn:role</s:Role><s:Detail><t:RequestFault>"
        "<t:Reason>r</t:Reason><t:Where>w</t:Where></t:RequestFault></s:Detail></s:Fault>",
        true);
    try {
        readObjectResult(soap12Port(), QStringLiteral("Login"), fault12);
        ADD_FAILURE() << "no fault";
    } catch (const OtherFault& e) { // the other unit's class under the same name
        EXPECT_EQ(e.Message(), QStringLiteral("Hata"));
        EXPECT_EQ(e.FWhere, QStringLiteral("w"));
        EXPECT_EQ(e.FFaultCode, QStringLiteral("s:Receiver"));
        EXPECT_EQ(e.FFaultReasonLang, QStringLiteral("tr"));
        EXPECT_EQ(e.FFaultNode, QStringLiteral("urn:node"));
        EXPECT_EQ(e.FFaultRole, QStringLiteral("urn:role"));
    }
    const QByteArray unregistered = replyEnvelope(
        "<s:Fault><faultcode>s:Client</faultcode><faultstring>bad</faultstring><detail><t:Unknown/></detail>"
        "</s:Fault>");
    try {
        readObjectResult(testPort(), QStringLiteral("Login"), unregistered);
        ADD_FAILURE() << "no fault";
    } catch (const ERemotableException& e) {
        EXPECT_STREQ(e.ClassName(), "ERemotableException");
        EXPECT_EQ(e.FFaultCode, QStringLiteral("s:Client"));
    }
}

TEST_F(SoapReader, HeadersOfThePortAreHandedOverAndUnknownMandatoryOnesRefused)
{
    std::vector<std::unique_ptr<TSOAPHeader>> headers;
    TRemotable* result = nullptr;
    soap::ResponseParts parts;
    parts.result.object = &result;
    parts.headers = &headers;
    soap::readResponseEnvelope(testPort(), 0,
                               replyEnvelope("<t:LoginRequest/>", false,
                                             "<t:Auth s:mustUnderstand=\"1\" s:actor=\"urn:next\"><t:Token>tk</t:Token>"
                                             "</t:Auth>"
                                             "<t:Optional>ignored</t:Optional>"),
                               parts);
    delete result;
    ASSERT_EQ(headers.size(), 1u);
    auto* auth = dynamic_cast<AuthHeader*>(headers.front().get());
    ASSERT_NE(auth, nullptr);
    EXPECT_EQ(auth->FToken, QStringLiteral("tk"));
    EXPECT_TRUE(auth->FMustUnderstand);
    EXPECT_EQ(auth->FActor, QStringLiteral("urn:next"));
    headers.clear();
    // A Header after the Body counts, and so does the last of several Bodies (not a fault in an earlier one).
    soap::readResponseEnvelope(testPort(), 0,
                               replyEnvelope("<s:Fault><faultstring>not this one</faultstring></s:Fault></s:Body>"
                                             "<s:Body><t:LoginRequest><t:Count>3</t:Count></t:LoginRequest></s:Body>"
                                             "<s:Header><t:Auth><t:Token>late</t:Token></t:Auth></s:Header><s:Body>"
                                             "<t:LoginRequest><t:Count>4</t:Count></t:LoginRequest>"),
                               parts);
    std::unique_ptr<LoginRequest2> login(dynamic_cast<LoginRequest2*>(result));
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Count(), 4);
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(dynamic_cast<AuthHeader*>(headers.front().get())->FToken, QStringLiteral("late"));
    headers.clear();
    EXPECT_THROW(readObjectResult(testPort(), QStringLiteral("Login"),
                                  replyEnvelope("<t:LoginRequest/>", false, "<t:Strict s:mustUnderstand=\"true\"/>")),
                 ESoapMessageError);
}

TEST_F(SoapReader, UnsafeOrForeignRepliesAreRefused)
{
    QByteArray deep = "<t:Shapes>";
    for (int i = 0; i < 300; ++i)
        deep += "<t:X>";
    for (int i = 0; i < 300; ++i)
        deep += "</t:X>";
    deep += "</t:Shapes>";
    struct Case {
        QByteArray reply;
        const char* error;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>" + replyEnvelope("<t:Shapes>&e;</t:Shapes>").mid(38),
         "DOCTYPE"},
        {"<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>" +
             replyEnvelope("<t:Shapes>&e;</t:Shapes>").mid(38),
         "DOCTYPE"},
        {replyEnvelope(deep), "deeper than 256"},
        {replyEnvelope("<t:Shapes/>", true), "SOAP 1.2 envelope; the port speaks SOAP 1.1"},
        {"<html><body>Error</body></html>", "not a SOAP envelope"},
        {"not xml at all", "not XML"},
        {"<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", "no Body"},
    };
    for (const Case& c : cases) {
        try {
            readObjectResult(testPort(), QStringLiteral("Echo"), c.reply);
            ADD_FAILURE() << "accepted: " << c.reply.left(80).constData();
        } catch (const ESoapMessageError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.error))) << e.what();
        }
    }
}

namespace {

// Reads reply as Login's result: the error's message, or "" when it was read (and its NAME was name, when given).
QString loginError(const QByteArray& reply, const QString& name = {})
{
    try {
        const std::unique_ptr<TRemotable> result = readObjectResult(testPort(), QStringLiteral("Login"), reply);
        if (!name.isNull()) {
            EXPECT_EQ(static_cast<LoginRequest2*>(result.get())->NAME_(), name);
        }
    } catch (const ESoapMessageError& e) {
        return e.Message();
    }
    return {};
}

// Checks an outcome against a case: words the error holds, or no error (null).
void expectError(const QString& error, const char* words)
{
    if (words) {
        EXPECT_TRUE(error.contains(QLatin1String(words))) << error.toStdString();
    } else {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

// n attributes (or namespace declarations with prefix) as a start tag's text.
QByteArray manyAttributes(int n, const char* prefix = nullptr)
{
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += prefix ? QByteArray(" xmlns:") + prefix + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + '"'
                       : " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

} // namespace

TEST_F(SoapReader, StartTagsThatCostMoreThanTheirBytesAreRefusedBeforeTheReplyIsRead)
{
    const QByteArray tag300 = "<x" + manyAttributes(300) + ">";
    struct Case {
        const char* what;
        QByteArray body;
        const char* error; // null: read
    };
    // The envelope declares four namespaces (s, t, p, xsi).
    const Case cases[] = {
        {"256 attributes", "<t:LoginRequest" + manyAttributes(256) + "/>", nullptr},
        {"257 attributes", "\n<t:LoginRequest" + manyAttributes(257) + "/>",
         "The reply has a start tag with more than 256 attributes (line 2)"},
        {"'>' in quoted values", "<t:LoginRequest v=\"a>b\" w='c>d'" + manyAttributes(255) + "/>",
         "more than 256 attributes"},
        {"a tag in a comment", "<!-- " + tag300 + " --><t:LoginRequest/>", nullptr},
        {"a tag in a CDATA section", "<t:LoginRequest><t:NAME><![CDATA[" + tag300 + "]]></t:NAME></t:LoginRequest>",
         nullptr},
        {"a tag in a processing instruction", "<?note " + tag300 + " ?><t:LoginRequest/>", nullptr},
        {"124 namespaces in scope", "<t:LoginRequest" + manyAttributes(60, "p") + "><t:X" + manyAttributes(60, "q") +
                                        "/><t:X" + manyAttributes(60, "q") + "/></t:LoginRequest>",
         nullptr},
        {"129 namespaces in scope", "<t:LoginRequest" + manyAttributes(60, "p") + "><t:X" + manyAttributes(65, "q") +
                                        "/></t:LoginRequest>",
         "The reply declares more than 128 namespaces in scope"},
        {"a start tag of 60,000 bytes", "<t:LoginRequest v=\"" + QByteArray(60000, 'v') + "\"/>", nullptr},
        {"a start tag of 70,000 bytes", "<t:LoginRequest v='" + QByteArray(70000, 'v') + "'/>",
         "The reply has a start tag longer than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectError(loginError(replyEnvelope(c.body)), c.error);
    }
}

TEST_F(SoapReader, TheScanFollowsTheRepliesEncoding)
{
    // UTF-16 (by its byte-order mark or its first character) is scanned in its own code units; a declared
    // encoding whose bytes the scan cannot follow is refused.
    auto utf16 = [](const QByteArray& utf8, QStringConverter::Flags flags) {
        QStringEncoder encoder(QStringConverter::Utf16LE, flags);
        return QByteArray(encoder(QString::fromUtf8(utf8).replace(QStringLiteral("utf-8"), QStringLiteral("UTF-16"))));
    };
    const QByteArray good = replyEnvelope("<t:LoginRequest" + manyAttributes(256) + "><t:NAME>ayşe</t:NAME></t:LoginRequest>");
    const QByteArray bad = replyEnvelope("<t:LoginRequest" + manyAttributes(257) + "/>");
    struct Case {
        const char* what;
        QByteArray reply;
        const char* error; // null: read
    };
    const Case cases[] = {
        {"UTF-16 with its mark", utf16(good, QStringConverter::Flag::WriteBom), nullptr},
        {"UTF-16 without", utf16(good, QStringConverter::Flag::Default), nullptr},
        {"UTF-16, too many attributes", utf16(bad, QStringConverter::Flag::WriteBom), "more than 256 attributes"},
        {"ISO-8859-9", QByteArray(good).replace("utf-8", "ISO-8859-9").replace("ayşe", "ay\xFE" "e"), nullptr},
        {"EBCDIC", QByteArray(good).replace("utf-8", "IBM037"), "names an encoding the layer does not read"},
        {"UTF-16 declared for bytes", QByteArray(good).replace("utf-8", "UTF-16"), "names an encoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectError(loginError(c.reply, QStringLiteral("ayşe")), c.error);
    }
}

TEST_F(SoapReader, TheReadingEndsAtItsDeadline)
{
    // A reply of some megabytes takes a second or so to read: a deadline 50 ms away ends it, as one passed does.
    QByteArray items;
    while (items.size() < 30'000'000)
        items += "<t:Items>x</t:Items>";
    const QByteArray large = replyEnvelope("<t:Shapes>" + items + "</t:Shapes>");
    const QByteArray small = replyEnvelope("<t:Shapes/>");
    using Clock = std::chrono::steady_clock;
    const std::pair<const QByteArray*, Clock::duration> cases[] = {{&small, -std::chrono::milliseconds(1)},
                                                                  {&large, std::chrono::milliseconds(50)}};
    for (const auto& [reply, wait] : cases) {
        TRemotable* result = nullptr;
        soap::ResponseParts parts;
        parts.result.object = &result;
        try {
            soap::readResponseEnvelope(testPort(), 4, *reply, parts, Clock::now() + wait);
            ADD_FAILURE() << "read within its deadline: " << reply->size() << " bytes";
        } catch (const ESoapTransportError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The call timed out"));
        }
        EXPECT_EQ(result, nullptr);
    }
}
