#include "SoapTestSupport.h"

#include <QRegularExpression>
#include <atomic>
#include <thread>

using namespace soaptest;

namespace {

QStringList journalLines(const QString& unit)
{
    QStringList lines;
    for (const soap::JournalEntry& e : soap::registrationJournal(unit))
        lines << e.operation + QLatin1Char('(') + e.args.join(QLatin1Char(',')) + QLatin1Char(')');
    return lines;
}

} // namespace

TEST(SoapRegistry, JournalReadsBackAUnitsRegistrationsInOrder)
{
    registerSoapTestUnit();
    const QStringList lines = journalLines(kUnitName);
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.at(0), QStringLiteral("RegisterInterface(ITestPort,urn:qo-test:port,utf-8,,)"));
    EXPECT_EQ(lines.at(1), QStringLiteral("RegisterAllSOAPActions(ITestPort,|urn:login|urn:update||urn:place)"));
    EXPECT_EQ(lines.at(2), QStringLiteral("RegisterInvokeOptions(ITestPort,ioDocument)"));
    EXPECT_EQ(lines.at(3), QStringLiteral("RegisterInvokeOptions(ITestPort,ioLiteral)"));
    EXPECT_EQ(lines.at(4), QStringLiteral("RegisterExternalParamName(ITestPort,Update,Token,token)"));
    EXPECT_EQ(lines.at(5), QStringLiteral("RegisterHeaderClass(ITestPort,AuthHeader,Auth,urn:qo-test:types,hmtAll,False)"));
    EXPECT_EQ(lines.at(6), QStringLiteral("RegisterXSInfo(TYPE_,urn:qo-test:types,TYPE,)"));
    EXPECT_EQ(lines.at(7), QStringLiteral("RegisterExternalPropName(TYPE_,TRY_,TRY)"));
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "RegisterXSClass(LoginRequest2,urn:qo-test:types,LoginRequest2,LoginRequest,False,ocDefault)")));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^RegisterXSClass\\("))).size(), 10);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^RegisterXSInfo\\("))).size(), 4);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^RegisterSerializeOptions\\("))).size(), 4);
    // The other unit's entries are its own.
    EXPECT_EQ(journalLines(kOtherUnitName).at(0), QStringLiteral("RegisterInterface(ITestPort,urn:qo-test:port,UTF-8,,)"));
}

TEST(SoapRegistry, RefusesATypeRegisteredTwiceInOneUnitAndBadNames)
{
    registerSoapTestUnit();
    soap::UnitScope unit(QStringLiteral("SoapRefusalUnit"));
    RemClassRegistry().RegisterXSClass(Part::StaticInfo(), kTypesNs, QStringLiteral("Part"));
    EXPECT_THROW(RemClassRegistry().RegisterXSClass(Part::StaticInfo(), kTypesNs, QStringLiteral("Part")),
                 ESoapRegistryError);
    EXPECT_THROW(RemClassRegistry().RegisterExternalPropName(Part::StaticInfo(), QStringLiteral("Code"),
                                                             QStringLiteral("two words")),
                 ESoapRegistryError);
    EXPECT_THROW(RemClassRegistry().RegisterExternalPropName(Part::StaticInfo(), QStringLiteral("NoSuch"),
                                                             QStringLiteral("X")),
                 ESoapRegistryError);
    // Options and external names go only onto the unit's own registration of a type.
    EXPECT_THROW(RemClassRegistry().RegisterSerializeOptions(Line::StaticInfo(), {xoLiteralParam}), ESoapRegistryError);
    EXPECT_FALSE(RemClassRegistry().isLiteral(Line::StaticInfo(), kUnitName));
    static const soap::PortInfo port{"IRefused", "{00000000-0000-0000-0000-000000000001}", {}};
    EXPECT_THROW(InvRegistry().RegisterInterface(port, kPortNs, QStringLiteral("iso-8859-9")), ESoapRegistryError);
    EXPECT_THROW(InvRegistry().RegisterDefaultSOAPAction(port, QString()), ESoapRegistryError);
    EXPECT_THROW(InvRegistry().RegisterHeaderClass(TestPortInfo(), Part::StaticInfo(), QStringLiteral("P"), kTypesNs),
                 ESoapRegistryError);
}

