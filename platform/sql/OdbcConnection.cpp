#include "OdbcConnection.h"

#include "Bcd.h"
#include "SqlParams.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <optional>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC must use 16-bit wide characters");

namespace db {
namespace {

// Type codes of SQL Server's own types, as FreeTDS reports them.
constexpr SQLSMALLINT kSqlSsTime2 = -154;
constexpr SQLSMALLINT kSqlSsTimestampOffset = -155;

constexpr int kLongTextSize = 4000;   // longer text binds as a long type (SQL Server's nvarchar limit)
constexpr int kLongBinarySize = 8000; // the same for binary

using OdbcLock = std::lock_guard<std::recursive_mutex>;

SQLHENV environment()
{
    static const SQLHENV env = [] {
        SQLHENV e = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &e)))
            return SQLHENV(SQL_NULL_HENV);
        SQLSetEnvAttr(e, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return e;
    }();
    if (env == SQL_NULL_HENV)
        throw EOdbcError(QStringLiteral("The ODBC driver manager could not be initialised"));
    return env;
}

const SQLWCHAR* wide(const QString& s)
{
    return reinterpret_cast<const SQLWCHAR*>(s.utf16());
}

QString fromWide(const SQLWCHAR* s, qsizetype units)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), units);
}

QList<DiagnosticRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<DiagnosticRecord> out;
    if (handle == SQL_NULL_HANDLE)
        return out;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> msg(1024);
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        if (rc == SQL_SUCCESS_WITH_INFO && len >= SQLSMALLINT(msg.size())) {
            msg.resize(size_t(len) + 1);
            rc = SQLGetDiagRecW(handleType, handle, i, state, &native, msg.data(), SQLSMALLINT(msg.size()), &len);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        out.append({fromWide(state, 5), int(native), fromWide(msg.data(), std::min<qsizetype>(len, qsizetype(msg.size()) - 1))});
    }
    return out;
}

// Throws the handle's diagnostics unless rc is a success.
void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what)
{
    if (SQL_SUCCEEDED(rc))
        return;
    if (rc == SQL_INVALID_HANDLE)
        throw EOdbcError(QStringLiteral("ODBC: invalid handle in %1").arg(QLatin1String(what)));
    QList<DiagnosticRecord> records = diagnostics(handleType, handle);
    if (records.isEmpty())
        throw EOdbcError(QStringLiteral("ODBC: %1 failed").arg(QLatin1String(what)));
    throw EOdbcError(QString(), records);
}

class OdbcCore : public ConnectionCore {
public:
    SQLHDBC Dbc = SQL_NULL_HDBC;
    QString ConnectionString;
    int LoginTimeout = 0;
    std::optional<IsolationLevel> Isolation;

