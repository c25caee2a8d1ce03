#pragma once
// TIBSQL: one SQL statement on a Firebird connection (prepare, execute, fetch), with named (":NAME") or
// positional ("?") parameters and typed access to the result columns. The buffered datasets are built on
// it: Columns() describes every result column, ReadRow() converts the current row in one pass.
//
// Value mapping (results, and what parameters accept):
//   SMALLINT, INTEGER        -> int          BIGINT                   -> qint64
//   NUMERIC/DECIMAL, scale>0 -> TBcd (exact, Bcd.h; the column's scale)
//   FLOAT, DOUBLE PRECISION  -> double       BOOLEAN                  -> bool
//   CHAR, VARCHAR            -> QString (CHAR keeps its padding); CHARACTER SET OCTETS -> QByteArray
//   BLOB SUB_TYPE TEXT       -> QString      other BLOBs              -> QByteArray
//   DATE -> QDate            TIME -> QTime (milliseconds)              TIMESTAMP -> QDateTime (local time)
//   NULL -> QVariant() (invalid, isNull() true) whatever the column's type; Columns() tells the type.
// Text goes through the connection's codec (Windows-1254 by default; a character outside it becomes '?').
// A parameter takes any of these kinds and the server converts where the target differs (a QString into
// an INTEGER column, a QDateTime into a DATE); SetAsDateTime takes a TDateTime (double). Text and bytes
// into a BLOB parameter are written as a new blob.
//
// References that Fields, FieldByName, Params and ParamByName return stay valid until the text is
// prepared anew (result columns) or changed (parameters).
//
// Threads: every call takes the connection's mutex (see IBDatabase.h); hold a db::FirebirdGuard around a
// whole unit of work. A statement object itself is used by one thread at a time.

#include "Bcd.h"
#include "Classes.h"
#include "DateUtils.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TIBDatabase;
class TIBTransaction;
class TIBSQL;

namespace db {

class PackedRowWriter;

enum class FbType {
    Unknown, // ARRAY and types this layer does not read: always null
    SmallInt,
    Integer,
    BigInt,
    Numeric, // SMALLINT/INTEGER/BIGINT storage with a scale
    Float,
    Double,
    Char,
    VarChar,
    TextBlob,
    BinaryBlob,
    Date,
    Time,
    Timestamp,
    Boolean
};

// One result column as the server describes it.
struct FbColumn {
    QString Name;     // the column's name in its table (or the server's name for an expression)
    QString Alias;    // its name in the select list: the field name a dataset shows
    QString Relation; // table or view, empty for expressions
    QString Owner;
    FbType Type = FbType::Unknown;
    int SqlType = 0;  // the client library's type code without the null flag (SQL_VARYING, SQL_INT64 ...)
    int SubType = 0;  // blob sub-type (1 text); for CHAR/VARCHAR the character set id (1 OCTETS)
    int Scale = 0;    // digits after the decimal point of NUMERIC/DECIMAL, else 0
    int Length = 0;   // bytes of the value in the row buffer (CHAR/VARCHAR: the maximum)
    int Size = 0;     // CHAR/VARCHAR: characters; 0 for the other types
    bool Nullable = true;
    int CharSet = 0;  // character set id of text (CHAR, VARCHAR, text BLOB)

