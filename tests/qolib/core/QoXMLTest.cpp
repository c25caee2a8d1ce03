#include "HelperQo.h"
#include "QoXML.h"
#include "TestSupport.h"
#include "XMLDoc.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::TempDir;

namespace {

QString xmlU(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(QoXML, NewXMLGivesDeclarationOpeningAndClosingTag)
{
    TQoXML xml;
    xml.NewXML("Ayarlar");
    EXPECT_EQ(xml.XMLText(), QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Ayarlar>\r\n</Ayarlar>"));
    EXPECT_THROW(xml.NewXML("a><b"), EXMLDocError);
    EXPECT_TRUE(xml.XMLText().contains("<Ayarlar>")) << "a refused name changes nothing";
}

TEST(QoXML, AValueXmlCannotCarryIsRefusedNamingTheNodeAndChangesNothing)
{
    TempDir dir;
    TQoXML xml;
    xml.NewXML("Ayarlar");
    xml.AddNode({}, "Mail", "eski");
    const QString before = xml.XMLText();
    for (const QString& value : {QStringLiteral("a\x01" "b"), QString::fromUtf16(u"a\uFFFEb"), QString::fromUtf16(u"a") + QChar(char16_t(0xD800))}) {
        SCOPED_TRACE(value.toStdString());
        try {
            xml.AddNode({}, "Sunucu", value);
            ADD_FAILURE() << "AddNode accepted the value";
        } catch (const EXMLDocError& e) {
            EXPECT_TRUE(e.Message().contains(u"\"Sunucu\"")) << e.Message().toStdString();
        }
        try {
            xml.SetValue({}, "Mail", value);
            ADD_FAILURE() << "SetValue accepted the value";
        } catch (const EXMLDocError& e) {
            EXPECT_TRUE(e.Message().contains(u"\"Mail\"")) << e.Message().toStdString();
        }
        EXPECT_EQ(xml.XMLText(), before);
    }
    // What is built comes back from the file as it was given.
    const QString kept = QString::fromUtf16(u"tab\tsatır\r\nson ") + QChar(char16_t(0xD83D)) + QChar(char16_t(0xDE00));
    xml.AddNode({}, "Not", kept);
    xml.SaveToFile(dir.file("ayar.xml"));
    TQoXML back;
    back.LoadFromFile(dir.file("ayar.xml"));
    EXPECT_EQ(back.GetValue({}, "Not"), kept);
    EXPECT_EQ(back.GetValue({}, "Mail"), QString("eski"));
}

TEST(QoXML, PathsMatchNamesWithTheLettersAToZFolded)
{
    TQoXML xml;
    xml.NewXML("Ayarlar");
    EXPECT_EQ(xml.AddNode({}, "Mail", "x"), 0);
    EXPECT_EQ(xml.GetValue({}, "mail"), QString("x"));
    xml.AddNode({}, "Sunucu", "");
    xml.AddNode({"SUNUCU"}, "Adres", "ftp.example.com");
    EXPECT_EQ(xml.GetValue({"sunucu"}, "ADRES"), QString("ftp.example.com"));
    EXPECT_TRUE(xml.NodeExists({"Sunucu"}));
    EXPECT_TRUE(xml.NodeExists({"Sunucu", "adres"}));
    EXPECT_FALSE(xml.NodeExists({"Sunucu", "Port"}));

    const QString before = xml.XMLText();
    EXPECT_EQ(xml.GetValue({"Yok"}, "Adres"), QString());
    EXPECT_EQ(xml.GetValue({}, "Yok"), QString());
    xml.SetValue({"Yok"}, "Adres", "x");
    xml.SetValue({}, "Yok", "x");
    xml.AddNode({"Yok"}, "Adres", "x");
    EXPECT_EQ(xml.XMLText(), before) << "a missing path changes nothing";

    xml.SetValue({"Sunucu"}, "adres", "yeni");
    EXPECT_EQ(xml.GetValue({"Sunucu"}, "Adres"), QString("yeni"));

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {{"mail", "MAIL", true}, {"Mail", "mail", true}, {"i", "I", true},
                          {"ı", "I", false}, {"ş", "Ş", false}, {"a", "ä", false}};
    for (const Case& c : cases)
        EXPECT_EQ(TQoXML::SameNodeName(xmlU(c.a), xmlU(c.b)), c.same) << c.a << " " << c.b;
}

TEST(QoXML, TurkishValuesComeBackFromTheFile)
{
    TempDir dir;
    const QString file = dir.file("ayar.xml");
    const QString value = xmlU("Şifre: ğüşıöç İĞÜ");
    TQoXML xml;
    xml.NewXML("Ayarlar");
    xml.AddNode({}, "Kullanici", value);
    xml.SaveToFile(file);
    EXPECT_FALSE(testing_support::readBytes(file).startsWith("\xEF\xBB\xBF")) << "no byte-order mark";

    TQoXML back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.GetValue({}, "kullanici"), value);
    EXPECT_EQ(back.XMLText(), xml.XMLText()) << "the layout survives";
}

TEST(QoXML, FilesOfEachEncodingReadCorrectly)
{
    TempDir dir;
    const QString value = xmlU("ğüşıöç İĞÜŞÖÇ");
    const QByteArray utf8 = "<Ayarlar>\r\n<Ad>" + value.toUtf8() + "</Ad>\r\n</Ayarlar>";
    const QByteArray ansi = "<Ayarlar>\r\n<Ad>\xF0\xFC\xFE\xFD\xF6\xE7 \xDD\xD0\xDC\xDE\xD6\xC7</Ad>\r\n</Ayarlar>";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + utf8},
        {"declared UTF-8 without a mark", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + utf8},
        {"declared Windows-1254", "<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n" + ansi},
    };
    for (const auto& c : cases) {
        const QString file = dir.file("ayar.xml");
        testing_support::writeBytes(file, c.bytes);
        TQoXML xml;
        xml.LoadFromFile(file);
        EXPECT_EQ(xml.GetValue({}, "ad"), value) << c.name;
    }
}

