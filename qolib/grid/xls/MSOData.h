#pragma once
// The Office drawing data of a workbook for one save or one read: the stored pictures, the picture frames and
// comment text boxes of the sheets with their numbering, and the records that carry them (MSODRAWINGGROUP,
// MSODRAWING, OBJ, TXO, NOTE). Anchor offsets inside a cell are in 1/1024 of the column's width and 1/256 of
// the row's height. One object serves one thread.

#include "EasyStream.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class TSheet;

// The 8-byte header of every drawing record.
struct TMSORecordHeader {
    quint8 Version = 0;
    quint16 Instance = 0;
    quint16 FBT = 0;
    qint32 Length = 0;
};

// A shape's corners: column and row with the offset inside them.
struct TMSOClientAnchor {
    int ColumnFrom = 0;
    int ColumnFromAddition = 0;
    int RowFrom = 0;
    int RowFromAddition = 0;
    int ColumnTo = 0;
    int ColumnToAddition = 0;
    int RowTo = 0;
    int RowToAddition = 0;
};

// One stored picture. FImageData holds the stored form: a bitmap without its 14-byte file header, a PNG or
// JPEG as it is; a metafile as its id, its 34-byte metafile header and its data (on reading, preceded by the
// library's marker: eight 0xFF bytes, the kind and 0xFF; a read bitmap gets an empty file header instead).
class TMSOBLIP {
public:
    TEasyStream FImageData;
    QString FileName;
    int RefCount = 0;
    int OriginalWidthPx = 0;
    int OriginalHeightPx = 0;
    quint8 BLIPType = 0; // 2 EMF, 3 WMF, 5 JPEG, 6 PNG, 7 DIB
    int BLIPID = 0;
    bool IsEmpty = false;
};

enum class TMSOShapeKind { Plain, Image, Comment };

class TMSOShape {
public:
    virtual ~TMSOShape() = default;
    virtual TMSOShapeKind Kind() const { return TMSOShapeKind::Plain; }
    int SheetIndex = 0;
    TMSOClientAnchor Anchor;
    int ObjectID = -1;
    int SPID = 0;
};

// A picture frame. BLIPID counts from 0 in shapes added for writing, from 1 (as files store it) in shapes read.
class TMSOShapeImage : public TMSOShape {
public:
    TMSOShapeKind Kind() const override { return TMSOShapeKind::Image; }
    int BLIPID = 0;
};

// A comment text box. RichFormat holds the text box's formatting runs as stored (8 bytes each).
class TMSOShapeComment : public TMSOShape {
public:
    TMSOShapeKind Kind() const override { return TMSOShapeKind::Comment; }
    int LinkedToRow = 0;
    int LinkedToColumn = 0;
    QString Text;
    QString Author;
    QByteArray RichFormat;
};

// The shapes of each sheet in order, and their object and shape ids. Shape ids come in clusters of 1024 handed
// out in sheet order, as many to a sheet as its shapes and its group shape need; the group shape takes the
// first id of the sheet's first cluster.
class TMSOShapeMap {
public:
    // Adds the shape to its sheet's list; its ObjectID becomes its 1-based position there.
    void AddShape(TMSOShape* AShape);
    // Hands out the shape ids (SPID) of all shapes added; call once after the last AddShape.
    void NumberShapes();
    int MaxSPID() const { return FMaxSPID; }
    int MaxSheetIndex() const { return FMaxSheetIndex; }
    // Sheets that have shapes.
    int ClustersCount() const;
    // The sheet's shapes in order (empty for a sheet without shapes or out of range).
    const std::vector<TMSOShape*>& SheetShapes(int ASheetIndex) const;
    // The id of the sheet's group shape (0 before NumberShapes or for a sheet without shapes).
    int FirstSPID(int ASheetIndex) const;
    struct TIdCluster {
        int DrawingID;
        int IdsUsed;
    };
    // The id clusters in order of their ids.
    const std::vector<TIdCluster>& IdClusters() const { return FIdClusters; }

private:
    std::vector<std::vector<TMSOShape*>> FSheetClusters;
    std::vector<int> FFirstSPID;
    std::vector<TIdCluster> FIdClusters;
    int FMaxSPID = 0;
    int FMaxSheetIndex = -1;
};

class TMSOData {
public:
    TMSOData();
    ~TMSOData();
    TMSOData(const TMSOData&) = delete;
    TMSOData& operator=(const TMSOData&) = delete;

    int BLIPCount() const { return int(FBLIPs.size()); }
    // Raise EListError outside the list.
    TMSOBLIP* BLIPs(int Index) const;
    int ShapesCount() const { return int(FShapes.size()); }
    TMSOShape* Shapes(int Index) const;

    // ---- writing

