// Dataset, text and XML conversion on real memory datasets and XML files.

#include "GeneralTestSupport.h"
#include "QoGenelU.h"

#include "Characters.h"
#include "Classes.h"
#include "DateUtils.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "QoMemoryData.h"
#include "TestSupport.h"
#include "XMLDoc.h"

#include <QTextBoundaryFinder>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeBytes;

namespace {

template <class T>
T* addField(TDataSet& table, const QString& name, int size = 0)
{
    auto* f = new T(&table);
    f->SetFieldName(name);
    if (size > 0)
        f->SetSize(size);
    f->SetDataSet(&table);
    return f;
}

QStringList column(TDataSet& table, const QString& name)
{
    QStringList values;
    table.First();
    while (!table.Eof()) {
        values << table.FieldByName(name)->AsString();
        table.Next();
    }
    return values;
}

} // namespace

TEST(GenelConvert, StringToDataSetWrapsTextIntoRecordsOfTheFieldsSize)
{
    TQoGenelCmp g;
    TQoMemoryData table;
    addField<TStringField>(table, "SATIR", 20);
    table.Open();
    const QString text = "bir iki üç dört beş altı yedi sekiz dokuz on onbir";
    g.StringToDataSet(&table, "SATIR", text, " ", 0);
    const QStringList lines = column(table, "SATIR");
    ASSERT_GT(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), 20) << line.toStdString();
        EXPECT_EQ(line, line.trimmed());
    }
    EXPECT_EQ(lines.join(' '), text);

    TQoMemoryData other;
    addField<TStringField>(other, "SATIR", 50);
    other.Open();
    g.StringToDataSet(&other, "SATIR", "a,b,c", ",", 2);
    EXPECT_EQ(column(other, "SATIR"), QStringList({"a,", "b,", "c"}));
    EXPECT_ANY_THROW(g.StringToDataSet(&other, "YOK", "x", " ", 0));

    // Only the lines the text holds: none for an empty text, none after a final line break, an empty line
    // between two others kept.
    const struct {
        const char* text;
        QStringList records;
    } cases[] = {
        {"", {}},
        {"a\r\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TQoMemoryData lines;
        addField<TStringField>(lines, "SATIR", 50);
        lines.Open();
        g.StringToDataSet(&lines, "SATIR", QString::fromUtf8(c.text), " ", 0);
        EXPECT_EQ(column(lines, "SATIR"), c.records);
        EXPECT_EQ(lines.RecordCount(), c.records.size());
    }
}

