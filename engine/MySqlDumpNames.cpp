#include "MySqlDumpNames.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

bool isBlank(uchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A byte of an unquoted name (letters, digits, "_", "$" and every character beyond ASCII).
bool isWordByte(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c >= 0x80;
}

// What an sql_mode the dump sets means for reading its text.
struct QuoteRules {
    bool BackslashEscapes = true; // off under NO_BACKSLASH_ESCAPES
    bool DoubleQuotedNames = false; // ANSI_QUOTES (also through the modes that include it)
};

QuoteRules rulesOfMode(const QByteArray& Mode)
{
    QuoteRules rules;
    for (const QByteArray& flag : Mode.toUpper().split(',')) {
        const QByteArray f = flag.trimmed();
        if (f == "NO_BACKSLASH_ESCAPES")
            rules.BackslashEscapes = false;
        else if (f == "ANSI_QUOTES" || f == "ANSI" || f == "ORACLE" || f == "DB2" || f == "MAXDB" || f == "MSSQL" ||
                 f == "POSTGRESQL")
            rules.DoubleQuotedNames = true;
    }
    return rules;
}

// One pass over a dump mapped at Text, writing the blanks through Fd.
class DumpNames {
public:
    DumpNames(const char* Text, size_t Size, const QByteArray& Name, int Fd)
        : FText(Text), FSize(Size), FName(Name), FFd(Fd)
    {
        bool digitsOnly = true;
        FNameBare = !Name.isEmpty();
        for (const char c : Name) {
            FNameBare = FNameBare && isWordByte(uchar(c));
            digitsOnly = digitsOnly && c >= '0' && c <= '9';
        }
        FNameBare = FNameBare && !digitsOnly; // "123.t" is a number and a name
        FNext.fill(kUnknown);
        setStops();
    }

    int run()
    {
        for (size_t p = 0; p < FSize && FError == 0;) {
            p = skipBlanks(p);
            if (p >= FSize)
                break;
            if (const size_t end = delimiterCommandEnd(p); end != 0) {
                p = end;
            } else if (const size_t comment = commentEnd(p); comment != 0) {
                p = comment;
            } else {
                p = statement(p);
            }
        }
        return FError;
    }

private:
    static constexpr size_t kUnknown = std::numeric_limits<size_t>::max();

    enum class Kind { Unknown, Create, Alter, Set, Other };
    struct Mention {
        size_t At = 0, Length = 0;
        bool Certain = false;
    };

    void setStops()
    {
        FStop.fill(false);
        for (const char c : {'\'', '"', '`', '/', '-', '#', FDelimiter.at(0)})
            FStop[uchar(c)] = true;
    }

    size_t skipBlanks(size_t p) const
    {
        while (p < FSize && isBlank(uchar(FText[p])))
            ++p;
        return p;
    }

    bool at(size_t p, const char* Literal, size_t Length) const
    {
        return p + Length <= FSize && std::memcmp(FText + p, Literal, Length) == 0;
    }

    bool atWord(size_t p, const char* Upper) const
    {
        const size_t length = std::strlen(Upper);
        if (p + length > FSize)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::toupper(uchar(FText[p + i])) != Upper[i])
                return false;
        return p + length == FSize || !isWordByte(uchar(FText[p + length]));
    }

    size_t lineEnd(size_t p) const
    {
        const void* found = p < FSize ? std::memchr(FText + p, '\n', FSize - p) : nullptr;
        return found ? size_t(static_cast<const char*>(found) - FText) + 1 : FSize;
    }

    // The next C from From on (FSize when there is none), remembered per character so that text full of escapes
    // is searched once.
    size_t next(char C, size_t From)
    {
        if (From >= FSize)
            return FSize;
        size_t& found = FNext[C == '\'' ? 0 : C == '"' ? 1 : C == '`' ? 2 : 3];
        if (found == kUnknown || found < From) {
            const void* hit = std::memchr(FText + From, C, FSize - From);
            found = hit ? size_t(static_cast<const char*>(hit) - FText) : FSize;
        }
        return found;
    }

    // The end of the quoted text that opens at P with its quote Q ('', "" or `` inside; a backslash escapes the
    // next character in strings unless the mode says otherwise); the dump's end when it is not closed (Closed
    // false).
    size_t quotedEnd(size_t P, char Q, bool Escapes, bool* Closed = nullptr)
    {
        if (Closed)
            *Closed = false;
        for (size_t from = P + 1;;) {
            const size_t quote = next(Q, from);
            if (Escapes) {
                if (const size_t backslash = next('\\', from); backslash < quote) {
                    from = backslash + 2;
                    continue;
                }
            }
            if (quote >= FSize)
                return FSize;
            if (quote + 1 < FSize && FText[quote + 1] == Q) {
                from = quote + 2;
                continue;
            }
            if (Closed)
                *Closed = true;
            return quote + 1;
        }
    }

    // The client's "DELIMITER x" line at P (the first thing on its line): its end, after taking x; else 0.
    size_t delimiterCommandEnd(size_t P)
    {
        for (size_t b = P; b > 0 && FText[b - 1] != '\n'; --b)
            if (!isBlank(uchar(FText[b - 1])))
                return 0;
        if (!atWord(P, "DELIMITER"))
            return 0;
        const size_t end = lineEnd(P);
        size_t from = skipBlanks(P + 9), to = from;
        while (to < end && !isBlank(uchar(FText[to])))
            ++to;
        if (to > from) {
            FDelimiter = QByteArray(FText + from, qsizetype(to - from));
            setStops();
        }
        return end;
    }

    // A comment at P ("-- ", "#", "/* */", but not the versioned "/*!" whose text the server runs): its end; else 0.
    size_t commentEnd(size_t P) const
    {
        const uchar c = uchar(FText[P]);
        if (c == '#' || (c == '-' && P + 1 < FSize && FText[P + 1] == '-' &&
                         (P + 2 == FSize || uchar(FText[P + 2]) <= ' ')))
            return lineEnd(P);
        if (c == '/' && P + 1 < FSize && FText[P + 1] == '*' && !at(P + 2, "!", 1) && !at(P + 2, "M!", 2)) {
            const void* close = P + 2 < FSize ? ::memmem(FText + P + 2, FSize - P - 2, "*/", 2) : nullptr;
            return close ? size_t(static_cast<const char*>(close) - FText) + 2 : FSize;
        }
        return 0;
    }

    // The opening "/*!12345" or "/*M!12345" of text the server runs at P: its end; else 0.
    size_t versionedEnd(size_t P) const
    {
        size_t p = at(P, "/*!", 3) ? P + 3 : at(P, "/*M!", 4) ? P + 4 : 0;
        while (p != 0 && p < FSize && FText[p] >= '0' && FText[p] <= '9')
            ++p;
        return p;
    }

    // The end of the name at P (quoted or bare) and its text; P when no name starts there.
    size_t nameEnd(size_t P, QByteArray* Value)
    {
        if (P >= FSize)
            return P;
        const char c = FText[P];
        if (c == '`' || (c == '"' && FRules.DoubleQuotedNames)) {
            bool closed = false;
            const size_t end = quotedEnd(P, c, false, &closed);
            if (Value) {
                const char pair[2] = {c, c};
                *Value = QByteArray(FText + P + 1, qsizetype(end - P - (closed ? 2 : 1)))
                             .replace(QByteArray(pair, 2), QByteArray(1, c));
            }
            return end;
        }
        size_t end = P;
        while (end < FSize && isWordByte(uchar(FText[end])))
            ++end;
        if (Value)
            *Value = QByteArray(FText + P, qsizetype(end - P));
        return end;
    }

    // Sets the quote rules from a SET statement of sql_mode (to a text, or back to what a variable saved).
    void readModeStatement(size_t Begin, size_t End)
    {
        if (End - Begin > 65536)
            return;
        const QByteArray text(FText + Begin, qsizetype(End - Begin));
        static const QRegularExpression saved(QStringLiteral("@(\\w+)\\s*=\\s*@@sql_mode\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression set(QStringLiteral("(?<![\\w@])sql_mode\\s*=\\s*(?:'([^']*)'|@(\\w+))"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QString statement = QString::fromLatin1(text);
        for (auto it = saved.globalMatch(statement); it.hasNext();)
            FSaved.insert(it.next().captured(1).toLower(), FRules);
        for (auto it = set.globalMatch(statement); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            FRules = m.capturedLength(2) > 0 ? FSaved.value(m.captured(2).toLower(), QuoteRules{})
                                             : rulesOfMode(m.captured(1).toLatin1());
        }
    }

    void blank(const Mention& M)
    {
        const QByteArray blanks(qsizetype(M.Length), ' ');
        for (size_t written = 0; written < M.Length && FError == 0;) {
            const ssize_t n = ::pwrite(FFd, blanks.constData() + written, M.Length - written, off_t(M.At + written));
            if (n < 0 && errno != EINTR)
                FError = errno;
            else if (n == 0)
                FError = EIO;
            else if (n > 0)
                written += size_t(n);
        }
    }

    // The statement that begins at Begin, to its delimiter: its end.
    size_t statement(size_t Begin)
    {
        Kind kind = Kind::Unknown;
        int words = 0;            // the names read so far
        char before = 0;          // the last character that is no blank or comment ('w' after a name)
        QByteArray lastWord;      // the last bare name, in capitals
        bool otherUse = false;    // the statement uses the database's name for something else
        std::vector<Mention> mentions;
        size_t p = Begin;
        while (p < FSize) {
            // Rows and settings: only their end is looked for.
            if (kind == Kind::Other || kind == Kind::Set) {
                while (p < FSize && !FStop[uchar(FText[p])])
                    ++p;
                if (p >= FSize)
                    break;
            }
            if (at(p, FDelimiter.constData(), size_t(FDelimiter.size()))) {
                p += size_t(FDelimiter.size());
                break;
            }
            const char c = FText[p];
            if (const size_t comment = commentEnd(p); comment != 0) {
                p = comment;
            } else if (const size_t versioned = versionedEnd(p); versioned != 0) {
                p = versioned;
            } else if (c == '\'' || (c == '"' && !FRules.DoubleQuotedNames)) {
                p = quotedEnd(p, c, FRules.BackslashEscapes);
                before = '\'';
            } else if (c == '`' || c == '"' || isWordByte(uchar(c))) {
                QByteArray value;
                const size_t end = nameEnd(p, &value);
                const bool bare = c != '`' && c != '"';
                if (++words == 1) {
                    const QByteArray first = value.toUpper();
                    kind = !bare ? Kind::Other
                           : first == "CREATE" ? Kind::Create
                           : first == "ALTER"  ? Kind::Alter
                           : first == "SET"    ? Kind::Set
                                               : Kind::Other;
                } else if (kind == Kind::Alter && words == 2 && !(bare && (value.toUpper() == "DATABASE" ||
                                                                          value.toUpper() == "SCHEMA"))) {
                    kind = Kind::Other;
                } else if (kind == Kind::Alter && words == 3) {
                    const size_t after = skipBlanks(end);
                    // mysqldump quotes the name: a bare word there is the statement's own ("CHARACTER SET").
                    if (value == FName && !bare && (after >= FSize || FText[after] != '.'))
                        mentions.push_back({p, end - p, true});
                    kind = Kind::Other;
                } else if (kind == Kind::Create && value == FName && (!bare || FNameBare)) {
                    mentionAt(p, end, before, lastWord, otherUse, mentions);
                }
                lastWord = bare ? value.toUpper() : QByteArray();
                before = 'w';
                p = end;
            } else {
                if (!isBlank(uchar(c)))
                    before = c;
                ++p;
            }
        }
        if (kind == Kind::Set)
            readModeStatement(Begin, p);
        for (const Mention& m : mentions)
            if (m.Certain || !otherUse)
                blank(m);
        return p;
    }

    // The database's name from Begin to End in a CREATE statement, after Before (and the name LastWord): a
    // qualifier (kept in Mentions), or another use of the name.
    void mentionAt(size_t Begin, size_t End, char Before, const QByteArray& LastWord, bool& OtherUse,
                   std::vector<Mention>& Mentions)
    {
        const size_t dot = skipBlanks(End);
        const bool account = (Begin > 0 && FText[Begin - 1] == '@') || (dot < FSize && FText[dot] == '@');
        if (account)
            return; // an account of that name
        if (Before == '.') {
            OtherUse = true; // a table or column of that name
            return;
        }
        if (dot >= FSize || FText[dot] != '.') {
            if (LastWord != "DATABASE" && LastWord != "SCHEMA")
                OtherUse = true;
            return;
        }
        // What follows the qualified name: another dot or a call make it a database's name for certain.
        const size_t second = skipBlanks(dot + 1);
        const size_t secondEnd = nameEnd(second, nullptr);
        const size_t after = skipBlanks(secondEnd);
        const bool certain = secondEnd > second && after < FSize && (FText[after] == '.' || FText[after] == '(');
        Mentions.push_back({Begin, dot + 1 - Begin, certain});
    }

    const char* const FText;
    const size_t FSize;
    const QByteArray FName;
    const int FFd;
    bool FNameBare = false;
    QByteArray FDelimiter = ";";
    QuoteRules FRules;
    QHash<QString, QuoteRules> FSaved;
    std::array<size_t, 4> FNext{};
    // The bytes at which a row or setting statement must be looked at: quotes, comments and the delimiter.
    std::array<bool, 256> FStop{};
    int FError = 0;
};

} // namespace

int UnnameDumpDatabase(const QString& Dump, const QString& Database)
{
    const int fd = ::open(QFile::encodeName(Dump).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        const int error = st.st_size == 0 ? 0 : errno;
        ::close(fd);
        return error;
    }
    const size_t size = size_t(st.st_size);
    // Mapped with its page tables filled at once: a dump is read through end to end.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::madvise(mapped, size, MADV_SEQUENTIAL);
    DumpNames names(static_cast<const char*>(mapped), size, Database.toUtf8(), fd);
    int error = names.run();
    ::munmap(mapped, size);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace engine
