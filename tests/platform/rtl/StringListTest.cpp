#include "Classes.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <QBuffer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using testing_support::TempDir;

TEST(StringList, TextJoinsWithCrLfAndSplitsAtAnyBreak)
{
    TStringList l;
    EXPECT_EQ(l.Text(), QString());
    l.Add("A");
    l.Add("B");
    EXPECT_EQ(l.Text(), QString("A\r\nB\r\n"));

    l.SetText("x\r\ny\nz\rw");
    EXPECT_EQ(l.ToStringList(), QStringList({"x", "y", "z", "w"}));
    l.SetText("one\r\n\r\n");
    EXPECT_EQ(l.ToStringList(), QStringList({"one", ""}));
}

TEST(StringList, NamesAndValues)
{
    TStringList l;
    l.SetText("DriverName=MSSQL\r\nServer=a=b\r\nnoequals");
    EXPECT_EQ(l.Values("drivername"), QString("MSSQL"));
    EXPECT_EQ(l.Values("Server"), QString("a=b"));
    EXPECT_EQ(l.Values("missing"), QString());
    EXPECT_EQ(l.IndexOfName("SERVER"), 1);
    EXPECT_EQ(l.IndexOfName("noequals"), -1);
    EXPECT_EQ(l.Names(1), QString("Server"));
    EXPECT_EQ(l.Names(2), QString());

    l.SetValue("server", "x");
    EXPECT_EQ(l[1], QString("server=x"));
    l.SetValue("New", "1");
    EXPECT_EQ(l.Last(), QString("New=1"));
    l.SetValue("New", "");
    EXPECT_EQ(l.IndexOfName("New"), -1);
}

TEST(StringList, CommaTextRoundTripsAwkwardItems)
{
    const QStringList items = {"plain", "with blank", "a,b", "say \"hi\"", "", "tab\there"};
    TStringList l;
    l.AddStrings(items);
    QString text = l.CommaText();
    EXPECT_EQ(text, QString("plain,\"with blank\",\"a,b\",\"say \"\"hi\"\"\",,\"tab\there\""));
    TStringList back;
    back.SetCommaText(text);
    EXPECT_EQ(back.ToStringList(), items);
}

TEST(StringList, DelimitedTextRules)
{
    struct Case {
        QString input;
        QChar delimiter;
        bool strict;
        QStringList expected;
    };
    const Case cases[] = {
        {"a b,c", u',', false, {"a", "b", "c"}},          // unquoted blanks split
        {"a b,c", u',', true, {"a b", "c"}},              // unless strict
        {"x;y;;z", u';', false, {"x", "y", "", "z"}},
        {"x;y;", u';', false, {"x", "y", ""}},            // a trailing delimiter adds an empty item
        {"\"q;1\";2", u';', false, {"q;1", "2"}},
        {"  lead,trail  ", u',', false, {"lead", "trail"}},
        {"\"open", u',', false, {"open"}},                // an unclosed quote takes the rest
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetDelimiter(c.delimiter);
        l.SetStrictDelimiter(c.strict);
        l.SetDelimitedText(c.input);
        EXPECT_EQ(l.ToStringList(), c.expected) << c.input.toStdString();
    }
    TStringList l;
    l.SetDelimiter(u'|');
    l.AddStrings(QStringList{"a", "b c", "d|e"});
    EXPECT_EQ(l.DelimitedText(), QString("a|\"b c\"|\"d|e\""));
    l.Clear();
    l.Add("");
    EXPECT_EQ(l.DelimitedText(), QString("\"\""));
}

