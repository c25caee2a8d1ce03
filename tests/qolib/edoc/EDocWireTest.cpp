// Calls through the generated DTP, SUPER and IZIBIZ proxies against the loopback HTTP test server: what each sends
// (checked with QDom, a parser of its own) and what each reads back.

#include "AutServis_IZIBIZ.h"
#include "AutServis_SUPER.h"
#include "EArsivServis_IZIBIZ.h"
#include "EArsivServis_SUPER.h"
#include "EDocServices.h"
#include "EDocWireFixture.h"
#include "EFaturaServis_DTP.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_DTP.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EIrsaliyeServis_SUPER.h"
#include "GibUserListServis_SUPER.h"

#include <QXmlStreamWriter>
#include <functional>

TEST_F(EDocWire, DtpGetInvoiceSendsASoap12CallAndReadsItsResult)
{
    replyDtp("GetInvoice",
             "<Options><InvoiceOption><index>3</index><Key>k</Key><Value>v</Value></InvoiceOption></Options>"
             "<ServiceResult>Successful</ServiceResult><StatusCode>5</StatusCode><ErrorCode>0</ErrorCode>"
             "<Issuedate>2026-12-15T10:20:30.1234567+03:00</Issuedate><Issuetime>2026-12-15T10:20:30</Issuetime>"
             "<AllowanceTotalAmount>12345678901234567890.123456789</AllowanceTotalAmount>"
             "<PaymentDueDate xsi:nil=\"true\"/><Direction>EArchive</Direction>");
    auto p = proxy<EFaturaServis_DTP::IntegrationServiceSoapProxy>();
    std::unique_ptr<EFaturaServis_DTP::InvoiceInfoResult> result(p->GetInvoice(QStringLiteral("T-1"), QStringLiteral("U-1")));

    const QByteArray headers = sentHeaders();
    EXPECT_TRUE(headers.contains("Content-Type: application/soap+xml; charset=utf-8; action=\"http://tempuri.org/GetInvoice\"\r\n"))
        << headers.constData();
    EXPECT_FALSE(headers.toLower().contains("soapaction"));
    const QDomElement call = sentBody();
    EXPECT_EQ(FSent.documentElement().namespaceURI(), soap::kSoap12Namespace);
    EXPECT_EQ(call.namespaceURI() + call.localName(), kTempuri + QStringLiteral("GetInvoice"));
    EXPECT_EQ(childNames(call), (QStringList{QStringLiteral("{http://tempuri.org/}Ticket"), QStringLiteral("{http://tempuri.org/}UUID")}));
    EXPECT_EQ(call.firstChildElement().text(), QStringLiteral("T-1"));

    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->Options().Length(), 1);
    EXPECT_EQ(result->Options()[0]->index_(), 3);
    EXPECT_EQ(result->Options()[0]->Value(), QStringLiteral("v"));
    EXPECT_TRUE(result->Options_Specified());
    EXPECT_EQ(result->ServiceResult(), EFaturaServis_DTP::Result::Successful);
    EXPECT_EQ(result->StatusCode(), 5);
    ASSERT_NE(result->Issuedate(), nullptr);
    EXPECT_EQ(result->Issuedate()->NativeToXS(), QStringLiteral("2026-12-15T10:20:30.1234567+03:00"));
    ASSERT_NE(result->AllowanceTotalAmount(), nullptr);
    EXPECT_EQ(result->AllowanceTotalAmount()->NativeToXS(), QStringLiteral("12345678901234567890.123456789"));
    EXPECT_EQ(result->PaymentDueDate(), nullptr);
    EXPECT_EQ(result->Direction(), EFaturaServis_DTP::Direction::EArchive);
}

TEST_F(EDocWire, DtpParametersGoOutUnderTheirWireNames)
{
    using namespace EFaturaServis_DTP;
    struct Case {
        const char* operation;
        std::function<void(IntegrationServiceSoapProxy&)> call;
        std::function<void(const QDomElement&)> check;
    };
    const Case cases[] = {
        {"CancelEArchiveInvoice",
         [](IntegrationServiceSoapProxy& p) {
             TXSDecimal amount;
             amount.XSToNative(QStringLiteral("1250.75"));
             TXSDateTime date;
             date.XSToNative(QStringLiteral("2026-12-01T09:00:00+03:00"));
             delete p.CancelEArchiveInvoice(QStringLiteral("T"), QStringLiteral("A-1"), QStringLiteral("ETTN"), &amount, &date);
         },
         [](const QDomElement& call) {
             EXPECT_EQ(call.firstChildElement(QStringLiteral("Type")).text(), QStringLiteral("ETTN"));
             EXPECT_TRUE(call.firstChildElement(QStringLiteral("Type_")).isNull());
             EXPECT_EQ(call.firstChildElement(QStringLiteral("TotalAmount")).text(), QStringLiteral("1250.75"));
             EXPECT_EQ(call.firstChildElement(QStringLiteral("CancelDate")).text(), QStringLiteral("2026-12-01T09:00:00+03:00"));
         }},
        {"OutSidersSendEmail",
         [](IntegrationServiceSoapProxy& p) {
             OutsiderMailMessage message;
             message.setSubject(QStringLiteral("Fatura"));
             message.setMailCC(ArrayOfString{QStringLiteral("a@x.test"), QStringLiteral("b@x.test")});
             delete p.OutSidersSendEmail(QStringLiteral("T"), &message);
         },
         [](const QDomElement& call) {
             const QDomElement message = call.firstChildElement(QStringLiteral("message"));
             ASSERT_FALSE(message.isNull());
             const QDomElement cc = message.firstChildElement(QStringLiteral("MailCC"));
             EXPECT_EQ(childNames(cc), (QStringList{QStringLiteral("{http://tempuri.org/}string"),
                                                    QStringLiteral("{http://tempuri.org/}string")}));
             EXPECT_EQ(cc.lastChildElement().text(), QStringLiteral("b@x.test"));
             EXPECT_TRUE(message.firstChildElement(QStringLiteral("MailTo")).isNull()); // optional, not set
         }},
        {"SendInvoiceData",
         [](IntegrationServiceSoapProxy& p) {
             delete p.SendInvoiceData(QStringLiteral("T"), File_::ublAttachPdf, QByteArray("\x01\x02\xff", 3),
                                      QStringLiteral("C"), QString(), QString());
         },
         [](const QDomElement& call) {
             EXPECT_EQ(call.firstChildElement(QStringLiteral("FileType")).text(), QStringLiteral("ublAttachPdf"));
             EXPECT_EQ(call.firstChildElement(QStringLiteral("InvoiceRawData")).text(), QStringLiteral("AQL/"));
             EXPECT_FALSE(call.firstChildElement(QStringLiteral("MapCode")).isNull()); // plain values always go
         }},
    };
    auto p = proxy<IntegrationServiceSoapProxy>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        replyDtp(c.operation, "<ServiceResult>Successful</ServiceResult>");
        c.call(*p);
        const QDomElement call = sentBody();
        EXPECT_EQ(call.localName(), QLatin1String(c.operation));
        c.check(call);
    }
}

