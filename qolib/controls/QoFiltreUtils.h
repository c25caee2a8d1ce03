#pragma once
// Unit QoFiltreUtils: a filter condition in structured form, for callers that want criteria instead of
// SQL text (a filter control's GetFilterCodeEx). Plain data; any thread.

#include <QObject>
#include <QString>
#include <QStringList>

namespace QoFiltreUtils {
Q_NAMESPACE
// The comparison of a criterion (stored as its ordinal).
enum TQoFilterServiceCompOperator {
    afcoEqual, afcoGreater, afcoLess, afcoGreaterAndEqual, afcoLessAndEqual, afcoNotEqual, afcoLike1,
    afcoNotLike1, afcoLike2, afcoNotLike2, afcoIsNull, afcoIsNotNull, afcoEmpty, afcoSQLCode
};
Q_ENUM_NS(TQoFilterServiceCompOperator)
} // namespace QoFiltreUtils

using TQoFilterServiceCompOperator = QoFiltreUtils::TQoFilterServiceCompOperator;
using enum QoFiltreUtils::TQoFilterServiceCompOperator;

// One condition: a field, an operator and the values it is compared with (none for the null tests; for
// afcoSQLCode an empty field and the ready condition as the one value). Whoever receives one owns it.
struct TQoFilterServiceCriteria {
    QString FieldName;
    TQoFilterServiceCompOperator CompOperator = afcoEqual;
    QStringList Values;
};
