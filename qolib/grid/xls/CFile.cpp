#include "CFile.h"

#include "AtomicFile.h"
#include "XLSBase.h"
#include "XLSStrings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <functional>

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kMiniCutoff = 4096;
constexpr int kMiniSectorSize = 64;
constexpr int kHeaderDifatCount = 109;
constexpr int kMaxNameChars = 31;
const uchar kCfbSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The whole of an open file. A file that states its size is read into a buffer of that size whose pages are
// backed at once (many page faults cost more than the read itself); what it holds beyond that size is read too.
QByteArray cfbReadWholeFile(QFile& AFile)
{
    const qint64 size = AFile.size();
    if (size <= 0 || size > (qint64(1) << 30))
        return AFile.readAll();
    QByteArray bytes(size, Qt::Uninitialized);
    PrefaultXlsMemory(bytes.data(), size_t(size));
    const qint64 got = AFile.read(bytes.data(), size);
    if (got < 0)
        return QByteArray();
    bytes.truncate(got);
    if (got == size)
        bytes += AFile.readAll();
    return bytes;
}

quint32 cfbDWord(const QByteArray& B, qint64 At)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(B.constData()) + At);
}

quint16 cfbWord(const QByteArray& B, qint64 At)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(B.constData()) + At);
}

void cfbPutDWord(QByteArray& B, qint64 At, quint32 V)
{
    qToLittleEndian<quint32>(V, reinterpret_cast<uchar*>(B.data()) + At);
}

void cfbPutWord(QByteArray& B, qint64 At, quint16 V)
{
    qToLittleEndian<quint16>(V, reinterpret_cast<uchar*>(B.data()) + At);
}

QString cfbItemName(const QByteArray& AName)
{
    return AnsiToWide(AName);
}

// The directory's order of names: shorter first, then by upper-cased UTF-16 units.
bool cfbNameLess(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return A.size() < B.size();
    for (int i = 0; i < A.size(); ++i) {
        const char16_t a = A[i].toUpper().unicode(), b = B[i].toUpper().unicode();
        if (a != b)
            return a < b;
    }
    return false;
}

[[noreturn]] void cfbFail(TCFileErrorCode ACode)
{
    throw ECFileError(ACode);
}

// ------------------------------------------------------------------ writing

struct CfbDirEntry {
    QString Name;
    quint8 Type = 0; // 1 storage, 2 stream, 5 root
    quint32 Left = kNoStream, Right = kNoStream, Child = kNoStream;
    quint32 Start = kEndOfChain;
    quint64 Size = 0;
    const QByteArray* Data = nullptr;
    std::vector<int> Children;
};

// Links the entries of Ids (sorted) into a balanced binary tree; returns the root's id.
quint32 cfbLinkTree(std::vector<CfbDirEntry>& Entries, const std::vector<int>& Ids, int From, int To)
{
    if (From > To)
        return kNoStream;
    const int middle = (From + To) / 2;
    CfbDirEntry& node = Entries[size_t(Ids[size_t(middle)])];
    node.Left = cfbLinkTree(Entries, Ids, From, middle - 1);
    node.Right = cfbLinkTree(Entries, Ids, middle + 1, To);
    return quint32(Ids[size_t(middle)]);
}

void cfbCollect(const TCFileStorage* AStorage, int AId, std::vector<CfbDirEntry>& Entries)
{
    std::vector<int> ids;
    for (int i = 0; i < AStorage->Count(); ++i) {
        const TCFileItem* item = AStorage->Items(i);
        CfbDirEntry e;
        e.Name = cfbItemName(item->Name());
        if (const auto* stream = dynamic_cast<const TCFileStream*>(item)) {
            e.Type = 2;
            e.Data = &stream->Data();
            e.Size = quint64(stream->Size());
        } else {
            e.Type = 1;
            e.Start = 0;
        }
        Entries.push_back(e);
        ids.push_back(int(Entries.size()) - 1);
        if (const auto* storage = dynamic_cast<const TCFileStorage*>(item))
            cfbCollect(storage, ids.back(), Entries);
    }
    std::sort(ids.begin(), ids.end(),
              [&](int a, int b) { return cfbNameLess(Entries[size_t(a)].Name, Entries[size_t(b)].Name); });
    Entries[size_t(AId)].Child = cfbLinkTree(Entries, ids, 0, int(ids.size()) - 1);
}

