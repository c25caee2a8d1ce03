#include "TestSupport.h"
#include "XMLDoc.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TempDir;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList childNames(const TXMLNode* node)
{
    QStringList names;
    for (int i = 0; i < node->ChildCount(); ++i)
        names << node->Child(i)->NodeName();
    return names;
}

} // namespace

TEST(XMLDocument, ReadsEveryKindOfNodeAndWritesItBack)
{
    const QString text = u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<!-- başlık -->\n"
                           "<?ayar sürüm=\"2\"?>\n"
                           "<kök z=\"1\" a=\"&quot;2&quot;\">metin &amp; <![CDATA[<ham>]]><alt/><!--not--><?pi veri?></kök>");
    TXMLDocument doc;
    doc.LoadFromXML(text);
    EXPECT_EQ(doc.Version(), QString("1.0"));
    EXPECT_EQ(childNames(doc.Node()), QStringList({"#comment", "ayar", u("kök")}));
    TXMLNode* root = doc.DocumentElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->AttributeName(0), QString("z")) << "attributes keep their order";
    EXPECT_EQ(root->AttributeValue(1), QString("\"2\""));
    EXPECT_EQ(childNames(root), QStringList({"#text", "#cdata-section", "alt", "#comment", "pi"}));
    EXPECT_EQ(root->Child(0)->NodeValue(), QString("metin & "));
    EXPECT_EQ(root->Child(1)->NodeValue(), QString("<ham>"));
    EXPECT_EQ(root->Child(4)->NodeValue(), QString("veri"));
    EXPECT_EQ(root->Child(2)->NextSibling(), root->Child(3));
    EXPECT_EQ(root->Child(2)->PreviousSibling(), root->Child(1));
    EXPECT_EQ(doc.Node()->Child(0)->NodeValue(), u(" başlık "));
    EXPECT_THROW(root->NodeValue(), EXMLDocError) << "an element that holds an element has no single text";

    EXPECT_EQ(doc.XML(), text) << "written back as read";
    TXMLDocument again;
    again.LoadFromXML(doc.XML());
    EXPECT_EQ(again.XML(), text);
}

TEST(XMLDocument, WhiteSpaceOnlyTextIsKeptOnlyWhenAsked)
{
    const QString text = "<a>\n  <b>1</b>\n  <c/>\n</a>";
    TXMLDocument dropping;
    dropping.LoadFromXML(text);
    EXPECT_EQ(childNames(dropping.DocumentElement()), QStringList({"b", "c"}));
    EXPECT_EQ(dropping.XML(), QString("<a><b>1</b><c/></a>"));

    TXMLDocument keeping;
    keeping.SetPreserveWhiteSpace(true);
    keeping.LoadFromXML(text);
    EXPECT_EQ(childNames(keeping.DocumentElement()), QStringList({"#text", "b", "#text", "c", "#text"}));
    EXPECT_EQ(keeping.Text(), QString("<a>\r\n  <b>1</b>\r\n  <c/>\r\n</a>"));
    EXPECT_EQ(keeping.DocumentElement()->Child(1)->NextElementSibling()->NodeName(), QString("c"));

    // Mixed text keeps its blanks either way.
    dropping.LoadFromXML("<a>x <b/> y</a>");
    EXPECT_EQ(dropping.XML(), QString("<a>x <b/> y</a>"));
}

TEST(XMLDocument, WhiteSpaceGivenByCharacterReferencesReadsBackAfterWriting)
{
    // A reference is no white space to the reader: what it gives is kept even where white space is dropped,
    // and what the document writes of it reads back the same, in text and in attributes, in both modes.
    const struct {
        const char* xml;
        QString text; // of the element "a" (empty: the element has no text)
        QString attribute;
    } cases[] = {
        {"<a>&#09;</a>", "\t", ""},
        {"<a>&#10;</a>", "\n", ""},
        {"<a>&#13;</a>", "\r", ""},
        {"<a>&#32;</a>", " ", ""},
        {"<a>&#x20;&#x9;</a>", " \t", ""},
        {"<a>&#13;&#10;</a>", "\r\n", ""},
        {"<a>&#32; </a>", "  ", ""},
        {"<a>x&#9;</a>", "x\t", ""},
        {"<a> <b/>&#9;</a>", "", ""},
        {"<a b=\"&#9;&#10;&#13;&#32;\"/>", "", "\t\n\r "},
        {"<a b=\" x&#9;\"> </a>", "", " x\t"},
    };
    for (const bool keeping : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.xml) + (keeping ? " kept" : " dropped"));
            TXMLDocument doc;
            doc.SetPreserveWhiteSpace(keeping);
            doc.LoadFromXML(QString::fromUtf8(c.xml));
            const TXMLNode* a = doc.DocumentElement();
            if (!c.text.isEmpty())
                EXPECT_EQ(a->Text(), c.text);
            EXPECT_EQ(a->Attribute("b"), c.attribute);
            TXMLDocument again;
            again.SetPreserveWhiteSpace(keeping);
            again.LoadFromBytes(doc.SaveToBytes());
            EXPECT_EQ(again.Text(), doc.Text());
            EXPECT_EQ(childNames(again.DocumentElement()), childNames(a));
            EXPECT_EQ(again.DocumentElement()->Attribute("b"), c.attribute);
            for (int i = 0; i < a->ChildCount(); ++i)
                EXPECT_EQ(again.DocumentElement()->Child(i)->NodeValue(), a->Child(i)->NodeValue());
        }
    // Built by a program: a value of blanks alone reads back from what the document wrote.
    TXMLDocument built;
    built.CreateDocument("kök")->AddChild("alan")->SetText(" \t ");
    TXMLDocument read;
    read.LoadFromXML(built.XML());
    EXPECT_EQ(read.DocumentElement()->FirstChild()->Text(), QString(" \t "));
    EXPECT_EQ(built.XML(), QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kök><alan>&#32;&#9;&#32;</alan></kök>"));
}

