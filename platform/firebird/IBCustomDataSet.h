#pragma once
// The Firebird datasets: TIBCustomDataSet, the buffered dataset over one statement of a TIBDatabase and
// TIBTransaction, with editing through insert, modify and delete statements and a generator link that
// fills keys; TIBDataSet, which names those statements (SelectSQL, InsertSQL, ModifySQL, DeleteSQL,
// RefreshSQL); and, in IBQuery.h, TIBQuery, one SQL text with its parameters.
//
// Fields, one per result column, named by the column's alias (a repeated alias gets "_1", "_2" ...):
//   SMALLINT TSmallintField   INTEGER TIntegerField   BIGINT TLargeintField
//   NUMERIC/DECIMAL TBCDField (TBcd, exact; Size = the scale, Precision = 4, 9 or 18 by storage)
//   FLOAT, DOUBLE PRECISION TFloatField   BOOLEAN TBooleanField
//   CHAR TStringField (FixedChar)   VARCHAR TStringField (Size = characters)
//   CHAR/VARCHAR CHARACTER SET OCTETS TBytesField / TVarBytesField
//   BLOB SUB_TYPE TEXT TMemoField   other BLOBs TBlobField
//   DATE TDateField   TIME TTimeField   TIMESTAMP TDateTimeField (local time)   ARRAY TVariantField (null)
// A column of a table or view gives its field the Origin "TABLE.COLUMN"; a NOT NULL column makes its
// field Required (not the GeneratorField's field, which the generator or the server fills).
//
// Opening connects the database and starts the transaction when needed (nothing is committed here),
// runs the statement with Params and fetches the first packet of rows; the statement's cursor stays open
// and the rest comes on demand (see DataSet.h: a cursor moving past the last fetched row, a grid
// scrolling, FetchAll, Last ...). Each fetch holds the connection's guard for its own length only, never
// between fetches. A commit or rollback of the transaction (not retaining), or a close of the database,
// first reads the rest of the rows, so the dataset stays open and whole; Close or destruction releases the
// cursor. Fetched rows are held in the packed form of PackedRow.h (text as the connection's bytes),
// whatever UniDirectional says. Text goes through the connection's codec (see IBDatabase.h). Refresh
// runs the statement anew and reads the new result whole before the old rows go.
//
// Writing. Post and Delete apply the record in the dataset's transaction, inside Post's or Delete's
// error handling (OnPostError, OnDeleteError). A given statement (TIBDataSet's InsertSQL, ModifySQL,
// DeleteSQL) takes ":NAME" as the new value of field NAME, ":OLD_NAME" as its value before the edit (null
// while inserting) and any other name from the dataset's Params. Without one, the statement is made for
// the table of the first column that comes from a table: an UPDATE of the changed fields of that table
// and an INSERT of its non-null fields (columns left out take their defaults), both finding the row by
// the key fields: the fields flagged pfInKey, else the table's primary key (which then gets pfInKey).
// Values that an INSERT ... RETURNING gives back are stored into the fields of the same names (keys
// filled by a trigger come back this way). A modify or delete that reaches no row raises EIBClientError
// (the row was changed or deleted by someone else); no edit is ever lost quietly.
//
// Errors: the server's as EIBInterBaseError, misuse as EIBClientError (IBError.h), dataset rules as
// EDatabaseError.
// Threads: every operation (open, refresh, post, delete, ExecSQL, generator) holds the connection's
// guard (db::FirebirdGuard) for its whole length, and no event of the dataset or its fields runs while
// it is held; a dataset belongs to one thread at a time.

#include "Classes.h"
#include "DataSet.h"
#include "Params.h"

#include <QList>
#include <QPointer>
#include <memory>

class TIBDatabase;
class TIBTransaction;
class TIBSQL;
class TIBCustomDataSet;

namespace db {
struct FbColumn;
}

// When the generator link fills its field: when a record is inserted (before OnNewRecord), when an
// inserted record is posted (after BeforePost), or not at all because a trigger on the server does.
enum TIBGeneratorApplyEvent { gaeOnNewRecord, gaeOnPost, gaeOnServer };

