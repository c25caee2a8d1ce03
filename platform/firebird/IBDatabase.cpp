#include "IBDatabase.h"

#include "Encoding.h"
#include "FbApi.h"
#include "FirebirdClient.h"
#include "IBError.h"
#include "IBSQL.h"

#include <QHash>

static_assert(sizeof(isc_db_handle) == sizeof(quint32), "handles are stored as quint32");

namespace {

using db::fb::ParamBlock;
using db::fb::Status;
using db::fb::paramNumber;
using db::fb::splitParam;
using db::fb::dbHandle;

// Character set ids of the system tables (RDB$CHARACTER_SETS).
constexpr int kCharSetNone = 0;
constexpr int kCharSetOctets = 1;
constexpr int kCharSetWin1254 = 55;

} // namespace

// ---------------------------------------------------------------------------------------------------
// TIBDatabase

TIBDatabase::TIBDatabase(QObject* owner) : QObject(owner) {}

TIBDatabase::~TIBDatabase()
{
    Close();
    QList<TIBTransaction*> transactions;
    QList<TIBSQL*> statements;
    {
        QMutexLocker guard(&FListLock);
        transactions = FTransactions;
        statements = FStatements;
    }
    for (TIBSQL* s : statements)
        s->DatabaseDestroyed();
    for (TIBTransaction* t : transactions)
        t->SetDefaultDatabase(nullptr);
}

QString TIBDatabase::DatabaseName() const
{
    QMutexLocker guard(&FLock);
    return FDatabaseName;
}

void TIBDatabase::SetDatabaseName(const QString& Value)
{
    QMutexLocker guard(&FLock);
    if (FHandle)
        throw EIBClientError(QStringLiteral("Cannot change the database name while connected"));
    FDatabaseName = Value;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* Value)
{
    FDefaultTransaction = Value;
    if (Value && !Value->DefaultDatabase())
        Value->SetDefaultDatabase(this);
}

bool TIBDatabase::Connected() const
{
    QMutexLocker guard(&FLock);
    return FHandle != 0;
}

void TIBDatabase::SetConnected(bool Value)
{
    if (Value)
        Open();
    else
        Close();
}

void TIBDatabase::CheckActive() const
{
    if (!Connected())
        throw EIBClientError(QStringLiteral("Database not connected"));
}

