#pragma once
// What qolib/script brings to the class registry and the script bridge: the class rows of the widget
// classes (QWidget is TWinControl under TControl, QDialog TCustomForm, the grid base TJvDBGrid under
// TDBGrid), the class aliases, the events of the library's classes that scripts see, and its own classes.
// Called once at start-up (and by the registration itself before its first use); later calls do nothing.
// User-interface thread.

void RegisterQoScriptClasses();

#include <QObject>
#include <QPointer>

class TDataSet;

// A dataset's field list as scripts see it (TFields): a child of its dataset, so it dies with it.
class TFieldsObject : public QObject {
    Q_OBJECT
public:
    // The dataset's list object, made on first use.
    static TFieldsObject* Of(TDataSet* DataSet);
    // Null once the dataset is gone.
    TDataSet* DataSet() const;

private:
    explicit TFieldsObject(TDataSet* DataSet);
    QPointer<QObject> FDataSet;
};
