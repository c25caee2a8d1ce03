#include "JvMultiStringHolder.h"

#include "Exceptions.h"

TStringList& TJvMultiStringHolder::Add(const QString& Name, const QStringList& Lines)
{
    Item& added = FItems.emplace_back(Item{Name, TStringList()});
    added.Lines.AddStrings(Lines);
    return added.Lines;
}

const TJvMultiStringHolder::Item& TJvMultiStringHolder::item(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[std::size_t(Index)];
}

QString TJvMultiStringHolder::Names(int Index) const
{
    return item(Index).Name;
}

const TStringList& TJvMultiStringHolder::Strings(int Index) const
{
    return item(Index).Lines;
}

TStringList& TJvMultiStringHolder::Strings(int Index)
{
    return const_cast<Item&>(item(Index)).Lines;
}

int TJvMultiStringHolder::IndexOfName(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[std::size_t(i)].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TStringList& TJvMultiStringHolder::StringsByName(const QString& Name)
{
    const int index = IndexOfName(Name);
    if (index < 0)
        throw EStringListError(QStringLiteral("Item '%1' not found").arg(Name));
    return Strings(index);
}