// The generator link of a dataset: on its event, Field receives the generator's next value
// (GEN_ID(Generator, IncrementBy)). Inactive while Generator or Field is empty.
class TIBGeneratorField {
public:
    explicit TIBGeneratorField(TIBCustomDataSet* DataSet) : FDataSet(DataSet) {}
    QString Generator() const { return FGenerator; }
    void SetGenerator(const QString& Value) { FGenerator = Value; }
    QString Field() const { return FField; }
    void SetField(const QString& Value) { FField = Value; }
    int IncrementBy() const { return FIncrementBy; }
    void SetIncrementBy(int Value) { FIncrementBy = Value; }
    TIBGeneratorApplyEvent ApplyEvent() const { return FApplyEvent; }
    void SetApplyEvent(TIBGeneratorApplyEvent Value) { FApplyEvent = Value; }
    bool IsComplete() const { return !FGenerator.trimmed().isEmpty() && !FField.trimmed().isEmpty(); }
    // Takes the generator's next value and assigns it to the field (dataset in edit or insert state).
    // Raises EIBError from the server (unknown generator) and EDatabaseError for an unknown field.
    void Apply();

private:
    TIBCustomDataSet* FDataSet;
    QString FGenerator;
    QString FField;
    int FIncrementBy = 1;
    TIBGeneratorApplyEvent FApplyEvent = gaeOnNewRecord;
};

class TIBCustomDataSet : public TDataSet {
    Q_OBJECT
    Q_PROPERTY(bool UniDirectional READ UniDirectional WRITE SetUniDirectional)
    Q_PROPERTY(bool ParamCheck READ ParamCheck WRITE SetParamCheck)

public:
    explicit TIBCustomDataSet(QObject* AOwner = nullptr);
    ~TIBCustomDataSet() override;

    // Not owned; forgotten when destroyed. Setting either while open raises EDatabaseError.
    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* Value);
    // The transaction set, else the database's default transaction.
    TIBTransaction* Transaction() const;
    void SetTransaction(TIBTransaction* Value);

    // The parameters of the select text (":NAME"), kept in step with it: a changed text makes the list
    // anew, and a parameter whose name stays keeps its type and value.
    TParams& Params();
    // Raises EDatabaseError "Parameter 'NAME' not found".
    TParam& ParamByName(const QString& Value);
    // When false, ":NAME" in the select text is no parameter (PSQL variables); default true.
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Value);
    // Kept for callers; the fetched records are buffered either way, so the dataset can always move back.
    bool UniDirectional() const { return FUniDirectional; }
    void SetUniDirectional(bool Value) { FUniDirectional = Value; }

    // Prepares the select text on the server and fills FieldDefs (connecting and starting the
    // transaction when needed); Open prepares by itself. Unprepare frees the server's statement.
    Q_INVOKABLE void Prepare();
    Q_INVOKABLE void Unprepare();
    bool Prepared() const;
    // Runs the select text as a command with Params (the dataset must be closed); RowsAffected then
    // tells the rows inserted, updated or deleted (-1 for statements that change none).
    Q_INVOKABLE void ExecSQL();
    qint64 RowsAffected() const { return FRowsAffected; }
    TIBGeneratorField& GeneratorField() { return FGeneratorField; }
    // What the connection's character set cannot carry, or the field's column cannot hold
    // (TIBDatabase::UnstorableCharacter); nothing without a database. A post refuses such a field value
    // (EIBClientError, db::UnstorableFieldText with the field's DisplayName) before anything is written, and
    // so a value longer than its CHAR or VARCHAR column takes (db::TooLongText; a field of characters cuts
    // its text to its size, but a column of bytes may take fewer bytes than the connection gives its text).
    // A binary BLOB's field holds text as the base does.
    QString UnstorableCharacter(const TField* Field, QStringView Text) const override;
    // A field of a CHAR or VARCHAR column of bytes (OCTETS) stores text in the connection's encoding, as its
    // parameter does; refused, naming the field, is text that the connection cannot carry (EIBClientError).
    QByteArray FieldTextBytes(const TField* Field, const QString& Text) const override;
    QString FieldBytesText(const TField* Field, const QByteArray& Bytes) const override;

