#pragma once
// Hash tables of the spreadsheet file library. A table holds the positions 0, 1, 2 ... of a list and finds
// them by a byte-string key that a callback gives for each position; the bucket count is fixed at creation
// and only buckets in use take memory while the table holds few positions, so an empty table of 131071 buckets
// costs a few bytes; one that holds many (a sixteenth of its bucket count) keeps every bucket in one array.
// Within a bucket the position added first is found first. Not thread-safe; one table belongs to one owner.

#include "XLSBase.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <algorithm>
#include <functional>
#include <vector>

// The bucket-independent hash of a key: the reflected CRC-32 (polynomial 0xEDB88320) over its bytes, started
// from 0x0FFFFFFF and not inverted at the end. A key's bucket is this value modulo the table size.
quint32 HashOf(const QByteArray& Key);

// Gives the key of the item at a position.
using TItemGetKeyProc = std::function<void(int APosition, QByteArray& Key)>;

// A bucket's chain of positions: the first and the last (-1 when empty).
struct THashChain {
    int First = -1;
    int Last = -1;
};

// A hash table of list positions. Each position is added at most once, positions are added in increasing
// order, and removing positions renumbers the ones after them (they move up), as the list does.
class TCustomHashTable {
public:
    // A size of 0 raises Exception "Bad hash table size !".
    explicit TCustomHashTable(quint32 AHTableSize, TItemGetKeyProc AOnItemKey = {});
    virtual ~TCustomHashTable() = default;
    TCustomHashTable(const TCustomHashTable&) = delete;
    TCustomHashTable& operator=(const TCustomHashTable&) = delete;

    // The first position (in the order added) in Key's bucket whose key equals Key byte for byte, or -1;
    // Found() tells whether there was one.
    virtual int ItemByKey(const QByteArray& Key);
    // Asks the callback; without one the key stays empty.
    virtual void GetItemKey(int APosition, QByteArray& Key) const;
    // Adds APosition (not in the table) at the end of the bucket of its current key.
    virtual void Add(int APosition);
    // Takes APosition out of the bucket of its current key; the other positions keep their numbers.
    virtual void Remove(int APosition);
    bool Found() const { return FFound; }
    quint32 TableSize() const { return FHTableSize; }

    // Takes APosition out of the bucket of Key (its key before a change); false when it is not there.
    bool Unlink(int APosition, const QByteArray& Key);
    // Takes out every listed position (sorted ascending, no duplicates, each in the table) and renumbers the
    // others in one pass over the table, as a list renumbers after deleting them.
    void RemovePositions(const QList<int>& Positions);
    // Empties every bucket.
    void Clear();

private:
    using Chain = THashChain;
    quint32 bucketOf(const QByteArray& Key) const { return HashOf(Key) % FHTableSize; }
    // The chain of a bucket, or null when the bucket is empty.
    Chain* findChain(quint32 ABucket);
    // The chain of a bucket, made (empty) when there is none.
    Chain& chainOf(quint32 ABucket);
    void eraseChain(quint32 ABucket);
    bool isLinked(int APosition) const;
    void link(int APosition, quint32 ABucket);
    bool unlinkFrom(int APosition, quint32 ABucket);

    quint32 FHTableSize;
    TItemGetKeyProc FOnGetKey;
    bool FFound = false;
    // While the table holds few positions only buckets in use have an entry: the first and last position of
    // their chain. Once it holds many, every bucket has its place in FFlatBuckets (empty ones First -1) and
    // FHBuckets stays empty.
    QHash<quint32, Chain> FHBuckets;
    std::vector<Chain> FFlatBuckets;
    // Per position: the next position of its bucket's chain (-1 at the end), or -2 while it is in no bucket.
    std::vector<int> FNext;
    // The keys compared by ItemByKey and hashed by Add and Remove, kept so that these allocate nothing.
    QByteArray FKeyBuffer;
};

class THashTable : public TCustomHashTable {
public:
    using TCustomHashTable::TCustomHashTable;
};

