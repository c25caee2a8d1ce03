// Windows code pages by number (see Encoding.h): 1254 through the program's own codec, UTF-8 through Qt, the
// others through glibc's iconv. iconv refuses undefined bytes and unencodable characters; the converters
// below map those themselves, so that no conversion fails.

#include "Encoding.h"

#include <QHash>
#include <QtEndian>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <mutex>

namespace rtl {
namespace {

constexpr int kCodePageUtf8 = 65001;
constexpr int kCodePageAnsi = 1254;

bool isMultiByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

bool isListed(int codePage)
{
    return codePage == 874 || isMultiByte(codePage) || (codePage >= 1250 && codePage <= 1258) || codePage == kCodePageUtf8;
}

QByteArray iconvName(int codePage)
{
    return "CP" + QByteArray::number(codePage);
}

// One iconv conversion descriptor, closed with the object.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~IconvConverter()
    {
        if (valid())
            iconv_close(FHandle);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;
    bool valid() const { return FHandle != iconv_t(-1); }
    void reset() { iconv(FHandle, nullptr, nullptr, nullptr, nullptr); }
    // Converts as much of in as it can into out; returns 0 or the errno that stopped it.
    int run(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        size_t r = iconv(FHandle, const_cast<char**>(&in), &inLeft, &out, &outLeft);
        return r == size_t(-1) ? errno : 0;
    }
    int flush(char*& out, size_t& outLeft)
    {
        size_t r = iconv(FHandle, nullptr, nullptr, &out, &outLeft);
        return r == size_t(-1) ? errno : 0;
    }

private:
    iconv_t FHandle;
};

void appendUtf16Le(QString& out, const char* bytes, qsizetype count)
{
    for (qsizetype i = 0; i + 1 < count; i += 2)
        out.append(QChar(qFromLittleEndian<quint16>(bytes + i)));
}

QByteArray utf16Le(QStringView text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), bytes.data() + 2 * i);
    return bytes;
}

// A single-byte page: the character of every byte, and the byte of every character the page holds.
struct SingleBytePage {
    std::array<char16_t, 256> Chars{};
    QHash<char16_t, char> Bytes;
};

std::shared_ptr<const SingleBytePage> buildSingleBytePage(int codePage)
{
    IconvConverter cd("UTF-16LE", iconvName(codePage).constData());
    if (!cd.valid())
        return nullptr;
    auto page = std::make_shared<SingleBytePage>();
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        const char* inPtr = &in;
        size_t inLeft = 1;
        char buffer[16];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        cd.reset();
        // Some converters hold a base letter back until they know no combining mark follows: flush them.
        const bool ok = cd.run(inPtr, inLeft, out, outLeft) == 0 && cd.flush(out, outLeft) == 0;
        const qsizetype produced = out - buffer;
        page->Chars[b] = ok && produced == 2 ? qFromLittleEndian<quint16>(buffer) : char16_t(b);
    }
    // The first byte of a character wins (no page maps two bytes to one character, but stay stable).
    for (int b = 255; b >= 0; --b)
        page->Bytes.insert(page->Chars[b], char(b));
    return page;
}

// The table of a single-byte page, built once per page; null when the system has no converter for it.
std::shared_ptr<const SingleBytePage> singleBytePage(int codePage)
{
    static std::mutex mutex;
    static QHash<int, std::shared_ptr<const SingleBytePage>> pages;
    std::lock_guard lock(mutex);
    auto it = pages.find(codePage);
    if (it == pages.end())
        it = pages.insert(codePage, buildSingleBytePage(codePage));
    return it.value();
}

// Whether a multi-byte page's converter exists, asked once per page.
bool hasMultiBytePage(int codePage)
{
    static std::mutex mutex;
    static QHash<int, bool> known;
    std::lock_guard lock(mutex);
    auto it = known.find(codePage);
    if (it == known.end())
        it = known.insert(codePage, IconvConverter("UTF-16LE", iconvName(codePage).constData()).valid());
    return it.value();
}

