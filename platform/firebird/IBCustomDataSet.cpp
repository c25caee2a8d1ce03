#include "IBCustomDataSet.h"

#include "IBDatabase.h"
#include "IBError.h"
#include "IBSQL.h"

#include <QRegularExpression>
#include <ibase.h>
#include <vector>

using db::FbColumn;
using db::FbType;

namespace {

bool isBlank(const TStringList& Text)
{
    return Text.Text().trimmed().isEmpty();
}

// A table or column name as generated statements write it (dialect 3: exact, quoted).
QString quoted(const QString& Name)
{
    return QLatin1Char('"') + QString(Name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A generator name: plain names as given (the server folds them), anything else quoted.
QString generatorName(const QString& Name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    const QString name = Name.trimmed();
    return plain.match(name).hasMatch() ? name : quoted(name);
}

bool sameValue(const QVariant& A, const QVariant& B)
{
    const bool nullA = db::isNull(A);
    const bool nullB = db::isNull(B);
    if (nullA || nullB)
        return nullA == nullB;
    return A == B;
}

// Total digits an exact number of this storage holds.
int storagePrecision(int SqlType)
{
    switch (SqlType) {
    case SQL_SHORT: return 4;
    case SQL_LONG: return 9;
    default: return 18;
    }
}

TFieldType fieldTypeOf(const FbColumn& Column)
{
    switch (Column.Type) {
    case FbType::SmallInt: return ftSmallint;
    case FbType::Integer: return ftInteger;
    case FbType::BigInt: return ftLargeint;
    case FbType::Numeric: return ftBCD;
    case FbType::Float:
    case FbType::Double: return ftFloat;
    case FbType::Char: return Column.isBinaryText() ? ftBytes : ftFixedChar;
    case FbType::VarChar: return Column.isBinaryText() ? ftVarBytes : ftString;
    case FbType::TextBlob: return ftMemo;
    case FbType::BinaryBlob: return ftBlob;
    case FbType::Date: return ftDate;
    case FbType::Time: return ftTime;
    case FbType::Timestamp: return ftDateTime;
    case FbType::Boolean: return ftBoolean;
    case FbType::Unknown: break;
    }
    return ftVariant;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TIBGeneratorField

void TIBGeneratorField::Apply()
{
    TField* field = FDataSet->FieldByName(FField.trimmed());
    qint64 value = 0;
    {
        db::FirebirdGuard guard(*FDataSet->requireDatabase());
        FDataSet->activate();
        TIBSQL& q = FDataSet->statement(TIBCustomDataSet::Statement::Generator);
        q.SQL().SetText(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
                            .arg(generatorName(FGenerator), QString::number(FIncrementBy)));
        q.ExecQuery();
        value = q.Fields(0).AsInt64();
        q.Close();
    }
    field->SetAsLargeInt(value); // the field's events run without the connection's guard
}

// ---------------------------------------------------------------------------------------------------
// TIBCustomDataSet

TIBCustomDataSet::TIBCustomDataSet(QObject* AOwner) : TDataSet(AOwner) {}

TIBCustomDataSet::~TIBCustomDataSet()
{
    for (auto& q : FStatements)
        if (q)
            q->BeforeTransactionEnd = nullptr; // the cursor goes with the statement
}

TIBDatabase* TIBCustomDataSet::Database() const
{
    return FDatabase.data();
}

void TIBCustomDataSet::SetDatabase(TIBDatabase* Value)
{
    if (Value == FDatabase)
        return;
    CheckInactive();
    FDatabase = Value;
}

TIBTransaction* TIBCustomDataSet::Transaction() const
{
    if (FTransaction)
        return FTransaction.data();
    return FDatabase ? FDatabase->DefaultTransaction() : nullptr;
}

void TIBCustomDataSet::SetTransaction(TIBTransaction* Value)
{
    if (Value == FTransaction)
        return;
    CheckInactive();
    FTransaction = Value;
}

TParams& TIBCustomDataSet::Params()
{
    const QString text = FSelectSQL.Text();
    if (text != FParamsText || FParamsText.isNull()) {
        if (FParamCheck)
            FParams.ParseSQL(text, true);
        else
            FParams.Clear();
        FParamsText = text.isNull() ? QStringLiteral("") : text;
    }
    return FParams;
}

TParam& TIBCustomDataSet::ParamByName(const QString& Value)
{
    return Params().ParamByName(Value);
}

void TIBCustomDataSet::SetParamCheck(bool Value)
{
    if (Value == FParamCheck)
        return;
    FParamCheck = Value;
    FParamsText = QString(); // makes the list anew
}

TIBDatabase* TIBCustomDataSet::requireDatabase() const
{
    if (!FDatabase)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    return FDatabase.data();
}

void TIBCustomDataSet::activate()
{
    TIBDatabase* database = requireDatabase();
    if (!database->Connected())
        database->Open();
    TIBTransaction* transaction = Transaction();
    if (!transaction)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
    if (!transaction->Active())
        transaction->StartTransaction();
}

TIBSQL& TIBCustomDataSet::statement(Statement Kind)
{
    std::unique_ptr<TIBSQL>& s = FStatements[int(Kind)];
    if (!s) {
        s = std::make_unique<TIBSQL>();
        const bool select = Kind == Statement::Select || Kind == Statement::Reload;
        s->SetGoToFirstRecordOnExecute(!select);
        if (select) // the transaction ends: what the cursor still holds is read first
            s->BeforeTransactionEnd = [this] { FetchAll(); };
    }
    s->SetDatabase(FDatabase.data());
    s->SetTransaction(Transaction());
    return *s;
}

void TIBCustomDataSet::prepareSelect()
{
    TIBSQL& q = statement(Statement::Select);
    q.SetParamCheck(FParamCheck);
    if (!q.SQL().Equals(FSelectSQL))
        q.SQL().Assign(FSelectSQL);
    q.Prepare();
    describeColumns();
}

void TIBCustomDataSet::describeColumns()
{
    FColumns = FStatements[int(Statement::Select)]->Columns();
    FieldDefs().Clear();
    const QString generated = FGeneratorField.IsComplete() ? FGeneratorField.Field().trimmed() : QString();
    for (int i = 0; i < FColumns.size(); ++i) {
        const FbColumn& c = FColumns[i];
        QString name = !c.Alias.isEmpty() ? c.Alias : !c.Name.isEmpty() ? c.Name : QStringLiteral("F_%1").arg(i + 1);
        const QString base = name;
        for (int k = 1; FieldDefs().IndexOf(name) >= 0; ++k)
            name = base + QStringLiteral("_%1").arg(k);
        const TFieldType type = fieldTypeOf(c);
        int size = 0;
        if (type == ftString || type == ftFixedChar)
            size = c.Size;
        else if (type == ftBytes || type == ftVarBytes)
            size = c.Length;
        else if (type == ftBCD)
            size = c.Scale;
        const bool required = !c.Nullable && name.compare(generated, Qt::CaseInsensitive) != 0;
        TFieldDef& def = FieldDefs().Add(name, type, size, required);
        if (type == ftBCD)
            def.SetPrecision(storagePrecision(c.SqlType));
    }
}

void TIBCustomDataSet::bindSelectParams(TIBSQL& Query)
{
    if (!FParamCheck)
        return;
    for (const auto& p : Params())
        Query.ParamByName(p->Name()).SetValue(p->Value());
}

bool TIBCustomDataSet::loadRows(TIBSQL& Query, int Count)
{
    try {
        if (Query.SQLType() == TIBSQL::SQLExecProcedure) { // one row of output values
            Query.ReadRow(FRow);
            AddPackedRecord(FRow);
            return false;
        }
        for (int i = 0; Count < 0 || i < Count; ++i) {
            if (!Query.Next()) {
                Query.Close();
                return false;
            }
            Query.ReadRow(FRow);
            AddPackedRecord(FRow);
        }
    } catch (...) {
        Query.Close();
        SetRowsPending(false);
        throw;
    }
    return true;
}

void TIBCustomDataSet::InternalOpen()
{
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    prepareSelect();
    TIBSQL& q = statement(Statement::Select);
    const TIBSQL::TIBSQLTypes type = q.SQLType();
    const bool rows = type == TIBSQL::SQLSelect || type == TIBSQL::SQLSelectForUpdate
                      || (type == TIBSQL::SQLExecProcedure && q.FieldCount() > 0);
    if (!rows)
        throw EIBClientError(QStringLiteral("The statement returns no rows: run it with ExecSQL"));
    bindSelectParams(q);
    q.ExecQuery();
    SetRowsPending(loadRows(q, FetchPacketSize()));
    FKeyTable.clear();
    FKeyColumns.clear();
}

bool TIBCustomDataSet::InternalFetch(int Count)
{
    TIBSQL* q = FStatements[int(Statement::Select)].get();
    if (!q || !q->Open())
        return false;
    db::FirebirdGuard guard(*requireDatabase());
    return loadRows(*q, Count);
}

void TIBCustomDataSet::InternalClose()
{
    if (auto& q = FStatements[int(Statement::Select)])
        q->Close();
}

void TIBCustomDataSet::Prepare()
{
    if (Active())
        return;
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    prepareSelect();
}

void TIBCustomDataSet::Unprepare()
{
    if (auto& q = FStatements[int(Statement::Select)])
        q->FreeHandle();
}

bool TIBCustomDataSet::Prepared() const
{
    const auto& q = FStatements[int(Statement::Select)];
    return q && q->Prepared() && q->SQL().Equals(FSelectSQL);
}

void TIBCustomDataSet::ExecSQL()
{
    CheckInactive();
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    TIBSQL& q = statement(Statement::Select);
    q.SetParamCheck(FParamCheck);
    if (!q.SQL().Equals(FSelectSQL))
        q.SQL().Assign(FSelectSQL);
    bindSelectParams(q);
    q.ExecQuery();
    FRowsAffected = q.RowsAffected();
    q.Close();
}

const FbColumn* TIBCustomDataSet::columnOf(const TField* Field) const
{
    const int i = Field->FieldNo() - 1;
    return i >= 0 && i < FColumns.size() ? &FColumns[i] : nullptr;
}

// The origins are known before the dataset's links hear of the opening (a grid reads them then).
void TIBCustomDataSet::InternalFieldsBound()
{
    for (TField* f : Fields()) {
        const FbColumn* c = f->FieldKind() == fkData ? columnOf(f) : nullptr;
        if (c && !c->Relation.isEmpty() && f->Origin().isEmpty())
            f->SetOrigin(c->Relation + QLatin1Char('.') + c->Name);
    }
}

QString TIBCustomDataSet::updateTable() const
{
    for (const FbColumn& c : FColumns)
        if (!c.Relation.isEmpty())
            return c.Relation;
    return {};
}

std::vector<TField*> TIBCustomDataSet::keyFields(bool Required)
{
    std::vector<TField*> keys;
    for (TField* f : Fields())
        if (f->FieldKind() == fkData && f->ProviderFlags().testFlag(pfInKey))
            keys.push_back(f);
    if (!keys.empty())
        return keys;
    const QString table = updateTable();
    if (table.isEmpty()) {
        if (Required)
            throw EIBClientError(QStringLiteral("The query has no table to write to"));
        return keys;
    }
    if (FKeyTable != table) {
        TIBDatabase* database = requireDatabase();
        db::FirebirdGuard guard(*database);
        activate();
        TIBSQL& q = statement(Statement::Meta);
        q.SQL().SetText(QStringLiteral(
            "SELECT S.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS C "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
            "WHERE C.RDB$RELATION_NAME = :TABLE_NAME AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
            "ORDER BY S.RDB$FIELD_POSITION"));
        q.ParamByName(QStringLiteral("TABLE_NAME")).SetAsString(table);
        FKeyColumns.clear();
        for (q.ExecQuery(); !q.Eof(); q.Next())
            FKeyColumns << q.Fields(0).AsString().trimmed();
        q.Close();
        FKeyTable = table;
    }
    for (const QString& column : FKeyColumns) {
        TField* found = nullptr;
        for (TField* f : Fields()) {
            const FbColumn* c = f->FieldKind() == fkData ? columnOf(f) : nullptr;
            if (c && c->Relation == table && c->Name == column) {
                found = f;
                break;
            }
        }
        if (!found) {
            keys.clear();
            break;
        }
        keys.push_back(found);
    }
    if (keys.empty()) {
        if (Required)
            throw EIBClientError(QStringLiteral("Cannot write to %1: the query holds no key of it (no primary key "
                                                "column, and no field flagged pfInKey)")
                                     .arg(table));
        return keys;
    }
    for (TField* f : keys)
        f->SetProviderFlags(f->ProviderFlags() | pfInKey);
    return keys;
}

void TIBCustomDataSet::runGenerated(Statement Kind)
{
    const QString table = updateTable();
    if (table.isEmpty())
        throw EIBClientError(QStringLiteral("The query has no table to write to"));
    const std::vector<TField*> keys = keyFields(Kind != Statement::Insert);
    struct Value {
        TField* Field;
        bool Old;
    };
    std::vector<Value> values;
    auto columnIn = [&](const TField* f) -> const FbColumn* {
        const FbColumn* c = f->FieldKind() == fkData ? columnOf(f) : nullptr;
        return c && c->Relation == table ? c : nullptr;
    };
    auto writable = [&](const TField* f) { return f->ProviderFlags().testFlag(pfInUpdate) ? columnIn(f) : nullptr; };
    auto where = [&]() {
        QStringList conditions;
        for (TField* k : keys) {
            const FbColumn* c = columnIn(k);
            if (!c)
                throw EIBClientError(QStringLiteral("The key field %1 is no column of %2").arg(k->FieldName(), table));
            conditions << quoted(c->Name) + QStringLiteral(" = ?");
            values.push_back({k, true});
        }
        return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    };

    QString text;
    if (Kind == Statement::Modify) {
        QStringList assignments;
        for (TField* f : Fields()) {
            const FbColumn* c = writable(f);
            if (c && !sameValue(f->Value(), f->OldValue())) {
                assignments << quoted(c->Name) + QStringLiteral(" = ?");
                values.push_back({f, false});
            }
        }
        if (assignments.isEmpty())
            return; // nothing changed
        text = QStringLiteral("UPDATE %1 SET %2").arg(quoted(table), assignments.join(QStringLiteral(", "))) + where();
    } else if (Kind == Statement::Insert) {
        QStringList columns, marks;
        for (TField* f : Fields()) {
            const FbColumn* c = writable(f);
            if (c && !f->IsNull()) {
                columns << quoted(c->Name);
                marks << QStringLiteral("?");
                values.push_back({f, false});
            }
        }
        text = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table))
                                 : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoted(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        QStringList returning;
        for (TField* k : keys)
            if (const FbColumn* c = columnIn(k))
                returning << quoted(c->Name);
        if (returning.size() == qsizetype(keys.size()) && !returning.isEmpty())
            text += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    } else {
        text = QStringLiteral("DELETE FROM %1").arg(quoted(table)) + where();
    }

    for (const Value& value : values)
        if (!value.Old)
            checkStorable(value.Field, value.Field->Value());
    TIBSQL& q = statement(Kind);
    q.SetParamCheck(true);
    q.SQL().SetText(text);
    for (std::size_t i = 0; i < values.size(); ++i)
        q.Params(int(i)).SetValue(values[i].Old ? values[i].Field->OldValue() : values[i].Field->Value());
    q.ExecQuery();
    checkRowReached(q);
    if (Kind == Statement::Insert && q.FieldCount() == int(keys.size()) && !q.Eof())
        for (std::size_t i = 0; i < keys.size(); ++i)
            StoreFieldValue(keys[i], q.Value(int(i)));
}

void TIBCustomDataSet::runGiven(Statement Kind, const TStringList& Text)
{
    TIBSQL& q = statement(Kind);
    q.SetParamCheck(true);
    if (!q.SQL().Equals(Text))
        q.SQL().Assign(Text);
    for (const QString& name : q.ParamNames()) {
        QVariant value;
        TField* field = nullptr;
        if (name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive) && (field = FindField(name.mid(4))))
            value = field->OldValue();
        else if ((field = FindField(name)))
            checkStorable(field, value = field->Value());
        else if (TParam* p = FParams.FindParam(name))
            value = p->Value();
        else
            throw EIBClientError(QStringLiteral("The parameter \"%1\" names no field").arg(name));
        q.ParamByName(name).SetValue(value);
    }
    q.ExecQuery();
    checkRowReached(q);
    storeReturnedValues(q);
    q.Close();
}

QString TIBCustomDataSet::UnstorableCharacter(const TField* Field, QStringView Text) const
{
    if (!FDatabase)
        return QString();
    const FbColumn* c = Field && Field->FieldKind() == fkData ? columnOf(Field) : nullptr;
    if (c && c->Type == FbType::BinaryBlob)
        return TDataSet::UnstorableCharacter(Field, Text);
    if (!c || c->Relation.isEmpty())
        return FDatabase->UnstorableCharacter(Text);
    return FDatabase->UnstorableCharacter(Text, c->Relation, c->Name);
}

const FbColumn* TIBCustomDataSet::bytesColumnOf(const TField* Field) const
{
    const FbColumn* c = FDatabase && Field && Field->FieldKind() == fkData ? columnOf(Field) : nullptr;
    return c && c->isBinaryText() ? c : nullptr;
}

QByteArray TIBCustomDataSet::FieldTextBytes(const TField* Field, const QString& Text) const
{
    if (!bytesColumnOf(Field))
        return TDataSet::FieldTextBytes(Field, Text);
    if (const QString lacking = UnstorableCharacter(Field, Text); !lacking.isEmpty())
        throw EIBClientError(db::UnstorableFieldText(Field->DisplayName(), lacking));
    return FDatabase->EncodeText(Text);
}

QString TIBCustomDataSet::FieldBytesText(const TField* Field, const QByteArray& Bytes) const
{
    return bytesColumnOf(Field) ? FDatabase->DecodeText(Bytes) : TDataSet::FieldBytesText(Field, Bytes);
}

void TIBCustomDataSet::checkStorable(const TField* Field, const QVariant& Value) const
{
    const bool text = Value.typeId() == QMetaType::QString;
    if (text)
        if (const QString lacking = UnstorableCharacter(Field, Value.toString()); !lacking.isEmpty())
            throw EIBClientError(db::UnstorableFieldText(Field->DisplayName(), lacking));
    const FbColumn* c = FDatabase && Field->FieldKind() == fkData ? columnOf(Field) : nullptr;
    const bool bounded = c && (c->Type == FbType::Char || c->Type == FbType::VarChar);
    if (!bounded || (!text && Value.typeId() != QMetaType::QByteArray))
        return;
    const QByteArray bytes = text ? FDatabase->EncodeText(Value.toString()) : Value.toByteArray();
    if (const QString tooLong = db::textLengthRefusal(bytes, c->CharSet, c->Length, FDatabase); !tooLong.isEmpty())
        throw EIBClientError(db::FieldRefusalText(Field->DisplayName(), tooLong));
}

void TIBCustomDataSet::storeReturnedValues(TIBSQL& Query)
{
    if (Query.FieldCount() == 0 || Query.Eof())
        return;
    for (int i = 0; i < Query.FieldCount(); ++i) {
        TField* f = FindField(Query.Column(i).Alias);
        if (f && f->FieldKind() == fkData)
            StoreFieldValue(f, Query.Value(i));
    }
}

void TIBCustomDataSet::checkRowReached(TIBSQL& Query)
{
    const TIBSQL::TIBSQLTypes type = Query.SQLType();
    if ((type == TIBSQL::SQLUpdate || type == TIBSQL::SQLDelete) && Query.RowsAffected() == 0)
        throw EIBClientError(QStringLiteral("Record not found or changed by another user"));
}

void TIBCustomDataSet::InternalPost()
{
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    const bool inserting = State() == dsInsert;
    const Statement kind = inserting ? Statement::Insert : Statement::Modify;
    const TStringList& given = inserting ? FInsertSQL : FModifySQL;
    if (isBlank(given))
        runGenerated(kind);
    else
        runGiven(kind, given);
}

void TIBCustomDataSet::InternalDelete()
{
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    if (isBlank(FDeleteSQL))
        runGenerated(Statement::Delete);
    else
        runGiven(Statement::Delete, FDeleteSQL);
}

void TIBCustomDataSet::InternalRefresh()
{
    TIBDatabase* database = requireDatabase();
    db::FirebirdGuard guard(*database);
    activate();
    if (!isBlank(FRefreshSQL)) {
        if (!IsEmpty())
            runGiven(Statement::Refresh, FRefreshSQL);
        return;
    }
    // The statement as opened, run anew in a statement of its own: the old cursor and rows stay until the
    // new result is read whole, so a refresh that fails leaves the dataset as it was.
    TIBSQL& fresh = statement(Statement::Reload);
    fresh.SetParamCheck(FParamCheck);
    if (!fresh.SQL().Equals(FSelectSQL))
        fresh.SQL().Assign(FSelectSQL);
    fresh.Prepare();
    if (fresh.FieldCount() != FColumns.size())
        throw EIBClientError(QStringLiteral("The statement's columns changed; close and open the dataset"));
    bindSelectParams(fresh);
    fresh.ExecQuery();
    BeginReload();
    loadRows(fresh, -1);
    std::swap(FStatements[int(Statement::Select)], FStatements[int(Statement::Reload)]);
    FStatements[int(Statement::Reload)]->Close();
    SetRowsPending(false);
}

void TIBCustomDataSet::DoBeforeRefresh()
{
    TDataSet::DoBeforeRefresh();
    if (!isBlank(FRefreshSQL))
        return;
    // Flags the key fields, by which Refresh finds the current record again among the new rows. When the
    // key cannot be learnt, the refresh stays at the same position instead; the refresh itself reports
    // a broken connection.
    try {
        keyFields(false);
    } catch (const Exception&) {
    }
}

void TIBCustomDataSet::DoOnNewRecord()
{
    if (FGeneratorField.IsComplete() && FGeneratorField.ApplyEvent() == gaeOnNewRecord)
        FGeneratorField.Apply();
    TDataSet::DoOnNewRecord();
}

void TIBCustomDataSet::DoBeforePost()
{
    TDataSet::DoBeforePost();
    if (State() == dsInsert && FGeneratorField.IsComplete() && FGeneratorField.ApplyEvent() == gaeOnPost)
        FGeneratorField.Apply();
}
