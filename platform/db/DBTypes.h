#pragma once
// The shared types of the data-access layer: field types, field kinds, dataset states, options, the
// database error and bookmarks. The enumerations keep the original runtime's declaration order, since
// ordinals may be stored; they live in db::types for Qt's meta-object system and are brought into the
// global namespace below (TFieldType, ftString, dsBrowse, ...).

#include "Exceptions.h"

#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

namespace db::types {
Q_NAMESPACE

enum TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate,
    ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo,
    ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT,
    ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid,
    ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord,
    ftShortint, ftByte, ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject,
    ftSingle
};
Q_ENUM_NS(TFieldType)

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };
Q_ENUM_NS(TFieldKind)

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue,
    dsCurValue, dsBlockRead, dsInternalCalc, dsOpening
};
Q_ENUM_NS(TDataSetState)

// What an OnPostError/OnEditError/OnDeleteError handler asks for: raise the error, abort silently, retry.
enum TDataAction { daFail, daAbort, daRetry };
Q_ENUM_NS(TDataAction)

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
Q_ENUM_NS(TParamType)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

// Sets of the original are flags here (one bit per member, in declaration order).
enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_FLAG_NS(TLocateOptions)

enum TProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
Q_DECLARE_FLAGS(TProviderFlags, TProviderFlag)
Q_FLAG_NS(TProviderFlags)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)
Q_FLAG_NS(TFilterOptions)

// The notifications a dataset sends through its data sources to their data links.
enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, deFocusControl, deParentScroll, deConnectChange, deReconcileError,
    deDisabledStateChange,
    deRowsFetched // rows were loaded from the cursor and added at the end (Info: how many); nothing else changed
};
Q_ENUM_NS(TDataEvent)

} // namespace db::types

Q_DECLARE_OPERATORS_FOR_FLAGS(db::types::TLocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(db::types::TProviderFlags)
Q_DECLARE_OPERATORS_FOR_FLAGS(db::types::TFilterOptions)

using TFieldType = db::types::TFieldType;
using TFieldKind = db::types::TFieldKind;
using TDataSetState = db::types::TDataSetState;
using TDataAction = db::types::TDataAction;
using TParamType = db::types::TParamType;
using TAlignment = db::types::TAlignment;
using TLocateOption = db::types::TLocateOption;
using TLocateOptions = db::types::TLocateOptions;
using TProviderFlag = db::types::TProviderFlag;
using TProviderFlags = db::types::TProviderFlags;
using TFilterOption = db::types::TFilterOption;
using TFilterOptions = db::types::TFilterOptions;
using TDataEvent = db::types::TDataEvent;
using enum db::types::TFieldType;
using enum db::types::TFieldKind;
using enum db::types::TDataSetState;
using enum db::types::TDataAction;
using enum db::types::TParamType;
using enum db::types::TAlignment;
using enum db::types::TLocateOption;
using enum db::types::TProviderFlag;
using enum db::types::TFilterOption;
using enum db::types::TDataEvent;

// The errors of datasets, fields and parameters (and the base of the drivers' errors).
QO_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Raises EDatabaseError with Message, prefixed by "<component name>: " when Component has a name
// (as the original runtime reports dataset errors).
[[noreturn]] void DatabaseError(const QString& Message, const QObject* Component = nullptr);

// A position in a dataset that survives inserts, deletes, sorting and filtering of other records.
// Valid for the dataset that gave it until that record is deleted or the dataset is closed.
struct TBookmark {
    quint64 Id = 0;
    int Hint = -1; // where the record was when the bookmark was taken
    bool IsNull() const { return Id == 0; }
    bool operator==(const TBookmark& Other) const { return Id == Other.Id; }
};

namespace db {

// True for an unset QVariant and for a null one (a database NULL).
inline bool isNull(const QVariant& Value) { return !Value.isValid() || Value.isNull(); }

// The name of a field type without its prefix ("String", "Integer", ...), for error texts.
QString fieldTypeName(TFieldType Type);

} // namespace db

// The original runtime's texts of the common dataset errors.
namespace db::msg {
inline const char* const FieldNotFound = "Field '%1' not found";
inline const char* const NotEditing = "Dataset not in edit or insert mode";
inline const char* const DataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char* const DataSetOpen = "Cannot perform this operation on an open dataset";
inline const char* const DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline const char* const DataSetReadOnly = "Cannot modify a read-only dataset";
inline const char* const FieldReadOnly = "Field '%1' cannot be modified";
inline const char* const FieldRequired = "Field '%1' must have a value";
inline const char* const FieldAccessError = "Cannot access field '%1' as type %2";
inline const char* const InvalidIntegerValue = "'%1' is not a valid integer value for field '%2'";
inline const char* const InvalidFloatValue = "'%1' is not a valid floating point value for field '%2'";
inline const char* const InvalidBoolValue = "'%1' is not a valid boolean value for field '%2'";
inline const char* const InvalidDateValue = "'%1' is not a valid date and time for field '%2'";
inline const char* const FieldRangeError = "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
inline const char* const DuplicateFieldName = "Duplicate field name '%1'";
inline const char* const RecordNotFound = "Record not found";
inline const char* const DataSetMissing = "Field '%1' has no dataset";
inline const char* const FieldTypeNotSupported = "Field '%1' is of an unsupported type %2";
inline const char* const ParameterNotFound = "Parameter '%1' not found";
inline const char* const FieldCountMismatch = "Number of fields and values do not match";
inline const char* const FilterSyntax = "Invalid filter expression: %1";
} // namespace db::msg

namespace db {
// The refusal of a text that a field's database cannot store, naming the field as the user knows it and the
// character: "\"Açıklama\" alanındaki \"₺\" karakteri veritabanına kaydedilemez."
QString UnstorableFieldText(const QString& Caption, const QString& Character);
// Its last part alone: "\"₺\" karakteri veritabanına kaydedilemez."
QString UnstorableCharacterText(const QString& Character);
// A refusal's text after the field it names: "\"Açıklama\" alanındaki " + Refusal.
QString FieldRefusalText(const QString& Caption, const QString& Refusal);
// The refusal of a text longer than its column takes, counted in characters or (for a column of bytes) in
// bytes: "metin veritabanına sığmıyor: 11 karakter, en çok 10 karakter olabilir."
QString TooLongText(int Used, int Most, bool Bytes);
} // namespace db
