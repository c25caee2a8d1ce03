#include "DataSet.h"

#include "DataSource.h"
#include "FilterExpression.h"
#include "SysUtils.h"
#include "ValueConvert.h"

#include <QDebug>
#include <QThread>
#include <algorithm>
#include <numeric>
#include <utility>

namespace {
const QVariant kDataSetNullValue;

QString fmt(const char* Message, const QString& Arg)
{
    return QString::fromLatin1(Message).arg(Arg);
}
} // namespace

// Points the fields at another record (and optionally another state) and restores both at its end.
struct TDataSet::RecordScope {
    const TDataSet* DataSet;
    Record* SavedActive;
    TDataSetState SavedState;
    RecordScope(const TDataSet* ds, Record* r) : DataSet(ds), SavedActive(ds->FActive), SavedState(ds->FState)
    {
        ds->FActive = r;
    }
    RecordScope(const TDataSet* ds, Record* r, TDataSetState state) : RecordScope(ds, r) { ds->FState = state; }
    ~RecordScope()
    {
        DataSet->FActive = SavedActive;
        DataSet->FState = SavedState;
    }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;
};

TDataSet::TDataSet(QObject* AOwner) : QObject(AOwner), FFields(this) {}

TDataSet::~TDataSet()
{
    FDestroying = true;
    // Closed without events: handlers may refer to objects that are already gone. A subclass has
    // released its own resources in its destructor already.
    FState = dsInactive;
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* ds : sources)
        ds->dataSetDestroyed();
    FDataSources.clear();
    ClearRecords();
    const std::vector<TField*> fields = FFields.FList;
    for (TField* f : fields) {
        if (f->parent() == this || f->FAutomatic) {
            delete f;
        } else {
            f->FDataSet = nullptr;
            f->FSlot = -1;
            f->FFieldNo = 0;
        }
    }
    FFields.FList.clear();
}

// --- state ---

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QString::fromLatin1(db::msg::DataSetClosed), this);
}

void TDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError(QString::fromLatin1(db::msg::DataSetOpen), this);
}

void TDataSet::checkCanModify() const
{
    if (!CanModify())
        DatabaseError(QString::fromLatin1(db::msg::DataSetReadOnly), this);
}

void TDataSet::setState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    FModified = false;
    DataEvent(deUpdateState);
}

bool TDataSet::IsEmpty() const
{
    return rowCount() == 0;
}

void TDataSet::SetActive(bool Value)
{
    if (Value == Active() || FState == dsOpening)
        return;
    if (Value)
        openCursor();
    else
        closeCursor();
}

void TDataSet::openCursor()
{
    DoBeforeOpen();
    FState = dsOpening;
    FRowsPending = false;
    try {
        InternalOpen();
        bindFields();
        InternalFieldsBound();
        rebuildView();
    } catch (...) {
        FState = dsInactive;
        try {
            InternalClose();
        } catch (const std::exception& e) {
            qWarning("Closing after a failed open failed: %s", e.what());
        }
        FRowsPending = false;
        ClearRecords();
        unbindFields();
        throw;
    }
    FState = dsInactive;
    setCursor(viewCount() > 0 ? 0 : -1);
    FBof = true;
    FEof = viewCount() == 0;
    setState(dsBrowse);
    DoAfterOpen();
}

void TDataSet::closeCursor()
{
    DoBeforeClose();
    FOldValues.clear();
    setState(dsInactive);
    struct Cleanup {
        TDataSet* ds;
        ~Cleanup()
        {
            ds->FRowsPending = false;
            ds->ClearRecords();
            ds->unbindFields();
            ds->FBof = ds->FEof = true;
        }
    };
    {
        Cleanup cleanup{this};
        InternalClose();
    }
    DoAfterClose();
}

// --- fields ---

TField* TDataSet::FieldByName(const QString& FieldName) const
{
    return FFields.FieldByName(FieldName);
}

QString TDataSet::UnstorableCharacter(const TField* Field, QStringView Text) const
{
    if (!Field || db::valueClassOf(Field->DataType()) != db::ValueClass::Bytes)
        return QString();
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (Text[i].unicode() > 0xFF) {
            const bool pair = Text[i].isHighSurrogate() && i + 1 < Text.size() && Text[i + 1].isLowSurrogate();
            return Text.mid(i, pair ? 2 : 1).toString();
        }
    return QString();
}

QByteArray TDataSet::FieldTextBytes(const TField* Field, const QString& Text) const
{
    if (const QString lacking = TDataSet::UnstorableCharacter(Field, Text); !lacking.isEmpty())
        DatabaseError(db::UnstorableFieldText(Field->DisplayName(), lacking));
    return Text.toLatin1();
}

QString TDataSet::FieldBytesText(const TField* Field, const QByteArray& Bytes) const
{
    Q_UNUSED(Field);
    return QString::fromLatin1(Bytes);
}

TField* TDataSet::FindField(const QString& FieldName) const
{
    return FFields.FindField(FieldName);
}

std::vector<TField*> TDataSet::GetFieldList(const QString& FieldNames) const
{
    std::vector<TField*> out;
    for (const QString& part : FieldNames.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out.push_back(FieldByName(name));
    }
    return out;
}