QByteArray cfbBuild(const TCFileStorage& ARoot)
{
    constexpr int sectorSize = 512;
    std::vector<CfbDirEntry> entries(1);
    entries[0].Name = QStringLiteral("Root Entry");
    entries[0].Type = 5;
    cfbCollect(&ARoot, 0, entries);

    // Sector runs: big streams, the mini stream, the mini FAT, the directory, the FAT, the DIFAT.
    std::vector<quint32> fat;
    // A chain of consecutive sectors for Bytes; its first sector (end-of-chain for none).
    auto allocate = [&](quint64 Bytes) -> quint32 {
        const quint64 count = (Bytes + sectorSize - 1) / sectorSize;
        if (count == 0)
            return kEndOfChain;
        const quint32 first = quint32(fat.size());
        for (quint64 i = 0; i < count; ++i)
            fat.push_back(i + 1 == count ? kEndOfChain : quint32(fat.size()) + 1);
        return first;
    };
    std::vector<quint32> miniFat;
    QByteArray miniStream;
    for (CfbDirEntry& e : entries) {
        if (e.Type != 2)
            continue;
        if (e.Size >= quint64(kMiniCutoff)) {
            e.Start = allocate(e.Size);
        } else if (e.Size > 0) {
            const quint64 count = (e.Size + kMiniSectorSize - 1) / kMiniSectorSize;
            e.Start = quint32(miniFat.size());
            for (quint64 i = 0; i < count; ++i)
                miniFat.push_back(i + 1 == count ? kEndOfChain : quint32(miniFat.size()) + 1);
            miniStream.append(*e.Data);
            miniStream.append(QByteArray(int(count * kMiniSectorSize - e.Size), '\0'));
        }
    }
    entries[0].Start = allocate(quint64(miniStream.size()));
    entries[0].Size = quint64(miniStream.size());
    const quint32 miniFatStart = allocate(miniFat.size() * 4);
    const quint32 miniFatSectors = quint32((miniFat.size() * 4 + sectorSize - 1) / sectorSize);
    const quint32 dirStart = allocate(entries.size() * 128);
    // The FAT covers every sector, its own and the DIFAT's included.
    quint64 fatSectors = 0, difatSectors = 0;
    for (;;) {
        const quint64 total = fat.size() + fatSectors + difatSectors;
        const quint64 needFat = (total + 127) / 128;
        const quint64 needDifat = needFat > kHeaderDifatCount ? (needFat - kHeaderDifatCount + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 fatStart = quint32(fat.size());
    for (quint64 i = 0; i < fatSectors; ++i)
        fat.push_back(kFatSect);
    const quint32 difatStart = quint32(fat.size());
    for (quint64 i = 0; i < difatSectors; ++i)
        fat.push_back(kDifSect);
    const quint64 sectorCount = fat.size();
    fat.resize(size_t(fatSectors * 128), kFreeSect);

    QByteArray out(int((sectorCount + 1) * sectorSize), '\0');
    auto sectorAt = [&](quint32 S) { return qint64(S + 1) * sectorSize; };
    // Header.
    std::copy(std::begin(kCfbSignature), std::end(kCfbSignature), out.begin());
    cfbPutWord(out, 24, 0x003E);
    cfbPutWord(out, 26, 0x0003);
    cfbPutWord(out, 28, 0xFFFE);
    cfbPutWord(out, 30, 9);
    cfbPutWord(out, 32, 6);
    cfbPutDWord(out, 44, quint32(fatSectors));
    cfbPutDWord(out, 48, dirStart);
    cfbPutDWord(out, 56, kMiniCutoff);
    cfbPutDWord(out, 60, miniFat.empty() ? kEndOfChain : miniFatStart);
    cfbPutDWord(out, 64, miniFatSectors);
    cfbPutDWord(out, 68, difatSectors ? difatStart : kEndOfChain);
    cfbPutDWord(out, 72, quint32(difatSectors));
    for (int i = 0; i < kHeaderDifatCount; ++i)
        cfbPutDWord(out, 76 + 4 * i, quint64(i) < fatSectors ? fatStart + quint32(i) : kFreeSect);
    // DIFAT sectors: 127 FAT sector numbers and the next DIFAT sector each.
    for (quint64 d = 0; d < difatSectors; ++d) {
        const qint64 at = sectorAt(difatStart + quint32(d));
        for (int i = 0; i < 127; ++i) {
            const quint64 fatIndex = kHeaderDifatCount + d * 127 + quint64(i);
            cfbPutDWord(out, at + 4 * i, fatIndex < fatSectors ? fatStart + quint32(fatIndex) : kFreeSect);
        }
        cfbPutDWord(out, at + 508, d + 1 < difatSectors ? difatStart + quint32(d) + 1 : kEndOfChain);
    }
    for (size_t i = 0; i < fat.size(); ++i)
        cfbPutDWord(out, sectorAt(fatStart) + qint64(i) * 4, fat[i]);
    // Mini FAT (the rest of its last sector free).
    if (!miniFat.empty()) {
        const qint64 at = sectorAt(miniFatStart);
        for (quint32 i = 0; i < miniFatSectors * 128; ++i)
            cfbPutDWord(out, at + qint64(i) * 4, i < miniFat.size() ? miniFat[i] : kFreeSect);
    }
    // Stream contents.
    if (!miniStream.isEmpty())
        std::copy(miniStream.begin(), miniStream.end(), out.begin() + sectorAt(entries[0].Start));
    for (const CfbDirEntry& e : entries)
        if (e.Type == 2 && e.Size >= quint64(kMiniCutoff))
            std::copy(e.Data->begin(), e.Data->end(), out.begin() + sectorAt(e.Start));
    // Directory (unused entries of the last sector: no name, no links).
    const qint64 dirAt = sectorAt(dirStart);
    const qint64 dirSlots = ((qint64(entries.size()) + 3) / 4) * 4;
    for (qint64 i = 0; i < dirSlots; ++i) {
        const qint64 at = dirAt + i * 128;
        if (i >= qint64(entries.size())) {
            cfbPutDWord(out, at + 68, kNoStream);
            cfbPutDWord(out, at + 72, kNoStream);
            cfbPutDWord(out, at + 76, kNoStream);
            continue;
        }
        const CfbDirEntry& e = entries[size_t(i)];
        for (int c = 0; c < e.Name.size(); ++c)
            cfbPutWord(out, at + 2 * c, e.Name[c].unicode());
        cfbPutWord(out, at + 64, quint16((e.Name.size() + 1) * 2));
        out[at + 66] = char(e.Type);
        out[at + 67] = 1; // black
        cfbPutDWord(out, at + 68, e.Left);
        cfbPutDWord(out, at + 72, e.Right);
        cfbPutDWord(out, at + 76, e.Child);
        cfbPutDWord(out, at + 116, e.Type == 1 ? 0 : e.Start);
        cfbPutDWord(out, at + 120, quint32(e.Size));
    }
    return out;
}

// ------------------------------------------------------------------ reading

class CfbReader {
public:
    explicit CfbReader(const QByteArray& ABytes) : FBytes(ABytes) {}

    // The compound file has the signature but its contents do not hold together.
    [[noreturn]] static void Fail(TCFileErrorCode ACode)
    {
        if (ACode == ECFILE_OPEN_DOCFILE)
            throw ECFileError(ACode, QStringLiteral("Can not open a file (it is damaged)"));
        cfbFail(ACode);
    }

    void Read(TCFileStorage& ARoot, const std::function<TCFileStorage*(TCFileStorage*, const QByteArray&)>& AddStorage,
              const std::function<TCFileStream*(TCFileStorage*, const QByteArray&)>& AddStream)
    {
        ReadHeader();
        ReadFat();
        ReadDirectory();
        // Mini FAT and mini stream.
        if (FMiniFatStart != kEndOfChain) {
            const QByteArray miniFatBytes = ChainBytes(FMiniFatStart, ECFILE_OPEN_DOCFILE);
            FMiniFat.resize(size_t(miniFatBytes.size() / 4));
            for (size_t i = 0; i < FMiniFat.size(); ++i)
                FMiniFat[i] = cfbDWord(miniFatBytes, qint64(i) * 4);
        }
        const quint64 rootSize = EntrySize(0);
        if (rootSize > 0) {
            FMiniStream = ChainBytes(cfbDWord(FDir, 116), ECFILE_OPEN_DOCFILE);
            if (quint64(FMiniStream.size()) < rootSize)
                Fail(ECFILE_OPEN_DOCFILE);
            FMiniStream.truncate(qint64(rootSize));
        }
        // The tree, walked without recursion; every entry is reached at most once.
        std::vector<bool> seen(size_t(FEntryCount), false);
        seen[0] = true;
        std::vector<std::pair<TCFileStorage*, quint32>> storages{{&ARoot, 0}};
        while (!storages.empty()) {
            auto [storage, id] = storages.back();
            storages.pop_back();
            std::vector<quint32> pending;
            const quint32 child = cfbDWord(FDir, qint64(id) * 128 + 76);
            if (child != kNoStream)
                pending.push_back(child);
            std::vector<quint32> members;
            while (!pending.empty()) {
                const quint32 e = pending.back();
                pending.pop_back();
                if (e >= FEntryCount || seen[e])
                    Fail(ECFILE_OPEN_DOCFILE);
                seen[e] = true;
                members.push_back(e);
                for (int link : {68, 72}) {
                    const quint32 next = cfbDWord(FDir, qint64(e) * 128 + link);
                    if (next != kNoStream)
                        pending.push_back(next);
                }
            }
            std::sort(members.begin(), members.end());
            for (quint32 e : members) {
                const qint64 at = qint64(e) * 128;
                const quint8 type = quint8(FDir[at + 66]);
                const QByteArray name = EntryName(e);
                if (type == 1) {
                    storages.push_back({AddStorage(storage, name), e});
                } else if (type == 2) {
                    AddStream(storage, name)->SetData(StreamData(e));
                } else {
                    Fail(ECFILE_OPEN_DOCFILE);
                }
            }
        }
    }

private:
    void ReadHeader()
    {
        // Without the signature the file is no compound file, so no workbook of the Excel 97-2003 format: an empty
        // file, a text, a picture.
        if (FBytes.isEmpty())
            throw ECFileError(ECFILE_OPEN_DOCFILE, QStringLiteral("Can not open a file (it is empty: not a spreadsheet)"));
        if (FBytes.size() < qint64(std::size(kCfbSignature))
            || !std::equal(std::begin(kCfbSignature), std::end(kCfbSignature),
                           reinterpret_cast<const uchar*>(FBytes.constData())))
            throw ECFileError(ECFILE_OPEN_DOCFILE,
                              QStringLiteral("Can not open a file (it is not a spreadsheet in the Excel 97-2003 format)"));
        if (FBytes.size() < 512)
            Fail(ECFILE_OPEN_DOCFILE);
        const quint16 major = cfbWord(FBytes, 26);
        const quint16 shift = cfbWord(FBytes, 30);
        if (cfbWord(FBytes, 28) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12))
            || cfbWord(FBytes, 32) != 6 || cfbDWord(FBytes, 56) != quint32(kMiniCutoff))
            Fail(ECFILE_OPEN_DOCFILE);
        FMajor = major;
        FSectorSize = 1 << shift;
        if (FBytes.size() < FSectorSize)
            Fail(ECFILE_OPEN_DOCFILE);
        FSectorCount = quint32((FBytes.size() - FSectorSize + FSectorSize - 1) / FSectorSize);
        FMiniFatStart = cfbDWord(FBytes, 60);
        if (FMiniFatStart == kFreeSect)
            FMiniFatStart = kEndOfChain;
    }

    void ReadFat()
    {
        const quint32 fatSectors = cfbDWord(FBytes, 44);
        if (fatSectors > FSectorCount)
            Fail(ECFILE_OPEN_DOCFILE);
        std::vector<quint32> fatList;
        for (int i = 0; i < kHeaderDifatCount && fatList.size() < fatSectors; ++i)
            fatList.push_back(cfbDWord(FBytes, 76 + 4 * i));
        quint32 difat = cfbDWord(FBytes, 68);
        const quint32 difatCount = cfbDWord(FBytes, 72);
        std::vector<bool> seen(FSectorCount, false);
        const int perSector = FSectorSize / 4 - 1;
        for (quint32 d = 0; fatList.size() < fatSectors; ++d) {
            if (d >= difatCount || difat >= FSectorCount || seen[difat])
                Fail(ECFILE_OPEN_DOCFILE);
            seen[difat] = true;
            const QByteArray s = Sector(difat);
            for (int i = 0; i < perSector && fatList.size() < fatSectors; ++i)
                fatList.push_back(cfbDWord(s, 4 * i));
            difat = cfbDWord(s, 4 * perSector);
        }
        FFat.reserve(size_t(fatSectors) * size_t(FSectorSize / 4));
        for (quint32 f : fatList) {
            if (f >= FSectorCount)
                Fail(ECFILE_OPEN_DOCFILE);
            const QByteArray s = Sector(f);
            for (int i = 0; i < FSectorSize / 4; ++i)
                FFat.push_back(cfbDWord(s, 4 * i));
        }
    }

    void ReadDirectory()
    {
        FDir = ChainBytes(cfbDWord(FBytes, 48), ECFILE_OPEN_DOCFILE);
        FEntryCount = quint32(FDir.size() / 128);
        if (FEntryCount == 0 || quint8(FDir[66]) != 5)
            Fail(ECFILE_OPEN_DOCFILE);
    }

    QByteArray Sector(quint32 S) const
    {
        QByteArray s;
        AppendSector(s, S);
        return s;
    }

    // Appends the sector's bytes, zeros for what lies past the end of the file.
    void AppendSector(QByteArray& Data, quint32 S) const
    {
        const qint64 at = qint64(S + 1) * FSectorSize;
        const qint64 have = std::clamp<qint64>(FBytes.size() - at, 0, FSectorSize);
        if (have > 0)
            Data.append(FBytes.constData() + at, have);
        if (have < FSectorSize)
            Data.append(FSectorSize - have, '\0');
    }

    // The sectors of a chain, checked: numbers in range, no cycle, ending in end-of-chain.
    std::vector<quint32> Chain(quint32 Start, const std::vector<quint32>& Table, quint32 Limit, TCFileErrorCode Code) const
    {
        std::vector<quint32> chain;
        std::vector<bool> seen(Limit, false);
        for (quint32 s = Start; s != kEndOfChain;) {
            if (s >= Limit || s >= Table.size() || seen[s])
                Fail(Code);
            seen[s] = true;
            chain.push_back(s);
            s = Table[s];
        }
        return chain;
    }

    QByteArray ChainBytes(quint32 Start, TCFileErrorCode Code) const
    {
        const std::vector<quint32> chain = Chain(Start, FFat, FSectorCount, Code);
        QByteArray data;
        data.reserve(qint64(chain.size()) * FSectorSize);
        for (quint32 s : chain)
            AppendSector(data, s);
        return data;
    }

    quint64 EntrySize(quint32 E) const
    {
        const qint64 at = qint64(E) * 128 + 120;
        // Version 3 files may leave rubbish in the high half.
        return FMajor == 3 ? quint64(cfbDWord(FDir, at)) : qFromLittleEndian<quint64>(FDir.constData() + at);
    }

    QByteArray EntryName(quint32 E) const
    {
        const qint64 at = qint64(E) * 128;
        const quint16 bytes = cfbWord(FDir, at + 64);
        if (bytes > 64 || bytes % 2 != 0)
            Fail(ECFILE_OPEN_DOCFILE);
        QString name;
        for (int i = 0; i + 1 < bytes / 2; ++i)
            name.append(QChar(cfbWord(FDir, at + 2 * i)));
        QByteArray ansi;
        WideCharsToAnsi(name.constData(), int(name.size()), ansi);
        return ansi;
    }

    // A stream whose sectors follow one another within the file shares the file's bytes instead of copying them
    // (a change to it copies them then, as for any shared byte array); false for any other stream.
    bool SharedRun(const std::vector<quint32>& AChain, quint64 ASize, QByteArray& AData) const
    {
        const quint64 sectors = (ASize + quint64(FSectorSize) - 1) / quint64(FSectorSize);
        if (AChain.size() < sectors)
            return false;
        for (quint64 i = 1; i < sectors; ++i)
            if (AChain[i] != AChain[0] + i)
                return false;
        const qint64 at = qint64(AChain[0] + 1) * FSectorSize;
        QByteArray whole = FBytes;
        // Bytes the array does not own (raw data) are not shared beyond the file's reading.
        if (whole.data_ptr().d == nullptr || at + qint64(ASize) > whole.size())
            return false;
        QByteArray::DataPointer run = whole.data_ptr();
        run.ptr += at;
        run.size = qsizetype(ASize);
        AData = QByteArray(std::move(run));
        return true;
    }

    QByteArray StreamData(quint32 E) const
    {
        const quint64 size = EntrySize(E);
        const quint32 start = cfbDWord(FDir, qint64(E) * 128 + 116);
        if (size == 0)
            return {};
        if (size > quint64(FBytes.size()))
            Fail(ECFILE_OPEN_STREAM);
        QByteArray data;
        if (size < quint64(kMiniCutoff)) {
            const quint32 miniSectors = quint32(FMiniStream.size() / kMiniSectorSize);
            for (quint32 s : Chain(start, FMiniFat, miniSectors, ECFILE_OPEN_STREAM)) {
                data.append(FMiniStream.mid(qint64(s) * kMiniSectorSize, kMiniSectorSize));
                if (quint64(data.size()) >= size)
                    break;
            }
        } else {
            const std::vector<quint32> chain = Chain(start, FFat, FSectorCount, ECFILE_OPEN_STREAM);
            if (QByteArray shared; SharedRun(chain, size, shared))
                return shared;
            data.reserve(qint64(size) + FSectorSize);
            for (quint32 s : chain) {
                AppendSector(data, s);
                if (quint64(data.size()) >= size)
                    break;
            }
        }
        if (quint64(data.size()) < size)
            Fail(ECFILE_OPEN_STREAM);
        data.truncate(qint64(size));
        return data;
    }

    const QByteArray& FBytes;
    int FMajor = 3;
    int FSectorSize = 512;
    quint32 FSectorCount = 0;
    quint32 FMiniFatStart = kEndOfChain;
    std::vector<quint32> FFat;
    std::vector<quint32> FMiniFat;
    QByteArray FDir;
    quint32 FEntryCount = 0;
    QByteArray FMiniStream;
};

} // namespace

