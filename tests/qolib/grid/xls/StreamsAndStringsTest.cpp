// The memory stream, the string conversions under the library code page and the packed key/value strings.
#include "EasyStream.h"
#include "XLSStrings.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

TEST(EasyStream, LittleEndianReadsStopAtTheEnd)
{
    TEasyStream stream;
    EXPECT_EQ(stream.WriteWord(0x0809), 2);
    EXPECT_EQ(stream.WriteDWord(0x01020304), 4);
    EXPECT_EQ(stream.WriteByte(0xFF), 1);
    EXPECT_EQ(stream.Data(), QByteArray("\x09\x08\x04\x03\x02\x01\xFF", 7));

    stream.SetPosition(0);
    quint16 w = 0;
    quint32 d = 0;
    ASSERT_TRUE(stream.ReadWord(w));
    ASSERT_TRUE(stream.ReadDWord(d));
    EXPECT_EQ(w, 0x0809);
    EXPECT_EQ(d, 0x01020304u);

    // Three bytes left: a four-byte string or value is not read and the position stays.
    stream.SetPosition(4);
    QByteArray s("kept");
    EXPECT_FALSE(stream.ReadString(s, 4));
    EXPECT_EQ(s, QByteArray("kept"));
    EXPECT_FALSE(stream.ReadDWord(d));
    qint32 i = 7;
    EXPECT_FALSE(stream.ReadInt(i));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(stream.Position(), 4);
    EXPECT_TRUE(stream.ReadString(s, 3));
    EXPECT_EQ(s, QByteArray("\x02\x01\xFF", 3));
    quint8 b = 0;
    EXPECT_FALSE(stream.ReadByte(b));

    // Writing past the end fills the gap with zeros.
    stream.SetPosition(9);
    stream.WriteByte(0x41);
    EXPECT_EQ(stream.Data().mid(7), QByteArray("\x00\x00\x41", 3));
    stream.SetSize(2);
    EXPECT_EQ(stream.ReadableSize(), 0);
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadableSize(), 2);
}

