#include "PSLexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

namespace pascal {

namespace {

struct Spelling {
    Tok kind;
    const char* text;
};

// Reserved words, upper-cased, sorted for the binary search.
constexpr std::array<Spelling, 64> kKeywords{{
    {Tok::KwAnd, "AND"},
    {Tok::KwArray, "ARRAY"},
    {Tok::KwAs, "AS"},
    {Tok::KwAsm, "ASM"},
    {Tok::KwBegin, "BEGIN"},
    {Tok::KwCase, "CASE"},
    {Tok::KwClass, "CLASS"},
    {Tok::KwConst, "CONST"},
    {Tok::KwConstructor, "CONSTRUCTOR"},
    {Tok::KwDestructor, "DESTRUCTOR"},
    {Tok::KwDiv, "DIV"},
    {Tok::KwDo, "DO"},
    {Tok::KwDownto, "DOWNTO"},
    {Tok::KwElse, "ELSE"},
    {Tok::KwEnd, "END"},
    {Tok::KwExcept, "EXCEPT"},
    {Tok::KwExports, "EXPORTS"},
    {Tok::KwFile, "FILE"},
    {Tok::KwFinalization, "FINALIZATION"},
    {Tok::KwFinally, "FINALLY"},
    {Tok::KwFor, "FOR"},
    {Tok::KwFunction, "FUNCTION"},
    {Tok::KwGoto, "GOTO"},
    {Tok::KwIf, "IF"},
    {Tok::KwImplementation, "IMPLEMENTATION"},
    {Tok::KwIn, "IN"},
    {Tok::KwInherited, "INHERITED"},
    {Tok::KwInitialization, "INITIALIZATION"},
    {Tok::KwInline, "INLINE"},
    {Tok::KwInterface, "INTERFACE"},
    {Tok::KwIs, "IS"},
    {Tok::KwLabel, "LABEL"},
    {Tok::KwLibrary, "LIBRARY"},
    {Tok::KwMod, "MOD"},
    {Tok::KwNil, "NIL"},
    {Tok::KwNot, "NOT"},
    {Tok::KwObject, "OBJECT"},
    {Tok::KwOf, "OF"},
    {Tok::KwOr, "OR"},
    {Tok::KwPacked, "PACKED"},
    {Tok::KwProcedure, "PROCEDURE"},
    {Tok::KwProgram, "PROGRAM"},
    {Tok::KwProperty, "PROPERTY"},
    {Tok::KwRaise, "RAISE"},
    {Tok::KwRecord, "RECORD"},
    {Tok::KwRepeat, "REPEAT"},
    {Tok::KwResourcestring, "RESOURCESTRING"},
    {Tok::KwSet, "SET"},
    {Tok::KwShl, "SHL"},
    {Tok::KwShr, "SHR"},
    {Tok::KwString, "STRING"},
    {Tok::KwThen, "THEN"},
    {Tok::KwThreadvar, "THREADVAR"},
    {Tok::KwTo, "TO"},
    {Tok::KwTry, "TRY"},
    {Tok::KwType, "TYPE"},
    {Tok::KwUnit, "UNIT"},
    {Tok::KwUntil, "UNTIL"},
    {Tok::KwUses, "USES"},
    {Tok::KwVar, "VAR"},
    {Tok::KwWhile, "WHILE"},
    {Tok::KwWith, "WITH"},
    {Tok::KwXor, "XOR"},
    {Tok::Eof, "~"}, // sentinel, sorts last
}};

constexpr std::array<Spelling, 22> kSymbols{{
    {Tok::Plus, "+"},        {Tok::Minus, "-"},         {Tok::Star, "*"},          {Tok::Slash, "/"},
    {Tok::Equal, "="},       {Tok::NotEqual, "<>"},     {Tok::Less, "<"},          {Tok::Greater, ">"},
    {Tok::LessEqual, "<="},  {Tok::GreaterEqual, ">="}, {Tok::LParen, "("},        {Tok::RParen, ")"},
    {Tok::LBracket, "["},    {Tok::RBracket, "]"},      {Tok::Dot, "."},           {Tok::DotDot, ".."},
    {Tok::Comma, ","},       {Tok::Semicolon, ";"},     {Tok::Colon, ":"},         {Tok::Assign, ":="},
    {Tok::Caret, "^"},       {Tok::At, "@"},
}};

Tok keywordOf(const QString& identifier)
{
    if (identifier.size() < 2 || identifier.size() > 14)
        return Tok::Identifier;
    char upper[16];
    int n = 0;
    for (QChar c : identifier) {
        char ch = char(c.unicode());
        upper[n++] = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
    }
    upper[n] = 0;
    auto it = std::lower_bound(kKeywords.begin(), kKeywords.end() - 1, upper,
                               [](const Spelling& s, const char* key) { return std::strcmp(s.text, key) < 0; });
    if (it != kKeywords.end() - 1 && std::strcmp(it->text, upper) == 0)
        return it->kind;
    return Tok::Identifier;
}

bool isIdentStart(QChar c)
{
    ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool isIdentPart(QChar c)
{
    ushort u = c.unicode();
    return isIdentStart(c) || (u >= '0' && u <= '9');
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

class Scanner {
public:
    Scanner(const QString& text, int file, bool directives, const LexErrorSink& onError)
        : FText(text), FSize(int(text.size())), FFile(file), FDirectives(directives), FError(onError)
    {
    }

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        tokens.reserve(size_t(FSize / 4 + 8));
        for (;;) {
            skipBlanksAndComments(tokens);
            Token token;
            token.pos = here();
            if (FPos >= FSize) {
                token.kind = Tok::Eof;
                tokens.push_back(token);
                return tokens;
            }
            const int start = FPos;
            if (scanToken(token)) {
                token.length = FPos - start;
                tokens.push_back(std::move(token));
            }
        }
    }

private:
    QChar at(int i) const { return i < FSize ? FText.at(i) : QChar(); }
    SourcePos here() const { return SourcePos{FFile, FPos + 1, FRow, FPos - FLineStart + 1}; }
    void error(const SourcePos& pos, const QString& text)
    {
        if (FError)
            FError(pos, text);
    }

    // Steps over the line break at FPos (CR LF, CR or LF).
    void newline()
    {
        if (FText.at(FPos) == u'\r' && at(FPos + 1) == u'\n')
            ++FPos;
        ++FPos;
        ++FRow;
        FLineStart = FPos;
    }

    bool isLineBreak(int i) const
    {
        QChar c = at(i);
        return i < FSize && (c == u'\r' || c == u'\n');
    }

    // Skips to the end of a comment whose closing is close (FPos is after the opening); false at the end of
    // the text.
    bool skipCommentBody(QStringView close)
    {
        while (FPos < FSize) {
            if (isLineBreak(FPos)) {
                newline();
                continue;
            }
            if (QStringView(FText).mid(FPos).startsWith(close)) {
                FPos += int(close.size());
                return true;
            }
            ++FPos;
        }
        return false;
    }

    void skipBlanksAndComments(std::vector<Token>& tokens)
    {
        while (FPos < FSize) {
            QChar c = FText.at(FPos);
            if (c == u'\r' || c == u'\n') {
                newline();
            } else if (c == u' ' || c == u'\t' || c == u'\f' || c == u'\v') {
                ++FPos;
            } else if (c == u'/' && at(FPos + 1) == u'/') {
                while (FPos < FSize && !isLineBreak(FPos))
                    ++FPos;
            } else if (c == u'{' || (c == u'(' && at(FPos + 1) == u'*')) {
                const bool brace = c == u'{';
                const SourcePos start = here();
                const int open = brace ? 1 : 2;
                const bool directive = FDirectives && at(FPos + open) == u'$';
                FPos += open;
                const int bodyStart = FPos;
                if (!skipCommentBody(brace ? u"}" : u"*)")) {
                    error(start, QString::fromLatin1(lexmsg::UnterminatedComment));
                    return;
                }
                if (directive) {
                    Token token;
                    token.kind = Tok::Directive;
                    token.pos = start;
                    token.length = FPos - (start.pos - 1);
                    token.text = FText.mid(bodyStart + 1, FPos - (brace ? 1 : 2) - bodyStart - 1).trimmed();
                    tokens.push_back(std::move(token));
                }
            } else {
                return;
            }
        }
    }

    bool scanToken(Token& token)
    {
        const QChar c = FText.at(FPos);
        if (isIdentStart(c)) {
            const int start = FPos;
            while (FPos < FSize && isIdentPart(FText.at(FPos)))
                ++FPos;
            token.text = FText.mid(start, FPos - start);
            token.kind = keywordOf(token.text);
            return true;
        }
        if (isDigit(c))
            return scanNumber(token);
        if (c == u'$')
            return scanHex(token);
        if (c == u'\'' || c == u'#')
            return scanString(token);
        // symbols: the two-character ones first
        static const std::array<std::pair<const char16_t*, Tok>, 5> pairs{{
            {u":=", Tok::Assign},
            {u"<=", Tok::LessEqual},
            {u">=", Tok::GreaterEqual},
            {u"<>", Tok::NotEqual},
            {u"..", Tok::DotDot},
        }};
        for (const auto& [text, kind] : pairs) {
            if (c == QChar(text[0]) && at(FPos + 1) == QChar(text[1])) {
                token.kind = kind;
                FPos += 2;
                return true;
            }
        }
        for (const Spelling& s : kSymbols) {
            if (s.text[1] == 0 && c == QLatin1Char(s.text[0])) {
                token.kind = s.kind;
                ++FPos;
                return true;
            }
        }
        // Anything else is outside the dialect: report a run of such characters once.
        const SourcePos start = here();
        QString shown = c.unicode() < 32 ? QStringLiteral("#%1").arg(c.unicode()) : QString(c);
        if (c.isHighSurrogate() && FPos + 1 < FSize && FText.at(FPos + 1).isLowSurrogate())
            shown = FText.mid(FPos, 2);
        error(start, QString::fromLatin1(lexmsg::IllegalCharacter).arg(shown));
        ++FPos;
        while (FPos < FSize && !isStartOfSomething(FText.at(FPos)))
            ++FPos;
        return false;
    }

    static bool isStartOfSomething(QChar c)
    {
        ushort u = c.unicode();
        if (u <= 32)
            return true;
        if (u >= 127)
            return false;
        return QStringView(u"!\"%&?\\`|~}").indexOf(c) < 0;
    }

    bool scanNumber(Token& token)
    {
        const SourcePos start = here();
        const int begin = FPos;
        while (FPos < FSize && isDigit(FText.at(FPos)))
            ++FPos;
        bool isFloat = false;
        if (at(FPos) == u'.' && isDigit(at(FPos + 1))) {
            isFloat = true;
            ++FPos;
            while (FPos < FSize && isDigit(FText.at(FPos)))
                ++FPos;
        }
        QChar e = at(FPos);
        if (FPos < FSize && (e == u'e' || e == u'E')) {
            int p = FPos + 1;
            if (at(p) == u'+' || at(p) == u'-')
                ++p;
            if (isDigit(at(p))) {
                isFloat = true;
                FPos = p;
                while (FPos < FSize && isDigit(FText.at(FPos)))
                    ++FPos;
            }
        }
        const QByteArray digits = FText.mid(begin, FPos - begin).toLatin1();
        if (isFloat) {
            token.kind = Tok::FloatLiteral;
            long double value = 0;
            auto result = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
            if (result.ec != std::errc())
                value = std::numeric_limits<long double>::infinity();
            token.floatValue = value;
            return true;
        }
        token.kind = Tok::IntLiteral;
        quint64 value = 0;
        bool tooLarge = false;
        for (char d : digits) {
            const quint64 digit = quint64(d - '0');
            if (value > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10) {
                tooLarge = true;
                break;
            }
            value = value * 10 + digit;
        }
        if (tooLarge) {
            error(start, QString::fromLatin1(lexmsg::IntegerTooLarge));
            value = 0;
        }
        token.intValue = qint64(value);
        return true;
    }

    bool scanHex(Token& token)
    {
        const SourcePos start = here();
        ++FPos;
        quint64 value = 0;
        int significant = 0;
        const int begin = FPos;
        while (FPos < FSize) {
            const ushort u = FText.at(FPos).unicode();
            int digit = -1;
            if (u >= '0' && u <= '9')
                digit = u - '0';
            else if (u >= 'a' && u <= 'f')
                digit = u - 'a' + 10;
            else if (u >= 'A' && u <= 'F')
                digit = u - 'A' + 10;
            if (digit < 0)
                break;
            if (significant > 0 || digit > 0)
                ++significant;
            value = (value << 4) | quint64(digit);
            ++FPos;
        }
        token.kind = Tok::IntLiteral;
        if (FPos == begin) {
            error(start, QString::fromLatin1(lexmsg::InvalidNumber));
            return true;
        }
        if (significant > 16) {
            error(start, QString::fromLatin1(lexmsg::IntegerTooLarge));
            value = 0;
        }
        token.intValue = qint64(value);
        return true;
    }

    // 'text' and #n / #$hh, joined while they follow each other directly.
    bool scanString(Token& token)
    {
        token.kind = Tok::StringLiteral;
        QString value;
        while (FPos < FSize) {
            const QChar c = FText.at(FPos);
            if (c == u'\'') {
                const SourcePos start = here();
                ++FPos;
                bool closed = false;
                while (FPos < FSize && !isLineBreak(FPos)) {
                    const QChar d = FText.at(FPos);
                    if (d == u'\'') {
                        if (at(FPos + 1) == u'\'') {
                            value += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        closed = true;
                        break;
                    }
                    value += d;
                    ++FPos;
                }
                if (!closed) {
                    error(start, QString::fromLatin1(lexmsg::UnterminatedString));
                    break;
                }
            } else if (c == u'#') {
                const SourcePos start = here();
                ++FPos;
                quint32 code = 0;
                bool any = false;
                bool tooLarge = false;
                if (at(FPos) == u'$') {
                    ++FPos;
                    while (FPos < FSize) {
                        const ushort u = FText.at(FPos).unicode();
                        int digit = (u >= '0' && u <= '9') ? u - '0'
                                    : (u >= 'a' && u <= 'f') ? u - 'a' + 10
                                    : (u >= 'A' && u <= 'F') ? u - 'A' + 10
                                                             : -1;
                        if (digit < 0)
                            break;
                        any = true;
                        code = (code << 4) | quint32(digit);
                        tooLarge = tooLarge || code > 0xFFFF;
                        ++FPos;
                    }
                } else {
                    while (FPos < FSize && isDigit(FText.at(FPos))) {
                        any = true;
                        code = code * 10 + quint32(FText.at(FPos).unicode() - '0');
                        tooLarge = tooLarge || code > 0xFFFF;
                        ++FPos;
                    }
                }
                if (!any || tooLarge) {
                    error(start, QString::fromLatin1(lexmsg::InvalidCharCode));
                    continue;
                }
                value += QChar(char16_t(code));
            } else {
                break;
            }
        }
        token.text = value;
        return true;
    }

    const QString& FText;
    const int FSize;
    const int FFile;
    const bool FDirectives;
    const LexErrorSink& FError;
    int FPos = 0;
    int FRow = 1;
    int FLineStart = 0;
};

} // namespace

QString tokenSpelling(Tok kind)
{
    for (const Spelling& s : kSymbols)
        if (s.kind == kind)
            return QString::fromLatin1(s.text);
    for (const Spelling& s : kKeywords)
        if (s.kind == kind && kind != Tok::Eof)
            return QString::fromLatin1(s.text).toLower();
    return {};
}

QString describeToken(const Token& token)
{
    switch (token.kind) {
    case Tok::Eof:
        return QStringLiteral("end of file");
    case Tok::Identifier:
        return QStringLiteral("identifier '%1'").arg(token.text);
    case Tok::IntLiteral:
    case Tok::FloatLiteral:
        return QStringLiteral("number");
    case Tok::StringLiteral:
        return QStringLiteral("string constant");
    case Tok::Directive:
        return QStringLiteral("directive");
    default:
        return QLatin1Char('\'') + tokenSpelling(token.kind) + QLatin1Char('\'');
    }
}

std::vector<Token> lexText(const QString& text, int fileIndex, bool directives, const LexErrorSink& onError)
{
    return Scanner(text, fileIndex, directives, onError).run();
}

} // namespace pascal