    bool isOpen() const override { return Dbc != SQL_NULL_HDBC; }
    void checkDbc(SQLRETURN rc, const char* what) const { check(rc, SQL_HANDLE_DBC, Dbc, what); }
    void setAutoCommit(bool on)
    {
        checkDbc(SQLSetConnectAttrW(Dbc, SQL_ATTR_AUTOCOMMIT,
                                    reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
                 "setting auto-commit");
    }
    void endTransaction(SQLSMALLINT completion)
    {
        checkDbc(SQLEndTran(SQL_HANDLE_DBC, Dbc, completion), completion == SQL_COMMIT ? "committing" : "rolling back");
    }
    void applyIsolation()
    {
        if (!Isolation || !isOpen())
            return;
        SQLULEN level = SQL_TXN_READ_COMMITTED;
        switch (*Isolation) {
        case IsolationLevel::ReadUncommitted: level = SQL_TXN_READ_UNCOMMITTED; break;
        case IsolationLevel::ReadCommitted: level = SQL_TXN_READ_COMMITTED; break;
        case IsolationLevel::RepeatableRead: level = SQL_TXN_REPEATABLE_READ; break;
        case IsolationLevel::Serializable: level = SQL_TXN_SERIALIZABLE; break;
        }
        checkDbc(SQLSetConnectAttrW(Dbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(level), 0),
                 "setting the isolation level");
    }
    void close() noexcept;
};

// How one column is read with SQLGetData.
enum class Reader { Bit, Long, BigInt, Double, Decimal, Text, Binary, Date, Time, Timestamp };

// What a column of an ODBC SQL type is, how it is read, and whether its size says something.
struct Kind {
    ColumnType Type;
    Reader Read;
    bool Sized = false;
    bool Fixed = false;
};

Kind kindOf(SQLSMALLINT sqlType, SQLULEN size, bool isUnsigned)
{
    switch (sqlType) {
    case SQL_BIT: return {ColumnType::Boolean, Reader::Bit};
    case SQL_TINYINT:
    case SQL_SMALLINT: return {ColumnType::SmallInt, Reader::Long};
    case SQL_INTEGER:
        return isUnsigned ? Kind{ColumnType::LargeInt, Reader::BigInt} : Kind{ColumnType::Integer, Reader::Long};
    case SQL_BIGINT: return {ColumnType::LargeInt, Reader::BigInt};
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return {ColumnType::Float, Reader::Double};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {ColumnType::Bcd, Reader::Decimal, true};
    case SQL_CHAR:
    case SQL_VARCHAR: // size 0: unbounded (varchar(max))
        return {size == 0 ? ColumnType::Memo : ColumnType::String, Reader::Text, true, sqlType == SQL_CHAR};
    case SQL_LONGVARCHAR: return {ColumnType::Memo, Reader::Text, true};
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return {size == 0 ? ColumnType::WideMemo : ColumnType::WideString, Reader::Text, true, sqlType == SQL_WCHAR};
    case SQL_WLONGVARCHAR: return {ColumnType::WideMemo, Reader::Text, true};
    case SQL_BINARY:
    case SQL_VARBINARY:
        return {size == 0 ? ColumnType::Blob : ColumnType::Bytes, Reader::Binary, true, sqlType == SQL_BINARY};
    case SQL_LONGVARBINARY: return {ColumnType::Blob, Reader::Binary, true};
    case SQL_TYPE_DATE:
    case SQL_DATE: return {ColumnType::Date, Reader::Date};
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case kSqlSsTime2: return {ColumnType::Time, Reader::Time};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
    case kSqlSsTimestampOffset: return {ColumnType::DateTime, Reader::Timestamp};
    case SQL_GUID: return {ColumnType::Guid, Reader::Text};
    default: return {ColumnType::Unknown, Reader::Text, true};
    }
}

// A parameter's bytes as bound; must stay put until the execution ends.
struct BoundParam {
    QByteArray Buffer;
    SQLLEN Indicator = SQL_NULL_DATA;
};

class OdbcStatement : public SqlStatement {
public:
    explicit OdbcStatement(std::shared_ptr<OdbcCore> odbcCore) : SqlStatement(odbcCore), FOdbc(*odbcCore) {}
    ~OdbcStatement() override { detach(); }

    void prepare(const QString& sql) override
    {
        OdbcLock lock(FCore->Mutex);
        FCore->requireOpen();
        if (FStmt == SQL_NULL_HSTMT)
            check(SQLAllocHandle(SQL_HANDLE_STMT, FOdbc.Dbc, &FStmt), SQL_HANDLE_DBC, FOdbc.Dbc, "allocating a statement");
        closeCursor();
        FPrepared = false;
        parseSql(sql);
        checkStmt(SQLPrepareW(FStmt, const_cast<SQLWCHAR*>(wide(FDriverSql)), SQLINTEGER(FDriverSql.size())), "preparing");
        FPrepared = true;
    }

    bool hasOpenCursor() const override { return FCursorOpen && FStmt != SQL_NULL_HSTMT; }

protected:
    bool doExecute() override
    {
        OdbcLock lock(FCore->Mutex);
        if (!FPrepared || FStmt == SQL_NULL_HSTMT) {
            FCore->requireOpen();
            throw EInvalidOperation(QStringLiteral("The statement is not prepared"));
        }
        closeCursor();
        FRowsAffected = -1;
        bindParams();
        try {
            return executeBound();
        } catch (...) {
            SQLFreeStmt(FStmt, SQL_CLOSE); // no half-read results left behind for the next execution
            throw;
        }
    }

public:
    bool fetch(QVariantList& row) override
    {
        OdbcLock lock(FCore->Mutex);
        if (!FCursorOpen || FStmt == SQL_NULL_HSTMT)
            return false;
        SQLRETURN rc = SQLFetch(FStmt);
        if (rc == SQL_NO_DATA) {
            closeCursor();
            return false;
        }
        checkStmt(rc, "fetching");
        row.resize(FColumns.size());
        for (qsizetype i = 0; i < FColumns.size(); ++i)
            row[i] = readColumn(SQLUSMALLINT(i + 1), FReaders[size_t(i)], FColumns[i]);
        return true;
    }