    // The QVariant type of the column's values (TBcd for Numeric; none for Unknown).
    QMetaType metaType() const;
    bool isBinaryText() const { return (Type == FbType::Char || Type == FbType::VarChar) && CharSet == 1; }
};

// Why the bytes of a value (as a statement binds it: text in Db's encoding) do not fit a CHAR or VARCHAR column
// described in the character set CharSet with Length bytes (FbColumn's), the padding the server drops aside
// (spaces; NUL bytes for OCTETS): counted in bytes for NONE and OCTETS, else in characters. The refusal's text
// after the field or parameter it names ("metin veritabanına sığmıyor: ..."), or an empty string.
QString textLengthRefusal(QByteArrayView Bytes, int CharSet, int Length, const TIBDatabase* Db);

// A parameter of a statement, or a result column of its current row. Result columns are read-only
// (setting one raises EIBClientError). The getters convert as the original client did: AsString of a
// number or date uses the process-wide FormatSettings ("1234,56"), AsInteger truncates, a text that is no
// number raises EConvertError; a null reads as "", 0, 0.0 or false.
class FbVar {
public:
    QString Name() const { return FName; }
    bool IsNull() const;
    QVariant AsVariant() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    TDateTime AsDateTime() const;
    TBcd AsBcd() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    // Parameters only.
    void SetValue(const QVariant& Value);
    void SetAsString(const QString& Value) { SetValue(Value); }
    void SetAsInteger(int Value) { SetValue(Value); }
    void SetAsInt64(qint64 Value) { SetValue(Value); }
    void SetAsDouble(double Value) { SetValue(Value); }
    // A TDateTime (days since 1899-12-30), sent as a TIMESTAMP.
    void SetAsDateTime(TDateTime Value);
    void SetAsBcd(const TBcd& Value) { SetValue(QVariant::fromValue(Value)); }
    void SetAsBoolean(bool Value) { SetValue(Value); }
    void SetAsBytes(const QByteArray& Value) { SetValue(Value); }
    // Makes the parameter NULL.
    void Clear() { SetValue(QVariant()); }

private:
    friend class ::TIBSQL;
    FbVar(TIBSQL* owner, int index, bool isParam, QString name)
        : FOwner(owner), FIndex(index), FIsParam(isParam), FName(std::move(name)) {}
    TIBSQL* FOwner;
    int FIndex;
    bool FIsParam;
    QString FName;
    QVariant FParamValue;
};

} // namespace db

class TIBSQL : public QObject {
    Q_OBJECT

public:
    enum TIBSQLTypes {
        SQLUnknown, SQLSelect, SQLInsert, SQLUpdate, SQLDelete, SQLDDL, SQLGetSegment, SQLPutSegment,
        SQLExecProcedure, SQLStartTransaction, SQLCommit, SQLRollback, SQLSelectForUpdate, SQLSetGenerator
    };

    explicit TIBSQL(QObject* owner = nullptr);
    // Closes the cursor and frees the server's statement handle.
    ~TIBSQL() override;

