#include "Bcd.h"
#include "EveryKindRow.h"
#include "MariaDbServer.h"
#include "OdbcConnection.h"
#include "TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

using db::ColumnType;
using db::OdbcQuoting;
using testing_support::TempDir;

namespace {

// A real ODBC source: SQLite3 through the driver "SQLite3" (libsqliteodbc).
QString sqlite3Source(const QString& file)
{
    return db::odbcConnectionString(QStringLiteral("SQLite3"), {{QStringLiteral("Database"), file}});
}

} // namespace

TEST(OdbcSqlite3Source, BindsEveryParameterKindAndFetchesItBack)
{
    TempDir dir;
    db::OdbcConnection conn(sqlite3Source(dir.file("o.db")));
    conn.open();
    conn.execute("CREATE TABLE KINDS (ID INTEGER PRIMARY KEY, I INTEGER, L BIGINT, F DOUBLE, N NUMERIC(15,2), "
                 "S VARCHAR(40), M TEXT, B BLOB, D DATE, TM TIME, TS TIMESTAMP, BO BIT, X VARCHAR(10))");
    auto ins = conn.createStatement();
    ins->prepare("INSERT INTO KINDS VALUES (:ID, :I, :L, :F, :N, :S, :M, :B, :D, :TM, :TS, :BO, :X)");
    every_kind::bind(*ins, 1);
    EXPECT_FALSE(ins->execute());
    EXPECT_EQ(ins->rowsAffected(), 1);

    auto sel = conn.createStatement();
    sel->prepare("SELECT ID, I, L, F, N, S, M, B, D, TM, TS, BO, X FROM KINDS WHERE ID = :ID");
    sel->setParam(0, 1);
    ASSERT_TRUE(sel->execute());
    const QList<db::ColumnInfo>& c = sel->columns();
    ASSERT_EQ(c.size(), 13);
    EXPECT_EQ(c[5].Name, QString("S"));
    EXPECT_EQ(c[5].BaseTable, QString("KINDS"));
    EXPECT_EQ(c[5].Type, ColumnType::String);
    EXPECT_EQ(c[5].Size, 40);
    EXPECT_EQ(c[2].Type, ColumnType::LargeInt);
    EXPECT_EQ(c[6].Type, ColumnType::Memo);
    EXPECT_EQ(c[8].Type, ColumnType::Date);
    EXPECT_EQ(c[10].Type, ColumnType::DateTime);

    QVariantList r;
    ASSERT_TRUE(sel->fetch(r));
    every_kind::expectRow(c, r, false); // the driver reports NUMERIC as DOUBLE
    EXPECT_FALSE(sel->fetch(r));
}

TEST(OdbcSqlite3Source, ErrorsCarryTheDriversText)
{
    TempDir dir;
    db::OdbcConnection conn(sqlite3Source(dir.file("o.db")));
    conn.open();
    try {
        conn.execute("SELECT * FROM NOSUCH");
        FAIL() << "no error";
    } catch (const db::EOdbcError& e) {
        EXPECT_EQ(e.Message(), QString("[SQLite]no such table: NOSUCH (1)"));
        EXPECT_EQ(e.SqlState(), QString("HY000"));
        EXPECT_EQ(e.NativeError(), 1);
    }
    // A statement that failed runs again with other values.
    conn.execute("CREATE TABLE T (ID INTEGER PRIMARY KEY)");
    auto ins = conn.createStatement();
    ins->prepare("INSERT INTO T VALUES (:ID)");
    ins->setParam("ID", 1);
    ins->execute();
    EXPECT_THROW(ins->execute(), db::EOdbcError);
    ins->setParam("ID", 2);
    ins->execute();
    EXPECT_EQ(conn.executeScalar("SELECT COUNT(*) FROM T").toInt(), 2);

    auto st = conn.createStatement();
    st->prepare("SELECT 1");
    conn.close();
    EXPECT_THROW(st->execute(), EInvalidOperation) << "a statement outliving its connection fails cleanly";

    db::OdbcConnection unknown(db::odbcConnectionString("No Such Driver", {{"Database", "x"}}));
    try {
        unknown.open();
        FAIL() << "no error";
    } catch (const db::EOdbcError& e) {
        EXPECT_TRUE(e.Message().startsWith("[unixODBC][Driver Manager]")) << e.what();
        EXPECT_EQ(e.SqlState(), QString("01000"));
    }
    EXPECT_FALSE(unknown.isOpen());
}

