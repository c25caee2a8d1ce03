#include "DataSource.h"

#include "DataSet.h"

#include <QMetaObject>
#include <algorithm>

// --- TDataSource ---

TDataSource::TDataSource(QObject* AOwner) : QObject(AOwner) {}

TDataSource::~TDataSource()
{
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* l : links) {
        l->FDataSource = nullptr;
        l->updateState();
    }
    FLinks.clear();
    if (FDataSet) {
        auto& list = FDataSet->FDataSources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TDataSource::SetDataSet(TDataSet* ADataSet)
{
    if (ADataSet == FDataSet)
        return;
    if (FDataSet) {
        auto& list = FDataSet->FDataSources;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->FDataSources.push_back(this);
    notifyState();
}

void TDataSource::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    notifyState();
}

void TDataSource::Edit()
{
    if (FAutoEdit && FState == dsBrowse && FDataSet)
        FDataSet->Edit();
}

void TDataSource::addLink(TDataLink* Link)
{
    FLinks.push_back(Link);
}

void TDataSource::removeLink(TDataLink* Link)
{
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), Link), FLinks.end());
}

void TDataSource::notifyState()
{
    const TDataSetState state = FEnabled && FDataSet ? FDataSet->State() : dsInactive;
    if (state == FState)
        return;
    FState = state;
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* l : links)
        if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end())
            l->updateState();
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::dataSetDestroyed()
{
    FDataSet = nullptr;
    notifyState();
}

void TDataSource::dataEvent(TDataEvent Event, TField* Field, int Info)
{
    if (Event == deUpdateState) {
        notifyState();
        return;
    }
    if (FState == dsInactive)
        return;
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* l : links)
        if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end())
            l->dataEvent(Event, Field, Info);
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (OnDataChange)
            OnDataChange(this, Field);
        break;
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default:
        break;
    }
}

// --- TDataLink ---

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->removeLink(this);
}

void TDataLink::SetDataSource(TDataSource* ADataSource)
{
    if (ADataSource == FDataSource)
        return;
    if (FDataSource)
        FDataSource->removeLink(this);
    FDataSource = ADataSource;
    if (FDataSource)
        FDataSource->addLink(this);
    updateState();
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool Value)
{
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    updateState();
}

bool TDataLink::Edit()
{
    if (!FReadOnly && FDataSource)
        FDataSource->Edit();
    return FEditing;
}

void TDataLink::UpdateRecord()
{
    FUpdating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{FUpdating};
    UpdateData();
}

void TDataLink::updateState()
{
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != FActive) {
        FActive = active;
        ActiveChanged();
    }
    const bool editing = active && (state == dsEdit || state == dsInsert) && !FReadOnly;
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

void TDataLink::dataEvent(TDataEvent Event, TField* Field, int Info)
{
    if (!FActive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
        if (!FUpdating)
            RecordChanged(Field);
        break;
    case deDataSetChange:
        DataSetChanged();
        break;
    case deDataSetScroll:
        DataSetScrolled(Info);
        break;
    case deLayoutChange:
        LayoutChanged();
        break;
    case deUpdateRecord:
        UpdateRecord();
        break;
    case deCheckBrowseMode:
        CheckBrowseMode();
        break;
    case deFocusControl:
        FocusControl(Field);
        break;
    case deRowsFetched:
        RowsFetched(Info);
        break;
    default:
        break;
    }
}

// --- TFieldDataLink ---

void TFieldDataLink::SetFieldName(const QString& Value)
{
    if (Value == FFieldName)
        return;
    FFieldName = Value;
    updateField();
}

bool TFieldDataLink::CanModify() const
{
    return !ReadOnly() && FField && FField->CanModify();
}

bool TFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    return FFieldEditing;
}

void TFieldDataLink::updateField()
{
    if (Active() && !FFieldName.isEmpty()) {
        FField = nullptr;
        setField(DataSet()->FieldByName(FFieldName));
    } else {
        setField(nullptr);
    }
}

void TFieldDataLink::setField(TField* Value)
{
    if (Value == FField)
        return;
    FField = Value;
    EditingChanged();
    RecordChanged(nullptr);
}

void TFieldDataLink::setEditing(bool Value)
{
    if (Value == FFieldEditing)
        return;
    FFieldEditing = Value;
    FModified = false;
    if (OnEditingChange)
        OnEditingChange(this);
}

void TFieldDataLink::ActiveChanged()
{
    updateField();
    if (OnActiveChange)
        OnActiveChange(this);
}

void TFieldDataLink::EditingChanged()
{
    setEditing(TDataLink::Editing() && CanModify());
}

void TFieldDataLink::FocusControl(TField* AField)
{
    if (AField && AField == FField && FControl && FControl->isWidgetType())
        QMetaObject::invokeMethod(FControl, "setFocus");
}

void TFieldDataLink::LayoutChanged()
{
    updateField();
}

void TFieldDataLink::RecordChanged(TField* AField)
{
    if (AField == nullptr || AField == FField) {
        FModified = false;
        if (OnDataChange)
            OnDataChange(this);
    }
}

void TFieldDataLink::UpdateData()
{
    if (!FModified)
        return;
    if (FField && OnUpdateData)
        OnUpdateData(this);
    FModified = false;
}
