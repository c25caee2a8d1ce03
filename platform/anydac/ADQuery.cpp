#include "ADQuery.h"

#include "Field.h"
#include "FirebirdSqlConnection.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {

bool querySameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct FieldType {
    TFieldType Type = ftWideString;
    int Size = 0;
    int Precision = 0;
};

// The field type of a column; a column of no known type takes the kind of its first non-null value.
FieldType fieldTypeOf(const db::ColumnInfo& c, const std::vector<QVariantList>& rows, int column)
{
    using db::ColumnType;
    const int size = int(std::min<qint64>(c.Size, std::numeric_limits<int>::max()));
    switch (c.Type) {
    case ColumnType::Boolean: return {ftBoolean};
    case ColumnType::SmallInt: return {ftSmallint};
    case ColumnType::Integer: return {ftInteger};
    case ColumnType::LargeInt: return {ftLargeint};
    case ColumnType::Float: return {ftFloat};
    case ColumnType::Bcd: return {c.Precision > 18 ? ftFMTBcd : ftBCD, c.Scale, c.Precision};
    case ColumnType::String: return {c.FixedLength ? ftFixedChar : ftString, size};
    case ColumnType::WideString: return {c.FixedLength ? ftFixedWideChar : ftWideString, size};
    case ColumnType::Memo: return {ftMemo};
    case ColumnType::WideMemo: return {ftWideMemo};
    case ColumnType::Bytes: return {c.FixedLength ? ftBytes : ftVarBytes, size};
    case ColumnType::Blob: return {ftBlob};
    case ColumnType::Date: return {ftDate};
    case ColumnType::Time: return {ftTime};
    case ColumnType::DateTime: return {ftDateTime};
    case ColumnType::Guid: return {ftGuid, 38};
    case ColumnType::Unknown: break;
    }
    for (const QVariantList& row : rows) {
        const QVariant& v = row.at(column);
        if (db::isNull(v))
            continue;
        switch (db::columnTypeOf(v)) {
        case ColumnType::Boolean: return {ftBoolean};
        case ColumnType::SmallInt:
        case ColumnType::Integer:
        case ColumnType::LargeInt: return {ftLargeint};
        case ColumnType::Float: return {ftFloat};
        case ColumnType::Bcd: return {ftFMTBcd, 18, 38};
        case ColumnType::Blob: return {ftBlob};
        case ColumnType::Date: return {ftDate};
        case ColumnType::Time: return {ftTime};
        case ColumnType::DateTime: return {ftDateTime};
        default: return {ftWideString};
        }
    }
    return {ftWideString};
}

db::ColumnType hintOf(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftFixedChar: return db::ColumnType::String;
    case ftWideString:
    case ftFixedWideChar: return db::ColumnType::WideString;
    case ftMemo:
    case ftFmtMemo: return db::ColumnType::Memo;
    case ftWideMemo: return db::ColumnType::WideMemo;
    case ftBytes:
    case ftVarBytes: return db::ColumnType::Bytes;
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary: return db::ColumnType::Blob;
    default: return db::ColumnType::Unknown;
    }
}

bool isLongHint(db::ColumnType t)
{
    return t == db::ColumnType::Memo || t == db::ColumnType::WideMemo || t == db::ColumnType::Blob;
}

bool isIntegerType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftAutoInc || t == ftWord;
}

// An identifier as the statement needs it: bare when plain, else quoted for the driver. SQLite always gets
// it quoted (its quoted names still compare without regard to case), so that a column named by an SQL
// word (ORDER, NOT) can be written.
QString quotedName(const QString& name, const QString& driver)
{
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*$)"));
    const bool ib = querySameText(driver, QStringLiteral("IB"));
    const bool sqlite = querySameText(driver, QStringLiteral("SQLite"));
    if (!sqlite && plain.match(name).hasMatch() && (!ib || name == name.toUpper()))
        return name;
    if (querySameText(driver, QStringLiteral("MSSQL")))
        return u'[' + QString(name).replace(u']', QLatin1String("]]")) + u']';
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = db::isNull(a), nb = db::isNull(b);
    if (na || nb)
        return na == nb;
    return a == b;
}

