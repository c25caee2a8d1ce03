// Record counts and summary queries derived from list queries, and the host part of the server name.

#include "QoGenelU.h"

#include "Classes.h"
#include "DataSet.h"
#include "Field.h"
#include "IBCustomDataSet.h"
#include "IBSQL.h"
#include "QoAdQuery.h"
#include "QoIBQuery.h"

#include <QRegularExpression>

namespace {

bool countsLineStartsWith(const QString& Line, const QString& Word)
{
    return Line.left(8) == Word;
}

// Deletes the first line Matches accepts; at most one.
template <class Pred>
void countsDeleteFirst(TStringList& List, Pred Matches)
{
    for (int i = 0; i < List.Count(); ++i)
        if (Matches(List[i])) {
            List.Delete(i);
            return;
        }
}

// The summary form of FilterSQL with SelectSQL as its first line and EkSQL (when not blank) as its last.
void countsSumLines(qo::TDatabaseType Dialect, TStringList& Sql, const QString& SelectSQL, const QString& EkSQL)
{
    qo::QueryMathAyarlaBase(Dialect, Sql);
    if (Sql.Count() == 0)
        Sql.Add(SelectSQL);
    else
        Sql.Put(0, SelectSQL);
    if (!EkSQL.trimmed().isEmpty())
        Sql.Add(EkSQL);
}

// Line 0 of Sql (or a new line when it has none) := Line.
void countsPutFirst(TStringList& Sql, const QString& Line)
{
    if (Sql.Count() == 0)
        Sql.Add(Line);
    else
        Sql.Put(0, Line);
}

// The statement a Firebird dataset opens: a TQoIBQuery's SQL or a TIBDataSet's select SQL; empty for others.
QString countsSelectText(TIBCustomDataSet* Ds)
{
    if (auto* query = qobject_cast<TQoIBQuery*>(Ds))
        return query->SQL().Text();
    if (auto* dataSet = qobject_cast<TIBDataSet*>(Ds))
        return dataSet->SelectSQL().Text();
    return {};
}

} // namespace