TEST_F(EDocWire, DtpStringAndArrayResultsAndASoap12Fault)
{
    using namespace EFaturaServis_DTP;
    auto p = proxy<IntegrationServiceSoapProxy>();
    replyDtp("GetFormsAuthenticationTicket", "TICKET-42");
    EXPECT_EQ(p->GetFormsAuthenticationTicket(QStringLiteral("C"), QStringLiteral("u"), QStringLiteral("p")),
              QStringLiteral("TICKET-42"));

    replyDtp("SendCumulativeInvoiceData",
             "<EnvelopeStateResult><ServiceResult>Successful</ServiceResult><InstanceIdentifier>E1</InstanceIdentifier>"
             "</EnvelopeStateResult><EnvelopeStateResult><ServiceResult>Error</ServiceResult></EnvelopeStateResult>");
    ArrayOfEnvelopeStateResult results =
        p->SendCumulativeInvoiceData(QStringLiteral("T"), File_::Xml, QByteArray("x"), QString(), QString(), QString());
    ASSERT_EQ(results.Length(), 2);
    EXPECT_EQ(results[0]->InstanceIdentifier(), QStringLiteral("E1"));
    EXPECT_EQ(results[1]->ServiceResult(), Result::Error);
    results.freeObjects();

    reply("<s:Fault><s:Code><s:Value>s:Receiver</s:Value></s:Code><s:Reason><s:Text xml:lang=\"tr\">Bilet geçersiz"
          "</s:Text></s:Reason></s:Fault>",
          true, 500);
    try {
        delete p->GetInvoice(QStringLiteral("T"), QStringLiteral("U"));
        ADD_FAILURE() << "no fault";
    } catch (const ERemotableException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bilet geçersiz"));
        EXPECT_TRUE(e.FFaultCode.contains(QStringLiteral("Receiver"))) << e.FFaultCode.toStdString();
    }
}

TEST_F(EDocWire, EachDtpUnitReadsItsOwnTypesOfTheSameNames)
{
    auto invoices = proxy<EFaturaServis_DTP::IntegrationServiceSoapProxy>();
    auto despatches = proxy<EIrsaliyeServis_DTP::IntegrationServiceSoapProxy>();

    replyDtp("SendInvoiceData", "<Invoices><InvoiceStateResult><UUID>I1</UUID></InvoiceStateResult></Invoices>"
                                "<ServiceResult>Successful</ServiceResult>");
    std::unique_ptr<EFaturaServis_DTP::EnvelopeStateResult> invoiceState(invoices->SendInvoiceData(
        QStringLiteral("T"), EFaturaServis_DTP::File_::Xml, QByteArray("x"), QString(), QString(), QString()));
    ASSERT_EQ(invoiceState->Invoices().Length(), 1);
    EXPECT_EQ(invoiceState->Invoices()[0]->UUID(), QStringLiteral("I1"));

    replyDtp("SendDespatchData", "<Despatches><DespatchStateResult><DespatchId>D1</DespatchId></DespatchStateResult>"
                                 "</Despatches><ServiceResult>Successful</ServiceResult>");
    std::unique_ptr<EIrsaliyeServis_DTP::EnvelopeStateResult> despatchState(despatches->SendDespatchData(
        QStringLiteral("T"), EIrsaliyeServis_DTP::FileType::Xml, QByteArray("x"), QString(), QString(), QString()));
    ASSERT_EQ(despatchState->Despatches().Length(), 1);
    EXPECT_EQ(despatchState->Despatches()[0]->DespatchId(), QStringLiteral("D1"));

    // "EArchive" is a direction of the e-invoice unit only.
    replyDtp("GetAvailableDespatches", "<ServiceResult>Successful</ServiceResult><Despatches><DespatchInfoResult>"
                                       "<Direction>EArchive</Direction></DespatchInfoResult></Despatches>");
    const qint64 live = TRemotable::LiveCount();
    try {
        delete despatches->GetAvailableDespatches(QStringLiteral("T"), QStringLiteral("C"));
        ADD_FAILURE() << "EArchive accepted";
    } catch (const ESoapMessageError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Not a value of Direction at /Envelope/Body/"))) << e.what();
    }
    EXPECT_EQ(TRemotable::LiveCount(), live);
}

