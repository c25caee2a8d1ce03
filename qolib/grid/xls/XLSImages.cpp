#include "XLSImages.h"

#include "AtomicFile.h"
#include "Exceptions.h"
#include "XLSBase.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

namespace {

constexpr int kBlipEMF = 2;
constexpr int kBlipWMF = 3;
constexpr int kBlipJPEG = 5;
constexpr int kBlipPNG = 6;
constexpr int kBlipDIB = 7;

bool isXlsMetafileMarker(const QByteArray& B, char AKind)
{
    return B.size() >= 10 && B.left(8) == QByteArray(8, char(0xFF)) && B[8] == AKind && B[9] == char(0xFF);
}

void putXlsDWord(QByteArray& AData, int AAt, quint32 AValue)
{
    for (int i = 0; i < 4; ++i)
        AData[AAt + i] = char((AValue >> (8 * i)) & 0xFF);
}

// The bytes of a stream from AFrom: ACount of them, or with 0 the whole stream from its beginning.
std::unique_ptr<TEasyStream> copyXlsImageStream(QIODevice& AStream, qint64 AFrom, qint64 ACount)
{
    if (ACount == 0)
        AFrom = 0;
    if (!AStream.seek(AFrom))
        throw EReadError(QStringLiteral("Stream read error"));
    const QByteArray bytes = ACount == 0 ? AStream.readAll() : AStream.read(ACount);
    if (ACount != 0 && bytes.size() != ACount)
        throw EReadError(QStringLiteral("Stream read error"));
    return std::make_unique<TEasyStream>(bytes);
}

quint32 gzipCrc32(const QByteArray& AData)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : AData) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A metafile as the drawing layer stores it (marker, id, 34-byte metafile header, data) as a complete gzip
// file of the metafile: the header's compression byte 0 means a zlib stream, whose deflate data is taken
// as it is; other data is compressed first. Raises EXLS_INVALIDDRAWING for data too short or not inflatable.
QByteArray metafileAsGzip(const QByteArray& AStored)
{
    constexpr int headerAt = 10 + 16;
    constexpr int dataAt = headerAt + 34;
    if (AStored.size() < dataAt)
        throw EXLSError(EXLS_INVALIDDRAWING);
    const QByteArray payload = AStored.mid(dataAt);
    QByteArray metafile, deflate;
    if (AStored[headerAt + 32] == 0) {
        // qUncompress takes the expected size (big-endian) in front of the zlib stream; it grows its buffer
        // when the size is too small, so a damaged size costs time, not memory.
        const quint32 expected = qMin<quint32>(qFromLittleEndian<quint32>(AStored.constData() + headerAt), 1u << 24);
        char size[4];
        qToBigEndian(expected, size);
        metafile = payload.size() > 6 ? qUncompress(QByteArray(size, 4) + payload) : QByteArray();
        if (metafile.isEmpty())
            throw EXLSError(EXLS_INVALIDDRAWING);
        deflate = payload.mid(2, payload.size() - 6);
    } else {
        metafile = payload;
        const QByteArray zlib = qCompress(metafile, 9).mid(4);
        deflate = zlib.mid(2, zlib.size() - 6);
    }
    static const char gzipHeader[10] = {'\x1F', '\x8B', '\x08', 0, 0, 0, 0, 0, 0, '\x0B'};
    QByteArray out(gzipHeader, 10);
    out += deflate;
    char trailer[8];
    qToLittleEndian(gzipCrc32(metafile), trailer);
    qToLittleEndian(quint32(metafile.size()), trailer + 4);
    out.append(trailer, 8);
    return out;
}

} // namespace

int GetBLIPType(const QByteArray& B)
{
    if (isXlsMetafileMarker(B, char(kBlipEMF)))
        return kBlipEMF;
    if (isXlsMetafileMarker(B, char(kBlipWMF)))
        return kBlipWMF;
    if (B.size() >= 4 && B.mid(1, 3) == "PNG")
        return kBlipPNG;
    if (B.size() >= 10 && B.mid(6, 4) == "JFIF")
        return kBlipJPEG;
    if (B.startsWith("BM"))
        return kBlipDIB;
    return 0;
}

