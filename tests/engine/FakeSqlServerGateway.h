#pragma once
// A stand-in for SQL Server behind the engine's gateway (no SQL Server can run here). It records the
// connection parameters and every statement with its bound values, answers the differential-base LSN
// query, the database existence query (sys.databases) and RESTORE FILELISTONLY from scripts, and writes
// the file that a BACKUP statement names in TO DISK=N'...' as the server would (failing, as the server
// does, when its folder is missing).

#include "SqlServerGateway.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace testing_support {

class FakeSqlServerGateway : public engine::SqlServerGateway {
public:
    void Connect(const QStringList& Params) override;
    QList<QVariantList> Query(const QString& Sql, const QVariantList& Values = {}) override;
    void Execute(const QString& Sql) override;
    std::recursive_mutex& Lock() override { return FLock; }

    // The answers to the LSN queries, taken in order: a text, or no row (nullopt). An exhausted script
    // answers with its last entry.
    QList<std::optional<QString>> LsnAnswers;
    // The databases the server holds: a query on SYS.DATABASES answers one row when its first bound value
    // is one of them (compared exactly), else none.
    QStringList ExistingDatabases;
    // The rows of RESTORE FILELISTONLY, in the server's column order (LogicalName, PhysicalName, Type, ...).
    QList<QVariantList> FileListRows;
    // Set: Connect raises EDatabaseError with this text.
    QString ConnectError;
    // Set: a statement holding FailingText raises EDatabaseError with FailingMessage.
    QString FailingText, FailingMessage;

    // What the engine did: the parameters of every Connect, and every query and statement in order.
    QList<QStringList> Connects;
    QStringList Statements;
    // The values bound to each of Statements (empty for a statement without any).
    QList<QVariantList> BoundValues;
    // Calls (Connect, Query, Execute) made while another thread could have taken Lock(): none when the
    // engine holds it for its whole unit of work.
    int UnguardedCalls = 0;

private:
    void noteGuard();

    std::recursive_mutex FLock;
    qsizetype FNextAnswer = 0;
};

} // namespace testing_support