void TDataSet::attachField(TField* Field)
{
    FFields.FList.push_back(Field);
    Field->FDataSet = this;
}

void TDataSet::detachField(TField* Field)
{
    auto& list = FFields.FList;
    list.erase(std::remove(list.begin(), list.end(), Field), list.end());
    FCalcFields.erase(std::remove(FCalcFields.begin(), FCalcFields.end(), Field), FCalcFields.end());
    Field->FDataSet = nullptr;
    Field->FSlot = -1;
    Field->FFieldNo = 0;
}

void TDataSet::moveField(TField* Field, int NewIndex)
{
    auto& list = FFields.FList;
    const int old = FFields.IndexOf(Field);
    if (old < 0)
        return;
    NewIndex = std::clamp(NewIndex, 0, int(list.size()) - 1);
    if (NewIndex == old)
        return;
    list.erase(list.begin() + old);
    list.insert(list.begin() + NewIndex, Field);
    if (Active())
        DataEvent(deLayoutChange);
}

void TDataSet::ReplaceField(TField* OldField, TField* NewField)
{
    CheckInactive();
    const int index = FFields.IndexOf(OldField);
    if (index < 0 || !NewField || NewField == OldField)
        throw EInvalidArgument(QStringLiteral("ReplaceField: the old field does not belong to %1").arg(objectName()));
    const QString name = NewField->FieldName().isEmpty() ? OldField->FieldName() : NewField->FieldName();
    TField* clash = FindField(name);
    if (clash && clash != OldField && clash != NewField)
        DatabaseError(fmt(db::msg::DuplicateFieldName, name), this);
    if (NewField->DataSet())
        NewField->SetDataSet(nullptr);
    auto& list = FFields.FList;
    list.erase(list.begin() + index);
    OldField->FDataSet = nullptr;
    delete OldField;
    NewField->FFieldName = name;
    list.insert(list.begin() + std::min<std::size_t>(std::size_t(index), list.size()), NewField);
    NewField->FDataSet = this;
    if (!NewField->parent())
        NewField->setParent(this);
}

void TDataSet::bindFields()
{
    FCalcFields.clear();
    FDecoded.assign(std::size_t(FFieldDefs.Count()), QVariant());
    FDecodedId.assign(std::size_t(FFieldDefs.Count()), 0);
    if (FFields.Count() == 0) {
        // The dataset owns its automatic fields through its field list: it frees them when it closes or goes.
        // They are its Qt children too, but only where they are made on its own thread: a child made on another
        // thread (a worker opening a dataset of the data module) would get no parent, with a warning.
        QObject* const owner = QThread::currentThread() == thread() ? this : nullptr;
        for (int i = 0; i < FFieldDefs.Count(); ++i) {
            TField* f = FFieldDefs.Items(i).CreateField(owner);
            f->FAutomatic = true;
            attachField(f);
        }
    }
    for (TField* f : FFields.FList) {
        if (f->FieldKind() == fkData) {
            const int def = FFieldDefs.IndexOf(f->FieldName());
            if (def < 0)
                DatabaseError(fmt(db::msg::FieldNotFound, f->FieldName()), this);
            f->FSlot = def;
            f->FFieldNo = def + 1;
        } else {
            f->FSlot = int(FCalcFields.size());
            f->FFieldNo = 0;
            FCalcFields.push_back(f);
        }
    }
    FCalcSlots = FCalcFields.size();
}

void TDataSet::unbindFields()
{
    const std::vector<TField*> fields = FFields.FList;
    for (TField* f : fields) {
        if (f->FAutomatic) {
            detachField(f);
            delete f;
        } else {
            f->FSlot = -1;
            f->FFieldNo = 0;
        }
    }
    FCalcFields.clear();
    FCalcSlots = 0;
    FDecoded.clear();
    FDecodedId.clear();
}

void TDataSet::checkRequiredFields()
{
    for (TField* f : FFields.FList) {
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
            f->FocusControl();
            DatabaseError(fmt(db::msg::FieldRequired, f->DisplayName()));
        }
    }
}

// --- records and values ---

TDataSet::Record* TDataSet::newRecord()
{
    Record* r = nullptr;
    if (!FFreeRecords.empty()) {
        r = FFreeRecords.back();
        FFreeRecords.pop_back();
    } else {
        if (FChunks.empty() || FChunkUsed == FChunkSize) {
            // Growing chunks: small tables stay small, large loads allocate rarely.
            FChunkSize = std::min<std::size_t>(FChunks.empty() ? 16 : FChunkSize * 2, 4096);
            FChunks.push_back(std::make_unique<Record[]>(FChunkSize));
            FChunkUsed = 0;
        }
        r = &FChunks.back()[FChunkUsed++];
    }
    r->Id = FNextId++;
    return r;
}

void TDataSet::releaseRecord(Record* R)
{
    *R = Record();
    FFreeRecords.push_back(R);
}

void TDataSet::ReserveRecords(std::size_t Count)
{
    FRecords.reserve(Count);
}