TEST_F(EDocWire, SuperCallsWrapTheTokenOrSendTheLiteralRequestFirst)
{
    using namespace EFaturaServis_SUPER;
    auto p = proxy<IEInvoiceServicePortTypeProxy>();

    reply("<SendInvoiceResponse><InvoiceId>F-1</InvoiceId><StatusEnumValue xsi:nil=\"true\"/></SendInvoiceResponse>", false);
    SendInvoiceRequest request;
    request.setInvoiceData(QByteArray("<Invoice/>"));
    std::unique_ptr<SendInvoiceResponse> sent(p->SendInvoice(QStringLiteral("tok"), &request));
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"SendInvoice\"\r\n")) << sentHeaders().constData();
    QDomElement call = sentBody();
    EXPECT_EQ(call.namespaceURI() + QLatin1Char('|') + call.localName(), QStringLiteral("|SendInvoice"));
    EXPECT_EQ(childNames(call), (QStringList{QStringLiteral("{}AuthToken"), QStringLiteral("{}SendInvoiceRequest")}));
    EXPECT_EQ(call.firstChildElement().text(), QStringLiteral("tok"));
    EXPECT_EQ(sent->InvoiceId(), QStringLiteral("F-1"));
    EXPECT_FALSE(sent->StatusEnumValue_Specified());

    reply("<ApproveDraftInvoiceResType><Status>OK</Status><ApproveResults><ApproveInvoiceResult><IsApproved>true"
          "</IsApproved></ApproveInvoiceResult></ApproveResults></ApproveDraftInvoiceResType>",
          false);
    ApproveDraftInvoiceReqType2 approve;
    approve.setInvoiceUUIDList(ArrayOfString{QStringLiteral("u1")});
    std::unique_ptr<ApproveDraftInvoiceResType2> approved(p->ApproveDraftInvoice(&approve, QStringLiteral("tok")));
    EXPECT_EQ(childNames(sentBody().parentNode().toElement()),
              (QStringList{QStringLiteral("{}ApproveDraftInvoiceReqType"), QStringLiteral("{}AuthToken")}));
    ASSERT_EQ(approved->ApproveResults().Length(), 1);
    EXPECT_TRUE(approved->ApproveResults()[0]->IsApproved());

    reply("<CancelDraftInvoiceResponse><Status>NotFound</Status></CancelDraftInvoiceResponse>", false);
    CancelDraftInvoiceWsReqType2 cancel;
    std::unique_ptr<CancelDraftInvoiceResponse> cancelled(p->CancelDraftInvoice(QStringLiteral("tok"), &cancel));
    EXPECT_EQ(sentBody().lastChildElement().localName(), QStringLiteral("CancelDraftInvoiceWsReqType"));
    EXPECT_EQ(cancelled->Status(), HttpStatusCode::NotFound);

    reply("<e:GetInvoiceAppResponseListResponse xmlns:e=\"urn:edoc:super:einvoice\"><e:InvoiceAppResponseList>"
          "<e:AppResponseDTO><AppResponseUUID>R1</AppResponseUUID></e:AppResponseDTO></e:InvoiceAppResponseList>"
          "<e:TraceId>tr</e:TraceId></e:GetInvoiceAppResponseListResponse>",
          false);
    GetInvoiceAppResponseListRequest list;
    list.setStartDate(dateTime());
    list.setEndDate(dateTime());
    std::unique_ptr<GetInvoiceAppResponseListResponse> answers(p->GetInvoiceAppResponseList(QStringLiteral("tok"), &list));
    EXPECT_EQ(answers->TraceId(), QStringLiteral("tr"));
    ASSERT_EQ(answers->InvoiceAppResponseList().Length(), 1);
    EXPECT_EQ(answers->InvoiceAppResponseList()[0]->AppResponseUUID(), QStringLiteral("R1"));
}

TEST_F(EDocWire, TheUserListPassesItsTokenByReference)
{
    using namespace GibUserListServis_SUPER;
    auto p = proxy<IGibUserListServicePortTypeProxy>();
    reply("<IsEDespatchUserResponse><IsEInvoiceUser>1</IsEInvoiceUser><Status>Success</Status>"
          "</IsEDespatchUserResponse><AuthToken>renewed</AuthToken>",
          false);
    QString token = QStringLiteral("old");
    IsEDespatchUserRequest request;
    request.setIdentifier(QStringLiteral("1234567890"));
    std::unique_ptr<IsEDespatchUserResponse> answer(p->IsEDespatchUser(token, &request));
    EXPECT_EQ(sentBody().firstChildElement(QStringLiteral("AuthToken")).text(), QStringLiteral("old"));
    EXPECT_TRUE(answer->IsEInvoiceUser());
    EXPECT_EQ(token, QStringLiteral("renewed"));

    reply("<UserAliasesResponse><Status>Success</Status><Aliases><UserAlias><ServiceType>usergb</ServiceType>"
          "<Type>Ozel</Type></UserAlias></Aliases></UserAliasesResponse>",
          false);
    UserAliasesRequest aliases;
    std::unique_ptr<UserAliasesResponse> found(p->UserAliases(QStringLiteral("tok"), &aliases));
    ASSERT_EQ(found->Aliases().Length(), 1);
    EXPECT_EQ(found->Aliases()[0]->ServiceType(), DocumentModelServiceType::usergb);
    EXPECT_EQ(found->Aliases()[0]->Type_(), QStringLiteral("Ozel"));
}

TEST_F(EDocWire, TheLoginSendsItsLowerCaseElementAndEachUnitThrowsItsFaultClass)
{
    auto login = proxy<AutServis_SUPER::IAuthServicePortTypeProxy>();
    reply("<loginResponse/>", false);
    AutServis_SUPER::loginRequest request;
    std::unique_ptr<AutServis_SUPER::loginResponse> answer(login->Login(&request));
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"Login\"\r\n"));
    const QDomElement sent = sentBody();
    EXPECT_EQ(sent.localName(), QStringLiteral("loginRequest"));
    EXPECT_FALSE(sent.hasChildNodes());
    EXPECT_TRUE(answer->accessToken().isEmpty());
    EXPECT_FALSE(answer->accessToken_Specified());

    const QByteArray fault = "<s:Fault><faultcode>s:Client</faultcode><faultstring>Yetkisiz</faultstring><detail>"
                             "<ServiceFaultType><code>AUTH</code><errorCode>401</errorCode><msg>m</msg>"
                             "</ServiceFaultType></detail></s:Fault>";
    reply(fault, false, 500);
    try {
        delete login->Login(&request);
        ADD_FAILURE() << "no fault";
    } catch (const AutServis_SUPER::ServiceFaultType2& e) {
        EXPECT_EQ(e.code(), QStringLiteral("AUTH"));
        EXPECT_EQ(e.errorCode(), 401);
        EXPECT_EQ(e.Message(), QStringLiteral("Yetkisiz"));
    }
    auto invoices = proxy<EFaturaServis_SUPER::IEInvoiceServicePortTypeProxy>();
    reply(fault, false, 500);
    EFaturaServis_SUPER::SetStatusRequest status;
    try {
        delete invoices->SetStatus(QStringLiteral("tok"), &status);
        ADD_FAILURE() << "no fault";
    } catch (const EFaturaServis_SUPER::ServiceFaultType& e) {
        EXPECT_EQ(e.errorCode(), 401);
    }
}

