// Calls through the generated EDM proxies (e-invoice and e-despatch) against the loopback HTTP test server, and
// the unit's document types as the SOAP layer writes them: what each sends (checked with QDom) and reads back.

#include "EDocWireFixture.h"
#include "EFaturaServis_EDM.h"
#include "EIrsaliyeServis_EDM.h"

#include <functional>

namespace {

const QString kEdmUnit = QStringLiteral("EFaturaServis_EDM");

// The replies of the EDM services: bodies in the .NET namespace, their fields unqualified.
QByteArray edm(const char* element, const QByteArray& fields = {})
{
    return QByteArray("<") + element + " xmlns=\"http://tempuri.org/\">" + fields + "</" + element + ">";
}

} // namespace

TEST_F(EDocWire, EdmLoginSendsItsActionAndTheSessionGoesOutAgainInTheHeader)
{
    using namespace EFaturaServis_EDM;
    auto p = proxy<EFaturaEDMPortProxy>();
    // A new request writes none of its optional properties: no request header, no user name.
    reply(edm("LoginResponse", "<SESSION_ID xmlns=\"\">S-9</SESSION_ID>"), false);
    LoginRequest2 login;
    std::unique_ptr<LoginResponse2> answer(p->Login(&login));
    const QByteArray headers = sentHeaders();
    EXPECT_TRUE(headers.contains("SOAPAction: \"LoginRequest\"\r\n")) << headers.constData();
    EXPECT_TRUE(headers.contains("Content-Type: text/xml; charset=utf-8\r\n")) << headers.constData();
    QDomElement sent = sentBody();
    EXPECT_EQ(sent.namespaceURI() + sent.localName(), kTempuri + QStringLiteral("LoginRequest"));
    EXPECT_TRUE(childNames(sent).isEmpty());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->SESSION_ID(), QStringLiteral("S-9"));
    EXPECT_EQ(answer->REQUEST_RETURN(), nullptr);

    // An optional string set to "" is written, as an empty unqualified element.
    reply(edm("LoginResponse"), false);
    login.setUSER_NAME(QString());
    delete p->Login(&login);
    sent = sentBody();
    EXPECT_EQ(childNames(sent), QStringList{QStringLiteral("{}USER_NAME")});
    EXPECT_TRUE(sent.firstChildElement().text().isEmpty());

    // The session read back goes out in the next request's header.
    reply(edm("LogoutResponse"), false);
    LogoutRequest2 logout;
    auto* header = new REQUEST_HEADERType;
    header->setSESSION_ID(answer->SESSION_ID());
    logout.setREQUEST_HEADER(header);
    delete p->Logout(&logout);
    sent = sentBody();
    EXPECT_EQ(sent.localName(), QStringLiteral("LogoutRequest"));
    EXPECT_EQ(childNames(sent), QStringList{QStringLiteral("{}REQUEST_HEADER")});
    EXPECT_EQ(childNames(sent.firstChildElement()), QStringList{QStringLiteral("{}SESSION_ID")});
    EXPECT_EQ(sent.firstChildElement().text(), QStringLiteral("S-9"));
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"LogoutRequest\"\r\n"));
}