TEST(QoXML, MalformedTextRaisesAndLeavesTheDocument)
{
    TQoXML xml;
    xml.NewXML("Ayarlar");
    const QString before = xml.XMLText();
    try {
        xml.LoadFromText("<Ayarlar>\r\n  <Mail>\r\n</Ayarlar>");
        ADD_FAILURE() << "no error";
    } catch (const EDOMParseError& e) {
        EXPECT_EQ(e.Line(), 3);
        EXPECT_GT(e.LinePos(), 1);
    }
    EXPECT_EQ(xml.XMLText(), before);
}

// --- TUtils's walks ---

namespace {

QStringList visitedTexts(const TXMLDocument& doc, const QString& path, bool* result = nullptr)
{
    QStringList texts;
    const bool r = TUtils::XmlForEach(doc, path, [&](TXMLNode* node) { texts << node->NodeName() + "=" + node->Text(); });
    if (result)
        *result = r;
    return texts;
}

} // namespace

TEST(XmlWalks, XmlForEachVisitsEverySiblingElementInOrder)
{
    const QStringList expected({"b=1", "b=2", "b=3"});
    TXMLDocument compact;
    compact.LoadFromXML("<a><b>1</b><b>2</b><b>3</b></a>");
    EXPECT_EQ(visitedTexts(compact, "a\\b"), expected);

    TXMLDocument spaced;
    spaced.SetPreserveWhiteSpace(true);
    spaced.LoadFromXML("<a>\n  <b>1</b>\n  <b>2</b>\n  <!-- x -->\n  <b>3</b>\n</a>");
    EXPECT_EQ(visitedTexts(spaced, "a\\b"), expected);

    TempDir dir;
    testing_support::writeBytes(dir.file("liste.xml"), "<a>\r\n  <b>1</b>\r\n  <b>2</b>\r\n  <b>3</b>\r\n</a>\r\n");
    QStringList fromFile;
    EXPECT_TRUE(TUtils::XmlForEach(dir.file("liste.xml"), "a\\b", [&](TXMLNode* n) { fromFile << n->NodeName() + "=" + n->Text(); }));
    EXPECT_EQ(fromFile, expected);
}

TEST(XmlWalks, LeavesMissingNodesAndPaths)
{
    TXMLDocument doc;
    doc.LoadFromXML("<a><b/><b/><c><d>1</d></c></a>");
    bool result = false;
    EXPECT_EQ(visitedTexts(doc, "a\\b", &result), QStringList({"b="})) << "a node without children once";
    EXPECT_TRUE(result);
    EXPECT_EQ(visitedTexts(doc, "a\\x", &result), QStringList()) << "a missing last part calls nothing";
    EXPECT_TRUE(result);

    struct Case {
        const char* path;
        bool result;
        const char* node;
    };
    const Case cases[] = {
        {"a\\c\\d", true, "d"},
        {"a\\x\\d", false, nullptr},  // a missing middle part
        {"a\\c\\x", true, nullptr},   // a missing last part
        {"A\\c", false, nullptr},     // names compare exactly
        {"a\\\\c", false, nullptr},   // an empty part matches nothing
        {"a\\c\\", true, nullptr},
        {"", true, nullptr},
    };
    for (const Case& c : cases) {
        TXMLNode* node = reinterpret_cast<TXMLNode*>(1);
        EXPECT_EQ(TUtils::XmlFindNode(doc, c.path, node), c.result) << c.path;
        EXPECT_EQ(node ? node->NodeName() : QString(), c.node ? QString(c.node) : QString()) << c.path;
    }
}

TEST(JsonWalks, SuperObjForVisitsMembersInInsertionOrder)
{
    const auto object = nlohmann::ordered_json::parse(R"({"z":1,"a":"iki","m":[3]})");
    QStringList names;
    TUtils::SuperObjFor(object, [&](const TSuperObjectIter& it) { names << it.Name; });
    EXPECT_EQ(names, QStringList({"z", "a", "m"}));

    const QList<TSuperObjectIter> members = TUtils::SuperObjArg(object);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[1].Name, QString("a"));
    EXPECT_EQ(members[1].Value->get<std::string>(), "iki");
    EXPECT_EQ(members[2].Value->at(0).get<int>(), 3);

    int calls = 0;
    TUtils::SuperObjFor(nlohmann::ordered_json(), [&](const TSuperObjectIter&) { ++calls; });
    TUtils::SuperObjFor(nlohmann::ordered_json::array({1, 2}), [&](const TSuperObjectIter&) { ++calls; });
    EXPECT_EQ(calls, 0) << "nothing for null or an array";
    EXPECT_TRUE(TUtils::SuperObjArg(nlohmann::ordered_json()).isEmpty());
}
