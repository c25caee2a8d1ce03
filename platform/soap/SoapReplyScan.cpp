#include "SoapReplyScan.h"

#include "SoapErrors.h"
#include "SoapReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace soap {

namespace {

using Clock = std::chrono::steady_clock;

// The reply as code units of Width bytes (1: UTF-8 and the ASCII-based code pages; 2: UTF-16; 4: UTF-32).
template <int Width, bool BigEndian>
struct Units {
    static constexpr int kWidth = Width;
    const uchar* bytes;
    qsizetype size; // in units

    char32_t operator[](qsizetype i) const
    {
        const uchar* u = bytes + i * Width;
        if constexpr (Width == 1)
            return u[0];
        else if constexpr (Width == 2)
            return BigEndian ? char32_t(u[0] << 8 | u[1]) : char32_t(u[1] << 8 | u[0]);
        else
            return BigEndian ? char32_t(u[0]) << 24 | char32_t(u[1] << 16 | u[2] << 8 | u[3])
                             : char32_t(u[3]) << 24 | char32_t(u[2] << 16 | u[1] << 8 | u[0]);
    }
};

bool isXmlSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Encoding names whose bytes are ASCII's for the characters the scan follows, by the code unit width they
// need. Names compare without case.
bool encodingFollowed(const QByteArray& declared, int width, bool bigEndian)
{
    const QByteArray name = declared.toLower();
    if (width == 2)
        return name == "utf-16" || name == (bigEndian ? "utf-16be" : "utf-16le");
    if (width == 4)
        return name == "utf-32" || name == (bigEndian ? "utf-32be" : "utf-32le");
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii" ||
           name.startsWith("iso-8859-") || name.startsWith("iso8859-") || name.startsWith("iso_8859-") ||
           name.startsWith("windows-125") || name.startsWith("cp125") || name == "latin1" || name == "latin-1";
}

template <class U>
class ReplyScanner {
public:
    ReplyScanner(U units, qsizetype start, int width, bool bigEndian, Clock::time_point deadline)
        : FUnits(units), FAt(start), FStart(start), FWidth(width), FBigEndian(bigEndian), FDeadline(deadline)
    {
    }

    // Scans to the end, or to the end of the first start tag when firstOnly (returning the unit after it; -1
    // when a DOCTYPE comes first or there is no start tag).
    qsizetype scan(bool firstOnly)
    {
        qsizetype checkedAt = FAt;
        checkDeadline();
        while (skipTo('<')) {
            if (FAt - checkedAt >= (qsizetype(1) << 20)) {
                checkedAt = FAt;
                checkDeadline();
            }
            const qsizetype open = FAt++;
            const char32_t c = at(FAt);
            if (c == '!') {
                if (startsWith(FAt + 1, "--"))
                    skipPast(FAt + 3, "-->");
                else if (startsWith(FAt + 1, "[CDATA["))
                    skipPast(FAt + 8, "]]>");
                else if (startsWith(FAt + 1, "DOCTYPE")) {
                    if (firstOnly)
                        return -1;
                    fail(QStringLiteral("The reply holds a DOCTYPE"));
                } else
                    skipPast(FAt, ">"); // not XML: the reader stops here
            } else if (c == '?') {
                const qsizetype target = FAt + 1;
                skipPast(target, "?>");
                if (open == FStart && startsWith(target, "xml") && isXmlSpace(at(target + 3)))
                    checkDeclaration(target + 3, FAt - 2);
            } else if (c == '/') {
                skipPast(FAt, ">");
                if (!FScopes.empty()) { // else not XML: the reader stops here
                    FInScope -= FScopes.back();
                    FScopes.pop_back();
                }
            } else {
                startTag(open);
                if (firstOnly)
                    return FAt;
            }
        }
        return -1;
    }

private:
    void checkDeadline() const
    {
        if (Clock::now() >= FDeadline)
            throw ESoapTransportError(QStringLiteral("The call timed out"));
    }

    char32_t at(qsizetype i) const { return i < FUnits.size ? FUnits[i] : char32_t(0); }

