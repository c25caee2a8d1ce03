// The SQL Server instance search against a fake browser service on loopback (FakeSqlBrowserResponder): no SQL
// Server runs here.

#include "Classes.h"
#include "Exceptions.h"
#include "FakeSqlBrowserResponder.h"
#include "QoGenelU.h"

#include <gtest/gtest.h>

using testing_support::FakeSqlBrowserResponder;

namespace {

const QByteArray kTwoInstances = "ServerName;host;InstanceName;MSSQLSERVER;IsClustered;No;Version;15.0.2000.5;tcp;1433;;"
                                 "ServerName;host;InstanceName;SQLEXPRESS;IsClustered;No;Version;15.0.2000.5;"
                                 "np;\\\\host\\pipe\\MSSQL$SQLEXPRESS\\sql\\query;;";

// The search of a component pointed at Responder, with Timeout per receive.
QStringList findServers(const FakeSqlBrowserResponder& Responder, bool OnlyLocalMachine, int Timeout)
{
    TQoGenelCmp g;
    g.SqlBrowserHost = QStringLiteral("127.0.0.1");
    g.SqlBrowserPort = Responder.port();
    g.SqlBrowserTimeout = Timeout;
    TStringList list;
    list.Add("eski");
    g.FindSQLServers(&list, OnlyLocalMachine);
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list[i];
    return names;
}

} // namespace

#define ASSERT_RESPONDER(responder) ASSERT_TRUE((responder).isRunning()) << (responder).errorText().toStdString()

TEST(QoGenelSqlServers, TheLocalMachineListsEveryInstanceOfItsOneReply)
{
    FakeSqlBrowserResponder responder(
        {FakeSqlBrowserResponder::reply(kTwoInstances), FakeSqlBrowserResponder::reply("ServerName;other;InstanceName;B;;")});
    ASSERT_RESPONDER(responder);

    EXPECT_EQ(findServers(responder, true, 10000), QStringList({"(local)", "HOST\\SQLEXPRESS"}));
    EXPECT_EQ(responder.requests(), QList<QByteArray>({QByteArray(1, '\x02')}));
}

TEST(QoGenelSqlServers, TheNetworkSearchTakesRepliesUntilAReceiveWaitsInVain)
{
    FakeSqlBrowserResponder responder(
        {FakeSqlBrowserResponder::reply(kTwoInstances), FakeSqlBrowserResponder::reply("ServerName;other;InstanceName;B;;")});
    ASSERT_RESPONDER(responder);

    EXPECT_EQ(findServers(responder, false, 2000), QStringList({"(local)", "HOST\\SQLEXPRESS", "OTHER\\B"}));
}

TEST(QoGenelSqlServers, NoReplyGivesAnEmptyList)
{
    FakeSqlBrowserResponder silent({});
    ASSERT_RESPONDER(silent);
    EXPECT_EQ(findServers(silent, true, 300), QStringList());
    EXPECT_TRUE(silent.waitForRequests(1));

    int port = 0;
    {
        FakeSqlBrowserResponder gone({}); // a port where nothing listens any more
        ASSERT_RESPONDER(gone);
        port = gone.port();
    }
    TQoGenelCmp g;
    g.SqlBrowserHost = QStringLiteral("127.0.0.1");
    g.SqlBrowserPort = quint16(port);
    g.SqlBrowserTimeout = 300;
    TStringList list;
    g.FindSQLServers(&list, false);
    EXPECT_EQ(list.Count(), 0);
}

TEST(QoGenelSqlServers, MalformedRepliesAddOnlyCompleteInstances)
{
    struct Case {
        QByteArray datagram;
        QStringList expected;
    };
    const Case cases[] = {
        {QByteArray::fromHex("0500"), {}},                                        // shorter than its header
        {FakeSqlBrowserResponder::reply(""), {}},                                 // no text
        {FakeSqlBrowserResponder::reply(";;;"), {}},
        {FakeSqlBrowserResponder::reply("ServerName;HOST;InstanceName"), {}},    // a name without a value
        {FakeSqlBrowserResponder::reply("ServerName; ;InstanceName;A;;"), {}},   // a blank server
        {FakeSqlBrowserResponder::reply("ServerName;HOST;InstanceName;A"), {"HOST\\A"}}, // no closing ";"
        {FakeSqlBrowserResponder::reply("InstanceName;a;tcp;1433;ServerName;h;;"), {"H\\A"}},
        {FakeSqlBrowserResponder::reply("servername;sunucu;instancename;mssqlserver;;"), {"(local)"}},
        {FakeSqlBrowserResponder::reply("ServerName;HOST;;;InstanceName;A;;ServerName;X;;"), {"HOST\\A"}},
        {QByteArray::fromHex("050100") + "ServerName;HOST;InstanceName;A;;", {"HOST\\A"}}, // the length is not read
    };
    for (const Case& c : cases) {
        FakeSqlBrowserResponder responder({c.datagram});
        ASSERT_RESPONDER(responder);
        EXPECT_EQ(findServers(responder, true, 10000), c.expected) << c.datagram.toStdString();
    }
}

TEST(QoGenelSqlServers, AnAddressThatIsNoIpAddressRaises)
{
    TQoGenelCmp g;
    g.SqlBrowserHost = QStringLiteral("sunucu.example");
    TStringList list;
    EXPECT_THROW(g.FindSQLServers(&list, true), EOSError);
}

// This file's macros end here: in a unity build another source follows.
#undef ASSERT_RESPONDER
