#pragma once
// TDataSource connects a dataset to data-aware controls; TDataLink is what a control holds to hear the
// dataset's notifications (active changed, dataset changed or scrolled, record changed for a field,
// editing changed, update data); TFieldDataLink is the link of a control bound to one field.
//
// Lifetimes: a data source and a link detach themselves when destroyed, and a dataset destroyed under
// a data source leaves it without a dataset. Links are not QObjects; a control owns its link.
// Everything here runs on the dataset's thread.

#include "Classes.h"
#include "DBTypes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TDataSet;
class TDataLink;
class TField;

using TDataChangeEvent = std::function<void(QObject* Sender, TField* Field)>;

class TDataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool AutoEdit READ AutoEdit WRITE SetAutoEdit)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TDataSet* DataSet READ DataSet WRITE SetDataSet STORED false)
    Q_MOC_INCLUDE("DataSet.h")
public:
    Q_INVOKABLE explicit TDataSource(QObject* AOwner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* ADataSet);
    // Disabled: the links see an inactive dataset.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Controls may put the dataset into edit state (default true).
    bool AutoEdit() const { return FAutoEdit; }
    void SetAutoEdit(bool Value) { FAutoEdit = Value; }
    // The dataset's state as the links know it (dsInactive without an enabled, open dataset).
    TDataSetState State() const { return FState; }
    // Puts the dataset into edit state when AutoEdit is on and it is browsing.
    void Edit();

    // The state changed (Sender: this data source).
    TNotifyEvent OnStateChange;
    // The record or the dataset changed; Field is the changed field, or nullptr for the whole record.
    TDataChangeEvent OnDataChange;
    // The record is about to be posted: controls write their edits now.
    TNotifyEvent OnUpdateData;

private:
    friend class TDataSet;
    friend class TDataLink;
    void addLink(TDataLink* Link);
    void removeLink(TDataLink* Link);
    void dataEvent(TDataEvent Event, TField* Field, int Info);
    void notifyState();
    void dataSetDestroyed();

    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FLinks;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
    bool FAutoEdit = true;
};

class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* ADataSource);
    TDataSet* DataSet() const;
    // The data source is enabled and its dataset open.
    bool Active() const { return FActive; }
    // The dataset is in edit or insert state (and the link is not read-only).
    bool Editing() const { return FEditing; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // Asks the data source to edit (AutoEdit); returns Editing afterwards.
    bool Edit();
    // Makes the control write its pending edit (UpdateData), without hearing its own change back.
    void UpdateRecord();

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    // The default of DataSetScrolled and LayoutChanged.
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*Distance*/) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField* /*Field*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*Field*/) {}
    // Count rows were loaded from the cursor and added after the last one; the current record is the same.
    virtual void RowsFetched(int /*Count*/) {}
    virtual void UpdateData() {}

private:
    friend class TDataSource;
    void dataEvent(TDataEvent Event, TField* Field, int Info);
    void updateState();
    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
};

class TFieldDataLink : public TDataLink {
public:
    using TLinkEvent = std::function<void(TFieldDataLink* Sender)>;

    TFieldDataLink() = default;
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& Value);
    // The bound field while active; nullptr otherwise. Raises "Field 'X' not found" when the dataset
    // opens without such a field.
    TField* Field() const { return FField; }
    // The control that holds the link (for the control's own use).
    QObject* Control() const { return FControl; }
    void SetControl(QObject* Value) { FControl = Value; }
    // The field exists and may be written now.
    bool CanModify() const;
    // The dataset is editing and the field may be written (the field link's own sense of Editing).
    bool Editing() const { return FFieldEditing; }
    // Puts the dataset into edit state when the field may be written; returns Editing afterwards.
    bool Edit();
    // Marks the control's value as changed, to be written at the next UpdateData.
    void Modified() { FModified = true; }
    bool IsModified() const { return FModified; }
    // Forgets the control's change and shows the field's value again.
    void Reset() { RecordChanged(nullptr); }

    TLinkEvent OnDataChange;    // show the field's value
    TLinkEvent OnEditingChange; // Editing changed
    TLinkEvent OnUpdateData;    // write the control's value into the field
    TLinkEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField* AField) override;
    void LayoutChanged() override;
    void RecordChanged(TField* AField) override;
    void UpdateData() override;

private:
    void updateField();
    void setField(TField* Value);
    void setEditing(bool Value);

    QString FFieldName;
    TField* FField = nullptr;
    QObject* FControl = nullptr;
    bool FModified = false;
    bool FFieldEditing = false;
};