TEST(EasyStream, LoadsFromAndSavesToDevices)
{
    QByteArray source("0123456789");
    QBuffer in(&source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    in.seek(4);
    TEasyStream stream;
    ASSERT_TRUE(stream.LoadFromStream(in));
    EXPECT_EQ(stream.Data(), QByteArray("456789"));
    EXPECT_EQ(stream.Position(), 0);

    QByteArray target;
    QBuffer out(&target);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    EXPECT_TRUE(stream.SaveToStream(out));
    EXPECT_EQ(target, QByteArray("456789"));

    QBuffer closed;
    EXPECT_FALSE(stream.LoadFromStream(closed));
}

TEST(XLSStrings, BiffImagesFollowTheCodePage)
{
    struct Case {
        int CodePage;
        const char* Text;
        QByteArray Image;
    };
    const Case cases[] = {
        // ASCII and "é": one byte per character, the string's own bytes.
        {1254, "Café", QByteArray("\x00" "Caf\xE9", 5)},
        // "ş" lies past U+00FF: UTF-16LE.
        {1254, "aş", QByteArray("\x01" "a\x00\x5F\x01", 5)},
        {1251, "Дa", QByteArray("\x01\x14\x04" "a\x00", 5)},
        {1252, "€", QByteArray("\x01\xAC\x20", 3)},
        {1252, "", QByteArray("\x00", 1)},
    };
    for (const Case& c : cases) {
        XlsCodePageScope page(c.CodePage);
        const QString text = QString::fromUtf8(c.Text);
        const QByteArray bytes = rtl::toCodePage(c.CodePage, text);
        EXPECT_EQ(AnsiToBiffString(bytes), c.Image) << c.CodePage << " " << c.Text;
        EXPECT_EQ(AnsiToWide(bytes), text);
        EXPECT_EQ(BytesToWide(AnsiToWideBytes(bytes)), text);
        EXPECT_EQ(WideBytesToAnsi(WideToBytes(text)), bytes);
    }
    QString wide = QStringLiteral("kept");
    BiffStringToWide(QByteArray("\x00" "ab", 3), wide);
    EXPECT_EQ(wide, QStringLiteral("kept"));
    BiffStringToWide(QByteArray("\x01" "a\x00\x5F\x01", 5), wide);
    EXPECT_EQ(wide, QString::fromUtf8("aş"));
}

TEST(XLSStrings, ConversionsNeverFailOnUnmappedCharacters)
{
    XlsCodePageScope page(1252);
    // 0x81 is undefined in 1252: it reads as U+0081; "ş" is not in the page and writes as "?".
    EXPECT_EQ(AnsiToWide(QByteArray("a\x81")), QString::fromUtf8("a\u0081"));
    QByteArray bytes;
    const QString text = QString::fromUtf8("aşb");
    WideCharsToAnsi(text.constData(), int(text.size()), bytes);
    EXPECT_EQ(bytes, QByteArray("a?b"));
    EXPECT_EQ(WideBytesToAnsi(WideToBytes(text)), QByteArray("a?b"));
    // A zero byte ends the text.
    EXPECT_EQ(AnsiToWide(QByteArray("ab\x00" "cd", 5)), QStringLiteral("ab"));
}

TEST(XLSStrings, BuffersAndLongTexts)
{
    XlsCodePageScope page(1254);
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(AnsiToWideBuf("\xDE" "ab12", buffer, 4), 3);
    EXPECT_EQ(QStringView(buffer, 3), QString::fromUtf8("Şab"));
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(AnsiToWideBuf("ab", buffer, 0), 0);
    EXPECT_EQ(AnsiToWideBuf("", buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);

    QString longText;
    for (int i = 0; i < 1024; ++i)
        longText += QChar(i % 3 ? u'ğ' : u'x');
    QByteArray whole, piecewise, piece;
    WideCharsToAnsi(longText.constData(), 1024, whole);
    for (int i = 0; i < 1024; i += 100) {
        WideCharsToAnsi(longText.constData() + i, qMin(100, 1024 - i), piece);
        piecewise += piece;
    }
    EXPECT_EQ(whole.size(), 1024);
    EXPECT_EQ(whole, piecewise);
    WideCharsToAnsi(longText.constData(), 0, whole);
    EXPECT_TRUE(whole.isEmpty());
}

TEST(XLSStrings, ImagesAndReplacing)
{
    EXPECT_TRUE(WideToBytes(QString()).isEmpty());
    EXPECT_EQ(WideToBytes(QStringLiteral("AB")), QByteArray("A\x00" "B\x00", 4));
    EXPECT_EQ(BytesToWide(QByteArray("A\x00" "B", 3)), QStringLiteral("A"));
    EXPECT_EQ(WidenBytes("ab"), QByteArray("a\x00" "b\x00", 4));
    EXPECT_TRUE(IsLowByteOnly(QByteArray("a\x00" "b\x00\x00\x00", 6)));
    EXPECT_FALSE(IsLowByteOnly(QByteArray("a\x01" "b\x00\x00\x00", 6)));
    // The terminator unit is not looked at.
    EXPECT_TRUE(IsLowByteOnly(QByteArray("a\x00\x00\x01", 4)));

    EXPECT_EQ(WideReplaceAll(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")),
              QStringLiteral("aaaaaa"));
    EXPECT_EQ(WideReplaceAll(QStringLiteral("x--y--"), QStringLiteral("--"), QString()), QStringLiteral("xy"));
    EXPECT_EQ(WideReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("z")), QStringLiteral("abc"));
}

TEST(XLSStrings, CaseFoldsAreAsciiOnly)
{
    // "i" folds to "I" (not the Turkish dotted capital), and letters outside ASCII stay.
    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    EXPECT_EQ(UpperCaseBytes("iv1\xFD\xE7"), QByteArray("IV1\xFD\xE7"));
    EXPECT_EQ(WideLowerCase(QString::fromUtf8("IVİŞ")), QString::fromUtf8("ivİŞ"));
}

TEST(XLSStrings, PackedValuesSetReplaceRemove)
{
    const QByteArray m("\xFF\x00\xFF\x63", 4);
    QByteArray packed;
    SetPackedValue(packed, "note", "first");
    SetPackedValue(packed, "link", "http://x");
    EXPECT_EQ(packed, m + "note" + m + "first" + m + m + "link" + m + "http://x" + m);
    SetPackedValue(packed, "note", "second");
    EXPECT_EQ(packed, m + "note" + m + "second" + m + m + "link" + m + "http://x" + m);
    EXPECT_EQ(GetPackedValue(packed, "note"), QByteArray("second"));
    EXPECT_EQ(GetPackedValue(packed, "link"), QByteArray("http://x"));
    EXPECT_EQ(GetPackedValue(packed, "absent"), QByteArray());
    // A key is matched at a segment's start only, never inside a value.
    SetPackedValue(packed, "tag", "note");
    EXPECT_EQ(GetPackedValue(packed, "note"), QByteArray("second"));
    SetPackedValue(packed, "note", QByteArray());
    EXPECT_EQ(packed, m + "link" + m + "http://x" + m + m + "tag" + m + "note" + m);
    EXPECT_EQ(GetPackedValue(packed, "note"), QByteArray());
    // A segment without its closing marker cannot be repaired: setting its key empties the string.
    QByteArray broken = m + "note" + m + "cut";
    SetPackedValue(broken, "note", "x");
    EXPECT_TRUE(broken.isEmpty());
}
