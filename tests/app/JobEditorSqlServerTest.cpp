// The job editor's SQL Server lists: the databases of the record's server through the engine's gateway,
// stood in for by FakeSqlServerGateway, and the instances of this machine from FakeSqlBrowserResponder, a
// fake browser service on a free loopback port (no SQL Server can run here).

#include "Crypto.h"
#include "D_Genel.h"
#include "DBControls.h"
#include "FakeSqlBrowserResponder.h"
#include "FakeSqlServerGateway.h"
#include "FirebirdFixture.h"
#include "JobEditorSupport.h"
#include "QoGenelU.h"

#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using testing_support::FakeSqlBrowserResponder;
using testing_support::FakeSqlServerGateway;
using namespace job_editor_support;

namespace {

const QString kListQuery = QStringLiteral("SELECT NAME FROM SYS.SYSDATABASES WHERE DBID>=5 ORDER BY 1");
const QString kErrorPrefix = QStringLiteral("Programda bir hatayla karşılaşıldı!..\r\n");

// Asks for the combo's list as the user does from the keyboard (F4) and closes it again; the list opens only
// when it has items.
void dropDown(TsDBComboBox* Combo)
{
    Combo->setFocus();
    QTest::keyClick(Combo, Qt::Key_F4);
    EXPECT_EQ(Combo->DroppedDown(), Combo->Items().Count() > 0) << Combo->objectName().toStdString();
    Combo->SetDroppedDown(false);
}

QStringList sqlServerEditorItemsOf(TsDBComboBox* Combo)
{
    return Combo->Items().ToStringList();
}

class JobEditorSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        ASSERT_TRUE(f.start());
        D_Genel->SetSqlServerGateway(&server);
        server.Answer = [this](const QString& Sql, const QVariantList&) -> std::optional<QList<QVariantList>> {
            typesAtQuery << QoGenel->DatabaseType();
            if (Sql != kListQuery)
                return std::nullopt;
            return QList<QVariantList>{{QStringLiteral("Muhasebe")}, {QStringLiteral("Stok Takip")}};
        };
    }
    void TearDown() override { D_Genel->SetSqlServerGateway(nullptr); }

    FakeSqlServerGateway server; // outlives the program
    QList<TQoGenelCmp::TDatabaseType> typesAtQuery;
    ApplicationFixture f;
};

} // namespace

TEST_F(JobEditorSqlServer, TheFirstDropDownListsTheServersDatabasesWithTheRecordsLogin)
{
    addJob(f, 7, 3,
           {{"KAYNAK", "Muhasebe"}, {"DBINSTANCE", "HOST\\SQLEXPRESS"}, {"DBUSERNAME", "sa"},
            {"DBPASSWORD_ENC", EncryptToBase64(QStringLiteral("saklı şifre"))}, {"DBKIMLIKDOGRULAMASI", 0}});
    withEditor(editJob(7, 3), [&](TK_YedeklemeF& E) {
        ASSERT_TRUE(E.ComboVT->isVisible());
        dropDown(E.ComboVT);
        EXPECT_EQ(server.Connects,
                  QList<QStringList>({{"Database=master", "Server=HOST\\SQLEXPRESS", "User_Name=sa",
                                       QStringLiteral("Password=saklı şifre"), "OSAuthent=No", "DriverID=MSSQL"}}));
        EXPECT_EQ(server.Statements, QStringList({kListQuery}));
        EXPECT_EQ(server.UnguardedCalls, 0);
        EXPECT_EQ(sqlServerEditorItemsOf(E.ComboVT), QStringList({"Muhasebe", "Stok Takip"}));
        EXPECT_EQ(E.ComboVT->Text(), QStringLiteral("Muhasebe")); // the record's database stays shown
        EXPECT_EQ(E.ComboVT->property("Tag").toInt(), 1);

        // The general component spoke SQL Server for the list only: its filters are Firebird's again.
        EXPECT_EQ(typesAtQuery, QList<TQoGenelCmp::TDatabaseType>({TQoGenelCmp::dbtSQLServer}));
        EXPECT_EQ(QoGenel->DatabaseType(), TQoGenelCmp::dbtFirebird);
        EXPECT_EQ(QoGenel->SQLFiltreKodOlustur(QStringLiteral("a#004"), TQoGenelCmp::sftEsitA),
                  QStringLiteral("='a#'||'004'"));

        // A second drop-down asks nothing.
        dropDown(E.ComboVT);
        EXPECT_EQ(server.Connects.size(), 1);
        EXPECT_EQ(server.Statements.size(), 1);
        EXPECT_EQ(sqlServerEditorItemsOf(E.ComboVT), QStringList({"Muhasebe", "Stok Takip"}));
    });
    EXPECT_TRUE(f.dialogs.texts().isEmpty()) << f.dialogs.texts().join('|').toStdString();
}

