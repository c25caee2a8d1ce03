#include "MSOData.h"

#include "Exceptions.h"
#include "LittleEndianBytes.h"
#include "XLSBase.h"
#include "XLSImages.h"
#include "XLSStrings.h"
#include "XLSWorkbook.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kMsoBlipEMF = 2;
constexpr int kMsoBlipWMF = 3;
constexpr int kMsoBlipJPEG = 5;
constexpr int kMsoBlipPNG = 6;
constexpr int kMsoBlipDIB = 7;

// Drawing record types.
enum : quint16 {
    ftDggContainer = 0xF000,
    ftBStoreContainer = 0xF001,
    ftDgContainer = 0xF002,
    ftSpgrContainer = 0xF003,
    ftSpContainer = 0xF004,
    ftLastContainer = 0xF005,
    ftDgg = 0xF006,
    ftBSE = 0xF007,
    ftDg = 0xF008,
    ftSpgr = 0xF009,
    ftSp = 0xF00A,
    ftOPT = 0xF00B,
    ftClientTextbox = 0xF00D,
    ftClientAnchor = 0xF010,
    ftClientData = 0xF011,
    ftBlipFirst = 0xF018,
    ftSplitMenuColors = 0xF11E,
};

// BIFF records of the sheet's drawing part.
enum : quint16 {
    rmNOTE = 0x001C,
    rmCONTINUE = 0x003C,
    rmOBJ = 0x005D,
    rmMSODRAWING = 0x00EC,
    rmTXO = 0x01B6,
};

constexpr int kMsoMaxBiffBody = 8224;
constexpr int kMsoShapeImage = 0x04B;
constexpr int kMsoShapeTextBox = 0x0CA;
constexpr int kMsoObjectPicture = 8;
constexpr int kMsoObjectComment = 25;
constexpr int kMsoIdsPerCluster = 1024;
constexpr int kMsoTxoRunSize = 8;
// The text box record counts a comment's characters (kXLSMaxCommentText) and its run bytes in 16 bits each.
constexpr int kMsoMaxTxoRunBytes = 0xFFFF - 0xFFFF % kMsoTxoRunSize;
// A NOTE record holds 13 bytes besides its author's characters.
constexpr int kMsoMaxNoteAuthor = (kMsoMaxBiffBody - 13) / 2;

// Little-endian bytes with the drawing records' header and anchor.
class MsoBytes : public TLittleEndianBytes<MsoBytes> {
public:
    MsoBytes& header(quint8 AVersion, quint16 AInstance, quint16 AType, quint32 ALength)
    {
        return w(quint16((AInstance << 4) | (AVersion & 0x0F))).w(AType).d(ALength);
    }
    MsoBytes& anchor(const TMSOClientAnchor& A)
    {
        header(0, 0, ftClientAnchor, 18).w(2);
        for (int v : {A.ColumnFrom, A.ColumnFromAddition, A.RowFrom, A.RowFromAddition, A.ColumnTo,
                      A.ColumnToAddition, A.RowTo, A.RowToAddition})
            w(quint16(v));
        return *this;
    }
};

void appendMsoBiffRecord(QByteArray& AOut, quint16 ANumber, const QByteArray& ABody)
{
    char head[4];
    qToLittleEndian(ANumber, head);
    qToLittleEndian(quint16(ABody.size()), head + 2);
    AOut.append(head, 4);
    AOut.append(ABody);
}

[[noreturn]] void invalidDrawing()
{
    throw EXLSError(EXLS_INVALIDDRAWING);
}

// Banker's rounding of a quotient, as the library rounds everywhere.
int msoRoundQuotient(double ANumerator, double ADenominator)
{
    return ADenominator == 0 ? 0 : int(std::nearbyint(ANumerator / ADenominator));
}

quint16 bigEndianWordAt(const QByteArray& B, int At)
{
    return At >= 0 && At + 2 <= B.size() ? quint16((quint8(B[At]) << 8) | quint8(B[At + 1])) : 0;
}

quint32 littleEndianDWordAt(const QByteArray& B, int At)
{
    quint32 v = 0;
    for (int i = 3; i >= 0 && At >= 0 && At + 4 <= B.size(); --i)
        v = (v << 8) | quint8(B[At + i]);
    return v;
}

// The size of a JPEG: the first frame header mark (0xFF, then 0xC0 to 0xCF) from byte 10 on; 3 bytes further
// come the height and the width.
bool jpegSize(const QByteArray& B, int& AWidth, int& AHeight)
{
    for (int i = 10; i + 1 < B.size(); ++i)
        if (quint8(B[i]) == 0xFF && (quint8(B[i + 1]) & 0xF0) == 0xC0) {
            if (i + 9 > B.size())
                return false;
            AHeight = bigEndianWordAt(B, i + 5);
            AWidth = bigEndianWordAt(B, i + 7);
            return true;
        }
    return false;
}

