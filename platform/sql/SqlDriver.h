#pragma once
// The common shape of the SQL drivers written on C client APIs (ODBC, SQLite): a connection with
// transactions, statements with "?" placeholders obtained from ":NAME" texts, typed parameters, column
// metadata and whole rows of QVariant values, from which a buffered dataset is built.
//
// Values, both ways:
//   NULL            an invalid QVariant()
//   Boolean         bool               SmallInt, Integer   int        LargeInt   qint64
//   Float           double             Bcd                 TBcd (Bcd.h; its exact text, a QString, when it
//                                                                does not fit)
//   String, Memo... QString            Bytes, Blob         QByteArray
//   Date            QDate              Time                QTime      DateTime   QDateTime (local time)
//   Guid            QString
//
// Threads: a connection may be used from any thread. Every call of a connection or of one of its
// statements holds the connection's recursive mutex, so single calls never interleave. A unit of work
// that spans several calls (start ... commit, execute ... fetch) holds a ConnectionGuard for its whole
// length; other threads wait for it. Never call Synchronize or SendMessage while holding a guard.
//
// Open cursors: a statement's result may stay open while other statements run (datasets read it in
// packets). Nothing open is lost: before a commit or rollback (and the retaining forms, unless the driver
// keeps cursors across them), before the connection closes, and - on a connection that keeps one result
// at a time (SQL Server through FreeTDS without MARS) - before another statement runs, each open cursor's
// owner is asked to read the rest of its rows (setCursorEndingHandler), then the cursor closes.

#include "DBTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <set>
#include <vector>

namespace db {

// One diagnostic record of the driver: SQLSTATE (empty where the driver has none), the driver's or
// server's native error code and its message text, unchanged.
struct DiagnosticRecord {
    QString SqlState;
    int NativeError = 0;
    QString Message;
};

// An error reported by a database driver. Message() is the driver's own text (the records' messages,
// one per line); Records() keeps each record apart. A database error like those of datasets.
class EDriverError : public EDatabaseError {
public:
    EDriverError(const QString& message, QList<DiagnosticRecord> records = {});
    const char* ClassName() const noexcept override { return "EDriverError"; }
    const QList<DiagnosticRecord>& Records() const noexcept { return FRecords; }
    // Of the first record; empty / 0 without records.
    QString SqlState() const;
    int NativeError() const;

private:
    QList<DiagnosticRecord> FRecords;
};

class EOdbcError : public EDriverError {
public:
    using EDriverError::EDriverError;
    const char* ClassName() const noexcept override { return "EOdbcError"; }
};

class ESqliteError : public EDriverError {
public:
    using EDriverError::EDriverError;
    const char* ClassName() const noexcept override { return "ESqliteError"; }
};

// The kind of a column or of a parameter (see the value table above).
enum class ColumnType {
    Unknown,
    Boolean,
    SmallInt,
    Integer,
    LargeInt,
    Float,
    Bcd,
    String,     // single-byte character data
    WideString, // national character data
    Memo,       // long single-byte text
    WideMemo,   // long national text
    Bytes,      // binary of bounded size
    Blob,       // long binary
    Date,
    Time,
    DateTime,
    Guid,
};

enum class Nullability { Unknown, NotNull, Nullable };

// What the driver tells of a result column. BaseTable/BaseColumn are empty where the driver does not
// know them (expressions, or drivers that do not report them).
struct ColumnInfo {
    QString Name;
    QString BaseTable;
    QString BaseColumn;
    ColumnType Type = ColumnType::Unknown;
    QString TypeName;     // the driver's own type name ("VARCHAR", "INTEGER", ...)
    int NativeType = 0;   // ODBC: the SQL type code; SQLite: the first row's storage class (0 without rows)
    qint64 Size = 0;      // characters for text, bytes for binary, digits for numbers; 0 when unbounded
    int Length = 0;       // Firebird CHAR/VARCHAR: the most bytes of a value as the connection exchanges it
    int CharSet = -1;     // Firebird CHAR/VARCHAR: the character set the column is described in
    int Precision = 0;    // digits of exact numbers
    int Scale = 0;        // digits after the decimal point
    bool FixedLength = false;
    bool AutoIncrement = false;
    Nullability Nullable = Nullability::Unknown;
};

// How much of other transactions' work a transaction sees.
enum class IsolationLevel { ReadUncommitted, ReadCommitted, RepeatableRead, Serializable };

// The ColumnType that a QVariant value binds as (Unknown for an invalid QVariant).
ColumnType columnTypeOf(const QVariant& value);

class SqlStatement;

// The state every connection shares with its statements, so that a statement outliving its
// connection object fails cleanly instead of touching freed handles. Guarded by Mutex.
class ConnectionCore {
public:
    virtual ~ConnectionCore() = default;
    virtual bool isOpen() const = 0;
    // Throws EInvalidOperation when the connection is closed.
    void requireOpen() const;
    // Releases every live statement's driver handle (the connection is closing).
    void releaseStatements() noexcept;
    // Ends every open cursor but Except's: its owner reads the rest first (see the header comment). With
    // Raise false an owner's error is logged and its cursor closed anyway. Caller holds Mutex.
    void endCursors(SqlStatement* Except, bool Raise);
    // Before Runner (or, with nullptr, a statement of the driver's own) executes: on a connection that keeps
    // one result at a time, the other open cursors end first.
    void beforeExecute(SqlStatement* Runner)
    {
        if (OneResultAtATime)
            endCursors(Runner, true);
    }