    void closeCursor() noexcept override
    {
        OdbcLock lock(FCore->Mutex);
        if (FCursorOpen && FStmt != SQL_NULL_HSTMT)
            SQLFreeStmt(FStmt, SQL_CLOSE);
        FCursorOpen = false;
    }

    void drainResults() override
    {
        OdbcLock lock(FCore->Mutex);
        if (!FCursorOpen || FStmt == SQL_NULL_HSTMT)
            return; // executeBound read every result of an execution without a result set
        try {
            for (;;) {
                SQLSMALLINT cols = 0;
                checkStmt(SQLNumResultCols(FStmt, &cols), "reading the result");
                if (cols > 0) {
                    SQLRETURN rc;
                    while ((rc = SQLFetch(FStmt)) != SQL_NO_DATA)
                        checkStmt(rc, "fetching");
                } else {
                    SQLLEN count = -1;
                    if (SQL_SUCCEEDED(SQLRowCount(FStmt, &count)) && count >= 0)
                        FRowsAffected = count;
                }
                const SQLRETURN rc = SQLMoreResults(FStmt);
                if (rc == SQL_NO_DATA)
                    break;
                checkStmt(rc, "reading the next result");
            }
        } catch (...) {
            closeCursor();
            throw;
        }
        closeCursor();
    }

private:
    // Runs the prepared statement with its bound parameters and skips a batch's leading row counts to
    // the first result set.
    bool executeBound()
    {
        SQLRETURN rc = SQLExecute(FStmt);
        if (rc != SQL_NO_DATA)
            checkStmt(rc, "executing");
        for (;;) {
            SQLSMALLINT cols = 0;
            checkStmt(SQLNumResultCols(FStmt, &cols), "reading the result");
            if (cols > 0) {
                describe(cols);
                FCursorOpen = true;
                return true;
            }
            SQLLEN count = -1;
            if (SQL_SUCCEEDED(SQLRowCount(FStmt, &count)) && count >= 0)
                FRowsAffected = count;
            rc = SQLMoreResults(FStmt);
            if (rc == SQL_NO_DATA)
                break;
            checkStmt(rc, "reading the next result");
        }
        SQLFreeStmt(FStmt, SQL_CLOSE);
        return false;
    }

    void release() noexcept override
    {
        if (FStmt != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
            FStmt = SQL_NULL_HSTMT;
        }
        FCursorOpen = false;
        FColumns.clear();
        FPrepared = false;
    }

    void checkStmt(SQLRETURN rc, const char* what) { check(rc, SQL_HANDLE_STMT, FStmt, what); }