bool isMsoBitmapBlip(int ABlipType)
{
    return ABlipType == kMsoBlipJPEG || ABlipType == kMsoBlipPNG || ABlipType == kMsoBlipDIB;
}

// The version/instance word of a stored picture's record.
quint16 blipRecordWord(int ABlipType)
{
    switch (ABlipType) {
    case kMsoBlipEMF: return 0x3D40;
    case kMsoBlipWMF: return 0x2160;
    case kMsoBlipJPEG: return 0x46A0;
    case kMsoBlipPNG: return 0x6E00;
    default: return 0x7A80;
    }
}

// Ids and tag in front of a stored picture's bytes, by the record's instance: metafiles carry one id (two for
// an odd instance) and no tag, bitmaps one or two ids and a tag byte. -1 for an instance of no known kind.
struct BlipPrefix {
    int Ids;
    bool Metafile;
};

BlipPrefix blipPrefixOfInstance(quint16 AInstance)
{
    const quint16 even = AInstance & ~quint16(1);
    const int ids = 1 + (AInstance & 1);
    switch (even) {
    case 0x3D4: // EMF
    case 0x216: // WMF
    case 0x542: // PICT
        return {ids, true};
    case 0x46A: // JPEG
    case 0x6E2: // JPEG in CMYK
    case 0x6E0: // PNG
    case 0x7A8: // DIB
    case 0x6E4: // TIFF
        return {ids, false};
    default: return {-1, false};
    }
}

bool readMsoHeader(TEasyStream& S, TMSORecordHeader& H)
{
    quint16 word = 0, type = 0;
    quint32 length = 0;
    if (!S.ReadWord(word) || !S.ReadWord(type) || !S.ReadDWord(length))
        return false;
    H.Version = quint8(word & 0x0F);
    H.Instance = quint16(word >> 4);
    H.FBT = type;
    H.Length = qint32(qMin<quint32>(length, 0x7FFFFFFF));
    return true;
}

// A little-endian value of the drawing data; EXLS_INVALIDDRAWING when the data ends before it.
template <typename T>
T readMso(TEasyStream& S)
{
    char x[sizeof(T)];
    if (!S.ReadBytes(x, sizeof(T)))
        invalidDrawing();
    return qFromLittleEndian<T>(x);
}

// The text box runs as written: at least the run at 0 and the closing run for a text, none without text. Runs
// beyond the text (a text cut to what the record holds) are left out, and so are those the record has no room
// for: the text from the first of them on has font 0.
QByteArray txoRuns(const QString& AText, const QByteArray& ARuns)
{
    if (AText.isEmpty())
        return QByteArray();
    MsoBytes closing;
    closing.w(quint16(AText.size())).w(0).d(0);
    QByteArray runs;
    for (qint64 at = 0; at + kMsoTxoRunSize <= ARuns.size(); at += kMsoTxoRunSize)
        if (qFromLittleEndian<quint16>(ARuns.constData() + at) <= AText.size())
            runs.append(ARuns.constData() + at, kMsoTxoRunSize);
    if (runs.isEmpty() || qFromLittleEndian<quint16>(runs.constData()) != 0)
        runs.prepend(QByteArray(kMsoTxoRunSize, '\0'));
    constexpr int kept = kMsoMaxTxoRunBytes - 2 * kMsoTxoRunSize;
    if (runs.size() > kept + kMsoTxoRunSize) {
        MsoBytes plain;
        plain.w(qFromLittleEndian<quint16>(runs.constData() + kept)).w(0).d(0);
        runs.truncate(kept);
        runs.append(plain.data());
    }
    if (runs.size() < 2 * kMsoTxoRunSize || runs.right(kMsoTxoRunSize) != closing.data())
        runs.append(closing.data());
    return runs;
}

} // namespace

int PxToColumnOffset(int APx, int AColumnWidthPx)
{
    return msoRoundQuotient(double(APx) * 1024, AColumnWidthPx);
}

int PxToRowOffset(int APx, int ARowHeightPx)
{
    return msoRoundQuotient(double(APx) * 256, ARowHeightPx);
}

int ColumnOffsetToPx(int AOffset, int AColumnWidthPx)
{
    return msoRoundQuotient(double(AOffset) * AColumnWidthPx, 1024);
}

int RowOffsetToPx(int AOffset, int ARowHeightPx)
{
    return msoRoundQuotient(double(AOffset) * ARowHeightPx, 256);
}

int SheetRowHeightPx(TSheet* ASheet, int ARow)
{
    const TRow* row = ASheet->Rows()->FindRow(ARow);
    return row ? row->VisibleHeightPx() : XLSScreenMetrics().DefaultRowHeightPx;
}