QString CFileErrorMessage(TCFileErrorCode ACode)
{
    switch (ACode) {
    case ECFILE_CREATE_DOCFILE: return QStringLiteral("Can not create a file");
    case ECFILE_CREATE_STREAM: return QStringLiteral("Can not create a stream");
    case ECFILE_CREATE_STORAGE: return QStringLiteral("Can not create a storage");
    case ECFILE_OPEN_DOCFILE:
        return QStringLiteral("Can not open a file (probably it is already opened or does not exist)");
    case ECFILE_OPEN_STREAM: return QStringLiteral("Can not open a stream");
    case ECFILE_OPEN_STORAGE: return QStringLiteral("Can not open a storage");
    case ECFILE_STREAM_SETPOSITION: return QStringLiteral("Can not set stream position");
    case ECFILE_COMMIT_STORAGE: return QStringLiteral("Can not commit a storage");
    }
    return {};
}

// ------------------------------------------------------------------ TCFileStream

qint64 TCFileStream::Read(void* Buffer, qint64 Count)
{
    const qint64 n = qMax<qint64>(0, qMin(Count, FData.size() - FPosition));
    if (n > 0)
        std::copy_n(FData.constData() + FPosition, n, static_cast<char*>(Buffer));
    FPosition += n;
    return n;
}

