#include "SqliteConnection.h"

#include "Bcd.h"
#include "SqlParams.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <sqlite3.h>

#include <vector>

namespace db {
namespace {

using SqliteLock = std::lock_guard<std::recursive_mutex>;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
// Put before SQLite's own messages, so that a reader (and the error explanations) can tell their source.
const QString kSqliteTag = QStringLiteral("[SQLite] ");

[[noreturn]] void raise(sqlite3* db, int code, const QString& fallback = {})
{
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
    if (message.isEmpty())
        message = fallback.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : fallback;
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    throw ESqliteError(kSqliteTag + message, {{QString(), extended, message}});
}

class SqliteCore : public ConnectionCore {
public:
    sqlite3* Db = nullptr;
    QString FileName;
    int BusyTimeout = 10000;

    bool isOpen() const override { return Db != nullptr; }
    void exec(const char* sql)
    {
        const int rc = sqlite3_exec(Db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(Db, rc);
    }
    void close() noexcept;
};

// The kind of a column from its declared type; size, precision and scale from its brackets.
void classify(const QString& declared, ColumnInfo& info)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_ ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const QRegularExpressionMatch m = re.match(declared);
    const QString name = m.hasMatch() ? m.captured(1).toUpper() : declared.toUpper();
    const int first = m.hasMatch() ? m.captured(2).toInt() : 0;
    const int second = m.hasMatch() ? m.captured(3).toInt() : 0;
    const bool national = name.startsWith(u'N');
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (name == QLatin1String(n))
                return true;
        return false;
    };
    if (name.isEmpty()) {
        info.Type = ColumnType::Unknown;
    } else if (name.contains(QLatin1String("BOOL")) || name == QLatin1String("BIT")) {
        info.Type = ColumnType::Boolean;
    } else if (is({"TINYINT", "SMALLINT", "INT2"})) {
        info.Type = ColumnType::SmallInt;
    } else if (is({"BIGINT", "INT8", "INT64", "LARGEINT", "UNSIGNED BIG INT"})) {
        info.Type = ColumnType::LargeInt;
    } else if (name.contains(QLatin1String("INT"))) {
        info.Type = ColumnType::Integer;
    } else if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "SINGLE"})) {
        info.Type = ColumnType::Float;
    } else if (is({"NUMERIC", "DECIMAL", "DEC", "NUMBER"})) {
        info.Type = ColumnType::Bcd;
        info.Precision = first > 0 ? first : 18;
        info.Scale = std::clamp(second, 0, 18);
    } else if (is({"MONEY", "CURRENCY", "SMALLMONEY"})) {
        info.Type = ColumnType::Bcd;
        info.Precision = 19;
        info.Scale = 4;
    } else if (name == QLatin1String("DATE")) {
        info.Type = ColumnType::Date;
    } else if (name == QLatin1String("TIME")) {
        info.Type = ColumnType::Time;
    } else if (is({"DATETIME", "TIMESTAMP", "SMALLDATETIME", "DATETIME2"})) {
        info.Type = ColumnType::DateTime;
    } else if (is({"GUID", "UNIQUEIDENTIFIER", "UUID"})) {
        info.Type = ColumnType::Guid;
        info.Size = 38;
    } else if (is({"CHAR", "NCHAR", "CHARACTER", "NATIONAL CHARACTER", "VARCHAR", "NVARCHAR", "VARCHAR2",
                   "NVARCHAR2", "CHARACTER VARYING", "VARYING CHARACTER", "NATIONAL VARYING CHARACTER"})) {
        info.FixedLength = is({"CHAR", "NCHAR", "CHARACTER", "NATIONAL CHARACTER"});
        info.Size = first;
        if (first > 0)
            info.Type = national ? ColumnType::WideString : ColumnType::String;
        else
            info.Type = national ? ColumnType::WideMemo : ColumnType::Memo;
    } else if (is({"TEXT", "CLOB", "MEMO", "LONGTEXT", "MEDIUMTEXT", "NTEXT", "NCLOB"})) {
        info.Type = national ? ColumnType::WideMemo : ColumnType::Memo;
    } else if (is({"BINARY", "VARBINARY"}) && first > 0) {
        info.Type = ColumnType::Bytes;
        info.FixedLength = name == QLatin1String("BINARY");
        info.Size = first;
    } else if (is({"BLOB", "BINARY", "VARBINARY", "IMAGE", "BYTEA", "LONGBLOB", "GRAPHIC"})) {
        info.Type = ColumnType::Blob;
    } else {
        info.Type = ColumnType::Unknown;
    }
}