TEST_F(JobEditorSqlServer, TheLoginTakesTheTypedPasswordElseTheStoredOneAndTheAuthenticationChoice)
{
    struct Case {
        const char* what;
        QString stored; // DBPASSWORD_ENC of the saved job
        QString typed;  // typed into the editor before the drop-down; empty: nothing typed
        int osAuthent;
        QString passwordLine, osAuthentLine;
    };
    const QList<Case> cases = {
        {"stored only", EncryptToBase64(QStringLiteral(" eski ")), {}, 0, "Password= eski ", "OSAuthent=No"},
        {"typed over stored", EncryptToBase64(QStringLiteral("eski")), QStringLiteral("yeni"), 1, "Password=yeni",
         "OSAuthent=Yes"},
        {"none", {}, {}, 1, "Password=", "OSAuthent=Yes"},
    };
    qint64 key = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++key;
        addJob(f, key, 3,
               {{"DBINSTANCE", "(local)"}, {"DBUSERNAME", "yedekci"}, {"DBPASSWORD_ENC", c.stored},
                {"DBKIMLIKDOGRULAMASI", c.osAuthent}});
        server.Connects.clear();
        withEditor(editJob(key, 3), [&](TK_YedeklemeF& E) {
            if (!c.typed.isEmpty())
                setField(E, "DBPASSWORD", c.typed);
            dropDown(E.ComboVT);
        });
        ASSERT_EQ(server.Connects.size(), 1);
        EXPECT_EQ(server.Connects.first(),
                  QStringList({"Database=master", "Server=(local)", "User_Name=yedekci", c.passwordLine,
                               c.osAuthentLine, "DriverID=MSSQL"}));
    }
}

TEST_F(JobEditorSqlServer, AFailingConnectionOrQueryReachesTheErrorHandlerAndTheNextDropDownTriesAgain)
{
    addJob(f, 7, 3, {{"DBINSTANCE", "HOST"}, {"DBUSERNAME", "sa"}, {"DBPASSWORD_ENC", EncryptToBase64("x")}});
    withEditor(editJob(7, 3), [&](TK_YedeklemeF& E) {
        struct Step {
            const char* what;
            QString connectError, failingText, message;
        };
        const Step failures[] = {
            {"connection", QStringLiteral("Login failed for user 'sa'."), {},
             QStringLiteral("Login failed for user 'sa'.")},
            {"query", {}, QStringLiteral("SYSDATABASES"), QStringLiteral("Invalid object name 'SYS.SYSDATABASES'.")},
        };
        for (const Step& s : failures) {
            SCOPED_TRACE(s.what);
            f.dialogs.requests.clear();
            server.ConnectError = s.connectError;
            server.FailingText = s.failingText;
            server.FailingMessage = s.message;
            dropDown(E.ComboVT);
            ASSERT_EQ(f.dialogs.texts().size(), 1);
            EXPECT_TRUE(f.dialogs.texts().first().startsWith(kErrorPrefix)) << f.dialogs.texts().first().toStdString();
            EXPECT_TRUE(f.dialogs.texts().first().contains(s.message)) << f.dialogs.texts().first().toStdString();
            EXPECT_TRUE(sqlServerEditorItemsOf(E.ComboVT).isEmpty());
            EXPECT_EQ(E.ComboVT->property("Tag").toInt(), 0);
            EXPECT_EQ(QoGenel->DatabaseType(), TQoGenelCmp::dbtFirebird);
        }
        EXPECT_EQ(server.Connects.size(), 2);

        f.dialogs.requests.clear();
        server.ConnectError.clear();
        server.FailingText.clear();
        dropDown(E.ComboVT);
        EXPECT_EQ(server.Connects.size(), 3);
        EXPECT_EQ(sqlServerEditorItemsOf(E.ComboVT), QStringList({"Muhasebe", "Stok Takip"}));
        EXPECT_EQ(E.ComboVT->property("Tag").toInt(), 1);
        EXPECT_TRUE(f.dialogs.texts().isEmpty());
    });
    EXPECT_EQ(QoGenel->DatabaseType(), TQoGenelCmp::dbtFirebird);
}