    QString columnText(SQLUSMALLINT col, SQLUSMALLINT field)
    {
        SQLWCHAR buf[512] = {};
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(FStmt, col, field, buf, sizeof(buf), &len, nullptr)))
            return {};
        return fromWide(buf, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)), 511));
    }

    SQLLEN columnNumber(SQLUSMALLINT col, SQLUSMALLINT field)
    {
        SQLLEN value = 0;
        if (!SQL_SUCCEEDED(SQLColAttributeW(FStmt, col, field, nullptr, 0, nullptr, &value)))
            return 0;
        return value;
    }

    void describe(SQLSMALLINT count)
    {
        FColumns.clear();
        FReaders.clear();
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
            std::vector<SQLWCHAR> name(256);
            SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
            SQLULEN size = 0;
            SQLRETURN rc = SQLDescribeColW(FStmt, c, name.data(), SQLSMALLINT(name.size()), &nameLen, &sqlType, &size,
                                           &digits, &nullable);
            if (SQL_SUCCEEDED(rc) && nameLen >= SQLSMALLINT(name.size())) {
                name.resize(size_t(nameLen) + 1);
                rc = SQLDescribeColW(FStmt, c, name.data(), SQLSMALLINT(name.size()), &nameLen, &sqlType, &size, &digits,
                                     &nullable);
            }
            checkStmt(rc, "describing a column");
            ColumnInfo info;
            info.Name = fromWide(name.data(), nameLen);
            info.NativeType = sqlType;
            info.BaseTable = columnText(c, SQL_DESC_BASE_TABLE_NAME);
            info.BaseColumn = columnText(c, SQL_DESC_BASE_COLUMN_NAME);
            info.TypeName = columnText(c, SQL_DESC_TYPE_NAME);
            info.AutoIncrement = columnNumber(c, SQL_DESC_AUTO_UNIQUE_VALUE) == SQL_TRUE;
            info.Nullable = nullable == SQL_NO_NULLS ? Nullability::NotNull
                            : nullable == SQL_NULLABLE ? Nullability::Nullable
                                                       : Nullability::Unknown;
            const bool isUnsigned = columnNumber(c, SQL_DESC_UNSIGNED) == SQL_TRUE;
            const Kind kind = kindOf(sqlType, size, isUnsigned);
            info.Type = kind.Type;
            info.FixedLength = kind.Fixed;
            info.Size = kind.Sized ? qint64(size) : 0;
            if (info.Type == ColumnType::Bcd) {
                info.Precision = int(size);
                info.Scale = digits;
            } else if (info.Type == ColumnType::Guid) {
                info.Size = 38;
            }
            const Reader reader = kind.Read;
            FColumns.append(info);
            FReaders.push_back(reader);
        }
    }

    // Reads a text or binary column in pieces until the driver has no more.
    QVariant readLong(SQLUSMALLINT col, bool text)
    {
        const SQLSMALLINT ctype = text ? SQL_C_WCHAR : SQL_C_BINARY;
        const SQLLEN terminator = text ? SQLLEN(sizeof(SQLWCHAR)) : 0;
        if (FBuffer.size() < 8192)
            FBuffer.resize(8192);
        QByteArray bytes;
        for (;;) {
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(FStmt, col, ctype, FBuffer.data(), SQLLEN(FBuffer.size()), &ind);
            if (rc == SQL_NO_DATA)
                break;
            checkStmt(rc, "reading a column");
            if (ind == SQL_NULL_DATA)
                return QVariant();
            const SQLLEN room = SQLLEN(FBuffer.size()) - terminator;
            if (ind == SQL_NO_TOTAL || ind > room) {
                bytes.append(FBuffer.data(), room);
                if (ind != SQL_NO_TOTAL && FBuffer.size() < size_t(1) << 24)
                    FBuffer.resize(std::max<size_t>(FBuffer.size() * 2, size_t(ind - room + terminator)));
                continue;
            }
            bytes.append(FBuffer.data(), ind);
            break;
        }
        if (!text)
            return bytes;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    template <typename T>
    bool readFixed(SQLUSMALLINT col, SQLSMALLINT ctype, T& value)
    {
        SQLLEN ind = 0;
        checkStmt(SQLGetData(FStmt, col, ctype, &value, sizeof(T), &ind), "reading a column");
        return ind != SQL_NULL_DATA;
    }

    QVariant readColumn(SQLUSMALLINT col, Reader reader, const ColumnInfo& info)
    {
        switch (reader) {
        case Reader::Bit: {
            unsigned char v = 0;
            return readFixed(col, SQL_C_BIT, v) ? QVariant(v != 0) : QVariant();
        }
        case Reader::Long: {
            SQLINTEGER v = 0;
            return readFixed(col, SQL_C_SLONG, v) ? QVariant(int(v)) : QVariant();
        }
        case Reader::BigInt: {
            SQLBIGINT v = 0;
            return readFixed(col, SQL_C_SBIGINT, v) ? QVariant(qint64(v)) : QVariant();
        }
        case Reader::Double: {
            double v = 0;
            return readFixed(col, SQL_C_DOUBLE, v) ? QVariant(v) : QVariant();
        }
        case Reader::Decimal: {
            char buf[80] = {};
            SQLLEN ind = 0;
            checkStmt(SQLGetData(FStmt, col, SQL_C_CHAR, buf, sizeof(buf), &ind), "reading a column");
            if (ind == SQL_NULL_DATA)
                return {};
            const QString text = QString::fromLatin1(buf);
            if (auto bcd = TBcd::FromString(text, std::clamp(info.Scale, 0, 18)))
                return QVariant::fromValue(*bcd);
            return text; // more digits than TBcd holds (a log sequence number is NUMERIC(25,0)): exact
        }
        case Reader::Date: {
            SQL_DATE_STRUCT v{};
            if (!readFixed(col, SQL_C_TYPE_DATE, v))
                return {};
            return QDate(v.year, v.month, v.day);
        }
        case Reader::Time: {
            SQL_TIME_STRUCT v{};
            if (!readFixed(col, SQL_C_TYPE_TIME, v))
                return {};
            return QTime(v.hour, v.minute, v.second);
        }
        case Reader::Timestamp: {
            SQL_TIMESTAMP_STRUCT v{};
            if (!readFixed(col, SQL_C_TYPE_TIMESTAMP, v))
                return {};
            return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000)));
        }
        case Reader::Binary:
            return readLong(col, false);
        case Reader::Text:
            break;
        }
        return readLong(col, true);
    }

    // The SQL type a value binds as, from its kind and the caller's type.
    static SQLSMALLINT textSqlType(ColumnType hint, qsizetype length)
    {
        const bool longText = length > kLongTextSize || hint == ColumnType::Memo || hint == ColumnType::WideMemo;
        const bool narrow = hint == ColumnType::String || hint == ColumnType::Memo;
        if (longText)
            return narrow ? SQL_LONGVARCHAR : SQL_WLONGVARCHAR;
        return narrow ? SQL_VARCHAR : SQL_WVARCHAR;
    }

    static SQLSMALLINT nullSqlType(ColumnType hint)
    {
        switch (hint) {
        case ColumnType::Boolean: return SQL_BIT;
        case ColumnType::SmallInt: return SQL_SMALLINT;
        case ColumnType::Integer: return SQL_INTEGER;
        case ColumnType::LargeInt: return SQL_BIGINT;
        case ColumnType::Float: return SQL_DOUBLE;
        case ColumnType::Bcd: return SQL_DECIMAL;
        case ColumnType::WideString: return SQL_WVARCHAR;
        case ColumnType::Memo: return SQL_LONGVARCHAR;
        case ColumnType::WideMemo: return SQL_WLONGVARCHAR;
        case ColumnType::Bytes: return SQL_VARBINARY;
        case ColumnType::Blob: return SQL_LONGVARBINARY;
        case ColumnType::Date: return SQL_TYPE_DATE;
        case ColumnType::Time: return SQL_TYPE_TIME;
        case ColumnType::DateTime: return SQL_TYPE_TIMESTAMP;
        case ColumnType::Guid: return SQL_GUID;
        case ColumnType::String:
        case ColumnType::Unknown: break;
        }
        return SQL_VARCHAR;
    }

    template <typename T>
    static void store(BoundParam& p, const T& value)
    {
        p.Buffer = QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
        p.Indicator = SQLLEN(sizeof(T));
    }

    void bindParams()
    {
        checkStmt(SQLFreeStmt(FStmt, SQL_RESET_PARAMS), "resetting parameters");
        FBound.assign(FParams.size(), BoundParam{});
        for (size_t i = 0; i < FParams.size(); ++i) {
            const QVariant& v = FParams[i].Value;
            const ColumnType hint = FParams[i].Type;
            BoundParam& p = FBound[i];
            SQLSMALLINT ctype = SQL_C_CHAR, sqlType = SQL_VARCHAR, digits = 0;
            SQLULEN size = 1;
            p.Buffer = QByteArray(8, '\0');
            p.Indicator = SQL_NULL_DATA;
            const ColumnType kind = v.isValid() ? columnTypeOf(v) : ColumnType::Unknown;
            if (!v.isValid()) {
                sqlType = nullSqlType(hint);
                if (sqlType == SQL_DECIMAL) {
                    size = 18;
                } else if (sqlType == SQL_TYPE_TIMESTAMP) {
                    size = 23;
                    digits = 3;
                }
            } else {
                switch (kind) {
                case ColumnType::Boolean:
                    ctype = SQL_C_BIT;
                    sqlType = SQL_BIT;
                    store(p, static_cast<unsigned char>(v.toBool() ? 1 : 0));
                    break;
                case ColumnType::SmallInt:
                case ColumnType::Integer:
                    ctype = SQL_C_SLONG;
                    sqlType = SQL_INTEGER;
                    store(p, SQLINTEGER(v.toInt()));
                    break;
                case ColumnType::LargeInt:
                    ctype = SQL_C_SBIGINT;
                    sqlType = SQL_BIGINT;
                    store(p, SQLBIGINT(v.toLongLong()));
                    break;
                case ColumnType::Float:
                    ctype = SQL_C_DOUBLE;
                    sqlType = SQL_DOUBLE;
                    store(p, v.toDouble());
                    break;
                case ColumnType::Bcd: {
                    const TBcd bcd = v.value<TBcd>();
                    p.Buffer = bcd.ToString(u'.').toLatin1();
                    p.Indicator = SQLLEN(p.Buffer.size());
                    p.Buffer.append('\0');
                    ctype = SQL_C_CHAR;
                    sqlType = SQL_DECIMAL;
                    digits = SQLSMALLINT(bcd.Scale);
                    size = SQLULEN(std::max<qsizetype>(p.Indicator, digits + 1));
                    break;
                }
                case ColumnType::Date: {
                    const QDate d = v.toDate();
                    ctype = SQL_C_TYPE_DATE;
                    sqlType = SQL_TYPE_DATE;
                    size = 10;
                    store(p, SQL_DATE_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())});
                    break;
                }
                case ColumnType::Time: {
                    const QTime t = v.toTime();
                    ctype = SQL_C_TYPE_TIME;
                    sqlType = SQL_TYPE_TIME;
                    size = 8;
                    store(p, SQL_TIME_STRUCT{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())});
                    break;
                }
                case ColumnType::DateTime: {
                    const QDateTime dt = v.toDateTime().toLocalTime();
                    const QDate d = dt.date();
                    const QTime t = dt.time();
                    ctype = SQL_C_TYPE_TIMESTAMP;
                    sqlType = SQL_TYPE_TIMESTAMP;
                    size = 23;
                    digits = 3;
                    store(p, SQL_TIMESTAMP_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                                                  SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                                  SQLUINTEGER(t.msec()) * 1000000u});
                    break;
                }
                case ColumnType::Blob: {
                    const QByteArray bytes = v.toByteArray();
                    ctype = SQL_C_BINARY;
                    const bool longBinary = bytes.size() > kLongBinarySize || hint == ColumnType::Blob;
                    sqlType = longBinary ? SQL_LONGVARBINARY : SQL_VARBINARY;
                    size = SQLULEN(std::max<qsizetype>(bytes.size(), 1));
                    p.Buffer = bytes.isEmpty() ? QByteArray(1, '\0') : bytes;
                    p.Indicator = SQLLEN(bytes.size());
                    break;
                }
                default: { // text, GUID
                    const QString text = v.toString();
                    ctype = SQL_C_WCHAR;
                    sqlType = textSqlType(hint, text.size());
                    size = SQLULEN(std::max<qsizetype>(text.size(), 1));
                    p.Buffer = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                    p.Indicator = SQLLEN(p.Buffer.size());
                    p.Buffer.append(2, '\0');
                    break;
                }
                }
            }
            checkStmt(SQLBindParameter(FStmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, ctype, sqlType, size, digits,
                                       p.Buffer.data(), SQLLEN(p.Buffer.size()), &p.Indicator),
                      "binding a parameter");
        }
    }

    OdbcCore& FOdbc;
    SQLHSTMT FStmt = SQL_NULL_HSTMT;
    bool FPrepared = false;
    bool FCursorOpen = false;
    std::vector<BoundParam> FBound;
    std::vector<Reader> FReaders;
    std::vector<char> FBuffer;
};