// A NUL character ends a comma or delimited text wherever it stands: nothing after it is read.
TEST(StringList, CommaAndDelimitedTextsEndAtANul)
{
    using namespace std::chrono_literals;
    // Before the mend such a text added empty items without end until memory ran out: the test binary ends
    // itself, with a message, rather than take the machine's memory down with it.
    std::promise<void> read;
    std::thread guard([finished = read.get_future()] {
        if (finished.wait_for(5s) == std::future_status::timeout) {
            std::fprintf(stderr, "CommaAndDelimitedTextsEndAtANul: a text with a NUL did not end within 5 s\n");
            std::_Exit(1);
        }
    });
    struct Case {
        const char16_t* input; // u"" literals: a NUL inside stays part of the text
        qsizetype length;
        QChar delimiter;
        QChar quote;
        bool strict;
        QStringList expected;
    };
#define TEXT(s) u"" s, qsizetype(sizeof(u"" s) / sizeof(char16_t) - 1)
    const Case cases[] = {
        // comma text
        {TEXT("\0a,b"), u',', u'"', false, {}},                    // at the start: no item
        {TEXT("a,\"b\0c\",d"), u',', u'"', false, {"a", "b"}},     // inside a quoted item
        {TEXT("a,b\0c,d"), u',', u'"', false, {"a", "b"}},         // inside an unquoted item
        {TEXT("a,b\0"), u',', u'"', false, {"a", "b"}},            // at the end
        {TEXT("a,\0b"), u',', u'"', false, {"a", ""}},             // right after a delimiter: as at the end
        // delimited text, other delimiter and quote character, strict and not
        {TEXT("\0a;b"), u';', u'\'', true, {}},
        {TEXT("a;'b\0c';d"), u';', u'\'', true, {"a", "b"}},
        {TEXT("a;b c\0d;e"), u';', u'\'', true, {"a", "b c"}},
        {TEXT("a;b;\0"), u';', u'\'', true, {"a", "b", ""}},
        {TEXT("\0 a; b"), u';', u'\'', false, {}},
        {TEXT(" a; 'b \0c'"), u';', u'\'', false, {"a", "b "}},
        {TEXT(" a; b\0c"), u';', u'\'', false, {"a", "b"}},
        {TEXT(" a; b \0"), u';', u'\'', false, {"a", "b"}},
    };
#undef TEXT
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input, c.length);
        TStringList l;
        l.SetDelimiter(c.delimiter);
        l.SetQuoteChar(c.quote);
        l.SetStrictDelimiter(c.strict);
        if (c.delimiter == u',' && c.quote == u'"' && !c.strict)
            l.SetCommaText(input);
        else
            l.SetDelimitedText(input);
        EXPECT_EQ(l.ToStringList(), c.expected) << QString(input).replace(QChar(u'\0'), QStringLiteral("<NUL>")).toStdString();
    }
    read.set_value();
    guard.join();

    // Written, an item with a NUL is quoted; read back, it ends there.
    TStringList l;
    l.AddStrings(QStringList{"a", QStringLiteral("b") + QChar(u'\0') + "c", "d"});
    EXPECT_EQ(l.CommaText(), QStringLiteral("a,\"b") + QChar(u'\0') + "c\",d");
    TStringList back;
    back.SetCommaText(l.CommaText());
    EXPECT_EQ(back.ToStringList(), QStringList({"a", "b"}));
}

// Lines, names and values and the file forms keep a NUL as a character of its line.
TEST(StringList, TextValuesAndFilesKeepANul)
{
    const QChar nul(u'\0');
    const QString a = QStringLiteral("a") + nul + "b";
    const QString pair = QStringLiteral("k") + nul + "=v" + nul + "w";
    TStringList l;
    l.SetText(a + "\r\n" + pair + "\r\n" + nul);
    EXPECT_EQ(l.ToStringList(), QStringList({a, pair, QString(nul)}));
    EXPECT_EQ(l.Text(), a + "\r\n" + pair + "\r\n" + nul + "\r\n");
    EXPECT_EQ(l.Names(1), QStringLiteral("k") + nul);
    EXPECT_EQ(l.Values(QStringLiteral("k") + nul), QStringLiteral("v") + nul + "w");
    EXPECT_EQ(l.Values("k"), QString());

    TempDir dir;
    testing_support::writeBytes(dir.file("nul.txt"), QByteArray("a\0b\r\nk\0=v\0w\r\n\0", 14));
    TStringList file;
    file.LoadFromFile(dir.file("nul.txt"));
    EXPECT_EQ(file.ToStringList(), QStringList({a, pair, QString(nul)}));
    EXPECT_EQ(file.Values(QStringLiteral("k") + nul), QStringLiteral("v") + nul + "w");
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive)
{
    TStringList l;
    l.AddStrings(QStringList{"Alpha", "beta"});
    EXPECT_EQ(l.IndexOf("ALPHA"), 0);
    EXPECT_EQ(l.IndexOf("Beta"), 1);
    l.SetCaseSensitive(true);
    EXPECT_EQ(l.IndexOf("ALPHA"), -1);
    EXPECT_EQ(l.IndexOf("Alpha"), 0);
}