void TDataSet::AddLoadedRecord(QVariantList&& Values)
{
    if (Values.size() != FFieldDefs.Count())
        Values.resize(FFieldDefs.Count());
    FWriter.clear();
    bool packed = true;
    for (const QVariant& v : std::as_const(Values)) {
        if (!FWriter.addValue(v)) {
            packed = false;
            break;
        }
    }
    if (packed) {
        AddPackedRecord(FWriter);
        return;
    }
    Record* r = newRecord();
    r->Values = std::move(Values);
    FRecords.push_back(r);
}

void TDataSet::AddPackedRecord(const db::PackedRowWriter& Row)
{
    Record* r = newRecord();
    r->Packed = FArena.store(Row.data(), Row.size());
    FRecords.push_back(r);
}

void TDataSet::ClearRecords()
{
    FRecords.clear();
    FView.clear();
    FFreeRecords.clear();
    FChunks.clear();
    FChunkSize = FChunkUsed = 0;
    FArena.clear();
    FCursor = -1;
    FActive = nullptr;
    FBof = FEof = true;
}

void TDataSet::swapStore(Store& Other)
{
    std::swap(FRecords, Other.Records);
    std::swap(FChunks, Other.Chunks);
    std::swap(FChunkSize, Other.ChunkSize);
    std::swap(FChunkUsed, Other.ChunkUsed);
    std::swap(FFreeRecords, Other.Free);
    std::swap(FArena, Other.Arena);
    std::swap(FView, Other.View);
    std::swap(FCursor, Other.Cursor);
    std::swap(FActive, Other.Active);
    std::swap(FBof, Other.Bof);
    std::swap(FEof, Other.Eof);
}

void TDataSet::BeginReload()
{
    if (FReloadSaved)
        return;
    FReloadSaved = std::make_unique<Store>();
    swapStore(*FReloadSaved);
}

void TDataSet::StoreFieldValue(TField* Field, const QVariant& Value)
{
    Record* r = currentRecord();
    if (!r || Field->FSlot < 0 || Field->FFieldKind != fkData || Field->FDataSet != this)
        return;
    expand(r);
    r->Values[Field->FSlot] = db::isNull(Value) ? QVariant() : Field->Normalize(Value);
}

const QVariant& TDataSet::recordValue(const Record* R, int Slot) const
{
    if (!R->Packed)
        return Slot < R->Values.size() ? R->Values.at(Slot) : kDataSetNullValue;
    const std::size_t slot = std::size_t(Slot);
    if (slot >= FDecoded.size())
        return kDataSetNullValue;
    // A reference stays valid until the same slot of another record is read.
    if (FDecodedId[slot] != R->Id) {
        FDecoded[slot] = db::unpackValue(R->Packed, Slot);
        FDecodedId[slot] = R->Id;
    }
    return FDecoded[slot];
}

void TDataSet::expand(Record* R)
{
    if (!R->Packed)
        return;
    db::unpackRow(R->Packed, FFieldDefs.Count(), R->Values);
    R->Packed = nullptr;
}

const QVariant& TDataSet::fieldValue(const TField* Field) const
{
    Record* r = FActive;
    const int slot = Field->FSlot;
    if (!r || slot < 0)
        return kDataSetNullValue;
    if (Field->FFieldKind == fkData)
        return recordValue(r, slot);
    ensureCalculated(r);
    return r->Calc && std::size_t(slot) < FCalcSlots ? r->Calc[std::size_t(slot)] : kDataSetNullValue;
}

void TDataSet::setFieldValue(TField* Field, const QVariant& Value)
{
    if (Field->FSlot < 0)
        CheckActive();
    Record* r = FActive;
    if (Field->FFieldKind != fkData) {
        const bool editing = FState == dsEdit || FState == dsInsert;
        if (r && std::size_t(Field->FSlot) < FCalcSlots
            && (FState == dsCalcFields || (Field->FFieldKind == fkInternalCalc && editing))) {
            if (!r->Calc)
                r->Calc = std::make_unique<QVariant[]>(FCalcSlots);
            r->Calc[std::size_t(Field->FSlot)] = Value;
            return;
        }
        DatabaseError(FState == dsEdit || FState == dsInsert ? fmt(db::msg::FieldReadOnly, Field->DisplayName())
                                                              : QString::fromLatin1(db::msg::NotEditing),
                      this);
    }
    if ((FState != dsEdit && FState != dsInsert) || !r)
        DatabaseError(QString::fromLatin1(db::msg::NotEditing), this);
    if (Field->ReadOnly())
        DatabaseError(fmt(db::msg::FieldReadOnly, Field->DisplayName()), this);
    expand(r);
    QVariant& slot = r->Values[Field->FSlot];
    if (Field->OnValidate) {
        QVariant old = slot;
        slot = Value;
        try {
            Field->OnValidate(Field);
        } catch (...) {
            slot = std::move(old);
            throw;
        }
    } else {
        slot = Value;
    }
    FModified = true;
    if (FAutoCalcFields && !FCalcFields.empty())
        r->CalcValid = false;
    DataEvent(deFieldChange, Field);
    if (Field->OnChange)
        Field->OnChange(Field);
}

