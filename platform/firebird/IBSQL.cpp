#include "IBSQL.h"

#include "FbApi.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "SqlParams.h"
#include "SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

using db::FbColumn;
using db::FbType;
using db::FbVar;
using db::fb::Status;

namespace {

// ISC_DATE counts days from 1858-11-17, whose Julian day number is 2400001.
constexpr qint64 kIscDateJulianOffset = 2400001;
constexpr int kTimeUnitsPerMs = 10; // ISC_TIME counts 1/10000 s
constexpr int kMaxTextParam = 32765;

// An XSQLDA with room for n columns, freed with the object.
class Sqlda {
public:
    explicit Sqlda(int n = 1) { resize(n); }
    void resize(int n)
    {
        n = std::max(n, 1);
        FBytes.assign(XSQLDA_LENGTH(n), 0);
        get()->version = SQLDA_VERSION1;
        get()->sqln = short(n);
    }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(FBytes.data()); }
    XSQLDA* operator->() { return get(); }
    int count() { return get()->sqld; }
    XSQLVAR& var(int i) { return get()->sqlvar[i]; }

private:
    std::vector<char> FBytes;
};

qint64 pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

FbType columnType(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_SHORT: return v.sqlscale ? FbType::Numeric : FbType::SmallInt;
    case SQL_LONG: return v.sqlscale ? FbType::Numeric : FbType::Integer;
    case SQL_INT64: return v.sqlscale ? FbType::Numeric : FbType::BigInt;
    case SQL_FLOAT: return FbType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FbType::Double;
    case SQL_TEXT: return FbType::Char;
    case SQL_VARYING: return FbType::VarChar;
    case SQL_BLOB: return v.sqlsubtype == isc_blob_text ? FbType::TextBlob : FbType::BinaryBlob;
    case SQL_TYPE_DATE: return FbType::Date;
    case SQL_TYPE_TIME: return FbType::Time;
    case SQL_TIMESTAMP: return FbType::Timestamp;
    case SQL_BOOLEAN: return FbType::Boolean;
    default: return FbType::Unknown;
    }
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + kIscDateJulianOffset);
}

QTime decodeTime(ISC_TIME t)
{
    return QTime::fromMSecsSinceStartOfDay(int(t / kTimeUnitsPerMs));
}

