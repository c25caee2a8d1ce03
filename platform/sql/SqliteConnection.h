#pragma once
// The SQLite driver (libsqlite3): a connection to one database file. Statements, values, errors and the
// thread rules are those of SqlDriver.h; errors are ESqliteError with SQLite's message after "[SQLite] "
// and its extended result code as the native code.
//
// Storage: dates, times and time stamps are stored as text ("yyyy-MM-dd", "HH:mm:ss.zzz",
// "yyyy-MM-dd HH:mm:ss.zzz"), Booleans as 0/1, exact decimals as numbers. Column kinds come from the
// declared type (VARCHAR(20), NUMERIC(15,2), DATE, BLOB ...); a column without one (an expression)
// gives each value by its storage class (qint64, double, QString, QByteArray).

#include "SqlDriver.h"

namespace db {

class SqliteConnection : public SqlConnection {
public:
    SqliteConnection();
    explicit SqliteConnection(const QString& fileName);
    ~SqliteConnection() override;

    // The database file; created by open() when missing. Takes effect at the next open.
    QString fileName() const;
    void setFileName(const QString& value);
    // How long a statement waits for another connection's lock before failing (default 10000 ms).
    void setBusyTimeout(int milliseconds);

    void open() override;
    void close() noexcept override;
    // From the table's declaration (pragma table_info).
    QStringList primaryKeyColumns(const QString& table) override;
    // Statements run one SQL statement each; text after the first statement (other than blanks,
    // comments and ";") makes prepare() throw.
    std::unique_ptr<SqlStatement> createStatement() override;

protected:
    void doStartTransaction() override;
    // COMMIT followed at once by BEGIN.
    void doCommitRetaining() override;
    void doCommit() override;
    void doRollback() override;
};

} // namespace db