TEST_F(EDocWire, SuperDespatchAndArchiveActionsAndTheirOwnTypes)
{
    auto despatch = proxy<EIrsaliyeServis_SUPER::IEDespatchServicePortTypeProxy>();
    reply("<GetDespatchAdviceSystemResponseResponse/>", false);
    EIrsaliyeServis_SUPER::GetDespatchAdviceSystemResponseRequest systemRequest;
    delete despatch->GetDespatchAdviceSystemResponse(QStringLiteral("tok"), &systemRequest);
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"GetInvoiceSystemResponse\"\r\n")) << sentHeaders().constData();

    reply("<GetInvoiceListResponse><DespatchAdviceList><DespatchAdviceInfoDTO><Id>7</Id></DespatchAdviceInfoDTO>"
          "</DespatchAdviceList></GetInvoiceListResponse>",
          false);
    EIrsaliyeServis_SUPER::GetDespatchAdviceListRequest despatchList;
    despatchList.setStartDate(dateTime());
    despatchList.setEndDate(dateTime());
    std::unique_ptr<EIrsaliyeServis_SUPER::GetInvoiceListResponse> despatches(
        despatch->GetDespatchAdviceList(QStringLiteral("tok"), &despatchList));
    ASSERT_EQ(despatches->DespatchAdviceList().Length(), 1);
    EXPECT_EQ(despatches->DespatchAdviceList()[0]->Id(), 7);

    auto invoices = proxy<EFaturaServis_SUPER::IEInvoiceServicePortTypeProxy>();
    reply("<GetInvoiceListResponse><InvoiceList><InvoiceInfoDTO><Id>8</Id></InvoiceInfoDTO></InvoiceList>"
          "</GetInvoiceListResponse>",
          false);
    EFaturaServis_SUPER::GetInvoiceListRequest invoiceList;
    invoiceList.setStartDate(dateTime());
    invoiceList.setEndDate(dateTime());
    std::unique_ptr<EFaturaServis_SUPER::GetInvoiceListResponse> invoiceResults(
        invoices->GetInvoiceList(QStringLiteral("tok"), &invoiceList));
    ASSERT_EQ(invoiceResults->InvoiceList().Length(), 1);
    EXPECT_EQ(invoiceResults->InvoiceList()[0]->Id(), 8);

    using namespace EArsivServis_SUPER;
    auto archive = proxy<IEArchiveInvoiceProxy>();
    SendEArchiveInvoiceRequest document;
    document.setIsOnlineSale(true);
    QList<QByteArray> bodies;
    for (bool receipt : {false, true}) {
        reply("<SendInvoiceResponse/>", false);
        delete (receipt ? archive->SendEReceipt(QStringLiteral("tok"), &document)
                        : archive->SendDocument(QStringLiteral("tok"), &document));
        EXPECT_TRUE(sentHeaders().contains(receipt ? "SOAPAction: \"SendEReceipt\"\r\n" : "SOAPAction: \"SendDocument\"\r\n"));
        sentBody();
        bodies << FSent.documentElement().firstChildElement().firstChildElement().firstChildElement(
                          QStringLiteral("SendEArchiveInvoiceRequest")).text().toUtf8();
    }
    EXPECT_EQ(bodies[0], bodies[1]);

    reply("<GetDocumentListResponse><EarchiveInvoices><EarchiveInvoiceDTO><DocumentCurrencyCode>TRY"
          "</DocumentCurrencyCode></EarchiveInvoiceDTO></EarchiveInvoices></GetDocumentListResponse>",
          false);
    GetDocumentListRequest listRequest;
    listRequest.setStartDate(dateTime());
    listRequest.setEndDate(dateTime());
    std::unique_ptr<GetDocumentListResponse> list(archive->GetDocumentList(QStringLiteral("tok"), &listRequest));
    ASSERT_EQ(list->EarchiveInvoices().Length(), 1);
    EarchiveInvoiceDTO* dto = list->EarchiveInvoices()[0];
    EXPECT_EQ(dto->DocumentCurrencyCode(), CurrencyCode::TRY_);
    QByteArray written;
    {
        QXmlStreamWriter xml(&written);
        soap::ElementWriter writer(xml, QStringLiteral("EArsivServis_SUPER"), soap::kSoap11Namespace);
        TRemotable* object = dto;
        writer.writeElement(QString(), QStringLiteral("EarchiveInvoiceDTO"),
                            soap::ValueRef{&EarchiveInvoiceDTO::StaticInfo(), nullptr, nullptr, &object, nullptr});
    }
    EXPECT_TRUE(written.contains("<DocumentCurrencyCode>TRY</DocumentCurrencyCode>")) << written.constData();
}