template <typename T>
T readAs(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
QByteArray bytesOf(const T& v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

bool isText(int sqltype)
{
    return sqltype == SQL_TEXT || sqltype == SQL_VARYING;
}

bool isExactNumber(int sqltype)
{
    return sqltype == SQL_SHORT || sqltype == SQL_LONG || sqltype == SQL_INT64;
}

bool isBcd(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<TBcd>();
}

bool isInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

TDateTime timeToDateTime(const QTime& t)
{
    return double(t.msecsSinceStartOfDay()) / MSecsPerDay;
}

// Digits after the decimal separator ('.' or ','), at most 18.
int fractionDigits(const QString& s)
{
    const qsizetype sep = std::max(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
    return sep < 0 ? 0 : int(std::min<qsizetype>(s.trimmed().size() - sep - 1, 18));
}

// --- conversions of the getters (the original client's rules) ---

QString variantToString(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return rtl::fromCp1254(v.toByteArray());
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return DateToStr(QDateToDateTime(v.toDate()));
    case QMetaType::QTime: return TimeToStr(timeToDateTime(v.toTime()));
    case QMetaType::QDateTime: return DateTimeToStr(QDateTimeToDateTime(v.toDateTime()));
    default: break;
    }
    if (isBcd(v))
        return v.value<TBcd>().ToString();
    return v.toString();
}

double variantToDouble(const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString: return StrToFloat(v.toString());
    case QMetaType::QByteArray: return StrToFloat(rtl::fromCp1254(v.toByteArray()));
    case QMetaType::QDate: return QDateToDateTime(v.toDate());
    case QMetaType::QTime: return timeToDateTime(v.toTime());
    case QMetaType::QDateTime: return QDateTimeToDateTime(v.toDateTime());
    default: break;
    }
    if (isBcd(v))
        return v.value<TBcd>().ToDouble();
    return v.toDouble();
}

qint64 variantToInt64(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (isInteger(v) || v.typeId() == QMetaType::Bool)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return StrToInt64(variantToString(v));
    if (isBcd(v)) {
        const TBcd b = v.value<TBcd>();
        return b.Unscaled / pow10(b.Scale); // truncates toward zero
    }
    return Trunc(variantToDouble(v));
}

TBcd variantToBcd(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (isBcd(v))
        return v.value<TBcd>();
    if (isInteger(v) || v.typeId() == QMetaType::Bool)
        return TBcd{v.toLongLong(), 0};
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = variantToString(v);
        if (auto b = TBcd::FromString(s, fractionDigits(s)))
            return *b;
        throw EConvertError(QStringLiteral("'%1' is not a valid BCD value").arg(s));
    }
    const double d = variantToDouble(v);
    const int intDigits = d == 0 ? 1 : int(std::floor(std::log10(std::fabs(d)))) + 1;
    return TBcd::FromDouble(d, std::clamp(15 - intDigits, 0, 18));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// FbColumn, FbVar

QMetaType FbColumn::metaType() const
{
    switch (Type) {
    case FbType::SmallInt:
    case FbType::Integer: return QMetaType::fromType<int>();
    case FbType::BigInt: return QMetaType::fromType<qint64>();
    case FbType::Numeric: return QMetaType::fromType<TBcd>();
    case FbType::Float:
    case FbType::Double: return QMetaType::fromType<double>();
    case FbType::Char:
    case FbType::VarChar: return isBinaryText() ? QMetaType::fromType<QByteArray>() : QMetaType::fromType<QString>();
    case FbType::TextBlob: return QMetaType::fromType<QString>();
    case FbType::BinaryBlob: return QMetaType::fromType<QByteArray>();
    case FbType::Date: return QMetaType::fromType<QDate>();
    case FbType::Time: return QMetaType::fromType<QTime>();
    case FbType::Timestamp: return QMetaType::fromType<QDateTime>();
    case FbType::Boolean: return QMetaType::fromType<bool>();
    case FbType::Unknown: break;
    }
    return {};
}

namespace db {

QVariant FbVar::AsVariant() const
{
    return FIsParam ? FParamValue : FOwner->Value(FIndex);
}

bool FbVar::IsNull() const
{
    return AsVariant().isNull();
}

QString FbVar::AsString() const
{
    return variantToString(AsVariant());
}

int FbVar::AsInteger() const
{
    return int(variantToInt64(AsVariant()));
}

qint64 FbVar::AsInt64() const
{
    return variantToInt64(AsVariant());
}

double FbVar::AsDouble() const
{
    return variantToDouble(AsVariant());
}

TDateTime FbVar::AsDateTime() const
{
    const QVariant v = AsVariant();
    if (v.typeId() == QMetaType::QString)
        return StrToDateTime(v.toString());
    return variantToDouble(v);
}

TBcd FbVar::AsBcd() const
{
    return variantToBcd(AsVariant());
}

bool FbVar::AsBoolean() const
{
    const QVariant v = AsVariant();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (SameText(s, QStringLiteral("True")))
            return true;
        if (SameText(s, QStringLiteral("False")))
            return false;
        return StrToInt64(s) != 0;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return variantToDouble(v) != 0;
}

QByteArray FbVar::AsBytes() const
{
    const QVariant v = AsVariant();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return rtl::toCp1254(variantToString(v));
}

void FbVar::SetValue(const QVariant& Value)
{
    if (!FIsParam)
        throw EIBClientError(QStringLiteral("The result column \"%1\" cannot be changed").arg(FName));
    FParamValue = Value;
}

void FbVar::SetAsDateTime(TDateTime Value)
{
    SetValue(DateTimeToQDateTime(Value));
}

} // namespace db

// ---------------------------------------------------------------------------------------------------
// TIBSQL

struct TIBSQL::Impl {
    isc_stmt_handle handle = 0;
    TIBDatabase* handleDb = nullptr; // the connection the handle belongs to
    bool prepared = false;
    QString preparedText;
    QString paramText; // the text the parameter list was made from
    int stmtType = 0;
    Sqlda out;
    Sqlda in;
    std::vector<XSQLVAR> inDescribed; // the input as the server described it (bind coerces a copy)
    std::vector<int> inputMap;        // input position -> index in FParams
    std::vector<char> outBuffer;
    std::vector<short> outNulls;
    std::vector<QVariant> rowCache;
    std::vector<char> cached;

    isc_stmt_handle* stmt() { return &handle; }
};

namespace {

isc_db_handle* dbHandle(TIBDatabase* db)
{
    return static_cast<isc_db_handle*>(db->Handle());
}

isc_tr_handle* trHandle(TIBTransaction* t)
{
    return static_cast<isc_tr_handle*>(t->Handle());
}

// A blob handle closed on every path.
class BlobHandle {
public:
    ~BlobHandle()
    {
        if (h) {
            Status st;
            isc_cancel_blob(&st, &h);
        }
    }
    void close()
    {
        Status st;
        isc_close_blob(&st, &h);
        db::fb::check(st);
        h = 0;
    }
    isc_blob_handle h = 0;
};

QByteArray readBlob(TIBDatabase* db, TIBTransaction* tr, ISC_QUAD id)
{
    if (!tr || !tr->Active())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
    BlobHandle blob;
    Status st;
    isc_open_blob2(&st, dbHandle(db), trHandle(tr), &blob.h, &id, 0, nullptr);
    db::fb::check(st);
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(&st, &blob.h, &got, sizeof segment, segment);
        if (rc == isc_segstr_eof)
            break;
        if (rc != 0 && rc != isc_segment)
            db::fb::check(st);
        data.append(segment, got);
    }
    blob.close();
    return data;
}

ISC_QUAD writeBlob(TIBDatabase* db, TIBTransaction* tr, const QByteArray& data)
{
    BlobHandle blob;
    ISC_QUAD id{};
    Status st;
    isc_create_blob2(&st, dbHandle(db), trHandle(tr), &blob.h, &id, 0, nullptr);
    db::fb::check(st);
    constexpr qsizetype kSegment = 32768;
    for (qsizetype pos = 0; pos < data.size(); pos += kSegment) {
        const qsizetype n = std::min(kSegment, data.size() - pos);
        isc_put_segment(&st, &blob.h, static_cast<unsigned short>(n), data.constData() + pos);
        db::fb::check(st);
    }
    blob.close();
    return id;
}

// Parameter storage for one execution: the coerced XSQLVARs point into it.
struct BoundInput {
    std::vector<QByteArray> data;
    std::vector<short> nulls;
};

void setText(XSQLVAR& var, QByteArray& storage, const QByteArray& bytes, int charset)
{
    if (bytes.size() > kMaxTextParam)
        throw EIBClientError(QStringLiteral("A text parameter is longer than %1 bytes").arg(kMaxTextParam));
    storage = bytes;
    var.sqltype = SQL_TEXT | 1;
    var.sqllen = short(bytes.size());
    var.sqlsubtype = short(charset);
    var.sqlscale = 0;
}

template <typename T>
void setNative(XSQLVAR& var, QByteArray& storage, int sqltype, T value, int scale = 0)
{
    storage = bytesOf(value);
    var.sqltype = short(sqltype | 1);
    var.sqllen = short(sizeof(T));
    var.sqlscale = short(scale);
    var.sqlsubtype = 0;
}

void setTimestamp(XSQLVAR& var, QByteArray& storage, const QDateTime& value)
{
    const QDateTime local = value.toLocalTime();
    ISC_TIMESTAMP ts{ISC_DATE(local.date().toJulianDay() - kIscDateJulianOffset),
                     ISC_TIME(local.time().msecsSinceStartOfDay()) * kTimeUnitsPerMs};
    setNative(var, storage, SQL_TIMESTAMP, ts);
}

// A text value for an exact or floating target: parsed here with either decimal separator (the server
// knows only '.'); when it is no number the server gets the text and reports the error itself.
bool bindNumberText(XSQLVAR& var, QByteArray& storage, const QString& text, int target)
{
    if (isExactNumber(target)) {
        const int scale = std::max(fractionDigits(text), int(-var.sqlscale));
        if (auto b = TBcd::FromString(text, std::min(scale, 18))) {
            setNative(var, storage, SQL_INT64, ISC_INT64(b->Unscaled), -b->Scale);
            return true;
        }
        return false;
    }
    if (target == SQL_FLOAT || target == SQL_DOUBLE || target == SQL_D_FLOAT) {
        bool ok = false;
        const double d = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
        if (ok)
            setNative(var, storage, SQL_DOUBLE, d);
        return ok;
    }
    return false;
}

void bindValue(XSQLVAR& var, QByteArray& storage, short& null, const QVariant& value, TIBDatabase* db, TIBTransaction* tr)
{
    const int target = var.sqltype & ~1;
    null = 0;
    if (value.isNull()) {
        null = -1;
        storage = QByteArray(std::max<int>(var.sqllen, 1) + 2, '\0');
        var.sqltype = short(target | 1);
        return;
    }
    if (target == SQL_BLOB) {
        // Sub-type and character set stay as described: the engine converts text blobs from the
        // connection's character set into the column's by them.
        const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                          : db->EncodeText(variantToString(value));
        storage = bytesOf(writeBlob(db, tr, bytes));
        var.sqltype = SQL_BLOB | 1;
        return;
    }
    const int textCharset = isText(target) ? var.sqlsubtype : 0;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString s = value.toString();
        if (!isText(target) && bindNumberText(var, storage, s, target))
            return;
        setText(var, storage, db->EncodeText(s), textCharset);
        return;
    }
    case QMetaType::QByteArray: setText(var, storage, value.toByteArray(), isText(target) ? textCharset : 1); return;
    case QMetaType::Bool:
        if (target == SQL_BOOLEAN)
            setNative(var, storage, SQL_BOOLEAN, FB_BOOLEAN(value.toBool() ? FB_TRUE : FB_FALSE));
        else
            setNative(var, storage, SQL_LONG, ISC_LONG(value.toBool() ? 1 : 0));
        return;
    case QMetaType::Double:
    case QMetaType::Float: setNative(var, storage, SQL_DOUBLE, value.toDouble()); return;
    case QMetaType::QDate:
        setNative(var, storage, SQL_TYPE_DATE, ISC_DATE(value.toDate().toJulianDay() - kIscDateJulianOffset));
        return;
    case QMetaType::QTime:
        setNative(var, storage, SQL_TYPE_TIME, ISC_TIME(value.toTime().msecsSinceStartOfDay()) * kTimeUnitsPerMs);
        return;
    case QMetaType::QDateTime: setTimestamp(var, storage, value.toDateTime()); return;
    default: break;
    }
    if (isInteger(value)) {
        if (target == SQL_BOOLEAN)
            setNative(var, storage, SQL_BOOLEAN, FB_BOOLEAN(value.toLongLong() ? FB_TRUE : FB_FALSE));
        else
            setNative(var, storage, SQL_INT64, ISC_INT64(value.toLongLong()));
        return;
    }
    if (isBcd(value)) {
        const TBcd b = value.value<TBcd>();
        setNative(var, storage, SQL_INT64, ISC_INT64(b.Unscaled), -b.Scale);
        return;
    }
    setText(var, storage, db->EncodeText(variantToString(value)), textCharset);
}