TEST_F(EDocWire, EdmOperationsSendTheActionsOfTheListAndTheirRequestElements)
{
    using namespace EFaturaServis_EDM;
    struct Case {
        const char* action;
        QString element;                           // {namespace}name of the request
        QByteArray reply;
        std::function<void(EFaturaEDMPortProxy&)> call; // also checks what it read
    };
    const Case cases[] = {
        {"DeCancelArchiveInvoiceRequest", QStringLiteral("{http://tempuri.org/}DeCancelInvoiceRequest"),
         edm("DeCancelInvoiceResponse"),
         [](EFaturaEDMPortProxy& p) {
             DeCancelInvoiceRequest2 r;
             std::unique_ptr<DeCancelInvoiceResponse2> answer(p.DeCanceArchivelInvoice(&r));
             EXPECT_NE(answer, nullptr);
         }},
        {"GetErpRequest", QStringLiteral("{http://tempuri.org/}GetErpRequest"),
         edm("GetErpResponse", "<Items xmlns=\"\"><Items>erp-1</Items></Items>"),
         [](EFaturaEDMPortProxy& p) {
             GetErpRequest2 r;
             r.setSTARTDATE(dateTime());
             r.setENDDATE(dateTime());
             std::unique_ptr<GetErpResponse2> answer(p.GetErpsInv(&r));
             ASSERT_NE(answer, nullptr);
             ASSERT_NE(answer->Items(), nullptr);
             EXPECT_EQ(answer->Items()->Items(), QStringLiteral("erp-1"));
         }},
        {"GetSuppliersRequest", QStringLiteral("{http://tempuri.org/}GetSuppliersRequest"),
         edm("GetSuppliersResponse", "<SuppliersList xmlns=\"\"><NAME>Tedarikçi</NAME><ELECTRONIC>-2</ELECTRONIC></SuppliersList>"),
         [](EFaturaEDMPortProxy& p) {
             GetSuppliersRequest2 r;
             GetSuppliersResponse2 answer = p.GETSuppliers(&r);
             ASSERT_EQ(answer.Length(), 1);
             EXPECT_EQ(answer[0]->NAME_(), QStringLiteral("Tedarikçi"));
             EXPECT_EQ(answer[0]->ELECTRONIC(), -2);
             answer.freeObjects();
         }},
        {"http://tempuri.org/EFaturaEDMPort/orderService", QStringLiteral("{http://tempuri.org/}orderService"),
         edm("orderServiceResponse", "<resultCode xmlns=\"\">OK</resultCode>"),
         [](EFaturaEDMPortProxy& p) {
             orderService2 r;
             std::unique_ptr<orderServiceResponse2> answer(p.orderService(&r));
             ASSERT_NE(answer, nullptr);
             EXPECT_EQ(answer->resultCode(), QStringLiteral("OK"));
         }},
        // One request class under two actions, answered by two result types.
        {"GetCompanyBasicRequest", QStringLiteral("{http://tempuri.org/}GetCompanyRequest"),
         edm("GetCompanyBasicResponse", "<GetCompanyBasicList xmlns=\"\"><ID>5</ID><UNVAN>Ünvan</UNVAN></GetCompanyBasicList>"),
         [](EFaturaEDMPortProxy& p) {
             GetCompanyRequest2 r;
             GetCompanyBasicResponse2 answer = p.GetCompanyBasic(&r);
             ASSERT_EQ(answer.Length(), 1);
             EXPECT_EQ(answer[0]->ID(), 5);
             EXPECT_EQ(answer[0]->UNVAN(), QStringLiteral("Ünvan"));
             answer.freeObjects();
         }},
        {"GetCompanyRequest", QStringLiteral("{http://tempuri.org/}GetCompanyRequest"),
         edm("GetCompanyResponse", "<MainCompanyID xmlns=\"\">77</MainCompanyID>"),
         [](EFaturaEDMPortProxy& p) {
             GetCompanyRequest2 r;
             std::unique_ptr<GetCompanyResponse2> answer(p.GetCompany(&r));
             ASSERT_NE(answer, nullptr);
             EXPECT_EQ(answer->MainCompanyID(), 77);
         }},
        // The tax authority's own elements.
        {"getApplicationResponseRequest", QStringLiteral("{urn:edoc:tax-authority:einvoice}getAppRespRequest"),
         "<ti:getAppRespResponse xmlns:ti=\"urn:edoc:tax-authority:einvoice\"><applicationResponse>PD94</applicationResponse>"
         "</ti:getAppRespResponse>",
         [](EFaturaEDMPortProxy& p) {
             getAppRespRequest r;
             r.setinstanceIdentifier(QStringLiteral("ETTN-1"));
             std::unique_ptr<getAppRespResponse> answer(p.getApplicationResponse(&r));
             ASSERT_NE(answer, nullptr);
             EXPECT_EQ(answer->applicationResponse(), QStringLiteral("PD94"));
         }},
    };
    auto p = proxy<EFaturaEDMPortProxy>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        reply(c.reply, false);
        c.call(*p);
        EXPECT_TRUE(sentHeaders().contains(QByteArray("SOAPAction: \"") + c.action + "\"\r\n")) << sentHeaders().constData();
        const QDomElement sent = sentBody();
        EXPECT_EQ(QStringLiteral("{%1}%2").arg(sent.namespaceURI(), sent.localName()), c.element);
    }
    EXPECT_EQ(childNames(sentBody()), QStringList{QStringLiteral("{}instanceIdentifier")});
}