QVariant TDataSet::oldFieldValue(const TField* Field) const
{
    if (Field->FFieldKind == fkData && FActive && FActive == currentRecord() && Field->FSlot >= 0) {
        if (FState == dsEdit && Field->FSlot < FOldValues.size()) {
            const QVariant& v = FOldValues.at(Field->FSlot);
            return db::isNull(v) ? QVariant() : v;
        }
        if (FState == dsInsert)
            return {};
    }
    return Field->AsVariant();
}

void TDataSet::ensureCalculated(Record* R) const
{
    if (!R->CalcValid && FCalculating != R && !FCalcFields.empty())
        calculate(R);
}

void TDataSet::calculate(Record* R) const
{
    if (!R->Calc)
        R->Calc = std::make_unique<QVariant[]>(FCalcSlots);
    else
        std::fill_n(R->Calc.get(), FCalcSlots, QVariant());
    R->CalcValid = true;
    const Record* savedCalculating = FCalculating;
    RecordScope scope(this, R, dsCalcFields);
    FCalculating = R;
    try {
        for (TField* f : FCalcFields) {
            if (f->FFieldKind != fkLookup)
                continue;
            TDataSet* source = f->LookupDataSet();
            if (!source || !source->Active() || f->KeyFields().isEmpty())
                continue;
            QVariantList keys;
            bool anyNull = false;
            for (TField* k : GetFieldList(f->KeyFields())) {
                keys.append(k->Value());
                anyNull = anyNull || db::isNull(keys.back());
            }
            if (anyNull)
                continue;
            R->Calc[std::size_t(f->FSlot)] = source->Lookup(f->LookupKeyFields(), keys.size() == 1 ? keys.front() : QVariant(keys),
                                                            f->LookupResultField());
        }
        const_cast<TDataSet*>(this)->DoOnCalcFields();
    } catch (...) {
        R->CalcValid = false;
        FCalculating = savedCalculating;
        throw;
    }
    FCalculating = savedCalculating;
}

void TDataSet::invalidateCalculated()
{
    if (FCalcFields.empty())
        return;
    for (Record* r : FRecords)
        r->CalcValid = false;
}

// --- rows for grids ---

int TDataSet::rowCount() const
{
    return Active() ? viewCount() : 0;
}

void TDataSet::readRow(int Row, const std::function<void()>& Read) const
{
    Record* r = Active() && Row >= 0 && Row < viewCount() ? viewRecord(Row) : nullptr;
    RecordScope scope(this, r);
    Read();
}

QVariant TDataSet::valueAt(int Row, const TField* Field) const
{
    QVariant out;
    readRow(Row, [&] { out = Field->AsVariant(); });
    return out;
}

QString TDataSet::displayTextAt(int Row, const TField* Field) const
{
    QString out;
    readRow(Row, [&] { out = Field->DisplayText(); });
    return out;
}

// --- cursor ---

void TDataSet::setCursor(int Index)
{
    FCursor = Index >= 0 && Index < viewCount() ? Index : -1;
    FActive = FCursor >= 0 ? viewRecord(FCursor) : nullptr;
}

void TDataSet::moveCursorTo(int Index)
{
    DoBeforeScroll();
    const int distance = Index - FCursor;
    setCursor(Index);
    FBof = FEof = false;
    DataEvent(deDataSetScroll, nullptr, distance);
    DoAfterScroll();
}

int TDataSet::viewIndexOf(const Record* R, int Hint) const
{
    const int n = viewCount();
    if (Hint >= 0 && Hint < n && viewRecord(Hint) == R)
        return Hint;
    for (int i = 0; i < n; ++i)
        if (viewRecord(i) == R)
            return i;
    return -1;
}

int TDataSet::viewIndexOfId(quint64 Id, int Hint) const
{
    const int n = viewCount();
    if (Hint >= 0 && Hint < n && viewRecord(Hint)->Id == Id)
        return Hint;
    for (int i = 0; i < n; ++i)
        if (viewRecord(i)->Id == Id)
            return i;
    return -1;
}

int TDataSet::storeIndexOfId(quint64 Id) const
{
    for (std::size_t i = 0; i < FRecords.size(); ++i)
        if (FRecords[i]->Id == Id)
            return int(i);
    return -1;
}

void TDataSet::removeRecord(Record* R)
{
    if (FFilterActive)
        FView.erase(std::remove(FView.begin(), FView.end(), R), FView.end());
    for (auto it = FRecords.begin(); it != FRecords.end(); ++it) {
        if (*it == R) {
            if (FActive == R)
                FActive = nullptr;
            FRecords.erase(it);
            releaseRecord(R);
            return;
        }
    }
}

int TDataSet::RecNo() const
{
    return Active() && FCursor >= 0 ? FCursor + 1 : 0;
}

void TDataSet::SetRecNo(int Value)
{
    CheckBrowseMode();
    while (Value > viewCount() && FRowsPending)
        fetchRows(std::max(FFetchPacketSize, Value - viewCount()));
    if (Value < 1 || Value > viewCount() || Value - 1 == FCursor)
        return;
    moveCursorTo(Value - 1);
}

int TDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    return viewCount() - (FState == dsInsert ? 1 : 0);
}

// --- fetching ---

int TDataSet::fetchRows(int Count)
{
    if (!FRowsPending || FFetching || (!Active() && FState != dsOpening))
        return 0;
    const std::size_t before = FRecords.size();
    const int shownBefore = viewCount();
    FFetching = true;
    try {
        FRowsPending = InternalFetch(Count);
    } catch (...) {
        FFetching = false;
        rowsLoaded(before, shownBefore); // what came before the error stays
        throw;
    }
    FFetching = false;
    rowsLoaded(before, shownBefore);
    return int(FRecords.size() - before);
}

void TDataSet::rowsLoaded(std::size_t Before, int ShownBefore)
{
    if (FFilterActive)
        for (std::size_t i = Before; i < FRecords.size(); ++i)
            if (acceptRecord(FRecords[i]))
                FView.push_back(FRecords[i]);
    if (viewCount() > ShownBefore && Active())
        DataEvent(deRowsFetched, nullptr, viewCount() - ShownBefore);
}

int TDataSet::fetchMore()
{
    return fetchRows(FFetchPacketSize);
}

void TDataSet::FetchAll()
{
    fetchRows(-1);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    const int old = FCursor;
    setCursor(viewCount() > 0 ? 0 : -1);
    FBof = true;
    FEof = viewCount() == 0;
    DataEvent(deDataSetScroll, nullptr, FCursor - old);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    fetchRows(-1);
    const int old = FCursor;
    setCursor(viewCount() - 1);
    FEof = true;
    FBof = viewCount() == 0;
    DataEvent(deDataSetScroll, nullptr, FCursor - old);
    DoAfterScroll();
}

int TDataSet::MoveBy(int Distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (Distance == 0 || (Distance > 0 && FEof) || (Distance < 0 && FBof))
        return 0;
    FBof = FEof = false;
    int target = FCursor + Distance;
    while (target >= viewCount() && FRowsPending)
        fetchRows(std::max(FFetchPacketSize, target + 1 - viewCount()));
    const int n = viewCount();
    if (target >= n) {
        target = n - 1;
        FEof = true;
    }
    if (target < 0) {
        target = n > 0 ? 0 : -1;
        FBof = true;
    }
    const int moved = target - FCursor;
    setCursor(target);
    if (moved != 0)
        DataEvent(deDataSetScroll, nullptr, moved);
    DoAfterScroll();
    return moved;
}

// --- searching ---

QVariantList TDataSet::keyValueList(std::size_t Count, const QVariant& KeyValues) const
{
    const bool isList = KeyValues.metaType().id() == QMetaType::QVariantList
                        || KeyValues.metaType().id() == QMetaType::QStringList;
    if (Count == 1 && !(isList && KeyValues.toList().size() == 1))
        return {KeyValues};
    QVariantList values = KeyValues.toList();
    if (std::size_t(values.size()) != Count)
        DatabaseError(QString::fromLatin1(db::msg::FieldCountMismatch), this);
    return values;
}

int TDataSet::findRecord(const std::vector<TField*>& Fields, const QVariantList& Values, TLocateOptions Options,
                         int From) const
{
    struct Key {
        const TField* field;
        db::ValueClass cls;
        bool null;
        QVariant value; // comparable form
        QString text;   // text keys (folded when case-insensitive)
    };
    const bool fold = Options.testFlag(loCaseInsensitive);
    const bool partial = Options.testFlag(loPartialKey);
    std::vector<Key> keys;
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        Key k{Fields[i], db::valueClassOf(Fields[i]->DataType()), db::isNull(Values[int(i)]), {}, {}};
        if (k.null) {
        } else if (k.cls == db::ValueClass::Text) {
            k.text = db::valueToText(Values[int(i)]);
            if (fold)
                k.text = AnsiUpperCase(k.text);
        } else {
            k.value = db::comparableValue(k.cls, Values[int(i)], false);
            if (db::isNull(k.value))
                return -1; // a key that no value of the field can equal
        }
        keys.push_back(std::move(k));
    }
    const int n = viewCount();
    for (int row = std::max(From, 0); row < n; ++row) {
        RecordScope scope(this, viewRecord(row));
        bool match = true;
        for (const Key& k : keys) {
            const QVariant& v = fieldValue(k.field);
            if (db::isNull(v) || k.null) {
                match = db::isNull(v) && k.null;
            } else if (k.cls == db::ValueClass::Text) {
                QString s = k.field->AsString();
                if (fold)
                    s = AnsiUpperCase(s);
                match = partial ? s.startsWith(k.text) : s == k.text;
            } else {
                match = db::compareComparable(k.cls, db::comparableValue(k.cls, v, false), k.value) == 0;
            }
            if (!match)
                break;
        }
        if (match)
            return row;
    }
    return -1;
}