TEST_F(EDocWire, IzibizLoginIsTheLastSlotAndWritesItsHeaderUnqualifiedUnderAnEmptyAction)
{
    using namespace AutServis_IZIBIZ;
    auto p = proxy<AuthenticationServicePortProxy>();
    reply("<pw:LoginResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><SESSION_ID>S-42</SESSION_ID></pw:LoginResponse>",
          false);
    LoginRequest2 request;
    auto* header = new REQUEST_HEADERType;
    header->setSESSION_ID(QString());
    auto* first = new ATTRIBUTESTYPE;
    first->setNAME_(QStringLiteral("şube"));
    auto* second = new ATTRIBUTESTYPE;
    second->setNAME_(QStringLiteral("a<b"));
    header->setATTRIBUTES(Array_Of_ATTRIBUTESTYPE{first, second});
    request.setREQUEST_HEADER(header);
    request.setUSER_NAME(QString());
    request.setPASSWORD(QStringLiteral("gizli"));
    // Login is the fifth slot of the port, after Logout, CheckUser, GetUserAuthorization and GetGibUserList.
    const soap::PortInfo& port = info::AuthenticationServicePort();
    ASSERT_EQ(port.operations.size(), 5u);
    EXPECT_STREQ(port.operations[4].name, "Login");
    std::unique_ptr<LoginResponse2> answer(p->Login(&request));

    const QByteArray headers = sentHeaders();
    EXPECT_TRUE(headers.contains("SOAPAction: \"\"\r\n")) << headers.constData();
    EXPECT_TRUE(headers.contains("Content-Type: text/xml; charset=UTF-8\r\n")) << headers.constData();
    EXPECT_TRUE(FServer.recordedBody(FServer.recordedRequestCount() - 1).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const QDomElement sent = sentBody();
    EXPECT_EQ(sent.namespaceURI() + sent.localName(), kPlatformWsdl + QStringLiteral("LoginRequest"));
    EXPECT_EQ(childNames(sent), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}USER_NAME"),
                                             QStringLiteral("{}PASSWORD")}));
    const QDomElement sentHeader = sent.firstChildElement();
    EXPECT_EQ(childNames(sentHeader), (QStringList{QStringLiteral("{}SESSION_ID"), QStringLiteral("{}ATTRIBUTES"),
                                                   QStringLiteral("{}ATTRIBUTES")}));
    const QDomElement attribute = sentHeader.firstChildElement(QStringLiteral("ATTRIBUTES"));
    EXPECT_EQ(attribute.attribute(QStringLiteral("NAME")), QStringLiteral("şube"));
    EXPECT_EQ(attribute.nextSiblingElement().attribute(QStringLiteral("NAME")), QStringLiteral("a<b"));
    EXPECT_FALSE(attribute.hasChildNodes());
    EXPECT_TRUE(sent.firstChildElement(QStringLiteral("USER_NAME")).text().isEmpty());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->SESSION_ID(), QStringLiteral("S-42"));
    EXPECT_EQ(answer->ERROR_TYPE(), nullptr);
}

TEST_F(EDocWire, IzibizNamedListsRepeatedElementsAndSimpleContentBothWays)
{
    using namespace AutServis_IZIBIZ;
    auto p = proxy<AuthenticationServicePortProxy>();
    auto request = [] {
        auto* r = new GetUserAuthorizationRequest2;
        r->setREQUEST_HEADER(new REQUEST_HEADERType);
        r->setPRODUCT(PRODUCT::ESMM);
        r->setPRODUCT_DETAIL_FLAG(PRODUCT_DETAIL_FLAG::N);
        return std::unique_ptr<GetUserAuthorizationRequest2>(r);
    }();
    // A named list type: one element whose text holds the members, not a repeated element.
    reply("<pw:GetUserAuthorizationResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><AUTHORIZED>Y</AUTHORIZED>"
          "<PRODUCT_LIST> EINVOICE\n EARCHIVE </PRODUCT_LIST></pw:GetUserAuthorizationResponse>",
          false);
    std::unique_ptr<GetUserAuthorizationResponse2> authorization(p->GetUserAuthorization(request.get()));
    const QDomElement sent = sentBody();
    EXPECT_EQ(sent.firstChildElement(QStringLiteral("PRODUCT")).text(), QStringLiteral("ESMM"));
    EXPECT_EQ(sent.firstChildElement(QStringLiteral("PRODUCT_DETAIL_FLAG")).text(), QStringLiteral("N"));
    ASSERT_NE(authorization, nullptr);
    EXPECT_EQ(authorization->AUTHORIZED(), AUTHORIZED::Y);
    ASSERT_EQ(authorization->PRODUCT_LIST().Length(), 2);
    EXPECT_EQ(authorization->PRODUCT_LIST()[0], PRODUCT::EINVOICE);
    EXPECT_EQ(authorization->PRODUCT_LIST()[1], PRODUCT::EARCHIVE);
    {
        QByteArray written;
        QXmlStreamWriter xml(&written);
        soap::ElementWriter writer(xml, QStringLiteral("AutServis_IZIBIZ"), soap::kSoap11Namespace);
        TRemotable* object = authorization.get();
        soap::ValueRef value;
        value.type = &GetUserAuthorizationResponse2::StaticInfo();
        value.object = &object;
        writer.writeElement(kPlatformWsdl, QStringLiteral("GetUserAuthorizationResponse"), value);
        EXPECT_TRUE(written.contains("<PRODUCT_LIST>EINVOICE EARCHIVE</PRODUCT_LIST>")) << written.constData();
    }

    // Simple content: the bytes as the element's text, the media type as its attribute.
    reply("<pw:GetGibUserListResponse xmlns:pw=\"urn:edoc:platform:wsdl\" xmlns:xm=\"http://www.w3.org/2005/05/xmlmime\">"
          "<CONTENT xm:contentType=\"application/zip\">AQL/</CONTENT></pw:GetGibUserListResponse>",
          false);
    GetGibUserListRequest2 list;
    list.setREQUEST_HEADER(new REQUEST_HEADERType);
    list.setTYPE_(QStringLiteral("PK"));
    list.setALIAS_TYPE(ALIAS_TYPE::GB);
    std::unique_ptr<GetGibUserListResponse2> users(p->GetGibUserList(&list));
    EXPECT_EQ(childNames(sentBody()), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}TYPE"),
                                                   QStringLiteral("{}ALIAS_TYPE")}));
    ASSERT_NE(users, nullptr);
    ASSERT_NE(users->CONTENT(), nullptr);
    EXPECT_EQ(users->CONTENT()->Text(), QByteArray("\x01\x02\xff", 3));
    // The media type comes qualified, as the published schema declares it; it is written unqualified.
    EXPECT_EQ(users->CONTENT()->contentType(), QStringLiteral("application/zip"));
    EXPECT_TRUE(users->CONTENT()->contentType_Specified());
    {
        QDomDocument doc;
        const QDomElement content =
            written(QStringLiteral("AutServis_IZIBIZ"), users->CONTENT(), QString(), QStringLiteral("CONTENT"), doc);
        EXPECT_EQ(content.attribute(QStringLiteral("contentType")), QStringLiteral("application/zip"));
        EXPECT_FALSE(content.hasAttributeNS(QStringLiteral("http://www.w3.org/2005/05/xmlmime"),
                                            QStringLiteral("contentType")));
    }

    // Repeated elements of a response, and the service's fault detail thrown as the unit's own class.
    reply("<pw:CheckUserResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><USER><IDENTIFIER>1</IDENTIFIER><TYPE>OZEL</TYPE>"
          "<UNIT>U</UNIT><ACCOUNT_TYPE>KAMU</ACCOUNT_TYPE></USER><USER><IDENTIFIER>2</IDENTIFIER></USER>"
          "</pw:CheckUserResponse>",
          false);
    CheckUserRequest2 check;
    check.setREQUEST_HEADER(new REQUEST_HEADERType);
    check.setUSER(new GIBUSER);
    std::unique_ptr<CheckUserResponse2> found(p->CheckUser(&check));
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->USER().Length(), 2);
    EXPECT_EQ(found->USER()[0]->TYPE_(), QStringLiteral("OZEL"));
    EXPECT_EQ(found->USER()[0]->UNIT_(), QStringLiteral("U"));
    EXPECT_EQ(found->USER()[0]->ACCOUNT_TYPE(), QStringLiteral("KAMU"));
    EXPECT_EQ(found->USER()[1]->IDENTIFIER(), QStringLiteral("2"));
    EXPECT_FALSE(found->USER()[1]->TYPE__Specified());

    reply("<s:Fault><faultcode>s:Server</faultcode><faultstring>Oturum geçersiz</faultstring><detail>"
          "<pw:RequestFault xmlns:pw=\"urn:edoc:platform:wsdl\"><INTL_TXN_ID>7</INTL_TXN_ID><ERROR_CODE>10002</ERROR_CODE>"
          "<ERROR_SHORT_DES>SESSION</ERROR_SHORT_DES></pw:RequestFault></detail></s:Fault>",
          false, 500);
    try {
        delete p->CheckUser(&check);
        ADD_FAILURE() << "no fault";
    } catch (const AutServis_IZIBIZ::RequestFault& e) {
        EXPECT_EQ(e.ERROR_CODE(), 10002);
        EXPECT_EQ(e.ERROR_SHORT_DES(), QStringLiteral("SESSION"));
        EXPECT_EQ(e.INTL_TXN_ID(), 7);
        EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz"));
    }
}

