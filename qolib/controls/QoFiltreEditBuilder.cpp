#include "QoFiltreEditBuilder.h"

#include "DateUtils.h"
#include "QoSqlQuote.h"

#include <QRegularExpression>

namespace {

// One template per filter type up to ftEmpty: [|v1|] the field, [|v2|] the value, [|v3|] and [|v4|] fillers.
const char* const kFilterTemplates[] = {
    "[|v1|]=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]>[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<>[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]<=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|]>=[|v3|]'[|v2|]'[|v4|]",
    "[|v1|] LIKE [|v3|]'[|v2|]%#004 #004'[|v4|]",
    "([|v1|] NOT STARTING WITH [|v3|]'[|v2|]#004 #004'[|v4|] OR [|v1|] IS NULL)",
    "[|v1|] LIKE [|v3|]'%[|v2|]%'[|v4|]",
    "([|v1|] NOT LIKE [|v3|]'%[|v2|]%'[|v4|] OR [|v1|] IS NULL)",
    "[|v1|] IS NULL",
    "[|v1|] IS NOT NULL",
    "COALESCE([|v1|],'') = ''",
};

// The comparisons of whole-number fields (field, value); the LIKE forms take a quoted pattern.
const char* const kFilterPlainFormats[] = {
    "%1=%2", "%1<%2", "%1>%2", "%1<>%2", "%1<=%2", "%1>=%2",
    "%1 LIKE %2", "%1 NOT LIKE %2", "%1 LIKE %2", "%1 NOT LIKE %2",
};

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isValueless(TFilterType t)
{
    return t == ftIsNull || t == ftIsNotNull || t == ftEmpty;
}

QString fillField(TFilterType t, const QString& field)
{
    return QString::fromLatin1(kFilterTemplates[t]).replace(QLatin1String("[|v1|]"), field);
}

// Arguments filled in one pass, so that a field holding "%2" stays as it is.
QString plain(TFilterType t, const QString& field, const QString& value)
{
    return QString::fromLatin1(kFilterPlainFormats[t]).arg(field, value);
}

// The items of Value: split at the separator's first character, trimmed, blanks dropped, in order.
QStringList splitItems(const QString& value, const QString& separator)
{
    QStringList items;
    const auto keep = [&items](QStringView item) {
        const QString t = item.trimmed().toString();
        if (!t.isEmpty())
            items << t;
    };
    if (separator.isEmpty()) {
        keep(value);
        return items;
    }
    qsizetype from = 0;
    for (qsizetype at = value.indexOf(separator, from); at >= 0; at = value.indexOf(separator, from)) {
        keep(QStringView(value).mid(from, at - from));
        from = at + 1;
    }
    keep(QStringView(value).mid(from));
    return items;
}

} // namespace

QString FilterJoinOperator(TFilterType FilterType)
{
    return FilterType == ftEsitDegil || FilterType == ftNotLike1 || FilterType == ftNotLike2 ? QStringLiteral(" AND ")
                                                                                              : QStringLiteral(" OR ");
}

QString ApplyFilterTemplate(const QString& Field, const QString& Item, TFilterType FilterType,
                            TQOFSQLUpperType UpperType, int DatabaseType)
{
    if (FilterType < ftEsit || FilterType > ftEmpty)
        return {};
    QString s = fillField(FilterType, Field);
    s.replace(QLatin1String("[|v2|]"), QuoteSqlInner(Item.trimmed(), DatabaseType));
    s.replace(QLatin1String("[|v3|]"), QString());
    s.replace(QLatin1String("[|v4|]"), UpperType == sutSART || UpperType == sutVTSART ? QStringLiteral(" ") : QString());
    return s;
}

QString WholeNumberText(const QString& S)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = S.trimmed();
    if (!whole.match(t).hasMatch())
        return {};
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