void TIBDatabase::Open()
{
    db::prepareFirebirdClient();
    QMutexLocker guard(&FLock);
    if (FHandle)
        return;
    if (FDatabaseName.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Database name is missing"));

    ParamBlock dpb;
    dpb.addByte(isc_dpb_version1);
    QString charset = QStringLiteral("WIN1254");
    for (int i = 0; i < FParams.Count(); ++i) {
        if (FParams[i].trimmed().isEmpty())
            continue;
        const auto [name, value] = splitParam(FParams[i], QStringLiteral("isc_dpb_"));
        if (name == u"user_name" || name == u"user")
            dpb.addString(isc_dpb_user_name, value.toUtf8());
        else if (name == u"password")
            dpb.addString(isc_dpb_password, value.toUtf8());
        else if (name == u"lc_ctype")
            charset = value.toUpper();
        else if (name == u"sql_role_name")
            dpb.addString(isc_dpb_sql_role_name, value.toUtf8());
        else if (name == u"num_buffers")
            dpb.addInt(isc_dpb_num_buffers, paramNumber(name, value));
        else if (name == u"connect_timeout")
            dpb.addInt(isc_dpb_connect_timeout, paramNumber(name, value));
        else
            throw EIBClientError(QStringLiteral("Unknown connection parameter \"%1\"").arg(FParams[i]));
    }
    dpb.addString(isc_dpb_lc_ctype, charset.toLatin1());

    Status st;
    isc_db_handle handle = 0;
    const QByteArray path = db::fb::encodePath(FDatabaseName.trimmed());
    {
        const db::ClientLibraryCall call;
        isc_attach_database(&st, 0, path.constData(), &handle, dpb.size(), dpb.data());
    }
    db::takeOverTerminationSignals();
    db::fb::check(st);
    FHandle = handle;
    FUtf8 = charset == u"UTF8" || charset == u"UNICODE_FSS";
}

void TIBDatabase::Close()
{
    QMutexLocker guard(&FLock);
    if (!FHandle)
        return;
    QList<TIBTransaction*> transactions;
    {
        QMutexLocker listGuard(&FListLock);
        transactions = FTransactions;
    }
    for (TIBTransaction* t : transactions) // what the open cursors still hold is read first
        t->FinishCursors(false);
    QList<TIBSQL*> statements;
    {
        QMutexLocker listGuard(&FListLock);
        transactions = FTransactions;
        statements = FStatements;
    }
    for (TIBSQL* s : statements)
        s->DatabaseClosing();
    for (TIBTransaction* t : transactions)
        t->DatabaseClosing();
    Status st;
    isc_db_handle handle = FHandle;
    isc_detach_database(&st, &handle); // a lost connection cannot be detached more than this
    FHandle = 0;
    FColumnCharSets.clear();
}

QString TIBDatabase::DecodeText(QByteArrayView bytes) const
{
    return FUtf8 ? QString::fromUtf8(bytes) : rtl::fromCp1254(bytes);
}

QByteArray TIBDatabase::EncodeText(QStringView text) const
{
    return FUtf8 ? text.toUtf8() : rtl::toCp1254(text);
}

QString TIBDatabase::UnstorableCharacter(QStringView text) const
{
    return FUtf8 ? rtl::firstLoneSurrogate(text) : rtl::firstNonCp1254(text);
}

QString TIBDatabase::UnstorableCharacter(QStringView text, const QString& Relation, const QString& Column)
{
    if (QString lacking = UnstorableCharacter(text); !lacking.isEmpty())
        return lacking;
    // What the connection carries but the column may not hold: on WIN1254 only the undefined bytes remain.
    QString undefined = rtl::firstNonCp1254(text, true);
    if (undefined.isEmpty() || Relation.isEmpty())
        return QString();
    const int charset = ColumnCharacterSet(Relation, Column);
    if (FUtf8)
        return charset == kCharSetWin1254 ? undefined : QString();
    // Through Windows-1254 the engine makes them NUL in a column of characters, and a WIN1254 column that kept
    // them would give NUL to a UTF8 connection: only the columns of bytes hold them. A parameter knows no more
    // of its column than that, and refuses them alike.
    const bool holds = charset == kCharSetNone || charset == kCharSetOctets;
    return holds ? QString() : undefined;
}

int TIBDatabase::ColumnCharacterSet(const QString& Relation, const QString& Column)
{
    QMutexLocker guard(&FLock);
    if (!FHandle || Relation.isEmpty())
        return -1;
    auto table = FColumnCharSets.find(Relation);
    if (table == FColumnCharSets.end()) {
        QHash<QString, int> columns;
        TIBTransaction look;
        look.SetDefaultDatabase(this);
        look.Params().SetText(QStringLiteral("read\nread_committed\nrec_version\nnowait"));
        look.StartTransaction();
        TIBSQL q;
        q.SetDatabase(this);
        q.SetTransaction(&look);
        q.SQL().SetText(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_SET_ID FROM RDB$RELATION_FIELDS RF "
                                       "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                       "WHERE RF.RDB$RELATION_NAME = :RELATION"));
        q.ParamByName(QStringLiteral("RELATION")).SetAsString(Relation);
        for (q.ExecQuery(); !q.Eof(); q.Next())
            columns.insert(q.Fields(0).AsString(), q.Fields(1).IsNull() ? -1 : q.Fields(1).AsInteger());
        q.Close();
        look.Commit();
        table = FColumnCharSets.insert(Relation, columns);
    }
    return table->value(Column, -1);
}

void TIBDatabase::RegisterTransaction(TIBTransaction* t)
{
    QMutexLocker guard(&FListLock);
    if (!FTransactions.contains(t))
        FTransactions.append(t);
}

void TIBDatabase::UnregisterTransaction(TIBTransaction* t)
{
    {
        QMutexLocker guard(&FListLock);
        FTransactions.removeAll(t);
    }
    if (FDefaultTransaction == t)
        FDefaultTransaction = nullptr;
}

void TIBDatabase::RegisterStatement(TIBSQL* s)
{
    QMutexLocker guard(&FListLock);
    if (!FStatements.contains(s))
        FStatements.append(s);
}

void TIBDatabase::UnregisterStatement(TIBSQL* s)
{
    QMutexLocker guard(&FListLock);
    FStatements.removeAll(s);
}

// ---------------------------------------------------------------------------------------------------
// TIBTransaction

namespace {

// The transaction options by name (without "isc_tpb_").
const QHash<QString, int>& tpbTags()
{
    static const QHash<QString, int> tags = {
        {QStringLiteral("consistency"), isc_tpb_consistency},
        {QStringLiteral("concurrency"), isc_tpb_concurrency},
        {QStringLiteral("shared"), isc_tpb_shared},
        {QStringLiteral("protected"), isc_tpb_protected},
        {QStringLiteral("exclusive"), isc_tpb_exclusive},
        {QStringLiteral("wait"), isc_tpb_wait},
        {QStringLiteral("nowait"), isc_tpb_nowait},
        {QStringLiteral("read"), isc_tpb_read},
        {QStringLiteral("write"), isc_tpb_write},
        {QStringLiteral("lock_read"), isc_tpb_lock_read},
        {QStringLiteral("lock_write"), isc_tpb_lock_write},
        {QStringLiteral("verb_time"), isc_tpb_verb_time},
        {QStringLiteral("commit_time"), isc_tpb_commit_time},
        {QStringLiteral("ignore_limbo"), isc_tpb_ignore_limbo},
        {QStringLiteral("read_committed"), isc_tpb_read_committed},
        {QStringLiteral("autocommit"), isc_tpb_autocommit},
        {QStringLiteral("rec_version"), isc_tpb_rec_version},
        {QStringLiteral("no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("restart_requests"), isc_tpb_restart_requests},
        {QStringLiteral("no_auto_undo"), isc_tpb_no_auto_undo},
        {QStringLiteral("lock_timeout"), isc_tpb_lock_timeout},
    };
    return tags;
}

ParamBlock buildTpb(const TStringList& params, TIBDatabase* database)
{
    ParamBlock tpb;
    bool any = false;
    for (int i = 0; i < params.Count(); ++i) {
        if (params[i].trimmed().isEmpty())
            continue;
        if (!any)
            tpb.addByte(isc_tpb_version3);
        any = true;
        const auto [name, value] = splitParam(params[i], QStringLiteral("isc_tpb_"));
        const int tag = tpbTags().value(name, -1);
        if (tag < 0)
            throw EIBClientError(QStringLiteral("Unknown transaction parameter \"%1\"").arg(params[i]));
        if (tag == isc_tpb_lock_read || tag == isc_tpb_lock_write)
            tpb.addString(tag, database->EncodeText(value.toUpper()));
        else if (tag == isc_tpb_lock_timeout)
            tpb.addInt(tag, paramNumber(name, value));
        else
            tpb.addByte(tag);
    }
    return tpb;
}

} // namespace

TIBTransaction::TIBTransaction(QObject* owner) : QObject(owner) {}

TIBTransaction::~TIBTransaction()
{
    if (Active()) {
        try {
            Rollback();
        } catch (const std::exception&) {
            DatabaseClosing(); // the handle is dropped either way
        }
    }
    QList<TIBSQL*> statements;
    {
        QMutexLocker guard(&FListLock);
        statements = FStatements;
    }
    for (TIBSQL* s : statements)
        s->TransactionDestroyed();
    if (FDefaultDatabase)
        FDefaultDatabase->UnregisterTransaction(this);
}

QRecursiveMutex& TIBTransaction::lock() const
{
    return FDefaultDatabase ? FDefaultDatabase->Lock() : FNoDatabaseLock;
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* Value)
{
    if (Value == FDefaultDatabase)
        return;
    if (FHandle)
        throw EIBClientError(QStringLiteral("Cannot change the database of an active transaction"));
    if (FDefaultDatabase)
        FDefaultDatabase->UnregisterTransaction(this);
    FDefaultDatabase = Value;
    if (Value)
        Value->RegisterTransaction(this);
}

bool TIBTransaction::Active() const
{
    QMutexLocker guard(&lock());
    return FHandle != 0;
}

void TIBTransaction::SetActive(bool Value)
{
    if (Value == Active())
        return;
    if (Value)
        StartTransaction();
    else
        Rollback();
}

void TIBTransaction::CheckInTransaction() const
{
    if (!Active())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
}

void TIBTransaction::StartTransaction()
{
    if (!FDefaultDatabase)
        throw EIBClientError(QStringLiteral("Transaction has no database"));
    QMutexLocker guard(&lock());
    FDefaultDatabase->CheckActive();
    if (FHandle)
        throw EIBClientError(QStringLiteral("Transaction is already active"));
    const ParamBlock tpb = buildTpb(FParams, FDefaultDatabase);
    Status st;
    isc_tr_handle handle = 0;
    isc_start_transaction(&st, &handle, 1, dbHandle(FDefaultDatabase), tpb.size(), tpb.size() ? tpb.data() : nullptr);
    db::fb::check(st);
    FHandle = handle;
}

void TIBTransaction::closeCursors()
{
    QList<TIBSQL*> statements;
    {
        QMutexLocker guard(&FListLock);
        statements = FStatements;
    }
    for (TIBSQL* s : statements)
        s->TransactionEnding();
}

void TIBTransaction::FinishCursors(bool Raise)
{
    QList<TIBSQL*> statements;
    {
        QMutexLocker guard(&FListLock);
        statements = FStatements;
    }
    for (TIBSQL* s : statements) {
        {
            QMutexLocker guard(&FListLock); // a handler may free statements of this transaction
            if (!FStatements.contains(s))
                continue;
        }
        if (!s->Open() || !s->BeforeTransactionEnd)
            continue;
        try {
            s->BeforeTransactionEnd();
        } catch (const std::exception& e) {
            if (Raise)
                throw;
            qWarning("Reading the rest of an open cursor failed: %s", e.what());
        }
    }
}

void TIBTransaction::endTransaction(bool commit)
{
    QMutexLocker guard(&lock());
    CheckInTransaction();
    FinishCursors(true);
    closeCursors();
    Status st;
    isc_tr_handle handle = FHandle;
    if (commit)
        isc_commit_transaction(&st, &handle);
    else
        isc_rollback_transaction(&st, &handle);
    db::fb::check(st); // a failed commit leaves the transaction active
    FHandle = 0;
}

void TIBTransaction::Commit()
{
    endTransaction(true);
}

void TIBTransaction::Rollback()
{
    endTransaction(false);
}

void TIBTransaction::CommitRetaining()
{
    QMutexLocker guard(&lock());
    CheckInTransaction();
    Status st;
    isc_tr_handle handle = FHandle;
    isc_commit_retaining(&st, &handle);
    db::fb::check(st);
}

void TIBTransaction::RollbackRetaining()
{
    QMutexLocker guard(&lock());
    CheckInTransaction();
    Status st;
    isc_tr_handle handle = FHandle;
    isc_rollback_retaining(&st, &handle);
    db::fb::check(st);
}

void TIBTransaction::DatabaseClosing()
{
    QMutexLocker guard(&lock());
    if (!FHandle)
        return;
    FinishCursors(false);
    closeCursors();
    Status st;
    isc_tr_handle handle = FHandle;
    isc_rollback_transaction(&st, &handle);
    FHandle = 0;
}

void TIBTransaction::RegisterStatement(TIBSQL* s)
{
    QMutexLocker guard(&FListLock);
    if (!FStatements.contains(s))
        FStatements.append(s);
}

void TIBTransaction::UnregisterStatement(TIBSQL* s)
{
    QMutexLocker guard(&FListLock);
    FStatements.removeAll(s);
}

// ---------------------------------------------------------------------------------------------------

namespace db {

FirebirdGuard::FirebirdGuard(const TIBTransaction& transaction)
{
    if (!transaction.DefaultDatabase())
        throw EIBClientError(QStringLiteral("Transaction has no database"));
    FLock = &transaction.DefaultDatabase()->Lock();
    FLock->lock();
}

} // namespace db
