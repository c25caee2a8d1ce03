#include "XLSStrings.h"

#include "Encoding.h"
#include "SysUtils.h"
#include "XLSBase.h"

#include <QtEndian>
#include <algorithm>

namespace {

QString codePageText(const QByteArray& S)
{
    return rtl::fromCodePage(XLSCodePage(), S);
}

QByteArray codePageBytes(QStringView S)
{
    return rtl::toCodePage(XLSCodePage(), S);
}

const QByteArray kMarker("\xFF\x00\xFF\x63", 4);

// One segment of a packed string: where it starts and ends (past its closing marker), its key and value.
struct PackedSegment {
    qsizetype Start = 0;
    qsizetype End = 0;
    qsizetype ValueStart = 0;
    QByteArray Key;
    bool Closed = false;
};

// Walks the segments from From; false at the end or where the string is not a segment.
bool nextPackedSegment(const QByteArray& Packed, qsizetype From, PackedSegment& S)
{
    if (From >= Packed.size() || !QByteArrayView(Packed).sliced(From).startsWith(kMarker))
        return false;
    const qsizetype keyEnd = Packed.indexOf(kMarker, From + kMarker.size());
    if (keyEnd < 0)
        return false;
    S.Start = From;
    S.Key = Packed.mid(From + kMarker.size(), keyEnd - From - kMarker.size());
    S.ValueStart = keyEnd + kMarker.size();
    const qsizetype valueEnd = Packed.indexOf(kMarker, S.ValueStart);
    S.Closed = valueEnd >= 0;
    S.End = S.Closed ? valueEnd + kMarker.size() : Packed.size();
    return true;
}

} // namespace

int AnsiToWideBuf(const QByteArray& S, char16_t* Buffer, int BufferLength)
{
    if (BufferLength < 1)
        return 0;
    const QString text = codePageText(S);
    const int count = int(std::min<qsizetype>(text.size(), BufferLength - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), count, Buffer);
    Buffer[count] = 0;
    return count;
}

void WideCharsToAnsi(const QChar* Chars, int Count, QByteArray& S)
{
    S = Count > 0 ? codePageBytes(QStringView(Chars, Count)) : QByteArray();
}

QByteArray WidenBytes(const QByteArray& S)
{
    QByteArray out(S.size() * 2, '\0');
    for (qsizetype i = 0; i < S.size(); ++i)
        out[2 * i] = S[i];
    return out;
}

bool IsLowByteOnly(const QByteArray& Image)
{
    const qsizetype units = Image.size() / 2;
    for (qsizetype i = 0; i + 1 < units; ++i)
        if (Image[2 * i + 1] != '\0')
            return false;
    return true;
}

QByteArray AnsiToBiffString(const QByteArray& S)
{
    const QString text = codePageText(S);
    const bool narrow = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    QByteArray out;
    out.reserve(1 + text.size() * (narrow ? 1 : 2));
    out.append(char(narrow ? 0x00 : 0x01));
    if (narrow) {
        for (QChar c : text)
            out.append(char(c.unicode()));
    } else {
        out.append(WideToBytes(text));
    }
    return out;
}

int XLSCharsThatFit(const QByteArray& Chars, qint64 At, int CharSize, int Count, int Fit)
{
    int n = qMax(0, qMin(Count, Fit));
    const auto unit = [&](int Index) { return QChar(qFromLittleEndian<quint16>(Chars.constData() + At + 2 * Index)); };
    if (CharSize == 2 && n > 0 && n < Count && unit(n - 1).isHighSurrogate())
        --n;
    return n;
}

QString XLSTextCut(const QString& Text, int MaxChars)
{
    if (Text.size() <= MaxChars)
        return Text;
    if (MaxChars <= 0)
        return QString();
    return Text.left(Text.at(MaxChars - 1).isHighSurrogate() ? MaxChars - 1 : MaxChars);
}

QString XLSCellText(const QString& Text)
{
    return XLSTextCut(Text, kXLSMaxCellText);
}

QByteArray WideToBytes(const QString& S)
{
    QByteArray out(S.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < S.size(); ++i)
        qToLittleEndian<quint16>(S[i].unicode(), out.data() + 2 * i);
    return out;
}

void BiffStringToWide(const QByteArray& Image, QString& Result)
{
    if (!Image.isEmpty() && Image[0] == '\x01')
        Result = BytesToWide(Image.sliced(1));
}

QByteArray AnsiToWideBytes(const QByteArray& S)
{
    return WideToBytes(codePageText(S));
}

QByteArray WideBytesToAnsi(const QByteArray& Image)
{
    return Image.isEmpty() ? QByteArray() : codePageBytes(BytesToWide(Image));
}

QString BytesToWide(const QByteArray& Image)
{
    QString out(Image.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(Image.constData() + 2 * i));
    return out;
}

QString AnsiToWide(const QByteArray& S)
{
    const qsizetype end = S.indexOf('\0');
    return codePageText(end < 0 ? S : S.left(end));
}

QString WideReplaceAll(const QString& Text, const QString& Old, const QString& New)
{
    if (Old.isEmpty())
        return Text;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = Text.indexOf(Old); at >= 0; at = Text.indexOf(Old, from)) {
        out += QStringView(Text).sliced(from, at - from);
        out += New;
        from = at + Old.size();
    }
    out += QStringView(Text).sliced(from);
    return out;
}

QString WideLowerCase(const QString& S)
{
    return LowerCase(S);
}

QByteArray UpperCaseBytes(const QByteArray& S)
{
    QByteArray out = S;
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return out;
}

void SetPackedValue(QByteArray& Packed, const QByteArray& Key, const QByteArray& Value)
{
    const QByteArray segment = Value.isEmpty() ? QByteArray() : kMarker + Key + kMarker + Value + kMarker;
    PackedSegment s;
    for (qsizetype from = 0; nextPackedSegment(Packed, from, s); from = s.End) {
        if (s.Key != Key)
            continue;
        if (!s.Closed) {
            Packed.clear();
            return;
        }
        Packed = Packed.left(s.Start) + segment + Packed.sliced(s.End);
        return;
    }
    Packed += segment;
}

QByteArray GetPackedValue(const QByteArray& Packed, const QByteArray& Key)
{
    PackedSegment s;
    for (qsizetype from = 0; nextPackedSegment(Packed, from, s) && s.Closed; from = s.End)
        if (s.Key == Key)
            return Packed.mid(s.ValueStart, s.End - kMarker.size() - s.ValueStart);
    return {};
}
