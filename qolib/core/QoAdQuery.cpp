#include "QoAdQuery.h"

#include "Classes.h"
#include "DateUtils.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "ExecutablePath.h"
#include "QoAdConnection.h"
#include "QoDebugViewerLib.h"
#include "SqlParams.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <vector>

std::atomic<bool> GenelDBIsUnicode{false};

namespace {

// ---------------------------------------------------------------------------------------------------
// Where the code is: a mask with 1 for every character of SQL code and 0 for the characters of string
// literals ('...', '' inside), quoted identifiers ("...", [...]) and comments (-- to the line end, /* */).
// An unterminated literal or comment runs to the end of the text.

using CodeMask = std::vector<char>;

// literalStarts, when given, receives the position of every string literal's opening quote.
CodeMask codeMask(const QString& s, std::vector<qsizetype>* literalStarts = nullptr)
{
    const qsizetype n = s.size();
    CodeMask mask(size_t(n), 1);
    auto clear = [&](qsizetype from, qsizetype to) { // [from, to)
        for (qsizetype k = from; k < std::min(to, n); ++k)
            mask[size_t(k)] = 0;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            if (c == u'\'' && literalStarts)
                literalStarts->push_back(i);
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    if (close != u']' && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            clear(i, j + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            qsizetype j = i;
            while (j < n && s[j] != u'\n' && s[j] != u'\r')
                ++j;
            clear(i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype j = end < 0 ? n : end + 2;
            clear(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return mask;
}

bool isCode(const CodeMask& mask, qsizetype from, qsizetype length)
{
    for (qsizetype k = from; k < from + length; ++k)
        if (!mask[size_t(k)])
            return false;
    return true;
}

// The first occurrence of needle at or after from that lies wholly in code; -1 when none.
qsizetype indexOfCode(const QString& s, const CodeMask& mask, QStringView needle, qsizetype from = 0)
{
    for (qsizetype p = s.indexOf(needle, from); p >= 0; p = s.indexOf(needle, p + 1))
        if (isCode(mask, p, needle.size()))
            return p;
    return -1;
}

bool containsCode(const QString& s, QStringView needle)
{
    return indexOfCode(s, codeMask(s), needle) >= 0;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

enum class Occurrences { All, First, WholeWord };

// Replaces the occurrences of from that lie in code. WholeWord: only where no identifier character
// follows the match.
QString replaceInCode(const QString& s, QStringView from, QStringView to, Occurrences which = Occurrences::All)
{
    const CodeMask mask = codeMask(s);
    QString out;
    qsizetype pos = 0;
    qsizetype p = indexOfCode(s, mask, from, 0);
    if (p < 0)
        return s;
    out.reserve(s.size());
    while (p >= 0) {
        const qsizetype end = p + from.size();
        if (which == Occurrences::WholeWord && end < s.size() && isIdentifierChar(s[end])) {
            p = indexOfCode(s, mask, from, p + 1);
            continue;
        }
        out += QStringView(s).mid(pos, p - pos);
        out += to;
        pos = end;
        if (which == Occurrences::First)
            break;
        p = indexOfCode(s, mask, from, end);
    }
    out += QStringView(s).mid(pos);
    return out;
}

qsizetype findClosingBracket(const QString& s, const CodeMask& mask, qsizetype start)
{
    int open = 1, close = 0;
    for (qsizetype i = std::max<qsizetype>(start, 0); i < s.size(); ++i) {
        if (!mask[size_t(i)])
            continue;
        if (s[i] == u'(')
            ++open;
        else if (s[i] == u')' && open == ++close)
            return i;
    }
    return -1;
}

// fmt with its "%s" filled by value (value is never read as a format itself).
QString fill(const QString& fmt, const QString& value)
{
    const qsizetype at = fmt.indexOf(QLatin1String("%s"));
    return at < 0 ? fmt : fmt.left(at) + value + fmt.mid(at + 2);
}

bool sameDriver(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------------------------------
// SQL Server

QString rewriteInsertGenIds(const QString& text, const TOpenConnectionProc& openConnection)
{
    if (openConnection)
        openConnection();
    TStringList lines;
    lines.SetText(text);
    if (!text.startsWith(QLatin1String("DECLARE")))
        lines.Insert(0, QStringLiteral("DECLARE @GEN_VALUE2 BIGINT,@GEN_VALUE3 BIGINT"));
    const QString genId = QStringLiteral("GEN_ID(");
    for (int i = lines.Count() - 1; i >= 0; --i) {
        QString line = lines[i];
        if (!TrimLeft(line).startsWith(QLatin1String("INSERT INTO")))
            continue;
        // Each call's statement goes above the statements of the calls before it on this line.
        const int first = i;
        // The rounds end on every line, whatever it holds. A round either rewrites, and then the line's code
        // holds at least one "GEN_ID(" fewer: the call is replaced wherever it stands in code, and no
        // "GEN_ID(" comes in, since a replacement holds none, begins with "@" or "R" and ends with a digit (so
        // none forms where it meets the line), and holds no character that opens or closes a literal, a quoted
        // name or a comment (so every other character stays code or not code as it was). Or the round leaves
        // the line as it is and moves `from` past the call. The first can happen only as often as the line
        // has calls, the second only as often as it has characters between two of the first.
        qsizetype from = 0;
        for (;;) {
            const CodeMask mask = codeMask(line);
            const qsizetype c = indexOfCode(line, mask, genId, from);
            if (c < 0)
                break;
            int slot = 2;
            if (c >= 2 && line[c - 2] == u'#')
                slot = StrToInt(QString(line[c - 1])); // raises EConvertError for a non-digit
            const qsizetype close = indexOfCode(line, mask, u")", c);
            if (close < 0)
                break; // no call to rewrite
            from = close + 1;
            if (!isCode(mask, c, close - c + 1))
                continue; // a quoted name or a comment inside: the call stays as written
            const QString call = line.mid(c, close - c + 1);
            const QString args = call.mid(genId.size(), call.size() - genId.size() - 1);
            const qsizetype comma = args.indexOf(u',');
            const QString name = comma < 0 ? args : args.left(comma);
            const QString increment = comma < 0 ? QString() : args.mid(comma + 1);
            const QString variable = QStringLiteral("@GEN_VALUE%1").arg(slot);
            QString rewritten;
            if (c >= 1 && line[c - 1] == u'!') {
                rewritten = replaceInCode(line, QString(u'!' + call),
                                          QStringLiteral("ROW_NUMBER() OVER (ORDER BY (SELECT TOP 1 DATABASE_ID FROM "
                                                         "SYS.DATABASES)) + ") + variable);
            } else {
                const QString target = slot > 2 ? QStringLiteral("#%1").arg(slot) + call : call;
                rewritten = replaceInCode(line, target, variable);
            }
            if (rewritten == line)
                continue;
            line = std::move(rewritten);
            from = c; // the call's place now holds its replacement
            lines.Insert(first, QStringLiteral("EXECUTE SP_GEN_ID @GEN_NAME=") + name + QStringLiteral(",@INCREMENT=") +
                                increment + QStringLiteral(",@GEN_VALUE=") + variable + QStringLiteral(" OUTPUT"));
            ++i; // the INSERT line moved down by one
        }
        lines.Put(i, line);
    }
    return lines.Text();
}

QString rewriteExtract(QString s)
{
    static const QString extract = QStringLiteral("EXTRACT(");
    qsizetype pos = 0;
    for (;;) {
        const CodeMask mask = codeMask(s);
        const qsizetype p = indexOfCode(s, mask, extract, pos);
        if (p < 0)
            break;
        const qsizetype close = indexOfCode(s, mask, u")", p);
        if (close < 0)
            break; // unbalanced: the rest stays as it is
        const qsizetype from = indexOfCode(s, mask, u"FROM", p + extract.size());
        pos = p + extract.size();
        if (from < 0 || from > close)
            continue;
        const QString part = UpperCase(s.mid(p + extract.size(), from - p - extract.size()).trimmed());
        const QString expression = s.mid(from + 4, close - from - 4).trimmed();
        QString format;
        if (part == QLatin1String("DAY"))
            format = QStringLiteral("DAY(%s)");
        else if (part == QLatin1String("MONTH"))
            format = QStringLiteral("MONTH(%s)");
        else if (part == QLatin1String("YEAR"))
            format = QStringLiteral("YEAR(%s)");
        else if (part == QLatin1String("HOUR"))
            format = QStringLiteral("DATEPART(HOUR, %s)");
        else if (part == QLatin1String("WEEKDAY"))
            format = QStringLiteral("DATEPART(WEEKDAY, %s)");
        else if (part == QLatin1String("MINUTE"))
            format = QStringLiteral("DATEPART(MINUTE, %s)");
        else
            continue; // a part SQL Server has no rewrite for here: left as written
        const QString replacement = fill(format, expression);
        s.replace(p, close - p + 1, replacement);
        pos = p + replacement.size();
    }
    return s;
}

QString rewriteSubstring(QString s)
{
    static const QString substring = QStringLiteral("SUBSTRING(");
    qsizetype pos = 0;
    for (;;) {
        const CodeMask mask = codeMask(s);
        const qsizetype p = indexOfCode(s, mask, substring, pos);
        if (p < 0)
            break;
        const qsizetype open = p + substring.size();
        pos = open; // a SUBSTRING nested in the arguments comes next
        const qsizetype close = findClosingBracket(s, mask, open);
        if (close < 0)
            break;
        qsizetype tail = -1;
        for (qsizetype i = close - 1; i >= open; --i) {
            if (i - 4 >= open && QStringView(s).mid(i - 4, 4) == u"FROM" && isCode(mask, i - 4, 4)) {
                tail = i - 4;
                break;
            }
            if ((s[i] == u'(' || s[i] == u')') && mask[size_t(i)])
                break;
        }
        if (tail < 0)
            continue;
        QString rest = s.mid(tail, close - tail);
        const qsizetype fromAt = rest.indexOf(QLatin1String("FROM "));
        if (fromAt >= 0)
            rest.replace(fromAt, 5, u',');
        const qsizetype forAt = rest.indexOf(QLatin1String("FOR "));
        if (forAt >= 0)
            rest.replace(forAt, 4, u',');
        s.replace(tail, close - tail, rest);
    }
    return s;
}

QString rewriteFisNoCalls(const QString& text)
{
    static const QString call = QStringLiteral("GM_FISNOURET(");
    TStringList lines;
    lines.SetText(text);
    if (!text.contains(QLatin1String("DECLARE @GM_FISNO"))) {
        lines.Insert(0, QStringLiteral("DECLARE @GM_FISNO BIGINT;"));
        lines.Insert(1, QString());
    }
    for (int i = lines.Count() - 1; i >= 0; --i) {
        QString line = lines[i];
        bool changed = false;
        for (;;) {
            const CodeMask mask = codeMask(line);
            const qsizetype c = indexOfCode(line, mask, call);
            if (c < 0)
                break;
            const qsizetype open = c + call.size();
            const qsizetype close = findClosingBracket(line, mask, open);
            if (close < 0)
                break;
            const QString argument = line.mid(open, close - open);
            line.replace(c, close - c + 1, QStringLiteral("@GM_FISNO"));
            lines.Insert(i, QStringLiteral("EXECUTE FISNO_URET @FISTIPI=") + argument +
                                QStringLiteral(",@FIS_NO=@GM_FISNO OUTPUT"));
            ++i;
            changed = true;
        }
        if (changed)
            lines.Put(i, line);
    }
    return lines.Text();
}

// Puts "N" before every string literal that lacks it (a capital N right before the quote); a doubled
// quote stays inside its literal. A quote that is the text's last character is left alone.
QString rewriteNationalLiterals(const QString& s)
{
    std::vector<qsizetype> starts;
    codeMask(s, &starts);
    QString out;
    out.reserve(s.size() + qsizetype(starts.size()));
    qsizetype pos = 0;
    for (const qsizetype q : starts) {
        if (q + 1 >= s.size() || (q > 0 && s[q - 1] == u'N'))
            continue;
        out += QStringView(s).mid(pos, q - pos);
        out += u'N';
        pos = q;
    }
    out += QStringView(s).mid(pos);
    return out;
}

QString convertForSqlServer(QString s, const TOpenConnectionProc& openConnection)
{
    s = replaceInCode(s, u" FROM RDB$DATABASE", u"");
    s = replaceInCode(s, u"SAYIYUVARLA(", u"dbo.SAYIYUVARLA1(");
    s = replaceInCode(s, u"TELEFONDUZENLE(", u"dbo.TELEFONDUZENLE1(");
    s = replaceInCode(s, u" FIRST", u" TOP", Occurrences::WholeWord);
    s = replaceInCode(s, u"LEFT JOIN1", u"OUTER APPLY");
    s = replaceInCode(s, u"||", u"+");
    s = replaceInCode(s, u"STARTING WITH", u"LIKE");
    s = replaceInCode(s, u"ANALIZGUNBUL(", u"dbo.ANALIZGUNBUL1(");
    s = replaceInCode(s, u"ANALIZGUNBULSIRA(", u"dbo.ANALIZGUNBULSIRA1(");
    s = replaceInCode(s, u"MAXMINVAL(", u"dbo.MAXMINVAL1(");
    s = replaceInCode(s, u"ENDECRYPT(", u"dbo.ENDECRYPT1(");
    s = replaceInCode(s, u"NUMARAURET(", u"dbo.NUMARAURET1(");
    s = replaceInCode(s, u"WITH RECURSIVE ", u"WITH ", Occurrences::First);
    s = replaceInCode(s, u"POSITION(", u"CHARINDEX(");
    if (containsCode(s, u"INSERT INTO"))
        s = rewriteInsertGenIds(s, openConnection);
    if (containsCode(s, u"EXTRACT("))
        s = rewriteExtract(s);
    s = rewriteSubstring(s);
    s = replaceInCode(s, u"PTMP_", u"##");
    s = replaceInCode(s, u"EXECUTE PROCEDURE", u"EXEC");
    s = replaceInCode(s, u"STRLEN(", u"LEN(");
    s = replaceInCode(s, u"CHAR_LENGTH(", u"LEN(");
    s = replaceInCode(s, u"AS TIMESTAMP)", u"AS DATETIME)");
    if (GenelDBIsUnicode.load()) {
        s = rewriteNationalLiterals(s);
        s = replaceInCode(s, u" VARCHAR(", u" NVARCHAR(");
    }
    if (containsCode(s, u"GM_FISNOURET"))
        s = rewriteFisNoCalls(s);
    return s;
}

// ---------------------------------------------------------------------------------------------------
// Other drivers

QString rewriteGenIdSelects(QString s)
{
    static const QString genId = QStringLiteral("GEN_ID(");
    qsizetype pos = 0;
    for (;;) {
        const CodeMask mask = codeMask(s);
        const qsizetype c = indexOfCode(s, mask, genId, pos);
        if (c < 0 || (c >= 3 && QStringView(s).mid(c - 3, 3) == u"SP_"))
            break;
        const qsizetype open = c + genId.size();
        const qsizetype close = findClosingBracket(s, mask, open);
        if (close < 0)
            break;
        qsizetype comma = indexOfCode(s, mask, u",", open);
        if (comma < 0 || comma > close)
            comma = close;
        const QString replacement = QStringLiteral("(SELECT GEN_VALUE FROM SP_GEN_ID('") + s.mid(open, comma - open) +
                                    u'\'' + s.mid(comma, close - comma + 1) + u')';
        s.replace(c, close - c + 1, replacement);
        pos = c + replacement.size();
    }
    return s;
}

QString convertForOtherDrivers(QString s)
{
    s = replaceInCode(s, u"LEFT JOIN1", u"LEFT JOIN");
    s = replaceInCode(s, u"!GEN_ID(", u"GEN_ID(");
    s = replaceInCode(s, u"#3GEN_ID(", u"GEN_ID(");
    s = replaceInCode(s, u"GM_FISNOURET(", u"(SELECT FIS_NO FROM FISNO_URET(");
    return rewriteGenIdSelects(s);
}

// ---------------------------------------------------------------------------------------------------
// Markers

struct MarkerFormats {
    const char* Formats[5];
};

const MarkerFormats& markerFormats(const QString& driver)
{
    static const MarkerFormats ib{{"CAST(CAST(%s AS DATE) AS TIMESTAMP)", "%s", "", "", "CAST(%s AS TIME)"}};
    static const MarkerFormats mssql{{"DATEADD(DAY,DATEDIFF(DAY,0,%s),0)", "%s", "", "%", "CAST(%s AS TIME)"}};
    // SQLite keeps time stamps as text: DATE() and TIME() cut them.
    static const MarkerFormats sqlite{{"DATE(%s)", "%s", "", "", "TIME(%s)"}};
    if (sameDriver(driver, "MSSQL"))
        return mssql;
    if (sameDriver(driver, "SQLite"))
        return sqlite;
    return ib; // Firebird, and the standard SQL forms for any other driver
}

QString rewriteMarkedSpans(const QString& driver, QString s)
{
    const MarkerFormats& formats = markerFormats(driver);
    for (int m = 0; m < 5; ++m) {
        const QString marker = QStringLiteral("#00%1").arg(m + 1);
        const QString labelMark = QStringLiteral("!00%1").arg(m + 1);
        const QString format = QLatin1String(formats.Formats[m]);
        // Each round removes a pair; a named block can copy markers in, so the rounds are bounded.
        qsizetype rounds = s.size() + 16;
        for (qsizetype p = s.indexOf(marker); p >= 0 && rounds-- > 0; p = s.indexOf(marker)) {
            s.remove(p, marker.size());
            QString enclosed;
            const qsizetype partner = s.indexOf(marker, p);
            if (partner >= 0) {
                enclosed = s.mid(p, partner - p);
                s.remove(p, partner - p + marker.size());
            }
            QString replacement;
            if (enclosed.startsWith(u'#')) {
                const QString name = enclosed.mid(1);
                const QString label = labelMark + u'!' + name;
                const qsizetype at = s.indexOf(label);
                const qsizetype end = at < 0 ? -1 : s.indexOf(labelMark, at + label.size());
                if (at >= 0 && end >= 0) {
                    replacement = s.mid(at + label.size(), end - at - label.size());
                    s.remove(end, labelMark.size());
                    s.remove(at, label.size());
                    if (end < p)
                        p -= label.size() + labelMark.size();
                    else if (at < p)
                        p -= label.size();
                } else {
                    replacement = name;
                }
            } else {
                replacement = fill(format, enclosed);
            }
            s.insert(p, replacement);
        }
    }
    return s;
}

} // namespace

qsizetype FindClosingBracket(const QString& Text, qsizetype Start)
{
    return findClosingBracket(Text, codeMask(Text), Start);
}

QString ConvertSQLForDriver(const QString& DriverName, const QString& SQL, const TOpenConnectionProc& OpenConnection)
{
    QString s = sameDriver(DriverName, "MSSQL") ? convertForSqlServer(SQL, OpenConnection) : convertForOtherDrivers(SQL);
    return rewriteMarkedSpans(DriverName, s);
}

QString ConvertQuerySQLForDriver(const QString& DriverName, const QString& SQL, const TOpenConnectionProc& OpenConnection)
{
    QString s = SQL;
    if (sameDriver(DriverName, "IB"))
        s.remove(QStringLiteral("#003"));
    return ConvertSQLForDriver(DriverName, s, OpenConnection);
}

QString ConvertSQLForDriver(TADConnection* Connection, const QString& SQL)
{
    const QString driver = Connection ? Connection->DriverName() : QString();
    auto* qo = qobject_cast<TQoAdConnection*>(Connection);
    return ConvertSQLForDriver(driver, SQL, [qo] {
        if (qo && !qo->Connected())
            qo->Open();
    });
}

// --- TQoAdQuery ---

namespace {

constexpr qint64 kSqlLogLimit = 20000000;

} // namespace

QString qo::sqlLogText(const QString& SQL, const TParams& Params)
{
    QString out;
    qsizetype pos = 0;
    for (const db::SqlParamRef& ref : db::findSqlParams(SQL)) {
        const TParam* param = nullptr;
        for (int i = Params.Count() - 1; i >= 0 && !param; --i)
            if (Params[i].Name() == ref.Name)
                param = &Params[i];
        if (!param)
            continue;
        QString value = param->AsString();
        if (param->DataType() == ftString || param->DataType() == ftWideString)
            value = QuotedStr(value);
        out += QStringView(SQL).mid(pos, ref.Start - pos);
        out += value;
        pos = ref.Start + ref.Length;
    }
    out += QStringView(SQL).mid(pos);
    return out;
}

TQoAdQuery::TQoAdQuery(QObject* AOwner) : TADQuery(AOwner)
{
    FOldBeforeRefresh = BeforeRefresh;
    FOldExecuteError = OnExecuteError;
    FOldPostError = OnPostError;
    FOldReConcileError = OnReconcileError;
    FOldUpdateError = OnUpdateError;
    BeforeExecute = [this](TDataSet*) { DoBeforeOpen(); };
    AfterExecute = [this](TDataSet*) { DebugViewerSend(QStringLiteral("AfterExecute"), objectName()); };
    BeforeRefresh = [this](TDataSet* ds) {
        refreshKeyParameter();
        if (FOldBeforeRefresh)
            FOldBeforeRefresh(ds);
    };
    OnExecuteError = [this](TADQuery* q, int times, int offset, Exception& e, TADErrorAction& action) {
        FLastError = e.Message();
        if (FOldExecuteError)
            FOldExecuteError(q, times, offset, e, action);
    };
    OnPostError = [this](TDataSet* ds, Exception& e, TDataAction& action) {
        FLastError = e.Message();
        if (FOldPostError)
            FOldPostError(ds, e, action);
    };
    OnReconcileError = [this](TDataSet* ds, Exception& e, TADDatSRowState kind, TADDAptReconcileAction& action) {
        FLastError = e.Message();
        action = raAbort;
        if (FOldReConcileError)
            FOldReConcileError(ds, e, kind, action);
    };
    OnUpdateError = [this](TDataSet* ds, Exception& e, TADUpdateRequest request, TADErrorAction& action) {
        FLastError = e.Message();
        if (FOldUpdateError)
            FOldUpdateError(ds, e, request, action);
    };
    ResourceOptions().MacroCreate = false;
    ResourceOptions().MacroExpand = false;
}

TQoAdQuery::~TQoAdQuery() = default;

QString TQoAdQuery::GetPrimaryKey() const
{
    for (int i = 0; i < Fields().Count(); ++i)
        if (Fields()[i]->ProviderFlags().testFlag(pfInKey))
            return Fields()[i]->FieldName();
    return {};
}

void TQoAdQuery::Qo_CreateNewIndex(const QString& aIndexName, const QString& aFieldName, bool aSelected, bool aDescending)
{
    Indexes().push_back({aIndexName, aFieldName, aDescending ? int(soDescending) : 0, true});
    if (aSelected)
        SetIndexName(aIndexName);
}

void TQoAdQuery::DoBeforeOpen()
{
    DebugViewerSend(QStringLiteral("-----------------"));
    DebugViewerSend(QStringLiteral("BeforeOpen-Before"), objectName());
    TADQuery::DoBeforeOpen();
    if (Connection())
        rewriteForDriver();
    logSql();
}

void TQoAdQuery::rewriteForDriver()
{
    TADConnection* c = Connection();
    auto* qo = qobject_cast<TQoAdConnection*>(c);
    const QString text = SQL().Text();
    const QString converted = ConvertQuerySQLForDriver(c->DriverName(), text, [qo] {
        if (qo && !qo->Connected())
            qo->Open();
    });
    if (converted != text)
        SQL().SetText(converted);
}

void TQoAdQuery::logSql() noexcept
{
    try {
        const QString text = SQL().Text();
        DebugViewerSend(text);
        const QString folder = QFileInfo(qo::executablePath()).absolutePath() + u'/';
        if (!QFile::exists(folder + QStringLiteral("sqldebug.txt")))
            return;
        TStringList settings;
        settings.LoadFromFile(folder + QStringLiteral("sqldebug.txt"));
        const bool all = settings.Values(QStringLiteral("ALLSQL")) == QLatin1String("1");
        // The entries hold parameter values: the log is private to its owner, as the other SQL dumps.
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile log(folder + QStringLiteral("sqlquery.txt"));
        const bool append = all && log.exists() && log.size() <= kSqlLogLimit;
        if (!log.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate, owner))
            return;
        if (!log.setPermissions(owner)) // a log left by an earlier version
            return;
        TStringList lines;
        lines.SetText(qo::sqlLogText(text, Params()));
        QString entry = DateTimeToStr(Now()) + QStringLiteral(" : ") + QString(107, u'-') + QStringLiteral("\r\n");
        for (int i = 0; i < lines.Count(); ++i)
            entry += lines[i] + QStringLiteral("\r\n");
        entry += QStringLiteral("\r\n");
        log.write(rtl::toCp1254(entry));
    } catch (const std::exception& e) {
        qWarning("Writing the SQL log failed: %s", e.what());
    } catch (...) {
    }
}

void TQoAdQuery::DoAfterOpen()
{
    TADQuery::DoAfterOpen();
    DebugViewerSend(QStringLiteral("AfterOpen-After"), objectName());
}

void TQoAdQuery::DoBeforePost()
{
    DebugViewerSend(QStringLiteral("BeforePost-Before"), objectName());
    TADQuery::DoBeforePost();
}

void TQoAdQuery::DoAfterPost()
{
    TADQuery::DoAfterPost();
    DebugViewerSend(QStringLiteral("AfterPost-After"), objectName());
}

void TQoAdQuery::DoBeforeScroll()
{
    DebugViewerSend(QStringLiteral("BeforeScroll-Before"), objectName());
    TADQuery::DoBeforeScroll();
}

void TQoAdQuery::DoAfterScroll()
{
    TADQuery::DoAfterScroll();
    DebugViewerSend(QStringLiteral("AfterScroll-After"), objectName());
}

int TQoAdQuery::DoApplyUpdates(int MaxErrors)
{
    FLastError.clear();
    return TADQuery::DoApplyUpdates(MaxErrors);
}

void TQoAdQuery::refreshKeyParameter()
{
    const QString key = GetPrimaryKey();
    if (key.isEmpty())
        return;
    const qint64 value = FieldByName(key)->AsLargeInt();
    QString text = SQL().Text();
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return;
    const qsizetype from = at + key.size() + 2;
    const qsizetype blank = text.indexOf(u' ', from);
    const QString name = from >= text.size() ? QString() : text.mid(from, blank < 0 ? -1 : blank - from);
    TParam* param = name.isEmpty() ? nullptr : Params().FindParam(name);
    if (!param)
        return;
    bool reopen = false;
    if (value > 255 && param->AsLargeInt() <= 255) {
        param->SetDataType(ftUnknown);
        reopen = true;
    }
    param->SetValue(value);
    if (reopen) {
        Close();
        Open();
    }
}