TEST_F(EDocWire, EdmGetInvoiceReadsItsInvoiceItemsAndAnEmptyResult)
{
    using namespace EFaturaServis_EDM;
    auto p = proxy<EFaturaEDMPortProxy>();
    reply(edm("GetInvoiceResponse",
              "<INVOICE xmlns=\"\" TRXID=\"12\" UUID=\"u-1\"><HEADER><PAYABLE_AMOUNT currencyID=\"TRY\">10.50</PAYABLE_AMOUNT>"
              "<INTERNETSALES>true</INTERNETSALES></HEADER></INVOICE><INVOICE xmlns=\"\" TRXID=\"13\"/>"),
          false);
    GetInvoiceRequest2 request;
    request.setINVOICE_CONTENT_TYPE(INVOICE_CONTENT_TYPE::PDF);
    GetInvoiceResponse invoices = p->GetInvoice(&request);
    EXPECT_EQ(childNames(sentBody()), QStringList{QStringLiteral("{}INVOICE_CONTENT_TYPE")});
    EXPECT_EQ(sentBody().text(), QStringLiteral("PDF"));
    ASSERT_EQ(invoices.Length(), 2);
    EXPECT_EQ(invoices[0]->TRXID(), 12);
    EXPECT_EQ(invoices[0]->UUID(), QStringLiteral("u-1"));
    EXPECT_FALSE(invoices[0]->ID_Specified());
    ASSERT_NE(invoices[0]->HEADER(), nullptr);
    ASSERT_NE(invoices[0]->HEADER()->PAYABLE_AMOUNT(), nullptr);
    EXPECT_EQ(invoices[0]->HEADER()->PAYABLE_AMOUNT()->currencyID(), CurrencyCodeContentType::TRY_);
    EXPECT_TRUE(invoices[0]->HEADER()->INTERNETSALES());
    EXPECT_EQ(invoices[1]->TRXID(), 13);
    EXPECT_FALSE(invoices[1]->UUID_Specified());
    invoices.freeObjects();

    // TRXID is always written; UUID and ID only once set.
    INVOICE invoice;
    QDomDocument doc;
    QDomElement element = written(kEdmUnit, &invoice, kTempuri, QStringLiteral("INVOICE"), doc);
    EXPECT_EQ(element.attribute(QStringLiteral("TRXID")), QStringLiteral("0"));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("UUID")));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("ID")));
    invoice.setID(QString());
    element = written(kEdmUnit, &invoice, kTempuri, QStringLiteral("INVOICE"), doc);
    EXPECT_TRUE(element.hasAttribute(QStringLiteral("ID")));
    EXPECT_FALSE(element.hasAttribute(QStringLiteral("UUID")));

    reply(edm("GetInvoiceResponse"), false);
    GetInvoiceResponse none = p->GetInvoice(&request);
    EXPECT_EQ(none.Length(), 0);
}