QString columnString(sqlite3_stmt* st, int col)
{
    const void* text = sqlite3_column_text16(st, col);
    const int bytes = sqlite3_column_bytes16(st, col);
    return QString::fromUtf16(static_cast<const char16_t*>(text), bytes / 2);
}

QVariant byStorageClass(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    case SQLITE_NULL:
        return {};
    default:
        return columnString(st, col);
    }
}

QDateTime parseDateTime(const QString& text)
{
    QString t = text.trimmed();
    t.replace(u'T', u' ');
    for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QString fmt = QLatin1String(f);
        QString value = t;
        if (fmt.endsWith(QLatin1String(".zzz"))) {
            // Fractions of any length: keep milliseconds.
            const qsizetype dot = value.lastIndexOf(u'.');
            if (dot < 0)
                continue;
            value = value.left(dot + 1) + value.mid(dot + 1).leftJustified(3, u'0').left(3);
        }
        const QDateTime dt = QDateTime::fromString(value, fmt);
        if (dt.isValid())
            return dt;
    }
    return {};
}

QTime parseTime(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.lastIndexOf(u'.');
    if (dot >= 0) {
        const QTime time = QTime::fromString(t.left(dot + 1) + t.mid(dot + 1).leftJustified(3, u'0').left(3), kTimeFormat);
        if (time.isValid())
            return time;
    }
    for (const char* f : {"HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    // A full time stamp in a time column: its time of day.
    return parseDateTime(t).time();
}

QVariant readValue(sqlite3_stmt* st, int col, const ColumnInfo& info)
{
    const int storage = sqlite3_column_type(st, col);
    if (storage == SQLITE_NULL)
        return {};
    switch (info.Type) {
    case ColumnType::Boolean:
        return sqlite3_column_int64(st, col) != 0;
    case ColumnType::SmallInt:
    case ColumnType::Integer: {
        const qint64 v = sqlite3_column_int64(st, col);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return v;
    }
    case ColumnType::LargeInt:
        return qint64(sqlite3_column_int64(st, col));
    case ColumnType::Float:
        return sqlite3_column_double(st, col);
    case ColumnType::Bcd: {
        if (storage == SQLITE_INTEGER) {
            const TBcd whole{sqlite3_column_int64(st, col), 0};
            return QVariant::fromValue(whole.Rescaled(info.Scale));
        }
        if (storage == SQLITE_FLOAT)
            return QVariant::fromValue(TBcd::FromDouble(sqlite3_column_double(st, col), info.Scale));
        const QString text = columnString(st, col);
        if (auto bcd = TBcd::FromString(text, info.Scale))
            return QVariant::fromValue(*bcd);
        return byStorageClass(st, col);
    }
    case ColumnType::Date:
    case ColumnType::DateTime: {
        if (storage != SQLITE_TEXT)
            return byStorageClass(st, col);
        const QString text = columnString(st, col);
        const QDateTime dt = parseDateTime(text);
        if (!dt.isValid())
            return text;
        if (info.Type == ColumnType::Date)
            return dt.date();
        return dt;
    }
    case ColumnType::Time: {
        if (storage != SQLITE_TEXT)
            return byStorageClass(st, col);
        const QString text = columnString(st, col);
        const QTime t = parseTime(text);
        return t.isValid() ? QVariant(t) : QVariant(text);
    }
    case ColumnType::String:
    case ColumnType::WideString:
    case ColumnType::Memo:
    case ColumnType::WideMemo:
    case ColumnType::Guid:
        return columnString(st, col);
    case ColumnType::Bytes:
    case ColumnType::Blob:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)), sqlite3_column_bytes(st, col));
    case ColumnType::Unknown:
        break;
    }
    return byStorageClass(st, col);
}

