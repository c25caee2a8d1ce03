#include "SqlScript.h"

#include <QRegularExpression>

namespace db {

namespace {

// Where the statement being read stands.
struct Pending {
    qsizetype Start = -1;   // index of its first non-blank character, -1 before it
    int Line = 0;
    bool HasCode = false;   // holds something besides blanks and comments
};

} // namespace

QList<SqlScriptStatement> splitSqlScript(const QString& Script, const QString& Terminator)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<SqlScriptStatement> result;
    QString term = Terminator.isEmpty() ? QStringLiteral(";") : Terminator;
    const qsizetype n = Script.size();
    int line = 0;
    Pending p;

    auto finish = [&](qsizetype end) {
        if (p.HasCode) {
            const QString text = Script.mid(p.Start, end - p.Start).trimmed();
            const QRegularExpressionMatch m = setTerm.match(text);
            if (m.hasMatch())
                term = m.captured(1);
            else
                result.append({text, p.Line});
        }
        p = Pending();
    };
    auto begin = [&](qsizetype i) {
        if (p.Start < 0) {
            p.Start = i;
            p.Line = line;
        }
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = Script[i];
        if (c == u'\n') {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (Script.mid(i, term.size()) == term) {
            finish(i);
            i += term.size();
            continue;
        }
        begin(i);
        if (c == u'-' && i + 1 < n && Script[i + 1] == u'-') {
            while (i < n && Script[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && Script[i + 1] == u'*') {
            i += 2;
            while (i < n && !(Script[i] == u'*' && i + 1 < n && Script[i + 1] == u'/')) {
                if (Script[i] == u'\n')
                    ++line;
                ++i;
            }
            i = qMin(n, i + 2);
            continue;
        }
        p.HasCode = true;
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? u']' : c;
            ++i;
            while (i < n) {
                if (Script[i] == u'\n')
                    ++line;
                if (Script[i] == close) {
                    // A doubled quote stays inside the literal.
                    if (close != u']' && i + 1 < n && Script[i + 1] == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            i = qMin(n, i + 1);
            continue;
        }
        ++i;
    }
    finish(n);
    return result;
}

} // namespace db
