#include "SqlParams.h"

namespace db {
namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QList<SqlParamRef> findSqlParams(const QString& sql)
{
    QList<SqlParamRef> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (i + 1 < n && sql[i + 1] == close) {
                        i += 2; // doubled quote or "]]" inside
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n' && sql[i] != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && isNameChar(sql[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.append({sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

QStringList sqlParamNames(const QString& sql)
{
    QStringList names;
    for (const SqlParamRef& p : findSqlParams(sql)) {
        bool seen = false;
        for (const QString& n : names)
            if (QString::compare(n, p.Name, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            names << p.Name;
    }
    return names;
}

QString replaceSqlParams(const QString& sql, QStringList* names)
{
    const QList<SqlParamRef> params = findSqlParams(sql);
    QString out;
    out.reserve(sql.size());
    qsizetype pos = 0;
    for (const SqlParamRef& p : params) {
        out += QStringView(sql).mid(pos, p.Start - pos);
        out += u'?';
        pos = p.Start + p.Length;
        if (names)
            names->append(p.Name);
    }
    out += QStringView(sql).mid(pos);
    return out;
}

} // namespace db
