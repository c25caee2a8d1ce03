#include "IBSQL.h"

#include "FbApi.h"
#include "DBTypes.h"
#include "Encoding.h"
#include "FbSqlda.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "SqlParams.h"
#include "SysUtils.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using db::FbColumn;
using db::FbType;
using db::FbVar;
using db::fb::Sqlda;
using db::fb::Status;
using db::fb::dbHandle;
using db::fb::trHandle;
using db::fb::variantToBcd;
using db::fb::variantToDouble;
using db::fb::variantToInt64;
using db::fb::variantToString;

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
    const QString serverText = FParamCheck ? db::replaceSqlParams(text, &names) : text;
    // A character the connection's code page lacks would reach the server as '?': the statement is refused.
    if (const QString lacking = db->UnstorableCharacter(serverText); !lacking.isEmpty())
        throw EIBClientError(QStringLiteral("SQL cümlesindeki \"%1\" karakteri veritabanına gönderilemez:\r\n%2")
                                 .arg(lacking, text.trimmed().left(200)));
    const QByteArray sqlBytes = db->EncodeText(serverText);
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
    for (int i = 0; i < n; ++i) {
        FColumns.append(db::fb::describeColumn(d->out.var(i), db));
        FFields.push_back(std::unique_ptr<FbVar>(new FbVar(this, i, false, FColumns.last().Alias)));
    }
    db::fb::allocateRow(d->out, d->outBuffer, d->outNulls);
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
    // Every value is checked before any is bound (a blob parameter is written while binding): a character the
    // connection's code page lacks would be stored as '?', a number text read by other rules than its field's.
    std::vector<QVariant> values(inputs);
    for (int j = 0; j < inputs; ++j)
        values[j] = db::fb::checkedValue(d->inDescribed[j], FParams[d->inputMap[j]]->FParamValue, db, paramPlace(j));
    db::fb::BoundInput bound;
    bound.data.resize(inputs);
    bound.nulls.resize(inputs);
    for (int j = 0; j < inputs; ++j) {
        XSQLVAR& var = d->in.var(j);
        var = d->inDescribed[j];
        db::fb::bindValue(var, bound.data[j], bound.nulls[j], values[j], db, FTransaction);
        var.sqldata = bound.data[j].data();
        var.sqlind = &bound.nulls[j];
    }
    XSQLDA* in = inputs ? d->in.get() : nullptr;

    // Through a UTF8 connection a parameter bound for a WIN1254 column is described as UTF8: the engine refuses
    // what that code page lacks. When one text parameter alone holds such a character, the refusal names it.
    const auto checkExecuted = [&](Status& st) {
        if (st.failed() && db::fb::statusHolds(st.v, isc_transliteration_failed)) {
            QString place, lacking;
            for (int j = 0; j < inputs; ++j) {
                const QString found = values[j].typeId() == QMetaType::QString
                                          ? rtl::firstNonCp1254(values[j].toString(), true) : QString();
                if (found.isEmpty())
                    continue;
                if (!place.isEmpty()) {
                    place.clear();
                    break;
                }
                place = paramPlace(j);
                lacking = found;
            }
            if (!place.isEmpty())
                throw EIBClientError(place + u' ' + db::UnstorableCharacterText(lacking));
        }
        db::fb::check(st);
    };
    Status st;
    const TIBSQLTypes type = statementType(d->stmtType);
    FRecordCount = 0;
    if (type == SQLSelect || type == SQLSelectForUpdate) {
        isc_dsql_execute(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in);
        checkExecuted(st);
        FCursorOpen = true;
        FBof = true;
        if (FGoToFirst)
            Next();
    } else if (type == SQLExecProcedure && d->out.count() > 0) {
        isc_dsql_execute2(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in, d->out.get());
        checkExecuted(st);
        std::fill(d->cached.begin(), d->cached.end(), 0);
        FRowValid = true;
        FBof = true;
        FRecordCount = 1;
    } else {
        isc_dsql_execute(&st, trHandle(FTransaction), d->stmt(), SQLDA_VERSION1, in);
        checkExecuted(st);
    }
}

QString TIBSQL::paramPlace(int J) const
{
    const QString& name = FParams[d->inputMap[J]]->FName;
    if (!name.isEmpty())
        return QStringLiteral("\"%1\" parametresindeki").arg(name);
    if (J < FPositionalNames.size() && !FPositionalNames[J].isEmpty())
        return QStringLiteral("\"%1\" parametresindeki").arg(FPositionalNames[J]);
    return QStringLiteral("%1. parametredeki").arg(J + 1);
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
    return db::fb::readColumn(d->out.var(i), d->handleDb, FTransaction);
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

void TIBSQL::ReadRow(db::PackedRowWriter& Row)
{
    QMutexLocker guard(&lock());
    Row.clear();
    const int n = FieldCount();
    for (int i = 0; i < n; ++i) {
        if (FRowValid)
            db::fb::packColumn(d->out.var(i), d->handleDb, FTransaction, Row);
        else
            Row.addNull();
    }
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
