#include "Encoding.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(Encoding, Cp1254TurkishLettersAndSpecials)
{
    const QString text = QString::fromUtf8("ĞÜŞİÖÇ ığüşöç €…™");
    QByteArray bytes = rtl::toCp1254(text);
    EXPECT_EQ(bytes, QByteArray("\xD0\xDC\xDE\xDD\xD6\xC7 \xFD\xF0\xFC\xFE\xF6\xE7 \x80\x85\x99"));
    EXPECT_EQ(rtl::fromCp1254(bytes), text);
}

TEST(Encoding, Cp1254NeverFails)
{
    // Undefined bytes decode to the same-numbered code point and encode back.
    QByteArray undefined("\x81\x8D\x8E\x8F\x90\x9D\x9E");
    QString decoded = rtl::fromCp1254(undefined);
    EXPECT_EQ(decoded[0].unicode(), 0x81);
    EXPECT_EQ(rtl::toCp1254(decoded), undefined);
    // Characters outside the code page become '?': one per character, pairs included.
    EXPECT_EQ(rtl::toCp1254(QString::fromUtf8("a→b😀c")), QByteArray("a?b?c"));
    EXPECT_FALSE(rtl::isCp1254(QString::fromUtf8("→")));
    EXPECT_TRUE(rtl::isCp1254(QString::fromUtf8("Şişli")));
}

TEST(Encoding, Cp1254AgreesWithIconvOnDefinedBytes)
{
    QByteArray all;
    for (int b = 0x20; b < 0x100; ++b)
        if (!QByteArray("\x81\x8D\x8E\x8F\x90\x9D\x9E").contains(char(b)) && b != 0x7F)
            all.append(char(b));
    QProcess iconv;
    iconv.start("iconv", {"-f", "CP1254", "-t", "UTF-8"});
    ASSERT_TRUE(iconv.waitForStarted());
    iconv.write(all);
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished());
    EXPECT_EQ(rtl::fromCp1254(all), QString::fromUtf8(iconv.readAllStandardOutput()));
}

TEST(Encoding, GeneralizedUtf8CarriesLoneSurrogates)
{
    QString lone;
    lone.append(QChar(char16_t(0xD82C)));   // a lone high surrogate
    lone.append(QChar(u'x'));
    lone.append(QChar(char16_t(0xDC00)));   // a lone low surrogate
    QByteArray bytes = rtl::toGeneralizedUtf8(lone);
    EXPECT_EQ(bytes, QByteArray("\xED\xA0\xAC" "x" "\xED\xB0\x80"));
    EXPECT_EQ(rtl::fromGeneralizedUtf8(bytes), lone);
    // A valid pair stays ordinary 4-byte UTF-8.
    QString pair = QString::fromUtf8("😀");
    EXPECT_EQ(rtl::toGeneralizedUtf8(pair), pair.toUtf8());
    EXPECT_EQ(rtl::fromGeneralizedUtf8(pair.toUtf8()), pair);
    // Malformed bytes become U+FFFD, never an exception.
    EXPECT_EQ(rtl::fromGeneralizedUtf8(QByteArray("a\xC3")), QString("a") + QChar(QChar::ReplacementCharacter));
}

TEST(Encoding, ByteOrderMarkDecides)
{
    TEncoding used;
    EXPECT_EQ(rtl::decodeText(QByteArray("\xEF\xBB\xBF\xC4\xB1"), TEncoding::Ansi, &used), QString::fromUtf8("ı"));
    EXPECT_EQ(used, TEncoding::UTF8);
    EXPECT_EQ(rtl::decodeText(QByteArray("\xFF\xFE\x31\x01", 4), TEncoding::Ansi, &used), QString::fromUtf8("ı"));
    EXPECT_EQ(used, TEncoding::Unicode);
    EXPECT_EQ(rtl::decodeText(QByteArray("\xFD"), TEncoding::Ansi, &used), QString::fromUtf8("ı"));
    EXPECT_EQ(used, TEncoding::Ansi);
}