TIBSQL::TIBSQLTypes statementType(int infoType)
{
    return infoType >= 0 && infoType <= TIBSQL::SQLSetGenerator ? TIBSQL::TIBSQLTypes(infoType) : TIBSQL::SQLUnknown;
}

} // namespace

TIBSQL::TIBSQL(QObject* owner) : QObject(owner), d(std::make_unique<Impl>()) {}

TIBSQL::~TIBSQL()
{
    try {
        FreeHandle();
    } catch (const std::exception&) {
        // the handle goes with the connection
    }
    if (FTransaction)
        FTransaction->UnregisterStatement(this);
    if (d->handleDb)
        d->handleDb->UnregisterStatement(this);
}

TIBDatabase* TIBSQL::Database() const
{
    if (FDatabase)
        return FDatabase;
    return FTransaction ? FTransaction->DefaultDatabase() : nullptr;
}

QRecursiveMutex& TIBSQL::lock() const
{
    TIBDatabase* db = d->handleDb ? d->handleDb : Database();
    if (!db)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    return db->Lock();
}

void TIBSQL::SetDatabase(TIBDatabase* Value)
{
    if (Value == FDatabase)
        return;
    FreeHandle();
    FDatabase = Value;
}

void TIBSQL::SetTransaction(TIBTransaction* Value)
{
    if (Value == FTransaction)
        return;
    Close();
    if (FTransaction)
        FTransaction->UnregisterStatement(this);
    FTransaction = Value;
    if (Value)
        Value->RegisterStatement(this);
}