    bool startsWith(qsizetype i, const char* text) const
    {
        for (; *text; ++text, ++i)
            if (at(i) != char32_t(uchar(*text)))
                return false;
        return true;
    }

    // Moves to the next c before end (counting lines on the way); false, at end, when there is none.
    bool skipTo(char32_t c, qsizetype end)
    {
        if (FAt >= end)
            return false;
        if constexpr (U::kWidth == 1) {
            // Bytes: the library's search and count, several times as fast as a loop over them.
            const uchar* from = FUnits.bytes + FAt;
            const auto* hit = static_cast<const uchar*>(std::memchr(from, int(c), std::size_t(end - FAt)));
            const uchar* to = hit ? hit : FUnits.bytes + end;
            FLine += std::count(from, to, uchar('\n'));
            FAt = to - FUnits.bytes;
            return hit != nullptr;
        } else {
            for (; FAt < end; ++FAt) {
                const char32_t u = FUnits[FAt];
                if (u == c)
                    return true;
                if (u == '\n')
                    ++FLine;
            }
            return false;
        }
    }
    bool skipTo(char32_t c) { return skipTo(c, FUnits.size); }

    // Moves from i past the next text (to the end when there is none).
    void skipPast(qsizetype i, const char* text)
    {
        FAt = i;
        while (skipTo(char32_t(uchar(text[0])))) {
            if (startsWith(FAt, text)) {
                FAt += qsizetype(qstrlen(text));
                return;
            }
            ++FAt;
        }
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw ESoapMessageError(QStringLiteral("%1 (line %2)").arg(what).arg(FLine));
    }

    // A start tag from its '<' at open: counts its attributes and namespace declarations, to just after its '>'.
    void startTag(qsizetype open)
    {
        const qint64 line = FLine;
        if (FScopes.size() >= std::size_t(kMaxElementDepth))
            fail(QStringLiteral("The reply nests deeper than %1 elements").arg(kMaxElementDepth));
        const qsizetype limit = open + kMaxStartTagBytes / FWidth; // the last unit the tag may take
        auto tooLong = [&] {
            FLine = line;
            fail(QStringLiteral("The reply has a start tag longer than %1 KiB").arg(kMaxStartTagBytes / 1024));
        };
        int attributes = 0, declarations = 0;
        bool empty = false;
        while (FAt < FUnits.size) {
            if (FAt > limit)
                tooLong();
            const char32_t c = FUnits[FAt];
            if (c == '>') {
                ++FAt;
                break;
            }
            if (c == '/' && at(FAt + 1) == '>') {
                FAt += 2;
                empty = true;
                break;
            }
            if (isXmlSpace(c) || c == '/') {
                if (c == '\n')
                    ++FLine;
                ++FAt;
                continue;
            }
            // The element's name, or an attribute: its name, '=' and its quoted value.
            const qsizetype name = FAt;
            while (FAt < FUnits.size && FAt <= limit && !isXmlSpace(at(FAt)) && at(FAt) != '=' && at(FAt) != '>' &&
                   at(FAt) != '/')
                ++FAt;
            const qsizetype nameEnd = FAt;
            while (isXmlSpace(at(FAt)) && FAt <= limit)
                FLine += at(FAt++) == '\n';
            if (at(FAt) != '=')
                continue;
            ++FAt;
            while (isXmlSpace(at(FAt)) && FAt <= limit)
                FLine += at(FAt++) == '\n';
            const char32_t quote = at(FAt);
            if (quote != '"' && quote != '\'')
                continue; // not XML: the reader stops here
            ++FAt;
            if (!skipTo(quote, std::min(FUnits.size, limit + 1))) {
                if (FAt > limit)
                    tooLong();
                break; // the end within the value: not XML
            }
            ++FAt;
            const bool declaration = startsWith(name, "xmlns") && (nameEnd == name + 5 || at(name + 5) == ':');
            if (declaration && FInScope + ++declarations > kMaxNamespacesInScope) {
                FLine = line;
                fail(QStringLiteral("The reply declares more than %1 namespaces in scope").arg(kMaxNamespacesInScope));
            }
            if (!declaration && ++attributes > kMaxAttributesPerElement) {
                FLine = line;
                fail(QStringLiteral("The reply has a start tag with more than %1 attributes")
                         .arg(kMaxAttributesPerElement));
            }
        }
        if (!empty) {
            FScopes.push_back(declarations);
            FInScope += declarations;
        }
    }