QString decodeMultiByte(int codePage, QByteArrayView bytes)
{
    const QByteArray name = iconvName(codePage);
    IconvConverter cd("UTF-16LE", name.constData());
    IconvConverter single("UTF-16LE", name.constData());
    QString out;
    out.reserve(bytes.size());
    const char* in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char buffer[2048];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const int error = cd.run(in, inLeft, outPtr, outLeft);
        appendUtf16Le(out, buffer, outPtr - buffer);
        if (error == 0 || error == E2BIG)
            continue;
        // The byte at in starts no character. Alone, a lead byte is an incomplete sequence (EINVAL): the
        // sequence it starts is broken. Any other byte is one the page leaves undefined.
        const unsigned char b = static_cast<unsigned char>(*in);
        const char* probe = in;
        size_t probeLeft = 1;
        char probeBuffer[16];
        char* probeOut = probeBuffer;
        size_t probeOutLeft = sizeof probeBuffer;
        single.reset();
        const bool lead = single.run(probe, probeLeft, probeOut, probeOutLeft) == EINVAL;
        out.append(lead ? QChar(QChar::ReplacementCharacter) : QChar(char16_t(b)));
        ++in;
        --inLeft;
        cd.reset();
    }
    return out;
}

QByteArray encodeWithIconv(IconvConverter& cd, QStringView text)
{
    const QByteArray input = utf16Le(text);
    QByteArray out;
    out.reserve(text.size() * 2);
    const char* in = input.constData();
    size_t inLeft = size_t(input.size());
    char buffer[2048];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const int error = cd.run(in, inLeft, outPtr, outLeft);
        out.append(buffer, outPtr - buffer);
        if (error == 0 || error == E2BIG)
            continue;
        // A character the page lacks (EILSEQ), or a lone high surrogate at the end (EINVAL): one '?' for it.
        const qsizetype unit = (input.size() - qsizetype(inLeft)) / 2;
        const bool pair = unit + 1 < text.size() && text[unit].isHighSurrogate() && text[unit + 1].isLowSurrogate();
        const size_t skip = pair ? 4 : 2;
        out.append('?');
        in += std::min(skip, inLeft);
        inLeft -= std::min(skip, inLeft);
        cd.reset();
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    cd.flush(outPtr, outLeft);
    out.append(buffer, outPtr - buffer);
    return out;
}

QString decodeSingleByte(const SingleBytePage& page, QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(page.Chars[static_cast<unsigned char>(bytes[i])]);
    return out;
}

QByteArray encodeSingleByte(int codePage, const SingleBytePage& page, QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    std::unique_ptr<IconvConverter> composer; // for characters the page writes as a letter and a combining mark
    for (qsizetype i = 0; i < text.size(); ++i) {
        auto it = page.Bytes.constFind(text[i].unicode());
        if (it != page.Bytes.constEnd()) {
            out.append(it.value());
            continue;
        }
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (!composer)
            composer = std::make_unique<IconvConverter>(iconvName(codePage).constData(), "UTF-16LE");
        QByteArray bytes = composer->valid() ? encodeWithIconv(*composer, text.mid(i, length)) : QByteArray("?");
        out.append(bytes.isEmpty() ? QByteArray("?") : bytes);
        i += length - 1;
    }
    return out;
}

QString replaceLoneSurrogates(QStringView text)
{
    QString out = text.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out[i].isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (out[i].isSurrogate())
            out[i] = u'?';
    }
    return out;
}

} // namespace

bool isSupportedCodePage(int CodePage)
{
    if (CodePage == kCodePageAnsi || CodePage == kCodePageUtf8)
        return true;
    if (!isListed(CodePage))
        return false;
    return isMultiByte(CodePage) ? hasMultiBytePage(CodePage) : singleBytePage(CodePage) != nullptr;
}

QString fromCodePage(int CodePage, QByteArrayView bytes)
{
    if (CodePage == kCodePageUtf8)
        return QString::fromUtf8(bytes);
    if (CodePage != kCodePageAnsi && isSupportedCodePage(CodePage)) {
        if (isMultiByte(CodePage))
            return decodeMultiByte(CodePage, bytes);
        return decodeSingleByte(*singleBytePage(CodePage), bytes);
    }
    return fromCp1254(bytes);
}

QByteArray toCodePage(int CodePage, QStringView text)
{
    if (CodePage == kCodePageUtf8)
        return replaceLoneSurrogates(text).toUtf8();
    if (CodePage != kCodePageAnsi && isSupportedCodePage(CodePage)) {
        if (isMultiByte(CodePage)) {
            IconvConverter cd(iconvName(CodePage).constData(), "UTF-16LE");
            return encodeWithIconv(cd, text);
        }
        return encodeSingleByte(CodePage, *singleBytePage(CodePage), text);
    }
    return toCp1254(text);
}

} // namespace rtl
