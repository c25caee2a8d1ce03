#pragma once
// Number formats of the spreadsheet file library: a workbook's format list (the 36 built-in BIFF8 formats,
// then the workbook's own), and the rendering of a cell value as display text through a format, with the
// process-wide FormatSettings (separators, currency, date formats, month names).

#include <QList>
#include <QString>
#include <QVariant>

struct TNumberFormat {
    // The format number stored in XF and FORMAT records.
    quint16 ifmt = 0;
    QString FormatString;
};

// A workbook's number formats in insertion order; an XF's format index is a position in this list.
class TFormatStrings {
public:
    // The 36 built-in entries; the highest format number is then 49.
    TFormatStrings();
    int FormatsCount() const { return int(FFormats.size()); }
    // A copy of the entry at APosition; raises EListError outside the list.
    TNumberFormat GetFormat(int APosition) const;
    // The position of the first entry with that format number, or -1.
    int IndexOfIfmt(quint16 AIfmt) const;
    quint16 MaxIfmt() const { return FMaxIfmt; }
    // Appends AFmt with the format number after the highest one, at least 164 (when 65535 is taken, the
    // lowest free number from 164 on); returns its position. No duplicate check.
    int AddFormat(const QString& AFmt);
    // The position of the first entry whose text equals AFmt exactly, else AddFormat.
    int AddOrFindFormat(const QString& AFmt);
    // Replaces the text of the entry with format number AIfmt and returns its position, or appends a new entry
    // with that number (raising the highest number when it is higher).
    int AddFormatAndIfmt(const QString& AFmt, quint16 AIfmt);

private:
    quint16 FMaxIfmt = 0;
    QList<TNumberFormat> FFormats;
};

// The built-in list position of a format number, or -1.
int BuiltInFormatIndex(int AIfmt);
// The built-in list's text of a format number ("mm/dd/yy" for 14), or "" for a number that is not built in.
QString BuiltInFormatText(int AIfmt);
// "general" (0), "double" (1-13, 37-44, 48), "date" (14-22, 45-47), "text" (49), else "".
QString BuiltInFormatKind(int AIfmt);
// Format numbers above 163 belong to the workbook.
bool IsUserFormat(int AIfmt);
// "general", "text", "date", "double" or "integer" for a format text (a leading "[$...]" part is ignored).
QString FormatStringKind(const QString& AFormat);

// The display text of a cell value: empty for an invalid (unassigned) or null value; a text as it is; a byte
// string (QByteArray) decoded with the library code page up to its first zero byte; "TRUE"/"FALSE"; a number
// or a date (QDate, QTime, QDateTime by their wall-clock fields, as days since 1899-12-30) through the format
// text, or through the built-in format AIfmt when the text is empty. Never throws: a value that no date can
// show (not a number, infinite, or 1e11 days or more from the base day) gives its general number text.
QString FormatCellValueText(const QVariant& AValue, int AIfmt, const QString& AFormat);
// The built-in format AIfmt as this locale shows it (currency and accounting formats built from the locale,
// 14 the short date format, 22 short date and time), or "" for a number that is not built in.
QString LocalBuiltInFormat(int AIfmt);
// The currency formats 5-8 and 41-44 from the locale's currency string, decimals and currency formats.
QString LocalCurrencyFormat(int AIfmt);
// The number formats 37-40 from the locale's decimals and negative currency format.
QString LocalNumberFormat(int AIfmt);
// A number through a number format ("" gives the general text).
QString FormatNumberValue(double X, const QString& AFormat);
// A number through a date format.
QString FormatDateValue(double X, const QString& AFormat);
// The fraction part of X as "n/d" for a denominator part ("?", "??", "???": the nearest fraction up to
// 9, 99, 999; digits: that fixed denominator), or "" when the numerator is 0.
QString FractionText(const QString& ADenominator, double X);