int SheetColumnWidthPx(TSheet* ASheet, int AColumn)
{
    const TXLSColumn* column = ASheet->Columns()->FindColumn(AColumn);
    return column ? column->VisibleWidthPx() : XLSScreenMetrics().DefaultColumnWidthPx;
}

namespace {

void walkPx(int AStart, int APx, int ALast, int AUnits, const std::function<int(int)>& ASizePx, int& AReached,
            int& AOffset)
{
    int at = qBound(0, AStart, ALast);
    int px = qMax(0, APx);
    for (;;) {
        const int size = ASizePx(at);
        if (px < size) {
            AOffset = msoRoundQuotient(double(px) * AUnits, size);
            break;
        }
        if (at + 1 > ALast) {
            AOffset = AUnits;
            break;
        }
        px -= size;
        ++at;
    }
    AReached = at;
}

} // namespace

void WalkRowsPx(TSheet* ASheet, int ARow, int APx, int& ARowReached, int& AOffset)
{
    walkPx(ARow, APx, 65535, 256, [ASheet](int ARowAt) { return SheetRowHeightPx(ASheet, ARowAt); }, ARowReached,
           AOffset);
}

void WalkColumnsPx(TSheet* ASheet, int AColumn, int APx, int& AColumnReached, int& AOffset)
{
    walkPx(AColumn, APx, 255, 1024, [ASheet](int AColumnAt) { return SheetColumnWidthPx(ASheet, AColumnAt); },
           AColumnReached, AOffset);
}

// ------------------------------------------------------------------------------------------------ shape map

void TMSOShapeMap::AddShape(TMSOShape* AShape)
{
    const int sheet = AShape->SheetIndex;
    if (sheet >= int(FSheetClusters.size()))
        FSheetClusters.resize(size_t(sheet) + 1);
    auto& cluster = FSheetClusters[size_t(sheet)];
    cluster.push_back(AShape);
    AShape->ObjectID = int(cluster.size());
    FMaxSheetIndex = qMax(FMaxSheetIndex, sheet);
}

void TMSOShapeMap::NumberShapes()
{
    FFirstSPID.assign(FSheetClusters.size(), 0);
    FIdClusters.clear();
    int nextCluster = 1;
    for (size_t sheet = 0; sheet < FSheetClusters.size(); ++sheet) {
        const auto& shapes = FSheetClusters[sheet];
        if (shapes.empty())
            continue;
        const int first = kMsoIdsPerCluster * nextCluster;
        FFirstSPID[sheet] = first;
        for (size_t k = 0; k < shapes.size(); ++k)
            shapes[k]->SPID = first + int(k) + 1;
        // The group shape and the shapes fill whole clusters but the last.
        int ids = int(shapes.size()) + 1;
        while (ids > 0) {
            FIdClusters.push_back({int(sheet) + 1, qMin(ids, kMsoIdsPerCluster)});
            ids -= kMsoIdsPerCluster;
            ++nextCluster;
        }
        FMaxSPID = qMax(FMaxSPID, first + int(shapes.size()));
    }
}

int TMSOShapeMap::ClustersCount() const
{
    int count = 0;
    for (const auto& shapes : FSheetClusters)
        count += shapes.empty() ? 0 : 1;
    return count;
}

const std::vector<TMSOShape*>& TMSOShapeMap::SheetShapes(int ASheetIndex) const
{
    static const std::vector<TMSOShape*> none;
    return ASheetIndex >= 0 && ASheetIndex < int(FSheetClusters.size()) ? FSheetClusters[size_t(ASheetIndex)] : none;
}

int TMSOShapeMap::FirstSPID(int ASheetIndex) const
{
    return ASheetIndex >= 0 && ASheetIndex < int(FFirstSPID.size()) ? FFirstSPID[size_t(ASheetIndex)] : 0;
}

// ------------------------------------------------------------------------------------------------ data

TMSOData::TMSOData() : FShapeMap(std::make_unique<TMSOShapeMap>()) {}

TMSOData::~TMSOData() = default;

TMSOBLIP* TMSOData::BLIPs(int Index) const
{
    if (Index < 0 || Index >= BLIPCount())
        RaiseXLSListIndexError(Index);
    return FBLIPs[size_t(Index)].get();
}

TMSOShape* TMSOData::Shapes(int Index) const
{
    if (Index < 0 || Index >= ShapesCount())
        RaiseXLSListIndexError(Index);
    return FShapes[size_t(Index)].get();
}

template <typename Shape>
Shape* TMSOData::AppendShape(int ASheetIndex)
{
    auto shape = std::make_unique<Shape>();
    shape->SheetIndex = ASheetIndex;
    Shape* raw = shape.get();
    FShapes.push_back(std::move(shape));
    return raw;
}

// ---------------------------------------------------------------------------------------------- writing