TEST(StringList, SortedListsHonourDuplicates)
{
    TStringList l;
    l.SetSorted(true);
    l.Add("c");
    l.Add("A");
    l.Add("b");
    EXPECT_EQ(l.ToStringList(), QStringList({"A", "b", "c"}));
    EXPECT_EQ(l.Add("B"), 1); // dupIgnore gives the existing index
    EXPECT_EQ(l.Count(), 3);
    int index = -1;
    EXPECT_TRUE(l.Find("C", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("bb", index));
    EXPECT_EQ(index, 2);

    l.SetDuplicates(dupError);
    EXPECT_THROW(l.Add("a"), EStringListError);
    l.SetDuplicates(dupAccept);
    l.Add("a");
    EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, IndexErrors)
{
    TStringList l;
    l.Add("x");
    EXPECT_THROW(l.Delete(1), EStringListError);
    EXPECT_THROW(l.Strings(-1), EStringListError);
    EXPECT_THROW(l.Exchange(0, 1), EStringListError);
    EXPECT_NO_THROW(l.Insert(1, "y")); // Insert also accepts Count
    EXPECT_THROW(l.Insert(3, "z"), EStringListError);
    try {
        l.Delete(5);
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), QString("List index out of bounds (5)"));
    }
}

TEST(StringList, LoadsByByteOrderMarkOrWindows1254)
{
    TempDir dir;
    // "Ğüşİ" in Windows-1254, no BOM.
    testing_support::writeBytes(dir.file("ansi.txt"), QByteArray("\xD0\xFC\xFE\xDD\r\nsatır2\r\n").replace("satır2", "sat\xFDr2"));
    TStringList l;
    l.LoadFromFile(dir.file("ansi.txt"));
    EXPECT_EQ(l.ToStringList(), QStringList({QString::fromUtf8("Ğüşİ"), QString::fromUtf8("satır2")}));
    EXPECT_EQ(l.Encoding(), TEncoding::Ansi);

    testing_support::writeBytes(dir.file("utf8.txt"), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Ğüşİ\r\n€").toUtf8());
    l.LoadFromFile(dir.file("utf8.txt"));
    EXPECT_EQ(l.ToStringList(), QStringList({QString::fromUtf8("Ğüşİ"), QString::fromUtf8("€")}));
    EXPECT_EQ(l.Encoding(), TEncoding::UTF8);

    EXPECT_THROW(l.LoadFromFile(dir.file("missing.txt")), EFOpenError);
}

TEST(StringList, SavesInTheCallersEncoding)
{
    TempDir dir;
    TStringList l;
    l.Add(QString::fromUtf8("Işık"));
    l.Add(QString::fromUtf8("→"));
    l.SaveToFile(dir.file("a.txt"));
    EXPECT_EQ(testing_support::readBytes(dir.file("a.txt")), QByteArray("I\xFE\xFDk\r\n?\r\n"));
    l.SaveToFile(dir.file("u.txt"), TEncoding::UTF8);
    EXPECT_EQ(testing_support::readBytes(dir.file("u.txt")), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Işık\r\n→\r\n").toUtf8());

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    l.SaveToStream(buffer, TEncoding::Unicode);
    buffer.seek(0);
    TStringList back;
    back.LoadFromStream(buffer);
    EXPECT_TRUE(back.Equals(l));
}
