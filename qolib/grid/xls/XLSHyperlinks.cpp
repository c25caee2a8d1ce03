#include "XLSHyperlinks.h"

#include "EasyStream.h"
#include "XLSBase.h"
#include "XLSStrings.h"

#include <QUuid>

namespace {

const QUuid kStdLinkClsid(0x79EAC9D0, 0xBAF9, 0x11CE, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B);
const QUuid kUrlMonikerClsid(0x79EAC9E0, 0xBAF9, 0x11CE, 0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B);
const QUuid kFileMonikerClsid(0x00000303, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

constexpr quint32 kHlHasMoniker = 0x01;
constexpr quint32 kHlSiteGaveDisplayName = 0x04;
constexpr quint32 kHlHasLocation = 0x08;
constexpr quint32 kHlHasDisplayName = 0x10;
constexpr quint32 kHlHasFrameName = 0x80;
constexpr quint32 kHlMonikerSavedAsString = 0x100;

[[noreturn]] void hlinkInvalid()
{
    throw EXLSError(EXLS_INVALIDHLINK);
}

TCellHyperlinkType hlinkDetectType(const QString& AText)
{
    const QString lower = WideLowerCase(AText);
    if (lower.contains(u'!'))
        return hltCurrentWorkbook;
    if (lower.startsWith(QStringLiteral("\\\\")))
        return hltUNC;
    if (lower.startsWith(QStringLiteral("http")) || lower.contains(u'@')
        || (!lower.contains(u':') && !lower.contains(u'\\')))
        return hltURL;
    return hltFile;
}

quint32 hlinkReadDWord(TEasyStream& S)
{
    quint32 v = 0;
    if (!S.ReadDWord(v))
        hlinkInvalid();
    return v;
}

QByteArray hlinkReadBytes(TEasyStream& S, quint64 ACount)
{
    QByteArray b;
    if (ACount > quint64(S.ReadableSize()) || !S.ReadString(b, qint64(ACount)))
        hlinkInvalid();
    return b;
}

QString hlinkCutAtZero(const QString& S)
{
    const qsizetype zero = S.indexOf(QChar(0));
    return zero < 0 ? S : S.left(zero);
}

// A character count and that many UTF-16 units.
QString hlinkReadCountedString(TEasyStream& S)
{
    const quint32 count = hlinkReadDWord(S);
    return hlinkCutAtZero(BytesToWide(hlinkReadBytes(S, quint64(count) * 2)));
}

} // namespace

QByteArray BuildHyperlinkData(const QString& ALinkText, TCellHyperlinkType AType)
{
    const TCellHyperlinkType type = AType == hltAuto ? hlinkDetectType(ALinkText) : AType;
    quint32 flags = 0;
    switch (type) {
    case hltURL: flags = 0x03; break;
    case hltFile: flags = ALinkText.contains(u':') ? 0x03 : 0x01; break;
    case hltUNC: flags = 0x103; break;
    default: flags = 0x08; break;
    }
    const QByteArray text = WideToBytes(ALinkText);
    TEasyStream s;
    // Class identifiers are stored with their first three fields little-endian.
    auto writeClsid = [&s](const QUuid& Id) {
        s.WriteDWord(Id.data1);
        s.WriteWord(Id.data2);
        s.WriteWord(Id.data3);
        s.WriteBytes(Id.data4, 8);
    };
    writeClsid(kStdLinkClsid);
    s.WriteDWord(2);
    s.WriteDWord(flags);
    switch (type) {
    case hltURL:
        writeClsid(kUrlMonikerClsid);
        s.WriteDWord(quint32(text.size() + 2));
        s.WriteBytes(text);
        s.WriteWord(0);
        break;
    case hltFile:
        writeClsid(kFileMonikerClsid);
        s.WriteWord(0);
        s.WriteDWord(1);
        s.WriteByte(0);
        s.WriteDWord(0xDEADFFFF);
        s.WriteBytes(QByteArray(20, '\0'));
        s.WriteDWord(quint32(text.size() + 6));
        s.WriteDWord(quint32(text.size()));
        s.WriteWord(3);
        s.WriteBytes(text);
        break;
    default:
        s.WriteDWord(quint32(ALinkText.size() + 1));
        s.WriteBytes(text);
        s.WriteWord(0);
        break;
    }
    return s.Data();
}

THyperlinkData ParseHyperlinkData(const QByteArray& AData)
{
    if (AData.size() < 32)
        hlinkInvalid();
    TEasyStream s(AData);
    THyperlinkData d;
    s.ReadWord(d.FirstRow);
    s.ReadWord(d.LastRow);
    s.ReadWord(d.FirstColumn);
    s.ReadWord(d.LastColumn);
    s.SetPosition(28);
    const quint32 flags = hlinkReadDWord(s);
    d.LinkType = (flags & kHlMonikerSavedAsString) ? hltUNC : (flags & kHlHasMoniker) ? hltURL : hltCurrentWorkbook;
    if ((flags & kHlSiteGaveDisplayName) && (flags & kHlHasDisplayName))
        hlinkReadCountedString(s);
    if (flags & kHlHasFrameName)
        hlinkReadCountedString(s);
    if (d.LinkType == hltURL) {
        const QByteArray id = hlinkReadBytes(s, 16);
        TEasyStream idStream(id);
        quint32 d1 = 0;
        quint16 d2 = 0, d3 = 0;
        idStream.ReadDWord(d1);
        idStream.ReadWord(d2);
        idStream.ReadWord(d3);
        const QUuid clsid(d1, d2, d3, uchar(id[8]), uchar(id[9]), uchar(id[10]), uchar(id[11]), uchar(id[12]),
                          uchar(id[13]), uchar(id[14]), uchar(id[15]));
        if (clsid == kFileMonikerClsid) {
            d.LinkType = hltFile;
            hlinkReadBytes(s, 2);
            const quint32 ansiLength = hlinkReadDWord(s);
            QByteArray ansi = hlinkReadBytes(s, ansiLength);
            const qsizetype zero = ansi.indexOf('\0');
            if (zero >= 0)
                ansi.truncate(zero);
            const QString ansiPath = AnsiToWide(ansi);
            hlinkReadBytes(s, 24);
            const quint32 wideSize = hlinkReadDWord(s);
            if (wideSize != 0) {
                const quint32 wideBytes = hlinkReadDWord(s);
                hlinkReadBytes(s, 2);
                const QString widePath = BytesToWide(hlinkReadBytes(s, wideBytes));
                d.LinkText = widePath.size() < ansiPath.size() ? ansiPath : widePath;
            } else {
                d.LinkText = ansiPath;
            }
        } else if (clsid == kUrlMonikerClsid) {
            const quint32 length = hlinkReadDWord(s);
            d.LinkText = hlinkCutAtZero(BytesToWide(hlinkReadBytes(s, length)));
        } else {
            hlinkInvalid();
        }
    } else if (d.LinkType == hltUNC || (flags & kHlHasLocation)) {
        d.LinkText = hlinkReadCountedString(s);
    }
    return d;
}