TEST(OdbcSqlite3Source, TransactionsCommitRetainAndRollBack)
{
    TempDir dir;
    db::OdbcConnection conn(sqlite3Source(dir.file("o.db")));
    db::OdbcConnection other(sqlite3Source(dir.file("o.db")));
    conn.open();
    other.open();
    conn.execute("CREATE TABLE T (A INTEGER)");
    auto count = [&] { return other.executeScalar("SELECT COUNT(*) FROM T").toLongLong(); };

    conn.startTransaction();
    conn.execute("INSERT INTO T VALUES (1)");
    conn.commitRetaining();
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(count(), 1);
    conn.execute("INSERT INTO T VALUES (2)");
    conn.rollback();
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(count(), 1);
    conn.startTransaction();
    conn.execute("INSERT INTO T VALUES (3)");
    conn.commit();
    EXPECT_EQ(count(), 2);
    EXPECT_THROW(conn.rollback(), EInvalidOperation);
}

TEST(OdbcConnectionString, ValuesAreQuotedByTheDriversRule)
{
    struct Case {
        QString value;
        OdbcQuoting quoting;
        QString quoted;
    };
    const Case cases[] = {
        {"plain", OdbcQuoting::Standard, "plain"},
        {"a;b", OdbcQuoting::Standard, "{a;b}"},
        {"p}w;x=1", OdbcQuoting::Standard, "{p}}w;x=1}"},
        {" lead", OdbcQuoting::Standard, "{ lead}"},
        {"{x}", OdbcQuoting::Standard, "{{x}}}"},
        {"a;b", OdbcQuoting::FreeTds, "{a;b}"},
        {"p}w", OdbcQuoting::FreeTds, "{p}w}"},
        {"ends}", OdbcQuoting::FreeTds, "{ends}}"},
        {"/tmp/a b.db", OdbcQuoting::Plain, "/tmp/a b.db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::odbcQuoteValue(c.value, c.quoting), c.quoted) << c.value.toStdString();
    EXPECT_THROW(db::odbcQuoteValue("x};PWD=y", OdbcQuoting::FreeTds), EInvalidArgument);
    EXPECT_THROW(db::odbcQuoteValue("a;b", OdbcQuoting::Plain), EInvalidArgument);
    EXPECT_THROW(db::odbcQuoteValue(QString("a") + QChar(u'\0'), OdbcQuoting::Standard), EInvalidArgument);
    EXPECT_EQ(db::odbcQuotingForDriver("FreeTDS"), OdbcQuoting::FreeTds);
    EXPECT_EQ(db::odbcQuotingForDriver("SQLite3"), OdbcQuoting::Plain);
    EXPECT_EQ(db::odbcQuotingForDriver("MariaDB Unicode"), OdbcQuoting::Standard);
}

TEST(SqlServerConnectionStringAsText, NamesFreeTdsAndQuotesTheLogin)
{
    db::SqlServerLogin login;
    login.Server = "sql01\\MUHASEBE";
    login.Database = "Şirket;2024";
    login.UserName = "sa";
    login.Password = "p;w}d=1";
    login.ApplicationName = "Yedekleme";
    EXPECT_EQ(db::sqlServerConnectionString(login),
              QString("DRIVER={FreeTDS};SERVER=sql01\\MUHASEBE;DATABASE={Şirket;2024};UID=sa;PWD={p;w}d=1};"
                      "APP=Yedekleme;TDS_Version=7.4;ClientCharset=UTF-8"));
    login.Port = 1450;
    login.OSAuthent = true;
    login.ApplicationName.clear();
    EXPECT_EQ(db::sqlServerConnectionString(login),
              QString("DRIVER={FreeTDS};SERVER=sql01\\MUHASEBE;PORT=1450;DATABASE={Şirket;2024};"
                      "Trusted_Connection=Yes;TDS_Version=7.4;ClientCharset=UTF-8"));
    login.OSAuthent = false;
    login.Password = "x};DATABASE=master";
    EXPECT_THROW(db::sqlServerConnectionString(login), EInvalidArgument) << "FreeTDS cannot carry \"};\"";
}

namespace {

// A stand-in for SQL Server that answers FreeTDS's pre-login and keeps the login packet it then sends
// (no SQL Server can run here). Runs on a thread of its own for one connection.
class FakeSqlServerListener {
public:
    FakeSqlServerListener()
    {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(FSocket, 1);
        socklen_t len = sizeof(addr);
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        FThread = std::thread([this] { serve(); });
    }
    ~FakeSqlServerListener()
    {
        finish();
        ::close(FSocket);
    }
    int port() const { return FPort; }
    // A text field of the login packet, by the offset of its (offset, length) pair; waits for the
    // connection to end first.
    QString field(int offset)
    {
        finish();
        if (FLogin.size() < offset + 4)
            return {};
        const int at = uchar(FLogin[offset]) | uchar(FLogin[offset + 1]) << 8;
        const int chars = uchar(FLogin[offset + 2]) | uchar(FLogin[offset + 3]) << 8;
        QByteArray bytes = FLogin.mid(at, chars * 2);
        if (offset == 44) // the password is scrambled: nibbles swapped, then XOR 0xA5
            for (char& b : bytes) {
                const uchar x = uchar(b) ^ 0xA5;
                b = char(uchar(x >> 4 | x << 4));
            }
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

private:
    static bool readPacket(int fd, QByteArray& body)
    {
        char header[8];
        if (!readAll(fd, header, 8))
            return false;
        const int length = uchar(header[2]) << 8 | uchar(header[3]);
        body.resize(length - 8);
        return readAll(fd, body.data(), body.size());
    }
    static bool readAll(int fd, char* to, qsizetype n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(fd, to, size_t(n), 0);
            if (got <= 0)
                return false;
            to += got;
            n -= got;
        }
        return true;
    }
    // Ends the listening (an accepted connection is served to its end first).
    void finish()
    {
        if (!FThread.joinable())
            return;
        ::shutdown(FSocket, SHUT_RDWR);
        FThread.join();
    }
    void serve()
    {
        const int fd = ::accept(FSocket, nullptr, nullptr);
        if (fd < 0)
            return;
        timeval timeout{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        QByteArray body;
        if (readPacket(fd, body)) {
            // Pre-login answer: version 15.0.2000, encryption not supported.
            const QByteArray data = QByteArray::fromHex("00000b0006" "0100110001" "ff" "0f0007d00000" "02");
            QByteArray reply = QByteArray::fromHex("0401") + char(0) + char(8 + data.size()) +
                               QByteArray::fromHex("00000100") + data;
            ::send(fd, reply.constData(), size_t(reply.size()), 0);
            readPacket(fd, FLogin);
        }
        ::close(fd);
    }

    int FSocket = -1;
    int FPort = 0;
    std::thread FThread;
    QByteArray FLogin;
};

} // namespace

TEST(OdbcFreeTds, FakeSqlServerListenerReceivesTheQuotedLoginUnchanged)
{
    FakeSqlServerListener listener;
    db::SqlServerLogin login;
    login.Server = "127.0.0.1";
    login.Port = listener.port();
    login.Database = "Şirket;2024";
    login.UserName = "yedek}";
    login.Password = "p;w}d=1 ";
    login.ApplicationName = "Yedekleme";
    db::OdbcConnection conn(db::sqlServerConnectionString(login));
    conn.setLoginTimeout(10);
    EXPECT_THROW(conn.open(), db::EOdbcError) << "the stand-in closes after the login packet";
    EXPECT_EQ(listener.field(40), login.UserName);
    EXPECT_EQ(listener.field(44), login.Password);
    EXPECT_EQ(listener.field(48), login.ApplicationName);
    EXPECT_EQ(listener.field(68), login.Database);
}

TEST(OdbcMariaDb, RealServerThroughTheMariaDbDriver)
{
    testing_support::MariaDbServer server;
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString password = QStringLiteral("p;w}d={x}");
    ASSERT_TRUE(server.runSql(QStringLiteral("CREATE DATABASE yedek CHARACTER SET utf8mb4;"
                                             "CREATE USER 'u1'@'127.0.0.1' IDENTIFIED BY '%1';"
                                             "GRANT ALL ON yedek.* TO 'u1'@'127.0.0.1';")
                                  .arg(password)))
        << server.errorText().toStdString();
    auto connectionString = [&](const QString& pwd) {
        return db::odbcConnectionString("MariaDB Unicode", {{"SERVER", "127.0.0.1"},
                                                            {"PORT", QString::number(server.port())},
                                                            {"DATABASE", "yedek"},
                                                            {"UID", "u1"},
                                                            {"PWD", pwd}});
    };

    db::OdbcConnection wrong(connectionString("p"));
    try {
        wrong.open();
        FAIL() << "a wrong password was accepted";
    } catch (const db::EOdbcError& e) {
        EXPECT_EQ(e.SqlState(), QString("28000"));
        EXPECT_EQ(e.NativeError(), 1045);
        EXPECT_TRUE(e.Message().contains("Access denied for user 'u1'")) << e.what();
    }

    db::OdbcConnection conn(connectionString(password));
    conn.open(); // the braced password with ";", "}" and "=" reaches the server intact
    conn.execute("CREATE TABLE KINDS (ID INT PRIMARY KEY, I INT NOT NULL, L BIGINT, F DOUBLE, N DECIMAL(15,2), "
                 "S VARCHAR(40), M LONGTEXT, B LONGBLOB, VB VARBINARY(16), D DATE, TM TIME, TS DATETIME(3), "
                 "BO BIT, X VARCHAR(10), U INT UNSIGNED)");
    auto ins = conn.createStatement();
    ins->prepare("INSERT INTO KINDS VALUES (:ID, :I, :L, :F, :N, :S, :M, :B, :VB, :D, :TM, :TS, :BO, :X, :U)");
    every_kind::bind(*ins, 1);
    ins->setParam("VB", QVariant(), ColumnType::Bytes);
    ins->setParam("U", qint64(4000000000LL));
    EXPECT_FALSE(ins->execute());
    EXPECT_EQ(ins->rowsAffected(), 1);

    auto sel = conn.createStatement();
    sel->prepare("SELECT ID, I, L, F, N, S, M, B, VB, D, TM, TS, BO, X, U, I * 2 AS C FROM KINDS WHERE S = :S");
    sel->setParam("S", every_kind::Turkish);
    ASSERT_TRUE(sel->execute());
    const QList<db::ColumnInfo>& c = sel->columns();
    ASSERT_EQ(c.size(), 16);
    EXPECT_EQ(c[1].BaseTable, QString("KINDS"));
    EXPECT_EQ(c[1].BaseColumn, QString("I"));
    EXPECT_EQ(c[1].Nullable, db::Nullability::NotNull);
    EXPECT_EQ(c[4].Type, ColumnType::Bcd);
    EXPECT_EQ(c[4].Precision, 15);
    EXPECT_EQ(c[4].Scale, 2);
    EXPECT_EQ(c[5].Type, ColumnType::WideString);
    EXPECT_EQ(c[5].Size, 40);
    EXPECT_EQ(c[7].Type, ColumnType::Blob);
    EXPECT_EQ(c[11].Type, ColumnType::DateTime);
    EXPECT_EQ(c[14].Type, ColumnType::LargeInt) << "an unsigned INT does not fit a 32-bit integer";

    const QList<QVariantList> rows = sel->fetchAll();
    ASSERT_EQ(rows.size(), 1);
    every_kind::expectRow(c, rows[0], true);
    EXPECT_FALSE(rows[0][8].isValid());
    EXPECT_EQ(rows[0][14], QVariant(qint64(4000000000LL)));

    try {
        conn.execute("INSERT INTO KINDS (ID, I) VALUES (:ID, 0)", {{"ID", 1}});
        FAIL() << "no error";
    } catch (const db::EOdbcError& e) {
        EXPECT_EQ(e.SqlState(), QString("23000"));
        EXPECT_EQ(e.NativeError(), 1062);
        EXPECT_TRUE(e.Message().contains("Duplicate entry '1' for key 'PRIMARY'")) << e.what();
    }

    // A transaction rolled back leaves nothing behind; CommitRetaining keeps one open.
    conn.startTransaction();
    conn.execute("UPDATE KINDS SET I = 5");
    conn.rollback();
    EXPECT_EQ(conn.executeScalar("SELECT I FROM KINDS").toInt(), -2147483647);
    conn.startTransaction();
    EXPECT_EQ(conn.execute("UPDATE KINDS SET I = 6 WHERE ID = :ID", {{"ID", 1}}), 1);
    conn.commitRetaining();
    EXPECT_TRUE(conn.inTransaction());
    conn.rollback();
    EXPECT_EQ(conn.executeScalar("SELECT I FROM KINDS").toInt(), 6);

    // A reader at READ UNCOMMITTED sees another connection's open change; a default reader does not.
    db::OdbcConnection dirty(connectionString(password));
    dirty.setIsolationLevel(db::IsolationLevel::ReadUncommitted);
    dirty.open();
    db::OdbcConnection clean(connectionString(password));
    clean.open();
    conn.startTransaction();
    conn.execute("UPDATE KINDS SET I = 7");
    EXPECT_EQ(dirty.executeScalar("SELECT I FROM KINDS").toInt(), 7);
    EXPECT_EQ(clean.executeScalar("SELECT I FROM KINDS").toInt(), 6);
    conn.rollback();
    conn.close();
}
