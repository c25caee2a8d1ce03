#include "QoGenelU.h"

#include "Classes.h"
#include "Exceptions.h"
#include "QoCryptoCore.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(QoGenelText, SplitStringKeepsEmptyParts)
{
    TQoGenelCmp g;
    struct Case {
        QString text;
        QString delimiters;
        QStringList parts;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {}},
        {",", ",", {"", ""}},
        {"a;b,c", ";,", {"a", "b", "c"}},
        {"abc", ",", {"abc"}},
        {",a,", ",", {"", "a", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.SplitString(c.text, c.delimiters), c.parts) << s(c.text);
}

TEST(QoGenelText, NamedBlocksAreFoundAsWholeLinesCaseBlind)
{
    TQoGenelCmp g;
    const QString text = "x\r\n<[Blok]>\na\rb\r\n</[BLOK]>\r\ny";
    EXPECT_EQ(g.StringGetPart(text, "blok"), QString("a\r\nb"));
    EXPECT_EQ(g.StringDeletePart(text, "Blok"), QString("x\r\ny\r\n"));
    // A tag must be the whole line.
    EXPECT_EQ(g.StringGetPart(" <[Blok]>\r\na\r\n</[Blok]>", "Blok"), QString());
    EXPECT_EQ(g.StringGetPart("<[Blok]>\r\n</[Blok]>", "Blok"), QString());
}

TEST(QoGenelText, BlockWithEndBeforeStartOrWithoutStartIsLeftAlone)
{
    TQoGenelCmp g;
    const QString reversed = "</[B]>\nq\n<[B]>";
    EXPECT_EQ(g.StringGetPart(reversed, "B"), QString());
    EXPECT_EQ(g.StringDeletePart(reversed, "B"), QString("</[B]>\r\nq\r\n<[B]>\r\n"));
    const QString noStart = "a\r\n</[B]>";
    EXPECT_EQ(g.StringDeletePart(noStart, "B"), QString("a\r\n</[B]>\r\n"));
}

TEST(QoGenelText, SetPartAppendsTheBlockAtTheEnd)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.StringSetPart("x\ny", "B", "v1\nv2"), QString("x\r\ny\r\n<[B]>\r\nv1\r\nv2\r\n</[B]>\r\n"));
    // An existing block moves to the end with its new value.
    const QString moved = g.StringSetPart("<[B]>\r\nold\r\n</[B]>\r\nz", "B", "new");
    EXPECT_EQ(moved, QString("z\r\n<[B]>\r\nnew\r\n</[B]>\r\n"));
    EXPECT_EQ(g.StringGetPart(moved, "B"), QString("new"));
}

TEST(QoGenelText, StreamToBase64BreaksLinesAfterEvery57Bytes)
{
    TQoGenelCmp g;
    struct Case {
        int size;
        int lines;     // complete lines, each followed by CR LF
        QString tail;  // what follows the last CR LF
    };
    const Case cases[] = {
        {0, 0, ""},
        {57, 1, ""},
        {58, 1, "QQ=="},
        {59, 1, "QUE="},
        {5700, 100, ""},
        {5701, 100, "QQ=="},
    };
    for (const Case& c : cases) {
        QByteArray data(c.size, 'A');
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const QString text = g.StreamToBase64(buffer);
        const QStringList parts = text.split("\r\n");
        ASSERT_EQ(parts.size(), c.lines + 1) << c.size;
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(parts[i].size(), 76) << c.size;
        EXPECT_EQ(parts.last(), c.tail) << c.size;
        EXPECT_EQ(QByteArray::fromBase64(text.toLatin1()), data) << c.size;
    }
}

TEST(QoGenelText, StreamToBase64StartsAtTheCurrentPositionAndDecodesBack)
{
    TQoGenelCmp g;
    QByteArray data = "skip" + QByteArray(100, '\xA5');
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(4);
    const QString text = g.StreamToBase64(buffer);
    auto decoded = g.Base64ToDecodeStream(" " + text + "\n");
    EXPECT_EQ(decoded->pos(), 0);
    EXPECT_EQ(decoded->readAll(), QByteArray(100, '\xA5'));
}

