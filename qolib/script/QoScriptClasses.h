#pragma once
// What qolib/script brings to the class registry and the script bridge: the class rows of the widget
// classes (QWidget is TWinControl under TControl, QDialog TCustomForm, the grid base TJvDBGrid under
// TDBGrid), the class aliases, the events of the library's classes that scripts see, and its own classes.
// Called once at start-up (and by the registration itself before its first use); later calls do nothing.
// User-interface thread.

void RegisterQoScriptClasses();

class TPSPascalCompiler;

// The colour type TColor and the named colours of the class library's colour table (clBlack, clWindow, ...)
// as constants of it; declared once per compile (a second call does nothing).
void RegisterGraphicsComp(TPSPascalCompiler* ACompiler);

#include <QObject>
#include <QPointer>

class TDataSet;
class TFieldDef;

// A list a dataset holds, as scripts see it: one object per dataset and kind, made on first use and freed
// with its dataset (it is none of the dataset's components).
class TDataSetListObject : public QObject {
    Q_OBJECT
public:
    // Null once the dataset is gone.
    TDataSet* DataSet() const;
    // The dataset; EAccessViolation "Access violation: object freed" once it is gone.
    TDataSet& LiveDataSet() const;

protected:
    TDataSetListObject(TDataSet* DataSet, const QMetaObject* Kind);
    // The list of that kind made for DataSet; null when none was made.
    static TDataSetListObject* Find(const TDataSet* DataSet, const QMetaObject* Kind);

private:
    QPointer<QObject> FDataSet;
};

// A dataset's field list (TFields).
class TFieldsObject : public TDataSetListObject {
    Q_OBJECT
public:
    static TFieldsObject* Of(TDataSet* DataSet);

private:
    explicit TFieldsObject(TDataSet* DataSet);
};

// A dataset's field definitions (TFieldDefs): Count and Items, also as THelper reaches a collection.
class TFieldDefsObject : public TDataSetListObject {
    Q_OBJECT
public:
    static TFieldDefsObject* Of(TDataSet* DataSet);
    Q_INVOKABLE int Count() const;
    // The definition at Index as a TFieldDefObject (the same object for the same definition); EListError
    // "List index out of bounds (n)" outside the list.
    Q_INVOKABLE QObject* Items(int Index);

private:
    explicit TFieldDefsObject(TDataSet* DataSet);
};

// One field definition (TFieldDef). Definitions live until their list is cleared: a cleared one (or one of
// a freed dataset) raises EAccessViolation "Access violation: object freed" instead of being read.
class TFieldDefObject : public QObject {
    Q_OBJECT
public:
    TFieldDef& Def() const;

private:
    friend class TFieldDefsObject;
    TFieldDefObject(TFieldDefsObject* List, const TFieldDef* Def);
    TFieldDefsObject* FList; // the parent
    const TFieldDef* FDef;   // compared with the list's definitions, never read before that
};