class SqliteStatement : public SqlStatement {
public:
    explicit SqliteStatement(std::shared_ptr<SqliteCore> core) : SqlStatement(core), FSqlite(*core) {}
    ~SqliteStatement() override { detach(); }

    void prepare(const QString& sql) override
    {
        SqliteLock lock(FCore->Mutex);
        FCore->requireOpen();
        release();
        parseSql(sql);
        const void* tail = nullptr;
        const int bytes = int(FDriverSql.size() * 2);
        const int rc = sqlite3_prepare16_v3(FSqlite.Db, FDriverSql.utf16(), bytes, 0, &FStmt, &tail);
        if (rc != SQLITE_OK) {
            release();
            raise(FSqlite.Db, rc);
        }
        const qsizetype used = (static_cast<const char*>(tail) - reinterpret_cast<const char*>(FDriverSql.utf16())) / 2;
        if (!restIsEmpty(FDriverSql.mid(used))) {
            release();
            throw ESqliteError(QStringLiteral("Only one SQL statement can be run at a time"));
        }
        if (!FStmt)
            throw ESqliteError(QStringLiteral("The SQL text holds no statement"));
        if (sqlite3_bind_parameter_count(FStmt) != paramCount()) {
            release();
            throw ESqliteError(QStringLiteral("The statement's parameters do not match its \":NAME\" parameters"));
        }
    }

    bool hasOpenCursor() const override { return FStmt && FState != State::Idle; }

protected:
    bool doExecute() override
    {
        SqliteLock lock(FCore->Mutex);
        FCore->requireOpen();
        if (!FStmt)
            throw EInvalidOperation(QStringLiteral("The statement is not prepared"));
        sqlite3_reset(FStmt);
        FState = State::Idle;
        FRowsAffected = -1;
        bindParams();
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW) {
            describe(true);
            FState = State::RowPending;
            FRowsAffected = 0;
            return true;
        }
        if (rc != SQLITE_DONE) {
            sqlite3_reset(FStmt);
            raise(FSqlite.Db, rc);
        }
        FRowsAffected = sqlite3_stmt_readonly(FStmt) ? 0 : qint64(sqlite3_changes64(FSqlite.Db));
        if (sqlite3_column_count(FStmt) > 0) {
            describe(false);
            FState = State::Done; // a result set without rows
            return true;
        }
        sqlite3_reset(FStmt);
        return false;
    }

public:
    bool fetch(QVariantList& row) override
    {
        SqliteLock lock(FCore->Mutex);
        if (!FStmt || FState == State::Idle)
            return false;
        if (FState == State::Done) {
            closeCursor();
            return false;
        }
        if (FState == State::RowRead) {
            const int rc = sqlite3_step(FStmt);
            if (rc == SQLITE_DONE) {
                closeCursor();
                return false;
            }
            if (rc != SQLITE_ROW) {
                FState = State::Idle;
                sqlite3_reset(FStmt);
                raise(FSqlite.Db, rc);
            }
        }
        FState = State::RowRead;
        row.resize(FColumns.size());
        for (qsizetype i = 0; i < FColumns.size(); ++i)
            row[i] = readValue(FStmt, int(i), FColumns[i]);
        return true;
    }

    void closeCursor() noexcept override
    {
        SqliteLock lock(FCore->Mutex);
        if (FStmt && FState != State::Idle)
            sqlite3_reset(FStmt);
        FState = State::Idle;
    }

