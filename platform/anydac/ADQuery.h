#pragma once
// TADQuery: the AnyDAC-style SQL dataset on a TADConnection. The SQL text (with ":NAME" parameters) runs
// on the connection's driver; Open fetches the first packet of rows (FetchOptions().RowsetSize rows, else
// the dataset's packet size) and keeps the cursor open for the rest, which comes on demand (DataSet.h);
// with FetchOptions().Mode fmAll (what a unidirectional query of the library asks for) or an active index
// every row is fetched at once. When the connection must end the cursor (its transaction ends, or a
// connection that keeps one result at a time runs another statement) the rest is read first, so the query
// stays open and whole. Refresh reads the new result whole in a statement of its own before the old rows
// go. ExecSQL runs a command. Edits are written back as UPDATE, INSERT and DELETE statements on the table
// the fields come from, found by its key fields - at once on Post and Delete, or, with CachedUpdates, by
// ApplyUpdates.
//
// Fields: their Origin ("TABLE.COLUMN") and pfInKey (the table's primary key, or UpdateOptions().KeyFields)
// are set from the driver's metadata when the query opens. A value the database generated on INSERT
// (a null integer key or an identity column: SQLite's row id, SQL Server's @@IDENTITY, Firebird through
// RETURNING) is written back into the record.
// Transactions: statements run in the connection's transaction when one is active, else each commits by
// itself (StartTransaction is the caller's: the query starts none).
// Threads: a query belongs to one thread at a time; it holds its connection's lock while it executes and
// for each fetch (and while it writes a record back), never between fetches, so queries of several threads
// may share one connection.

#include "ADConnection.h"
#include "DataSet.h"
#include "Params.h"
#include "SqlDriver.h"

#include <QPointer>
#include <memory>
#include <vector>

// What an error handler asks for. eaDefault and eaFail raise the error; eaRetry runs the statement
// again; eaSkip passes over it (a change stays pending); eaApplied counts a change as written.
enum TADErrorAction { eaFail, eaSkip, eaRetry, eaApplied, eaDefault, eaExitSuccess, eaExitFailure };
enum TADUpdateRequest { arInsert, arUpdate, arDelete };
enum TADDatSRowState { rsInserted, rsDeleted, rsModified };
// What a reconcile handler asks for (see TADQuery::Reconcile).
enum TADDAptReconcileAction { raSkip, raAbort, raMerge, raCorrect, raCancel, raRefresh };
enum TADFetchMode { fmManual, fmOnDemand, fmAll, fmExactRecsMax };
enum TADSortOption { soNoCase = 0x1, soDescending = 0x2 };

// How the query fetches: fmAll and fmExactRecsMax fetch every row at open, fmOnDemand and fmManual in
// packets of RowsetSize rows (0: the dataset's DefaultFetchPacketSize). Unidirectional is kept for
// callers: the fetched rows are buffered either way.
struct TADFetchOptions {
    bool Unidirectional = false;
    TADFetchMode Mode = fmOnDemand;
    int RowsetSize = 0;
};

// Macros ("!name", "&name") are never substituted: the flags are kept for callers.
struct TADResourceOptions {
    bool MacroCreate = true;
    bool MacroExpand = true;
    // Params follow the SQL text's ":NAME" when it changes.
    bool ParamCreate = true;
};

struct TADUpdateOptions {
    // The table edits are written to; empty: the table of the first field that has one.
    QString UpdateTableName;
    // Key fields (";"-separated field names) in addition to the table's primary key.
    QString KeyFields;
    // Post, Delete and Insert raise "Cannot modify a read-only dataset".
    bool ReadOnly = false;
};

// A sort order of the buffered rows; the selected one (TADQuery::SetIndexName) orders them.
struct TADIndex {
    QString Name;
    QString Fields; // ";"-separated field names
    int Options = 0; // TADSortOption flags
    bool Active = false;
};

class TADQuery;
using TADExecuteErrorEvent =
    std::function<void(TADQuery* ASender, int ATimes, int AOffset, Exception& AError, TADErrorAction& AAction)>;
using TADUpdateErrorEvent =
    std::function<void(TDataSet* ASender, Exception& AException, TADUpdateRequest ARequest, TADErrorAction& AAction)>;