namespace qo {

QString KPServer(const QString& DBServer)
{
    const qsizetype slash = DBServer.indexOf(QLatin1Char('\\'));
    return slash < 0 ? DBServer : DBServer.left(slash);
}

bool IsSQLFirst(const QString& SQLStr)
{
    return SQLStr.contains(QLatin1String(" FIRST ")) || SQLStr.contains(QLatin1String(" TOP ")) ||
           SQLStr.contains(QLatin1String("ROWS "));
}

QString QueryMathAyarlaBase(TDatabaseType DatabaseType, TStringList& SQLList)
{
    const QString text = SQLList.Text();
    const bool limited = text.contains(QLatin1String("FIRST ")) || text.contains(QLatin1String("ROWS ")) ||
                         text.contains(QLatin1String("TOP "));
    if (!limited) {
        countsDeleteFirst(SQLList, [](const QString& l) { return countsLineStartsWith(l, QStringLiteral("ORDER BY")); });
        countsDeleteFirst(SQLList, [](const QString& l) { return countsLineStartsWith(l, QStringLiteral("GROUP BY")); });
        // Only a clause line of its own: a condition that holds "DESC" (LIKE '%DESC%', DESCRIPTION) stays.
        static const QRegularExpression descClause(QStringLiteral(R"(^DESC(?![A-Za-z0-9_$]))"));
        countsDeleteFirst(SQLList, [](const QString& l) { return descClause.match(l.trimmed()).hasMatch(); });
    } else {
        SQLList.Insert(0, QStringLiteral("SELECT * FROM "));
        SQLList.Insert(1, QStringLiteral("( "));
        if (DatabaseType == dbtSQLServer && SQLList.Count() > 0 &&
            countsLineStartsWith(SQLList.Last(), QStringLiteral("ORDER BY")))
            SQLList.Delete(SQLList.Count() - 1);
        SQLList.Add(QStringLiteral(") MTH"));
    }
    return SQLList.Text();
}

QString KayitSayisiAlBase(TDatabaseType DatabaseType, const QString& SQLText, const QString& BlKoduField)
{
    if (SQLText.isEmpty())
        return SQLText;
    TStringList list;
    list.SetText(SQLText);
    const bool dropOrder = DatabaseType == dbtSQLServer
                               ? !SQLText.contains(QLatin1String(" TOP ")) && SQLText.contains(QLatin1String(" ORDER BY"))
                               : !SQLText.contains(QLatin1String(" FIRST ")) && !SQLText.contains(QLatin1String(" ROWS ")) &&
                                     SQLText.contains(QLatin1String("ORDER BY"));
    // A DESC line of its own belongs to the ORDER BY before it and goes with it (left alone it would end
    // the derived table's text in a syntax error).
    static const QRegularExpression descLine(QStringLiteral(R"(^DESC(?![A-Za-z0-9_$]))"));
    if (dropOrder)
        for (int i = list.Count() - 1; i >= 0; --i)
            if (list[i].left(8).trimmed() == QLatin1String("ORDER BY")) {
                if (i + 1 < list.Count() && descLine.match(list[i + 1].trimmed()).hasMatch())
                    list.Delete(i + 1);
                list.Delete(i);
            }
    if (list.Count() == 0)
        list.Add(QString());
    const QString first = list[0];
    const qsizetype from = first.indexOf(QLatin1String(" FROM "));
    list.Put(0, QStringLiteral("SELECT %1 %2").arg(BlKoduField, from < 0 ? QString() : first.mid(from + 1)));
    const qsizetype dot = BlKoduField.indexOf(QLatin1Char('.'));
    list.Insert(0, QStringLiteral("SELECT COUNT(CNT.%1) FROM (").arg(dot < 0 ? BlKoduField : BlKoduField.mid(dot + 1)));
    list.Add(QStringLiteral(") CNT"));
    return list.Text();
}

QString GetQuerySelectSQL(const TDataSet* Query)
{
    QString out;
    for (TField* f : Query->Fields()) {
        if (f->FieldKind() != fkData || f->Origin().trimmed().isEmpty())
            continue;
        const QString origin = f->Origin();
        const qsizetype dot = origin.indexOf(QLatin1Char('.'));
        const QString column = dot < 0 ? origin : origin.mid(dot + 1);
        out += origin;
        if (column != f->FieldName())
            out += QStringLiteral(" AS ") + f->FieldName();
        out += QLatin1Char(',');
    }
    out.chop(1);
    return out;
}

QString KayitSayisiSQL(const QString& TableName, const QString& BlKoduName, const QString& Sart)
{
    const QString prefix = !Sart.trimmed().isEmpty() && Sart.trimmed().left(5).toLower() != QLatin1String("where")
                               ? QStringLiteral("WHERE ")
                               : QString();
    return QStringLiteral("SELECT COUNT(%1) FROM %2 %3%4").arg(BlKoduName, TableName, prefix, Sart);
}

} // namespace qo

QString TQoGenelCmp::KPServer() const
{
    return qo::KPServer(FDBServer);
}

bool TQoGenelCmp::IsSQLFirst(const QString& SQLStr) const
{
    return qo::IsSQLFirst(SQLStr);
}

QString TQoGenelCmp::QueryMathAyarlaBase(TStringList& SQLList) const
{
    return qo::QueryMathAyarlaBase(qo::TDatabaseType(FDatabaseType), SQLList);
}

void TQoGenelCmp::QueryMathAyarla(TQoAdQuery* Query) const
{
    TStringList sql(Query->SQL());
    qo::QueryMathAyarlaBase(qo::TDatabaseType(FDatabaseType), sql);
    Query->SQL().Assign(sql);
}

QString TQoGenelCmp::KayitSayisiAlBase(const QString& SQLText, const QString& BlKoduField) const
{
    return qo::KayitSayisiAlBase(qo::TDatabaseType(FDatabaseType), SQLText, BlKoduField);
}

QString TQoGenelCmp::GetQuerySelectSQL(const TDataSet* aQuery) const
{
    return qo::GetQuerySelectSQL(aQuery);
}

int TQoGenelCmp::KayitSayisiAl2(TADCustomConnection* Connection, const QString& TableName, const QString& BlKoduName,
                               const QString& Sart, int ResultDefault)
{
    return SQLCalistir1(Connection, qo::KayitSayisiSQL(TableName, BlKoduName, Sart), ResultDefault, false, false).toInt();
}