    // Stores a picture given by a file name (when AFileName is not empty; EFOpenError when it cannot be read)
    // or by the bytes of AImageData, and gives its number (from 0) and its size in pixels. The same file name,
    // or without one the same stored bytes, reuses a picture stored before. Raises Exception "Unsupported
    // image file format" for data that is not BMP, PNG, JPEG with "JFIF" or a metafile read from a workbook,
    // and "Invalid JPEG file format" for a JPEG without a frame header.
    void AddBLIPData(const QString& AFileName, TEasyStream* AImageData, int& BLIPID, int& OriginalWidthPx,
                     int& OriginalHeightPx);
    // Appends a picture frame of the picture numbered BLIPID (from AddBLIPData); the picture's RefCount grows.
    void AddShapeImage(int ASheetIndex, int BLIPID, int ColumnFrom, int ColumnFromAddition, int RowFrom,
                       int RowFromAddition, int ColumnTo, int ColumnToAddition, int RowTo, int RowToAddition);
    // Appends a comment text box; ARichFormat: its formatting runs (8 bytes each, file font numbers).
    void AddShapeComment(int ASheetIndex, int LinkedToRow, int LinkedToColumn, const QString& AText,
                         const QString& AAuthor, const QByteArray& ARichFormat, int ColumnFrom,
                         int ColumnFromAddition, int RowFrom, int RowFromAddition, int ColumnTo, int ColumnToAddition,
                         int RowTo, int RowToAddition);
    // Numbers all shapes; call once after the last shape was added.
    void PrepareWriteMSOData();
    // Appends the drawing group's bytes (no BIFF record headers); nothing when there are no shapes.
    void WriteMSODataGlobal(TEasyStream& AStream);
    // Appends the sheet's complete records (MSODRAWING, OBJ, TXO, CONTINUE, NOTE); nothing without shapes.
    void WriteMSODataSheet(TEasyStream& AStream, int ASheetIndex);

    // ---- reading (record bodies as streams; damaged data raises EXLSError EXLS_INVALIDDRAWING)

    // The MSODRAWINGGROUP body joined with its CONTINUE records: the stored pictures.
    void AddMSODrawingGroupData(TEasyStream& AStream);
    // An MSODRAWING body of the sheet: shapes, their picture numbers and anchors.
    void AddMSODrawingData(TEasyStream& AStream, int ASheetIndex);
    // An OBJ body: a comment's or picture's object id goes to the last shape of the sheet.
    void AddDescribesObjectData(TEasyStream& AStream, int ASheetIndex);
    // A TXO body (ContinueNumber 0) and its CONTINUE records (1, 2, ...): the text and the formatting runs of
    // the comment of the last OBJ. False for a CONTINUE that no longer belongs to the TXO (text and runs
    // complete); the caller then takes it as drawing data.
    bool AddTextObjectData(TEasyStream& AStream, int ASheetIndex, quint8 ContinueNumber);
    // A NOTE body: author and cell of the sheet's comment with that object id.
    void AddCommentData(TEasyStream& AStream, int ASheetIndex);
    // Drops the shapes that no OBJ confirmed, plain shapes, and pictures without a stored picture.
    void DeleteUnconfirmedShapes();

private:
    template <typename Shape>
    Shape* AppendShape(int ASheetIndex);
    void ReadDrawingRecords(TEasyStream& AStream, int ASheetIndex, bool AGroup);
    void ReadBLIP(TEasyStream& AStream, const TMSORecordHeader& AHeader, qint64 AEnd);
    TMSOShape* LastShapeOfSheet(int ASheetIndex) const;

    std::vector<std::unique_ptr<TMSOBLIP>> FBLIPs;
    std::vector<std::unique_ptr<TMSOShape>> FShapes;
    std::unique_ptr<TMSOShapeMap> FShapeMap;
    // Read shapes by sheet and object id (the first OBJ that named them), for NOTE records.
    std::unordered_map<qint64, TMSOShape*> FShapesByObject;
    TMSORecordHeader FRecord;
    int FCurrentSheetIndex = 0;
    int FLastMSOOBJ = -1;
    bool FCurrentSpIsParsed = true;
    // The TXO being read: characters and run bytes still to come (-1: the TXO did not say).
    int FTxoTextLeft = -1;
    int FTxoRunsLeft = -1;
    bool FTxoForComment = false;
};

// Pixels to an offset in 1/1024 of a column's width (1/256 of a row's height) and back; 0 for a width or
// height of 0. Rounded to the nearest integer, halves to even.
int PxToColumnOffset(int APx, int AColumnWidthPx);
int PxToRowOffset(int APx, int ARowHeightPx);
int ColumnOffsetToPx(int AOffset, int AColumnWidthPx);
int RowOffsetToPx(int AOffset, int ARowHeightPx);

// The visible height of a sheet's row (width of a column) in pixels; a row or column not stored has the
// default size.
int SheetRowHeightPx(TSheet* ASheet, int ARow);
int SheetColumnWidthPx(TSheet* ASheet, int AColumn);
// Walks down the rows from the top of ARow by APx pixels: the row in which the offset falls and the offset
// within it in 1/256 of its height; past row 65535 it stops at that row with 256. The column walk is the same
// with 1/1024 of the width and the last column 255.
void WalkRowsPx(TSheet* ASheet, int ARow, int APx, int& ARowReached, int& AOffset);
void WalkColumnsPx(TSheet* ASheet, int AColumn, int APx, int& AColumnReached, int& AOffset);