// Keeps the positions within 0..ACount-1, sorted ascending, each once.
inline void NormalizeListPositions(QList<int>& Positions, int ACount)
{
    Positions.removeIf([ACount](int p) { return p < 0 || p >= ACount; });
    std::sort(Positions.begin(), Positions.end());
    Positions.erase(std::unique(Positions.begin(), Positions.end()), Positions.end());
}

// Drops the elements at the positions (normalized, not empty); the others move up in their order.
template <class List>
void EraseListPositions(List& AList, const QList<int>& Positions)
{
    qsizetype out = Positions.first();
    for (qsizetype in = out, next = 0; in < qsizetype(AList.size()); ++in) {
        if (next < Positions.size() && Positions[next] == in)
            ++next;
        else
            AList[size_t(out++)] = AList[size_t(in)];
    }
    AList.resize(size_t(out));
}

// A list of items (not owned) found by key: the callback gives the key of an item. A new key of an item must
// be announced with ItemKeyChanged.
template <class T>
class THashedList {
public:
    using TGetKey = std::function<void(const T& AItem, QByteArray& Key)>;
    // A size of 0 raises Exception "Bad hash table size !".
    THashedList(quint32 AHTableSize, TGetKey AOnItemKey)
        : FOnItemKey(std::move(AOnItemKey)),
          FTable(AHTableSize, [this](int APosition, QByteArray& Key) { FOnItemKey(*FList[APosition], Key); })
    {
    }
    THashedList(const THashedList&) = delete;
    THashedList& operator=(const THashedList&) = delete;

    int Count() const { return int(FList.size()); }
    // Raises EListError outside 0..Count-1.
    T* Items(int Index) const
    {
        if (Index < 0 || Index >= Count())
            RaiseXLSListIndexError(Index);
        return FList[Index];
    }
    // Appends the item and hashes its position.
    void Add(T* AItem)
    {
        FList.append(AItem);
        FTable.Add(Count() - 1);
    }
    // The item with that key (the first added among equal keys), or nullptr.
    T* ItemByKey(const QByteArray& Key)
    {
        const int i = FTable.ItemByKey(Key);
        return i >= 0 ? FList[i] : nullptr;
    }
    // Its position, or -1.
    int IndexByKey(const QByteArray& Key) { return FTable.ItemByKey(Key); }
    // Removes the item with that key from the list (the items after it move up); nothing when there is none.
    void RemoveItemByKey(const QByteArray& Key)
    {
        const int i = IndexByKey(Key);
        if (i >= 0)
            RemoveItemsAt({i});
    }
    // Removes the items at these positions (duplicates and positions outside the list are ignored) and
    // renumbers the others once.
    void RemoveItemsAt(QList<int> Positions)
    {
        NormalizeListPositions(Positions, Count());
        if (Positions.isEmpty())
            return;
        FTable.RemovePositions(Positions);
        EraseListPositions(FList, Positions);
    }
    // After the item at Index got a new key: moves its position from the bucket of AOldKey to the end of the
    // bucket of its current key.
    void ItemKeyChanged(int Index, const QByteArray& AOldKey)
    {
        if (Index >= 0 && Index < Count() && FTable.Unlink(Index, AOldKey))
            FTable.Add(Index);
    }
    // Empties the list and the table (the items are not freed).
    void Clear()
    {
        FList.clear();
        FTable.Clear();
    }

private:
    TGetKey FOnItemKey;
    QList<T*> FList;
    THashTable FTable;
};