TEST(SoapRegistry, LooksUpPortsAndTypesUnitFirst)
{
    registerSoapTestUnit();
    EXPECT_EQ(InvRegistry().portByGuid(QStringLiteral("{6f1d2c3b-0a4e-4b5c-9d8e-112233445566}"))->info, &TestPortInfo());
    EXPECT_EQ(InvRegistry().portByName(QStringLiteral("ITestPort"), kOtherUnitName)->info, &Soap12PortInfo());
    EXPECT_EQ(InvRegistry().portByName(QStringLiteral("ITestPort"))->info, &TestPortInfo());
    EXPECT_FALSE(InvRegistry().portByName(QStringLiteral("INoSuchPort")));

    const auto other = RemClassRegistry().byName(kTypesNs, QStringLiteral("LoginRequest"), kOtherUnitName);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->unit, kOtherUnitName);
    EXPECT_EQ(other->info, &LoginRequest::StaticInfo()); // the first registered under the name
    EXPECT_EQ(RemClassRegistry().byName(kTypesNs, QStringLiteral("Part"), kOtherUnitName)->info, &OtherPart::StaticInfo());
    EXPECT_EQ(RemClassRegistry().byName(kTypesNs, QStringLiteral("Part"), kUnitName)->info, &Part::StaticInfo());
    EXPECT_FALSE(RemClassRegistry().byName(QStringLiteral("urn:elsewhere"), QStringLiteral("Part")));

    EXPECT_EQ(RemClassRegistry().externalPropName(LoginRequest2::StaticInfo(), QStringLiteral("NAME_"), kUnitName),
              QStringLiteral("NAME"));
    EXPECT_EQ(RemClassRegistry().externalPropName(Shapes::StaticInfo(), QStringLiteral("REPORT_ID_"), kUnitName),
              QStringLiteral("REPORT_ID"));
    EXPECT_TRUE(RemClassRegistry().isLiteral(LoginRequest2::StaticInfo(), kUnitName));
    EXPECT_FALSE(RemClassRegistry().isLiteral(Part::StaticInfo(), kUnitName));
}

TEST(SoapRegistry, ActionsAndReturnNamesFollowTheRegisteredRule)
{
    const soap::PortRegistration list = testPort();
    EXPECT_EQ(list.soapAction(0), QStringLiteral("urn:login"));
    EXPECT_EQ(list.soapAction(2), QString()); // an empty entry is an empty action
    EXPECT_EQ(list.soapAction(3), QStringLiteral("urn:place"));
    EXPECT_EQ(list.wireParamName(1, QStringLiteral("Token")), QStringLiteral("token"));
    const soap::PortRegistration byDefault = soap12Port();
    EXPECT_EQ(byDefault.soapAction(1), QStringLiteral("urn:qo-test:port/Update"));
    EXPECT_EQ(byDefault.returnName(0), QStringLiteral("LoginResult"));
    EXPECT_EQ(byDefault.returnName(2), QString());
}

TEST(SoapRegistry, RegistriesAreReadSafelyWhileAnotherThreadRegisters)
{
    registerSoapTestUnit();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        soap::UnitScope unit(QStringLiteral("SoapThreadUnit"));
        static const soap::PortInfo port{"IThreadPort", "{00000000-0000-0000-0000-0000000000AA}", {}};
        InvRegistry().RegisterInterface(port, kPortNs, QStringLiteral("utf-8"));
        for (int i = 0; i < 50; ++i)
            InvRegistry().RegisterInvokeOptions(port, ioDocument);
        done = true;
    });
    int reads = 0;
    while (!done || reads < 10) {
        EXPECT_TRUE(RemClassRegistry().byName(kTypesNs, QStringLiteral("Part")));
        EXPECT_TRUE(InvRegistry().portByInfo(TestPortInfo()));
        ++reads;
    }
    writer.join();
}