void TIBSQL::SetParamCheck(bool Value)
{
    if (Value == FParamCheck)
        return;
    Close();
    FParamCheck = Value;
    d->prepared = false;
    d->paramText.clear();
}

bool TIBSQL::Prepared() const
{
    return d->prepared && d->preparedText == FSQL.Text();
}

void TIBSQL::Prepare()
{
    QMutexLocker guard(&lock());
    TIBDatabase* db = Database();
    if (!db)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    db->CheckActive();
    if (!FTransaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    FTransaction->CheckInTransaction();
    const QString text = FSQL.Text();
    if (d->prepared && d->preparedText == text && d->handleDb == db)
        return;
    if (text.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("Empty SQL statement"));
    if (d->handle && d->handleDb != db)
        FreeHandle();
    Close();
    d->prepared = false;
    FColumns.clear();
    FFields.clear();
    d->rowCache.clear();
    d->cached.clear();

    Status st;
    if (!d->handle) {
        isc_dsql_allocate_statement(&st, dbHandle(db), d->stmt());
        db::fb::check(st);
        d->handleDb = db;
        db->RegisterStatement(this);
    }
    QStringList names;
    const QByteArray sqlBytes = db->EncodeText(FParamCheck ? db::replaceSqlParams(text, &names) : text);
    d->out.resize(16);
    isc_dsql_prepare(&st, trHandle(FTransaction), d->stmt(), 0, sqlBytes.constData(), 3, d->out.get());
    db::fb::check(st);
    if (d->out.count() > d->out->sqln) {
        d->out.resize(d->out.count());
        isc_dsql_describe(&st, d->stmt(), SQLDA_VERSION1, d->out.get());
        db::fb::check(st);
    }
    d->in.resize(8);
    isc_dsql_describe_bind(&st, d->stmt(), SQLDA_VERSION1, d->in.get());
    db::fb::check(st);
    if (d->in.count() > d->in->sqln) {
        d->in.resize(d->in.count());
        isc_dsql_describe_bind(&st, d->stmt(), SQLDA_VERSION1, d->in.get());
        db::fb::check(st);
    }
    const char typeItem[] = {isc_info_sql_stmt_type};
    char info[16] = {};
    isc_dsql_sql_info(&st, d->stmt(), sizeof typeItem, typeItem, sizeof info, info);
    db::fb::check(st);
    d->stmtType = info[0] == isc_info_sql_stmt_type ? int(db::fb::readInt(info + 3, int(db::fb::readInt(info + 1, 2)))) : 0;

    // Result columns and their row buffer.
    const int n = d->out.count();
    FColumns.clear();
    FFields.clear();
    std::vector<size_t> offsets(n);
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = d->out.var(i);
        const int type = v.sqltype & ~1;
        FbColumn c;
        c.Name = db->DecodeText(QByteArrayView(v.sqlname, std::max<short>(v.sqlname_length, 0)));
        c.Alias = db->DecodeText(QByteArrayView(v.aliasname, std::max<short>(v.aliasname_length, 0)));
        c.Relation = db->DecodeText(QByteArrayView(v.relname, std::max<short>(v.relname_length, 0)));
        c.Owner = db->DecodeText(QByteArrayView(v.ownname, std::max<short>(v.ownname_length, 0)));
        c.Type = columnType(v);
        c.SqlType = type;
        c.SubType = v.sqlsubtype;
        c.Scale = c.Type == FbType::Numeric ? -v.sqlscale : 0;
        c.Length = v.sqllen;
        c.Nullable = (v.sqltype & 1) != 0;
        if (isText(type)) {
            c.CharSet = v.sqlsubtype & 0xFF;
            c.Size = c.CharSet == 1 ? v.sqllen : v.sqllen / db->BytesPerChar();
        } else if (c.Type == FbType::TextBlob) {
            c.CharSet = v.sqlscale;
        }
        FColumns.append(c);
        FFields.push_back(std::unique_ptr<FbVar>(new FbVar(this, i, false, c.Alias)));
        offsets[i] = total;
        total += (size_t(v.sqllen) + (type == SQL_VARYING ? 2 : 0) + 7) & ~size_t(7);
    }
    d->outBuffer.assign(std::max<size_t>(total, 1), 0);
    d->outNulls.assign(std::max(n, 1), 0);
    for (int i = 0; i < n; ++i) {
        d->out.var(i).sqldata = d->outBuffer.data() + offsets[i];
        d->out.var(i).sqlind = &d->outNulls[i];
    }
    d->rowCache.assign(n, QVariant());
    d->cached.assign(n, 0);

    // Parameters: every "?" of the server's text maps to one entry of FParams.
    const int inputs = d->in.count();
    d->inDescribed.assign(d->in->sqlvar, d->in->sqlvar + inputs);
    if (!names.isEmpty() && names.size() != inputs)
        throw EIBClientError(QStringLiteral("Named (:NAME) and positional (?) parameters cannot be mixed"));
    if (names.isEmpty()) {
        std::vector<std::unique_ptr<FbVar>> params;
        for (int j = 0; j < inputs; ++j) {
            params.push_back(std::unique_ptr<FbVar>(new FbVar(this, j, true, QString())));
            if (d->paramText == text && j < int(FParams.size()))
                params.back()->FParamValue = FParams[j]->FParamValue;
        }
        FParams = std::move(params);
        d->paramText = text;
    } else {
        ensureParams();
    }
    d->inputMap.assign(inputs, 0);
    for (int j = 0; j < int(names.size()); ++j)
        for (int k = 0; k < int(FParams.size()); ++k)
            if (QString::compare(FParams[k]->FName, names[j], Qt::CaseInsensitive) == 0) {
                d->inputMap[j] = k;
                break;
            }
    if (names.isEmpty())
        for (int j = 0; j < inputs; ++j)
            d->inputMap[j] = j;

    d->prepared = true;
    d->preparedText = text;
}