    std::recursive_mutex Mutex;
    bool InTransaction = false;
    // The connection cannot keep a second result open while one is being read (set by the driver at open).
    bool OneResultAtATime = false;
    std::set<SqlStatement*> Statements;
};

// A connection to one database. Not copyable. See the header comment for the thread rules.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    // Opens the connection; throws the driver's error. Opening an open connection does nothing.
    virtual void open() = 0;
    // Closes it: rolls back an open transaction and releases every statement's cursor and handle
    // (those statements then throw on use). Never throws.
    virtual void close() noexcept = 0;
    bool isOpen() const;

    // Transactions. Without one, every statement commits by itself. All throw EInvalidOperation on a
    // closed connection; startTransaction also when one is active, the others when none is; and the
    // driver's error when it refuses.
    void startTransaction();
    void commit();
    // Commits and goes on in a new transaction at once.
    void commitRetaining();
    void rollback();
    // Undoes the work so far and goes on in a new transaction at once.
    void rollbackRetaining();
    bool inTransaction() const;
    // Whether cursors stay open across commitRetaining and rollbackRetaining (Firebird); elsewhere those end
    // the open cursors as commit does.
    virtual bool retainingKeepsCursors() const { return false; }
    // The isolation level of the transactions that follow; applied at once when open, else at the next
    // open. Drivers with a single level (SQLite: serializable) keep it and ignore it. Throws the driver's
    // error.
    virtual void setIsolationLevel(IsolationLevel level);

    // The columns of the primary key of table, in key order; empty when the table has none or the
    // driver cannot tell. The table name is compared as the database compares it. Throws the driver's
    // error on a closed connection or a failed catalog query.
    virtual QStringList primaryKeyColumns(const QString& table);

    // The first character of Text that would not reach the column Column of Table whole (Table and Column
    // empty when the target is not known), or an empty string: writers refuse such a text, naming the
    // field, rather than have it stored altered. By default a lone surrogate, which no text encoding
    // carries. Never throws for the text itself (a driver that asks the server may raise its error).
    virtual QString unstorableCharacter(QStringView Text, const QString& Table = {}, const QString& Column = {});
    // Why Value (a text, or bytes) is too long for the column the driver described as Column, in the
    // program's words after the field it names ("metin veritabanına sığmıyor: ..."), or an empty string. By
    // default nothing: the server judges.
    virtual QString lengthRefusal(const QVariant& Value, const ColumnInfo& Column);
    // How a text given to a field of Column, a column of bytes, is stored, and how its bytes read as text: a
    // driver that stores a text parameter for such a column in the connection's encoding gives it (Firebird's
    // CHARACTER SET OCTETS); nullopt by default (the field keeps a byte per character).
    virtual std::optional<QByteArray> textAsBytes(QStringView Text, const ColumnInfo& Column);
    virtual std::optional<QString> bytesAsText(QByteArrayView Bytes, const ColumnInfo& Column);

    // A new statement on this connection (the connection need not be open yet). The caller owns it.
    virtual std::unique_ptr<SqlStatement> createStatement() = 0;

    // The mutex that serialises the users of this connection; see ConnectionGuard.
    std::recursive_mutex& mutex() const { return FCore->Mutex; }

    // Convenience: runs sql (":NAME" parameters bound from params by name, case-insensitive) and returns
    // the first column of the first row (an invalid QVariant when there is no row), or the rows affected.
    // execute reads past every result the statement gives (drainResults), so an error that follows a
    // result set is raised too.
    QVariant executeScalar(const QString& sql, const QVariantMap& params = {});
    qint64 execute(const QString& sql, const QVariantMap& params = {});

protected:
    explicit SqlConnection(std::shared_ptr<ConnectionCore> core) : FCore(std::move(core)) {}
    // The driver's part of the transaction calls; called under the mutex on an open connection.
    virtual void doStartTransaction() = 0;
    virtual void doCommit() = 0;
    virtual void doCommitRetaining() = 0;
    virtual void doRollback() = 0;
    // By default a rollback followed by a new transaction.
    virtual void doRollbackRetaining();

