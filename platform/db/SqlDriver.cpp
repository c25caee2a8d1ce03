#include "SqlDriver.h"

#include "Bcd.h"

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
    : Exception(joinMessages(message, records)), FRecords(std::move(records))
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

QVariant SqlConnection::executeScalar(const QString& sql, const QVariantMap& params)
{
    ConnectionGuard guard(*this);
    auto st = createStatement();
    st->prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st->setParam(it.key(), it.value());
    if (!st->execute())
        return {};
    QVariantList row;
    QVariant result;
    if (st->fetch(row) && !row.isEmpty())
        result = row.first();
    st->closeCursor();
    return result;
}

qint64 SqlConnection::execute(const QString& sql, const QVariantMap& params)
{
    ConnectionGuard guard(*this);
    auto st = createStatement();
    st->prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st->setParam(it.key(), it.value());
    if (st->execute())
        st->closeCursor();
    return st->rowsAffected();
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

QList<QVariantList> SqlStatement::fetchAll()
{
    QList<QVariantList> rows;
    QVariantList row;
    while (fetch(row))
        rows.append(row);
    return rows;
}

} // namespace db