TEST_F(EDocWire, IzibizDespatchKeysTokensAndAdviceAttributes)
{
    using namespace EIrsaliyeServis_IZIBIZ;
    auto p = proxy<EIrsaliyeServicePortProxy>();
    // Operation 8's key type goes out as "SEARCH_KEY", its TO_ as "TO"; the advice's ID, UUID and DIRECTION
    // come back as attributes and its content as simple content.
    reply("<pw:GetDespatchAdviceWithStatusResponse xmlns:pw=\"urn:edoc:platform:wsdl\">"
          "<DESPATCHADVICE ID=\"IRS2026000000001\" UUID=\"u-1\" DIRECTION=\"IN\"><DESPATCHADVICEHEADER><ID>IRS1</ID>"
          "</DESPATCHADVICEHEADER><CONTENT>PGE+</CONTENT></DESPATCHADVICE><DESPATCHADVICE UUID=\"u-2\"/>"
          "</pw:GetDespatchAdviceWithStatusResponse>",
          false);
    GetDespatchAdviceWithStatusRequest2 request;
    request.setREQUEST_HEADER(new REQUEST_HEADERType);
    auto* key = new SEARCH_KEY2;
    key->setTO_(QStringLiteral("1234567890"));
    request.setSEARCH_KEY(key);
    std::unique_ptr<GetDespatchAdviceWithStatusResponse2> answer(p->GetDespatchAdviceWithStatus(&request));
    QDomElement sent = sentBody();
    EXPECT_EQ(sent.localName(), QStringLiteral("GetDespatchAdviceWithStatusRequest"));
    EXPECT_EQ(childNames(sent), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}SEARCH_KEY")}));
    EXPECT_EQ(childNames(sent.lastChildElement()), QStringList{QStringLiteral("{}TO")});
    ASSERT_NE(answer, nullptr);
    ASSERT_EQ(answer->DESPATCHADVICE().Length(), 2);
    const DESPATCHADVICE* advice = answer->DESPATCHADVICE()[0];
    EXPECT_EQ(advice->ID(), QStringLiteral("IRS2026000000001"));
    EXPECT_EQ(advice->DIRECTION(), QStringLiteral("IN"));
    ASSERT_NE(advice->DESPATCHADVICEHEADER(), nullptr);
    EXPECT_EQ(advice->DESPATCHADVICEHEADER()->ID(), QStringLiteral("IRS1"));
    ASSERT_NE(advice->CONTENT(), nullptr);
    EXPECT_EQ(advice->CONTENT()->Text(), QByteArray("<a>"));
    EXPECT_EQ(answer->DESPATCHADVICE()[1]->UUID(), QStringLiteral("u-2"));
    EXPECT_FALSE(answer->DESPATCHADVICE()[1]->ID_Specified());
    EXPECT_EQ(answer->DESPATCHADVICE()[1]->CONTENT(), nullptr);

    // The tokens of a status request are repeated unqualified elements.
    reply("<pw:GetDespatchAdviceStatusResponse xmlns:pw=\"urn:edoc:platform:wsdl\"/>", false);
    GetDespatchAdviceStatusRequest2 status;
    status.setREQUEST_HEADER(new REQUEST_HEADERType);
    status.setUUID(Array_Of_token{QStringLiteral("u-1"), QStringLiteral("u-2")});
    std::unique_ptr<GetDespatchAdviceStatusResponse2> statuses(p->GetDespatchAdviceStatus(&status));
    sent = sentBody();
    EXPECT_EQ(childNames(sent), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}UUID"),
                                             QStringLiteral("{}UUID")}));
    EXPECT_EQ(sent.lastChildElement().text(), QStringLiteral("u-2"));
    ASSERT_NE(statuses, nullptr);
    EXPECT_EQ(statuses->DESPATCHADVICE_STATUS().Length(), 0);
}