void TMSOData::AddBLIPData(const QString& AFileName, TEasyStream* AImageData, int& BLIPID, int& OriginalWidthPx,
                           int& OriginalHeightPx)
{
    BLIPID = -1;
    OriginalWidthPx = OriginalHeightPx = 0;
    QByteArray bytes;
    if (!AFileName.isEmpty()) {
        QFile file(AFileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
        bytes = file.readAll();
    } else if (AImageData) {
        bytes = AImageData->Data();
    }
    const int type = GetBLIPType(bytes.left(10));
    QByteArray stored;
    int width = 0, height = 0;
    switch (type) {
    case kMsoBlipEMF:
    case kMsoBlipWMF:
        stored = bytes.mid(10);
        width = height = 1;
        break;
    case kMsoBlipPNG:
        stored = bytes;
        width = bigEndianWordAt(bytes, 18);
        height = bigEndianWordAt(bytes, 22);
        break;
    case kMsoBlipDIB:
        stored = bytes.mid(14);
        width = int(littleEndianDWordAt(bytes, 18));
        height = int(littleEndianDWordAt(bytes, 22));
        break;
    case kMsoBlipJPEG:
        stored = bytes;
        if (!jpegSize(bytes, width, height))
            throw Exception(QStringLiteral("Invalid JPEG file format"));
        break;
    default: throw Exception(QStringLiteral("Unsupported image file format"));
    }
    for (size_t i = 0; i < FBLIPs.size(); ++i) {
        const TMSOBLIP& blip = *FBLIPs[i];
        const bool same = !AFileName.isEmpty() ? blip.FileName == AFileName
                                               : blip.FileName.isEmpty() && blip.FImageData.Data() == stored;
        if (same) {
            BLIPID = int(i);
            OriginalWidthPx = blip.OriginalWidthPx;
            OriginalHeightPx = blip.OriginalHeightPx;
            return;
        }
    }
    auto blip = std::make_unique<TMSOBLIP>();
    blip->BLIPType = quint8(type);
    blip->FileName = AFileName;
    blip->OriginalWidthPx = width;
    blip->OriginalHeightPx = height;
    blip->FImageData.SetData(stored);
    blip->BLIPID = int(FBLIPs.size());
    FBLIPs.push_back(std::move(blip));
    BLIPID = int(FBLIPs.size()) - 1;
    OriginalWidthPx = width;
    OriginalHeightPx = height;
}

void TMSOData::AddShapeImage(int ASheetIndex, int BLIPID, int ColumnFrom, int ColumnFromAddition, int RowFrom,
                             int RowFromAddition, int ColumnTo, int ColumnToAddition, int RowTo, int RowToAddition)
{
    TMSOBLIP* blip = BLIPs(BLIPID);
    auto* shape = AppendShape<TMSOShapeImage>(ASheetIndex);
    shape->BLIPID = BLIPID;
    shape->Anchor = {ColumnFrom, ColumnFromAddition, RowFrom, RowFromAddition,
                     ColumnTo,   ColumnToAddition,   RowTo,   RowToAddition};
    ++blip->RefCount;
}

void TMSOData::AddShapeComment(int ASheetIndex, int LinkedToRow, int LinkedToColumn, const QString& AText,
                               const QString& AAuthor, const QByteArray& ARichFormat, int ColumnFrom,
                               int ColumnFromAddition, int RowFrom, int RowFromAddition, int ColumnTo,
                               int ColumnToAddition, int RowTo, int RowToAddition)
{
    auto* shape = AppendShape<TMSOShapeComment>(ASheetIndex);
    shape->LinkedToRow = LinkedToRow;
    shape->LinkedToColumn = LinkedToColumn;
    shape->Text = AText;
    shape->Author = AAuthor;
    shape->RichFormat = ARichFormat;
    shape->Anchor = {ColumnFrom, ColumnFromAddition, RowFrom, RowFromAddition,
                     ColumnTo,   ColumnToAddition,   RowTo,   RowToAddition};
}

void TMSOData::PrepareWriteMSOData()
{
    FShapeMap = std::make_unique<TMSOShapeMap>();
    for (const auto& shape : FShapes)
        FShapeMap->AddShape(shape.get());
    FShapeMap->NumberShapes();
}

void TMSOData::WriteMSODataGlobal(TEasyStream& AStream)
{
    if (FShapes.empty())
        return;
    const auto& clusters = FShapeMap->IdClusters();
    const int drawings = FShapeMap->ClustersCount();
    MsoBytes out;
    out.header(15, 0, ftDggContainer, 0);
    out.header(0, 0, ftDgg, quint32(16 + 8 * clusters.size()))
        .d(quint32(FShapeMap->MaxSPID()))
        .d(quint32(clusters.size() + 1))
        .d(quint32(drawings + ShapesCount()))
        .d(quint32(drawings));
    for (const auto& cluster : clusters)
        out.d(quint32(cluster.DrawingID)).d(quint32(cluster.IdsUsed));
    if (!FBLIPs.empty()) {
        MsoBytes store;
        for (const auto& blip : FBLIPs) {
            const QByteArray& stored = blip->FImageData.Data();
            const bool bitmap = isMsoBitmapBlip(blip->BLIPType);
            const quint32 size = quint32(stored.size() + (bitmap ? 25 : 8));
            store.header(2, blip->BLIPType, ftBSE, 36 + size)
                .b(blip->BLIPType)
                .b(blip->BLIPType)
                .zeros(16)
                .w(0x00FF)
                .d(size)
                .d(quint32(blip->RefCount))
                .d(0)
                .zeros(4);
            store.w(blipRecordWord(blip->BLIPType)).w(quint16(ftBlipFirst + blip->BLIPType)).d(size - 8);
            if (bitmap)
                store.zeros(16).b(0xFF);
            store.bytes(stored);
        }
        out.header(15, quint16(FBLIPs.size()), ftBStoreContainer, quint32(store.size())).bytes(store.data());
    }
    out.header(3, 3, ftOPT, 18).w(0x00BF).d(0x00080008).w(0x0181).d(0x08000041).w(0x01C0).d(0x08000040);
    out.header(0, 4, ftSplitMenuColors, 16).d(0x0800000D).d(0x0800000C).d(0x08000017).d(0x100000F7);
    QByteArray bytes = out.data();
    qToLittleEndian(quint32(bytes.size() - 8), bytes.data() + 4);
    AStream.WriteBytes(bytes);
}

void TMSOData::WriteMSODataSheet(TEasyStream& AStream, int ASheetIndex)
{
    const auto& shapes = FShapeMap->SheetShapes(ASheetIndex);
    if (shapes.empty())
        return;
    static const quint32 commentProperties[9][2] = {
        {0x0080, 0x00ED1AE8}, {0x00BF, 0x00080008}, {0x0158, 0x00000000}, {0x0181, 0x08000050}, {0x0183, 0x08000050},
        {0x01BF, 0x00110010}, {0x0201, 0x00000000}, {0x023F, 0x00030003}, {0x03BF, 0x000A0002}};
    static const char noteId[16] = {'\x38', '\x98', '\xEB', '\x79', '\x19', '\x2D', '\x92', '\x42',
                                    '\xBE', '\x49', '\x77', '\x64', '\xE2', '\xC4', '\x18', '\xED'};
    QByteArray out;
    qint64 drawingBytes = 0;
    qint64 lengthsAt = -1;
    const auto drawingRecord = [&](const MsoBytes& ABody) {
        appendMsoBiffRecord(out, rmMSODRAWING, ABody.data());
        drawingBytes += ABody.size();
    };
    const int firstSPID = FShapeMap->FirstSPID(ASheetIndex);
    std::vector<const TMSOShapeComment*> comments;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const TMSOShape* shape = shapes[i];
        MsoBytes rec;
        if (i == 0) {
            lengthsAt = out.size() + 4;
            rec.header(15, 0, ftDgContainer, 0)
                .header(0, quint16(ASheetIndex + 1), ftDg, 8)
                .d(quint32(shapes.size() + 1))
                .d(quint32(firstSPID + int(shapes.size())))
                .header(15, 0, ftSpgrContainer, 0)
                .header(15, 0, ftSpContainer, 40)
                .header(1, 0, ftSpgr, 16)
                .zeros(16)
                .header(2, 0, ftSp, 8)
                .d(quint32(firstSPID))
                .d(5);
        }
        if (shape->Kind() == TMSOShapeKind::Image) {
            const auto* image = static_cast<const TMSOShapeImage*>(shape);
            const QByteArray name = WideToBytes(BLIPs(image->BLIPID)->FileName) + QByteArray(2, '\0');
            const quint32 optLength = quint32(12 + name.size());
            rec.header(15, 0, ftSpContainer, 16 + 8 + optLength + 26 + 8)
                .header(2, kMsoShapeImage, ftSp, 8)
                .d(quint32(shape->SPID))
                .d(0x0A00)
                .header(3, 2, ftOPT, optLength)
                .w(0x4104)
                .d(quint32(image->BLIPID + 1))
                .w(0xC105)
                .d(quint32(name.size()))
                .bytes(name)
                .anchor(shape->Anchor)
                .header(0, 0, ftClientData, 0);
            drawingRecord(rec);
            MsoBytes obj;
            obj.w(0x0015).w(18).w(kMsoObjectPicture).w(quint16(shape->ObjectID)).w(0x6011).zeros(12);
            obj.w(0x0007).w(2).w(0xFFFF).w(0x0008).w(2).w(0x0001).w(0).w(0);
            appendMsoBiffRecord(out, rmOBJ, obj.data());
            continue;
        }
        const auto* comment = static_cast<const TMSOShapeComment*>(shape);
        comments.push_back(comment);
        rec.header(15, 0, ftSpContainer, 16 + 62 + 26 + 8 + 8)
            .header(2, kMsoShapeTextBox, ftSp, 8)
            .d(quint32(shape->SPID))
            .d(0x0A00)
            .header(3, 9, ftOPT, 54);
        for (const auto& property : commentProperties)
            rec.w(quint16(property[0])).d(property[1]);
        rec.anchor(shape->Anchor).header(0, 0, ftClientData, 0);
        drawingRecord(rec);
        MsoBytes obj;
        obj.w(0x0015).w(18).w(kMsoObjectComment).w(quint16(shape->ObjectID)).w(0x4011).zeros(12);
        obj.w(0x000D).w(22).bytes(QByteArray(noteId, 16)).w(0).d(0x10).w(0).w(0);
        appendMsoBiffRecord(out, rmOBJ, obj.data());
        drawingRecord(MsoBytes().header(0, 0, ftClientTextbox, 0));
        // A longer text is cut to what the text box record counts.
        const QString text = XLSTextCut(comment->Text, kXLSMaxCommentText);
        const QByteArray runs = txoRuns(text, comment->RichFormat);
        MsoBytes txo;
        txo.w(0x0212).w(0).zeros(6).w(quint16(text.size())).w(quint16(runs.size())).zeros(4);
        appendMsoBiffRecord(out, rmTXO, txo.data());
        // The text goes on in CONTINUE records, each starting with the high-byte flag and none ending between
        // the two halves of a pair; the runs follow.
        const QByteArray chars = WideToBytes(text);
        const int count = int(text.size());
        for (int at = 0, n = 0; at < count; at += n) {
            n = XLSCharsThatFit(chars, qint64(at) * 2, 2, count - at, (kMsoMaxBiffBody - 1) / 2);
            appendMsoBiffRecord(out, rmCONTINUE, '\x01' + chars.mid(qint64(at) * 2, qint64(n) * 2));
        }
        const int runBytesPerRecord = kMsoMaxBiffBody - kMsoMaxBiffBody % kMsoTxoRunSize;
        for (qint64 at = 0; at < runs.size(); at += runBytesPerRecord)
            appendMsoBiffRecord(out, rmCONTINUE, runs.mid(at, runBytesPerRecord));
    }
    qToLittleEndian(quint32(drawingBytes - 8), out.data() + lengthsAt + 4);
    qToLittleEndian(quint32(drawingBytes - 8 - 16 - 8), out.data() + lengthsAt + 8 + 16 + 4);
    for (const TMSOShapeComment* comment : comments) {
        const QString author = XLSTextCut(comment->Author, kMsoMaxNoteAuthor);
        MsoBytes note;
        note.w(quint16(comment->LinkedToRow))
            .w(quint16(comment->LinkedToColumn))
            .w(0)
            .w(quint16(comment->ObjectID))
            .w(quint16(author.size()))
            .b(1)
            .bytes(WideToBytes(author))
            .b(0);
        appendMsoBiffRecord(out, rmNOTE, note.data());
    }
    AStream.WriteBytes(out);
}