private:
    enum class State { Idle, RowPending, RowRead, Done };

    void release() noexcept override
    {
        if (FStmt) {
            sqlite3_finalize(FStmt);
            FStmt = nullptr;
        }
        FState = State::Idle;
        FColumns.clear();
    }

    static bool restIsEmpty(const QString& rest)
    {
        qsizetype i = 0;
        const qsizetype n = rest.size();
        while (i < n) {
            const QChar c = rest[i];
            if (c.isSpace() || c == u';') {
                ++i;
            } else if (c == u'-' && i + 1 < n && rest[i + 1] == u'-') {
                while (i < n && rest[i] != u'\n')
                    ++i;
            } else if (c == u'/' && i + 1 < n && rest[i + 1] == u'*') {
                const qsizetype end = rest.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n : end + 2;
            } else {
                return false;
            }
        }
        return true;
    }

    // withRow: a row is current, so each column's storage class is known.
    void describe(bool withRow)
    {
        FColumns.clear();
        const int count = sqlite3_column_count(FStmt);
        for (int c = 0; c < count; ++c) {
            ColumnInfo info;
            info.Name = QString::fromUtf8(sqlite3_column_name(FStmt, c));
            const char* decl = sqlite3_column_decltype(FStmt, c);
            info.TypeName = QString::fromUtf8(decl ? decl : "");
            info.NativeType = withRow ? sqlite3_column_type(FStmt, c) : 0;
            classify(info.TypeName, info);
            const char* dbName = sqlite3_column_database_name(FStmt, c);
            const char* table = sqlite3_column_table_name(FStmt, c);
            const char* origin = sqlite3_column_origin_name(FStmt, c);
            if (table && origin) {
                info.BaseTable = QString::fromUtf8(table);
                info.BaseColumn = QString::fromUtf8(origin);
                int notNull = 0, primaryKey = 0, autoInc = 0;
                if (sqlite3_table_column_metadata(FSqlite.Db, dbName, table, origin, nullptr, nullptr, &notNull,
                                                  &primaryKey, &autoInc) == SQLITE_OK) {
                    info.Nullable = (notNull || (primaryKey && info.Type == ColumnType::Integer)) ? Nullability::NotNull
                                                                                               : Nullability::Nullable;
                    info.AutoIncrement = autoInc != 0;
                }
            }
            FColumns.append(info);
        }
    }

    void bindParams()
    {
        sqlite3_clear_bindings(FStmt);
        for (size_t i = 0; i < FParams.size(); ++i) {
            const QVariant& v = FParams[i].Value;
            const int idx = int(i + 1);
            int rc = SQLITE_OK;
            switch (columnTypeOf(v)) {
            case ColumnType::Unknown:
                rc = sqlite3_bind_null(FStmt, idx);
                break;
            case ColumnType::Boolean:
                rc = sqlite3_bind_int(FStmt, idx, v.toBool() ? 1 : 0);
                break;
            case ColumnType::SmallInt:
            case ColumnType::Integer:
            case ColumnType::LargeInt:
                rc = sqlite3_bind_int64(FStmt, idx, v.toLongLong());
                break;
            case ColumnType::Float:
                rc = sqlite3_bind_double(FStmt, idx, v.toDouble());
                break;
            case ColumnType::Bcd: {
                const TBcd bcd = v.value<TBcd>();
                rc = bcd.Scale == 0 ? sqlite3_bind_int64(FStmt, idx, bcd.Unscaled)
                                    : sqlite3_bind_double(FStmt, idx, bcd.ToDouble());
                break;
            }
            case ColumnType::Date:
                rc = bindText(idx, v.toDate().toString(kDateFormat));
                break;
            case ColumnType::Time:
                rc = bindText(idx, v.toTime().toString(kTimeFormat));
                break;
            case ColumnType::DateTime:
                rc = bindText(idx, v.toDateTime().toLocalTime().toString(kDateTimeFormat));
                break;
            case ColumnType::Bytes:
            case ColumnType::Blob: {
                const QByteArray bytes = v.toByteArray();
                rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(FStmt, idx, 0)
                                     : sqlite3_bind_blob64(FStmt, idx, bytes.constData(), sqlite3_uint64(bytes.size()),
                                                           SQLITE_TRANSIENT);
                break;
            }
            default:
                rc = bindText(idx, v.toString());
                break;
            }
            if (rc != SQLITE_OK)
                raise(FSqlite.Db, rc);
        }
    }

    int bindText(int idx, const QString& text)
    {
        return sqlite3_bind_text16(FStmt, idx, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
    }

    SqliteCore& FSqlite;
    sqlite3_stmt* FStmt = nullptr;
    State FState = State::Idle;
};

