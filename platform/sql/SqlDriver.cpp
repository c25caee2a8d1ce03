#include "SqlDriver.h"

#include "Bcd.h"
#include "Encoding.h"
#include "SqlParams.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace db {
namespace {

QString joinMessages(const QString& message, const QList<DiagnosticRecord>& records)
{
    if (!message.isEmpty() || records.isEmpty())
        return message;
    QStringList lines;
    for (const DiagnosticRecord& r : records)
        lines << r.Message;
    return lines.join(u'\n');
}

} // namespace

EDriverError::EDriverError(const QString& message, QList<DiagnosticRecord> records)
    : EDatabaseError(joinMessages(message, records)), FRecords(std::move(records))
{
}

QString EDriverError::SqlState() const
{
    return FRecords.isEmpty() ? QString() : FRecords.first().SqlState;
}

int EDriverError::NativeError() const
{
    return FRecords.isEmpty() ? 0 : FRecords.first().NativeError;
}

ColumnType columnTypeOf(const QVariant& value)
{
    if (!value.isValid())
        return ColumnType::Unknown;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ColumnType::SmallInt;
    case QMetaType::Int:
        return ColumnType::Integer;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ColumnType::LargeInt;
    case QMetaType::Float:
    case QMetaType::Double:
        return ColumnType::Float;
    case QMetaType::QString:
    case QMetaType::QChar:
        return ColumnType::WideString;
    case QMetaType::QByteArray:
        return ColumnType::Blob;
    case QMetaType::QDate:
        return ColumnType::Date;
    case QMetaType::QTime:
        return ColumnType::Time;
    case QMetaType::QDateTime:
        return ColumnType::DateTime;
    case QMetaType::QUuid:
        return ColumnType::Guid;
    default:
        if (value.metaType() == QMetaType::fromType<TBcd>())
            return ColumnType::Bcd;
        return ColumnType::Unknown;
    }
}

void ConnectionCore::requireOpen() const
{
    if (!isOpen())
        throw EInvalidOperation(QStringLiteral("The connection is not open"));
}

void ConnectionCore::releaseStatements() noexcept
{
    for (SqlStatement* st : Statements)
        st->release();
}

void ConnectionCore::endCursors(SqlStatement* Except, bool Raise)
{
    const std::vector<SqlStatement*> statements(Statements.begin(), Statements.end());
    for (SqlStatement* st : statements) {
        if (st == Except || !Statements.count(st) || !st->hasOpenCursor())
            continue;
        try {
            if (st->FCursorEnding)
                st->FCursorEnding();
        } catch (const std::exception& e) {
            if (Raise)
                throw;
            qWarning("Reading the rest of an open cursor failed: %s", e.what());
        }
        if (Statements.count(st))
            st->closeCursor();
    }
}

bool SqlConnection::isOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    return FCore->isOpen();
}

void SqlConnection::startTransaction()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    FCore->requireOpen();
    if (FCore->InTransaction)
        throw EInvalidOperation(QStringLiteral("A transaction is already active"));
    doStartTransaction();
    FCore->InTransaction = true;
}

namespace {
void requireTransaction(const ConnectionCore& core)
{
    core.requireOpen();
    if (!core.InTransaction)
        throw EInvalidOperation(QStringLiteral("No transaction is active"));
}
} // namespace

void SqlConnection::commit()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    requireTransaction(*FCore);
    FCore->endCursors(nullptr, true);
    doCommit();
    FCore->InTransaction = false;
}

void SqlConnection::commitRetaining()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    requireTransaction(*FCore);
    if (!retainingKeepsCursors())
        FCore->endCursors(nullptr, true);
    doCommitRetaining();
}

void SqlConnection::rollback()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    requireTransaction(*FCore);
    FCore->endCursors(nullptr, true);
    doRollback();
    FCore->InTransaction = false;
}

void SqlConnection::rollbackRetaining()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    requireTransaction(*FCore);
    if (!retainingKeepsCursors())
        FCore->endCursors(nullptr, true);
    doRollbackRetaining();
}