    // The statement's database: the one set, else the transaction's default database.
    TIBDatabase* Database() const;
    void SetDatabase(TIBDatabase* Value);
    TIBTransaction* Transaction() const { return FTransaction; }
    void SetTransaction(TIBTransaction* Value);
    // The SQL text (lines joined with CR LF). Changing it makes the next Prepare/ExecQuery prepare anew;
    // values of named parameters whose name stays are kept.
    TStringList& SQL() { return FSQL; }
    // When true (default), ":NAME" marks a parameter. Switch it off for texts that hold PSQL variables
    // (":I" in EXECUTE BLOCK, triggers, procedures): the text then goes to the server as it is.
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Value);
    // When true (default), ExecQuery of a SELECT fetches the first row.
    bool GoToFirstRecordOnExecute() const { return FGoToFirst; }
    void SetGoToFirstRecordOnExecute(bool Value) { FGoToFirst = Value; }

    // Prepares the text on the server (done by ExecQuery when needed). Needs a connected database and an
    // active transaction (EIBClientError otherwise); syntax errors raise EIBInterBaseError with the
    // server's text. Mixing ":NAME" and "?" parameters raises EIBClientError.
    void Prepare();
    bool Prepared() const;
    // Frees the server's statement handle (the next execution prepares again).
    void FreeHandle();
    TIBSQLTypes SQLType();

    // Runs the statement with the current parameter values. A SELECT opens a cursor (and fetches the
    // first row, see GoToFirstRecordOnExecute); EXECUTE PROCEDURE and INSERT ... RETURNING make their one
    // row current. Closes a cursor that is still open first. Errors: as Prepare, plus the server's.
    void ExecQuery();
    // Fetches the next row; false (and Eof) past the last one or when no cursor is open.
    bool Next();
    // Closes the cursor; no row is current afterwards (Eof true). Never throws.
    void Close();
    bool Open() const { return FCursorOpen; }
    // No current row: before ExecQuery, past the last row, or after Close.
    bool Eof() const { return !FRowValid; }
    bool Bof() const { return FBof; }
    // Rows fetched since ExecQuery.
    int RecordCount() const { return FRecordCount; }
    // Rows inserted, updated or deleted by the last execution (all three for EXECUTE PROCEDURE/BLOCK);
    // -1 for a SELECT or DDL.
    qint64 RowsAffected();

    // --- result columns (available once prepared) ---
    int FieldCount() const { return int(FColumns.size()); }
    const QList<db::FbColumn>& Columns() const { return FColumns; }
    const db::FbColumn& Column(int Index) const;
    // Index of the column whose alias is Name (case-blind), -1 if none.
    int FieldIndex(const QString& Name) const;
    // Raise EIBClientError for an unknown index or name.
    db::FbVar& Fields(int Index);
    db::FbVar& FieldByName(const QString& Name);
    // The current row's value of a column (QVariant() for NULL or when no row is current).
    QVariant Value(int Index);
    // The whole current row, converted in one pass: Values receives FieldCount() entries.
    void ReadRow(QVariant* Values);
    void ReadRow(QList<QVariant>& Values);
    // The whole current row in packed form (Row is cleared first; blobs are read whole).
    void ReadRow(db::PackedRowWriter& Row);

    // Runs while the cursor is open and the statement's transaction is about to commit or roll back (not
    // retaining), or its database to close: the owner may read the rest of the rows now; the cursor closes
    // afterwards. Runs on the ending thread, under the connection's mutex.
    std::function<void()> BeforeTransactionEnd;

    // --- parameters ---
    // Named parameters are known from the text (distinct names, case-blind, in order of appearance);
    // positional ones ("?") once prepared (these calls prepare such a text).
    int ParamCount();
    QStringList ParamNames();
    db::FbVar& Params(int Index);
    // Raises EIBClientError "Parameter \"X\" not found".
    db::FbVar& ParamByName(const QString& Name);
    // The names that refusals give the positional parameters ("?"), in their order: a caller that made them
    // from named ones of its own (the AnyDAC-style driver) has them named as its user wrote them. Unnamed,
    // a refusal counts them ("2. parametredeki").
    void SetPositionalParamNames(const QStringList& Names) { FPositionalNames = Names; }

    // --- called by TIBDatabase and TIBTransaction ---
    void TransactionEnding();  // the transaction commits or rolls back: the cursor closes
    void DatabaseClosing();    // the connection closes: the server handle goes
    void TransactionDestroyed();
    void DatabaseDestroyed();

private:
    friend class db::FbVar;
    struct Impl;
    QRecursiveMutex& lock() const;
    void ensureParams();
    void checkCurrentText();
    QVariant columnValue(int index);
    // The parameter behind input J as a refusal names it ("\"AD\" parametresindeki", "2. parametredeki").
    QString paramPlace(int J) const;
    void setRowInvalid();

    // Tracked: a database destroyed before the statement (owners free children in creation order) leaves
    // it null; the database knows only statements that hold a server handle.
    QPointer<TIBDatabase> FDatabase;
    TIBTransaction* FTransaction = nullptr;
    TStringList FSQL;
    bool FGoToFirst = true;
    bool FParamCheck = true;
    bool FCursorOpen = false;
    bool FRowValid = false;
    bool FBof = false;
    int FRecordCount = 0;
    QList<db::FbColumn> FColumns;
    QStringList FPositionalNames;
    std::vector<std::unique_ptr<db::FbVar>> FFields;
    std::vector<std::unique_ptr<db::FbVar>> FParams;
    std::unique_ptr<Impl> d;
};