void SaveBLIPToFile(const QByteArray& AData, const QString& AFileName, int ABLIPType)
{
    QByteArray data = AData;
    if (ABLIPType == kBlipEMF || ABLIPType == kBlipWMF) {
        data = metafileAsGzip(AData);
    } else if (ABLIPType == kBlipDIB && data.size() >= 14) {
        putXlsDWord(data, 2, quint32(data.size()));
        putXlsDWord(data, 10, 54);
    }
    rtl::saveFileAtomically(AFileName, data);
}

TXLSImage::TXLSImage(const QString& AFileName, int ALeftColumn, int ATopRow, int ARightColumn, int ABottomRow)
    : FFileName(AFileName), FLeftColumn(ALeftColumn), FTopRow(ATopRow), FRightColumn(ARightColumn),
      FBottomRow(ABottomRow)
{
}

TXLSImage::TXLSImage(std::unique_ptr<TEasyStream> AStream, int ALeftColumn, int ATopRow, int ARightColumn,
                     int ABottomRow)
    : FLeftColumn(ALeftColumn), FTopRow(ATopRow), FRightColumn(ARightColumn), FBottomRow(ABottomRow),
      FImageData(std::move(AStream))
{
}

std::unique_ptr<TXLSImage> TXLSImage::CreatePx(const QString& AFileName, int ALeftColumn, int ATopRow,
                                               int ALeftColumnOffsetPx, int ATopRowOffsetPx, int AStretchToWidthPx,
                                               int AStretchToHeightPx)
{
    auto image = std::make_unique<TXLSImage>(AFileName, ALeftColumn, ATopRow, -1, -1);
    image->PlaceByPixels(ALeftColumnOffsetPx, ATopRowOffsetPx, AStretchToWidthPx, AStretchToHeightPx);
    return image;
}

std::unique_ptr<TXLSImage> TXLSImage::CreateFromStreamPx(std::unique_ptr<TEasyStream> AStream, int ALeftColumn,
                                                         int ATopRow, int ALeftColumnOffsetPx, int ATopRowOffsetPx,
                                                         int AStretchToWidthPx, int AStretchToHeightPx)
{
    auto image = std::make_unique<TXLSImage>(std::move(AStream), ALeftColumn, ATopRow, -1, -1);
    image->PlaceByPixels(ALeftColumnOffsetPx, ATopRowOffsetPx, AStretchToWidthPx, AStretchToHeightPx);
    return image;
}

std::unique_ptr<TXLSImage> TXLSImage::Clone() const
{
    auto copy = FImageData ? std::make_unique<TXLSImage>(std::make_unique<TEasyStream>(FImageData->Data()),
                                                         FLeftColumn, FTopRow, FRightColumn, FBottomRow)
                           : std::make_unique<TXLSImage>(FFileName, FLeftColumn, FTopRow, FRightColumn, FBottomRow);
    copy->PlaceByPixels(FLeftColumnOffsetPx, FTopRowOffsetPx, FStretchToWidthPx, FStretchToHeightPx);
    copy->FImageType = FImageType;
    copy->FBLIPType = FBLIPType;
    return copy;
}

void TXLSImage::PlaceByPixels(int ALeftColumnOffsetPx, int ATopRowOffsetPx, int AStretchToWidthPx,
                              int AStretchToHeightPx)
{
    FLeftColumnOffsetPx = ALeftColumnOffsetPx;
    FTopRowOffsetPx = ATopRowOffsetPx;
    FStretchToWidthPx = AStretchToWidthPx;
    FStretchToHeightPx = AStretchToHeightPx;
}

QByteArray TXLSImage::Bytes() const
{
    if (FImageData) {
        FImageData->SetPosition(0);
        return FImageData->Data();
    }
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, file.errorString()));
    return file.readAll();
}

TXLSImageType TXLSImage::ImageType()
{
    if (FImageType != xlimgNone)
        return FImageType;
    FBLIPType = GetBLIPType(Bytes().left(10));
    switch (FBLIPType) {
    case kBlipEMF: FImageType = xlimgEMF; break;
    case kBlipWMF: FImageType = xlimgWMF; break;
    case kBlipJPEG: FImageType = xlimgJPG; break;
    case kBlipPNG: FImageType = xlimgPNG; break;
    case kBlipDIB: FImageType = xlimgBMP; break;
    default: FImageType = xlimgNone;
    }
    return FImageType;
}