QString BuildFilterCondition(const QString& Field, const QString& Item, TQoFFieldType FieldType,
                             TFilterType FilterType, TQOFSQLUpperType UpperType, int DatabaseType)
{
    if (FilterType == ftSQLCode)
        return {};
    if (FieldType == QoEdit::FtString)
        return ApplyFilterTemplate(Field, Item, FilterType, UpperType, DatabaseType);
    switch (FilterType) {
    case ftEsit:
    case ftKucuk:
    case ftBuyuk:
    case ftEsitDegil:
    case ftKucukEsit:
    case ftBuyukEsit: {
        const QString number = WholeNumberText(Item);
        return number.isEmpty() ? QString() : plain(FilterType, Field, number);
    }
    case ftLike1:
    case ftNotLike1:
        return plain(FilterType, Field, QuoteSqlText(Item + u'%', DatabaseType));
    case ftLike2:
    case ftNotLike2:
        return plain(FilterType, Field, QuoteSqlText(u'%' + Item + u'%', DatabaseType));
    default:
        return ApplyFilterTemplate(Field, Item, FilterType, UpperType, DatabaseType);
    }
}

QString BuildFilterCode(const QString& Field, const QString& Value, const QString& Separator, const QString& Collate,
                        TQoFFieldType FieldType, TFilterType FilterType, TQOFSQLUpperType UpperType,
                        int DatabaseType)
{
    Q_UNUSED(Collate);
    if (Field.trimmed().isEmpty())
        return {};
    if (isValueless(FilterType))
        return QStringLiteral(" AND ") + fillField(FilterType, Field);
    const QStringList items = splitItems(Value, Separator);
    if (items.isEmpty())
        return {};
    QStringList conditions;
    for (const QString& item : items) {
        const QString condition = BuildFilterCondition(Field, item, FieldType, FilterType, UpperType, DatabaseType);
        if (condition.isEmpty())
            return {}; // one value that gives no condition voids the whole fragment
        conditions << condition;
    }
    if (conditions.size() == 1)
        return QStringLiteral(" AND ") + conditions.first();
    return QStringLiteral(" AND (") + conditions.join(FilterJoinOperator(FilterType)) + u')';
}

QString FilterDateText(double Date)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(Date, year, month, day);
    return QStringLiteral("%1.%2.%3").arg(day).arg(QLatin1String(kMonths[month - 1])).arg(year, 4, 10, QChar(u'0'));
}

QString FilterTimeText(double Time, int DatabaseType)
{
    if (Time == 1.0)
        return {};
    int hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(Time, hour, minute, second, msec);
    const QChar sep = DatabaseType == 1 ? QChar(u':') : QChar(u'.');
    return QString::number(hour) + sep + QString::number(minute) + sep + QString::number(second);
}

std::unique_ptr<TQoFilterServiceCriteria> MakeFilterCriteria(const QString& FieldName, const QString& ValueText,
                                                             const QString& Separator, TFilterType FilterType)
{
    if (FieldName.trimmed().isEmpty() && FilterType != ftSQLCode)
        return nullptr;
    const bool nullTest = FilterType == ftIsNull || FilterType == ftIsNotNull;
    QString text = ValueText;
    if (!Separator.isEmpty())
        text.replace(Separator, QStringLiteral("\n"));
    QStringList kept;
    if (!nullTest) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        for (const QString& line : text.split(lineBreak))
            if (!line.trimmed().isEmpty())
                kept << line;
        if (kept.isEmpty())
            return nullptr;
    }
    static const TQoFilterServiceCompOperator kOperators[] = {
        afcoEqual, afcoLess, afcoGreater, afcoNotEqual, afcoLessAndEqual, afcoGreaterAndEqual, afcoLike1,
        afcoNotLike1, afcoLike2, afcoNotLike2, afcoIsNull, afcoIsNotNull, afcoEmpty, afcoSQLCode,
    };
    auto criteria = std::make_unique<TQoFilterServiceCriteria>();
    criteria->FieldName = FieldName;
    criteria->CompOperator = kOperators[FilterType];
    criteria->Values = kept;
    return criteria;
}

TFilterType DateFilterTypeToFilterType(TDateFilterType Value)
{
    switch (Value) {
    case dftIsNull:
        return ftIsNull;
    case dftIsNotNull:
        return ftIsNotNull;
    case dftEmpty:
        return ftEmpty;
    default:
        return TFilterType(int(Value)); // dftEsit ... dftBuyukEsit sit where ftEsit ... ftBuyukEsit do
    }
}