void SqliteCore::close() noexcept
{
    if (!Db)
        return;
    endCursors(nullptr, false);
    releaseStatements();
    if (InTransaction)
        sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    InTransaction = false;
    sqlite3_close_v2(Db);
    Db = nullptr;
}

SqliteCore& core(const std::shared_ptr<ConnectionCore>& c)
{
    return static_cast<SqliteCore&>(*c);
}

} // namespace

SqliteConnection::SqliteConnection() : SqlConnection(std::make_shared<SqliteCore>())
{
}

SqliteConnection::SqliteConnection(const QString& fileName) : SqliteConnection()
{
    core(FCore).FileName = fileName;
}

SqliteConnection::~SqliteConnection()
{
    close();
}

QString SqliteConnection::fileName() const
{
    SqliteLock lock(FCore->Mutex);
    return core(FCore).FileName;
}

void SqliteConnection::setFileName(const QString& value)
{
    SqliteLock lock(FCore->Mutex);
    core(FCore).FileName = value;
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    SqliteLock lock(FCore->Mutex);
    SqliteCore& c = core(FCore);
    c.BusyTimeout = milliseconds;
    if (c.Db)
        sqlite3_busy_timeout(c.Db, milliseconds);
}

void SqliteConnection::open()
{
    SqliteLock lock(FCore->Mutex);
    SqliteCore& c = core(FCore);
    if (c.Db)
        return;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(c.FileName.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int extended = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        throw ESqliteError(kSqliteTag + QStringLiteral("%1: %2").arg(message, c.FileName),
                           {{QString(), extended, message}});
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, c.BusyTimeout);
    c.Db = db;
    c.InTransaction = false;
}

void SqliteConnection::close() noexcept
{
    SqliteLock lock(FCore->Mutex);
    core(FCore).close();
}

QStringList SqliteConnection::primaryKeyColumns(const QString& table)
{
    SqliteLock lock(FCore->Mutex);
    SqliteCore& c = core(FCore);
    c.requireOpen();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(c.Db, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(c.Db, rc);
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList out;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    if (rc != SQLITE_DONE)
        raise(c.Db, rc);
    return out;
}

void SqliteConnection::doStartTransaction()
{
    core(FCore).exec("BEGIN");
}

void SqliteConnection::doCommit()
{
    core(FCore).exec("COMMIT");
}

void SqliteConnection::doCommitRetaining()
{
    SqliteCore& c = core(FCore);
    c.exec("COMMIT");
    c.InTransaction = false;
    c.exec("BEGIN");
    c.InTransaction = true;
}

void SqliteConnection::doRollback()
{
    // SQLite may have ended the transaction itself after an error; ROLLBACK then has nothing to do.
    SqliteCore& c = core(FCore);
    if (!sqlite3_get_autocommit(c.Db))
        c.exec("ROLLBACK");
}

std::unique_ptr<SqlStatement> SqliteConnection::createStatement()
{
    return std::make_unique<SqliteStatement>(std::static_pointer_cast<SqliteCore>(FCore));
}

} // namespace db