void TIBSQL::FreeHandle()
{
    if (!d->handle) {
        d->prepared = false;
        return;
    }
    TIBDatabase* db = d->handleDb;
    QMutexLocker guard(&db->Lock());
    Close();
    Status st;
    isc_dsql_free_statement(&st, d->stmt(), DSQL_drop);
    d->handle = 0;
    d->prepared = false;
    d->handleDb = nullptr;
    db->UnregisterStatement(this);
}

TIBSQL::TIBSQLTypes TIBSQL::SQLType()
{
    QMutexLocker guard(&lock());
    if (!Prepared())
        Prepare();
    return statementType(d->stmtType);
}

void TIBSQL::checkCurrentText()
{
    if (!Prepared())
        Prepare();
}

void TIBSQL::ExecQuery()
{
    QMutexLocker guard(&lock());
    checkCurrentText();
    TIBDatabase* db = Database();
    db->CheckActive();
    FTransaction->CheckInTransaction();
    Close();

    const int inputs = d->in.count();
    BoundInput bound;
    bound.data.resize(inputs);
    bound.nulls.resize(inputs);
    for (int j = 0; j < inputs; ++j) {
        XSQLVAR& var = d->in.var(j);
        var = d->inDescribed[j];
        bindValue(var, bound.data[j], bound.nulls[j], FParams[d->inputMap[j]]->FParamValue, db, FTransaction);
        var.sqldata = bound.data[j].data();
        var.sqlind = &bound.nulls[j];
    }
    XSQLDA* in = inputs ? d->in.get() : nullptr;

    Status st;
    const TIBSQLTypes type = statementType(d->stmtType);
    FRecordCount = 0;
    if (type == SQLSelect || type == SQLSelectForUpdate) {
        isc_dsql_execute(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in);
        db::fb::check(st);
        FCursorOpen = true;
        FBof = true;
        if (FGoToFirst)
            Next();
    } else if (type == SQLExecProcedure && d->out.count() > 0) {
        isc_dsql_execute2(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in, d->out.get());
        db::fb::check(st);
        std::fill(d->cached.begin(), d->cached.end(), 0);
        FRowValid = true;
        FBof = true;
        FRecordCount = 1;
    } else {
        isc_dsql_execute(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in);
        db::fb::check(st);
    }
}