void TXLSImage::SaveAs(const QString& AFileName, bool AutoExtension)
{
    const QByteArray bytes = Bytes();
    const TXLSImageType type = ImageType();
    QString name = AFileName;
    if (AutoExtension) {
        static const char* const extensions[] = {"", ".bmp", ".jpg", ".png", ".wmz", ".emz"};
        name += QLatin1String(extensions[type]);
    }
    SaveBLIPToFile(bytes, name, FBLIPType);
}

TXLSImage* TXLSImages::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseXLSListIndexError(Index);
    return FItems[size_t(Index)].get();
}

void TXLSImages::Delete(int Index)
{
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

TXLSImage* TXLSImages::AddItem(std::unique_ptr<TXLSImage> AImage)
{
    FItems.push_back(std::move(AImage));
    return FItems.back().get();
}

TXLSImage* TXLSImages::Add(const QString& AFileName, int ALeftColumn, int ATopRow)
{
    return AddStretch(AFileName, ALeftColumn, ATopRow, -1, -1);
}

TXLSImage* TXLSImages::AddStretch(const QString& AFileName, int ALeftColumn, int ATopRow, int ARightColumn,
                                  int ABottomRow)
{
    return AddItem(std::make_unique<TXLSImage>(AFileName, ALeftColumn, ATopRow, ARightColumn, ABottomRow));
}

TXLSImage* TXLSImages::AddFromStream(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                                     int ALeftColumn, int ATopRow)
{
    return AddStretchFromStream(AStream, AStreamPositionFrom, AStreamBytesToRead, ALeftColumn, ATopRow, -1, -1);
}

TXLSImage* TXLSImages::AddStretchFromStream(QIODevice& AStream, qint64 AStreamPositionFrom,
                                            qint64 AStreamBytesToRead, int ALeftColumn, int ATopRow,
                                            int ARightColumn, int ABottomRow)
{
    return AddItem(std::make_unique<TXLSImage>(copyXlsImageStream(AStream, AStreamPositionFrom, AStreamBytesToRead),
                                               ALeftColumn, ATopRow, ARightColumn, ABottomRow));
}

TXLSImage* TXLSImages::AddPx(const QString& AFileName, int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx,
                             int ATopRowOffsetPx)
{
    return AddStretchPx(AFileName, ALeftColumn, ATopRow, ALeftColumnOffsetPx, ATopRowOffsetPx, 0, 0);
}

TXLSImage* TXLSImages::AddStretchPx(const QString& AFileName, int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx,
                                    int ATopRowOffsetPx, int AStretchToWidthPx, int AStretchToHeightPx)
{
    return AddItem(TXLSImage::CreatePx(AFileName, ALeftColumn, ATopRow, ALeftColumnOffsetPx, ATopRowOffsetPx,
                                       AStretchToWidthPx, AStretchToHeightPx));
}

TXLSImage* TXLSImages::AddFromStreamPx(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                                       int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx, int ATopRowOffsetPx)
{
    return AddStretchFromStreamPx(AStream, AStreamPositionFrom, AStreamBytesToRead, ALeftColumn, ATopRow,
                                  ALeftColumnOffsetPx, ATopRowOffsetPx, 0, 0);
}

TXLSImage* TXLSImages::AddStretchFromStreamPx(QIODevice& AStream, qint64 AStreamPositionFrom,
                                              qint64 AStreamBytesToRead, int ALeftColumn, int ATopRow,
                                              int ALeftColumnOffsetPx, int ATopRowOffsetPx, int AStretchToWidthPx,
                                              int AStretchToHeightPx)
{
    return AddItem(TXLSImage::CreateFromStreamPx(copyXlsImageStream(AStream, AStreamPositionFrom, AStreamBytesToRead),
                                                 ALeftColumn, ATopRow, ALeftColumnOffsetPx, ATopRowOffsetPx,
                                                 AStretchToWidthPx, AStretchToHeightPx));
}