    std::shared_ptr<ConnectionCore> FCore;

private:
    std::unique_ptr<SqlStatement> run(const QString& sql, const QVariantMap& params, bool& hasRows);
};

// Holds a connection for a whole unit of work (recursive: the holder's own calls pass).
class ConnectionGuard {
public:
    explicit ConnectionGuard(const SqlConnection& connection) : FLock(connection.mutex()) {}

private:
    std::unique_lock<std::recursive_mutex> FLock;
};

// One SQL statement. prepare() takes the text with ":NAME" parameters; each occurrence becomes one "?"
// (T-SQL "@variables" stay). Parameters are then set by index or by name and stay set until changed or
// until the next prepare().
class SqlStatement {
public:
    virtual ~SqlStatement() = default;
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    // Prepares sql; throws the driver's error (a syntax error may surface only at execute on some drivers).
    virtual void prepare(const QString& sql) = 0;
    // The text as the driver received it ("?" placeholders).
    const QString& driverSql() const { return FDriverSql; }
    // The parameter name of each placeholder, in order (a name used twice appears twice).
    const QStringList& paramNames() const { return FParamNames; }
    int paramCount() const { return int(FParamNames.size()); }

    // Sets placeholder index (0-based) to value. type, when not Unknown, names the SQL type the value
    // stands for: a NULL needs it on servers that refuse NULL of the wrong type (binary columns on SQL
    // Server), a long text or binary value may use it. Throws EInvalidArgument for a bad index or a
    // QVariant type that has no SQL counterpart.
    void setParam(int index, const QVariant& value, ColumnType type = ColumnType::Unknown);
    // Sets every placeholder of that name (case-insensitive); throws EInvalidArgument when there is none.
    void setParam(const QString& name, const QVariant& value, ColumnType type = ColumnType::Unknown);

    // Executes with the current parameters (on a connection that keeps one result at a time, other open
    // cursors end first). Returns true when a result set is open for fetching.
    bool execute();
    // A result set is open and not yet read to its end.
    virtual bool hasOpenCursor() const = 0;
    // Runs when the connection must end this statement's open cursor (see the header comment): the owner
    // reads the rest with fetch() (whatever it leaves is discarded). Runs under the connection's mutex, on
    // the thread that ends the cursor. Empty: the cursor just closes.
    void setCursorEndingHandler(std::function<void()> Handler) { FCursorEnding = std::move(Handler); }
    // Rows changed by the last execution; -1 when the driver cannot tell.
    qint64 rowsAffected() const { return FRowsAffected; }
    // The columns of the open result set (empty without one).
    const QList<ColumnInfo>& columns() const { return FColumns; }
    // Reads the next row into row (one value per column). Returns false at the end, and then closes
    // the cursor.
    virtual bool fetch(QVariantList& row) = 0;
    // All remaining rows.
    QList<QVariantList> fetchAll();
    // Discards the rest of the result set. Never throws.
    virtual void closeCursor() noexcept = 0;
    // Discards every result the execution still has, the open result set and those after it, and throws
    // the first error the driver reports among them (a batch or procedure may fail after returning rows).
    // The cursor is closed afterwards, also when it throws. By default closeCursor().
    virtual void drainResults();

protected:
    struct Param {
        QVariant Value; // invalid: NULL (also when never set)
        ColumnType Type = ColumnType::Unknown;
    };

    // Registers with the connection's core, which releases the statement when the connection closes.
    explicit SqlStatement(std::shared_ptr<ConnectionCore> core);
    // Frees the driver's handle and forgets the result; called under the mutex.
    virtual void release() noexcept = 0;
    // For the driver's destructor: releases the handle and leaves the core, under the mutex.
    void detach() noexcept;
    // The driver's execution (execute() has ended other cursors where needed).
    virtual bool doExecute() = 0;
    // Parses ":NAME" parameters into FDriverSql, FParamNames and empty FParams.
    void parseSql(const QString& sql);

    std::shared_ptr<ConnectionCore> FCore;
    QString FDriverSql;
    QStringList FParamNames;
    std::vector<Param> FParams;
    QList<ColumnInfo> FColumns;
    qint64 FRowsAffected = -1;
    std::function<void()> FCursorEnding;

    friend class ConnectionCore;
};

} // namespace db
