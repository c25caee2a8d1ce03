#pragma once
// Dataset, text and XML conversion of the general component as free functions; TQoGenelCmp's methods of
// the same names forward here (DataSetToXml with its DBDateType). User-interface thread; datasets and
// documents are the caller's.

#include "FieldClass.h"
#include "QoFiltreDateType.h"
#include "QoGenelSql.h"

#include <QString>

class TDataSet;
class TQoMemoryData;
class TStringList;
class TXMLDocument;

namespace qo {

// Word-wraps AValue (WrapText with CR LF and the characters of aBreakChar) to lines of at most MaxSize
// characters (0: the size of the field aFieldName) and appends each line, trimmed, as a posted record with
// the line in aFieldName, first line first; an empty text adds none, and a line break at the end starts no
// further record. Characters are counted as a text field counts its size (a surrogate pair is one). CR LF,
// CR and LF all break lines; a word longer than a line (or than a string field's size) continues in the next
// records, so no text is cut; such a piece ends between two letters (never inside a surrogate pair, never
// before a combining mark of the letter before). Time grows with the text's length, not faster. The
// dataset's errors (no such field, closed) pass on.
void StringToDataSet(TDataSet* aDs, const QString& aFieldName, const QString& AValue, const QString& aBreakChar,
                     int MaxSize);
// AText with every "[FIELD]" and "[#format;FIELD]" whose field ADataSet has replaced by the current
// record's value: a float formatted by FormatFloat with a format, else a blob's whole text or the field's
// display text. Placeholders of unknown fields stay as they are.
QString StringToDataSetReplace(const QString& AText, TDataSet* ADataSet);
// The dataset as an XML document "ITEMS" of one "ITEM" per record holding one element per field (named
// after the field), its text by the field's kind (numbers and dates as SQL literals of DatabaseType and
// DBDateType). False, AXmlList unchanged, for a closed or empty dataset; else AXmlList holds the document's
// lines and the result is true. The dataset is back on its first record with its controls enabled (and
// its grids' picked rows kept) either way; a field name that is no XML name, or a value holding a character XML
// cannot carry (NUL, other control characters), raises EXMLDocError and leaves AXmlList unchanged. Values are
// written as the XML document writes text (a carriage return, and white space alone, as character references):
// a reader gives each back as it was.
bool DataSetToXml(TDataSet* ADataSet, TStringList* AXmlList, TDatabaseType DatabaseType, TFiltreDateType DBDateType);
// Builds DataSet from XMLName's document (read into XMLDoc): the document element, or its child
// ParentNodeName, must be named ParentNodeName; its child NodeName lists the records, whose child
// elements are the values. One string field per element name met (first-met order, sized by the longest
// value); one record per record node; LastXMLFile := file name + "_" + ParentNodeName + "_" + NodeName.
// Nothing for an empty NodeName; a missing file raises Exception with the three-line message; a parent or
// list node not found leaves DataSet closed and without fields and LastXMLFile as it was; any other error
// is swallowed, leaving the table as far as it got, opened.
void CreateXMLToDataSet(TXMLDocument* XMLDoc, const QString& XMLName, TQoMemoryData* DataSet,
                        const QString& ParentNodeName, const QString& NodeName, QString& LastXMLFile);
// The field class named FieldClass (trimmed, letter case ignored); nullptr for names of the object kinds no
// driver here produces and for any other name.
TFieldClass StrToFieldClass(const QString& FieldClass);

} // namespace qo