qint64 TCFileStream::Write(const void* Buffer, qint64 Count)
{
    if (Count <= 0)
        return 0;
    if (FPosition + Count > FData.size())
        FData.resize(FPosition + Count, '\0');
    std::copy_n(static_cast<const char*>(Buffer), Count, FData.data() + FPosition);
    FPosition += Count;
    return Count;
}

qint64 TCFileStream::Seek(qint64 Offset, int Origin)
{
    const qint64 base = Origin == 1 ? FPosition : Origin == 2 ? FData.size() : 0;
    FPosition = qMax<qint64>(0, base + Offset);
    return FPosition;
}

void TCFileStream::SetPosition(qint64 APosition)
{
    if (APosition < 0)
        cfbFail(ECFILE_STREAM_SETPOSITION);
    FPosition = APosition;
}

bool TCFileStream::WriteByte(quint8 B)
{
    return Write(&B, 1) == 1;
}

bool TCFileStream::WriteWord(quint16 W)
{
    const quint16 le = qToLittleEndian(W);
    return Write(&le, 2) == 2;
}

bool TCFileStream::WriteDWord(quint32 D)
{
    const quint32 le = qToLittleEndian(D);
    return Write(&le, 4) == 4;
}

bool TCFileStream::WriteBytes(const void* Buff, qint64 ASize)
{
    return Buff != nullptr && Write(Buff, ASize) == ASize;
}