TEST_F(EDocWire, EdmHeadersGoOutWithTheRequestAndComeBackWithTheReply)
{
    using namespace EFaturaServis_EDM;
    auto p = proxy<EFaturaEDMPortProxy>();
    vfExtendedHeader2 extended;
    auto* customer = new customerIdvf;
    customer->settype_(QStringLiteral("VKN"));
    customer->setidentifier(QStringLiteral("1234567890"));
    extended.setcustomerId(customer);
    vfHeader2 header;
    auto* trace = new traceIdentifiervf;
    trace->setapplicationId(QStringLiteral("yedek"));
    auto* stamp = new TXSDateTime;
    stamp->XSToNative(QStringLiteral("2026-12-16T03:00:00+03:00"));
    trace->settimestamp(stamp);
    header.settraceIdentifier(trace);
    p->Client().RequestHeaders = {&extended, &header};

    FServer.queueReply(kPath, {200, "text/xml; charset=utf-8",
                               "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/"
                               "soap/envelope/\"><s:Header><vfHeader xmlns=\"http://tempuri.org/\"><traceIdentifier "
                               "xmlns=\"\"><applicationId>servis</applicationId><timestamp>2026-12-16T03:00:01Z</timestamp>"
                               "</traceIdentifier></vfHeader></s:Header><s:Body>" +
                                   edm("CheckCounterResponse", "<COUNTER_LEFT xmlns=\"\">41</COUNTER_LEFT>") +
                                   "</s:Body></s:Envelope>"});
    CheckCounterRequest2 request;
    std::unique_ptr<CheckCounterResponse2> counter(p->CheckCounter(&request));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->COUNTER_LEFT(), 41);

    sentBody();
    const QDomElement envelope = FSent.documentElement();
    const QDomElement sentHeader = envelope.elementsByTagNameNS(envelope.namespaceURI(), QStringLiteral("Header")).at(0).toElement();
    EXPECT_EQ(childNames(sentHeader), (QStringList{QStringLiteral("{http://tempuri.org/}vfExtendedHeader"),
                                                   QStringLiteral("{http://tempuri.org/}vfHeader")}));
    const QDomElement sentCustomer = sentHeader.firstChildElement().firstChildElement();
    EXPECT_EQ(sentCustomer.localName(), QStringLiteral("customerId"));
    EXPECT_EQ(childNames(sentCustomer), (QStringList{QStringLiteral("{}type"), QStringLiteral("{}identifier")}));
    EXPECT_EQ(sentCustomer.firstChildElement().text(), QStringLiteral("VKN"));
    const QDomElement sentTrace = sentHeader.lastChildElement().firstChildElement();
    EXPECT_EQ(childNames(sentTrace), (QStringList{QStringLiteral("{}applicationId"), QStringLiteral("{}timestamp")}));

    ASSERT_EQ(p->Client().ResponseHeaders.size(), 1u);
    const auto* back = dynamic_cast<const vfHeader2*>(p->Client().ResponseHeaders.front().get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->traceIdentifier(), nullptr);
    EXPECT_EQ(back->traceIdentifier()->applicationId(), QStringLiteral("servis"));
    ASSERT_NE(back->traceIdentifier()->timestamp(), nullptr);
}

TEST_F(EDocWire, EdmFaultDetailIsThrownAsTheUnitsRequestFaultOrTheFaultItself)
{
    struct Case {
        QByteArray errorCode;
        bool binds; // the detail binds: the unit's RequestFault, else the fault as ERemotableException
    };
    const Case cases[] = {{"2005", true}, {"on beş", false}};
    auto p = proxy<EFaturaServis_EDM::EFaturaEDMPortProxy>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorCode.constData());
        reply("<s:Fault><faultcode>s:Client</faultcode><faultstring>Oturum geçersiz, yeniden giriş yapın</faultstring>"
              "<detail><RequestFault xmlns=\"http://tempuri.org/\"><INTL_TXN_ID xmlns=\"\">9</INTL_TXN_ID>"
              "<ERROR_CODE xmlns=\"\">" + c.errorCode + "</ERROR_CODE><ERROR_SHORT_DES xmlns=\"\">SESSION</ERROR_SHORT_DES>"
              "</RequestFault></detail></s:Fault>",
              false, 500);
        const qint64 live = TRemotable::LiveCount();
        {
            EFaturaServis_EDM::CheckCounterRequest2 request;
            try {
                delete p->CheckCounter(&request);
                ADD_FAILURE() << "no fault";
            } catch (const EFaturaServis_EDM::RequestFault& e) {
                EXPECT_TRUE(c.binds);
                EXPECT_EQ(e.ERROR_CODE(), 2005);
                EXPECT_EQ(e.ERROR_SHORT_DES(), QStringLiteral("SESSION"));
                EXPECT_TRUE(e.ERROR_SHORT_DES_Specified());
                EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz, yeniden giriş yapın"));
            } catch (const ERemotableException& e) {
                EXPECT_FALSE(c.binds);
                EXPECT_EQ(e.Message(), QStringLiteral("Oturum geçersiz, yeniden giriş yapın"));
                EXPECT_EQ(e.FFaultCode, QStringLiteral("s:Client"));
            } catch (const Exception& e) {
                ADD_FAILURE() << "not a fault: " << e.what();
            }
        }
        EXPECT_EQ(TRemotable::LiveCount(), live);
    }
}