void OdbcCore::close() noexcept
{
    if (Dbc == SQL_NULL_HDBC)
        return;
    endCursors(nullptr, false);
    releaseStatements();
    if (InTransaction)
        SQLEndTran(SQL_HANDLE_DBC, Dbc, SQL_ROLLBACK);
    InTransaction = false;
    SQLDisconnect(Dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, Dbc);
    Dbc = SQL_NULL_HDBC;
}

OdbcCore& odbcCore(const std::shared_ptr<ConnectionCore>& c)
{
    return static_cast<OdbcCore&>(*c);
}

} // namespace

OdbcQuoting odbcQuotingForDriver(const QString& driverName)
{
    if (driverName.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) == 0)
        return OdbcQuoting::FreeTds;
    if (driverName.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0 ||
        driverName.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return OdbcQuoting::Plain;
    return OdbcQuoting::Standard;
}

QString odbcQuoteValue(const QString& value, OdbcQuoting quoting)
{
    if (value.contains(QChar(u'\0')))
        throw EInvalidArgument(QStringLiteral("A connection value must not hold a NUL character"));
    const bool special = value.contains(u';') || value.contains(u'{') || value.contains(u'}') ||
                         value.contains(u'=') || value.trimmed() != value;
    switch (quoting) {
    case OdbcQuoting::Standard: {
        if (!special)
            return value;
        QString v = value;
        return u'{' + v.replace(u'}', QLatin1String("}}")) + u'}';
    }
    case OdbcQuoting::FreeTds:
        if (!special)
            return value;
        if (value.contains(QLatin1String("};")))
            throw EInvalidArgument(QStringLiteral("The driver cannot take a connection value holding \"};\""));
        return u'{' + value + u'}';
    case OdbcQuoting::Plain:
        if (value.contains(u';') || value.trimmed() != value || value.startsWith(u'{'))
            throw EInvalidArgument(QStringLiteral("The driver cannot take a connection value holding \";\", "
                                                  "surrounding blanks or a leading \"{\""));
        return value;
    }
    return value;
}

