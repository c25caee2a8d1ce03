#include "ActnList.h"

#include "Classes.h"

#include <QAction>

TActionList::TActionList(QObject* AOwner) : QObject(AOwner) {}

void TActionList::Add(QAction* Action)
{
    if (!Action || FActions.contains(Action))
        return;
    FActions.append(Action);
    connect(Action, &QObject::destroyed, this, [this, Action] { FActions.removeAll(Action); });
}

QAction* TActionList::NewAction(const QString& AName, const QString& ACaption)
{
    auto* action = new QAction(ACaption, this);
    action->setObjectName(AName);
    Add(action);
    return action;
}

QAction* TActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= FActions.size())
        RaiseListIndexError(Index);
    return FActions.at(Index);
}
