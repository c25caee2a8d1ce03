#pragma once
// The Firebird connection (TIBDatabase), its transactions (TIBTransaction) and the guard that gives one
// thread a connection for a whole unit of work (db::FirebirdGuard), on the Firebird 3 client library.
//
// Threads: a connection, its transactions and statements may be used from any thread. Each connection
// has one recursive mutex; every call of these classes and of TIBSQL takes it for its own duration, so
// single calls never interleave. A unit of work (start ... statements ... commit) must hold it throughout
// with a db::FirebirdGuard: otherwise another thread's CommitRetaining on the shared transaction commits
// this thread's half-done work, or its Rollback undoes it. Never call Synchronize, SendMessage or wait for
// another thread while holding the guard: that thread may be waiting for the same connection.

#include "Classes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringView>

class TIBTransaction;
class TIBSQL;

// A connection to one database. DatabaseName is a local path (opened by the embedded engine in this
// process: no server runs, no password is checked, and the file is locked against other processes while
// attached) or "host:path" / "host/port:path" for a server. Params are "name=value" lines:
// user_name, password, lc_ctype, sql_role_name, num_buffers, connect_timeout (an "isc_dpb_" prefix is
// allowed). Without lc_ctype the connection uses WIN1254. Text is converted with the Windows-1254 codec
// of the runtime layer (lc_ctype UTF8 uses UTF-8); a statement text, a parameter or a dataset's field holding
// a character outside Windows-1254 (on a UTF8 connection: a lone surrogate) is refused (EIBClientError naming
// it) before anything reaches the server, and so is a dataset's field value that its column cannot hold
// (see UnstorableCharacter).
class TIBDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)

public:
    explicit TIBDatabase(QObject* owner = nullptr);
    // Closes the connection (rolling back active transactions) and detaches its transactions and statements.
    ~TIBDatabase() override;

    QString DatabaseName() const;
    // Raises EIBClientError while connected.
    void SetDatabaseName(const QString& Value);
    // The connection parameters; read at Open.
    TStringList& Params() { return FParams; }
    // There is no login dialog on this platform: the flag is kept for callers and has no effect.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }
    TIBTransaction* DefaultTransaction() const { return FDefaultTransaction; }
    void SetDefaultTransaction(TIBTransaction* Value);

    // Attaches. Does nothing when connected. Raises EIBInterBaseError with the server's text on failure
    // (and EIBClientError for an unknown parameter or an empty database name).
    Q_INVOKABLE void Open();
    // Rolls back the active transactions, frees the statements' server handles and detaches. Does nothing
    // when not connected; never throws (a lost connection is dropped quietly).
    Q_INVOKABLE void Close();
    bool Connected() const;
    void SetConnected(bool Value);
    // Raises EIBClientError "Database not connected" unless connected.
    void CheckActive() const;
    int SQLDialect() const { return 3; }

    // The connection's mutex (see the header comment); prefer db::FirebirdGuard.
    QRecursiveMutex& Lock() const { return FLock; }

    // --- for the driver's classes ---
    // The client library's attachment handle (isc_db_handle*); null handle when not connected.
    void* Handle() { return &FHandle; }
    // Text to and from the connection's character set.
    QString DecodeText(QByteArrayView bytes) const;
    QByteArray EncodeText(QStringView text) const;
    // The first character of text that the connection's character set cannot carry (Windows-1254 lacks it;
    // on a UTF8 connection a lone surrogate), or an empty string. EncodeText would turn it into '?': the
    // statements refuse such text instead.
    QString UnstorableCharacter(QStringView text) const;
    // The same for text bound for the column Column of the table Relation, which also refuses what the
    // column's character set cannot hold: through a WIN1254 or NONE connection, the code points of the bytes
    // Windows-1254 leaves undefined into any column but one of bytes (NONE, OCTETS): the engine makes them NUL
    // in another set, and a UTF8 connection reads them from a WIN1254 column as NUL; through a UTF8
    // connection, what Windows-1254 lacks into a WIN1254 column.
    // Asks the server for the column's character set (ColumnCharacterSet) only when text holds such a
    // character. Raises EIBError when that look-up fails.
    QString UnstorableCharacter(QStringView text, const QString& Relation, const QString& Column);
    // The character set id (RDB$CHARACTER_SET_ID) of a column of a table or view; -1 for an unknown table or
    // column, or when not connected. Read from the system tables once per table in a read-only transaction
    // of its own, and kept until the connection closes. Raises EIBError when the look-up fails.
    int ColumnCharacterSet(const QString& Relation, const QString& Column);
    // Bytes per character of the connection's character set (1 for WIN1254, 4 for UTF8).
    int BytesPerChar() const { return FUtf8 ? 4 : 1; }
    // Text comes as UTF-8 (lc_ctype UTF8), else as Windows-1254 bytes.
    bool Utf8Text() const { return FUtf8; }
    void RegisterTransaction(TIBTransaction* t);
    void UnregisterTransaction(TIBTransaction* t);
    void RegisterStatement(TIBSQL* s);
    void UnregisterStatement(TIBSQL* s);

