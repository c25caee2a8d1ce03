#pragma once
// TActionList: the list of a form's actions (QAction) that the library handles as a group (enable and
// disable them, assign shortcuts). Thin: it keeps the actions in the order they were added and drops an
// action that is destroyed; it owns only the actions it creates itself. User-interface thread.

#include <QList>
#include <QObject>
#include <QString>

class QAction;

class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QObject* AOwner = nullptr);

    // Appends Action once (null and repeated actions are ignored). The list does not take ownership.
    void Add(QAction* Action);
    // A new action owned by the list, named AName, with the caption ACaption, appended.
    QAction* NewAction(const QString& AName, const QString& ACaption = QString());
    int ActionCount() const { return int(FActions.size()); }
    // Raises the list-index error (EStringListError) outside 0..ActionCount()-1.
    QAction* Actions(int Index) const;

private:
    QList<QAction*> FActions;
};