// ---------------------------------------------------------------------------------------------- reading

void TMSOData::AddMSODrawingGroupData(TEasyStream& AStream)
{
    ReadDrawingRecords(AStream, FCurrentSheetIndex, true);
}

void TMSOData::AddMSODrawingData(TEasyStream& AStream, int ASheetIndex)
{
    ReadDrawingRecords(AStream, ASheetIndex, false);
}

// Containers are entered (their content is read as the next records); a record longer than what remains is
// damaged data.
void TMSOData::ReadDrawingRecords(TEasyStream& AStream, int ASheetIndex, bool AGroup)
{
    FCurrentSheetIndex = ASheetIndex;
    while (AStream.ReadableSize() > 7) {
        readMsoHeader(AStream, FRecord);
        if (FRecord.FBT >= ftDggContainer && FRecord.FBT <= ftLastContainer)
            continue;
        if (FRecord.Length > AStream.ReadableSize())
            invalidDrawing();
        const qint64 end = AStream.Position() + FRecord.Length;
        if (AGroup) {
            if (FRecord.FBT == ftBSE)
                ReadBLIP(AStream, FRecord, end);
        } else if (FRecord.FBT == ftSp) {
            TMSOShape* shape = FRecord.Instance == kMsoShapeTextBox ? AppendShape<TMSOShapeComment>(ASheetIndex)
                               : FRecord.Instance == kMsoShapeImage ? AppendShape<TMSOShapeImage>(ASheetIndex)
                                                                    : AppendShape<TMSOShape>(ASheetIndex);
            if (auto* comment = dynamic_cast<TMSOShapeComment*>(shape))
                comment->LinkedToRow = comment->LinkedToColumn = -1;
            FCurrentSpIsParsed = false;
        } else if (FRecord.FBT == ftOPT) {
            for (int i = 0; i < FRecord.Instance && end - AStream.Position() > 5; ++i) {
                const quint16 id = readMso<quint16>(AStream);
                const quint32 value = readMso<quint32>(AStream);
                if ((id & 0x3FFF) == 0x0104 && (id & 0x4000) && !(id & 0x8000) && !FShapes.empty()
                    && FShapes.back()->Kind() == TMSOShapeKind::Image)
                    static_cast<TMSOShapeImage*>(FShapes.back().get())->BLIPID = int(qMin<quint32>(value, 0x7FFFFFFF));
            }
        } else if (FRecord.FBT == ftClientAnchor) {
            if (FShapes.empty() || FRecord.Length < 18)
                invalidDrawing();
            if (!FCurrentSpIsParsed) {
                AStream.SkipBytes(2);
                TMSOClientAnchor& a = FShapes.back()->Anchor;
                for (int* v : {&a.ColumnFrom, &a.ColumnFromAddition, &a.RowFrom, &a.RowFromAddition, &a.ColumnTo,
                               &a.ColumnToAddition, &a.RowTo, &a.RowToAddition})
                    *v = readMso<quint16>(AStream);
                FCurrentSpIsParsed = true;
            }
        }
        AStream.SetPosition(end);
    }
}