private:
    mutable QRecursiveMutex FLock;
    QString FDatabaseName;
    TStringList FParams;
    bool FLoginPrompt = false;
    bool FUtf8 = false;
    TIBTransaction* FDefaultTransaction = nullptr;
    quint32 FHandle = 0;
    QMutex FListLock; // guards the two lists below
    QList<TIBTransaction*> FTransactions;
    QList<TIBSQL*> FStatements;
    QHash<QString, QHash<QString, int>> FColumnCharSets; // per table, its columns' character sets (FLock)
};

// A transaction on its DefaultDatabase. Params are the transaction's options, one per line:
// consistency, concurrency, read_committed (with rec_version or no_rec_version), wait, nowait,
// lock_timeout=N, read, write, no_auto_undo, ignore_limbo, autocommit, restart_requests, shared,
// protected, exclusive, lock_read=TABLE, lock_write=TABLE (an "isc_tpb_" prefix is allowed). Empty Params
// give the server's default (concurrency, wait, write).
class TIBTransaction : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TIBTransaction(QObject* owner = nullptr);
    // Rolls back when active.
    ~TIBTransaction() override;

    TIBDatabase* DefaultDatabase() const { return FDefaultDatabase; }
    // Raises EIBClientError while active.
    void SetDefaultDatabase(TIBDatabase* Value);
    TStringList& Params() { return FParams; }

    bool Active() const;
    bool InTransaction() const { return Active(); }
    // true: StartTransaction; false: Rollback.
    void SetActive(bool Value);

    // Raise EIBClientError when the transaction is already active (StartTransaction), not active (the
    // others), or when the database is missing or not connected; EIBInterBaseError for the server's errors
    // (an unknown option raises EIBClientError).
    Q_INVOKABLE void StartTransaction();
    // Commit and Rollback end the transaction and close the cursors of its statements; first every statement
    // with an open cursor runs its BeforeTransactionEnd (a dataset reads the rest of its rows there). An
    // error there raises and leaves the transaction active.
    Q_INVOKABLE void Commit();
    Q_INVOKABLE void Rollback();
    // Commit/undo the work so far and stay active with the same snapshot rules; open cursors stay open.
    Q_INVOKABLE void CommitRetaining();
    Q_INVOKABLE void RollbackRetaining();
    // Raises EIBClientError "Transaction is not active" unless active.
    void CheckInTransaction() const;

    // --- for the driver's classes ---
    void* Handle() { return &FHandle; }
    void RegisterStatement(TIBSQL* s);
    void UnregisterStatement(TIBSQL* s);
    // Called by the database when it closes: ends the transaction (rollback) without reaching the server.
    void DatabaseClosing();
    // Runs BeforeTransactionEnd of every statement with an open cursor. With Raise false an error is only
    // logged (the connection is going anyway).
    void FinishCursors(bool Raise);

private:
    void endTransaction(bool commit);
    void closeCursors();
    QRecursiveMutex& lock() const;

    TIBDatabase* FDefaultDatabase = nullptr;
    TStringList FParams;
    quint32 FHandle = 0;
    QMutex FListLock;
    QList<TIBSQL*> FStatements;
    mutable QRecursiveMutex FNoDatabaseLock; // used while no database is set
};

namespace db {

// Holds a connection's mutex for a unit of work, from construction to destruction (RAII); recursive, so
// code that already holds it may take it again. See the rule at the top of this header.
class FirebirdGuard {
public:
    explicit FirebirdGuard(const TIBDatabase& database) : FLock(&database.Lock()) { FLock->lock(); }
    // The transaction's default database must be set.
    explicit FirebirdGuard(const TIBTransaction& transaction);
    ~FirebirdGuard() { FLock->unlock(); }
    FirebirdGuard(const FirebirdGuard&) = delete;
    FirebirdGuard& operator=(const FirebirdGuard&) = delete;

private:
    QRecursiveMutex* FLock;
};

} // namespace db