bool TCFileStream::ReadWord(quint16& W)
{
    if (FData.size() - FPosition < 2)
        return false;
    W = qFromLittleEndian<quint16>(FData.constData() + FPosition);
    FPosition += 2;
    return true;
}

bool TCFileStream::ReadDWord(quint32& D)
{
    if (FData.size() - FPosition < 4)
        return false;
    D = qFromLittleEndian<quint32>(FData.constData() + FPosition);
    FPosition += 4;
    return true;
}

bool TCFileStream::ReadBytes(void* Buff, qint64 ASize)
{
    return Buff != nullptr && Read(Buff, ASize) > 0;
}

// ------------------------------------------------------------------ TCFileStorage

TCFileItem* TCFileStorage::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

bool TCFileStorage::NameTaken(const QByteArray& AName) const
{
    const QString name = cfbItemName(AName);
    if (name.isEmpty() || name.size() > kMaxNameChars)
        return true;
    return std::any_of(FItems.begin(), FItems.end(), [&](const auto& item) {
        const QString other = cfbItemName(item->Name());
        return !cfbNameLess(name, other) && !cfbNameLess(other, name);
    });
}

TCFileStorage* TCFileStorage::AddNewStorage(const QByteArray& AName)
{
    if (NameTaken(AName))
        cfbFail(ECFILE_CREATE_STORAGE);
    FItems.push_back(std::make_unique<TCFileStorage>(AName));
    return static_cast<TCFileStorage*>(FItems.back().get());
}