// One FBSE with its embedded picture. The stored form keeps a metafile's first id and header, a bitmap's own
// bytes only.
void TMSOData::ReadBLIP(TEasyStream& AStream, const TMSORecordHeader& AHeader, qint64 AEnd)
{
    if (AEnd - AStream.Position() < 36)
        invalidDrawing();
    auto blip = std::make_unique<TMSOBLIP>();
    blip->BLIPType = quint8(AHeader.Instance & 0x0F);
    blip->BLIPID = int(FBLIPs.size()) + 1;
    AStream.SkipBytes(20);
    const quint32 size = readMso<quint32>(AStream);
    AStream.SkipBytes(9);
    const quint8 nameLength = readMso<quint8>(AStream);
    AStream.SkipBytes(2 + nameLength);
    const qint64 available = AEnd - AStream.Position();
    TMSORecordHeader embedded;
    if (size == 0 || available < 8) {
        // A picture kept outside the drawing group is not read.
        blip->IsEmpty = true;
    } else {
        if (size > quint64(available) || !readMsoHeader(AStream, embedded) || embedded.Length > available - 8)
            invalidDrawing();
        const qint64 embeddedEnd = AStream.Position() + embedded.Length;
        const BlipPrefix prefix = blipPrefixOfInstance(embedded.Instance);
        const bool metafile = prefix.Ids < 0 ? !isMsoBitmapBlip(blip->BLIPType) : prefix.Metafile;
        QByteArray stored;
        if (prefix.Ids < 0) {
            // A kind this library does not know: the fixed prefix of the picture's kind.
            if (!metafile)
                AStream.SkipBytes(17);
        } else if (metafile) {
            // The first id stays with the metafile's header and data.
            if (!AStream.ReadString(stored, 16))
                invalidDrawing();
            AStream.SkipBytes(16 * (prefix.Ids - 1));
        } else {
            AStream.SkipBytes(16 * prefix.Ids + 1);
        }
        QByteArray data;
        if (AStream.Position() > embeddedEnd || !AStream.ReadString(data, embeddedEnd - AStream.Position()))
            invalidDrawing();
        stored += data;
        if (blip->BLIPType == kMsoBlipDIB)
            stored.prepend(QByteArray("BMK") + QByteArray(11, '\0'));
        else if (blip->BLIPType == kMsoBlipEMF || blip->BLIPType == kMsoBlipWMF)
            stored.prepend(QByteArray(8, char(0xFF)) + char(blip->BLIPType) + char(0xFF));
        blip->FImageData.SetData(stored);
    }
    FBLIPs.push_back(std::move(blip));
}