bool TIBSQL::Next()
{
    QMutexLocker guard(&lock());
    if (!FCursorOpen) {
        setRowInvalid();
        return false;
    }
    Status st;
    const ISC_STATUS rc = isc_dsql_fetch(&st, d->stmt(), SQLDA_VERSION1, d->out.get());
    if (rc == 100) {
        setRowInvalid();
        FBof = false;
        return false;
    }
    db::fb::check(st);
    std::fill(d->cached.begin(), d->cached.end(), 0);
    FBof = FRecordCount == 0;
    FRowValid = true;
    ++FRecordCount;
    return true;
}

void TIBSQL::setRowInvalid()
{
    FRowValid = false;
    std::fill(d->cached.begin(), d->cached.end(), 0);
}

void TIBSQL::Close()
{
    TIBDatabase* db = d->handleDb ? d->handleDb : Database();
    if (!db) {
        FCursorOpen = false;
        setRowInvalid();
        return;
    }
    QMutexLocker guard(&db->Lock());
    if (FCursorOpen && d->handle) {
        Status st;
        isc_dsql_free_statement(&st, d->stmt(), DSQL_close); // fails only when the cursor is gone already
    }
    FCursorOpen = false;
    FBof = false;
    setRowInvalid();
}

qint64 TIBSQL::RowsAffected()
{
    QMutexLocker guard(&lock());
    if (!d->handle || !d->prepared)
        return -1;
    const TIBSQLTypes type = statementType(d->stmtType);
    if (type != SQLInsert && type != SQLUpdate && type != SQLDelete && type != SQLExecProcedure)
        return -1;
    const char items[] = {isc_info_sql_records};
    char info[64] = {};
    Status st;
    isc_dsql_sql_info(&st, d->stmt(), sizeof items, items, sizeof info, info);
    db::fb::check(st);
    if (info[0] != isc_info_sql_records)
        return -1;
    qint64 inserted = 0, updated = 0, deleted = 0;
    const char* p = info + 3;
    const char* end = info + sizeof info;
    while (p + 3 <= end && *p != isc_info_end) {
        const int item = *p;
        const int len = int(db::fb::readInt(p + 1, 2));
        if (p + 3 + len > end)
            break;
        const qint64 value = db::fb::readInt(p + 3, len);
        if (item == isc_info_req_insert_count)
            inserted = value;
        else if (item == isc_info_req_update_count)
            updated = value;
        else if (item == isc_info_req_delete_count)
            deleted = value;
        p += 3 + len;
    }
    switch (type) {
    case SQLInsert: return inserted;
    case SQLUpdate: return updated;
    case SQLDelete: return deleted;
    default: return inserted + updated + deleted;
    }
}

