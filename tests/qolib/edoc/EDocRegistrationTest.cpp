// What each e-document service unit registers at start-up, read back from the SOAP layer's journal.

#include "EDocNamespaces.h"
#include "EDocServices.h"
#include "InvokeRegistry.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace {

struct UnitFacts {
    const char* unit;
    const char* port;
    const char* guid;
    int operations, classes, arrays, enums, simple, literals;
    QString portNamespace;
    const char* secondOption;   // after ioDocument
    const char* actionCall;     // RegisterDefaultSOAPAction or RegisterAllSOAPActions
    QString action;             // its argument
    QString returnNames;        // empty: none registered
    QStringList paramNames;     // "operation internal external" of RegisterExternalParamName, in order
    QStringList propNames;      // "type internal external" of RegisterExternalPropName, in order
    const char* encoding = "utf-8";
    QStringList headers = {};   // "class name" of RegisterHeaderClass, in order
    int propNameCount = -1;     // when set, propNames lists some of them only (in their order)
};

// The action list of a port whose actions are its operations' names followed by "Request", but for the
// operations (1-based) given.
QString actionList(const char* guid, const std::map<int, QString>& exceptions)
{
    const auto port = InvRegistry().portByGuid(QLatin1String(guid));
    if (!port)
        return {};
    QString list;
    for (std::size_t i = 0; i < port->info->operations.size(); ++i) {
        const auto other = exceptions.find(int(i) + 1);
        list += QLatin1Char('|') + (other != exceptions.end() ? other->second
                                                             : QLatin1String(port->info->operations[i].name) +
                                                                   QStringLiteral("Request"));
    }
    return list;
}