protected:
    // The statement the dataset opens (TIBQuery's SQL, TIBDataSet's SelectSQL).
    TStringList& SelectText() { return FSelectSQL; }
    TStringList& InsertText() { return FInsertSQL; }
    TStringList& ModifyText() { return FModifySQL; }
    TStringList& DeleteText() { return FDeleteSQL; }
    TStringList& RefreshText() { return FRefreshSQL; }

    void InternalOpen() override;
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    // With a refresh statement: reads the current record again through it; else runs the select again.
    void InternalRefresh() override;
    bool InternalFetch(int Count) override;
    void InternalFieldsBound() override;
    void DoBeforePost() override;
    void DoBeforeRefresh() override;
    void DoOnNewRecord() override;

private:
    friend class TIBGeneratorField;
    // Reload: the select run anew by Refresh, which takes the place of Select once read whole.
    enum class Statement { Select, Insert, Modify, Delete, Refresh, Generator, Meta, Reload, Count };

    TIBDatabase* requireDatabase() const;
    // Connects the database and starts the transaction when needed (caller holds the guard).
    void activate();
    TIBSQL& statement(Statement Kind);
    void prepareSelect();
    void describeColumns();
    void bindSelectParams(TIBSQL& Query);
    // Loads up to Count rows of the query's result (Count < 0: all); false once the cursor is exhausted
    // (and closed). A failing fetch closes the cursor and raises. Caller holds the guard.
    bool loadRows(TIBSQL& Query, int Count);
    const db::FbColumn* columnOf(const TField* Field) const;
    // The CHAR or VARCHAR column of bytes (OCTETS) behind a data field, or null.
    const db::FbColumn* bytesColumnOf(const TField* Field) const;
    // The table generated statements write and its key fields (raises when there is no key).
    QString updateTable() const;
    std::vector<TField*> keyFields(bool Required);
    // A given statement: binds its named parameters from the record and runs it.
    void runGiven(Statement Kind, const TStringList& Text);
    void runGenerated(Statement Kind);
    // Raises the refusal of a value of Field that the connection would store with '?' or that its column
    // cannot take whole.
    void checkStorable(const TField* Field, const QVariant& Value) const;
    void storeReturnedValues(TIBSQL& Query);
    void checkRowReached(TIBSQL& Query);

    QPointer<TIBDatabase> FDatabase;
    QPointer<TIBTransaction> FTransaction;
    TStringList FSelectSQL, FInsertSQL, FModifySQL, FDeleteSQL, FRefreshSQL;
    TParams FParams;
    QString FParamsText;
    bool FParamCheck = true;
    bool FUniDirectional = false;
    qint64 FRowsAffected = -1;
    TIBGeneratorField FGeneratorField{this};
    std::unique_ptr<TIBSQL> FStatements[int(Statement::Count)];
    db::PackedRowWriter FRow;
    QList<db::FbColumn> FColumns; // the result columns of the last open or prepare
    QString FKeyTable;            // the table whose primary key was looked up ("" before)
    QStringList FKeyColumns;      // its primary-key columns
};

// A dataset with its five statements as properties (":NAME" and ":OLD_NAME" as described above).
class TIBDataSet : public TIBCustomDataSet {
    Q_OBJECT
public:
    explicit TIBDataSet(QObject* AOwner = nullptr) : TIBCustomDataSet(AOwner) {}
    TStringList& SelectSQL() { return SelectText(); }
    TStringList& InsertSQL() { return InsertText(); }
    TStringList& ModifySQL() { return ModifyText(); }
    TStringList& DeleteSQL() { return DeleteText(); }
    TStringList& RefreshSQL() { return RefreshText(); }
};
