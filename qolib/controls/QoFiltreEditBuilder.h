#pragma once
// The condition builder of unit QoFiltreEdit: what a user typed or picked in a filter control becomes a
// fragment of an SQL WHERE clause, " AND " followed by a condition, to be appended as a line after a WHERE
// that already holds one (or the empty text when the control sets no condition).
//
// Typed values reach the SQL text only through QuoteSqlText/QuoteSqlInner (apostrophes doubled, marker
// sequences broken) or as parsed whole numbers. The text builder writes two markers for the query class
// that runs the SQL (TQoAdQuery, TQoIBQuery): "#004 #004" inside the LIKE templates (removed on Firebird,
// "%" on SQL Server); the time filter writes "#005" around a field (the time cast).
//
// The enumerations are stored in settings files by their ordinals: their order never changes.
// Everything here is pure and safe from any thread.

#include "QoFiltreDateType.h"
#include "QoFiltreUtils.h"
#include "QoGenelNumbers.h"

#include <QObject>
#include <QString>
#include <memory>

namespace QoFiltreEdit {
Q_NAMESPACE
// The comparison of a text or combo filter: equal, less, greater, not equal, less or equal, greater or
// equal, starts with, does not start with, contains, does not contain, is null, is not null, empty, ready
// SQL text.
enum TFilterType {
    ftEsit, ftKucuk, ftBuyuk, ftEsitDegil, ftKucukEsit, ftBuyukEsit, ftLike1, ftNotLike1, ftLike2, ftNotLike2,
    ftIsNull, ftIsNotNull, ftEmpty, ftSQLCode
};
Q_ENUM_NS(TFilterType)
// The comparison of a date, time, number or value-list filter.
enum TDateFilterType {
    dftEsit, dftKucuk, dftBuyuk, dftEsitDegil, dftKucukEsit, dftBuyukEsit, dftIsNull, dftIsNotNull, dftEmpty
};
Q_ENUM_NS(TDateFilterType)
// Upper-case mode of a text filter (none, field side, condition side, both). The builder only writes a
// blank after a templated condition in the modes sutSART and sutVTSART.
enum TQOFSQLUpperType { sutYok, sutVT, sutSART, sutVTSART };
Q_ENUM_NS(TQOFSQLUpperType)
} // namespace QoFiltreEdit

// Unit QoEdit's field kind of a text filter: FtString fills the quoting templates, ftInteger compares
// whole numbers. Its values stay qualified (QoEdit::ftInteger): the dataset's field types hold an
// ftInteger of their own.
namespace QoEdit {
Q_NAMESPACE
enum TQoFFieldType { FtString, ftInteger };
Q_ENUM_NS(TQoFFieldType)
} // namespace QoEdit

using TFilterType = QoFiltreEdit::TFilterType;
using enum QoFiltreEdit::TFilterType;
using TDateFilterType = QoFiltreEdit::TDateFilterType;
using enum QoFiltreEdit::TDateFilterType;
using TQOFSQLUpperType = QoFiltreEdit::TQOFSQLUpperType;
using enum QoFiltreEdit::TQOFSQLUpperType;
using TQoFFieldType = QoEdit::TQoFFieldType;

// The whole fragment of a text or combo filter over Field: empty, or " AND " and a condition. Value is
// split at Separator (its first character ends an item) into trimmed, non-blank items; one item gives one
// condition, several give " AND (" c1 join c2 ... ")" with FilterJoinOperator as the join. ftIsNull,
// ftIsNotNull and ftEmpty ignore Value. Empty for a blank Field, for a Value without items, and whenever
// one item gives no condition (an ftInteger comparison item that is no whole number, ftSQLCode).
// Collate is accepted and not written. DatabaseType (0 Firebird, 1 SQL Server) chooses the quoting.
QString BuildFilterCode(const QString& Field, const QString& Value, const QString& Separator, const QString& Collate,
                        TQoFFieldType FieldType, TFilterType FilterType, TQOFSQLUpperType UpperType,
                        int DatabaseType);

// The condition for one item (without " AND "): FtString fills the template of FilterType; ftInteger
// writes the item as a whole number for ftEsit to ftBuyukEsit (empty when it is none) and a quoted LIKE
// pattern for the four LIKE types. Empty for ftSQLCode.
QString BuildFilterCondition(const QString& Field, const QString& Item, TQoFFieldType FieldType,
                             TFilterType FilterType, TQOFSQLUpperType UpperType, int DatabaseType);

// The template of FilterType (ftEsit to ftEmpty) with Field and Item (inside the template's apostrophes,
// through QuoteSqlInner) filled in, followed by one blank in the upper-case modes sutSART and sutVTSART
// where the template has a value. Empty for ftSQLCode.
QString ApplyFilterTemplate(const QString& Field, const QString& Item, TFilterType FilterType,
                            TQOFSQLUpperType UpperType, int DatabaseType);

// " AND " for ftEsitDegil, ftNotLike1 and ftNotLike2; " OR " for every other type.
QString FilterJoinOperator(TFilterType FilterType);

// The date literal: day without leading zero, ".", the English month abbreviation, ".", the four-digit
// year: 5 March 2024 gives "5.Mar.2024". Date is a TDateTime (days since 1899-12-30); its time is ignored.
QString FilterDateText(double Date);

// The time literal: empty for 1.0 (no time); else hour, minute and second without leading zeros, joined by
// "." (database type 1: ":"); milliseconds are dropped. 09:05:00 gives "9.5.0".
QString FilterTimeText(double Time, int DatabaseType);

// The structured criterion of a filter, or nullptr: nullptr for a blank FieldName (except for ftSQLCode)
// and for a ValueText without non-blank lines (except for ftIsNull and ftIsNotNull, which keep no values).
// ValueText is split at every Separator and line break; lines are kept untrimmed.
std::unique_ptr<TQoFilterServiceCriteria> MakeFilterCriteria(const QString& FieldName, const QString& ValueText,
                                                             const QString& Separator, TFilterType FilterType);

// dftEsit to dftBuyukEsit map to ftEsit to ftBuyukEsit; dftIsNull, dftIsNotNull and dftEmpty to ftIsNull,
// ftIsNotNull and ftEmpty.
TFilterType DateFilterTypeToFilterType(TDateFilterType Value);

// The general component's strict number test (QoGenelNumbers.h), which the filter edits share.
using qo::IsNumericStr;

// The text of a whole number as SQL may carry it (optional "-", digits), or the empty text when S, trimmed,
// is no whole number within 64 bits.
QString WholeNumberText(const QString& S);