TEST(GenelConvert, StringToDataSetBreaksAtEveryLineBreakAndCutsNothing)
{
    TQoGenelCmp g;
    // Into a field of 10 characters: CR LF, CR and LF break lines as a string list reads them, and a word
    // longer than the field goes on in the next record.
    const struct {
        const char* text;
        QStringList records;
    } cases[] = {
        {"aaaaaaaa\nbbbbbbbb", {"aaaaaaaa", "bbbbbbbb"}},
        {"aaaaaaaa\rbbbbbbbb", {"aaaaaaaa", "bbbbbbbb"}},
        {"a\r\nb\nc\rd\n", {"a", "b", "c", "d"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"bir iki\nüç dört beş", {"bir iki", "üç dört", "beş"}},
        {"abcdefghijklmnopqrstuvwxy", {"abcdefghij", "klmnopqrst", "uvwxy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TQoMemoryData lines;
        addField<TStringField>(lines, "SATIR", 10);
        lines.Open();
        g.StringToDataSet(&lines, "SATIR", QString::fromUtf8(c.text), " ", 0);
        EXPECT_EQ(column(lines, "SATIR"), c.records);
    }
    // A line size above the field's: the field's size still bounds every record.
    TQoMemoryData wide;
    addField<TStringField>(wide, "SATIR", 4);
    wide.Open();
    g.StringToDataSet(&wide, "SATIR", "abcdefgh ij", " ", 20);
    EXPECT_EQ(column(wide, "SATIR"), QStringList({"abcd", "efgh", "ij"}));
}

namespace {

// The positions of Text where one letter as the user sees it ends and the next begins.
QList<qsizetype> letterBoundaries(const QString& Text)
{
    QList<qsizetype> out;
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, Text);
    for (qsizetype at = 0; at >= 0; at = letters.toNextBoundary())
        out << at;
    return out;
}

} // namespace

TEST(GenelConvert, StringToDataSetEndsEachPieceOfALongWordBetweenLetters)
{
    TQoGenelCmp g;
    // Surrogate pairs, a letter with one and with two combining marks, a flag (two pairs) and an emoji with
    // its skin tone (two pairs), each at every place of a word cut into a field of 5 characters; refused is the
    // first character that Windows-1254 lacks.
    const struct {
        const char16_t* letter;
        const char16_t* refused;
    } cases[] = {{u"😀", u"😀"}, {u"e\u0301", u"\u0301"}, {u"a\u0308\u0301", u"\u0308"}, {u"🇹🇷", u"🇹"}, {u"👍🏽", u"👍"}};
    for (const char* charset : {"WIN1254", "UTF8"}) {
        SCOPED_TRACE(charset);
        TempDir dir;
        testing_support::createFirebirdDatabase(
            dir.file("t.fdb"), {"CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, SATIR VARCHAR(5))"},
            charset);
        const bool utf8 = QLatin1String(charset) == QLatin1String("UTF8");
        testing_support::FirebirdConnection conn(dir.file("t.fdb"), charset);
        for (const auto& c : cases)
            for (int before = 0; before <= 6; ++before) {
                const QString text = QString(before, u'x') + QString::fromUtf16(c.letter) + QStringLiteral("yyyyyyy");
                SCOPED_TRACE(text.toStdString());
                conn.exec("DELETE FROM T");
                TIBQuery table;
                table.SetDatabase(conn.database.get());
                table.SQL().SetText("SELECT SATIR FROM T");
                table.Open();
                const auto stored = [&conn] {
                    QStringList rows;
                    TIBQuery back;
                    back.SetDatabase(conn.database.get());
                    back.SQL().SetText("SELECT SATIR FROM T ORDER BY ID");
                    back.Open();
                    for (; !back.Eof(); back.Next())
                        rows << back.FieldByName("SATIR")->AsString();
                    return rows;
                };
                if (!utf8) { // the code page lacks the letter: refused, named whole; only pieces before it stored
                    try {
                        g.StringToDataSet(&table, "SATIR", text, " ", 0);
                        ADD_FAILURE() << "stored";
                    } catch (const Exception& e) {
                        EXPECT_TRUE(e.Message().isValidUtf16()) << e.Message().toStdString();
                        EXPECT_TRUE(e.Message().contains(u'"' + QString::fromUtf16(c.refused) + QStringLiteral("\" karakteri")))
                            << e.Message().toStdString();
                    }
                    table.Cancel();
                    const QString kept = stored().join(QString());
                    EXPECT_TRUE(QString(before, u'x').startsWith(kept)) << kept.toStdString();
                    continue;
                }
                g.StringToDataSet(&table, "SATIR", text, " ", 0);
                EXPECT_EQ(stored().join(QString()), text) << stored().join(u'|').toStdString();
                const QList<qsizetype> boundaries = letterBoundaries(text);
                qsizetype at = 0;
                for (const QString& piece : stored()) {
                    EXPECT_LE(rtl::CharacterCount(piece), 5) << piece.toStdString();
                    EXPECT_TRUE(boundaries.contains(at)) << "a piece starts inside a letter: " << piece.toStdString();
                    at += piece.size();
                }
            }
    }
}

TEST(GenelConvert, StringToDataSetSizesPiecesInCharactersAndNeverSplitsAPair)
{
    using namespace Qt::StringLiterals;
    TQoGenelCmp g;
    // Sizes count characters as the field does (a pair is one): pieces of a word, and lines of words.
    const struct {
        const char16_t* text;
        int size;
        const char* breakChars;
        QStringList records;
    } cases[] = {
        {u"😀😀😀😀😀", 5, " ", {u"😀😀😀😀😀"_s}},
        {u"😀😀😀😀😀😀😀😀😀😀😀", 5, " ", {u"😀😀😀😀😀"_s, u"😀😀😀😀😀"_s, u"😀"_s}},
        {u"😀😀😀 a", 6, " ", {u"😀😀😀 a"_s}},
        {u"abcde", 5, " ", {"abcde"}},
        {u"abcdef", 5, " ", {"abcde", "f"}},
        {u"abcdefgh\r\n😀😀😀😀😀😀", 5, " ", {"abcde", "fgh", u"😀😀😀😀😀"_s, u"😀"_s}},
        // A combining mark at the limit goes with its letter; a letter longer than the field is cut between
        // its code points.
        {u"abcde\u0301f", 5, " ", {"abcd", u"e\u0301f"_s}},
        {u"abcd\u0301e", 5, " ", {u"abcd\u0301"_s, "e"}},
        {u"a\u0301\u0301\u0301\u0301\u0301\u0301", 5, " ", {u"a\u0301\u0301\u0301\u0301"_s, u"\u0301\u0301"_s}},
        {u"abcd🇹🇷", 5, " ", {"abcd", u"🇹🇷"_s}},
        {u"👨\u200D👩\u200D👧\u200D👦", 5, " ", {u"👨\u200D👩\u200D👧"_s, u"\u200D👦"_s}},
        // After Devanagari Qt's letter finder places a boundary inside a pair: no piece ends there.
        {u"xक्ष👨\u200D👩x👨\u200D👩", 5, ",", {u"xक्ष"_s, u"👨\u200D👩x"_s, u"👨\u200D👩"_s}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        TQoMemoryData lines;
        addField<TStringField>(lines, "SATIR", c.size);
        lines.Open();
        g.StringToDataSet(&lines, "SATIR", text, QString::fromLatin1(c.breakChars), 0);
        EXPECT_EQ(column(lines, "SATIR"), c.records) << column(lines, "SATIR").join(u'|').toStdString();
    }
    // Words of letters of every kind, the among them, into fields of 1 to 12 characters: no record
    // holds half of a pair, none is longer than the field, and nothing is lost but the blanks at the cuts.
    const QString word = QString::fromUtf16(u"xक्ष👨\u200D👩x👨\u200D👩ไทย😀e\u0301🇹🇷ខ្មែរ👍🏽မြန်မာ");
    for (const QString& text : {QString::fromUtf16(u"x क्ष 👨\u200D👩 x 👨\u200D👩"), word.repeated(700)})
        for (int size = 1; size <= 12; ++size) {
            SCOPED_TRACE(text.left(40).toStdString() + " into " + std::to_string(size));
            TQoMemoryData lines;
            addField<TStringField>(lines, "SATIR", size);
            lines.Open();
            g.StringToDataSet(&lines, "SATIR", text, " ", 0);
            const QStringList records = column(lines, "SATIR");
            for (const QString& record : records) {
                ASSERT_TRUE(record.isValidUtf16()) << record.toStdString();
                ASSERT_LE(rtl::CharacterCount(record), size) << record.toStdString();
            }
            EXPECT_EQ(records.join(QString()).remove(u' '), QString(text).remove(u' '));
        }
}

TEST(GenelConvert, StringToDataSetReplaceFillsPlaceholdersFromTheCurrentRecord)
{
    testing_support::pinTurkishFormatSettings();
    TQoGenelCmp g;
    TQoMemoryData table;
    addField<TStringField>(table, "ADI", 20);
    addField<TFloatField>(table, "TUTAR");
    addField<TMemoField>(table, "NOTLAR");
    table.Open();
    table.Append();
    table.FieldByName("ADI")->SetAsString("Ayşe");
    table.FieldByName("TUTAR")->SetAsFloat(3.14159);
    table.FieldByName("NOTLAR")->SetAsString("uzun\r\nnot");
    table.Post();
    const struct {
        const char* text;
        const char* result;
    } cases[] = {
        {"Sayın [ADI],", "Sayın Ayşe,"},
        {"[ adi ] [ADI]", "Ayşe Ayşe"},
        {"Tutar: [#0.00;TUTAR] TL", "Tutar: 3,14 TL"},
        {"[# 0.0 ; TUTAR ]", "3,1"},
        {"[YOK] [ADI]", "[YOK] Ayşe"},
        {"[NOTLAR]", "uzun\r\nnot"},
        {"[[ADI]]", "[Ayşe]"},
        {"no placeholders ] [", "no placeholders ] ["},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.StringToDataSetReplace(c.text, &table), QString(c.result)) << c.text;
}

TEST(GenelConvert, DataSetToXmlWritesEveryKindAsItsLiteral)
{
    testing_support::pinTurkishFormatSettings();
    TQoGenelCmp g;
    g.DBDateType = dtTimeStamp;
    TQoMemoryData table;
    addField<TStringField>(table, "ADI", 20);
    addField<TIntegerField>(table, "ADET");
    addField<TLargeintField>(table, "BUYUK");
    addField<TFloatField>(table, "ORAN");
    addField<TCurrencyField>(table, "TUTAR");
    addField<TDateTimeField>(table, "TARIH");
    addField<TBooleanField>(table, "AKTIF");
    table.Open();
    table.Append();
    table.FieldByName("ADI")->SetAsString("A & B");
    table.FieldByName("ADET")->SetAsInteger(7);
    table.FieldByName("BUYUK")->SetAsLargeInt(12345678901LL);
    table.FieldByName("ORAN")->SetAsFloat(0);
    table.FieldByName("TUTAR")->SetAsFloat(12.5);
    table.FieldByName("TARIH")->SetAsDateTime(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
    table.FieldByName("AKTIF")->SetAsBoolean(true);
    table.Post();
    table.Append();
    table.FieldByName("ADI")->SetAsString("ikinci");
    table.Post();
    table.Last();

    TStringList xml;
    ASSERT_TRUE(g.DataSetToXml(&table, &xml, TQoGenelCmp::dbtFirebird));
    EXPECT_EQ(table.RecNo(), 1);
    const QStringList lines = xml.ToStringList();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    const QString text = lines.join('\n');
    for (const char* expected :
         {"<ITEMS>", "  <ITEM>", "    <ADI>A &amp; B</ADI>", "    <ADET>7</ADET>", "    <BUYUK>12345678901</BUYUK>",
          "    <ORAN>NULL</ORAN>", "    <TUTAR>'12.5'</TUTAR>", "    <TARIH>5.Mar.2024 14.7.9</TARIH>", "    <AKTIF>True</AKTIF>",
          "    <TARIH>NULL</TARIH>", "    <TUTAR>NULL</TUTAR>"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(lines.count("  <ITEM>"), 2);

    // The same as a document: it reads back.
    TXMLDocument back;
    back.LoadFromXML(xml.Text());
    EXPECT_EQ(back.DocumentElement()->ChildCount(), 2);

    ASSERT_TRUE(g.DataSetToXml(&table, &xml, TQoGenelCmp::dbtSQLServer));
    EXPECT_TRUE(xml.ToStringList().contains("    <TARIH>5.Mar.2024 14:7:9</TARIH>"));
}

TEST(GenelConvert, DataSetToXmlLeavesTheListForEmptyDatasetsAndBadNames)
{
    TQoGenelCmp g;
    TStringList xml;
    xml.Add("eski");
    TQoMemoryData table;
    addField<TStringField>(table, "ADI", 10);
    EXPECT_FALSE(g.DataSetToXml(&table, &xml, TQoGenelCmp::dbtFirebird)); // closed
    table.Open();
    EXPECT_FALSE(g.DataSetToXml(&table, &xml, TQoGenelCmp::dbtFirebird)); // empty
    EXPECT_EQ(xml.ToStringList(), QStringList({"eski"}));

    TQoMemoryData bad;
    addField<TStringField>(bad, "1 KOD", 10);
    bad.Open();
    for (const char* v : {"a", "b"}) {
        bad.Append();
        bad.Fields()[0]->SetAsString(v);
        bad.Post();
    }
    bad.DisableControls(); // the caller's own level stays
    EXPECT_THROW(g.DataSetToXml(&bad, &xml, TQoGenelCmp::dbtFirebird), EXMLDocError);
    EXPECT_EQ(xml.ToStringList(), QStringList({"eski"}));
    EXPECT_EQ(bad.RecNo(), 1);
    EXPECT_TRUE(bad.ControlsDisabled());
    bad.EnableControls();
    EXPECT_FALSE(bad.ControlsDisabled());
}

// What DataSetToXml writes reads back into the same texts: through the XML document (which drops text of white
// space alone) and through a plain stream reader.
// A character XML cannot carry is refused as the document refuses it, leaving the list as it was.
TEST(GenelConvert, DataSetToXmlTextsReadBackAsTheyWere)
{
    const QString texts[] = {
        " ", "   ", "\t", "\r", "\n", "\r\n", " \t\r\n ", " a ", "\ta\t", "a\rb", "a\r\nb", "a\n\nb", "\r\rson",
        "  baş ve son  ", "ğüşıöç İĞÜŞÖÇ", "😀 👨‍👩‍👧 क्ष", "<&>\"'", "]]>", "a &#13; b", "",
    };
    TQoGenelCmp g;
    TQoMemoryData table;
    addField<TIntegerField>(table, "NO");
    addField<TStringField>(table, "METIN", 40);
    table.Open();
    for (int i = 0; i < int(std::size(texts)); ++i) {
        table.Append();
        table.FieldByName("NO")->SetAsInteger(i);
        table.FieldByName("METIN")->SetAsString(texts[i]);
        table.Post();
    }
    TStringList xml;
    ASSERT_TRUE(g.DataSetToXml(&table, &xml, TQoGenelCmp::dbtFirebird));

    TXMLDocument document;
    document.LoadFromXML(xml.Text());
    const TXMLNode* items = document.DocumentElement();
    ASSERT_EQ(items->ChildCount(), int(std::size(texts)));
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(items->Child(i)->FindChild("METIN")->Text(), texts[i]) << "document, text " << i;

    QXmlStreamReader reader(xml.Text());
    int read = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("METIN")) {
            EXPECT_EQ(reader.readElementText(), texts[read]) << "stream reader, text " << read;
            ++read;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(read, int(std::size(texts)));

    for (const QString& bad : {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(QChar(1)), QString(QChar(0xFFFE))}) {
        table.Append();
        table.FieldByName("METIN")->SetAsString(bad);
        table.Post();
        TStringList kept;
        kept.Add("eski");
        EXPECT_THROW(g.DataSetToXml(&table, &kept, TQoGenelCmp::dbtFirebird), EXMLDocError);
        EXPECT_EQ(kept.ToStringList(), QStringList({"eski"}));
        table.Last();
        table.Delete();
    }
}

TEST(GenelConvert, CreateXMLToDataSetBuildsOneStringFieldPerElement)
{
    TempDir dir;
    TQoGenelCmp g;
    writeBytes(dir.file("x.xml"), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<DATA><LIST><ROWS>"
                                  "<ROW><KOD>1</KOD><ADI>Çağla</ADI></ROW>"
                                  "<ROW><KOD>22</KOD><NOT>uzun bir not</NOT><ADI></ADI></ROW>"
                                  "<ROW><ADI>Ali Veli</ADI></ROW>"
                                  "</ROWS></LIST></DATA>");
    TXMLDocument doc;
    TQoMemoryData table;
    addField<TIntegerField>(table, "ESKI");
    QString last = "önce";
    g.CreateXMLToDataSet(&doc, dir.file("x.xml"), &table, "LIST", "ROWS", last);
    EXPECT_EQ(last, "x.xml_LIST_ROWS");
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.FieldCount(), 3);
    const struct {
        const char* name;
        int size;
    } fields[] = {{"KOD", 2}, {"ADI", 8}, {"NOT", 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.Fields()[i]->FieldName(), fields[i].name);
        EXPECT_EQ(table.Fields()[i]->Size(), fields[i].size) << fields[i].name;
        EXPECT_EQ(table.Fields()[i]->DataType(), ftString);
    }
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(column(table, "ADI"), QStringList({"Çağla", "", "Ali Veli"}));
    EXPECT_EQ(column(table, "NOT"), QStringList({"", "uzun bir not", ""}));
}

TEST(GenelConvert, CreateXMLToDataSetStopsOrRaisesAsItMust)
{
    TempDir dir;
    TQoGenelCmp g;
    writeBytes(dir.file("x.xml"), "<DATA><LIST><ROWS><ROW><KOD>1</KOD></ROW></ROWS></LIST></DATA>");
    writeBytes(dir.file("broken.xml"), "<DATA><LIST><ROWS><ROW>");
    TXMLDocument doc;
    const struct {
        const char* file;
        const char* parent;
        const char* node;
        bool active;
        int fields;
        bool lastSet;
    } cases[] = {
        {"x.xml", "", "ROWS", false, 0, false},     // no parent named: stops
        {"x.xml", "YOK", "ROWS", false, 0, false},  // the document element is not "YOK"
        {"x.xml", "LIST", "YOK", false, 0, false},  // no list node
        {"x.xml", "LIST", "", true, 1, false},      // an empty node name does nothing at all
        {"broken.xml", "LIST", "ROWS", true, 1, true}, // a parse error is swallowed
    };
    for (const auto& c : cases) {
        TQoMemoryData table;
        addField<TStringField>(table, "ESKI", 5);
        table.Open();
        QString last = "önce";
        g.CreateXMLToDataSet(&doc, dir.file(c.file), &table, c.parent, c.node, last);
        EXPECT_EQ(table.Active(), c.active) << c.file << " " << c.parent << " " << c.node;
        EXPECT_EQ(table.FieldCount(), c.fields) << c.file << " " << c.parent << " " << c.node;
        EXPECT_EQ(last, c.lastSet ? QString("%1_%2_%3").arg(c.file, c.parent, c.node) : QString("önce"));
    }
    TQoMemoryData table;
    QString last;
    try {
        g.CreateXMLToDataSet(&doc, dir.file("gone.xml"), &table, "LIST", "ROWS", last);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QString("Gerekli XML dosyası bulunamadı.\r\nRequired XML file not found.\r\n\"%1\"")
                                   .arg(dir.file("gone.xml")));
    }
}

TEST(GenelConvert, StrToFieldClassFindsTheNamedClass)
{
    TQoGenelCmp g;
    const struct {
        const char* name;
        TFieldClass cls;
    } cases[] = {
        {" tintegerfield ", db::fieldClass<TIntegerField>()}, {"TStringField", db::fieldClass<TStringField>()},
        {"TLargeIntField", db::fieldClass<TLargeintField>()}, {"TFMTBcdField", db::fieldClass<TFMTBCDField>()},
        {"TGuidField", db::fieldClass<TGuidField>()},         {"TSingleField", db::fieldClass<TSingleField>()},
        {"TByteField", db::fieldClass<TByteField>()},         {"TADTField", nullptr},
        {"TDataSetField", nullptr},                           {"TIntegerFieldX", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g.StrToFieldClass(c.name), c.cls) << c.name;
}