void SqlConnection::doRollbackRetaining()
{
    doRollback();
    FCore->InTransaction = false;
    doStartTransaction();
    FCore->InTransaction = true;
}

void SqlConnection::setIsolationLevel(IsolationLevel)
{
}

QStringList SqlConnection::primaryKeyColumns(const QString&)
{
    return {};
}

QString SqlConnection::unstorableCharacter(QStringView Text, const QString&, const QString&)
{
    return rtl::firstLoneSurrogate(Text);
}

QString SqlConnection::lengthRefusal(const QVariant&, const ColumnInfo&)
{
    return QString();
}

std::optional<QByteArray> SqlConnection::textAsBytes(QStringView, const ColumnInfo&)
{
    return std::nullopt;
}

std::optional<QString> SqlConnection::bytesAsText(QByteArrayView, const ColumnInfo&)
{
    return std::nullopt;
}

bool SqlConnection::inTransaction() const
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    return FCore->InTransaction;
}

std::unique_ptr<SqlStatement> SqlConnection::run(const QString& sql, const QVariantMap& params, bool& hasRows)
{
    auto st = createStatement();
    st->prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st->setParam(it.key(), it.value());
    hasRows = st->execute();
    return st;
}

QVariant SqlConnection::executeScalar(const QString& sql, const QVariantMap& params)
{
    ConnectionGuard guard(*this);
    bool hasRows = false;
    auto st = run(sql, params, hasRows);
    QVariantList row;
    if (!hasRows || !st->fetch(row) || row.isEmpty())
        return {};
    st->closeCursor();
    return row.first();
}

qint64 SqlConnection::execute(const QString& sql, const QVariantMap& params)
{
    ConnectionGuard guard(*this);
    bool hasRows = false;
    auto st = run(sql, params, hasRows);
    st->drainResults();
    return st->rowsAffected();
}

SqlStatement::SqlStatement(std::shared_ptr<ConnectionCore> core) : FCore(std::move(core))
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    FCore->Statements.insert(this);
}

bool SqlStatement::execute()
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    FCore->beforeExecute(this);
    return doExecute();
}

void SqlStatement::detach() noexcept
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    release();
    FCore->Statements.erase(this);
}

void SqlStatement::parseSql(const QString& sql)
{
    QStringList names;
    FDriverSql = replaceSqlParams(sql, &names);
    FParamNames = names;
    FParams.assign(size_t(names.size()), Param{});
    FColumns.clear();
    FRowsAffected = -1;
}

void SqlStatement::setParam(int index, const QVariant& value, ColumnType type)
{
    std::lock_guard<std::recursive_mutex> lock(FCore->Mutex);
    if (index < 0 || index >= int(FParams.size()))
        throw EInvalidArgument(QStringLiteral("Parameter index %1 out of range").arg(index));
    if (value.isValid() && columnTypeOf(value) == ColumnType::Unknown)
        throw EInvalidArgument(QStringLiteral("Parameter %1: values of type %2 cannot be bound")
                                   .arg(FParamNames[index], QLatin1String(value.typeName())));
    FParams[size_t(index)] = {value, type};
}

void SqlStatement::setParam(const QString& name, const QVariant& value, ColumnType type)
{
    bool found = false;
    for (int i = 0; i < FParamNames.size(); ++i) {
        if (QString::compare(FParamNames[i], name, Qt::CaseInsensitive) == 0) {
            setParam(i, value, type);
            found = true;
        }
    }
    if (!found)
        throw EInvalidArgument(QStringLiteral("Parameter '%1' not found").arg(name));
}

void SqlStatement::drainResults()
{
    closeCursor();
}

QList<QVariantList> SqlStatement::fetchAll()
{
    QList<QVariantList> rows;
    QVariantList row;
    while (fetch(row))
        rows.append(row);
    return rows;
}

} // namespace db