TEST_F(JobEditorSqlServer, TheInstanceListComesFromTheLocalBrowserServicesOneReplyOnTheFirstDropDown)
{
    FakeSqlBrowserResponder responder(
        {FakeSqlBrowserResponder::reply("ServerName;HOST;InstanceName;MSSQLSERVER;IsClustered;No;Version;15.0.2000.5;"
                                        "tcp;1433;;ServerName;HOST;InstanceName;SQLEXPRESS;IsClustered;No;"
                                        "Version;15.0.2000.5;tcp;1434;;"),
         FakeSqlBrowserResponder::reply("ServerName;OTHER;InstanceName;B;;")});
    ASSERT_TRUE(responder.isRunning()) << responder.errorText().toStdString();
    const auto restore = qScopeGuard([] {
        QoGenel->SqlBrowserHost.clear();
        QoGenel->SqlBrowserPort = 1434;
        QoGenel->SqlBrowserTimeout = 5000;
    });
    QoGenel->SqlBrowserPort = responder.port();
    QoGenel->SqlBrowserTimeout = 10000;

    withEditor(newJob(3), [&](TK_YedeklemeF& E) {
        setField(E, "DBINSTANCE", "ELLE\\YAZILAN");
        ASSERT_TRUE(E.ComboBoxInstance->isVisible());

        // An address the request cannot go to: the error handler, and the next drop-down asks again.
        QoGenel->SqlBrowserHost = QStringLiteral("sunucu.example");
        dropDown(E.ComboBoxInstance);
        ASSERT_EQ(f.dialogs.texts().size(), 1);
        EXPECT_TRUE(f.dialogs.texts().first().startsWith(kErrorPrefix)) << f.dialogs.texts().first().toStdString();
        EXPECT_EQ(E.ComboBoxInstance->property("Tag").toInt(), 0);

        QoGenel->SqlBrowserHost = QStringLiteral("127.0.0.1");
        dropDown(E.ComboBoxInstance);
        EXPECT_EQ(sqlServerEditorItemsOf(E.ComboBoxInstance), QStringList({"(local)", "HOST\\SQLEXPRESS"}));
        EXPECT_EQ(E.ComboBoxInstance->Text(), QStringLiteral("ELLE\\YAZILAN"));
        EXPECT_EQ(responder.requests(), QList<QByteArray>({QByteArray(1, '\x02')}));

        dropDown(E.ComboBoxInstance); // asks nothing: a search would have waited for its reply
        EXPECT_EQ(responder.requests().size(), 1);
        EXPECT_EQ(sqlServerEditorItemsOf(E.ComboBoxInstance), QStringList({"(local)", "HOST\\SQLEXPRESS"}));
        EXPECT_EQ(f.dialogs.texts().size(), 1);
    });
}

TEST_F(JobEditorSqlServer, TheInstanceSearchWaitsForABrowserServiceThatNeverAnswersWithoutFreezingTheWindows)
{
    FakeSqlBrowserResponder silent({});
    ASSERT_TRUE(silent.isRunning()) << silent.errorText().toStdString();
    const auto restore = qScopeGuard([] {
        QoGenel->SqlBrowserHost.clear();
        QoGenel->SqlBrowserPort = 1434;
        QoGenel->SqlBrowserTimeout = 5000;
    });
    QoGenel->SqlBrowserHost = QStringLiteral("127.0.0.1");
    QoGenel->SqlBrowserPort = silent.port();
    QoGenel->SqlBrowserTimeout = 1500;

    withEditor(newJob(3), [&](TK_YedeklemeF& E) {
        // A timer of the main form's, counted while the list is asked for.
        int ticks = 0;
        QTimer timer(AnaF);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(100);
        dropDown(E.ComboBoxInstance);
        timer.stop();
        EXPECT_GE(ticks, 3);
        EXPECT_TRUE(silent.waitForRequests(1));
        EXPECT_TRUE(sqlServerEditorItemsOf(E.ComboBoxInstance).isEmpty());
        EXPECT_TRUE(E.isEnabled());
    });
    EXPECT_TRUE(f.dialogs.texts().isEmpty()) << f.dialogs.texts().join('|').toStdString();
}