int TQoGenelCmp::KayitSayisiAl1(TQoAdQuery* Ds, const QString& TableName, const QString& Kod)
{
    try {
        std::unique_ptr<TQoAdQuery> copy = QueryCreate(Ds->Connection(), QString(), false);
        TStringList sql(Ds->SQL());
        qo::QueryMathAyarlaBase(qo::TDatabaseType(FDatabaseType), sql);
        QString table = TableName, kod = Kod;
        if (qo::IsSQLFirst(sql.Text())) {
            table.clear();
            kod = QStringLiteral("*");
        }
        countsPutFirst(sql, QStringLiteral("SELECT COUNT(") + kod + QStringLiteral(") FROM ") + table);
        copy->SQL().Assign(sql);
        copy->Params().AssignValues(Ds->Params());
        copy->Open();
        return copy->Fields()[0]->AsInteger();
    } catch (const std::exception&) {
        return -1;
    }
}

void TQoGenelCmp::SQLSUM(TQoAdQuery* SumQ, TQoAdQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL)
{
    TStringList sql(FilterQ->SQL());
    countsSumLines(qo::TDatabaseType(FDatabaseType), sql, SelectSQL, EkSQL);
    SumQ->Close();
    SumQ->SQL().Assign(sql);
    SumQ->Params().AssignValues(FilterQ->Params());
    SumQ->Open();
}

void TQoGenelCmp::QueryMathAyarlaIB(TQoIBQuery* Query) const
{
    TStringList sql(Query->SQL());
    qo::QueryMathAyarlaBase(qo::TDatabaseType(FDatabaseType), sql);
    Query->SQL().Assign(sql);
}

void TQoGenelCmp::SQLSUMIB(TQoIBQuery* SumQ, TQoIBQuery* FilterQ, const QString& SelectSQL, const QString& EkSQL)
{
    TStringList sql(FilterQ->SQL());
    countsSumLines(qo::TDatabaseType(FDatabaseType), sql, SelectSQL, EkSQL);
    SumQ->Close();
    SumQ->SQL().Assign(sql);
    SumQ->Params().AssignValues(FilterQ->Params());
    SumQ->Open();
}

int TQoGenelCmp::KayitSayisiAlIB1(TIBCustomDataSet* Ds, const QString& TableName, const QString& Kod)
{
    try {
        std::unique_ptr<TQoIBQuery> copy = QueryCreateIB(Ds->Database(), QString(), false);
        TStringList sql;
        sql.SetText(countsSelectText(Ds));
        qo::QueryMathAyarlaBase(qo::TDatabaseType(FDatabaseType), sql);
        const QString table = qo::IsSQLFirst(sql.Text()) ? QString() : TableName;
        if (!sql.Text().contains(QLatin1String("FROM ("))) {
            countsPutFirst(sql, QStringLiteral("SELECT COUNT(") + Kod + QStringLiteral(") FROM ") + table);
        } else {
            sql.Insert(0, QStringLiteral("SELECT COUNT (%1) FROM (").arg(Kod));
            sql.Add(QStringLiteral(") CNT"));
        }
        copy->SQL().Assign(sql);
        if (auto* query = qobject_cast<TQoIBQuery*>(Ds))
            copy->Params().AssignValues(query->Params());
        copy->Open();
        return copy->Fields()[0]->AsInteger();
    } catch (const std::exception&) {
        return -1;
    }
}

int TQoGenelCmp::KayitSayisiAlIB2(TIBSQL* IBSQL, const QString& TableName, const QString& BlKoduName,
                                  const QString& Sart, int ResultDefault)
{
    return qo::SQLCalistirIB1(IBSQL, qo::KayitSayisiSQL(TableName, BlKoduName, Sart), ResultDefault, true, false).toInt();
}

qint64 TQoGenelCmp::KayitSayisiAlIB3(TIBCustomDataSet* Ds, const QString& BlKodu)
{
    auto* query = qobject_cast<TQoIBQuery*>(Ds);
    const QString text = KayitSayisiAlBase(countsSelectText(Ds), BlKodu);
    if (text.isEmpty())
        return -1;
    try {
        TQoIBQuery count;
        count.SetDatabase(Ds->Database());
        count.SetTransaction(Ds->Transaction());
        count.SQL().SetText(text);
        if (query)
            count.Params().AssignValues(query->Params());
        count.Open();
        return count.Fields()[0]->AsLargeInt();
    } catch (const std::exception&) {
        return -1;
    }
}