TCFileStream* TCFileStorage::AddNewStream(const QByteArray& AName)
{
    if (NameTaken(AName))
        cfbFail(ECFILE_CREATE_STREAM);
    FItems.push_back(std::make_unique<TCFileStream>(AName));
    return static_cast<TCFileStream*>(FItems.back().get());
}

TCFileItem* TCFileStorage::FindItem(const QByteArray& AName) const
{
    const QByteArray wanted = UpperCaseBytes(AName);
    for (const auto& item : FItems)
        if (UpperCaseBytes(item->Name()) == wanted)
            return item.get();
    return nullptr;
}

// ------------------------------------------------------------------ TCFile

TCFile::TCFile(TCFileCreateMode ACreateMode, const QString& AFileName)
    : FName(AFileName), FMode(ACreateMode), FRoot(QByteArrayLiteral("Root Entry"))
{
    switch (ACreateMode) {
    case cfCreateNew:
        if (AFileName.isEmpty() || !QFileInfo(AFileName).absoluteDir().exists() || QFileInfo(AFileName).isDir())
            cfbFail(ECFILE_CREATE_DOCFILE);
        break;
    case cfCreateFromFile: {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            cfbFail(ECFILE_OPEN_DOCFILE);
        Load(cfbReadWholeFile(file));
        break;
    }
    case cfCreateNewInMemory: break;
    }
}

