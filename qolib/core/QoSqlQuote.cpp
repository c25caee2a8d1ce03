#include "QoSqlQuote.h"

#include "QoAdQuery.h"

namespace {

// True when a marker ("#001" to "#005") begins at i, or when the value ends in the marker's first part
// ("#", "#0", "#00") so that whatever follows the value could complete one.
bool breaksAt(const QString& v, qsizetype i)
{
    if (v[i] != u'#')
        return false;
    const QStringView rest = QStringView(v).mid(i + 1);
    if (rest.size() >= 3)
        return rest[0] == u'0' && rest[1] == u'0' && rest[2] >= u'1' && rest[2] <= u'5';
    for (const QChar c : rest)
        if (c != u'0')
            return false;
    return true;
}

QString inner(const QString& value, bool sqlServer, bool national)
{
    QString joint = sqlServer ? QStringLiteral("'+") : QStringLiteral("'||");
    if (national)
        joint += u'N';
    joint += u'\'';

    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        out += c;
        if (c == u'\'')
            out += u'\'';
        else if (breaksAt(value, i))
            out += joint;
    }
    return out;
}

} // namespace

QString QuoteSqlInner(const QString& Value, int Dialect)
{
    const bool sqlServer = Dialect == 1;
    return inner(Value, sqlServer, sqlServer && GenelDBIsUnicode.load());
}

QString QuoteSqlText(const QString& Value, int Dialect)
{
    const bool sqlServer = Dialect == 1;
    const bool national = sqlServer && GenelDBIsUnicode.load();
    return (national ? QStringLiteral("N'") : QStringLiteral("'")) + inner(Value, sqlServer, national) + u'\'';
}
