#pragma once
// TDataSet: the buffered dataset every data class of the program stands on (memory tables, Firebird,
// ODBC and SQLite queries). The records a dataset has loaded are held in memory; a cursor walks them; the
// original's states, navigation, editing, events, calculated and lookup fields, filter, bookmarks,
// Locate/Lookup and sorting work the same for every subclass.
//
// Fetching on demand. A dataset over a database cursor loads its rows in packets of FetchPacketSize():
// the first when it opens, the next when the cursor moves past the last loaded row (Next, MoveBy,
// SetRecNo) or a grid asks for more (fetchMore), and all the rest on FetchAll, Last, Append, a Locate or
// Lookup that finds nothing among the loaded rows, an active filter, a sort (SortOnFields) and Refresh.
// RecordCount, rowCount and IsEmpty count the loaded rows (a count that must be the total calls FetchAll
// first); Eof is true only once the last row of the cursor has been loaded and passed. Datasets that hold
// all their rows (memory tables) never have rows pending.
//
// Threads: a dataset, its fields and its data sources belong to one thread at a time (the one using it).
// Errors: EDatabaseError with the original runtime's texts; events may raise (EAbort aborts silently).
//
// ---------------------------------------------------------------------------------------------------
// Subclass contract (SQL datasets: TIBQuery, TIBDataSet, TADQuery, ...)
//
// Opening. Open runs DoBeforeOpen, then InternalOpen, then binds the fields, builds the filtered view,
// goes to the first record and runs DoAfterOpen (AfterOpen, then AfterScroll when not empty).
// InternalOpen executes the statement and
//   1. describes the result: FieldDefs().Clear(); FieldDefs().Add(name, type, size, required) per column
//      (precision through the returned TFieldDef), in column order;
//   2. loads rows: either every row, or the first packet (FetchPacketSize() rows) followed by
//      SetRowsPending(true) while the cursor may hold more; InternalFetch(Count) then loads the next Count
//      rows (Count < 0: all) whenever the base needs them, and returns false once the cursor is exhausted
//      (having released it). A row goes in as a packed row (AddPackedRecord: db::PackedRowWriter, one value
//      per definition; the compact form, see PackedRow.h) or as a QVariantList with one value per
//      definition (AddLoadedRecord, packed by the base where it can: QVariant() for NULL). Values go in as
//      the driver gives them (QString, int, qlonglong, double, TBcd, bool, QDate, QTime, QDateTime,
//      QByteArray); fields convert on read, so loading costs one copy per row: no event, no calculation, no
//      filter test and no conversion happens while loading. AddLoadedRecord, AddPackedRecord and
//      ClearRecords belong inside InternalOpen, InternalFetch and InternalRefresh only.
// Types: text ftString (Size = characters), BLOB text ftMemo, binary BLOB ftBlob, SMALLINT ftSmallint,
// INTEGER ftInteger, BIGINT ftLargeint, DOUBLE/FLOAT ftFloat, NUMERIC/DECIMAL ftBCD or ftFMTBcd (Size =
// digits after the point, SetPrecision = all digits; values as TBcd), BOOLEAN ftBoolean, DATE ftDate
// (QDate), TIME ftTime (QTime), TIMESTAMP ftDateTime (QDateTime in local time).
// After InternalOpen the base binds the fields: without persistent fields it creates one field per
// definition (freed again at Close); with persistent fields (declared before Open) it binds each data
// field to the definition of the same name (case-insensitive; a missing one raises "Field 'X' not
// found") and creates no others. Binding maps fields to definition columns, so the column order of the
// rows never depends on the field order. An exception from InternalOpen or the binding leaves the
// dataset closed (InternalClose is called, the records are dropped). InternalClose releases the cursor
// (also in the middle of fetching).
//
// Writing. Post runs UpdateRecord, DoBeforePost, then - inside the OnPostError retry loop - the check of
// Required fields and InternalPost, which applies the record to the database while the buffer still
// holds both versions: State() tells dsInsert or dsEdit, each field's Value() is the new value and
// OldValue() the stored one; Origin and ProviderFlags (pfInKey, pfInUpdate, pfInWhere) of the fields
// describe the table. InternalPost raises on failure; then OnPostError decides: daFail re-raises,
// daAbort aborts silently, daRetry runs the check and InternalPost again; the record stays in edit or
// insert state with its values. (An error outside the project's hierarchy reaches the handler as an
// EDatabaseError with its text; daFail re-raises the original. EAbort passes without the handler.) Only after InternalPost returns does the buffer commit the record.
// Values the database generated (keys) can be written back during InternalPost with StoreFieldValue.
// Delete works the same way: DoBeforeDelete, DoBeforeScroll, InternalDelete (the record to delete is
// still current, inside the OnDeleteError loop; in edit state the fields show the stored values), then
// the record leaves the buffer; when InternalDelete raises, the record and the state stay as they were.
// Edit runs InternalEdit inside the OnEditError loop (record locks); InternalCancel runs when an edit is
// cancelled.
// CanModify false makes Edit/Insert/Append/Delete raise "Cannot modify a read-only dataset".
//
// Refreshing. Refresh runs CheckBrowseMode, DoBeforeRefresh, InternalRefresh and DoAfterRefresh.
// InternalRefresh re-runs the statement and loads every row again (the field definitions must stay the
// same) after BeginReload(): the rows loaded from then on form a new set that replaces the old one only
// when InternalRefresh returns, so that a refresh that fails raises with the previous rows and the current
// record in place. The base then returns to the record that was current: the same record object when it
// survived, else the first record whose pfInKey fields hold the remembered key values, else the same
// position (clamped).
//
// Destroying. The dataset is closed without events when destroyed; a subclass that holds statements or
// transactions releases them in its own destructor (the base destructor cannot call its InternalClose).
//
// Hooks. Every event has a virtual Do* step (DoBeforeOpen ... DoAfterScroll, DoOnCalcFields,
// DoOnNewRecord) that calls the event; a subclass overrides the step and calls the base where it wants
// the event to run. Event members may be replaced by user code at any time.
// ---------------------------------------------------------------------------------------------------

