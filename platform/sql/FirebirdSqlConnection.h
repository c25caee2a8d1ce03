#pragma once
// The Firebird driver in the shape of SqlDriver.h, on the Firebird layer (TIBDatabase, TIBTransaction,
// TIBSQL): what the AnyDAC-style connection uses for its driver "IB". Values are those of IBSQL.h, which
// match the table of SqlDriver.h; errors are EFirebirdError with the server's text.
//
// Transactions: without startTransaction() every statement runs in a transaction of its own that commits
// when the statement ends (a SELECT when its cursor is read to the end or closed). A PSQL text
// (EXECUTE BLOCK, CREATE/ALTER/RECREATE PROCEDURE, TRIGGER, FUNCTION or PACKAGE) goes to the server
// as written: its ":NAME" are variables, not parameters. One ";" at the end of a text is dropped.
// The thread rules are those of SqlDriver.h.

#include "SqlDriver.h"

namespace db {

class EFirebirdError : public EDriverError {
public:
    using EDriverError::EDriverError;
    const char* ClassName() const noexcept override { return "EFirebirdError"; }
};

class FirebirdSqlConnection : public SqlConnection {
public:
    FirebirdSqlConnection();
    ~FirebirdSqlConnection() override;

    // A local path (the embedded engine), "host:path" or "host/port:path". Takes effect at the next open.
    void setDatabaseName(const QString& value);
    // Connection parameters as TIBDatabase reads them ("user_name=...", "password=...", "lc_ctype=...");
    // without lc_ctype the connection uses WIN1254. Takes effect at the next open.
    void setParams(const QStringList& lines);
    // ReadUncommitted and ReadCommitted: read_committed rec_version; RepeatableRead: concurrency;
    // Serializable: consistency; all nowait. Applies to the transactions started afterwards.
    void setIsolationLevel(IsolationLevel level) override;

    // Throws EFirebirdError with the server's text.
    void open() override;
    void close() noexcept override;
    std::unique_ptr<SqlStatement> createStatement() override;
    // From the system tables.
    QStringList primaryKeyColumns(const QString& table) override;
    // What the connection's character set cannot carry or the column cannot hold
    // (TIBDatabase::UnstorableCharacter); a lone surrogate while not open.
    QString unstorableCharacter(QStringView Text, const QString& Table = {}, const QString& Column = {}) override;
    // A text or bytes longer than a CHAR or VARCHAR column takes (db::textLengthRefusal); nothing while not open.
    QString lengthRefusal(const QVariant& Value, const ColumnInfo& Column) override;
    // The connection's encoding for a CHAR or VARCHAR column of bytes (OCTETS), as a parameter stores text.
    std::optional<QByteArray> textAsBytes(QStringView Text, const ColumnInfo& Column) override;
    std::optional<QString> bytesAsText(QByteArrayView Bytes, const ColumnInfo& Column) override;

    // A Firebird transaction keeps its cursors across commitRetaining and rollbackRetaining.
    bool retainingKeepsCursors() const override { return true; }

protected:
    void doStartTransaction() override;
    void doCommit() override;
    void doCommitRetaining() override;
    void doRollback() override;
    void doRollbackRetaining() override;
};

// True for a text whose ":NAME" are PSQL variables (see above); leading blanks and comments are skipped.
bool isPsqlModuleText(const QString& sql);

} // namespace db