QString odbcConnectionString(const QString& driverName, const QList<OdbcAttribute>& attributes)
{
    const OdbcQuoting quoting = odbcQuotingForDriver(driverName);
    // The driver manager reads DRIVER={...} itself; a "}" cannot be carried there.
    if (driverName.contains(u'}') || driverName.contains(QChar(u'\0')))
        throw EInvalidArgument(QStringLiteral("Invalid ODBC driver name"));
    QString out = QStringLiteral("DRIVER={%1}").arg(driverName);
    for (const OdbcAttribute& a : attributes) {
        if (a.Value.isEmpty())
            continue;
        out += u';' + a.Name + u'=' + odbcQuoteValue(a.Value, quoting);
    }
    return out;
}

QString sqlServerConnectionString(const SqlServerLogin& login, const QString& driverName)
{
    QList<OdbcAttribute> attrs{{QStringLiteral("SERVER"), login.Server}};
    if (login.Port > 0)
        attrs.append({QStringLiteral("PORT"), QString::number(login.Port)});
    attrs.append({QStringLiteral("DATABASE"), login.Database});
    // A domain account ("DOMAIN\user") logs in by NTLM with its password; any other system login is the
    // caller's Kerberos ticket.
    if (login.OSAuthent && !login.UserName.contains(u'\\')) {
        attrs.append({QStringLiteral("Trusted_Connection"), QStringLiteral("Yes")});
    } else {
        attrs.append({QStringLiteral("UID"), login.UserName});
        attrs.append({QStringLiteral("PWD"), login.Password});
    }
    attrs.append({QStringLiteral("APP"), login.ApplicationName});
    attrs.append({QStringLiteral("TDS_Version"), QStringLiteral("7.4")});
    attrs.append({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
    return odbcConnectionString(driverName, attrs);
}

OdbcConnection::OdbcConnection() : SqlConnection(std::make_shared<OdbcCore>())
{
}

OdbcConnection::OdbcConnection(const QString& connectionString) : OdbcConnection()
{
    odbcCore(FCore).ConnectionString = connectionString;
}

OdbcConnection::~OdbcConnection()
{
    close();
}

QString OdbcConnection::connectionString() const
{
    OdbcLock lock(FCore->Mutex);
    return odbcCore(FCore).ConnectionString;
}

void OdbcConnection::setConnectionString(const QString& value)
{
    OdbcLock lock(FCore->Mutex);
    odbcCore(FCore).ConnectionString = value;
}

void OdbcConnection::setLoginTimeout(int seconds)
{
    OdbcLock lock(FCore->Mutex);
    odbcCore(FCore).LoginTimeout = seconds;
}

void OdbcConnection::setIsolationLevel(IsolationLevel level)
{
    OdbcLock lock(FCore->Mutex);
    odbcCore(FCore).Isolation = level;
    odbcCore(FCore).applyIsolation();
}

void OdbcConnection::open()
{
    OdbcLock lock(FCore->Mutex);
    OdbcCore& c = odbcCore(FCore);
    if (c.isOpen())
        return;
    SQLHDBC dbc = SQL_NULL_HDBC;
    check(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &dbc), SQL_HANDLE_ENV, environment(), "allocating a connection");
    if (c.LoginTimeout > 0)
        SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(c.LoginTimeout)), 0);
    SQLWCHAR out[1024];
    SQLSMALLINT outLen = 0;
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR*>(wide(c.ConnectionString)),
                                           SQLSMALLINT(c.ConnectionString.size()), out, 1024, &outLen,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        QList<DiagnosticRecord> records = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (records.isEmpty())
            throw EOdbcError(QStringLiteral("ODBC: connecting failed"));
        throw EOdbcError(QString(), records);
    }
    c.Dbc = dbc;
    c.InTransaction = false;
    // SQL Server through FreeTDS without MARS reads one result at a time.
    SQLUSMALLINT activities = 0;
    c.OneResultAtATime = SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_MAX_CONCURRENT_ACTIVITIES, &activities, sizeof activities, nullptr))
                         && activities == 1;
    try {
        c.applyIsolation();
    } catch (...) {
        c.close();
        throw;
    }
}

