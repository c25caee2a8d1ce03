#pragma once
// Pictures of a sheet: bytes from a file (read when needed) or held in memory, anchored to one or two cells
// or placed by pixels in a cell; and the drawing layer's recognition and writing of picture data.

#include "EasyStream.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class TSheet;

enum TXLSImageType { xlimgNone, xlimgBMP, xlimgJPG, xlimgPNG, xlimgWMF, xlimgEMF };

// The drawing layer's picture kind of data from its first 10 bytes: 2 EMF and 3 WMF (the library's markers of
// metafiles taken from a read workbook: eight 0xFF bytes, the kind, 0xFF), 6 PNG, 5 JPEG ("JFIF" at bytes
// 6-9), 7 device-independent bitmap ("BM"); else 0.
int GetBLIPType(const QByteArray& AFirstBytes);
// Writes picture data of a kind to a new file (through the atomic writer): a bitmap gets its file size at
// bytes 2-5 and the data offset 54 at bytes 10-13; a metafile in the form a read workbook keeps it (marker,
// id, 34-byte metafile header, data compressed or not) becomes a complete gzip file of the metafile (named
// .emz or .wmz by the caller), and raises EXLSError EXLS_INVALIDDRAWING when it is too short or its
// compressed data does not inflate; other data is written as it is.
void SaveBLIPToFile(const QByteArray& AData, const QString& AFileName, int ABLIPType);

class TXLSImage {
public:
    // From a file: two cells, or one when ARightColumn and ABottomRow are -1. The file is not read yet.
    TXLSImage(const QString& AFileName, int ALeftColumn, int ATopRow, int ARightColumn, int ABottomRow);
    // The same with the bytes in AStream, which the picture takes over.
    TXLSImage(std::unique_ptr<TEasyStream> AStream, int ALeftColumn, int ATopRow, int ARightColumn, int ABottomRow);
    // Placed by pixel offsets into the top-left cell, with a size in pixels (0 by 0: the picture's own).
    static std::unique_ptr<TXLSImage> CreatePx(const QString& AFileName, int ALeftColumn, int ATopRow,
                                               int ALeftColumnOffsetPx, int ATopRowOffsetPx, int AStretchToWidthPx,
                                               int AStretchToHeightPx);
    static std::unique_ptr<TXLSImage> CreateFromStreamPx(std::unique_ptr<TEasyStream> AStream, int ALeftColumn,
                                                         int ATopRow, int ALeftColumnOffsetPx, int ATopRowOffsetPx,
                                                         int AStretchToWidthPx, int AStretchToHeightPx);
    // A whole copy: bytes or file name and the full placement.
    std::unique_ptr<TXLSImage> Clone() const;

    const QString& FileName() const { return FFileName; }
    TEasyStream* ImageData() const { return FImageData.get(); }
    int LeftColumn() const { return FLeftColumn; }
    int TopRow() const { return FTopRow; }
    int RightColumn() const { return FRightColumn; }
    int BottomRow() const { return FBottomRow; }
    int LeftColumnOffsetPx() const { return FLeftColumnOffsetPx; }
    int TopRowOffsetPx() const { return FTopRowOffsetPx; }
    int StretchToWidthPx() const { return FStretchToWidthPx; }
    int StretchToHeightPx() const { return FStretchToHeightPx; }
    // Worked out from the bytes once known; a file that cannot be read raises EFOpenError.
    TXLSImageType ImageType();
    int BLIPType() const { return FBLIPType; }
    // Writes the picture; AutoExtension appends ".bmp", ".jpg", ".png", ".wmz" or ".emz" by type.
    void SaveAs(const QString& AFileName, bool AutoExtension);

private:
    QByteArray Bytes() const;
    void PlaceByPixels(int ALeftColumnOffsetPx, int ATopRowOffsetPx, int AStretchToWidthPx, int AStretchToHeightPx);

    QString FFileName;
    int FLeftColumn;
    int FTopRow;
    int FRightColumn;
    int FBottomRow;
    int FStretchToWidthPx = 0;
    int FStretchToHeightPx = 0;
    int FLeftColumnOffsetPx = 0;
    int FTopRowOffsetPx = 0;
    std::unique_ptr<TEasyStream> FImageData;
    TXLSImageType FImageType = xlimgNone;
    int FBLIPType = 0;
};

class TXLSImages {
public:
    explicit TXLSImages(TSheet* ASheet) : FSheet(ASheet) {}
    int Count() const { return int(FItems.size()); }
    // Raises EListError outside the list.
    TXLSImage* Items(int Index) const;
    void Clear() { FItems.clear(); }
    void Delete(int Index);
    TXLSImage* AddItem(std::unique_ptr<TXLSImage> AImage);
    TXLSImage* Add(const QString& AFileName, int ALeftColumn, int ATopRow);
    TXLSImage* AddStretch(const QString& AFileName, int ALeftColumn, int ATopRow, int ARightColumn, int ABottomRow);
    // Copies AStreamBytesToRead bytes from AStreamPositionFrom (0 bytes: the whole stream from its beginning);
    // the source's position ends behind what was read.
    TXLSImage* AddFromStream(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                             int ALeftColumn, int ATopRow);
    TXLSImage* AddStretchFromStream(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                                    int ALeftColumn, int ATopRow, int ARightColumn, int ABottomRow);
    TXLSImage* AddPx(const QString& AFileName, int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx,
                     int ATopRowOffsetPx);
    TXLSImage* AddStretchPx(const QString& AFileName, int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx,
                            int ATopRowOffsetPx, int AStretchToWidthPx, int AStretchToHeightPx);
    TXLSImage* AddFromStreamPx(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                               int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx, int ATopRowOffsetPx);
    TXLSImage* AddStretchFromStreamPx(QIODevice& AStream, qint64 AStreamPositionFrom, qint64 AStreamBytesToRead,
                                      int ALeftColumn, int ATopRow, int ALeftColumnOffsetPx, int ATopRowOffsetPx,
                                      int AStretchToWidthPx, int AStretchToHeightPx);

private:
    TSheet* FSheet;
    std::vector<std::unique_ptr<TXLSImage>> FItems;
};