using TADReconcileErrorEvent =
    std::function<void(TDataSet* DataSet, Exception& E, TADDatSRowState UpdateKind, TADDAptReconcileAction& Action)>;

class TADQuery : public TDataSet {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TADQuery(QObject* AOwner = nullptr);
    ~TADQuery() override;

    // Not owned; forgotten when destroyed. Changing it closes the query.
    TADConnection* Connection() const { return FConnection; }
    void SetConnection(TADConnection* Value);
    // The transaction component whose transaction the query uses (not owned). Kept for callers: a
    // connection has one transaction, which the query uses in any case.
    TADTransaction* Transaction() const { return FTransaction; }
    void SetTransaction(TADTransaction* Value) { FTransaction = Value; }

    // The SQL text. Changing it closes an open query, unprepares it and re-creates Params from the text
    // (a parameter that stays keeps its type and value). PSQL texts (see FirebirdSqlConnection.h) have none.
    TStringList& SQL() { return FSQL; }
    TParams& Params() { return FParams; }
    // Raises EDatabaseError "Parameter 'X' not found".
    TParam& ParamByName(const QString& Name) { return FParams.ParamByName(Name); }

    TADFetchOptions& FetchOptions() { return FFetchOptions; }
    TADResourceOptions& ResourceOptions() { return FResourceOptions; }
    TADUpdateOptions& UpdateOptions() { return FUpdateOptions; }

    // Prepares the statement on the connection (connecting when needed); Open and ExecSQL prepare by
    // themselves. Raises the driver's error.
    void Prepare();
    void Unprepare();
    bool Prepared() const;
    // Runs the SQL text as a command (BeforeExecute, the statement, AfterExecute); a result set is
    // discarded. Errors go to OnExecuteError first (see TADErrorAction), then raise. An open query first
    // fetches the rest of its rows (the statement runs again).
    Q_INVOKABLE void ExecSQL();
    // Rows changed by the last ExecSQL (-1 when the driver cannot tell).
    qint64 RowsAffected() const { return FRowsAffected; }

    // --- cached updates: Post and Delete only record the change ---
    bool CachedUpdates() const { return FCachedUpdates; }
    // Switching off drops pending changes.
    void SetCachedUpdates(bool Value);
    // Writes the pending changes in order. A failing change goes to OnUpdateError (eaRetry, eaSkip,
    // eaApplied), else it keeps its error and counts; writing stops when the count exceeds MaxErrors
    // (-1: no limit). Returns the count. Applied changes stay listed until CommitUpdates.
    int ApplyUpdates(int MaxErrors = -1);
    // Forgets the listed changes (applied or not).
    void CommitUpdates();
    // Forgets the listed changes and reloads the rows from the database without events (what
    // ApplyUpdates already wrote stays written).
    void CancelUpdates();
    bool UpdatesPending() const { return !FUpdates.empty(); }
    // Calls OnReconcileError for every change whose writing failed, in order (Action starts as raSkip):
    // raAbort stops, raCorrect clears the error so that the next ApplyUpdates writes the change again;
    // the other actions leave the change as it is. True when no change keeps an error.
    bool Reconcile();

    // --- indexes ---
    std::vector<TADIndex>& Indexes() { return FIndexes; }
    // The selected index: the rows are kept in its order (also after every open). An empty name keeps
    // the current order; an unknown or inactive one raises EDatabaseError.
    QString IndexName() const { return FIndexName; }
    void SetIndexName(const QString& Value);

    bool CanModify() const override { return !FUpdateOptions.ReadOnly; }
    // What the connection's driver cannot get into the field's column whole (db::SqlConnection::
    // unstorableCharacter); nothing while the query has no open connection. Post refuses such a value
    // (EDatabaseError, db::UnstorableFieldText with the field's DisplayName) before anything is written or
    // queued as a cached update, and so a value longer than the driver says its column takes
    // (db::SqlConnection::lengthRefusal). A field of a BLOB holds text as the base does.
    QString UnstorableCharacter(const TField* Field, QStringView Text) const override;
    // A field of bytes stores text as the driver's parameter would (db::SqlConnection::textAsBytes), else as
    // the base does; refused, naming the field, is text that the connection cannot carry (EDatabaseError).
    QByteArray FieldTextBytes(const TField* Field, const QString& Text) const override;
    QString FieldBytesText(const TField* Field, const QByteArray& Bytes) const override;