bool inOrderWithin(const QStringList& some, const QStringList& all)
{
    qsizetype at = 0;
    for (const QString& s : some) {
        at = all.indexOf(s, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

const QString kEDespatchActions = QStringLiteral(
    "|SendDespatchAdvice|GetDespatchAdviceList|GetUnReceivedIncomingDespatchAdvice|GetDespatchAdvice"
    "|GetDespatchAdviceStatus|GetDespatchAdviceListStatus|GetInvoiceSystemResponse|SetStatus|SendReceiptAdvice"
    "|AcceptDespatchAdvice|RejectDespatchAdvice|GetReceiptAdviceDetails|GetReceiptAdvice|GetReceiptAdviceList"
    "|ApproveDespatchAdviceInvoice|CancelDraftDespatchAdvice");

const std::vector<UnitFacts>& unitFacts()
{
    static const std::vector<UnitFacts> facts = {
        {"EArsivServis_SUPER", "IEArchiveInvoice", "{F9E69F85-1133-43B5-A0AF-537BE31375EB}", 11, 46, 5, 14, 1, 11,
         QString(), "ioLiteral", "RegisterDefaultSOAPAction", QStringLiteral("%operationName%"), QString(), {},
         {QStringLiteral("CurrencyCode TRY_ TRY")}},
        {"EFaturaServis_DTP", "IntegrationServiceSoap", "{5AA6B593-4456-4C1C-B25F-25CD7B06996A}", 104, 52, 22, 7, 0,
         0, edoc::kDotNetNamespace, "ioSOAP12", "RegisterDefaultSOAPAction",
         QStringLiteral("http://tempuri.org/%operationName%"), QString(),
         {QStringLiteral("CancelEArchiveInvoice Type_ Type"), QStringLiteral("CancelEArchiveInvoiceStringDate Type_ Type"),
          QStringLiteral("CancelEArchiveInvoiceStringDateAndAmount Type_ Type"),
          QStringLiteral("LogServerStatus message_ message"), QStringLiteral("OutSidersSendEmail message_ message")},
         {QStringLiteral("InvoiceOption index_ index"), QStringLiteral("EInvoiceCustomerResult Type_ Type"),
          QStringLiteral("EInvoiceCustomerResult Name_ Name")}},
        {"EIrsaliyeServis_DTP", "IntegrationServiceSoap", "{423B455D-7B7F-4998-8B30-DD83B56D3EEB}", 31, 14, 5, 3, 0, 0,
         edoc::kDotNetNamespace, "ioSOAP12", "RegisterDefaultSOAPAction",
         QStringLiteral("http://tempuri.org/%operationName%"), QString(), {},
         {QStringLiteral("EDespatchCustomerResult Type_ Type"), QStringLiteral("EDespatchCustomerResult Name_ Name")}},
        {"GibUserListServis_SUPER", "IGibUserListServicePortType", "{6852AC80-F99C-4878-AE9E-B2430AA74333}", 5, 24, 2,
         7, 1, 6, QString(), "ioLiteral", "RegisterDefaultSOAPAction", QStringLiteral("%operationName%"),
         QStringLiteral("UserListResponse;IsEInvoiceUserResponse;IsEDespatchUserResponse;UserAliasesResponse;"
                        "LastChangedUserListResponse"),
         {}, {QStringLiteral("UserAlias Type_ Type"), QStringLiteral("ChangedUserAlias Type_ Type")}},
        {"EIrsaliyeServis_SUPER", "IEDespatchServicePortType", "{1B7A7C41-A108-4B7F-ACB1-89216D9FDEC1}", 16, 67, 6, 14,
         1, 16, QString(), "ioLiteral", "RegisterAllSOAPActions", kEDespatchActions, QString(), {}, {}},
        {"AutServis_SUPER", "IAuthServicePortType", "{852CEC6D-17D1-FF93-9DF8-26A1F2324A72}", 1, 6, 0, 0, 0, 2,
         QString(), "ioLiteral", "RegisterDefaultSOAPAction", QStringLiteral("Login"), QString(), {}, {}},
        {"EFaturaServis_SUPER", "IEInvoiceServicePortType", "{E2AC8D2A-7AA1-45C1-8037-4F046CF9542C}", 14, 63, 6, 14, 1,
         15, QString(), "ioLiteral", "RegisterDefaultSOAPAction", QStringLiteral("%operationName%"), QString(), {}, {}},
        {"AutServis_IZIBIZ", "AuthenticationServicePort", "{849BDDFD-9C57-22E4-02B1-21C142BDFFA0}", 5, 30, 4, 4, 1,
         10, edoc::kPlatformWsdlNamespace, "ioLiteral", "RegisterDefaultSOAPAction", QString(), QString(), {},
         {QStringLiteral("ATTRIBUTESTYPE NAME_ NAME"), QStringLiteral("GetGibUserListRequest TYPE_ TYPE"),
          QStringLiteral("GIBUSER TYPE_ TYPE"), QStringLiteral("GIBUSER UNIT_ UNIT")},
         "UTF-8"},
        {"EIrsaliyeServis_IZIBIZ", "EIrsaliyeServicePort", "{85162B66-4A62-4ACB-56C4-45E78C95EFC0}", 12, 77, 10, 3, 1,
         24, edoc::kPlatformWsdlNamespace, "ioLiteral", "RegisterDefaultSOAPAction", QString(), QString(), {},
         {QStringLiteral("ATTRIBUTESTYPE NAME_ NAME"), QStringLiteral("SEARCH_KEY TO_ TO"),
          QStringLiteral("SEARCH_KEY2 TO_ TO"), QStringLiteral("SEARCH_KEY3 TO_ TO"),
          QStringLiteral("USERCONTENT TYPE_ TYPE")},
         "UTF-8"},
        // The member names of DOC_TYPE hold blanks on the wire; the external name "REPORT_ID " keeps its
        // trailing blank (the wire drops it).
        {"EArsivServis_IZIBIZ", "EFaturaArchivePort", "{48D0245B-E692-36B1-5365-B9259A528CAA}", 20, 114, 14, 6, 13,
         40, edoc::kPlatformArchiveWsdlNamespace, "ioLiteral", "RegisterDefaultSOAPAction", QString(), QString(), {},
         {QStringLiteral("DOC_TYPE KEBIR_DEFTERI KEBIR DEFTERI"), QStringLiteral("DOC_TYPE YEVMIYE_DEFTERI YEVMIYE DEFTERI"),
          QStringLiteral("DOC_TYPE KEBIR_BERATI KEBIR BERATI"), QStringLiteral("DOC_TYPE YEVMIYE_BERATI YEVMIYE BERATI"),
          QStringLiteral("DOC_TYPE GIB_KEBIR_BERATI GIB KEBIR BERATI"),
          QStringLiteral("DOC_TYPE GIB_YEVMIYE_BERATI GIB YEVMIYE BERATI"),
          QStringLiteral("DOC_TYPE DEFTER_RAPORU DEFTER RAPORU"),
          QStringLiteral("GetEArchiveInvoiceListRequest REPORT_ID_ REPORT_ID "),
          QStringLiteral("ATTRIBUTESTYPE NAME_ NAME"), QStringLiteral("GENERIC_CONTENT OVERRIDE_ OVERRIDE")},
         "UTF-8"},
        {"EFaturaServis_IZIBIZ", "EFaturaOIBPort", "{78A5D2BC-2D11-6A64-DB25-37E881787C35}", 21, 119, 11, 6, 2, 42,
         edoc::kPlatformWsdlNamespace, "ioLiteral", "RegisterDefaultSOAPAction", QString(), QString(), {},
         {QStringLiteral("ATTRIBUTESTYPE NAME_ NAME"), QStringLiteral("GetUserListBinaryRequest TYPE_ TYPE"),
          QStringLiteral("HEADER TO_ TO"), QStringLiteral("HEADER2 TO_ TO"), QStringLiteral("HEADER2 TYPE_ TYPE"),
          QStringLiteral("ELEMENT TYPE_ TYPE"), QStringLiteral("INVOICE_SEARCH_KEY TO_ TO"),
          QStringLiteral("INVOICE_SEARCH_KEY2 TYPE_ TYPE"), QStringLiteral("INVOICE_SEARCH_KEY2 TO_ TO"),
          QStringLiteral("ENVELOPE_SEARCH_KEY TO_ TO"), QStringLiteral("ENVELOPE_SEARCH_KEY TYPE_ TYPE"),
          QStringLiteral("GIBUSER TYPE_ TYPE"), QStringLiteral("GIBUSER UNIT_ UNIT"),
          QStringLiteral("USERCONTENT TYPE_ TYPE")},
         "UTF-8"},
        {"EIrsaliyeServis_EDM", "EIrsaliyeEDMPort", "{0164E736-86E7-59AB-B5E5-03D33F301AAE}", 23, 136, 17, 7, 0, 46,
         edoc::kDotNetNamespace, "ioLiteral", "RegisterAllSOAPActions",
         actionList("{0164E736-86E7-59AB-B5E5-03D33F301AAE}", {{6, QStringLiteral("SendDespatchRequestModel")}}),
         QString(), {},
         {QStringLiteral("CurrencyCodeContentType TRY_ TRY"), QStringLiteral("GetUserListBinaryRequest TYPE_ TYPE"),
          QStringLiteral("HEADER TO_ TO"), QStringLiteral("CUSTOMERPARTY NAME_ NAME"),
          QStringLiteral("GIBUSER UNIT_ UNIT"), QStringLiteral("USERCONTENT TYPE_ TYPE"),
          QStringLiteral("ATTRIBUTESTYPE NAME_ NAME")},
         "utf-8", {}, 20},
        {"EFaturaServis_EDM", "EFaturaEDMPort", "{1630DD3A-2405-4ABF-8CFF-FBB788C308E2}", 54, 513, 88, 11, 0, 105,
         edoc::kDotNetNamespace, "ioLiteral", "RegisterAllSOAPActions",
         actionList("{1630DD3A-2405-4ABF-8CFF-FBB788C308E2}",
                    {{22, QStringLiteral("DeCancelArchiveInvoiceRequest")}, {33, QStringLiteral("GetErpRequest")},
                     {34, QStringLiteral("http://tempuri.org/EFaturaEDMPort/orderService")},
                     {35, QStringLiteral("http://tempuri.org/EFaturaEDMPort/updateService")},
                     {36, QStringLiteral("http://tempuri.org/EFaturaEDMPort/postEvent")},
                     {52, QStringLiteral("GetSuppliersRequest")}}),
         QString(), {},
         {QStringLiteral("CurrencyCodeContentType TRY_ TRY"), QStringLiteral("customerIdvf type_ type"),
          QStringLiteral("MaliMusavirListResponse MESSAGE_ MESSAGE"), QStringLiteral("HEADER TYPE_ TYPE"),
          QStringLiteral("INVOICELINE NAME_ NAME"), QStringLiteral("CodeType Name_ Name"),
          QStringLiteral("ItemPropertyType Name_ Name")},
         "utf-8",
         {QStringLiteral("vfExtendedHeader2 vfExtendedHeader"), QStringLiteral("vfHeader2 vfHeader")}, 35},
    };
    return facts;
}

} // namespace

TEST(EDocRegistration, EachUnitRegistersItsPortAndTypesInOrder)
{
    edoc::RegisterEDocServices();
    for (const UnitFacts& f : unitFacts()) {
        SCOPED_TRACE(f.unit);
        const auto journal = soap::registrationJournal(QLatin1String(f.unit));
        ASSERT_GT(journal.size(), 5u);
        // The port, its action rule, return names, options and parameter names, then the types.
        QStringList head;
        std::size_t i = 0;
        for (; i < journal.size() && !journal[i].operation.startsWith(QLatin1String("RegisterXS")); ++i)
            head << journal[i].operation;
        QStringList expectedHead{QStringLiteral("RegisterInterface"), QLatin1String(f.actionCall)};
        if (!f.returnNames.isEmpty())
            expectedHead << QStringLiteral("RegisterReturnParamNames");
        expectedHead << QStringLiteral("RegisterInvokeOptions") << QStringLiteral("RegisterInvokeOptions");
        for (qsizetype n = 0; n < f.paramNames.size(); ++n)
            expectedHead << QStringLiteral("RegisterExternalParamName");
        for (qsizetype n = 0; n < f.headers.size(); ++n)
            expectedHead << QStringLiteral("RegisterHeaderClass");
        EXPECT_EQ(head, expectedHead);

        EXPECT_EQ(journal[0].args, (QStringList{QLatin1String(f.port), f.portNamespace, QLatin1String(f.encoding), {}, {}}));
        EXPECT_EQ(journal[1].args.value(1), f.action);
        EXPECT_FALSE(journal[1].args.value(1).isNull());
        const auto port = InvRegistry().portByGuid(QLatin1String(f.guid));
        ASSERT_TRUE(port.has_value());
        EXPECT_EQ(QLatin1String(port->info->name), QLatin1String(f.port));
        EXPECT_EQ(port->unit, QLatin1String(f.unit));
        EXPECT_EQ(int(port->info->operations.size()), f.operations);
        EXPECT_TRUE(port->has(ioDocument));
        EXPECT_TRUE(port->has(QLatin1String(f.secondOption) == QLatin1String("ioSOAP12") ? ioSOAP12 : ioLiteral));
        EXPECT_EQ(port->has(ioLiteral), QLatin1String(f.secondOption) == QLatin1String("ioLiteral"));
        EXPECT_EQ(port->returnNames.join(QLatin1Char(';')), f.returnNames);

        std::map<soap::TypeKind, int> kinds;
        int classes = 0, literals = 0;
        QStringList paramNames, propNames, headers;
        for (const soap::JournalEntry& e : journal) {
            if (e.operation == QLatin1String("RegisterHeaderClass")) {
                headers << e.args.mid(1, 2).join(QLatin1Char(' '));
                // Under the port's namespace, for requests and responses alike, not required.
                EXPECT_EQ(e.args.mid(3), (QStringList{f.portNamespace, QStringLiteral("hmtAll"), QStringLiteral("False")}));
            }
            if (e.operation == QLatin1String("RegisterXSClass")) {
                ++classes;
            } else if (e.operation == QLatin1String("RegisterXSInfo")) {
                const QString wire = e.args.value(3).isEmpty() ? e.args.value(2) : e.args.value(3);
                const auto reg = RemClassRegistry().byName(e.args.value(1), wire, QLatin1String(f.unit));
                ASSERT_TRUE(reg.has_value()) << wire.toStdString();
                ++kinds[reg->info->kind];
            } else if (e.operation == QLatin1String("RegisterSerializeOptions")) {
                ++literals;
            } else if (e.operation == QLatin1String("RegisterExternalParamName")) {
                paramNames << e.args.mid(1).join(QLatin1Char(' '));
            } else if (e.operation == QLatin1String("RegisterExternalPropName")) {
                propNames << e.args.join(QLatin1Char(' '));
            }
        }
        EXPECT_EQ(classes, f.classes);
        EXPECT_EQ(kinds[soap::TypeKind::Array], f.arrays);
        EXPECT_EQ(kinds[soap::TypeKind::Enumeration], f.enums);
        EXPECT_EQ(kinds[soap::TypeKind::Named], f.simple);
        EXPECT_EQ(literals, f.literals);
        EXPECT_EQ(paramNames, f.paramNames);
        if (f.propNameCount < 0) {
            EXPECT_EQ(propNames, f.propNames);
        } else {
            EXPECT_EQ(propNames.size(), f.propNameCount);
            EXPECT_TRUE(inOrderWithin(f.propNames, propNames)) << propNames.join(QLatin1Char(';')).toStdString();
        }
        EXPECT_EQ(headers, f.headers);
    }
}

TEST(EDocRegistration, AllThirteenUnitsTogetherRegisterTheProgramsTotals)
{
    edoc::RegisterEDocServices();
    int count = 0;
    const char* const* names = edoc::EDocUnitNames(&count);
    ASSERT_EQ(count, 13);
    int ports = 0, operations = 0, classes = 0, infos = 0;
    std::map<soap::TypeKind, int> kinds;
    for (int i = 0; i < count; ++i) {
        const QString unit = QLatin1String(names[i]);
        for (const soap::JournalEntry& e : soap::registrationJournal(unit)) {
            if (e.operation == QLatin1String("RegisterInterface")) {
                ++ports;
                const auto port = InvRegistry().portByName(e.args.value(0), unit);
                ASSERT_TRUE(port.has_value()) << e.args.value(0).toStdString();
                operations += int(port->info->operations.size());
            } else if (e.operation == QLatin1String("RegisterXSClass")) {
                ++classes;
            } else if (e.operation == QLatin1String("RegisterXSInfo")) {
                ++infos;
                const QString wire = e.args.value(3).isEmpty() ? e.args.value(2) : e.args.value(3);
                const auto reg = RemClassRegistry().byName(e.args.value(1), wire, unit);
                ASSERT_TRUE(reg.has_value()) << wire.toStdString();
                ++kinds[reg->info->kind];
            }
        }
    }
    EXPECT_EQ(ports, 13);
    EXPECT_EQ(operations, 317);
    EXPECT_EQ(classes, 1261);
    EXPECT_EQ(infos, 307);
    EXPECT_EQ(kinds[soap::TypeKind::Array], 190);
    EXPECT_EQ(kinds[soap::TypeKind::Enumeration], 96);
    EXPECT_EQ(kinds[soap::TypeKind::Named], 21);
}

TEST(EDocRegistration, RegisteringTwiceRegistersOnceInTheUnitOrder)
{
    edoc::RegisterEDocServices();
    const std::size_t before = soap::registrationJournal().size();
    edoc::RegisterEDocServices();
    EXPECT_EQ(soap::registrationJournal().size(), before);

    QStringList order;
    for (const soap::JournalEntry& e : soap::registrationJournal())
        if (e.operation == QLatin1String("RegisterInterface") && !order.contains(e.unit))
            order << e.unit;
    int count = 0;
    const char* const* names = edoc::EDocUnitNames(&count);
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected << QLatin1String(names[i]);
    // The program's fixed order of the units.
    EXPECT_EQ(expected, (QStringList{QStringLiteral("EArsivServis_SUPER"), QStringLiteral("EFaturaServis_DTP"),
                                     QStringLiteral("EFaturaServis_EDM"), QStringLiteral("EFaturaServis_IZIBIZ"),
                                     QStringLiteral("AutServis_IZIBIZ"), QStringLiteral("EIrsaliyeServis_EDM"),
                                     QStringLiteral("EIrsaliyeServis_IZIBIZ"), QStringLiteral("EIrsaliyeServis_DTP"),
                                     QStringLiteral("GibUserListServis_SUPER"), QStringLiteral("EIrsaliyeServis_SUPER"),
                                     QStringLiteral("AutServis_SUPER"), QStringLiteral("EFaturaServis_SUPER"),
                                     QStringLiteral("EArsivServis_IZIBIZ")}));
    EXPECT_EQ(order, expected);
}

TEST(EDocRegistration, SharedPlatformTypesTakeTheNamespacesTheirSchemasGive)
{
    edoc::RegisterEDocServices();
    const struct {
        QString ns;
        const char* wire;
        const char* unit = "AutServis_IZIBIZ";
    } cases[] = {
        {edoc::kPlatformWsdlNamespace, "LoginRequest"},      // the literal request its wrapper is sent as
        {edoc::kPlatformWsdlNamespace, "RequestFault"},
        {edoc::kPlatformWsdlNamespace, "PRODUCT_LIST"},      // a named list of enumeration members
        {edoc::kPlatformEntityNamespace, "REQUEST"},
        {edoc::kPlatformEntityNamespace, "REQUEST_ERRORType"},
        {edoc::kPlatformCommonNamespace, "ATTRIBUTESTYPE"},
        {edoc::kPlatformCommonNamespace, "Array_Of_ATTRIBUTESTYPE"},
        {edoc::kXmlSchemaNamespace, "Array_Of_string"},
        {edoc::kXmlMimeNamespace, "base64Binary"},
        {edoc::kXmlMimeNamespace, "contentType"},
        {edoc::kXmlSchemaNamespace, "Array_Of_token", "EIrsaliyeServis_IZIBIZ"},
        {edoc::kPlatformCommonNamespace, "AmountType", "EIrsaliyeServis_IZIBIZ"},
        {edoc::kPlatformWsdlNamespace, "USERCONTENT", "EIrsaliyeServis_IZIBIZ"},  // simple content from its base
        {edoc::kPlatformArchiveWsdlNamespace, "DOC_TYPE", "EArsivServis_IZIBIZ"},
        {edoc::kPlatformEntityNamespace, "SESSION_ID", "EArsivServis_IZIBIZ"},     // a named string type
        {edoc::kPlatformEntityNamespace, "SIGN_STATUS", "EArsivServis_IZIBIZ"},
        {edoc::kXmlDSigNamespace, "SignatureValue", "EArsivServis_IZIBIZ"},
        {edoc::kXAdES132Namespace, "QualifierType", "EArsivServis_IZIBIZ"},
        {edoc::kTaxAuthorityEInvoiceNamespace, "getAppRespRequest", "EFaturaServis_IZIBIZ"},
        {edoc::kPlatformCommonNamespace, "SERI_PREFIX", "EFaturaServis_IZIBIZ"},
        {edoc::kCefactUnqualifiedDataTypesNamespace, "AmountType", "EIrsaliyeServis_EDM"},
        {edoc::kCefactCurrencyCodeListNamespace, "CurrencyCodeContentType", "EIrsaliyeServis_EDM"},
        {edoc::kDotNetNamespace, "DESPATCH", "EIrsaliyeServis_EDM"},
        {edoc::kUblUnqualifiedDataTypesNamespace, "IndicatorType", "EFaturaServis_EDM"},
        {edoc::kUblUnqualifiedDataTypesNamespace, "TimeType", "EFaturaServis_EDM"},
        {edoc::kDotNetNamespace, "ChargeIndicatorType", "EFaturaServis_EDM"},   // derived, in the unit's own
        {edoc::kDotNetNamespace, "StartTimeType", "EFaturaServis_EDM"},
        {edoc::kCefactCoreComponentTypesNamespace, "BinaryObjectType", "EFaturaServis_EDM"},
        {edoc::kDotNetNamespace, "AmountType", "EFaturaServis_EDM"},
        {edoc::kTaxAuthorityEInvoiceNamespace, "getAppRespResponse", "EFaturaServis_EDM"},
        {edoc::kXmlSchemaNamespace, "Array_Of_boolean", "EFaturaServis_EDM"},
        {edoc::kXmlMimeNamespace, "Array_Of_base64Binary", "EFaturaServis_EDM"},
        {edoc::kPlatformCommonNamespace, "CHANGE_INFOType", "EFaturaServis_EDM"},
    };
    const QStringList all{edoc::kDotNetNamespace, edoc::kXmlSchemaNamespace, edoc::kSuperEInvoiceNamespace,
                          edoc::kSuperEArchiveNamespace, edoc::kPlatformWsdlNamespace,
                          edoc::kPlatformArchiveWsdlNamespace, edoc::kPlatformCommonNamespace,
                          edoc::kPlatformEntityNamespace, edoc::kTaxAuthorityEInvoiceNamespace, edoc::kXmlMimeNamespace,
                          edoc::kXmlDSigNamespace, edoc::kXAdES132Namespace, edoc::kUblUnqualifiedDataTypesNamespace,
                          edoc::kCefactUnqualifiedDataTypesNamespace, edoc::kCefactCoreComponentTypesNamespace,
                          edoc::kCefactCurrencyCodeListNamespace};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        const QString unit = QLatin1String(c.unit);
        const auto reg = RemClassRegistry().byName(c.ns, QLatin1String(c.wire), unit);
        ASSERT_TRUE(reg.has_value());
        EXPECT_EQ(reg->unit, unit);
        // Nowhere else in the unit.
        for (const QString& other : all) {
            if (other != c.ns) {
                const auto elsewhere = RemClassRegistry().byName(other, QLatin1String(c.wire), unit);
                EXPECT_FALSE(elsewhere && elsewhere->unit == unit) << other.toStdString();
            }
        }
    }
    // The placeholders of the platform's and the tax authority's namespaces are distinct from each other and
    // from every other namespace a unit registers under.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}

TEST(EDocRegistration, ANameSeveralUnitsRegisterBindsEachUnitsOwnClass)
{
    edoc::RegisterEDocServices();
    const struct {
        QString ns;
        const char* wire;
        const char* units[2];
    } cases[] = {
        {edoc::kDotNetNamespace, "REQUEST_HEADERType", {"EFaturaServis_EDM", "EIrsaliyeServis_EDM"}},
        {edoc::kDotNetNamespace, "GIBUSER", {"EFaturaServis_EDM", "EIrsaliyeServis_EDM"}},
        {edoc::kDotNetNamespace, "LoginRequest", {"EFaturaServis_EDM", "EIrsaliyeServis_EDM"}},
        {edoc::kPlatformCommonNamespace, "ATTRIBUTESTYPE", {"EFaturaServis_EDM", "EIrsaliyeServis_EDM"}},
        {edoc::kPlatformWsdlNamespace, "GIBUSER", {"AutServis_IZIBIZ", "EFaturaServis_IZIBIZ"}},
        {edoc::kPlatformWsdlNamespace, "LoginRequest", {"AutServis_IZIBIZ", "EFaturaServis_IZIBIZ"}},
        {edoc::kPlatformEntityNamespace, "REQUEST_HEADERType", {"EArsivServis_IZIBIZ", "EFaturaServis_IZIBIZ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        const auto first = RemClassRegistry().byName(c.ns, QLatin1String(c.wire), QLatin1String(c.units[0]));
        const auto second = RemClassRegistry().byName(c.ns, QLatin1String(c.wire), QLatin1String(c.units[1]));
        ASSERT_TRUE(first.has_value());
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(first->unit, QLatin1String(c.units[0]));
        EXPECT_EQ(second->unit, QLatin1String(c.units[1]));
        EXPECT_NE(first->info, second->info);
    }
}