std::unique_ptr<TCFile> TCFile::CreateFromStream(QIODevice& AStream)
{
    if (!AStream.isReadable() || !AStream.seek(0))
        cfbFail(ECFILE_OPEN_DOCFILE);
    return CreateFromBytes(AStream.readAll());
}

std::unique_ptr<TCFile> TCFile::CreateFromBytes(const QByteArray& ABytes)
{
    std::unique_ptr<TCFile> file(new TCFile());
    file->Load(ABytes);
    return file;
}

void TCFile::Load(const QByteArray& ABytes)
{
    CfbReader reader(ABytes);
    reader.Read(
        FRoot,
        [](TCFileStorage* Parent, const QByteArray& Name) {
            Parent->FItems.push_back(std::make_unique<TCFileStorage>(Name));
            return static_cast<TCFileStorage*>(Parent->FItems.back().get());
        },
        [](TCFileStorage* Parent, const QByteArray& Name) {
            Parent->FItems.push_back(std::make_unique<TCFileStream>(Name));
            return static_cast<TCFileStream*>(Parent->FItems.back().get());
        });
}

QByteArray TCFile::Bytes() const
{
    return cfbBuild(FRoot);
}

void TCFile::Commit()
{
    if (FMode == cfCreateNew)
        SaveCompoundFileBytes(FName, Bytes());
}

void TCFile::SaveLockBytesToStream(QIODevice& AStream) const
{
    const QByteArray bytes = Bytes();
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void SaveCompoundFileBytes(const QString& AFileName, const QByteArray& ABytes)
{
    try {
        rtl::saveFileAtomically(AFileName, ABytes);
    } catch (const EFCreateError&) {
        throw ECFileError(ECFILE_CREATE_DOCFILE);
    }
}