TEST(XMLDocument, TextThatDoesNotParseRaisesAndChangesNothing)
{
    struct Case {
        const char* name;
        QString text;
        qint64 line;
    };
    const QString laughs = "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                           "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]><l>&d;</l>";
    const Case cases[] = {
        {"tags that do not match", "<a>\n<b></a>", 2},
        {"an entity never declared", "<a>&nbsp;</a>", 1},
        {"nested entities past the expansion limit", laughs, 1},
        {"two root elements", "<a/>\n<b/>", 2},
        {"an empty text", "", 1},
        {"an attribute given twice", "<a x='1' x='2'/>", 1},
    };
    for (const Case& c : cases) {
        TXMLDocument doc;
        doc.LoadFromXML("<ok>1</ok>");
        try {
            doc.LoadFromXML(c.text);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EDOMParseError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.name << ": " << e.Message().toStdString();
            EXPECT_GE(e.LinePos(), 1) << c.name;
            EXPECT_FALSE(e.Reason().isEmpty()) << c.name;
            EXPECT_TRUE(e.Message().contains(QString("line %1").arg(c.line))) << c.name;
        }
        EXPECT_EQ(doc.XML(), QString("<ok>1</ok>")) << c.name << ": the document stays as it was";
    }
}

TEST(XMLDocument, ExternalEntitiesAreNeverLoaded)
{
    TempDir dir;
    testing_support::writeBytes(dir.file("secret.txt"), "GIZLI");
    TXMLDocument doc;
    doc.LoadFromXML(QString("<!DOCTYPE a [<!ENTITY e SYSTEM \"file://%1\">]><a>x&e;y</a>").arg(dir.file("secret.txt")));
    EXPECT_EQ(doc.DocumentElement()->NodeValue(), QString("xy"));
    EXPECT_FALSE(doc.XML().contains("GIZLI"));
    EXPECT_FALSE(doc.XML().contains("DOCTYPE")) << "the DOCTYPE is not kept";
}

TEST(XMLDocument, BytesTakeTheirEncodingFromTheMarkTheDeclarationOrWindows1254)
{
    const QString turkish = u("ğüşıöçĞÜŞİÖÇ");
    const QByteArray body = "<a>" + turkish.toUtf8() + "</a>";
    const QByteArray ansiBody = "<a>" + QByteArray("\xF0\xFC\xFE\xFD\xF6\xE7\xD0\xDC\xDE\xDD\xD6\xC7") + "</a>";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + body},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
        {"a declaration naming no encoding", "<?xml version=\"1.0\"?>" + body},
        {"declared Windows-1254", "<?xml version='1.0' encoding='windows-1254'?>\r\n" + ansiBody},
        {"declared ISO-8859-9", "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>" + ansiBody},
        {"no declaration", ansiBody},
        {"UTF-16 with its mark", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(QString("<a>" + turkish + "</a>").utf16()),
                                                                      (turkish.size() + 7) * 2)},
    };
    for (const Case& c : cases) {
        TXMLDocument doc;
        doc.LoadFromBytes(c.bytes);
        EXPECT_EQ(doc.DocumentElement()->NodeValue(), turkish) << c.name;
    }

    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"declared UTF-8 with a Windows-1254 byte", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xFE</a>"},
        {"an encoding nobody knows", "<?xml version=\"1.0\" encoding=\"x-bilinmeyen\"?><a/>"},
    };
    for (const auto& c : refused) {
        TXMLDocument doc;
        EXPECT_THROW(doc.LoadFromBytes(c.bytes), EDOMParseError) << c.name;
        EXPECT_FALSE(doc.Active()) << c.name;
    }
}

TEST(XMLDocument, FilesAreWrittenAsUtf8WithoutMarkWithCrLf)
{
    TempDir dir;
    const QString file = dir.file("ayar.xml");
    testing_support::writeBytes(file, "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n<a b=\"\xDD\">\xFE</a>");
    TXMLDocument doc;
    doc.LoadFromFile(file);
    doc.DocumentElement()->AddChild("c")->SetText("x\r\ny\rz");
    doc.SaveToFile(file);
    const QByteArray bytes = testing_support::readBytes(file);
    EXPECT_EQ(bytes, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a b=\"\xC4\xB0\">\xC5\x9F<c>x&#13;\r\ny&#13;z</c></a>"));

    TXMLDocument back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.DocumentElement()->Attribute("b"), u("İ"));
    EXPECT_EQ(back.DocumentElement()->FindChild("c")->Text(), QString("x\r\ny\rz")) << "carriage returns survive";
    EXPECT_THROW(back.LoadFromFile(dir.file("yok.xml")), EFOpenError);
}