#include "DBTypes.h"
#include "Field.h"
#include "FieldDefs.h"
#include "PackedRow.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class TDataSource;

namespace db {
class FilterExpression;
}

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;
// E is the error that occurred; Action starts as daFail.
using TDataSetErrorEvent = std::function<void(TDataSet* DataSet, Exception& E, TDataAction& Action)>;
using TFilterRecordEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;

class TDataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)
    Q_PROPERTY(bool Filtered READ Filtered WRITE SetFiltered)
    Q_PROPERTY(db::types::TFilterOptions FilterOptions READ FilterOptions WRITE SetFilterOptions)
    Q_PROPERTY(bool AutoCalcFields READ AutoCalcFields WRITE SetAutoCalcFields)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(bool Eof READ Eof)
    Q_PROPERTY(bool Bof READ Bof)
    Q_PROPERTY(int RecNo READ RecNo WRITE SetRecNo)
    Q_PROPERTY(int RecordCount READ RecordCount)
    Q_PROPERTY(db::types::TDataSetState State READ State)
    Q_PROPERTY(bool Modified READ Modified)
    Q_PROPERTY(int FieldCount READ FieldCount)
public:
    explicit TDataSet(QObject* AOwner = nullptr);
    ~TDataSet() override;

    // --- opening and state ---
    // Open (not while opening).
    bool Active() const { return FState != dsInactive && FState != dsOpening; }
    // Opens or closes (nothing when already so, or while opening). A subclass that prepares its source
    // before an open, or settles it before a close, overrides this and calls the base for the open or close
    // itself; Open, Close and the Active property come here.
    virtual void SetActive(bool Value);
    Q_INVOKABLE void Open() { SetActive(true); }
    Q_INVOKABLE void Close() { SetActive(false); }
    TDataSetState State() const { return FState; }
    // A field of the record being edited or inserted was changed since Edit/Insert.
    bool Modified() const { return FModified; }
    Q_INVOKABLE bool IsEmpty() const;
    virtual bool CanModify() const { return true; }
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    // --- fields ---
    TFields& Fields() { return FFields; }
    const TFields& Fields() const { return FFields; }
    int FieldCount() const { return FFields.Count(); }
    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    // Case-insensitive; FieldByName raises EDatabaseError "Field 'X' not found", FindField returns nullptr.
    Q_INVOKABLE TField* FieldByName(const QString& FieldName) const;
    Q_INVOKABLE TField* FindField(const QString& FieldName) const;
    // The first character of Text that Field cannot store (its database's code page lacks it; a surrogate
    // pair whole), or an empty string when Field stores all of Text. Writers that must not lose characters
    // ask before writing: such a text is refused on posting, never stored with '?'. The base (memory tables)
    // stores every character, in a binary field those up to U+00FF (see FieldTextBytes).
    virtual QString UnstorableCharacter(const TField* Field, QStringView Text) const;
    // The bytes a binary field (TBytesField, TVarBytesField, TBlobField) stores for a text given to it, and the
    // text it shows for its bytes. The base: a byte per character (Latin-1); a character beyond U+00FF is
    // refused (EDatabaseError naming the field, as UnstorableCharacter finds it), never stored as '?'. A
    // database's dataset gives a field of a text column of bytes (CHARACTER SET OCTETS) the encoding its
    // connection gives the same text as a parameter.
    virtual QByteArray FieldTextBytes(const TField* Field, const QString& Text) const;
    virtual QString FieldBytesText(const TField* Field, const QByteArray& Bytes) const;
    // The fields named in a ";"-separated list, in that order; raises for a missing name.
    std::vector<TField*> GetFieldList(const QString& FieldNames) const;
    // NewField takes OldField's place in the field list (and its name when it has none); OldField is
    // freed. The dataset must be closed. Later code swaps field classes in place this way.
    void ReplaceField(TField* OldField, TField* NewField);

    // --- navigation (each runs CheckBrowseMode first: a modified record is posted, else cancelled) ---
    Q_INVOKABLE void First();
    Q_INVOKABLE void Last();
    Q_INVOKABLE void Next() { MoveBy(1); }
    Q_INVOKABLE void Prior() { MoveBy(-1); }
    // Moves up to Distance records; returns the distance moved. Eof/Bof are set when an end stopped it.
    Q_INVOKABLE int MoveBy(int Distance);
    bool Bof() const { return FBof; }
    bool Eof() const { return FEof; }
    // 1-based position of the current record among the visible ones; 0 when there is none.
    int RecNo() const;
    // Moves to that record (out-of-range numbers are ignored).
    void SetRecNo(int Value);
    // The number of visible (filtered) posted records among those loaded so far.
    int RecordCount() const;

    // --- fetching on demand (see the top of this file) ---
    // Rows still wait in the open cursor.
    bool canFetchMore() const { return FRowsPending && Active(); }
    // Loads the next packet of rows (for grids); returns the number of rows loaded. Raises the driver's error.
    int fetchMore();
    // Loads every remaining row. Raises the driver's error (the rows loaded before it stay).
    Q_INVOKABLE void FetchAll();
    // Rows per packet (at least 1); DefaultFetchPacketSize unless set.
    static constexpr int DefaultFetchPacketSize = 128;
    int FetchPacketSize() const { return FFetchPacketSize; }
    void SetFetchPacketSize(int Value) { FFetchPacketSize = std::max(1, Value); }

    // Finds the first record whose KeyFields (";"-separated) equal KeyValues (one value, or a
    // QVariantList with one value per field) and makes it current; false (cursor unchanged) when none.
    // Options apply to text fields: loCaseInsensitive compares by Turkish case rules (I/ı, İ/i),
    // loPartialKey matches a leading part.
    Q_INVOKABLE bool Locate(const QString& KeyFields, const QVariant& KeyValues, TLocateOptions Options = {});
    // The value of ResultFields (";"-separated: a QVariantList) in the first record whose KeyFields equal
    // KeyValues exactly; null when none. The cursor does not move and no event fires.
    QVariant Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields);

    // --- bookmarks ---
    // The current record's bookmark; a null one when there is none (empty, or a record being inserted).
    TBookmark GetBookmark() const;
    // Raises EDatabaseError "Record not found" when the record is gone or hidden by the filter.
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark) { Bookmark = TBookmark(); }
    bool BookmarkValid(const TBookmark& Bookmark) const;
    // -1, 0 or 1 by the records' order; null bookmarks sort first.
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark& Value) { GotoBookmark(Value); }

    // --- editing ---
    // Edit on an empty dataset inserts (as the original does).
    Q_INVOKABLE void Edit();
    // A new record before the current one; Append: after the last one.
    Q_INVOKABLE void Insert();
    Q_INVOKABLE void Append();
    // Raises "Dataset not in edit or insert mode" in other states.
    Q_INVOKABLE void Post();
    Q_INVOKABLE void Cancel();
    // Afterwards the next record is current, or the new last one when the last was deleted.
    // In insert state it cancels the new record; in edit state it deletes the stored record. A refused
    // delete raises and changes nothing (an edit goes on with its values).
    Q_INVOKABLE void Delete();
    Q_INVOKABLE void Refresh();
    // Ends an edit: posts when modified, cancels otherwise. Raises when the dataset is closed.
    void CheckBrowseMode();
    // Asks the linked controls to write their pending edits into the fields.
    void UpdateRecord();
    // Recalculates the calculated fields of every record and tells the controls.
    void Resync();

    // --- calculated fields ---
    // Recalculate while a record is being edited, after every field change (default true).
    bool AutoCalcFields() const { return FAutoCalcFields; }
    void SetAutoCalcFields(bool Value) { FAutoCalcFields = Value; }

    // --- filter: records that fail the Filter expression or OnFilterRecord are hidden while Filtered ---
    // Filter expression: comparisons (= <> < > <= >=) of fields with literals ('text', numbers) or fields,
    // IS [NOT] NULL, AND, OR, NOT and brackets; a text literal ending in "*" matches a leading part unless
    // foNoPartialCompare. Setting a text with a syntax error (or, while open, an unknown field) raises
    // EDatabaseError and keeps the old one.
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString& Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions Value);

    // --- sorting of the buffered records (stable; the current record stays current) ---
    // FieldNames ";"-separated; text compares by Turkish case rules when CaseInsensitive.
    void SortOnFields(const QString& FieldNames, bool CaseInsensitive = true, bool Descending = false);

    // --- controls ---
    // While disabled (a counter), linked controls hear nothing; EnableControls then sends one
    // dataset-changed notification.
    Q_INVOKABLE void DisableControls();
    Q_INVOKABLE void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // --- side-effect-free row reads for grids: never move the cursor, fire no scroll or data event ---
    // Rows are the visible records, including one being inserted; row indexes are 0-based.
    int rowCount() const;
    // The cursor's row, -1 when there is none.
    int currentRow() const { return FCursor; }
    // The field's value (calculated values included) in that row; null outside 0..rowCount()-1.
    QVariant valueAt(int Row, const TField* Field) const;
    // The field's DisplayText in that row (through OnGetText).
    QString displayTextAt(int Row, const TField* Field) const;
    // Runs Read with every field reading that row (read only: nothing may be written inside).
    void readRow(int Row, const std::function<void()>& Read) const;
    // The bookmark of that row; a null one outside 0..rowCount()-1 and for a record being inserted.
    TBookmark bookmarkAt(int Row) const;
    // The row of the record Bookmark names; -1 for a null bookmark and a record that is gone or hidden.
    int rowOfBookmark(const TBookmark& Bookmark) const;

    // --- events ---
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;
    TFilterRecordEvent OnFilterRecord;