    // --- events (besides the dataset's) ---
    TDataSetNotifyEvent BeforeExecute, AfterExecute;
    TADExecuteErrorEvent OnExecuteError;
    TADUpdateErrorEvent OnUpdateError;
    TADReconcileErrorEvent OnReconcileError;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalRefresh() override;
    bool InternalFetch(int Count) override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoAfterOpen() override;
    void DoBeforeRefresh() override;
    void DoAfterRefresh() override;
    virtual void DoBeforeExecute();
    virtual void DoAfterExecute();
    // The step that writes cached updates (ApplyUpdates calls it).
    virtual int DoApplyUpdates(int MaxErrors);

private:
    struct UpdateColumn {
        QString Name;   // the table's column
        QVariant Value; // new value (insert, update)
        QVariant OldValue;
        db::ColumnType Hint = db::ColumnType::Unknown;
        bool InKey = false, InUpdate = false, InWhere = false, Changed = false, Generated = false;
        TField* Field = nullptr; // for writing generated values back (immediate updates only)
    };
    struct PendingUpdate {
        TADUpdateRequest Request = arUpdate;
        QString Table;
        std::vector<UpdateColumn> Columns;
        QString Error; // of the last failed attempt
        bool Applied = false;
    };

    TADConnection& connection();
    void sqlChanged();
    db::SqlStatement& statement();
    // A statement of the SQL text, prepared on the connection.
    std::unique_ptr<db::SqlStatement> newStatement();
    // Executes with the parameters; true when a result set is open. Errors go through OnExecuteError.
    // With Fresh, in *Fresh (made when empty) instead of the query's statement.
    bool execute(bool forOpen, std::unique_ptr<db::SqlStatement>* Fresh = nullptr);
    // Up to Count rows of the statement's result (Count < 0: all); More false once it ended.
    std::vector<QVariantList> readRows(db::SqlStatement& Statement, int Count, bool& More);
    // The column behind a data field, or null.
    const db::ColumnInfo* columnOf(const TField* Field) const;
    // The field definitions from FColumns (Rows tell the kinds of columns the driver cannot name).
    void describe(const std::vector<QVariantList>& Rows);
    const TADIndex* activeIndex() const;
    // Loads the rows (in the active index's order).
    void addRows(std::vector<QVariantList>& Rows);
    PendingUpdate describeUpdate(TADUpdateRequest Request);
    // Raises the refusal of the first new text value of Update that its column would not get whole.
    void checkStorable(const PendingUpdate& Update) const;
    void applyUpdate(PendingUpdate& Update, bool writeBack);
    // applyUpdate through OnUpdateError; false (Error set) when the change stays unwritten. With raise,
    // the error is raised instead.
    bool applyHandled(PendingUpdate& Update, bool writeBack, bool raise);
    QString updateTable() const;

    QPointer<TADConnection> FConnection;
    QPointer<TADTransaction> FTransaction;
    TStringList FSQL;
    TParams FParams;
    TADFetchOptions FFetchOptions;
    TADResourceOptions FResourceOptions;
    TADUpdateOptions FUpdateOptions;
    std::unique_ptr<db::SqlStatement> FStatement;
    quint64 FStatementGeneration = 0;
    QString FPreparedText;
    QList<db::ColumnInfo> FColumns;
    qint64 FRowsAffected = -1;
    bool FCachedUpdates = false;
    std::vector<PendingUpdate> FUpdates;
    // The last write statement on SQLite, kept prepared for the next row of the same text on the same
    // connection (see applyUpdate).
    std::unique_ptr<db::SqlStatement> FWriteStatement;
    const TADConnection* FWriteConnection = nullptr;
    quint64 FWriteGeneration = 0;
    QString FWriteSql;
    std::vector<TADIndex> FIndexes;
    QString FIndexName;
    bool FSilentRefresh = false;
};