// Positions 0, 1, 2 ... of a list found by a 32-bit key stored with each position: the semantics of
// TCustomHashTable (among equal keys the position added first is found first; removing positions renumbers the
// ones after them) for keys that are numbers. The buckets grow with the positions; an empty table allocates
// nothing. Not thread-safe.
class TIntKeyTable {
public:
    int Count() const { return int(FKeys.size()); }
    quint32 KeyAt(int APosition) const { return FKeys[size_t(APosition)]; }
    // The first position with this key, or -1.
    int Find(quint32 AKey) const;
    // Appends position Count() with the key.
    void Append(quint32 AKey);
    // Moves APosition to the end of the chain of its new key.
    void ChangeKey(int APosition, quint32 ANewKey);
    // Takes out the positions (sorted ascending, no duplicates, each in the table) and renumbers the others.
    void RemovePositions(const QList<int>& Positions);
    void Clear();
    // Makes room for ACount positions in all, so that appending up to them neither grows nor copies.
    void Reserve(int ACount);

private:
    using Chain = THashChain;
    // The high half of a key (a cell's row) is spread by Fibonacci hashing and the low half (its column) added:
    // the cells of a row fall into neighbouring buckets, so a sheet filled or read row by row touches a few
    // cache lines a row rather than one a cell. Keys below 65536 (rows, columns) are their own buckets.
    quint32 bucketOf(quint32 AKey) const
    {
        return (((AKey >> 16) * 0x9E3779B1u >> FShift) + (AKey & 0xFFFFu)) & quint32(FBuckets.size() - 1);
    }
    void link(int APosition);
    void unlink(int APosition);
    // To at least ABuckets buckets (a power of two), twice the former count at least.
    void grow(size_t ABuckets = 0);

    std::vector<quint32> FKeys;
    // Per position: the next position of its bucket's chain, or -1 at the end.
    std::vector<int> FNext;
    std::vector<Chain> FBuckets;
    // 32 minus the binary logarithm of the bucket count.
    int FShift = 32;
    // No key above it is in the table: keys added in increasing order (cells read or written row by row) are
    // known to be new without a look-up.
    quint32 FMaxKey = 0;
};

// A list of items (not owned) found by a 32-bit key given with each item, as THashedList does with byte-string
// keys.
template <class T>
class TIntHashedList {
public:
    int Count() const { return int(FList.size()); }
    // Raises EListError outside 0..Count-1.
    T* Items(int Index) const
    {
        if (Index < 0 || Index >= Count())
            RaiseXLSListIndexError(Index);
        return FList[size_t(Index)];
    }
    void Add(T* AItem, quint32 AKey)
    {
        FList.push_back(AItem);
        FTable.Append(AKey);
    }
    // The item with that key (the first added among equal keys), or nullptr.
    T* ItemByKey(quint32 AKey) const
    {
        const int i = FTable.Find(AKey);
        return i >= 0 ? FList[size_t(i)] : nullptr;
    }
    int IndexByKey(quint32 AKey) const { return FTable.Find(AKey); }
    // Removes the items at these positions (duplicates and positions outside the list are ignored).
    void RemoveItemsAt(QList<int> Positions)
    {
        NormalizeListPositions(Positions, Count());
        if (Positions.isEmpty())
            return;
        FTable.RemovePositions(Positions);
        EraseListPositions(FList, Positions);
    }
    // After the item at Index got a new key: moves it to the end of the chain of that key.
    void ItemKeyChanged(int Index, quint32 ANewKey)
    {
        if (Index >= 0 && Index < Count())
            FTable.ChangeKey(Index, ANewKey);
    }
    void Clear()
    {
        FList.clear();
        FTable.Clear();
    }
    // Makes room for ACount items in all.
    void Reserve(int ACount)
    {
        if (ACount <= Count())
            return;
        FList.reserve(size_t(ACount));
        PrefaultXlsMemory(FList.data() + FList.size(), (FList.capacity() - FList.size()) * sizeof(T*));
        FTable.Reserve(ACount);
    }

private:
    std::vector<T*> FList;
    TIntKeyTable FTable;
};

// A list of byte strings found by their contents (equal strings may stand more than once).
class THashedStringList {
public:
    // A size of 0 raises Exception "Bad hash table size !".
    explicit THashedStringList(quint32 AHTableSize);
    THashedStringList(const THashedStringList&) = delete;
    THashedStringList& operator=(const THashedStringList&) = delete;
    void Clear();
    // Appends the string; returns its position.
    int Add(const QByteArray& AItem);
    // The first string equal to Key (the one added first), or an empty string.
    QByteArray ItemByKey(const QByteArray& Key);
    // Its position, or -1.
    int IndexByKey(const QByteArray& Key) { return FHashTable.ItemByKey(Key); }
    int Count() const { return FList.Count(); }
    // Raises EListError outside 0..Count-1.
    const QByteArray& Strings(int Index) const { return FList.Strings(Index); }

private:
    TAnsiStringList FList;
    THashTable FHashTable;
};