TEST_F(EDocWire, EdmDocumentTypesKeepTheirOwnShapesOnTheWire)
{
    using namespace EFaturaServis_EDM;
    QDomDocument doc;
    // A line: amounts and quantities as text with attributes, identifiers as child elements, the subtotal's
    // elements unqualified and the other document types' qualified.
    INVOICELINE2 line;
    auto* quantity = new InvoicedQuantityType;
    auto* three = new TXSDecimal;
    three->XSToNative(QStringLiteral("3"));
    quantity->setText(three);
    quantity->setunitCode(QStringLiteral("C62"));
    line.setInvoicedQuantity(quantity);
    auto* price = new PriceType;
    auto* amount = new PriceAmountType;
    auto* value = new TXSDecimal;
    value->XSToNative(QStringLiteral("12.5"));
    amount->setText(value);
    amount->setcurrencyID(CurrencyCodeContentType::TRY_);
    price->setPriceAmount(amount);
    line.setPrice(price);
    auto* total = new TaxTotalType;
    auto* subtotal = new TaxSubtotalType;
    auto* category = new TaxCategoryType;
    auto* name = new NameType;
    name->setText(QStringLiteral("KDV"));
    category->setName_(name);
    auto* scheme = new TaxSchemeType;
    auto* id = new IDType;
    id->setSchemeId(QStringLiteral("VKN"));
    id->setValue(QStringLiteral("0015"));
    scheme->setId(id);
    auto* code = new TaxTypeCodeType;
    code->setText(QStringLiteral("0015"));
    code->setName_(QStringLiteral("Gerçek Usulde KDV"));
    scheme->setTaxTypeCode(code);
    category->setTaxScheme(scheme);
    subtotal->setTaxCategory(category);
    Array_Of_TaxSubtotalType subtotals;
    subtotals.SetLength(1);
    subtotals[0] = subtotal;
    total->setTaxSubTotal(subtotals);
    line.setTaxTotal(total);

    const QDomElement e = written(kEdmUnit, &line, kTempuri, QStringLiteral("INVOICELINE"), doc);
    EXPECT_EQ(childNames(e), (QStringList{QStringLiteral("{}InvoicedQuantity"), QStringLiteral("{}TaxTotal"),
                                          QStringLiteral("{}Price")}));
    const QDomElement q = e.firstChildElement();
    EXPECT_EQ(q.text(), QStringLiteral("3"));
    EXPECT_EQ(q.attribute(QStringLiteral("unitCode")), QStringLiteral("C62"));
    const QDomElement priceAmount = e.lastChildElement().firstChildElement();
    EXPECT_EQ(QStringLiteral("{%1}%2").arg(priceAmount.namespaceURI(), priceAmount.localName()),
              QStringLiteral("{http://tempuri.org/}PriceAmount"));
    EXPECT_EQ(priceAmount.text(), QStringLiteral("12.5"));
    EXPECT_EQ(priceAmount.attribute(QStringLiteral("currencyID")), QStringLiteral("TRY"));
    const QDomElement taxTotal = q.nextSiblingElement();
    EXPECT_EQ(childNames(taxTotal), QStringList{QStringLiteral("{http://tempuri.org/}TaxSubTotal")});
    const QDomElement sub = taxTotal.firstChildElement();
    EXPECT_EQ(childNames(sub), QStringList{QStringLiteral("{}TaxCategory")});
    const QDomElement cat = sub.firstChildElement();
    EXPECT_EQ(childNames(cat), (QStringList{QStringLiteral("{http://tempuri.org/}Name"),
                                            QStringLiteral("{http://tempuri.org/}TaxScheme")}));
    EXPECT_EQ(cat.firstChildElement().text(), QStringLiteral("KDV"));
    const QDomElement sch = cat.lastChildElement();
    EXPECT_EQ(childNames(sch), (QStringList{QStringLiteral("{http://tempuri.org/}Id"),
                                            QStringLiteral("{http://tempuri.org/}TaxTypeCode")}));
    EXPECT_EQ(childNames(sch.firstChildElement()), (QStringList{QStringLiteral("{}SchemeId"), QStringLiteral("{}Value")}));
    const QDomElement typeCode = sch.lastChildElement();
    EXPECT_EQ(typeCode.text(), QStringLiteral("0015"));
    EXPECT_EQ(typeCode.attribute(QStringLiteral("Name")), QStringLiteral("Gerçek Usulde KDV"));
    EXPECT_FALSE(typeCode.hasAttribute(QStringLiteral("ListId")));

    // The older lira is a member of its own.
    amount->setcurrencyID(CurrencyCodeContentType::TRL);
    EXPECT_EQ(written(kEdmUnit, amount, kTempuri, QStringLiteral("PriceAmount"), doc).attribute(QStringLiteral("currencyID")),
              QStringLiteral("TRL"));

    // A type without properties is an empty element once set.
    TransportMeansType means;
    means.setAirTransport(new AirTransportType);
    const QDomElement air = written(kEdmUnit, &means, kTempuri, QStringLiteral("TransportMeans"), doc);
    EXPECT_EQ(childNames(air), QStringList{QStringLiteral("{http://tempuri.org/}AirTransport")});
    EXPECT_FALSE(air.firstChildElement().hasChildNodes());
    EXPECT_FALSE(air.firstChildElement().hasAttributes());

    // Names with Turkish letters keep them on the wire; in code they are ASCII.
    INVOICEHEADER header;
    auto* issued = new TXSDateTime;
    issued->XSToNative(QStringLiteral("2026-12-16T10:00:00+03:00"));
    header.setISSUEDATE(issued);
    header.setINVOICETYPE(GibInvoiceType::sarjanlik);
    header.setPROFILEID(GibInvoiceProfileType::Kagit);
    const QDomElement h = written(kEdmUnit, &header, kTempuri, QStringLiteral("INVOICEHEADER"), doc);
    EXPECT_EQ(h.firstChildElement(QStringLiteral("INVOICETYPE")).text(), QStringLiteral("sarjanlık"));
    EXPECT_EQ(h.firstChildElement(QStringLiteral("PROFILEID")).text(), QStringLiteral("Kagit"));

    auto p = proxy<EFaturaEDMPortProxy>();
    reply(edm("MoneyCardResponse", "<COMPANYLİST xmlns=\"\"><COMPANYID>4</COMPANYID><SIPARIS_ID xsi:nil=\"true\"/>"
                                   "</COMPANYLİST><COMPANYLİST xmlns=\"\"><COMPANYID>5</COMPANYID></COMPANYLİST>"
                                   "<SUCCES xmlns=\"\">true</SUCCES>"),
          false);
    MoneyCardRequest2 request;
    request.setSTARTDATE(dateTime());
    request.setENDDATE(dateTime());
    std::unique_ptr<MoneyCardResponse2> cards(p->MoneyCard(&request));
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->COMPANYLIST().Length(), 2);
    EXPECT_EQ(cards->COMPANYLIST()[1]->COMPANYID(), 5);
    EXPECT_TRUE(cards->SUCCES());
}

