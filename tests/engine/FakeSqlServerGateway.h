#pragma once
// A stand-in for SQL Server behind the engine's gateway (no SQL Server can run here). It records the
// connection parameters and every statement, answers the differential-base LSN query from a script, and
// writes the file that a BACKUP statement names in TO DISK=N'...' as the server would (failing, as the
// server does, when its folder is missing).

#include "SqlServerGateway.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace testing_support {

class FakeSqlServerGateway : public engine::SqlServerGateway {
public:
    void Connect(const QStringList& Params) override;
    QList<QVariantList> Query(const QString& Sql) override;
    void Execute(const QString& Sql) override;
    std::recursive_mutex& Lock() override { return FLock; }

    // The answers to the LSN queries, taken in order: a text, or no row (nullopt). An exhausted script
    // answers with its last entry.
    QList<std::optional<QString>> LsnAnswers;
    // Set: Connect raises EDatabaseError with this text.
    QString ConnectError;
    // Set: a statement holding FailingText raises EDatabaseError with FailingMessage.
    QString FailingText, FailingMessage;

    // What the engine did: the parameters of every Connect, and every query and statement in order.
    QList<QStringList> Connects;
    QStringList Statements;
    // Calls (Connect, Query, Execute) made while another thread could have taken Lock(): none when the
    // engine holds it for its whole unit of work.
    int UnguardedCalls = 0;

private:
    void noteGuard();

    std::recursive_mutex FLock;
    qsizetype FNextAnswer = 0;
};

} // namespace testing_support