TEST_F(EDocWire, IzibizArchiveRequestsCarryTheirHeaderAndTheirMendedNames)
{
    using namespace EArsivServis_IZIBIZ;
    const QString archive = QStringLiteral("urn:edoc:platform:archive-wsdl");
    auto p = proxy<EFaturaArchivePortProxy>();
    // The element whose schema name ends in a blank goes on the wire without it; a fresh request header
    // still writes its required session.
    reply("<pa:GetEArchiveInvoiceListResponse xmlns:pa=\"urn:edoc:platform:archive-wsdl\"><INVOICE><HEADER>"
          "<INVOICE_ID>EAR2026000000001</INVOICE_ID></HEADER></INVOICE></pa:GetEArchiveInvoiceListResponse>",
          false);
    GetEArchiveInvoiceListRequest2 list;
    list.setREQUEST_HEADER(new REQUEST_HEADERType);
    list.setREPORT_ID_(7);
    std::unique_ptr<GetEArchiveInvoiceListResponse2> invoices(p->GetEArchiveInvoiceList(&list));
    const QByteArray headers = sentHeaders();
    EXPECT_TRUE(headers.contains("SOAPAction: \"\"\r\n")) << headers.constData();
    EXPECT_TRUE(headers.contains("Content-Type: text/xml; charset=UTF-8\r\n")) << headers.constData();
    QDomElement sent = sentBody();
    EXPECT_EQ(sent.namespaceURI() + sent.localName(), archive + QStringLiteral("GetEArchiveInvoiceListRequest"));
    EXPECT_EQ(childNames(sent), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}REPORT_ID")}));
    EXPECT_EQ(childNames(sent.firstChildElement()), QStringList{QStringLiteral("{}SESSION_ID")});
    EXPECT_EQ(sent.lastChildElement().text(), QStringLiteral("7"));
    ASSERT_NE(invoices, nullptr);
    ASSERT_EQ(invoices->INVOICE().Length(), 1);
    ASSERT_NE(invoices->INVOICE()[0]->HEADER(), nullptr);
    EXPECT_EQ(invoices->INVOICE()[0]->HEADER()->INVOICE_ID(), QStringLiteral("EAR2026000000001"));

    // Ledger document types go out with blanks for the underscores of their members.
    reply("<pa:GenericReadResponse xmlns:pa=\"urn:edoc:platform:archive-wsdl\"><GEN_ARCHIVE_DOC>QUJD</GEN_ARCHIVE_DOC>"
          "<GEN_ARCHIVE_DOC>REVG</GEN_ARCHIVE_DOC></pa:GenericReadResponse>",
          false);
    const DOC_TYPE types[] = {DOC_TYPE::KEBIR_DEFTERI, DOC_TYPE::YEVMIYE_DEFTERI, DOC_TYPE::KEBIR_BERATI,
                              DOC_TYPE::YEVMIYE_BERATI, DOC_TYPE::GIB_KEBIR_BERATI, DOC_TYPE::GIB_YEVMIYE_BERATI,
                              DOC_TYPE::DEFTER_RAPORU};
    GenericReadRequest2 read;
    read.setREQUEST_HEADER(new REQUEST_HEADERType);
    Array_Of_DOCUMENT documents;
    documents.SetLength(int(std::size(types)));
    for (int i = 0; i < documents.Length(); ++i) {
        documents[i] = new DOCUMENT;
        documents[i]->setDOC_TYPE(types[i]);
    }
    read.setDOCUMENT(documents);
    std::unique_ptr<GenericReadResponse2> generic(p->GenericRead(&read));
    QStringList sentTypes;
    for (QDomElement d = sentBody().firstChildElement(QStringLiteral("DOCUMENT")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("DOCUMENT")))
        sentTypes << d.firstChildElement(QStringLiteral("DOC_TYPE")).text();
    EXPECT_EQ(sentTypes, (QStringList{QStringLiteral("KEBIR DEFTERI"), QStringLiteral("YEVMIYE DEFTERI"),
                                      QStringLiteral("KEBIR BERATI"), QStringLiteral("YEVMIYE BERATI"),
                                      QStringLiteral("GIB KEBIR BERATI"), QStringLiteral("GIB YEVMIYE BERATI"),
                                      QStringLiteral("DEFTER RAPORU")}));
    // The generic document is an optional list here and a required single content in the period query.
    ASSERT_NE(generic, nullptr);
    ASSERT_EQ(generic->GEN_ARCHIVE_DOC().Length(), 2);
    EXPECT_EQ(generic->GEN_ARCHIVE_DOC()[1]->Text(), QByteArray("DEF"));
    reply("<pa:GetGenericArchiveByPeriodResponse xmlns:pa=\"urn:edoc:platform:archive-wsdl\"><GEN_ARCHIVE_DOC>QUJD"
          "</GEN_ARCHIVE_DOC></pa:GetGenericArchiveByPeriodResponse>",
          false);
    GetGenericArchiveByPeriodRequest2 period;
    period.setREQUEST_HEADER(new REQUEST_HEADERType);
    period.setDONEM(QStringLiteral("202612"));
    std::unique_ptr<GetGenericArchiveByPeriodResponse2> ledger(p->GetGenericArchiveByPeriod(&period));
    EXPECT_EQ(childNames(sentBody()), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}DONEM"),
                                                   QStringLiteral("{}VKN")}));
    ASSERT_NE(ledger, nullptr);
    ASSERT_NE(ledger->GEN_ARCHIVE_DOC(), nullptr);
    EXPECT_EQ(ledger->GEN_ARCHIVE_DOC()->Text(), QByteArray("ABC"));
}