int TDataSet::findFetching(const std::vector<TField*>& Fields, const QVariantList& Values, TLocateOptions Options)
{
    int row = findRecord(Fields, Values, Options);
    // Growing packets: a row far down the cursor costs few rounds, a near one few rows.
    for (int packet = FFetchPacketSize; row < 0 && FRowsPending; packet = std::min(packet * 2, 1 << 16)) {
        const int from = viewCount();
        fetchRows(packet);
        row = findRecord(Fields, Values, Options, from);
    }
    return row;
}

bool TDataSet::Locate(const QString& KeyFields, const QVariant& KeyValues, TLocateOptions Options)
{
    CheckBrowseMode();
    const std::vector<TField*> fields = GetFieldList(KeyFields);
    const QVariantList values = keyValueList(fields.size(), KeyValues);
    const int row = findFetching(fields, values, Options);
    if (row < 0)
        return false;
    moveCursorTo(row);
    return true;
}

QVariant TDataSet::Lookup(const QString& KeyFields, const QVariant& KeyValues, const QString& ResultFields)
{
    CheckActive();
    const std::vector<TField*> fields = GetFieldList(KeyFields);
    const std::vector<TField*> results = GetFieldList(ResultFields);
    const int row = findFetching(fields, keyValueList(fields.size(), KeyValues), {});
    if (row < 0)
        return {};
    QVariant out;
    readRow(row, [&] {
        if (results.size() == 1) {
            out = results.front()->AsVariant();
        } else {
            QVariantList list;
            for (TField* f : results)
                list.append(f->AsVariant());
            out = list;
        }
    });
    return out;
}

// --- bookmarks ---

TBookmark TDataSet::GetBookmark() const
{
    Record* r = Active() ? currentRecord() : nullptr;
    if (!r || r->Pending)
        return {};
    return {r->Id, FCursor};
}

TBookmark TDataSet::bookmarkAt(int Row) const
{
    Record* r = Active() && Row >= 0 && Row < viewCount() ? viewRecord(Row) : nullptr;
    if (!r || r->Pending)
        return {};
    return {r->Id, Row};
}

