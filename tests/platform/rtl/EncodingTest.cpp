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

TEST(Encoding, FirstNonCp1254NamesTheCharacterTheCodePageLacks)
{
    const struct {
        const char* text;
        const char* first;
    } cases[] = {
        {"Şişli €…", ""},
        {"1.234,50 ₺", "₺"},
        {"Жук и ёж", "Ж"},
        {"yedek 😀 tamam", "😀"},
        {"aé→b", "→"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::firstNonCp1254(QString::fromUtf8(c.text)), QString::fromUtf8(c.first)) << c.text;
    const QString lone = QStringLiteral("a") + QChar(char16_t(0xD83D)) + QStringLiteral("b");
    EXPECT_EQ(rtl::firstNonCp1254(lone), QString(QChar(char16_t(0xD83D))));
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

TEST(Encoding, CodePagesByNumberNeverFail)
{
    // 1252: 0x81 is undefined and decodes to U+0081; "ş" is not in the page and encodes as "?".
    EXPECT_EQ(rtl::fromCodePage(1252, QByteArray("\x80\x81\xE9")), QString::fromUtf8("€\u0081é"));
    EXPECT_EQ(rtl::toCodePage(1252, QString::fromUtf8("€é\u0081ş😀")), QByteArray("\x80\xE9\x81??"));
    // 1251: Cyrillic both ways.
    EXPECT_EQ(rtl::fromCodePage(1251, QByteArray("\xCF\xF0\xE8")), QString::fromUtf8("При"));
    EXPECT_EQ(rtl::toCodePage(1251, QString::fromUtf8("Привет Ş")), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2 ?"));
    // 1254 is the program's own codec.
    EXPECT_EQ(rtl::toCodePage(1254, QString::fromUtf8("ŞİĞ")), rtl::toCp1254(QString::fromUtf8("ŞİĞ")));
    EXPECT_EQ(rtl::fromCodePage(1254, QByteArray("\xDE\x81")), rtl::fromCp1254(QByteArray("\xDE\x81")));
    // 932: a two-byte character; a lead byte without its second byte is a broken sequence (U+FFFD).
    EXPECT_EQ(rtl::fromCodePage(932, QByteArray("\x93\xfa\x96\x7b")), QString::fromUtf8("日本"));
    EXPECT_EQ(rtl::fromCodePage(932, QByteArray("a\x93")), QString::fromUtf8("a\uFFFD"));
    EXPECT_EQ(rtl::toCodePage(932, QString::fromUtf8("日ş本")), QByteArray("\x93\xfa?\x96\x7b"));
    // 65001: UTF-8; a lone surrogate cannot be encoded.
    EXPECT_EQ(rtl::fromCodePage(65001, QByteArray("\xC5\x9F\xFF")), QString::fromUtf8("ş\uFFFD"));
    QString lone = QStringLiteral("a");
    lone.append(QChar(char16_t(0xD800)));
    EXPECT_EQ(rtl::toCodePage(65001, lone), QByteArray("a?"));
}

TEST(Encoding, CodePageNumbersKnown)
{
    for (int page : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001})
        EXPECT_TRUE(rtl::isSupportedCodePage(page)) << page;
    for (int page : {0, 437, 1249, 1259, 28591, -1})
        EXPECT_FALSE(rtl::isSupportedCodePage(page)) << page;
    // An unknown number converts as the program's ANSI code page.
    EXPECT_EQ(rtl::toCodePage(437, QString::fromUtf8("ş")), QByteArray("\xFE"));
}

TEST(Encoding, SingleBytePagesAgreeWithPythonsCodecs)
{
    // Python's own code page tables, independent of glibc: one line per page, the code point of each byte
    // 0x20..0xFF or -1 where the page leaves the byte undefined.
    const QList<int> pages = {874, 1250, 1251, 1252, 1253, 1255, 1256, 1257, 1258};
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c", "import sys\n"
                        "for p in sys.argv[1:]:\n"
                        "    row = []\n"
                        "    for b in range(0x20, 0x100):\n"
                        "        try: row.append(str(ord(bytes([b]).decode('cp' + p))))\n"
                        "        except UnicodeDecodeError: row.append('-1')\n"
                        "    print(' '.join(row))\n",
                  "874", "1250", "1251", "1252", "1253", "1255", "1256", "1257", "1258"});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QList<QByteArray> points = lines[i].split(' ');
        ASSERT_EQ(points.size(), 0x100 - 0x20);
        for (int b = 0x20; b < 0x100; ++b) {
            const int point = points[b - 0x20].toInt();
            const QByteArray byte(1, char(b));
            const QString expected(QChar(char16_t(point < 0 ? b : point)));
            EXPECT_EQ(rtl::fromCodePage(pages[i], byte), expected) << pages[i] << " byte " << b;
            EXPECT_EQ(rtl::toCodePage(pages[i], expected), byte) << pages[i] << " byte " << b;
        }
    }
}
