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
};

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
        QStringList paramNames, propNames;
        for (const soap::JournalEntry& e : journal) {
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
        EXPECT_EQ(propNames, f.propNames);
    }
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
    // The program's fixed order of the units; those not built yet keep their places empty.
    EXPECT_EQ(expected, (QStringList{QStringLiteral("EArsivServis_SUPER"), QStringLiteral("EFaturaServis_DTP"),
                                     QStringLiteral("AutServis_IZIBIZ"), QStringLiteral("EIrsaliyeServis_IZIBIZ"),
                                     QStringLiteral("EIrsaliyeServis_DTP"), QStringLiteral("GibUserListServis_SUPER"),
                                     QStringLiteral("EIrsaliyeServis_SUPER"), QStringLiteral("AutServis_SUPER"),
                                     QStringLiteral("EFaturaServis_SUPER")}));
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        const QString unit = QLatin1String(c.unit);
        const auto reg = RemClassRegistry().byName(c.ns, QLatin1String(c.wire), unit);
        ASSERT_TRUE(reg.has_value());
        EXPECT_EQ(reg->unit, unit);
        // Nowhere else in the unit.
        for (const QString& other : {edoc::kPlatformWsdlNamespace, edoc::kPlatformEntityNamespace,
                                     edoc::kPlatformCommonNamespace, edoc::kXmlSchemaNamespace, edoc::kXmlMimeNamespace}) {
            if (other != c.ns) {
                EXPECT_FALSE(RemClassRegistry().byName(other, QLatin1String(c.wire), unit).has_value())
                    << other.toStdString();
            }
        }
    }
    // The placeholders of the platform's and the tax authority's namespaces are distinct from each other and
    // from every other namespace a unit registers under.
    const QStringList all{edoc::kDotNetNamespace, edoc::kXmlSchemaNamespace, edoc::kSuperEInvoiceNamespace,
                          edoc::kSuperEArchiveNamespace, edoc::kPlatformWsdlNamespace,
                          edoc::kPlatformArchiveWsdlNamespace, edoc::kPlatformCommonNamespace,
                          edoc::kPlatformEntityNamespace, edoc::kTaxAuthorityEInvoiceNamespace, edoc::kXmlMimeNamespace,
                          edoc::kXmlDSigNamespace, edoc::kXAdES132Namespace, edoc::kUblUnqualifiedDataTypesNamespace,
                          edoc::kCefactUnqualifiedDataTypesNamespace, edoc::kCefactCoreComponentTypesNamespace,
                          edoc::kCefactCurrencyCodeListNamespace};
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
}