protected:
    // --- subclass contract (see the top of this file) ---
    virtual void InternalOpen() {}
    // The fields of the opening dataset are bound to its columns; the links do not know of the opening yet.
    virtual void InternalFieldsBound() {}
    virtual void InternalClose() {}
    virtual void InternalPost() {}
    virtual void InternalDelete() {}
    virtual void InternalEdit() {}
    virtual void InternalCancel() {}
    virtual void InternalRefresh() {}
    // Loads the next Count rows of the open cursor (Count < 0: all of them); false once the cursor is
    // exhausted and released. Called only while rows are pending.
    virtual bool InternalFetch(int Count) { return false; }
    // Loading (inside InternalOpen/InternalFetch/InternalRefresh): one record with one value per field
    // definition.
    void ReserveRecords(std::size_t Count);
    void AddLoadedRecord(QVariantList&& Values);
    void AddPackedRecord(const db::PackedRowWriter& Row);
    void ClearRecords();
    // The cursor still holds rows (set by InternalOpen, cleared by the subclass when it has released the
    // cursor, e.g. in InternalRefresh).
    void SetRowsPending(bool Value) { FRowsPending = Value; }
    bool RowsPending() const { return FRowsPending; }
    // Inside InternalRefresh: the rows loaded from now on replace the current ones when InternalRefresh
    // returns; when it raises, the current rows come back.
    void BeginReload();
    // Writes into the current record without checks or notifications (keys generated by the database).
    void StoreFieldValue(TField* Field, const QVariant& Value);
    // Raises "Cannot perform this operation on a closed/open dataset".
    void CheckActive() const;
    void CheckInactive() const;

    // --- event steps ---
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    virtual void DoBeforeRefresh();
    virtual void DoAfterRefresh();
    virtual void DoOnCalcFields();
    virtual void DoOnNewRecord();

    // Sends a notification to the data sources (held back while controls are disabled).
    void DataEvent(TDataEvent Event, TField* Field = nullptr, int Info = 0);