// Orders rows by the index's fields (their definitions' columns), stably.
void sortRows(std::vector<QVariantList>& rows, const TFieldDefs& defs, const TADIndex& index)
{
    struct Key {
        int Column;
        db::ValueClass Class;
    };
    std::vector<Key> keys;
    for (const QString& part : index.Fields.split(u';')) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const int column = defs.IndexOf(name);
        if (column < 0)
            DatabaseError(QString(QLatin1String(db::msg::FieldNotFound)).arg(name));
        keys.push_back({column, db::valueClassOf(defs[column].DataType())});
    }
    if (keys.empty())
        return;
    const bool noCase = index.Options & soNoCase;
    const bool descending = index.Options & soDescending;
    const std::size_t k = keys.size();
    std::vector<QVariant> values(rows.size() * k);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < k; ++j)
            values[i * k + j] = db::comparableValue(keys[j].Class, rows[i].at(keys[j].Column),
                                                    noCase && keys[j].Class == db::ValueClass::Text);
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < k; ++j) {
            const int c = db::compareComparable(keys[j].Class, values[a * k + j], values[b * k + j]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<QVariantList> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

TADQuery::TADQuery(QObject* AOwner) : TDataSet(AOwner)
{
    FSQL.OnChange = [this](QObject*) { sqlChanged(); };
}

TADQuery::~TADQuery()
{
    FStatement.reset(); // releases an open cursor
}

void TADQuery::SetConnection(TADConnection* Value)
{
    if (Value == FConnection)
        return;
    Close();
    FStatement.reset();
    FConnection = Value;
}

TADConnection& TADQuery::connection()
{
    if (!FConnection)
        DatabaseError(QStringLiteral("Connection not assigned"), this);
    return *FConnection;
}

void TADQuery::sqlChanged()
{
    Close();
    FStatement.reset();
    FPreparedText.clear();
    if (!FResourceOptions.ParamCreate)
        return;
    const QString text = FSQL.Text();
    if (db::isPsqlModuleText(text))
        FParams.Clear();
    else
        FParams.ParseSQL(text, true);
}

db::SqlStatement& TADQuery::statement()
{
    TADConnection& c = connection();
    if (!c.Connected())
        c.Open();
    const QString text = FSQL.Text();
    if (!FStatement || FStatementGeneration != c.ConnectionGeneration() || FPreparedText != text) {
        FStatement.reset();
        FStatement = newStatement();
    }
    return *FStatement;
}

std::unique_ptr<db::SqlStatement> TADQuery::newStatement()
{
    TADConnection& c = connection();
    if (!c.Connected())
        c.Open();
    const QString text = FSQL.Text();
    if (Trim(text).isEmpty())
        DatabaseError(QStringLiteral("The SQL text is empty"), this);
    std::unique_ptr<db::SqlStatement> st = c.Driver().createStatement();
    st->prepare(text);
    FStatementGeneration = c.ConnectionGeneration();
    FPreparedText = text;
    return st;
}

void TADQuery::Prepare()
{
    db::ADConnectionGuard guard(connection());
    statement();
}

void TADQuery::Unprepare()
{
    if (Active())
        FetchAll(); // the statement's cursor goes
    FStatement.reset();
    FPreparedText.clear();
}

bool TADQuery::Prepared() const
{
    return FStatement && FConnection && FStatementGeneration == FConnection->ConnectionGeneration() &&
           FPreparedText == FSQL.Text() && FConnection->Connected();
}

bool TADQuery::execute(bool forOpen, std::unique_ptr<db::SqlStatement>* Fresh)
{
    for (int times = 1;; ++times) {
        try {
            if (Fresh && !*Fresh)
                *Fresh = newStatement();
            db::SqlStatement& st = Fresh ? **Fresh : statement();
            const QStringList& names = st.paramNames();
            for (int i = 0; i < names.size(); ++i) {
                TParam* p = FParams.FindParam(names[i]);
                if (!p)
                    DatabaseError(QString(QLatin1String(db::msg::ParameterNotFound)).arg(names[i]), this);
                st.setParam(i, p->Value(), hintOf(p->DataType()));
            }
            const bool rows = st.execute();
            FRowsAffected = st.rowsAffected();
            return rows;
        } catch (const EAbort&) {
            throw;
        } catch (Exception& e) {
            TADErrorAction action = eaDefault;
            if (OnExecuteError)
                OnExecuteError(this, times, 0, e, action);
            if (action == eaRetry)
                continue;
            if (!forOpen && (action == eaSkip || action == eaApplied || action == eaExitSuccess))
                return false;
            throw;
        }
    }
}

std::vector<QVariantList> TADQuery::readRows(db::SqlStatement& Statement, int Count, bool& More)
{
    const qsizetype n = FColumns.size();
    std::vector<QVariantList> rows;
    QVariantList row;
    More = true;
    for (row.reserve(n); Count < 0 || int(rows.size()) < Count; row.reserve(n)) {
        if (!Statement.fetch(row)) {
            More = false;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TADQuery::describe(const std::vector<QVariantList>& Rows)
{
    FieldDefs().Clear();
    for (qsizetype i = 0; i < FColumns.size(); ++i) {
        const db::ColumnInfo& c = FColumns[i];
        QString name = c.Name.isEmpty() ? QStringLiteral("COLUMN%1").arg(i + 1) : c.Name;
        if (FieldDefs().IndexOf(name) >= 0) {
            int suffix = 1;
            while (FieldDefs().IndexOf(name + u'_' + QString::number(suffix)) >= 0)
                ++suffix;
            name += u'_' + QString::number(suffix);
        }
        const FieldType t = fieldTypeOf(c, Rows, int(i));
        TFieldDef& def = FieldDefs().Add(name, t.Type, t.Size, false);
        if (t.Precision > 0)
            def.SetPrecision(t.Precision);
    }
}

const TADIndex* TADQuery::activeIndex() const
{
    if (FIndexName.isEmpty())
        return nullptr;
    for (const TADIndex& index : FIndexes)
        if (index.Active && querySameText(index.Name, FIndexName))
            return &index;
    return nullptr;
}

void TADQuery::addRows(std::vector<QVariantList>& Rows)
{
    if (const TADIndex* index = activeIndex())
        sortRows(Rows, FieldDefs(), *index);
    ReserveRecords(Rows.size());
    for (QVariantList& r : Rows)
        AddLoadedRecord(std::move(r));
}

void TADQuery::InternalOpen()
{
    db::ADConnectionGuard guard(connection());
    if (!execute(true))
        DatabaseError(QStringLiteral("The command returns no result set"), this);
    db::SqlStatement& st = *FStatement;
    FColumns = st.columns();
    SetFetchPacketSize(FFetchOptions.RowsetSize > 0 ? FFetchOptions.RowsetSize : DefaultFetchPacketSize);
    // An index orders every row; the first packet tells the kinds of columns the driver cannot name.
    bool more = true;
    std::vector<QVariantList> rows = readRows(st, activeIndex() ? -1 : FetchPacketSize(), more);
    describe(rows);
    addRows(rows);
    if (more && (FFetchOptions.Mode == fmAll || FFetchOptions.Mode == fmExactRecsMax))
        more = InternalFetch(-1);
    if (more) // the connection must end the cursor: what it still holds is read first
        st.setCursorEndingHandler([this] { FetchAll(); });
    SetRowsPending(more);
}

bool TADQuery::InternalFetch(int Count)
{
    if (!FStatement || !FStatement->hasOpenCursor())
        return false;
    db::ADConnectionGuard guard(connection());
    db::SqlStatement& st = *FStatement;
    const qsizetype n = FColumns.size();
    QVariantList row;
    try {
        for (int i = 0; Count < 0 || i < Count; ++i) {
            row.reserve(n);
            if (!st.fetch(row)) {
                st.setCursorEndingHandler({});
                return false;
            }
            AddLoadedRecord(std::move(row));
        }
    } catch (...) {
        st.setCursorEndingHandler({});
        st.closeCursor();
        SetRowsPending(false);
        throw;
    }
    return true;
}

void TADQuery::InternalClose()
{
    if (FStatement) {
        FStatement->setCursorEndingHandler({});
        FStatement->closeCursor();
    }
    FColumns.clear();
    FUpdates.clear();
}

void TADQuery::InternalRefresh()
{
    db::ADConnectionGuard guard(connection());
    // The statement runs anew in a statement of its own: the old cursor and rows stay until the new result
    // has been read whole, so a refresh that fails keeps them.
    std::unique_ptr<db::SqlStatement> fresh;
    if (!execute(true, &fresh))
        DatabaseError(QStringLiteral("The command returns no result set"), this);
    if (fresh->columns().size() != FColumns.size())
        DatabaseError(QStringLiteral("The statement's columns changed; close and open the query"), this);
    BeginReload();
    bool more = true;
    std::vector<QVariantList> rows = readRows(*fresh, -1, more);
    addRows(rows);
    FStatement = std::move(fresh);
    SetRowsPending(false);
}

void TADQuery::DoBeforeRefresh()
{
    if (!FSilentRefresh)
        TDataSet::DoBeforeRefresh();
}

void TADQuery::DoAfterRefresh()
{
    if (!FSilentRefresh)
        TDataSet::DoAfterRefresh();
}

void TADQuery::DoAfterOpen()
{
    QHash<QString, QStringList> keys; // per table
    const QStringList extraKeys = FUpdateOptions.KeyFields.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < Fields().Count(); ++i) {
        TField* f = Fields()[i];
        if (f->FieldKind() != fkData || f->FieldNo() < 1 || f->FieldNo() > FColumns.size())
            continue;
        const db::ColumnInfo& c = FColumns[f->FieldNo() - 1];
        if (!c.BaseTable.isEmpty()) {
            const QString column = c.BaseColumn.isEmpty() ? c.Name : c.BaseColumn;
            if (f->Origin().isEmpty())
                f->SetOrigin(c.BaseTable + u'.' + column);
            const QString table = c.BaseTable.toUpper();
            if (!keys.contains(table)) {
                try {
                    keys.insert(table, connection().PrimaryKeyColumns(c.BaseTable));
                } catch (const Exception& e) { // the keys are a help for writing back, not needed to read
                    qWarning("Reading the primary key of %s failed: %s", qPrintable(c.BaseTable), e.what());
                    keys.insert(table, {});
                }
            }
            if (keys.value(table).contains(column, Qt::CaseInsensitive))
                f->SetProviderFlags(f->ProviderFlags() | pfInKey);
        }
        for (const QString& k : extraKeys)
            if (querySameText(k.trimmed(), f->FieldName()))
                f->SetProviderFlags(f->ProviderFlags() | pfInKey);
    }
    TDataSet::DoAfterOpen();
}

void TADQuery::ExecSQL()
{
    if (Active())
        FetchAll(); // the statement runs again: its open cursor goes
    DoBeforeExecute();
    {
        db::ADConnectionGuard guard(connection());
        if (execute(false))
            FStatement->closeCursor();
    }
    DoAfterExecute();
}

void TADQuery::DoBeforeExecute()
{
    if (BeforeExecute)
        BeforeExecute(this);
}

void TADQuery::DoAfterExecute()
{
    if (AfterExecute)
        AfterExecute(this);
}

// --- writing back ---

QString TADQuery::updateTable() const
{
    if (!FUpdateOptions.UpdateTableName.isEmpty())
        return FUpdateOptions.UpdateTableName;
    for (int i = 0; i < Fields().Count(); ++i) {
        const TField* f = Fields()[i];
        if (f->FieldKind() == fkData && f->FieldNo() >= 1 && f->FieldNo() <= FColumns.size() &&
            !FColumns[f->FieldNo() - 1].BaseTable.isEmpty())
            return FColumns[f->FieldNo() - 1].BaseTable;
    }
    return {};
}

TADQuery::PendingUpdate TADQuery::describeUpdate(TADUpdateRequest Request)
{
    PendingUpdate u;
    u.Request = Request;
    u.Table = updateTable();
    if (u.Table.isEmpty())
        DatabaseError(QStringLiteral("No table to write the changes to"), this);
    bool baseKnown = false;
    for (const db::ColumnInfo& c : FColumns)
        baseKnown = baseKnown || !c.BaseTable.isEmpty();
    for (int i = 0; i < Fields().Count(); ++i) {
        TField* f = Fields()[i];
        if (f->FieldKind() != fkData || f->FieldNo() < 1 || f->FieldNo() > FColumns.size())
            continue;
        const db::ColumnInfo& c = FColumns[f->FieldNo() - 1];
        if (baseKnown && !querySameText(c.BaseTable, u.Table))
            continue; // another table's column, or an expression
        UpdateColumn col;
        col.Name = !c.BaseColumn.isEmpty() ? c.BaseColumn : f->FieldName();
        col.Field = f;
        col.Hint = hintOf(f->DataType());
        const TProviderFlags flags = f->ProviderFlags();
        col.InKey = flags.testFlag(pfInKey);
        col.InUpdate = flags.testFlag(pfInUpdate);
        col.InWhere = flags.testFlag(pfInWhere);
        col.Value = f->AsVariant();
        if (Request == arUpdate) {
            col.OldValue = f->OldValue();
            col.Changed = !sameValue(col.Value, col.OldValue);
        } else if (Request == arDelete) {
            col.OldValue = col.Value;
        } else {
            col.Generated = db::isNull(col.Value) && (c.AutoIncrement || (col.InKey && isIntegerType(f->DataType())));
        }
        u.Columns.push_back(std::move(col));
    }
    return u;
}

void TADQuery::applyUpdate(PendingUpdate& u, bool writeBack)
{
    TADConnection& c = connection();
    db::ADConnectionGuard guard(c);
    if (!c.Connected())
        c.Open();
    const QString driver = c.DriverName();
    QString sql;
    QVariantList values;
    QList<db::ColumnType> hints;
    values.reserve(qsizetype(u.Columns.size()) * 2); // an update binds a value and a key per column at most
    hints.reserve(values.capacity());
    auto bind = [&](const UpdateColumn& col, const QVariant& v) {
        values << v;
        hints << col.Hint;
        return QStringLiteral(":P") + QString::number(values.size());
    };
    auto where = [&] {
        bool keyed = false;
        for (const UpdateColumn& col : u.Columns)
            keyed = keyed || col.InKey;
        QStringList parts;
        for (const UpdateColumn& col : u.Columns) {
            if (keyed ? !col.InKey : (!col.InWhere || isLongHint(col.Hint)))
                continue;
            const QString name = quotedName(col.Name, driver);
            parts << (db::isNull(col.OldValue) ? name + QStringLiteral(" IS NULL") : name + QStringLiteral(" = ") + bind(col, col.OldValue));
        }
        if (parts.isEmpty())
            DatabaseError(QStringLiteral("No key fields to find the record by"), this);
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    };
    const QString table = quotedName(u.Table, driver);
    QStringList generated;
    switch (u.Request) {
    case arInsert: {
        QStringList names, marks;
        names.reserve(qsizetype(u.Columns.size()));
        marks.reserve(qsizetype(u.Columns.size()));
        for (const UpdateColumn& col : u.Columns) {
            if (col.Generated)
                generated << quotedName(col.Name, driver);
            if (!col.InUpdate || db::isNull(col.Value))
                continue;
            names << quotedName(col.Name, driver);
            marks << bind(col, col.Value);
        }
        sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (writeBack && !generated.isEmpty() && querySameText(driver, QStringLiteral("IB")))
            sql += QStringLiteral(" RETURNING ") + generated.join(QStringLiteral(", "));
        break;
    }
    case arUpdate: {
        QStringList sets;
        for (const UpdateColumn& col : u.Columns)
            if (col.InUpdate && col.Changed)
                sets << quotedName(col.Name, driver) + QStringLiteral(" = ") + bind(col, col.Value);
        if (sets.isEmpty())
            return; // nothing changed
        sql = QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", ")));
        sql += where();
        break;
    }
    case arDelete:
        sql = QStringLiteral("DELETE FROM %1").arg(table) + where();
        break;
    }

    db::SqlConnection& d = c.Driver();
    db::SqlStatement* st = nullptr;
    std::unique_ptr<db::SqlStatement> once;
    if (querySameText(driver, QStringLiteral("SQLite"))) {
        // A reset SQLite statement holds no lock and follows schema changes by itself: the last one is kept
        // for the next row of the same shape, so that rows posted one after another prepare once.
        if (!FWriteStatement || FWriteConnection != &c || FWriteGeneration != c.ConnectionGeneration() ||
            FWriteSql != sql) {
            FWriteStatement.reset();
            std::unique_ptr<db::SqlStatement> fresh = d.createStatement();
            fresh->prepare(sql);
            FWriteStatement = std::move(fresh);
            FWriteConnection = &c;
            FWriteGeneration = c.ConnectionGeneration();
            FWriteSql = sql;
        }
        st = FWriteStatement.get();
    } else {
        once = d.createStatement();
        once->prepare(sql);
        st = once.get();
    }
    for (int i = 0; i < values.size(); ++i)
        st->setParam(i, values[i], hints[i]);
    const bool rows = st->execute();
    if (u.Request != arInsert && st->rowsAffected() == 0)
        DatabaseError(QStringLiteral("Record not found or changed by another user"), this);
    if (!writeBack || generated.isEmpty() || u.Request != arInsert) {
        st->closeCursor();
        return;
    }
    QVariantList got;
    if (rows) {
        st->fetch(got);
        st->closeCursor();
    } else if (querySameText(driver, QStringLiteral("SQLite"))) {
        got << d.executeScalar(QStringLiteral("SELECT last_insert_rowid()"));
    } else if (querySameText(driver, QStringLiteral("MSSQL"))) {
        got << d.executeScalar(QStringLiteral("SELECT @@IDENTITY"));
    }
    int k = 0;
    for (const UpdateColumn& col : u.Columns)
        if (col.Generated && k < got.size()) {
            const QVariant v = got[k++];
            if (col.Field && !db::isNull(v))
                StoreFieldValue(col.Field, v);
        }
}

bool TADQuery::applyHandled(PendingUpdate& u, bool writeBack, bool raise)
{
    for (;;) {
        try {
            applyUpdate(u, writeBack);
            u.Applied = true;
            u.Error.clear();
            return true;
        } catch (const EAbort&) {
            throw;
        } catch (Exception& e) {
            TADErrorAction action = eaDefault;
            if (OnUpdateError)
                OnUpdateError(this, e, u.Request, action);
            if (action == eaRetry)
                continue;
            if (action == eaApplied || action == eaSkip) {
                u.Applied = action == eaApplied;
                u.Error.clear();
                return true;
            }
            u.Error = e.Message();
            if (raise)
                throw;
            return false;
        }
    }
}

const db::ColumnInfo* TADQuery::columnOf(const TField* Field) const
{
    if (!Field || Field->FieldKind() != fkData || Field->FieldNo() < 1 || Field->FieldNo() > FColumns.size())
        return nullptr;
    return &FColumns[Field->FieldNo() - 1];
}

QString TADQuery::UnstorableCharacter(const TField* Field, QStringView Text) const
{
    if (!FConnection || !FConnection->Connected())
        return QString();
    QString table, column;
    if (const db::ColumnInfo* c = columnOf(Field)) {
        if (c->Type == db::ColumnType::Blob)
            return TDataSet::UnstorableCharacter(Field, Text);
        table = c->BaseTable;
        column = c->BaseColumn.isEmpty() ? c->Name : c->BaseColumn;
    }
    db::ADConnectionGuard guard(*FConnection);
    return FConnection->Driver().unstorableCharacter(Text, table, table.isEmpty() ? QString() : column);
}

QByteArray TADQuery::FieldTextBytes(const TField* Field, const QString& Text) const
{
    const db::ColumnInfo* c = columnOf(Field);
    if (c && FConnection && FConnection->Connected()) {
        db::ADConnectionGuard guard(*FConnection);
        if (std::optional<QByteArray> bytes = FConnection->Driver().textAsBytes(Text, *c)) {
            if (const QString lacking = UnstorableCharacter(Field, Text); !lacking.isEmpty())
                throw EDatabaseError(db::UnstorableFieldText(Field->DisplayName(), lacking));
            return *bytes;
        }
    }
    return TDataSet::FieldTextBytes(Field, Text);
}

QString TADQuery::FieldBytesText(const TField* Field, const QByteArray& Bytes) const
{
    const db::ColumnInfo* c = columnOf(Field);
    if (c && FConnection && FConnection->Connected()) {
        db::ADConnectionGuard guard(*FConnection);
        if (std::optional<QString> text = FConnection->Driver().bytesAsText(Bytes, *c))
            return *text;
    }
    return TDataSet::FieldBytesText(Field, Bytes);
}

void TADQuery::checkStorable(const PendingUpdate& Update) const
{
    for (const UpdateColumn& col : Update.Columns) {
        const bool written = col.InUpdate && (Update.Request == arInsert || col.Changed);
        if (!written || !col.Field)
            continue;
        if (col.Value.typeId() == QMetaType::QString)
            if (const QString lacking = UnstorableCharacter(col.Field, col.Value.toString()); !lacking.isEmpty())
                throw EDatabaseError(db::UnstorableFieldText(col.Field->DisplayName(), lacking));
        const db::ColumnInfo* c = columnOf(col.Field);
        if (!c || !FConnection || !FConnection->Connected())
            continue;
        db::ADConnectionGuard guard(*FConnection);
        if (const QString tooLong = FConnection->Driver().lengthRefusal(col.Value, *c); !tooLong.isEmpty())
            throw EDatabaseError(db::FieldRefusalText(col.Field->DisplayName(), tooLong));
    }
}

void TADQuery::InternalPost()
{
    PendingUpdate u = describeUpdate(State() == dsInsert ? arInsert : arUpdate);
    checkStorable(u);
    if (FCachedUpdates) {
        for (UpdateColumn& col : u.Columns)
            col.Field = nullptr;
        FUpdates.push_back(std::move(u));
        return;
    }
    applyHandled(u, true, true);
}

void TADQuery::InternalDelete()
{
    PendingUpdate u = describeUpdate(arDelete);
    if (FCachedUpdates) {
        for (UpdateColumn& col : u.Columns)
            col.Field = nullptr;
        FUpdates.push_back(std::move(u));
        return;
    }
    applyHandled(u, false, true);
}

// --- cached updates ---

void TADQuery::SetCachedUpdates(bool Value)
{
    FCachedUpdates = Value;
    if (!Value)
        FUpdates.clear();
}

int TADQuery::ApplyUpdates(int MaxErrors)
{
    return DoApplyUpdates(MaxErrors);
}

int TADQuery::DoApplyUpdates(int MaxErrors)
{
    if (Active())
        CheckBrowseMode();
    db::ADConnectionGuard guard(connection());
    int errors = 0;
    for (PendingUpdate& u : FUpdates) {
        if (u.Applied)
            continue;
        if (!applyHandled(u, false, false) && ++errors > MaxErrors && MaxErrors >= 0)
            break;
    }
    return errors;
}

void TADQuery::CommitUpdates()
{
    FUpdates.clear();
}

void TADQuery::CancelUpdates()
{
    if (State() == dsEdit || State() == dsInsert)
        Cancel();
    FUpdates.clear();
    if (!Active())
        return;
    FSilentRefresh = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FSilentRefresh};
    Refresh();
}

bool TADQuery::Reconcile()
{
    for (PendingUpdate& u : FUpdates) {
        if (u.Error.isEmpty())
            continue;
        TADDAptReconcileAction action = raSkip;
        if (OnReconcileError) {
            EDatabaseError e(u.Error);
            const TADDatSRowState kind = u.Request == arInsert ? rsInserted : u.Request == arDelete ? rsDeleted : rsModified;
            OnReconcileError(this, e, kind, action);
        }
        if (action == raAbort)
            break;
        if (action == raCorrect)
            u.Error.clear();
    }
    return std::none_of(FUpdates.begin(), FUpdates.end(), [](const PendingUpdate& u) { return !u.Error.isEmpty(); });
}

// --- indexes ---

void TADQuery::SetIndexName(const QString& Value)
{
    if (Value.isEmpty()) {
        FIndexName.clear();
        return;
    }
    const auto it = std::find_if(FIndexes.begin(), FIndexes.end(), [&](const TADIndex& i) { return querySameText(i.Name, Value); });
    if (it == FIndexes.end() || !it->Active)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Value), this);
    FIndexName = it->Name;
    if (Active())
        SortOnFields(it->Fields, it->Options & soNoCase, it->Options & soDescending);
}