TEST(QoGenelText, Base64ToDecodeFileWritesTheBytesOrRaises)
{
    TQoGenelCmp g;
    testing_support::TempDir dir;
    g.Base64ToDecodeFile("AAEC/w==", dir.file("out.bin"));
    EXPECT_EQ(testing_support::readBytes(dir.file("out.bin")), QByteArray("\x00\x01\x02\xFF", 4));
    EXPECT_THROW(g.Base64ToDecodeFile("AAEC", dir.file("missing/out.bin")), EFCreateError);
}

TEST(QoGenelText, ColorToHTMLWritesRedGreenBlue)
{
    TQoGenelCmp g;
    const std::pair<int, const char*> cases[] = {
        {255, "#FF0000"}, {0x00FF00, "#00FF00"}, {0xFF0000, "#0000FF"}, {0x123456, "#563412"}, {0, "#000000"},
    };
    for (const auto& [color, html] : cases)
        EXPECT_EQ(g.ColorToHTML(color), QString(html)) << color;
}

TEST(QoGenelText, FUPEngFoldsTurkishLettersAndDropsApostrophes)
{
    TQoGenelCmp g;
    const std::pair<QString, QString> cases[] = {
        {"Çağrı'", "CAGRI"},
        {"işçi ÖĞÜŞ İzmir", "ISCI OGUS IZMIR"},
        {"O'Neil", "ONEIL"},
        {"a-z 09 â", "A-Z 09 â"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(g.FUPEng(in), out) << s(in);
    EXPECT_TRUE(g.CharFUpEng(u'\'').isNull());
    EXPECT_EQ(g.CharFUpEng(u'ş'), QChar(u'S'));
}

TEST(QoGenelText, GetValueItemsCountsFromOne)
{
    TQoGenelCmp g;
    struct Case {
        QString text;
        int item;
        QString separator;
        QString result;
    };
    const Case cases[] = {
        {"a; b ;c", 2, ";", "b"}, {"a; b ;c", 1, ";", "a"}, {"a; b ;c", 3, ";", "c"}, {"a; b ;c", 4, ";", ""},
        {"a; b ;c", 0, ";", ""},  {"a;;c", 2, ";", ""},     {"a;;c", 3, ";", "c"},    {" a;b ", 1, ";;", "a;b"},
        {"a;b", 2, ";;", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g.GetValueItems(c.text, c.item, c.separator), c.result) << s(c.text) << " " << c.item;
}

TEST(QoGenelText, HttpEncodingGoesThroughWindows1254)
{
    TQoGenelCmp g;
    const std::pair<QString, QString> cases[] = {
        {"a b", "a+b"},
        {"$!'()*-.@_Az09", "$!'()*-.@_Az09"},
        {"100%", "100%25"},
        {"ğü€", "%F0%FC%80"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(g.HttpEncode(plain), encoded) << s(plain);
        EXPECT_EQ(g.HttpDecode(encoded), plain) << s(encoded);
    }
    EXPECT_EQ(g.HttpDecode("50%%+off"), QString("50% off"));
    EXPECT_EQ(g.HttpDecode("%c7"), QString("Ç"));
}

TEST(QoGenelText, HttpDecodeReportsMalformedEscapes)
{
    TQoGenelCmp g;
    const std::pair<QString, QString> cases[] = {
        {"abc%4", "Error decoding URL style (%XX) encoded string at position 4"},
        {"ab%", "Error decoding URL style (%XX) encoded string at position 3"},
        {"%zz", "Invalid URL encoded character (%zz) at position 1"},
        {"x%4g", "Invalid URL encoded character (%4g) at position 2"},
    };
    for (const auto& [text, message] : cases) {
        try {
            g.HttpDecode(text);
            ADD_FAILURE() << s(text);
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(QoGenelText, UrlEncodingUsesUtf8AndDecodesAnsiAsFallback)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.UrlEncode("a b.ç/"), QString("a%20b.%C3%A7%2F"));
    EXPECT_EQ(g.UrlDecode("a%20b.%C3%A7%2F"), QString("a b.ç/"));
    EXPECT_EQ(g.UrlDecode("a+b"), QString("a b"));
    // Not valid UTF-8: the bytes are Windows-1254.
    EXPECT_EQ(g.UrlDecode("%E7%FE"), QString("çş"));
    EXPECT_EQ(g.UrlDecode("100%"), QString("100%"));
}

TEST(QoGenelText, LineBreaksAndScramble)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.EncodeLineBreak("a\r\nb\rc\nd&e", "<br>"), QString("a<br>b<br>c<br>de"));
    EXPECT_EQ(g.EncodeLineBreak("a\nb", "&&"), QString("ab"));
    EXPECT_EQ(g.DecodeLineBreak("a^Mb^M", "^M"), QString("a\r\nb\r\n"));
    EXPECT_EQ(g.DecodeLineBreak("ab", ""), QString("ab"));
    const QString text = "Şifre 123";
    const QString scrambled = g.EnDeCrypt(text);
    EXPECT_NE(scrambled, text);
    EXPECT_EQ(scrambled[0].unicode(), char16_t(~u'Ş'));
    EXPECT_EQ(g.EnDeCrypt(scrambled), text);
}

TEST(QoGenelText, MadSifreleRoundTripsAndRefusesAWrongPassword)
{
    TQoGenelCmp g;
    const QString text = "Gizli veri: ğüşiöç € 😀";
    const QString first = g.MadSifrele(text, "parola");
    const QString second = g.MadSifrele(text, "parola");
    EXPECT_NE(first, second); // a fresh nonce each time
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9+/]+=*$").match(first).hasMatch()) << s(first);
    EXPECT_FALSE(first.contains("Gizli"));
    EXPECT_EQ(g.MadSifreCoz(first, "parola"), text);
    EXPECT_EQ(g.MadSifreCoz(second, "parola"), text);
    EXPECT_THROW(g.MadSifreCoz(first, "Parola"), EConvertError);
    // One cipher with the library core's: either side reads the other's texts.
    EXPECT_EQ(qo::crypto::madDecrypt(first, "parola"), text);
    EXPECT_EQ(g.MadSifreCoz(qo::crypto::madEncrypt(text, "parola"), "parola"), text);

    QByteArray raw = QByteArray::fromBase64(first.toLatin1());
    raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 1);
    EXPECT_THROW(g.MadSifreCoz(QString::fromLatin1(raw.toBase64()), "parola"), EConvertError);
    EXPECT_THROW(g.MadSifreCoz("bu bir şifre değil", "parola"), EConvertError);
    EXPECT_THROW(g.MadSifreCoz("QUJD", "parola"), EConvertError);
    EXPECT_EQ(g.MadSifrele("", "parola"), QString());
    EXPECT_EQ(g.MadSifreCoz("", "parola"), QString());
}

TEST(QoGenelText, MadSifreleTextsAreReadByAnotherProcess)
{
    TQoGenelCmp g;
    QProcess child;
    child.start(testing_support::childProgram(),
                testing_support::childArguments("decipherText", {g.MadSifrele("satır 1", "p@ss"), "p@ss"}));
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()), QString("satır 1"));
}