TMSOShape* TMSOData::LastShapeOfSheet(int ASheetIndex) const
{
    return !FShapes.empty() && FShapes.back()->SheetIndex == ASheetIndex ? FShapes.back().get() : nullptr;
}

void TMSOData::AddDescribesObjectData(TEasyStream& AStream, int ASheetIndex)
{
    while (AStream.ReadableSize() >= 4) {
        const quint16 type = readMso<quint16>(AStream);
        const quint16 length = readMso<quint16>(AStream);
        if (type != 0x0015) {
            AStream.SkipBytes(length);
            continue;
        }
        // The common object data comes first; what follows it is not needed here.
        if (length < 4 || AStream.ReadableSize() < 4)
            invalidDrawing();
        FLastMSOOBJ = readMso<quint16>(AStream);
        const int id = readMso<quint16>(AStream);
        if (FLastMSOOBJ == kMsoObjectComment || FLastMSOOBJ == kMsoObjectPicture)
            if (TMSOShape* shape = LastShapeOfSheet(ASheetIndex)) {
                shape->ObjectID = id;
                FShapesByObject.emplace((qint64(ASheetIndex) << 16) | id, shape);
            }
        return;
    }
}

bool TMSOData::AddTextObjectData(TEasyStream& AStream, int ASheetIndex, quint8 ContinueNumber)
{
    if (ContinueNumber == 0) {
        FTxoForComment = FLastMSOOBJ == kMsoObjectComment;
        FTxoTextLeft = FTxoRunsLeft = -1;
        if (AStream.Size() >= 14) {
            AStream.SetPosition(10);
            FTxoTextLeft = readMso<quint16>(AStream);
            FTxoRunsLeft = readMso<quint16>(AStream);
        }
        return true;
    }
    // Without the lengths of the TXO: the first CONTINUE is the text, the second the runs.
    const bool known = FTxoTextLeft >= 0;
    const bool isText = known ? FTxoTextLeft > 0 : ContinueNumber == 1;
    const bool isRuns = !isText && (known ? FTxoRunsLeft > 0 : ContinueNumber == 2);
    if (!isText && !isRuns)
        return false;
    TMSOShapeComment* comment = nullptr;
    if (FTxoForComment) {
        TMSOShape* last = LastShapeOfSheet(ASheetIndex);
        if (!last || last->Kind() != TMSOShapeKind::Comment)
            invalidDrawing();
        comment = static_cast<TMSOShapeComment*>(last);
    }
    if (isText) {
        quint8 flags = 0;
        AStream.ReadByte(flags);
        const bool wide = flags & 1;
        qint64 count = AStream.ReadableSize() / (wide ? 2 : 1);
        if (known)
            count = qMin<qint64>(count, FTxoTextLeft);
        QByteArray bytes;
        AStream.ReadString(bytes, count * (wide ? 2 : 1));
        if (comment)
            comment->Text += wide ? BytesToWide(bytes) : QString::fromLatin1(bytes);
        if (known)
            FTxoTextLeft = count > 0 ? FTxoTextLeft - int(count) : 0;
    } else {
        qint64 count = AStream.ReadableSize();
        if (known)
            count = qMin<qint64>(count, FTxoRunsLeft);
        QByteArray bytes;
        AStream.ReadString(bytes, count);
        if (comment)
            comment->RichFormat += bytes;
        if (known)
            FTxoRunsLeft = count > 0 ? FTxoRunsLeft - int(count) : 0;
    }
    return true;
}