int TDataSet::rowOfBookmark(const TBookmark& Bookmark) const
{
    return Active() && !Bookmark.IsNull() ? viewIndexOfId(Bookmark.Id, Bookmark.Hint) : -1;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    CheckBrowseMode();
    const int row = Bookmark.IsNull() ? -1 : viewIndexOfId(Bookmark.Id, Bookmark.Hint);
    if (row < 0)
        DatabaseError(QString::fromLatin1(db::msg::RecordNotFound), this);
    moveCursorTo(row);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const
{
    return Active() && !Bookmark.IsNull() && viewIndexOfId(Bookmark.Id, Bookmark.Hint) >= 0;
}

int TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const
{
    if (Bookmark1.IsNull() || Bookmark2.IsNull())
        return Bookmark1.IsNull() == Bookmark2.IsNull() ? 0 : (Bookmark1.IsNull() ? -1 : 1);
    if (Bookmark1.Id == Bookmark2.Id)
        return 0;
    const int a = storeIndexOfId(Bookmark1.Id);
    const int b = storeIndexOfId(Bookmark2.Id);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// --- editing ---

template <typename Operation>
void TDataSet::checkOperation(Operation Op, const TDataSetErrorEvent& Event)
{
    for (;;) {
        try {
            Op();
            return;
        } catch (const EAbort&) {
            throw;
        } catch (Exception& e) {
            TDataAction action = daFail;
            if (Event)
                Event(this, e, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        } catch (const std::exception& e) {
            EDatabaseError error(ExceptionMessage(e));
            TDataAction action = daFail;
            if (Event)
                Event(this, error, action);
            if (action == daFail)
                throw;
            if (action == daAbort)
                Abort();
        }
    }
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (FState == dsEdit || FState == dsInsert) {
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert)
        DatabaseError(QString::fromLatin1(db::msg::NotEditing), this);
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    checkCanModify();
    DoBeforeEdit();
    checkOperation([this] { InternalEdit(); }, OnEditError);
    Record* r = currentRecord();
    expand(r);
    FOldValues = r->Values;
    r->CalcValid = false;
    setState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::beginInsertAppend()
{
    CheckBrowseMode();
    checkCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::Insert()
{
    beginInsertAppend();
    Record* current = currentRecord();
    const int view = current ? FCursor : 0;
    std::size_t store = FRecords.size();
    if (current)
        store = std::size_t(storeIndexOfId(current->Id));
    endInsertAppend(view, store);
}

void TDataSet::Append()
{
    beginInsertAppend();
    fetchRows(-1); // the new record goes after the last row of the cursor
    endInsertAppend(viewCount(), FRecords.size());
}

void TDataSet::endInsertAppend(int ViewIndex, std::size_t StoreIndex)
{
    Record* r = newRecord();
    r->Values.reserve(FFieldDefs.Count()); // exactly: resize alone would round the block up
    r->Values.resize(FFieldDefs.Count());
    r->Pending = true;
    FRecords.insert(FRecords.begin() + std::ptrdiff_t(StoreIndex), r);
    if (FFilterActive)
        FView.insert(FView.begin() + ViewIndex, r);
    setCursor(ViewIndex);
    FBof = FEof = false;
    setState(dsInsert);
    try {
        DoOnNewRecord();
    } catch (...) {
        removeRecord(r);
        setCursor(std::min(ViewIndex, viewCount() - 1));
        FBof = FEof = viewCount() == 0;
        setState(dsBrowse);
        DataEvent(deDataSetChange);
        throw;
    }
    FModified = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Post()
{
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    if (FState != dsEdit && FState != dsInsert)
        return;
    checkOperation(
        [this] {
            checkRequiredFields();
            InternalPost();
        },
        OnPostError);
    Record* r = currentRecord();
    r->Pending = false;
    r->CalcValid = false;
    FOldValues.clear();
    setState(dsBrowse);
    if (FFilterActive && !acceptRecord(r)) {
        FView.erase(std::remove(FView.begin(), FView.end(), r), FView.end());
        setCursor(std::min(FCursor, viewCount() - 1));
        FBof = FEof = viewCount() == 0;
    }
    DataEvent(deDataSetChange);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    if (FState != dsEdit && FState != dsInsert)
        return;
    Record* r = currentRecord();
    if (FState == dsEdit) {
        InternalCancel();
        r->Values = std::move(FOldValues);
        r->CalcValid = false;
    } else {
        const int index = FCursor;
        removeRecord(r);
        setCursor(std::min(index, viewCount() - 1));
        FBof = FEof = viewCount() == 0;
    }
    FOldValues.clear();
    setState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        DatabaseError(QString::fromLatin1(db::msg::DataSetEmpty), this);
    checkCanModify();
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    Record* r = currentRecord();
    // The stored record is what gets deleted: while the delete runs the fields show it. A refused delete
    // changes nothing, so an edit goes on with its values.
    const bool editing = FState == dsEdit;
    QVariantList edited;
    if (editing) {
        edited = std::exchange(r->Values, FOldValues);
        r->CalcValid = false;
    }
    try {
        checkOperation([this] { InternalDelete(); }, OnDeleteError);
    } catch (...) {
        if (editing) {
            r->Values = std::move(edited);
            r->CalcValid = false;
        }
        throw;
    }
    FOldValues.clear();
    const int index = FCursor;
    removeRecord(r);
    if (index >= viewCount() && FRowsPending)
        fetchRows(FFetchPacketSize); // the next record is still in the cursor
    setCursor(std::min(index, viewCount() - 1));
    FBof = FEof = viewCount() == 0;
    setState(dsBrowse);
    DataEvent(deDataSetChange);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    CheckActive();
    const Record* current = currentRecord();
    const quint64 currentId = current ? current->Id : 0;
    const int oldIndex = FCursor;
    std::vector<TField*> keyFields;
    QVariantList keyValues;
    for (TField* f : FFields.FList) {
        if (f->FieldKind() == fkData && f->ProviderFlags().testFlag(pfInKey)) {
            keyFields.push_back(f);
            keyValues.append(f->AsVariant());
        }
    }
    try {
        InternalRefresh();
    } catch (...) {
        if (FReloadSaved) { // the records before the refresh come back
            swapStore(*FReloadSaved);
            FReloadSaved.reset();
        }
        throw;
    }
    FReloadSaved.reset();
    invalidateCalculated();
    FCursor = -1;
    FActive = nullptr;
    rebuildView();
    int row = currentId ? viewIndexOfId(currentId, oldIndex) : -1;
    const bool keyKnown = !keyFields.empty()
                          && std::none_of(keyValues.begin(), keyValues.end(), [](const QVariant& v) { return db::isNull(v); });
    if (row < 0 && keyKnown)
        row = findRecord(keyFields, keyValues, {});
    if (row < 0)
        row = std::min(std::max(oldIndex, 0), viewCount() - 1);
    setCursor(row);
    FBof = FEof = viewCount() == 0;
    DataEvent(deDataSetChange);
    DoAfterRefresh();
}

void TDataSet::Resync()
{
    CheckActive();
    invalidateCalculated();
    DataEvent(deDataSetChange);
}

// --- filter ---

void TDataSet::SetFilter(const QString& Value)
{
    if (Value == FFilterText)
        return;
    std::unique_ptr<db::FilterExpression> expr;
    if (!Trim(Value).isEmpty()) {
        expr = std::make_unique<db::FilterExpression>(Value);
        if (Active())
            expr->bind(*this); // an unknown field is refused now, not halfway through the refilter
    }
    FFilterText = Value;
    FFilterExpr = std::move(expr);
    if (Active() && FFiltered)
        refilter();
}

void TDataSet::SetFiltered(bool Value)
{
    if (Value == FFiltered)
        return;
    FFiltered = Value;
    if (Active())
        refilter();
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (Value == FFilterOptions)
        return;
    FFilterOptions = Value;
    if (Active() && FFiltered)
        refilter();
}

void TDataSet::updateFilterActive()
{
    FFilterActive = FFiltered && (FFilterExpr || OnFilterRecord);
}

void TDataSet::rebuildView()
{
    updateFilterActive();
    if (FFilterActive)
        fetchRows(-1); // the filter looks at every row
    FView.clear();
    if (!FFilterActive)
        return;
    if (FFilterExpr)
        FFilterExpr->bind(*this);
    FView.reserve(FRecords.size());
    for (Record* r : FRecords)
        if (r->Pending || acceptRecord(r))
            FView.push_back(r);
}

void TDataSet::refilter()
{
    CheckBrowseMode();
    FCursor = -1;
    FActive = nullptr;
    rebuildView();
    DataEvent(deDataSetChange);
    First();
}

bool TDataSet::acceptRecord(Record* R) const
{
    if (!FFilterActive)
        return true;
    RecordScope scope(this, R, dsFilter);
    bool accept = true;
    if (FFilterExpr)
        accept = FFilterExpr->evaluate(FFilterOptions);
    if (accept && OnFilterRecord)
        OnFilterRecord(const_cast<TDataSet*>(this), accept);
    return accept;
}

// --- sorting ---

void TDataSet::SortOnFields(const QString& FieldNames, bool CaseInsensitive, bool Descending)
{
    CheckBrowseMode();
    const std::vector<TField*> fields = GetFieldList(FieldNames);
    if (fields.empty())
        return;
    fetchRows(-1);
    const std::size_t k = fields.size();
    const std::size_t n = FRecords.size();
    std::vector<db::ValueClass> classes;
    for (TField* f : fields)
        classes.push_back(db::valueClassOf(f->DataType()));
    std::vector<QVariant> keys(n * k);
    for (std::size_t i = 0; i < n; ++i) {
        RecordScope scope(this, FRecords[i]);
        for (std::size_t j = 0; j < k; ++j)
            keys[i * k + j] = db::comparableValue(classes[j], fields[j]->AsVariant(),
                                                  CaseInsensitive && classes[j] == db::ValueClass::Text);
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (std::size_t j = 0; j < k; ++j) {
            const int c = db::compareComparable(classes[j], keys[a * k + j], keys[b * k + j]);
            if (c != 0)
                return Descending ? c > 0 : c < 0;
        }
        return false;
    });
    Record* current = currentRecord();
    std::vector<Record*> sorted;
    sorted.reserve(n);
    for (std::size_t i : order)
        sorted.push_back(FRecords[i]);
    FRecords = std::move(sorted);
    rebuildView();
    setCursor(current ? viewIndexOf(current, -1) : -1);
    DataEvent(deDataSetChange);
}

// --- controls and notifications ---

void TDataSet::DisableControls()
{
    if (FDisableCount++ == 0) {
        FDisableState = FState;
        FEnableEvent = deDataSetChange;
    }
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0 || --FDisableCount > 0)
        return;
    if (FState != FDisableState)
        DataEvent(deUpdateState);
    if (FState != dsInactive && FDisableState != dsInactive)
        DataEvent(FEnableEvent);
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field, int Info)
{
    if (FDisableCount > 0) {
        if (Event == deLayoutChange)
            FEnableEvent = deLayoutChange;
        else if (Event == deUpdateState && (FState == dsInactive || FDisableState == dsInactive))
            FEnableEvent = deLayoutChange;
        return;
    }
    if (FDataSources.empty() || FDestroying)
        return;
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* ds : sources)
        ds->dataEvent(Event, Field, Info);
}

// --- event steps ---

#define QO_EVENT_STEP(Step, Event)                                                                   \
    void TDataSet::Step()                                                                            \
    {                                                                                                \
        if (Event)                                                                                   \
            Event(this);                                                                             \
    }

QO_EVENT_STEP(DoBeforeOpen, BeforeOpen)
QO_EVENT_STEP(DoBeforeClose, BeforeClose)
QO_EVENT_STEP(DoAfterClose, AfterClose)
QO_EVENT_STEP(DoBeforeInsert, BeforeInsert)
QO_EVENT_STEP(DoAfterInsert, AfterInsert)
QO_EVENT_STEP(DoBeforeEdit, BeforeEdit)
QO_EVENT_STEP(DoAfterEdit, AfterEdit)
QO_EVENT_STEP(DoBeforePost, BeforePost)
QO_EVENT_STEP(DoAfterPost, AfterPost)
QO_EVENT_STEP(DoBeforeCancel, BeforeCancel)
QO_EVENT_STEP(DoAfterCancel, AfterCancel)
QO_EVENT_STEP(DoBeforeDelete, BeforeDelete)
QO_EVENT_STEP(DoAfterDelete, AfterDelete)
QO_EVENT_STEP(DoBeforeScroll, BeforeScroll)
QO_EVENT_STEP(DoAfterScroll, AfterScroll)
QO_EVENT_STEP(DoBeforeRefresh, BeforeRefresh)
QO_EVENT_STEP(DoAfterRefresh, AfterRefresh)
QO_EVENT_STEP(DoOnCalcFields, OnCalcFields)
QO_EVENT_STEP(DoOnNewRecord, OnNewRecord)

#undef QO_EVENT_STEP

void TDataSet::DoAfterOpen()
{
    if (AfterOpen)
        AfterOpen(this);
    if (!IsEmpty())
        DoAfterScroll();
}