QO_TEST_CHILD(decipherText)
{
    TQoGenelCmp g;
    QTextStream(stdout) << g.MadSifreCoz(args.value(0), args.value(1));
    return 0;
}

TEST(QoGenelText, TurkishCaseMappingIgnoresTheMachineLocale)
{
    for (const char* lang : {"C", "en_US.UTF-8", "de_DE.UTF-8"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANG", lang);
        env.insert("LC_ALL", lang);
        child.setProcessEnvironment(env);
        child.start(testing_support::childProgram(), testing_support::childArguments("turkishCase"));
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << lang << ": " << child.readAllStandardOutput().toStdString();
    }
}

QO_TEST_CHILD(turkishCase)
{
    TQoGenelCmp g;
    const QString upper = g.QoUpperCase("i ığ");
    const QString lower = g.QoLowerCase("I İĞ");
    QTextStream(stdout) << upper << " " << lower;
    return upper == QString("İ IĞ") && lower == QString("ı iğ") && g.QoUpperCase("ß").size() == 1
            && g.QoUpperCase("").isEmpty()
        ? 0
        : 1;
}

TEST(QoGenelText, ComparisonsAreExact)
{
    TQoGenelCmp g;
    EXPECT_FALSE(g.QoIn("a", {}));
    EXPECT_FALSE(g.QoIn("A", {"a"}));
    EXPECT_TRUE(g.QoIn("b", {"a", "b"}));
    EXPECT_TRUE(g.StrToBoolean("x", "x", "x", false));
    EXPECT_FALSE(g.StrToBoolean("E", "e", "E", true));
    EXPECT_TRUE(g.StrToBoolean("?", "e", "E", true));
    EXPECT_FALSE(g.IntToBoolean(0, 1, 0, true));
    EXPECT_TRUE(g.IntToBoolean(7, 1, 0, true));
    EXPECT_EQ(g.BooleanToStr(true, "Evet", "Hayır"), QString("Evet"));
    EXPECT_EQ(g.BooleanToInt(false, 1, 2), 2);
    EXPECT_TRUE(g.StringEmpty(" \t\r\n"));
    EXPECT_FALSE(g.StringEmpty(" a "));
}

TEST(QoGenelText, IsNumericAcceptsDecimalAndHexadecimalIntegers)
{
    TQoGenelCmp g;
    const std::pair<const char*, bool> cases[] = {
        {"42", true},   {"  -7", true}, {"+5", true},  {"$FF", true},  {"x1a", true},
        {"0X10", true}, {"12 ", false}, {"", false},   {"1.5", false}, {"99999999999999999999", false},
        {"$", false},   {"0x", false},  {"abc", false},
    };
    for (const auto& [text, numeric] : cases)
        EXPECT_EQ(g.IsNumeric(text), numeric) << text;
}

TEST(QoGenelText, VariantConversionsUseDefaultsOrRaise)
{
    TQoGenelCmp g;
    EXPECT_EQ(double(g.VarToFloat(QVariant(), 1.5)), 1.5);
    EXPECT_EQ(double(g.VarToFloat("12,5", 0)), 12.5);
    EXPECT_EQ(double(g.VarToFloat("abc", -1)), -1.0);
    EXPECT_EQ(double(g.VarToFloat(7, 0)), 7.0);

    EXPECT_EQ(g.VarToInteger(QVariant(), 3), 3);
    EXPECT_EQ(g.VarToInteger("  ", 3), 3);
    EXPECT_EQ(g.VarToInteger("42", 3), 42);
    EXPECT_EQ(g.VarToInteger(2.5, 3), 2);
    EXPECT_THROW(g.VarToInteger("abc", 3), EConvertError);
    EXPECT_THROW(g.VarToInteger(1e12, 3), EConvertError);

    EXPECT_EQ(g.VarToLargeint(QVariant(), 9), 9);
    EXPECT_EQ(g.VarToLargeint("9007199254740993", 0), 9007199254740993LL);
    EXPECT_THROW(g.VarToLargeint("", 9), EConvertError);
}

TEST(QoGenelText, ExtendedSortOrdersByValue)
{
    TQoGenelCmp g;
    TStringList list{"10", "9,5", "-1", "2"};
    g.StringListExtendedSort(list);
    EXPECT_EQ(list.ToStringList(), QStringList({"-1", "2", "9,5", "10"}));

    TStringList bad{"3", "x", "1"};
    EXPECT_THROW(g.StringListExtendedSort(bad), EConvertError);
    EXPECT_EQ(bad.ToStringList(), QStringList({"3", "x", "1"}));
}

TEST(QoGenelText, NamesTokensAndBytes)
{
    TQoGenelCmp g;
    EXPECT_EQ(g.AdSoyadAyir("Ali Veli Can", 1), QString("Ali Veli"));
    EXPECT_EQ(g.AdSoyadAyir("Ali Veli Can", 2), QString("Can"));
    EXPECT_EQ(g.AdSoyadAyir("Ali", 1), QString());
    EXPECT_EQ(g.AdSoyadAyir("Ali", 2), QString());

    const QString token = g.GenerateRandomString();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(token).hasMatch()) << s(token);
    EXPECT_NE(token, g.GenerateRandomString());

    const QByteArray bytes("a\xFE\xC3\xA7", 4);
    EXPECT_EQ(g.BytesToString(bytes), QString("a???"));
    EXPECT_EQ(g.BytesToString(bytes, "windows-1254"), QString("aşÃ§"));
    EXPECT_EQ(g.BytesToString(QByteArray("\xC3\xA7"), "UTF-8"), QString("ç"));
    EXPECT_EQ(g.QoIfThenV(false, 1, "b"), QVariant("b"));
    EXPECT_EQ(g.AccellTemizle("&Dosya && Kayıt"), QString("Dosya  Kayıt"));
}
