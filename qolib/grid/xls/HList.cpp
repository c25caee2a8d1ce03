#include "HList.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> makeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

constexpr int kNotLinked = -2;

} // namespace

quint32 HashOf(const QByteArray& Key)
{
    quint32 crc = 0x0FFFFFFFu;
    for (char c : Key)
        crc = kCrcTable[(crc ^ quint8(c)) & 0xFF] ^ (crc >> 8);
    return crc;
}

// ---------------------------------------------------------------- TCustomHashTable

TCustomHashTable::TCustomHashTable(quint32 AHTableSize, TItemGetKeyProc AOnItemKey)
    : FHTableSize(AHTableSize), FOnGetKey(std::move(AOnItemKey))
{
    if (AHTableSize == 0)
        throw Exception(QStringLiteral("Bad hash table size !"));
}

void TCustomHashTable::GetItemKey(int APosition, QByteArray& Key) const
{
    if (FOnGetKey)
        FOnGetKey(APosition, Key);
    else
        Key.clear();
}

int TCustomHashTable::ItemByKey(const QByteArray& Key)
{
    FFound = false;
    auto it = FHBuckets.constFind(bucketOf(Key));
    if (it == FHBuckets.constEnd())
        return -1;
    for (int p = it->First; p >= 0; p = FNext[p]) {
        GetItemKey(p, FKeyBuffer);
        if (FKeyBuffer == Key) {
            FFound = true;
            return p;
        }
    }
    return -1;
}

void TCustomHashTable::link(int APosition, quint32 ABucket)
{
    if (APosition >= FNext.size())
        FNext.resize(APosition + 1, kNotLinked);
    FNext[APosition] = -1;
    Chain& chain = FHBuckets[ABucket];
    if (chain.Last < 0)
        chain.First = APosition;
    else
        FNext[chain.Last] = APosition;
    chain.Last = APosition;
}

bool TCustomHashTable::unlinkFrom(int APosition, quint32 ABucket)
{
    auto it = FHBuckets.find(ABucket);
    if (it == FHBuckets.end())
        return false;
    int previous = -1;
    for (int p = it->First; p >= 0; previous = p, p = FNext[p]) {
        if (p != APosition)
            continue;
        if (previous < 0)
            it->First = FNext[p];
        else
            FNext[previous] = FNext[p];
        if (it->Last == p)
            it->Last = previous;
        FNext[p] = kNotLinked;
        if (it->First < 0)
            FHBuckets.erase(it);
        return true;
    }
    return false;
}

void TCustomHashTable::Add(int APosition)
{
    if (APosition < 0 || (APosition < FNext.size() && FNext[APosition] != kNotLinked))
        return;
    QByteArray key;
    GetItemKey(APosition, key);
    link(APosition, bucketOf(key));
}

void TCustomHashTable::Remove(int APosition)
{
    if (APosition < 0 || APosition >= FNext.size() || FNext[APosition] == kNotLinked)
        return;
    QByteArray key;
    GetItemKey(APosition, key);
    unlinkFrom(APosition, bucketOf(key));
}

bool TCustomHashTable::Unlink(int APosition, const QByteArray& Key)
{
    if (APosition < 0 || APosition >= FNext.size() || FNext[APosition] == kNotLinked)
        return false;
    return unlinkFrom(APosition, bucketOf(Key));
}

void TCustomHashTable::RemovePositions(const QList<int>& Positions)
{
    for (int p : Positions)
        Remove(p);
    // New number of each old position: the old one less the removed positions before it.
    QList<int> renumbered(FNext.size());
    int removed = 0;
    qsizetype next = 0;
    for (int p = 0; p < renumbered.size(); ++p) {
        if (next < Positions.size() && Positions[next] == p) {
            ++next;
            ++removed;
            renumbered[p] = -1;
        } else {
            renumbered[p] = p - removed;
        }
    }
    auto map = [&renumbered](int p) { return p >= 0 ? renumbered[p] : p; };
    QList<int> compacted(FNext.size() - removed);
    for (int p = 0; p < FNext.size(); ++p)
        if (renumbered[p] >= 0)
            compacted[renumbered[p]] = map(FNext[p]);
    FNext = std::move(compacted);
    for (Chain& chain : FHBuckets) {
        chain.First = map(chain.First);
        chain.Last = map(chain.Last);
    }
}

void TCustomHashTable::Clear()
{
    FHBuckets.clear();
    FNext.clear();
}

// ---------------------------------------------------------------- THashedStringList

THashedStringList::THashedStringList(quint32 AHTableSize)
    : FHashTable(AHTableSize, [this](int APosition, QByteArray& Key) { Key = FList.Strings(APosition); })
{
}

void THashedStringList::Clear()
{
    FList.Clear();
    FHashTable.Clear();
}

int THashedStringList::Add(const QByteArray& AItem)
{
    FList.Add(AItem);
    FHashTable.Add(FList.Count() - 1);
    return FList.Count() - 1;
}

QByteArray THashedStringList::ItemByKey(const QByteArray& Key)
{
    const int i = FHashTable.ItemByKey(Key);
    return i >= 0 ? FList.Strings(i) : QByteArray();
}