void TMSOData::AddCommentData(TEasyStream& AStream, int ASheetIndex)
{
    if (AStream.ReadableSize() < 10)
        invalidDrawing();
    const int row = readMso<quint16>(AStream);
    const int column = readMso<quint16>(AStream);
    AStream.SkipBytes(2);
    const int id = readMso<quint16>(AStream);
    const int length = readMso<quint16>(AStream);
    QString author;
    if (length > 0) {
        const bool wide = readMso<quint8>(AStream) & 1;
        QByteArray bytes;
        if (!AStream.ReadString(bytes, qint64(length) * (wide ? 2 : 1)))
            invalidDrawing();
        author = wide ? BytesToWide(bytes) : QString::fromLatin1(bytes);
    }
    const auto found = FShapesByObject.find((qint64(ASheetIndex) << 16) | id);
    TMSOShape* shape = found != FShapesByObject.end() ? found->second : nullptr;
    if (!shape || shape->ObjectID != id || shape->Kind() != TMSOShapeKind::Comment)
        invalidDrawing();
    auto* comment = static_cast<TMSOShapeComment*>(shape);
    comment->Author = author;
    comment->LinkedToRow = row;
    comment->LinkedToColumn = column;
}

void TMSOData::DeleteUnconfirmedShapes()
{
    FShapesByObject.clear();
    const auto unconfirmed = [this](const std::unique_ptr<TMSOShape>& AShape) {
        if (AShape->Kind() == TMSOShapeKind::Plain || AShape->ObjectID == -1)
            return true;
        if (AShape->Kind() != TMSOShapeKind::Image)
            return false;
        const int id = static_cast<const TMSOShapeImage*>(AShape.get())->BLIPID;
        return id < 1 || id > BLIPCount() || FBLIPs[size_t(id - 1)]->IsEmpty;
    };
    FShapes.erase(std::remove_if(FShapes.begin(), FShapes.end(), unconfirmed), FShapes.end());
}
