#pragma once
// Cell comments of a sheet and the library's rich-format text: per-character formatting written as segments
// "a-b(property:value;...);" (a and b 1-based, inclusive; properties style, color, size, font, script), its
// conversion to and from fonts of the workbook's font table and to the BIFF8 formatting runs, and the width of
// a formatted text for fitting columns.

#include "HList.h"
#include "XLSFont.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TCellComments;

class TCellComment {
public:
    TCellComment(TCellComments* AOwner, quint16 ARow, quint16 AColumn);
    quint16 Row() const { return FRow; }
    quint16 Column() const { return FColumn; }
    bool Stored() const { return FStored; }
    const QString& Text() const { return FText; }
    // A different value is taken; a non-empty one stores the comment.
    void SetText(const QString& V);
    const QString& Author() const { return FAuthor; }
    void SetAuthor(const QString& V);
    const QString& RichFormat() const { return FRichFormat; }
    // A non-empty value stores the comment.
    void SetRichFormat(const QString& V);
    int WidthPx() const { return FWidthPx; }
    int HeightPx() const { return FHeightPx; }
    // Always store the comment.
    void SetWidthPx(int V);
    void SetHeightPx(int V);
    // Frees a stored comment (the reference becomes invalid); an unstored one is left alone.
    void Clear();
    // Text, author and rich format (a text without one gets Tahoma 8); with AddAuthorToText the text is
    // preceded by the author, ":" and a line feed, in bold.
    void Assign(const QString& AText, const QString& AAuthor, const QString& ARichFormat, bool AddAuthorToText);
    void AssignWithSize(const QString& AText, const QString& AAuthor, const QString& ARichFormat, int AWidthPx,
                        int AHeightPx, bool AddAuthorToText);

private:
    friend class TCellComments;
    void Store();

    TCellComments* FOwner;
    quint16 FRow;
    quint16 FColumn;
    bool FStored = false;
    QString FText;
    QString FAuthor;
    QString FRichFormat;
    int FWidthPx;
    int FHeightPx;
};

class TCellComments {
public:
    TCellComments();
    ~TCellComments();
    TCellComments(const TCellComments&) = delete;
    TCellComments& operator=(const TCellComments&) = delete;
    int Count() const { return FItems.Count(); }
    // Raises EListError outside the stored comments.
    TCellComment* Items(int Index) const { return FItems.Items(Index); }
    // The stored comment of the cell, else a new temporary one (the former temporary freed). A column of 256
    // or more raises EXLSError EXLS_BADROWCOL.
    TCellComment* Comment(int ARow, int AColumn);
    // Text, author, rich format and size through the setters.
    void Copy(const TCellComment* ASource, TCellComment* ADest);

private:
    friend class TCellComment;
    static QByteArray CommentKey(int ARow, int AColumn);
    void StoreComment(TCellComment* AComment);
    void DeleteComment(TCellComment* AComment);

    THashedList<TCellComment> FItems;
    std::unique_ptr<TCellComment> FTmpItem;
};

// The default comment box: 2 default column widths wide, 5 default row heights less 10 high.
int DefaultCommentWidthPx();
int DefaultCommentHeightPx();

// The segment for characters a to b in the font at AFontIndex ("" for an index outside the table).
QString FontToRichFormat(int A, int B, int AFontIndex, const TVirtualFontTable& AFontTable);
// The font of a segment's properties over the base font, interned in the table; the base index when the
// properties name nothing.
int RichFormatToFont(const QString& AProperties, int ABaseFontIndex, TVirtualFontTable& AFontTable);
// The runs of a shared string: per segment (a - 1, its font) and (b, base font), 2 bytes each.
QByteArray RichFormatToSSTRuns(const QString& ARichFormat, int ABaseFontIndex, TVirtualFontTable& AFontTable);
// The runs of a comment text box: 8 bytes each (character, font, 4 zero bytes); a return to the base font is
// written only where the next segment does not start right after, and after the last.
QByteArray RichFormatToTXORuns(const QString& ARichFormat, int ABaseFontIndex, TVirtualFontTable& AFontTable);
// Every segment's positions moved by AOffset.
QString ShiftRichFormat(const QString& ARichFormat, int AOffset);
// The segments of a text cut to its first ALength characters: those that begin within them, each ending at the
// last of them at the latest.
QString RichFormatWithin(const QString& ARichFormat, int ALength);
// The width in pixels of a text with its rich format for fitting a column (at least 12; 0 for an empty text).
int RichTextWidthPx(const QString& AText, int ARotationDegrees, const QString& ARichFormat,
                    TVirtualFontTable& AFontTable, int ABaseFontIndex);