TEST(XMLDocument, BuildingRefusesWhatCannotBeWritten)
{
    TXMLDocument doc;
    TXMLNode* root = doc.CreateDocument("kök");
    EXPECT_THROW(root->AddChild("a b"), EXMLDocError);
    EXPECT_THROW(root->AddChild("x/><y"), EXMLDocError);
    EXPECT_THROW(root->SetAttribute("1a", "v"), EXMLDocError);
    EXPECT_THROW(root->AddComment("a--b"), EXMLDocError);
    EXPECT_THROW(root->AddProcessingInstruction("p", "a?>b"), EXMLDocError);
    EXPECT_THROW(doc.Node()->AddChild("ikinci"), EXMLDocError) << "one root element";
    root->SetAttribute("b", "1");
    root->SetAttribute("a", "2");
    root->SetAttribute("b", "3 <&\"");
    root->AddCData("x]]>y");
    EXPECT_EQ(doc.XML(), u("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kök b=\"3 &lt;&amp;&quot;\" a=\"2\"><![CDATA[x]]]]><![CDATA[>y]]></kök>"));
    TXMLDocument back;
    back.LoadFromXML(doc.XML());
    EXPECT_EQ(back.DocumentElement()->Text(), QString("x]]>y"));
    root->SetText("yeni");
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->Text(), QString("yeni"));
    root->RemoveChild(root->FirstChild());
    EXPECT_FALSE(root->HasChildNodes());
}

TEST(XMLDocument, TextWithACharacterXmlCannotCarryIsRefusedNamingTheNodeAndWhatIsBuiltComesBack)
{
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    const struct {
        QString text;
        qsizetype bad; // the index firstNonXmlChar gives
    } cases[] = {
        {QStringLiteral("a\x01" "b"), 1},
        {QString::fromUtf16(u"a") + QChar(u'\0') + QChar(u'b'), 1},
        {QStringLiteral("x\x1f"), 1},
        {QString::fromUtf16(u"a\uFFFEb"), 1},
        {QString::fromUtf16(u"a\uFFFF"), 1},
        {QString::fromUtf16(u"a") + high + QChar(u'b'), 1}, // a lone high surrogate
        {QString::fromUtf16(u"a") + high, 1},
        {QString::fromUtf16(u"ab") + low, 2},        // a lone low surrogate
        {QString::fromUtf16(u"tab\t, satır\n, dönüş\r"), -1},
        {QString::fromUtf16(u"a") + high + low + QString::fromUtf16(u"\uE000\uFFFD\u00A0"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(rtl::firstNonXmlChar(c.text), c.bad);
        TXMLDocument doc;
        TXMLNode* root = doc.CreateDocument("kök");
        TXMLNode* item = root->AddChild("kalem");
        item->SetText("eski");
        item->SetAttribute("tür", "eski");
        const QString before = doc.XML();
        if (c.bad >= 0) {
            for (const auto& build : std::initializer_list<std::function<void()>>{
                     [&] { item->SetText(c.text); },
                     [&] { item->AddText(c.text); },
                     [&] { item->AddCData(c.text); },
                     [&] { item->SetAttribute("tür", c.text); },
                     [&] { item->AddComment(c.text); },
                     [&] { item->FirstChild()->SetNodeValue(c.text); },
                 }) {
                try {
                    build();
                    ADD_FAILURE() << "accepted";
                } catch (const EXMLDocError& e) {
                    EXPECT_TRUE(e.Message().contains(u"\"kalem\"")) << e.Message().toStdString();
                    EXPECT_TRUE(e.Message().contains(u"XML cannot carry")) << e.Message().toStdString();
                }
            }
            EXPECT_THROW(root->AddProcessingInstruction("p", c.text), EXMLDocError);
            EXPECT_EQ(doc.XML(), before) << "nothing was added or changed";
        } else {
            item->SetText(c.text);
            item->SetAttribute("tür", c.text);
            TXMLDocument back;
            back.LoadFromBytes(doc.SaveToBytes());
            TXMLNode* read = back.DocumentElement()->FirstChild();
            EXPECT_EQ(read->Text(), c.text);
            EXPECT_EQ(read->Attribute("tür"), c.text);
        }
    }
}

TEST(XMLDocument, DeepNestingNeedsNoRecursion)
{
    const int depth = 100000;
    QString text;
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    TXMLDocument doc;
    doc.LoadFromXML(text);
    EXPECT_EQ(doc.XML().size(), text.size() - 3) << "the innermost <a></a> is written <a/>";
    doc.Clear();
    EXPECT_FALSE(doc.Active());
    EXPECT_EQ(doc.XML(), QString());
}