TEST_F(EDocWire, IzibizArchiveFaultCarriesItsErrorRecordAndFreesIt)
{
    auto p = proxy<EArsivServis_IZIBIZ::EFaturaArchivePortProxy>();
    reply("<s:Fault><faultcode>s:Server</faultcode><faultstring>Rapor yok</faultstring><detail>"
          "<pa:RequestFault xmlns:pa=\"urn:edoc:platform:archive-wsdl\"><RequestFaultResponse><INTL_TXN_ID>3"
          "</INTL_TXN_ID><TXN_ID>t-3</TXN_ID><ERROR_CODE>404</ERROR_CODE><ERROR_SHORT_DES>YOK</ERROR_SHORT_DES>"
          "</RequestFaultResponse></pa:RequestFault></detail></s:Fault>",
          false, 500);
    const qint64 live = TRemotable::LiveCount();
    {
        EArsivServis_IZIBIZ::ReadEArchiveReportRequest2 request;
        request.setREQUEST_HEADER(new EArsivServis_IZIBIZ::REQUEST_HEADERType);
        try {
            delete p->ReadEArchiveReport(&request);
            ADD_FAILURE() << "no fault";
        } catch (const EArsivServis_IZIBIZ::RequestFault& e) {
            // The fault is thrown by value: its copy holds a record of its own.
            ASSERT_NE(e.RequestFaultResponse(), nullptr);
            EXPECT_EQ(e.RequestFaultResponse()->ERROR_CODE(), 404);
            EXPECT_EQ(e.RequestFaultResponse()->ERROR_SHORT_DES(), QStringLiteral("YOK"));
            EXPECT_EQ(e.RequestFaultResponse()->TXN_ID(), QStringLiteral("t-3"));
            EXPECT_TRUE(e.RequestFaultResponse()->TXN_ID_Specified());
            EXPECT_FALSE(e.RequestFaultResponse()->STACKTRACE_Specified());
            EXPECT_EQ(e.Message(), QStringLiteral("Rapor yok"));
            const EArsivServis_IZIBIZ::RequestFault copy(e);
            ASSERT_NE(copy.RequestFaultResponse(), nullptr);
            EXPECT_NE(copy.RequestFaultResponse(), e.RequestFaultResponse());
            EXPECT_EQ(copy.RequestFaultResponse()->INTL_TXN_ID(), 3);
        }
    }
    EXPECT_EQ(TRemotable::LiveCount(), live);
}

TEST_F(EDocWire, IzibizInvoiceStatusesUsersAndTheTaxAuthoritysElements)
{
    using namespace EFaturaServis_IZIBIZ;
    auto p = proxy<EFaturaOIBPortProxy>();
    // The single status and the items of the status list are two classes under one element name.
    reply("<pw:GetInvoiceStatusResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><INVOICE_STATUS ID=\"F1\"><STATUS>OK</STATUS>"
          "<STATUS_DESCRIPTION>Kabul</STATUS_DESCRIPTION><STATUS_CODE>1300</STATUS_CODE></INVOICE_STATUS>"
          "</pw:GetInvoiceStatusResponse>",
          false);
    GetInvoiceStatusRequest2 one;
    one.setREQUEST_HEADER(new REQUEST_HEADERType);
    one.setINVOICE(new INVOICE);
    std::unique_ptr<GetInvoiceStatusResponse2> status(p->GetInvoiceStatus(&one));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(status->INVOICE_STATUS(), nullptr);
    EXPECT_EQ(status->INVOICE_STATUS()->ID(), QStringLiteral("F1"));
    EXPECT_EQ(status->INVOICE_STATUS()->STATUS_CODE(), QStringLiteral("1300"));

    reply("<pw:GetInvoiceStatusAllResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><INVOICE_STATUS UUID=\"u-1\"><STATUS>OK"
          "</STATUS></INVOICE_STATUS><INVOICE_STATUS UUID=\"u-2\"/></pw:GetInvoiceStatusAllResponse>",
          false);
    GetInvoiceStatusAllRequest2 all;
    all.setREQUEST_HEADER(new REQUEST_HEADERType);
    all.setUUID(Array_Of_token{QStringLiteral("u-1"), QStringLiteral("u-2")});
    std::unique_ptr<GetInvoiceStatusAllResponse2> statuses(p->GetInvoiceStatusAll(&all));
    EXPECT_EQ(childNames(sentBody()), (QStringList{QStringLiteral("{}REQUEST_HEADER"), QStringLiteral("{}UUID"),
                                                   QStringLiteral("{}UUID")}));
    ASSERT_NE(statuses, nullptr);
    ASSERT_EQ(statuses->INVOICE_STATUS().Length(), 2);
    EXPECT_EQ(statuses->INVOICE_STATUS()[0]->STATUS(), QStringLiteral("OK"));
    EXPECT_FALSE(statuses->INVOICE_STATUS()[1]->STATUS_Specified());
    EXPECT_EQ(statuses->INVOICE_STATUS()[1]->UUID(), QStringLiteral("u-2"));

    // This unit's user record has no account type: the element is passed over.
    reply("<pw:CheckUserResponse xmlns:pw=\"urn:edoc:platform:wsdl\"><USER><IDENTIFIER>1</IDENTIFIER>"
          "<ACCOUNT_TYPE>KAMU</ACCOUNT_TYPE><TYPE>OZEL</TYPE></USER></pw:CheckUserResponse>",
          false);
    CheckUserRequest2 check;
    check.setREQUEST_HEADER(new REQUEST_HEADERType);
    check.setUSER(new GIBUSER);
    std::unique_ptr<CheckUserResponse2> users(p->CheckUser(&check));
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->USER().Length(), 1);
    EXPECT_EQ(users->USER()[0]->IDENTIFIER(), QStringLiteral("1"));
    EXPECT_EQ(users->USER()[0]->TYPE_(), QStringLiteral("OZEL"));

    // The one request without the platform's header: the tax authority's own element.
    reply("<ti:getAppRespResponse xmlns:ti=\"urn:edoc:tax-authority:einvoice\"/>", false);
    getAppRespRequest app;
    app.setinstanceIdentifier(QStringLiteral("ETTN"));
    std::unique_ptr<getAppRespResponse> answer(p->getApplicationResponse(&app));
    const QDomElement sent = sentBody();
    EXPECT_EQ(sent.namespaceURI() + sent.localName(), QStringLiteral("urn:edoc:tax-authority:einvoicegetAppRespRequest"));
    EXPECT_EQ(childNames(sent), QStringList{QStringLiteral("{}instanceIdentifier")});
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->applicationResponse_Specified());
}
