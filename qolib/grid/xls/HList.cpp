#include "HList.h"

#include <array>

namespace {

// Eight tables for the CRC over eight bytes at a time ("slicing by 8"): the same value as byte by byte.
using TCrcTables = std::array<std::array<quint32, 256>, 8>;

constexpr TCrcTables makeCrcTables()
{
    TCrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i)
        for (size_t t = 1; t < 8; ++t)
            tables[t][i] = tables[0][tables[t - 1][i] & 0xFF] ^ (tables[t - 1][i] >> 8);
    return tables;
}

constexpr TCrcTables kCrcTables = makeCrcTables();

constexpr int kNotLinked = -2;

} // namespace

quint32 HashOf(const QByteArray& Key)
{
    quint32 crc = 0x0FFFFFFFu;
    const auto* p = reinterpret_cast<const quint8*>(Key.constData());
    qsizetype n = Key.size();
    for (; n >= 8; n -= 8, p += 8) {
        const quint32 low = crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        crc = kCrcTables[7][low & 0xFF] ^ kCrcTables[6][(low >> 8) & 0xFF] ^ kCrcTables[5][(low >> 16) & 0xFF]
              ^ kCrcTables[4][low >> 24] ^ kCrcTables[3][p[4]] ^ kCrcTables[2][p[5]] ^ kCrcTables[1][p[6]]
              ^ kCrcTables[0][p[7]];
    }
    for (; n > 0; --n, ++p)
        crc = kCrcTables[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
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

TCustomHashTable::Chain* TCustomHashTable::findChain(quint32 ABucket)
{
    if (!FFlatBuckets.empty())
        return FFlatBuckets[ABucket].First >= 0 ? &FFlatBuckets[ABucket] : nullptr;
    auto it = FHBuckets.find(ABucket);
    return it == FHBuckets.end() ? nullptr : &*it;
}

TCustomHashTable::Chain& TCustomHashTable::chainOf(quint32 ABucket)
{
    return FFlatBuckets.empty() ? FHBuckets[ABucket] : FFlatBuckets[ABucket];
}

void TCustomHashTable::eraseChain(quint32 ABucket)
{
    if (FFlatBuckets.empty())
        FHBuckets.remove(ABucket);
    else
        FFlatBuckets[ABucket] = Chain();
}

int TCustomHashTable::ItemByKey(const QByteArray& Key)
{
    FFound = false;
    const Chain* chain = findChain(bucketOf(Key));
    if (!chain)
        return -1;
    for (int p = chain->First; p >= 0; p = FNext[size_t(p)]) {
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
    if (size_t(APosition) >= FNext.size())
        FNext.resize(size_t(APosition) + 1, kNotLinked);
    // Many positions: one array of every bucket costs less than a hash of the buckets in use and is faster.
    if (FFlatBuckets.empty() && FNext.size() > FHTableSize / 16) {
        FFlatBuckets.resize(FHTableSize);
        for (auto it = FHBuckets.cbegin(); it != FHBuckets.cend(); ++it)
            FFlatBuckets[it.key()] = it.value();
        FHBuckets.clear();
    }
    FNext[size_t(APosition)] = -1;
    Chain& chain = chainOf(ABucket);
    if (chain.Last < 0)
        chain.First = APosition;
    else
        FNext[size_t(chain.Last)] = APosition;
    chain.Last = APosition;
}

bool TCustomHashTable::unlinkFrom(int APosition, quint32 ABucket)
{
    Chain* chain = findChain(ABucket);
    if (!chain)
        return false;
    int previous = -1;
    for (int p = chain->First; p >= 0; previous = p, p = FNext[size_t(p)]) {
        if (p != APosition)
            continue;
        if (previous < 0)
            chain->First = FNext[size_t(p)];
        else
            FNext[size_t(previous)] = FNext[size_t(p)];
        if (chain->Last == p)
            chain->Last = previous;
        FNext[size_t(p)] = kNotLinked;
        if (chain->First < 0)
            eraseChain(ABucket);
        return true;
    }
    return false;
}

bool TCustomHashTable::isLinked(int APosition) const
{
    return APosition >= 0 && size_t(APosition) < FNext.size() && FNext[size_t(APosition)] != kNotLinked;
}

void TCustomHashTable::Add(int APosition)
{
    if (APosition < 0 || isLinked(APosition))
        return;
    GetItemKey(APosition, FKeyBuffer);
    link(APosition, bucketOf(FKeyBuffer));
}

void TCustomHashTable::Remove(int APosition)
{
    if (!isLinked(APosition))
        return;
    GetItemKey(APosition, FKeyBuffer);
    unlinkFrom(APosition, bucketOf(FKeyBuffer));
}

bool TCustomHashTable::Unlink(int APosition, const QByteArray& Key)
{
    if (!isLinked(APosition))
        return false;
    return unlinkFrom(APosition, bucketOf(Key));
}

void TCustomHashTable::RemovePositions(const QList<int>& Positions)
{
    for (int p : Positions)
        Remove(p);
    // New number of each old position: the old one less the removed positions before it.
    std::vector<int> renumbered(FNext.size());
    int removed = 0;
    qsizetype next = 0;
    for (size_t p = 0; p < renumbered.size(); ++p) {
        if (next < Positions.size() && size_t(Positions[next]) == p) {
            ++next;
            ++removed;
            renumbered[p] = -1;
        } else {
            renumbered[p] = int(p) - removed;
        }
    }
    auto map = [&renumbered](int p) { return p >= 0 ? renumbered[size_t(p)] : p; };
    std::vector<int> compacted(FNext.size() - size_t(removed));
    for (size_t p = 0; p < FNext.size(); ++p)
        if (renumbered[p] >= 0)
            compacted[size_t(renumbered[p])] = map(FNext[p]);
    FNext = std::move(compacted);
    for (Chain& chain : FHBuckets) {
        chain.First = map(chain.First);
        chain.Last = map(chain.Last);
    }
    for (Chain& chain : FFlatBuckets) {
        chain.First = map(chain.First);
        chain.Last = map(chain.Last);
    }
}

void TCustomHashTable::Clear()
{
    FHBuckets.clear();
    std::vector<Chain>().swap(FFlatBuckets);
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

// ---------------------------------------------------------------- TIntKeyTable

int TIntKeyTable::Find(quint32 AKey) const
{
    if (FBuckets.empty() || AKey > FMaxKey)
        return -1;
    for (int p = FBuckets[bucketOf(AKey)].First; p >= 0; p = FNext[size_t(p)])
        if (FKeys[size_t(p)] == AKey)
            return p;
    return -1;
}

void TIntKeyTable::link(int APosition)
{
    Chain& chain = FBuckets[bucketOf(FKeys[size_t(APosition)])];
    FNext[size_t(APosition)] = -1;
    if (chain.Last >= 0)
        FNext[size_t(chain.Last)] = APosition;
    else
        chain.First = APosition;
    chain.Last = APosition;
}

void TIntKeyTable::unlink(int APosition)
{
    Chain& chain = FBuckets[bucketOf(FKeys[size_t(APosition)])];
    int before = -1;
    for (int p = chain.First; p >= 0; before = p, p = FNext[size_t(p)]) {
        if (p != APosition)
            continue;
        const int after = FNext[size_t(p)];
        if (before >= 0)
            FNext[size_t(before)] = after;
        else
            chain.First = after;
        if (chain.Last == p)
            chain.Last = before;
        return;
    }
}

void TIntKeyTable::grow(size_t ABuckets)
{
    // Twice the buckets or more; the chains are walked in their order, so equal keys keep theirs. Linking a
    // position changes only its own next and that of a position linked before, so each next is read before it
    // changes.
    const std::vector<Chain> former = std::move(FBuckets);
    FShift = FShift == 32 ? 28 : FShift - 1;
    while (FShift > 1 && (size_t(1) << (32 - FShift)) < ABuckets)
        --FShift;
    const size_t count = size_t(1) << (32 - FShift);
    FBuckets.reserve(count);
    PrefaultXlsMemory(FBuckets.data(), count * sizeof(Chain));
    FBuckets.assign(count, Chain{});
    for (const Chain& chain : former)
        for (int p = chain.First; p >= 0;) {
            const int after = FNext[size_t(p)];
            link(p);
            p = after;
        }
}

void TIntKeyTable::Append(quint32 AKey)
{
    FKeys.push_back(AKey);
    FNext.push_back(-1);
    FMaxKey = std::max(FMaxKey, AKey);
    // Growing relinks the chains, which the new position is not in yet.
    if (FKeys.size() > FBuckets.size())
        grow();
    link(Count() - 1);
}

void TIntKeyTable::ChangeKey(int APosition, quint32 ANewKey)
{
    unlink(APosition);
    FKeys[size_t(APosition)] = ANewKey;
    FMaxKey = std::max(FMaxKey, ANewKey);
    link(APosition);
}

void TIntKeyTable::RemovePositions(const QList<int>& Positions)
{
    const size_t n = FKeys.size();
    std::vector<int> renumbered(n);
    qsizetype next = 0;
    int kept = 0;
    for (size_t p = 0; p < n; ++p) {
        if (next < Positions.size() && Positions[next] == int(p)) {
            renumbered[p] = -1;
            ++next;
        } else {
            renumbered[p] = kept++;
        }
    }
    std::vector<int> newNext(size_t(kept), -1);
    for (Chain& chain : FBuckets) {
        Chain rebuilt;
        for (int p = chain.First; p >= 0; p = FNext[size_t(p)]) {
            const int q = renumbered[size_t(p)];
            if (q < 0)
                continue;
            if (rebuilt.Last >= 0)
                newNext[size_t(rebuilt.Last)] = q;
            else
                rebuilt.First = q;
            rebuilt.Last = q;
        }
        chain = rebuilt;
    }
    std::vector<quint32> keys(static_cast<size_t>(kept));
    for (size_t p = 0; p < n; ++p)
        if (renumbered[p] >= 0)
            keys[size_t(renumbered[p])] = FKeys[p];
    FKeys = std::move(keys);
    FNext = std::move(newNext);
}

void TIntKeyTable::Reserve(int ACount)
{
    const size_t count = size_t(std::max(ACount, 0));
    if (count <= FKeys.size())
        return;
    FKeys.reserve(count);
    PrefaultXlsMemory(FKeys.data() + FKeys.size(), (FKeys.capacity() - FKeys.size()) * sizeof(quint32));
    FNext.reserve(count);
    PrefaultXlsMemory(FNext.data() + FNext.size(), (FNext.capacity() - FNext.size()) * sizeof(int));
    if (count > FBuckets.size())
        grow(count);
}

void TIntKeyTable::Clear()
{
    FKeys.clear();
    FNext.clear();
    FBuckets.clear();
    FShift = 32;
    FMaxKey = 0;
}