const FbColumn& TIBSQL::Column(int Index) const
{
    if (Index < 0 || Index >= FColumns.size())
        throw EIBClientError(QStringLiteral("Column index %1 out of range").arg(Index));
    return FColumns[Index];
}

int TIBSQL::FieldIndex(const QString& Name) const
{
    for (int i = 0; i < FColumns.size(); ++i)
        if (QString::compare(FColumns[i].Alias, Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

FbVar& TIBSQL::Fields(int Index)
{
    if (Index < 0 || Index >= int(FFields.size()))
        throw EIBClientError(QStringLiteral("Column index %1 out of range").arg(Index));
    return *FFields[Index];
}

FbVar& TIBSQL::FieldByName(const QString& Name)
{
    const int i = FieldIndex(Name);
    if (i < 0)
        throw EIBClientError(QStringLiteral("Field \"%1\" not found").arg(Name));
    return *FFields[i];
}

QVariant TIBSQL::columnValue(int i)
{
    XSQLVAR& v = d->out.var(i);
    if ((v.sqltype & 1) && *v.sqlind < 0)
        return {};
    const char* p = v.sqldata;
    const int scale = -v.sqlscale;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        const short x = readAs<short>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(int(x));
    }
    case SQL_LONG: {
        const ISC_LONG x = readAs<ISC_LONG>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(int(x));
    }
    case SQL_INT64: {
        const ISC_INT64 x = readAs<ISC_INT64>(p);
        return scale ? QVariant::fromValue(TBcd{x, scale}) : QVariant(qint64(x));
    }
    case SQL_FLOAT: return double(readAs<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return readAs<double>(p);
    case SQL_TEXT:
        if ((v.sqlsubtype & 0xFF) == 1)
            return QByteArray(p, v.sqllen);
        return Database()->DecodeText(QByteArrayView(p, v.sqllen));
    case SQL_VARYING: {
        const int len = readAs<unsigned short>(p);
        if ((v.sqlsubtype & 0xFF) == 1)
            return QByteArray(p + 2, len);
        return Database()->DecodeText(QByteArrayView(p + 2, len));
    }
    case SQL_BLOB: {
        const QByteArray data = readBlob(d->handleDb, FTransaction, readAs<ISC_QUAD>(p));
        if (v.sqlsubtype == isc_blob_text)
            return Database()->DecodeText(data);
        return data;
    }
    case SQL_TYPE_DATE: return decodeDate(readAs<ISC_DATE>(p));
    case SQL_TYPE_TIME: return decodeTime(readAs<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const ISC_TIMESTAMP ts = readAs<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return readAs<FB_BOOLEAN>(p) != FB_FALSE;
    default: return {};
    }
}

QVariant TIBSQL::Value(int Index)
{
    QMutexLocker guard(&lock());
    if (Index < 0 || Index >= FieldCount())
        throw EIBClientError(QStringLiteral("Column index %1 out of range").arg(Index));
    if (!FRowValid)
        return {};
    if (!d->cached[Index]) {
        d->rowCache[Index] = columnValue(Index);
        d->cached[Index] = 1;
    }
    return d->rowCache[Index];
}

void TIBSQL::ReadRow(QVariant* Values)
{
    QMutexLocker guard(&lock());
    const int n = FieldCount();
    for (int i = 0; i < n; ++i)
        Values[i] = FRowValid ? columnValue(i) : QVariant();
}

void TIBSQL::ReadRow(QList<QVariant>& Values)
{
    Values.resize(FieldCount());
    ReadRow(Values.data());
}

void TIBSQL::ensureParams()
{
    const QString text = FSQL.Text();
    if (d->paramText == text)
        return;
    const QStringList names = FParamCheck ? db::sqlParamNames(text) : QStringList();
    if (names.isEmpty()) {
        Prepare(); // positional parameters: the server counts them
        return;
    }
    std::vector<std::unique_ptr<FbVar>> params;
    for (int i = 0; i < int(names.size()); ++i) {
        params.push_back(std::unique_ptr<FbVar>(new FbVar(this, i, true, names[i])));
        for (const auto& old : FParams)
            if (QString::compare(old->FName, names[i], Qt::CaseInsensitive) == 0)
                params.back()->FParamValue = old->FParamValue;
    }
    FParams = std::move(params);
    d->paramText = text;
}

int TIBSQL::ParamCount()
{
    ensureParams();
    return int(FParams.size());
}

QStringList TIBSQL::ParamNames()
{
    ensureParams();
    QStringList names;
    for (const auto& p : FParams)
        names << p->FName;
    return names;
}

FbVar& TIBSQL::Params(int Index)
{
    ensureParams();
    if (Index < 0 || Index >= int(FParams.size()))
        throw EIBClientError(QStringLiteral("Parameter index %1 out of range").arg(Index));
    return *FParams[Index];
}

FbVar& TIBSQL::ParamByName(const QString& Name)
{
    ensureParams();
    for (const auto& p : FParams)
        if (QString::compare(p->FName, Name, Qt::CaseInsensitive) == 0)
            return *p;
    throw EIBClientError(QStringLiteral("Parameter \"%1\" not found").arg(Name));
}

void TIBSQL::TransactionEnding()
{
    Close();
}

void TIBSQL::DatabaseClosing()
{
    FreeHandle();
}

void TIBSQL::TransactionDestroyed()
{
    Close();
    FTransaction = nullptr;
}

void TIBSQL::DatabaseDestroyed()
{
    d->handle = 0;
    d->handleDb = nullptr;
    d->prepared = false;
    FCursorOpen = false;
    setRowInvalid();
    FDatabase = nullptr;
}
