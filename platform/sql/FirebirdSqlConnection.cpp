#include "FirebirdSqlConnection.h"

#include "IBDatabase.h"
#include "IBError.h"
#include "IBSQL.h"

#include <QRegularExpression>

namespace db {
namespace {

using FirebirdLock = std::lock_guard<std::recursive_mutex>;

[[noreturn]] void rethrow(const EIBError& e)
{
    throw EFirebirdError(e.Message(), {{QString(), int(e.IBErrorCode()), e.Message()}});
}

// Runs fn and turns the Firebird layer's errors into the driver's.
template <typename Fn>
auto translated(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const EIBError& e) {
        rethrow(e);
    }
}

QStringList tpbFor(IsolationLevel level)
{
    switch (level) {
    case IsolationLevel::RepeatableRead:
        return {QStringLiteral("concurrency"), QStringLiteral("nowait")};
    case IsolationLevel::Serializable:
        return {QStringLiteral("consistency"), QStringLiteral("nowait")};
    case IsolationLevel::ReadUncommitted:
    case IsolationLevel::ReadCommitted:
        break;
    }
    return {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")};
}

class FirebirdCore : public ConnectionCore {
public:
    QString DatabaseName;
    QStringList Params;
    IsolationLevel Isolation = IsolationLevel::ReadCommitted;
    std::unique_ptr<TIBDatabase> Db;
    std::unique_ptr<TIBTransaction> Tr;
    bool AutoActive = false; // Tr runs for single statements, not for startTransaction()
    int AutoCursors = 0;     // cursors open in that transaction
    quint64 AutoGeneration = 0; // counts those transactions

    bool isOpen() const override { return Db && Db->Connected(); }

    void startTr()
    {
        Tr->Params().Clear();
        Tr->Params().AddStrings(tpbFor(Isolation));
        Tr->StartTransaction();
    }
    // Before a statement runs: makes sure a transaction is active.
    void beginWork()
    {
        if (InTransaction || Tr->Active())
            return;
        startTr();
        AutoActive = true;
        AutoCursors = 0;
        ++AutoGeneration;
    }
    // After a statement (or its cursor) ended: ends a transaction of its own.
    void endWork(bool ok)
    {
        if (!AutoActive || !Tr->Active())
            return;
        if (AutoCursors > 0) {
            if (ok)
                Tr->CommitRetaining();
            else
                Tr->RollbackRetaining();
            return;
        }
        AutoActive = false;
        if (ok)
            Tr->Commit();
        else
            Tr->Rollback();
    }
    // Ends a transaction of single statements before an explicit one starts: its open cursors are read to
    // their end first (the last one commits it).
    void finishAutoWork()
    {
        if (AutoActive && Tr->Active())
            endCursors(nullptr, true);
        if (AutoActive && Tr->Active())
            Tr->Commit();
        AutoActive = false;
        AutoCursors = 0;
    }
    void close() noexcept
    {
        endCursors(nullptr, false);
        releaseStatements();
        if (Db)
            Db->Close(); // rolls back an active transaction
        InTransaction = false;
        AutoActive = false;
        AutoCursors = 0;
    }
};

FirebirdCore& firebirdCore(const std::shared_ptr<ConnectionCore>& c)
{
    return static_cast<FirebirdCore&>(*c);
}

ColumnType firebirdColumnType(const FbColumn& c, int& precision)
{
    precision = 0;
    switch (c.Type) {
    case FbType::SmallInt:
        return ColumnType::SmallInt;
    case FbType::Integer:
        return ColumnType::Integer;
    case FbType::BigInt:
        return ColumnType::LargeInt;
    case FbType::Numeric:
        precision = c.SqlType == 500 ? 4 : c.SqlType == 496 ? 9 : 18; // SQL_SHORT, SQL_LONG, SQL_INT64
        return ColumnType::Bcd;
    case FbType::Float:
    case FbType::Double:
        return ColumnType::Float;
    case FbType::Char:
    case FbType::VarChar:
        return c.isBinaryText() ? ColumnType::Bytes : ColumnType::String;
    case FbType::TextBlob:
        return ColumnType::Memo;
    case FbType::BinaryBlob:
        return ColumnType::Blob;
    case FbType::Date:
        return ColumnType::Date;
    case FbType::Time:
        return ColumnType::Time;
    case FbType::Timestamp:
        return ColumnType::DateTime;
    case FbType::Boolean:
        return ColumnType::Boolean;
    case FbType::Unknown:
        break;
    }
    return ColumnType::Unknown;
}

ColumnInfo columnInfo(const FbColumn& c)
{
    ColumnInfo info;
    info.Name = c.Alias;
    info.BaseTable = c.Relation;
    info.BaseColumn = c.Relation.isEmpty() ? QString() : c.Name;
    info.Type = firebirdColumnType(c, info.Precision);
    info.NativeType = c.SqlType;
    info.Scale = c.Scale;
    info.Size = c.Size > 0 ? c.Size : (info.Type == ColumnType::Bytes ? c.Length : 0);
    info.FixedLength = c.Type == FbType::Char;
    if (c.Type == FbType::Char || c.Type == FbType::VarChar) {
        info.Length = c.Length;
        info.CharSet = c.CharSet;
    }
    info.Nullable = c.Nullable ? Nullability::Nullable : Nullability::NotNull;
    return info;
}

QString withoutFinalSemicolon(const QString& sql)
{
    qsizetype end = sql.size();
    while (end > 0 && sql[end - 1].isSpace())
        --end;
    if (end > 0 && sql[end - 1] == u';')
        return sql.left(end - 1);
    return sql;
}

class FirebirdStatement : public SqlStatement {
public:
    explicit FirebirdStatement(std::shared_ptr<FirebirdCore> c) : SqlStatement(c), FFb(*c) {}
    ~FirebirdStatement() override { detach(); }

    void prepare(const QString& sql) override
    {
        FirebirdLock lock(FCore->Mutex);
        FFb.requireOpen();
        endCursor(true);
        const QString text = withoutFinalSemicolon(sql);
        FPsql = isPsqlModuleText(text);
        if (FPsql) {
            FDriverSql = text;
            FParamNames.clear();
            FParams.clear();
            FColumns.clear();
            FRowsAffected = -1;
        } else {
            parseSql(text);
        }
        if (!FSql) {
            FSql = std::make_unique<TIBSQL>();
            FSql->SetDatabase(FFb.Db.get());
            FSql->SetTransaction(FFb.Tr.get());
            FSql->SetGoToFirstRecordOnExecute(false);
        }
        FSql->SetParamCheck(!FPsql);
        FSql->SQL().SetText(FDriverSql);
        FSql->SetPositionalParamNames(FParamNames);
    }

    bool hasOpenCursor() const override { return FCursor; }

protected:
    bool doExecute() override
    {
        FirebirdLock lock(FCore->Mutex);
        FFb.requireOpen();
        if (!FSql)
            throw EInvalidOperation(QStringLiteral("The statement is not prepared"));
        endCursor(true);
        FRowsAffected = -1;
        // A text the connection cannot carry is refused by the parameter's name before the work starts.
        for (int i = 0; i < int(FParams.size()); ++i) {
            const QVariant& value = FParams[size_t(i)].Value;
            if (value.typeId() != QMetaType::QString)
                continue;
            if (const QString lacking = FFb.Db->UnstorableCharacter(value.toString()); !lacking.isEmpty())
                throw EFirebirdError(QStringLiteral("\"%1\" parametresindeki ").arg(FParamNames.value(i)) +
                                     UnstorableCharacterText(lacking));
        }
        translated([&] { FFb.beginWork(); });
        try {
            FSql->Prepare();
            for (int i = 0; i < int(FParams.size()); ++i)
                FSql->Params(i).SetValue(FParams[size_t(i)].Value);
            FSql->ExecQuery();
            FColumns.clear();
            for (const FbColumn& c : FSql->Columns())
                FColumns.append(columnInfo(c));
            const TIBSQL::TIBSQLTypes type = FSql->SQLType();
            if (type == TIBSQL::SQLSelect || type == TIBSQL::SQLSelectForUpdate) {
                openCursor();
                return true;
            }
            FRowsAffected = FSql->RowsAffected();
            if (!FSql->Eof()) { // EXECUTE PROCEDURE or RETURNING: one row
                FSingleRow = true;
                openCursor();
                return true;
            }
        } catch (const EIBError& e) {
            finishFailed();
            rethrow(e);
        } catch (...) {
            finishFailed();
            throw;
        }
        translated([&] { FFb.endWork(true); });
        return false;
    }

public:
    bool fetch(QVariantList& row) override
    {
        FirebirdLock lock(FCore->Mutex);
        if (!FCursor || !FSql)
            return false;
        try {
            bool has = false;
            if (FSingleRow) {
                has = FSingleRowPending;
                FSingleRowPending = false;
            } else {
                has = FSql->Next();
            }
            if (!has) {
                endCursor(true);
                return false;
            }
            FSql->ReadRow(row);
            return true;
        } catch (const EIBError& e) {
            endCursor(false);
            rethrow(e);
        }
    }

    void closeCursor() noexcept override
    {
        FirebirdLock lock(FCore->Mutex);
        endCursor(true);
    }

private:
    void openCursor()
    {
        FCursor = true;
        FCounted = FFb.AutoActive;
        FGeneration = FFb.AutoGeneration;
        if (FCounted)
            ++FFb.AutoCursors;
    }
    // Whether this statement's cursor keeps a transaction of its own open.
    bool holdsAutoWork() const { return FCounted && FFb.AutoActive && FGeneration == FFb.AutoGeneration; }

    void finishFailed() noexcept
    {
        try {
            FFb.endWork(false);
        } catch (...) {
        }
    }

    // Closes the cursor; a transaction of its own ends when it was its last.
    void endCursor(bool ok) noexcept
    {
        if (!FCursor)
            return;
        FCursor = false;
        FSingleRow = false;
        FSingleRowPending = true;
        const bool auto_ = holdsAutoWork();
        FCounted = false;
        try {
            if (FSql)
                FSql->Close();
            if (auto_) {
                --FFb.AutoCursors;
                FFb.endWork(ok);
            }
        } catch (const std::exception& e) {
            qWarning("Ending a Firebird statement's transaction failed: %s", e.what());
        }
    }

    void release() noexcept override
    {
        if (FCursor && holdsAutoWork())
            --FFb.AutoCursors;
        FCursor = false;
        FCounted = false;
        FSql.reset();
        FColumns.clear();
    }

    FirebirdCore& FFb;
    std::unique_ptr<TIBSQL> FSql;
    bool FPsql = false;
    bool FCursor = false;
    bool FSingleRow = false;
    bool FSingleRowPending = true;
    bool FCounted = false;
    quint64 FGeneration = 0;
};

} // namespace

bool isPsqlModuleText(const QString& sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) { // blanks and comments before the first word
        while (i < n && sql[i].isSpace())
            ++i;
        if (i + 1 < n && sql[i] == u'-' && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (i + 1 < n && sql[i] == u'/' && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    static const QRegularExpression re(
        QStringLiteral(R"(^(EXECUTE\s+BLOCK|(CREATE(\s+OR\s+ALTER)?|ALTER|RECREATE)\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE))\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(QStringView(sql).mid(i)).hasMatch();
}

FirebirdSqlConnection::FirebirdSqlConnection() : SqlConnection(std::make_shared<FirebirdCore>())
{
}

FirebirdSqlConnection::~FirebirdSqlConnection()
{
    close();
}

void FirebirdSqlConnection::setDatabaseName(const QString& value)
{
    FirebirdLock lock(FCore->Mutex);
    firebirdCore(FCore).DatabaseName = value;
}

void FirebirdSqlConnection::setParams(const QStringList& lines)
{
    FirebirdLock lock(FCore->Mutex);
    firebirdCore(FCore).Params = lines;
}

void FirebirdSqlConnection::setIsolationLevel(IsolationLevel level)
{
    FirebirdLock lock(FCore->Mutex);
    firebirdCore(FCore).Isolation = level;
}

void FirebirdSqlConnection::open()
{
    FirebirdLock lock(FCore->Mutex);
    FirebirdCore& c = firebirdCore(FCore);
    if (c.isOpen())
        return;
    translated([&] {
        auto db = std::make_unique<TIBDatabase>();
        db->SetDatabaseName(c.DatabaseName);
        db->Params().AddStrings(c.Params);
        db->Open();
        auto tr = std::make_unique<TIBTransaction>();
        tr->SetDefaultDatabase(db.get());
        c.Tr.reset();
        c.Db = std::move(db);
        c.Tr = std::move(tr);
    });
    c.InTransaction = false;
    c.AutoActive = false;
    c.AutoCursors = 0;
}

void FirebirdSqlConnection::close() noexcept
{
    FirebirdLock lock(FCore->Mutex);
    firebirdCore(FCore).close();
}

std::unique_ptr<SqlStatement> FirebirdSqlConnection::createStatement()
{
    return std::make_unique<FirebirdStatement>(std::static_pointer_cast<FirebirdCore>(FCore));
}

QStringList FirebirdSqlConnection::primaryKeyColumns(const QString& table)
{
    FirebirdLock lock(FCore->Mutex);
    auto st = createStatement();
    st->prepare(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                               "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                               "WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = :T "
                               "ORDER BY S.RDB$FIELD_POSITION"));
    st->setParam(0, table);
    QStringList out;
    if (st->execute())
        for (const QVariantList& row : st->fetchAll())
            out << row.value(0).toString();
    return out;
}

QString FirebirdSqlConnection::unstorableCharacter(QStringView Text, const QString& Table, const QString& Column)
{
    FirebirdLock lock(FCore->Mutex);
    FirebirdCore& c = firebirdCore(FCore);
    if (!c.isOpen())
        return SqlConnection::unstorableCharacter(Text, Table, Column);
    return translated([&] { return Table.isEmpty() ? c.Db->UnstorableCharacter(Text) : c.Db->UnstorableCharacter(Text, Table, Column); });
}

QString FirebirdSqlConnection::lengthRefusal(const QVariant& Value, const ColumnInfo& Column)
{
    FirebirdLock lock(FCore->Mutex);
    FirebirdCore& c = firebirdCore(FCore);
    const bool text = Value.typeId() == QMetaType::QString;
    if (!c.isOpen() || Column.Length <= 0 || (!text && Value.typeId() != QMetaType::QByteArray))
        return QString();
    const QByteArray bytes = text ? c.Db->EncodeText(Value.toString()) : Value.toByteArray();
    return textLengthRefusal(bytes, Column.CharSet, Column.Length, c.Db.get());
}

// The CHAR and VARCHAR columns of bytes (OCTETS) are the driver's Bytes columns.
std::optional<QByteArray> FirebirdSqlConnection::textAsBytes(QStringView Text, const ColumnInfo& Column)
{
    FirebirdLock lock(FCore->Mutex);
    FirebirdCore& c = firebirdCore(FCore);
    if (!c.isOpen() || Column.Type != ColumnType::Bytes)
        return std::nullopt;
    return c.Db->EncodeText(Text);
}

std::optional<QString> FirebirdSqlConnection::bytesAsText(QByteArrayView Bytes, const ColumnInfo& Column)
{
    FirebirdLock lock(FCore->Mutex);
    FirebirdCore& c = firebirdCore(FCore);
    if (!c.isOpen() || Column.Type != ColumnType::Bytes)
        return std::nullopt;
    return c.Db->DecodeText(Bytes);
}

void FirebirdSqlConnection::doStartTransaction()
{
    FirebirdCore& c = firebirdCore(FCore);
    translated([&] {
        c.finishAutoWork();
        c.startTr();
    });
}

void FirebirdSqlConnection::doCommit()
{
    translated([&] { firebirdCore(FCore).Tr->Commit(); });
}

void FirebirdSqlConnection::doCommitRetaining()
{
    translated([&] { firebirdCore(FCore).Tr->CommitRetaining(); });
}

void FirebirdSqlConnection::doRollback()
{
    translated([&] { firebirdCore(FCore).Tr->Rollback(); });
}

void FirebirdSqlConnection::doRollbackRetaining()
{
    translated([&] { firebirdCore(FCore).Tr->RollbackRetaining(); });
}

} // namespace db