void OdbcConnection::close() noexcept
{
    OdbcLock lock(FCore->Mutex);
    odbcCore(FCore).close();
}

void OdbcConnection::doStartTransaction()
{
    odbcCore(FCore).setAutoCommit(false);
}

void OdbcConnection::doCommit()
{
    odbcCore(FCore).endTransaction(SQL_COMMIT);
    odbcCore(FCore).setAutoCommit(true);
}

void OdbcConnection::doCommitRetaining()
{
    odbcCore(FCore).endTransaction(SQL_COMMIT);
}

void OdbcConnection::doRollback()
{
    odbcCore(FCore).endTransaction(SQL_ROLLBACK);
    odbcCore(FCore).setAutoCommit(true);
}

QStringList OdbcConnection::primaryKeyColumns(const QString& table)
{
    OdbcLock lock(FCore->Mutex);
    OdbcCore& c = odbcCore(FCore);
    c.requireOpen();
    c.beforeExecute(nullptr);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    c.checkDbc(SQLAllocHandle(SQL_HANDLE_STMT, c.Dbc, &stmt), "allocating a statement");
    struct Free {
        SQLHSTMT h;
        ~Free() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
    } freeStmt{stmt};
    check(SQLPrimaryKeysW(stmt, nullptr, 0, nullptr, 0, const_cast<SQLWCHAR*>(wide(table)), SQLSMALLINT(table.size())),
          SQL_HANDLE_STMT, stmt, "reading the primary key");
    // Result columns: 4 COLUMN_NAME, 5 KEY_SEQ.
    QList<std::pair<int, QString>> keys;
    for (;;) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, stmt, "reading the primary key");
        SQLWCHAR name[256] = {};
        SQLLEN nameLen = 0;
        SQLSMALLINT seq = 0;
        SQLLEN seqLen = 0;
        check(SQLGetData(stmt, 4, SQL_C_WCHAR, name, sizeof(name), &nameLen), SQL_HANDLE_STMT, stmt, "reading the primary key");
        check(SQLGetData(stmt, 5, SQL_C_SSHORT, &seq, 0, &seqLen), SQL_HANDLE_STMT, stmt, "reading the primary key");
        if (nameLen > 0)
            keys.append({seq, fromWide(name, std::min<qsizetype>(nameLen / qsizetype(sizeof(SQLWCHAR)), 255))});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& k : keys)
        out << k.second;
    return out;
}

std::unique_ptr<SqlStatement> OdbcConnection::createStatement()
{
    return std::make_unique<OdbcStatement>(std::static_pointer_cast<OdbcCore>(FCore));
}

} // namespace db
