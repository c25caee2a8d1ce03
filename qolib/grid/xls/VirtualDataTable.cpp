#include "VirtualDataTable.h"

#include <atomic>

quint64 NextEntryTableGeneration()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

TVirtualDataTable::TVirtualDataTable() : FDataTable(16383) {}

int TVirtualDataTable::AddItem(const QByteArray& AItem)
{
    const int i = FDataTable.IndexByKey(AItem);
    return i >= 0 ? i : FDataTable.Add(AItem);
}

int TVirtualDataTable::AddItemWithDuplicates(const QByteArray& AItem)
{
    return FDataTable.Add(AItem);
}

int TVirtualDataTable::FindItem(const QByteArray& AItem)
{
    return FDataTable.IndexByKey(AItem);
}

int TVirtualDataTable::ChangeItem(const QByteArray& AOldItem, const QByteArray& AItem)
{
    return AOldItem == AItem ? FindItem(AOldItem) : AddItem(AItem);
}