private:
    friend class TField;
    friend class TDataSource;

    struct Record {
        QVariantList Values;                // one per field definition (read with at(): no detach), unless packed
        std::unique_ptr<QVariant[]> Calc;   // calculated and lookup values (FCalcSlots), kept with the record
        const char* Packed = nullptr;       // the loaded values in packed form, until the record is written
        quint64 Id = 0;
        bool CalcValid = false;
        bool Pending = false; // inserted, not yet posted
    };
    // The records and their storage (swapped out while a refresh loads a new set).
    struct Store {
        std::vector<Record*> Records;
        std::vector<std::unique_ptr<Record[]>> Chunks;
        std::size_t ChunkSize = 0, ChunkUsed = 0;
        std::vector<Record*> Free;
        db::PackedRowArena Arena;
        std::vector<Record*> View;
        int Cursor = -1;
        Record* Active = nullptr;
        bool Bof = true, Eof = true;
    };

    // records and cursor
    int viewCount() const { return FFilterActive ? int(FView.size()) : int(FRecords.size()); }
    Record* viewRecord(int Index) const { return FFilterActive ? FView[std::size_t(Index)] : FRecords[std::size_t(Index)]; }
    Record* currentRecord() const { return FCursor >= 0 && FCursor < viewCount() ? viewRecord(FCursor) : nullptr; }
    int viewIndexOf(const Record* R, int Hint) const;
    int viewIndexOfId(quint64 Id, int Hint) const;
    int storeIndexOfId(quint64 Id) const;
    void setCursor(int Index);
    void moveCursorTo(int Index); // scroll events around setCursor
    void removeRecord(Record* R);
    // Records live in chunks that the dataset owns; a removed record's slot is reused.
    Record* newRecord();
    void releaseRecord(Record* R);
    QVariantList keyValueList(std::size_t Count, const QVariant& KeyValues) const;
    // The first visible row from From on that matches; -1 when none.
    int findRecord(const std::vector<TField*>& Fields, const QVariantList& Values, TLocateOptions Options,
                   int From = 0) const;
    // findRecord over the loaded rows, then over further packets until one matches or none are left.
    int findFetching(const std::vector<TField*>& Fields, const QVariantList& Values, TLocateOptions Options);
    // Loads Count more rows (Count < 0: all) through InternalFetch and tells the controls; the number loaded.
    int fetchRows(int Count);
    // After loading: the new rows join the filtered view, and the controls hear of them.
    void rowsLoaded(std::size_t Before, int ShownBefore);
    void swapStore(Store& Other);

    // field values
    const QVariant& recordValue(const Record* R, int Slot) const;
    // Turns a packed record into its QVariantList (before it is written).
    void expand(Record* R);
    const QVariant& fieldValue(const TField* Field) const;
    void setFieldValue(TField* Field, const QVariant& Value);
    QVariant oldFieldValue(const TField* Field) const;
    void ensureCalculated(Record* R) const;
    void calculate(Record* R) const;
    void invalidateCalculated();

    // fields
    void attachField(TField* Field);
    void detachField(TField* Field);
    void moveField(TField* Field, int NewIndex);
    void bindFields();
    void unbindFields();
    void checkRequiredFields();
    void checkCanModify() const;

    // state
    void setState(TDataSetState Value);
    void openCursor();
    void closeCursor();
    void beginInsertAppend();
    void endInsertAppend(int ViewIndex, std::size_t StoreIndex);
    template <typename Operation>
    void checkOperation(Operation Op, const TDataSetErrorEvent& Event);

    // filter
    void updateFilterActive();
    void rebuildView();
    void refilter();
    bool acceptRecord(Record* R) const;

    // Points the fields at another record (and state) for the scope's life.
    struct RecordScope;
    TFields FFields;
    TFieldDefs FFieldDefs;
    std::vector<Record*> FRecords;                 // every buffered record, in order
    std::vector<std::unique_ptr<Record[]>> FChunks; // the records' storage
    std::size_t FChunkSize = 0, FChunkUsed = 0;
    std::vector<Record*> FFreeRecords;
    std::vector<Record*> FView;                    // the visible records while a filter is active
    db::PackedRowArena FArena;                     // the packed records' bytes
    db::PackedRowWriter FWriter;                   // packs AddLoadedRecord's rows
    std::unique_ptr<Store> FReloadSaved;           // the records a running refresh replaces
    mutable std::vector<QVariant> FDecoded;        // per field definition: the last value unpacked...
    mutable std::vector<quint64> FDecodedId;       // ...and the record it belongs to
    std::vector<TField*> FCalcFields;              // calculated and lookup fields by slot
    std::size_t FCalcSlots = 0;                    // slots given out at binding (Calc's length)
    QVariantList FOldValues;                       // the edited record's stored values (edit state; shared until written)
    std::vector<TDataSource*> FDataSources;
    mutable Record* FActive = nullptr; // the record the fields read
    mutable TDataSetState FState = dsInactive;
    mutable const Record* FCalculating = nullptr;
    int FCursor = -1;
    bool FBof = true;
    bool FEof = true;
    bool FModified = false;
    bool FAutoCalcFields = true;
    int FTag = 0;
    quint64 FNextId = 1;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    TDataEvent FEnableEvent = deDataSetChange;
    QString FFilterText;
    bool FFiltered = false;
    bool FFilterActive = false;
    TFilterOptions FFilterOptions;
    std::unique_ptr<db::FilterExpression> FFilterExpr;
    bool FDestroying = false;
    bool FRowsPending = false;
    bool FFetching = false;
    int FFetchPacketSize = DefaultFetchPacketSize;
};
