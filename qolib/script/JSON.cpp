#include "JSON.h"

#include "AtomicFile.h"
#include "Encoding.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "TreeWalk.h"

#include <QFile>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

// Keys fold letter by letter (one character for one), whatever the system's language.
QString jsonLowerKey(const QString& Key)
{
    QString lower = Key;
    for (QChar& c : lower)
        c = c.toLower();
    return lower;
}

bool jsonIsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A decimal number with "." as the separator: sign, digits, fraction, exponent; blanks around it allowed.
bool jsonReadNumber(const QString& Text, double& Out)
{
    const QString t = Text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && jsonIsDigit(t[i]))
        ++i, ++digits;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && jsonIsDigit(t[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        qsizetype exponent = 0;
        while (i < n && jsonIsDigit(t[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    QString plain = t;
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    Out = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(Out);
}

// The text as a whole number: an integer text exactly, a fraction truncated towards zero.
bool jsonReadInteger(const QString& Text, qint64& Out)
{
    if (Text == QLatin1String("true")) {
        Out = 1;
        return true;
    }
    if (Text == QLatin1String("false")) {
        Out = 0;
        return true;
    }
    bool ok = false;
    const qint64 exact = Text.trimmed().toLongLong(&ok);
    if (ok) {
        Out = exact;
        return true;
    }
    double d = 0;
    if (!jsonReadNumber(Text, d))
        return false;
    d = std::trunc(d);
    // 2^63 is exactly representable; anything at or beyond it does not fit
    if (d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return false;
    Out = qint64(d);
    return true;
}

bool jsonIsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

// ------------------------------------------------------------------------------------------------ escapes

QString json_text::escape(const QString& Text)
{
    QString out;
    out.reserve(Text.size() + 2);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString json_text::unescape(const QString& Text)
{
    if (!Text.contains(QLatin1Char('\\')))
        return Text;
    QString out;
    out.reserve(Text.size());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (c != QLatin1Char('\\') || i + 1 >= n) {
            out += c;
            continue;
        }
        const QChar e = Text[i + 1];
        switch (e.unicode()) {
        case '"': case '\\': case '/': out += e; ++i; continue;
        case 'b': out += QLatin1Char('\b'); ++i; continue;
        case 'f': out += QLatin1Char('\f'); ++i; continue;
        case 'n': out += QLatin1Char('\n'); ++i; continue;
        case 'r': out += QLatin1Char('\r'); ++i; continue;
        case 't': out += QLatin1Char('\t'); ++i; continue;
        case 'u':
            if (i + 5 < n) {
                const QStringView hex = QStringView(Text).mid(i + 2, 4);
                bool allHex = true;
                for (const QChar h : hex)
                    allHex = allHex && (jsonIsDigit(h) || (h.toLower() >= QLatin1Char('a') && h.toLower() <= QLatin1Char('f')));
                if (allHex) {
                    out += QChar(char16_t(hex.toUInt(nullptr, 16)));
                    i += 5;
                    continue;
                }
            }
            break;
        default: break;
        }
        out += c; // not an escape: the backslash stays
    }
    return out;
}

// ------------------------------------------------------------------------------------------------ parser

class TJSONParser {
public:
    explicit TJSONParser(const QString& Text) : s(Text) {}

    // Parses one value into Node; Container is where the enclosing array or object began (reported when the
    // text ends before the value).
    void parseValue(TJSON* Node, int Depth, qsizetype Container)
    {
        skipBlanks();
        if (pos >= s.size())
            fail(Container);
        const QChar c = s[pos];
        switch (c.unicode()) {
        case '"': Node->makeValue(vtText, readString()); return;
        case '[': parseArray(Node, Depth); return;
        case '{': parseObject(Node, Depth); return;
        case 't': case 'T': readWord(Node, QStringLiteral("true"), vtBoolean); return;
        case 'f': case 'F': readWord(Node, QStringLiteral("false"), vtBoolean); return;
        case 'n': case 'N': readWord(Node, QStringLiteral("null"), vtNull); return;
        default:
            if (c == QLatin1Char('+') || c == QLatin1Char('-') || jsonIsDigit(c)) {
                Node->makeValue(vtNumber, readNumber());
                return;
            }
            fail(pos);
        }
    }

    void skipBlanks()
    {
        while (pos < s.size() && jsonIsBlank(s[pos]))
            ++pos;
    }

    bool atEnd() const { return pos >= s.size(); }

private:
    [[noreturn]] void fail(qsizetype From) const
    {
        throw Exception(QStringLiteral("JSON parsing error \"%1\" is a bullshit").arg(s.mid(From)));
    }

    // The text between the quotes, escapes as written; pos on the opening quote.
    QString readString()
    {
        const qsizetype start = pos++;
        while (pos < s.size()) {
            const QChar c = s[pos];
            if (c == QLatin1Char('\\')) {
                pos += 2;
                continue;
            }
            if (c == QLatin1Char('"')) {
                const QString raw = s.mid(start + 1, pos - start - 1);
                ++pos;
                return raw;
            }
            ++pos;
        }
        fail(start);
    }

    QString readNumber()
    {
        const qsizetype start = pos;
        if (s[pos] == QLatin1Char('+') || s[pos] == QLatin1Char('-'))
            ++pos;
        const qsizetype digitsFrom = pos;
        while (pos < s.size() && jsonIsDigit(s[pos]))
            ++pos;
        if (pos == digitsFrom)
            fail(start);
        if (pos + 1 < s.size() && s[pos] == QLatin1Char('.') && jsonIsDigit(s[pos + 1])) {
            pos += 2;
            while (pos < s.size() && jsonIsDigit(s[pos]))
                ++pos;
        }
        if (pos < s.size() && (s[pos] == QLatin1Char('e') || s[pos] == QLatin1Char('E'))) {
            qsizetype at = pos + 1;
            if (at < s.size() && (s[at] == QLatin1Char('+') || s[at] == QLatin1Char('-')))
                ++at;
            if (at < s.size() && jsonIsDigit(s[at])) {
                pos = at;
                while (pos < s.size() && jsonIsDigit(s[pos]))
                    ++pos;
            }
        }
        return s.mid(start, pos - start);
    }

    void readWord(TJSON* Node, const QString& Word, JVType Kind)
    {
        if (QStringView(s).mid(pos, Word.size()).compare(Word, Qt::CaseInsensitive) != 0)
            fail(pos);
        pos += Word.size();
        Node->makeValue(Kind, Word);
    }

    void checkDepth(int Depth) const
    {
        if (Depth >= TJSON::MaxDepth)
            fail(pos);
    }

    // Skips blanks and commas after an element; returns how many commas there were.
    int skipSeparators()
    {
        int commas = 0;
        skipBlanks();
        while (pos < s.size() && s[pos] == QLatin1Char(',')) {
            ++commas;
            ++pos;
            skipBlanks();
        }
        return commas;
    }

    void parseArray(TJSON* Node, int Depth)
    {
        checkDepth(Depth);
        const qsizetype start = pos++;
        Node->setType(dtArray);
        skipBlanks();
        int position = 0;
        for (;;) {
            if (pos >= s.size())
                fail(start);
            if (s[pos] == QLatin1Char(']')) {
                ++pos;
                return;
            }
            parseValue(Node->Value(position), Depth + 1, start);
            position += skipSeparators();
        }
    }

    void parseObject(TJSON* Node, int Depth)
    {
        checkDepth(Depth);
        const qsizetype start = pos++;
        Node->setType(dtObject);
        skipBlanks();
        for (;;) {
            if (pos >= s.size())
                fail(start);
            if (s[pos] == QLatin1Char('}')) {
                ++pos;
                return;
            }
            if (s[pos] != QLatin1Char('"'))
                fail(pos);
            const QString key = json_text::unescape(readString());
            skipBlanks();
            if (pos >= s.size())
                fail(start);
            if (s[pos] != QLatin1Char(':'))
                fail(pos);
            ++pos;
            parseValue(Node->Item(key), Depth + 1, start);
            skipSeparators();
        }
    }

    const QString& s;
    qsizetype pos = 0;
};

// ------------------------------------------------------------------------------------------------ TJSON

TJSON::TJSON() = default;

TJSON::~TJSON()
{
    // the descendants are freed one by one from a list, each after its own children were taken from it: a
    // chain as deep as memory holds must not take the stack with it
    std::vector<std::unique_ptr<TJSON>> pending = std::move(fChild);
    while (!pending.empty()) {
        std::unique_ptr<TJSON> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->fChild)
            pending.push_back(std::move(child));
        node->fChild.clear();
    }
    delete fHandle.data();
}

TJSON* TJSON::append(const QString& Key)
{
    auto child = std::make_unique<TJSON>();
    child->fKey = Key;
    fChild.push_back(std::move(child));
    return fChild.back().get();
}

TJSON* TJSON::Item(const QString& AName)
{
    if (fType != dtObject)
        setType(dtObject);
    const QString name = jsonLowerKey(AName);
    for (const auto& c : fChild)
        if (jsonLowerKey(c->fKey) == name)
            return c.get();
    return append(name);
}

TJSON* TJSON::Value(int Index)
{
    if (Index < 0)
        return nullptr;
    if (fType == dtObject)
        return size_t(Index) < fChild.size() ? fChild[size_t(Index)].get() : nullptr;
    if (fType != dtArray)
        return nullptr;
    while (fChild.size() <= size_t(Index))
        append(QString());
    return fChild[size_t(Index)].get();
}

QString TJSON::Key(int Index)
{
    const TJSON* c = Value(Index);
    return c ? c->fKey : QString();
}

bool TJSON::Has(const QString& AName) const
{
    const QString name = jsonLowerKey(AName);
    for (const auto& c : fChild)
        if (c->fKey == name)
            return true;
    return false;
}

void TJSON::write(QString& Out) const
{
    walkTree(
        this, [](const TJSON* n) { return n->fChild.size(); }, [](const TJSON* n, size_t i) { return n->fChild[i].get(); },
        [&](const TJSON* n, const TJSON* parent, size_t index) {
            if (parent) {
                if (index > 0)
                    Out += QLatin1Char(',');
                // every member of an object is written with its key, an empty one too
                if (parent->fType == dtObject || !n->fKey.isEmpty())
                    Out += QLatin1Char('"') + json_text::escape(n->fKey) + QLatin1String("\":");
            }
            switch (n->fType) {
            case dtObject: Out += QLatin1Char('{'); return true;
            case dtArray: Out += QLatin1Char('['); return true;
            case dtValue:
                if (n->fValType == vtText)
                    Out += QLatin1Char('"') + n->fValue + QLatin1Char('"');
                else
                    Out += n->fValue;
                return false;
            case dtUnset: Out += QLatin1String("\"\""); return false;
            }
            return false;
        },
        [&](const TJSON* n) { Out += n->fType == dtObject ? QLatin1Char('}') : QLatin1Char(']'); });
}

QString TJSON::getJSON() const
{
    QString out;
    write(out);
    return out;
}

QString TJSON::Code() const
{
    if (fKey.isEmpty())
        return getJSON();
    QString out = QLatin1Char('"') + json_text::escape(fKey) + QLatin1String("\":");
    write(out);
    return out;
}

void TJSON::SetCode(const QString& Text)
{
    Clear();
    TJSONParser parser(Text);
    parser.skipBlanks();
    if (parser.atEnd()) {
        makeValue(vtText, QString());
        return;
    }
    parser.parseValue(this, 0, 0);
}

void TJSON::Clear()
{
    fChild.clear();
}

void TJSON::Remove(int N)
{
    if (N < 0 || size_t(N) >= fChild.size())
        return;
    fChild.erase(fChild.begin() + N);
}

void TJSON::LoadFromFile(const QString& FileName, bool Utf)
{
    Clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("JSON: Failed to load %1").arg(FileName));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("JSON: Failed to load %1").arg(FileName));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = Utf ? QString::fromUtf8(bytes) : rtl::fromCp1254(bytes);
    QString joined;
    joined.reserve(text.size());
    qsizetype from = 0;
    const qsizetype n = text.size();
    while (from <= n) {
        qsizetype end = from;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        joined += Trim(text.mid(from, end - from));
        if (end >= n)
            break;
        from = end + (text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n') ? 2 : 1);
    }
    SetCode(joined);
}

void TJSON::SaveToFile(const QString& FileName) const
{
    const QString text = Code();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (rtl::isCp1254(QStringView(&c, 1)))
            bytes += rtl::toCp1254(QStringView(&c, 1));
        else
            bytes += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
    }
    try {
        rtl::saveFileAtomically(FileName, bytes);
    } catch (const Exception&) {
        throw Exception(QStringLiteral("JSON: Failed to save %1").arg(FileName));
    }
}

void TJSON::makeValue(JVType Kind, const QString& Text)
{
    setType(dtValue);
    fValType = Kind;
    fValue = Text;
}

void TJSON::setInt64(qint64 V)
{
    makeValue(vtNumber, QString::number(V));
}

void TJSON::setInt(int V)
{
    makeValue(vtNumber, QString::number(V));
}

void TJSON::setNum(double V)
{
    if (!std::isfinite(V)) {
        setNull();
        return;
    }
    makeValue(vtNumber, FloatToStr(V).replace(QLatin1Char(','), QLatin1Char('.')));
}

void TJSON::setStr(const QString& V)
{
    makeValue(vtText, json_text::escape(V));
}

void TJSON::setBool(bool V)
{
    makeValue(vtBoolean, V ? QStringLiteral("true") : QStringLiteral("false"));
}

void TJSON::setNull()
{
    makeValue(vtNull, QStringLiteral("null"));
}

void TJSON::setType(JDType AType)
{
    if (AType == dtValue && fType != dtValue) {
        fChild.clear();
        fValType = vtText;
    }
    if (AType != dtValue && fType == dtValue)
        fValue.clear();
    if (AType == dtObject && fType == dtArray)
        for (size_t i = 0; i < fChild.size(); ++i)
            fChild[i]->fKey = QString::number(i);
    if (AType == dtArray && fType == dtObject)
        for (const auto& c : fChild)
            c->fKey.clear();
    fType = AType;
}

void TJSON::setArray(int NewLength)
{
    setType(dtArray);
    Value(NewLength - 1);
}

QString TJSON::getStr(const QString& Default) const
{
    if (fType != dtValue)
        return Default;
    return fValType == vtText ? json_text::unescape(fValue) : fValue;
}

qint64 TJSON::getInt64(qint64 Default) const
{
    qint64 v = 0;
    if (fType != dtValue || !jsonReadInteger(getStr(), v))
        return Default;
    return v;
}

int TJSON::getInt(int Default) const
{
    qint64 v = 0;
    if (fType != dtValue || !jsonReadInteger(getStr(), v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return Default;
    return int(v);
}

double TJSON::getNum(double Default) const
{
    if (fType != dtValue)
        return Default;
    const QString text = getStr();
    if (text == QLatin1String("true"))
        return 1;
    if (text == QLatin1String("false"))
        return 0;
    double v = 0;
    return jsonReadNumber(text, v) ? v : Default;
}

bool TJSON::getBool(bool Default) const
{
    if (fType != dtValue)
        return Default;
    const QString text = getStr();
    if (text.isEmpty())
        return Default;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (!jsonReadNumber(text, v))
        v = Default ? 1 : 0;
    return v > 0;
}
