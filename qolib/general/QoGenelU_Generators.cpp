// Generators and new codes: drawing the next key of a named counter, reading and setting counters.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "Field.h"
#include "IBDatabase.h"
#include "IBSQL.h"
#include "QoAdConnection.h"
#include "QoSqlQuote.h"

#include <QRegularExpression>

namespace {

void generatorsCheckName(const QString& Name)
{
    if (!qo::IsGeneratorName(Name))
        throw Exception(QStringLiteral("Geçersiz sayaç adı: %1").arg(Name));
}

qint64 generatorsCode(const QVariant& Value)
{
    bool ok = false;
    const qint64 code = Value.toLongLong(&ok);
    return ok ? code : -1;
}

} // namespace

namespace qo {

bool IsGeneratorName(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*$)"));
    static const QRegularExpression quoted(QStringLiteral(R"(^"(?:[^"]|"")+"$)"));
    return plain.match(Name).hasMatch() || quoted.match(Name).hasMatch();
}

QString NewKoduSQL(TDatabaseType DatabaseType, const QString& GenName, int Step)
{
    generatorsCheckName(GenName);
    if (DatabaseType == dbtFirebird)
        return QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(GenName).arg(Step);
    return QStringLiteral("DECLARE @GEN_VALUE2 BIGINT EXECUTE SP_GEN_ID @GEN_NAME=%1,@INCREMENT=%2,"
                          "@GEN_VALUE=@GEN_VALUE2 OUTPUT SELECT @GEN_VALUE2")
        .arg(QuoteSqlText(GenName, DatabaseType))
        .arg(Step);
}

QStringList GeneratorGetValueSQL(TDatabaseType DatabaseType, bool Sequences, const QString& GenName)
{
    generatorsCheckName(GenName);
    const QString quoted = QuoteSqlText(GenName, DatabaseType);
    if (DatabaseType == dbtFirebird)
        return {QStringLiteral("SELECT GEN_VALUE FROM SP_GEN_ID(%1, 0)").arg(quoted)};
    return {QStringLiteral("DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID %1, 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT").arg(quoted),
            Sequences ? QStringLiteral("SELECT CAST(CURRENT_VALUE AS BIGINT) FROM sys.sequences WHERE NAME=%1").arg(quoted)
                      : QStringLiteral("SELECT GEN_VALUE FROM GEN_IDT WHERE GEN_NAME=%1").arg(quoted)};
}

QStringList GeneratorSetValueSQL(TDatabaseType DatabaseType, bool Sequences, const QString& GenName,
                                 const QString& NewValue)
{
    generatorsCheckName(GenName);
    bool ok = false;
    const qint64 value = NewValue.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Geçersiz sayaç değeri: %1").arg(NewValue));
    const QString number = QString::number(value);
    const QString quoted = QuoteSqlText(GenName, DatabaseType);
    // SP_GEN_ID is called as the reading calls it, with an increment of 0: its increment need not have a default.
    if (DatabaseType == dbtFirebird)
        return {QStringLiteral("SELECT GEN_VALUE FROM SP_GEN_ID(%1, 0)").arg(quoted),
                QStringLiteral("SET GENERATOR %1 TO %2").arg(GenName, number)};
    return {QStringLiteral("DECLARE @GEN_VALUE2 BIGINT; EXEC SP_GEN_ID %1, 0, @GEN_VALUE = @GEN_VALUE2 OUTPUT").arg(quoted),
            Sequences ? QStringLiteral("ALTER SEQUENCE %1 RESTART WITH %2; SELECT NEXT VALUE FOR %1").arg(GenName, number)
                      : QStringLiteral("UPDATE GEN_IDT SET GEN_VALUE=%1 WHERE GEN_NAME=%2").arg(number, quoted)};
}

QString GeneratorSetValueStrSQL(TDatabaseType DatabaseType, bool Sequences, const QString& Table,
                                const QString& BlKodu, const QString& GenName)
{
    if (DatabaseType == dbtFirebird || Sequences)
        return {};
    return QStringLiteral("UPDATE GEN_IDT SET GEN_VALUE=(SELECT MAX(COALESCE(%1,0)) FROM %2) WHERE GEN_NAME=%3")
        .arg(BlKodu, Table, QuoteSqlText(GenName, DatabaseType));
}

} // namespace qo

qint64 TQoGenelCmp::NewKodu(TADCustomConnection* Connection, const QString& GeneratorName, int Step)
{
    return FDatabaseType == dbtFirebird ? NewKoduFB(Connection, Step, GeneratorName)
                                        : NewKoduMSSQL(Connection, Step, GeneratorName);
}

namespace {

// The next code of GenName in Dialect through SQLCalistir1; -1 for an invalid name and on any error.
qint64 generatorsDraw(TQoGenelCmp& Cmp, qo::TDatabaseType Dialect, TADCustomConnection* Connection, int Step,
                      const QString& GenName)
{
    if (!qo::IsGeneratorName(GenName))
        return -1;
    try {
        return generatorsCode(Cmp.SQLCalistir1(Connection, qo::NewKoduSQL(Dialect, GenName, Step), -1, false, false));
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

qint64 TQoGenelCmp::NewKoduFB(TADCustomConnection* Connection, int Step, const QString& GenName)
{
    return generatorsDraw(*this, qo::dbtFirebird, Connection, Step, GenName);
}

qint64 TQoGenelCmp::NewKoduMSSQL(TADCustomConnection* Connection, int Step, const QString& GenName)
{
    return generatorsDraw(*this, qo::dbtSQLServer, Connection, Step, GenName);
}

qint64 TQoGenelCmp::NewKoduFBIB(TIBDatabase* DataBase, TIBTransaction* Transaction, int Step, const QString& GenName)
{
    if (!qo::IsGeneratorName(GenName) || !DataBase || !Transaction)
        return -1;
    bool started = false;
    try {
        if (!DataBase->Connected())
            DataBase->Open();
        if (!Transaction->Active()) {
            Transaction->StartTransaction();
            started = true;
        }
        qint64 code = -1;
        {
            TIBSQL statement;
            statement.SetDatabase(DataBase);
            statement.SetTransaction(Transaction);
            statement.SQL().SetText(qo::NewKoduSQL(qo::dbtFirebird, GenName, Step));
            statement.ExecQuery();
            code = generatorsCode(statement.Value(0));
        }
        if (started)
            Transaction->Commit();
        return code;
    } catch (const std::exception&) {
        if (started && Transaction->Active()) {
            try {
                Transaction->Rollback();
            } catch (const std::exception&) {
            }
        }
        return -1;
    }
}

void TQoGenelCmp::NewKoduField(TADCustomConnection* Connection, TField* Field, const QString& GeneratorName)
{
    if (Field->IsNull())
        Field->SetAsLargeInt(NewKodu(Connection, GeneratorName, 1));
}

void TQoGenelCmp::NewKoduFieldIB(TIBTransaction* Transaction, TField* Field, const QString& GeneratorName)
{
    if (Field->IsNull())
        Field->SetAsLargeInt(NewKoduFBIB(Transaction->DefaultDatabase(), Transaction, 1, GeneratorName));
}

namespace {

// Whether the connection's SQL Server keeps counters as sequences (2012 and newer).
bool generatorsUseSequences(TQoGenelCmp& Cmp, QObject* Connection)
{
    return Cmp.GetMSSQLEngineVersion(Connection) > TQoGenelCmp::msDBEngVrs2008;
}

} // namespace

qint64 TQoGenelCmp::GeneratorGetValue(TADCustomConnection* aConnection, const QString& aGenName)
{
    const bool sequences = FDatabaseType == dbtSQLServer && generatorsUseSequences(*this, aConnection);
    QVariant value;
    for (const QString& sql : qo::GeneratorGetValueSQL(qo::TDatabaseType(FDatabaseType), sequences, aGenName))
        value = SQLCalistir1(aConnection, sql, 0, true, false);
    return value.toLongLong();
}

void TQoGenelCmp::GeneratorSetValue(TADCustomConnection* aConnection, const QString& aGenName, const QString& aNewValue)
{
    const bool sequences = FDatabaseType == dbtSQLServer && generatorsUseSequences(*this, aConnection);
    for (const QString& sql : qo::GeneratorSetValueSQL(qo::TDatabaseType(FDatabaseType), sequences, aGenName, aNewValue))
        SQLCalistir1(aConnection, sql, 0, true, false);
}

QString TQoGenelCmp::GeneratorSetValueStr(TQoAdConnection* aConnection, const QString& aTable, const QString& aBlKodu,
                                          const QString& aGenName)
{
    if (FDatabaseType == dbtFirebird)
        return {};
    return qo::GeneratorSetValueStrSQL(qo::dbtSQLServer, generatorsUseSequences(*this, aConnection), aTable, aBlKodu,
                                       aGenName);
}