TEST_F(EDocWire, EdmDespatchAnnouncesOneActionAndSendsAnotherElement)
{
    using namespace EIrsaliyeServis_EDM;
    auto p = proxy<EIrsaliyeEDMPortProxy>();
    reply(edm("SendDespatchResponseResponse"), false);
    SendDespatchResponseRequest2 response;
    delete p->SendDespatchUblResponse(&response);
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"SendDespatchUblResponseRequest\"\r\n")) << sentHeaders().constData();
    EXPECT_EQ(sentBody().localName(), QStringLiteral("SendDespatchResponseRequest"));

    reply(edm("LoadInvoiceResponse", "<SONUC xmlns=\"\">true</SONUC><OPERATION xmlns=\"\">NoDatatoDelaer</OPERATION>"),
          false);
    SendDespatchModelRequest model;
    std::unique_ptr<LoadInvoiceResponse> loaded(p->SendDespatchModel(&model));
    EXPECT_TRUE(sentHeaders().contains("SOAPAction: \"SendDespatchRequestModel\"\r\n")) << sentHeaders().constData();
    const QDomElement sent = sentBody();
    EXPECT_EQ(sent.namespaceURI() + sent.localName(), kTempuri + QStringLiteral("SendDespatchModelRequest"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->SONUC());
    EXPECT_EQ(loaded->OPERATION(), DataOperation::NoDatatoDelaer);

    // The four presence booleans are elements of their own, and the nillable mobile number is required: a new
    // header writes exactly these.
    HEADER header;
    QDomDocument doc;
    const QDomElement h = written(QStringLiteral("EIrsaliyeServis_EDM"), &header, kTempuri, QStringLiteral("HEADER"), doc);
    EXPECT_EQ(childNames(h), (QStringList{QStringLiteral("{}ISSUE_DATESpecified"), QStringLiteral("{}GIB_STATUS_CODESpecified"),
                                          QStringLiteral("{}CDATESpecified"), QStringLiteral("{}EARCHIVESpecified"),
                                          QStringLiteral("{}SUPPLIER_MOBILE")}));
    EXPECT_EQ(h.firstChildElement().text(), QStringLiteral("false"));
    header.setISSUE_DATESpecified(true);
    header.setSUPPLIER_MOBILE(QStringLiteral("05321234567"));
    const QDomElement again = written(QStringLiteral("EIrsaliyeServis_EDM"), &header, kTempuri, QStringLiteral("HEADER"), doc);
    EXPECT_EQ(again.firstChildElement().text(), QStringLiteral("true"));
    EXPECT_EQ(again.lastChildElement().text(), QStringLiteral("05321234567"));
}

TEST(EDocOwnership, FreeingAnInvoiceFreesItsLinesAndWhatTheyHold)
{
    using namespace EFaturaServis_EDM;
    const qint64 before = TRemotable::LiveCount();
    auto* invoice = new INVOICE;
    Array_Of_INVOICELINE lines;
    lines.SetLength(3);
    for (int i = 0; i < 3; ++i) {
        auto* line = new INVOICELINE2;
        line->setInvoicedQuantity(new InvoicedQuantityType);
        line->setPrice(new PriceType);
        lines[i] = line;
    }
    invoice->setINVOICELINE(lines);
    EXPECT_EQ(TRemotable::LiveCount() - before, 10);
    delete invoice;
    EXPECT_EQ(TRemotable::LiveCount(), before);
    EXPECT_EQ(lines.Length(), 0); // the array the invoice shared is emptied

    // A setter never frees what it replaces: the first price stays the caller's.
    auto* line = new INVOICELINE2;
    auto* first = new PriceType;
    line->setPrice(first);
    line->setPrice(new PriceType);
    delete line;
    EXPECT_EQ(TRemotable::LiveCount() - before, 1);
    delete first;
    EXPECT_EQ(TRemotable::LiveCount(), before);
}