    // The XML declaration's pseudo-attributes, from `from` to the '?' of its "?>" at `to`: an encoding the scan
    // cannot follow is refused.
    void checkDeclaration(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i + 8 < to; ++i) {
            if (!startsWith(i, "encoding") || !isXmlSpace(at(i - 1)))
                continue;
            i += 8;
            while (i < to && (isXmlSpace(at(i)) || at(i) == '='))
                ++i;
            const char32_t quote = at(i);
            QByteArray name;
            for (++i; i < to && at(i) != quote; ++i)
                name += at(i) < 0x80 ? char(at(i)) : '?';
            if (!encodingFollowed(name, FWidth, FBigEndian))
                fail(QStringLiteral("The reply's XML declaration names an encoding the layer does not read"));
            return;
        }
    }

    const U FUnits;
    qsizetype FAt;
    const qsizetype FStart;
    const int FWidth;
    const bool FBigEndian;
    const Clock::time_point FDeadline;
    qint64 FLine = 1;
    std::vector<int> FScopes; // the namespace declarations of each open element
    int FInScope = 0;
};

template <int Width, bool BigEndian>
qsizetype scanAs(const QByteArray& reply, int bom, Clock::time_point deadline, bool firstOnly)
{
    const Units<Width, BigEndian> units{reinterpret_cast<const uchar*>(reply.constData()), reply.size() / Width};
    const qsizetype end =
        ReplyScanner<Units<Width, BigEndian>>(units, bom / Width, Width, BigEndian, deadline).scan(firstOnly);
    return end < 0 ? -1 : end * Width;
}

// Scans reply in the code units the XML reader will read it in: a byte-order mark, else the first character
// '<' in UTF-32 or UTF-16, else bytes.
qsizetype scanEncoded(const QByteArray& reply, Clock::time_point deadline, bool firstOnly)
{
    struct Form {
        const char* start;
        int size;
        int width;
        bool bigEndian;
        int mark; // the bytes of the byte-order mark (0: the start is the first character)
    };
    static const Form forms[] = {
        {"\xEF\xBB\xBF", 3, 1, false, 3}, {"\xFF\xFE\0\0", 4, 4, false, 4}, {"\0\0\xFE\xFF", 4, 4, true, 4},
        {"\xFE\xFF", 2, 2, true, 2},       {"\xFF\xFE", 2, 2, false, 2},       {"<\0\0\0", 4, 4, false, 0},
        {"\0\0\0<", 4, 4, true, 0},       {"<\0", 2, 2, false, 0},             {"\0<", 2, 2, true, 0},
    };
    Form form{"", 0, 1, false, 0};
    for (const Form& f : forms)
        if (reply.size() >= f.size && std::memcmp(reply.constData(), f.start, std::size_t(f.size)) == 0) {
            form = f;
            break;
        }
    switch (form.width * (form.bigEndian ? -1 : 1)) {
    case 2: return scanAs<2, false>(reply, form.mark, deadline, firstOnly);
    case -2: return scanAs<2, true>(reply, form.mark, deadline, firstOnly);
    case 4: return scanAs<4, false>(reply, form.mark, deadline, firstOnly);
    case -4: return scanAs<4, true>(reply, form.mark, deadline, firstOnly);
    default: return scanAs<1, false>(reply, form.mark, deadline, firstOnly);
    }
}

} // namespace

void scanReply(const QByteArray& reply, std::chrono::steady_clock::time_point deadline)
{
    scanEncoded(reply, deadline, false);
}

qsizetype firstStartTagEnd(const QByteArray& reply)
{
    return scanEncoded(reply, Clock::time_point::max(), true);
}

} // namespace soap
