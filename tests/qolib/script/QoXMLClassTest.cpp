// The XML document classes: the mirror of loaded texts, searches, the writer (checked by Python's
// ElementTree), files in their encodings, unsafe documents, and the classes in a script.

#include "OutsideReader.h"
#include "PSStdImports.h"
#include "PascalTestSupport.h"
#include "QoPascalScriptU.h"
#include "QoScriptClasses.h"
#include "QoXMLClass.h"
#include "TestSupport.h"

#include "Encoding.h"
#include "Exceptions.h"
#include "XMLDoc.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

using namespace pascal_test;
using testing_support::TempDir;

namespace {

TEST(QoXMLClass, NewDocumentsWriteTheirRootEmpty)
{
    TQoXMLClass xml;
    xml.NewXML(QStringLiteral("data"));
    EXPECT_EQ(xml.RootNode()->NodeName(), QStringLiteral("data"));
    EXPECT_TRUE(xml.RootNode()->ChildNodes().isEmpty());
    EXPECT_TRUE(xml.RootNode()->RootNode());
    EXPECT_EQ(xml.XMLText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<data/>"));
    xml.SetCData(true);
    EXPECT_EQ(xml.XMLText(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<data><![CDATA[]]></data>"));
    EXPECT_THROW(xml.NewXML(QStringLiteral("a><b")), EXMLDocError);
    EXPECT_EQ(xml.RootNode()->NodeName(), QStringLiteral("data")) << "a refused name keeps the mirror";
}

TEST(QoXMLClass, TheMirrorKeepsNamesValuesAndAttributes)
{
    TQoXMLClass xml;
    xml.LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1254\"?>\n"
                                    "<r xmlns:p=\"urn:p\"><item id=\"1\"/><x a=\"2\">t</x>\n"
                                    "  <p:y><![CDATA[c<d]]></p:y><!--note--><m>one<b/>two</m></r>"));
    EXPECT_EQ(xml.Encoding(), QStringLiteral("windows-1254"));
    TQoXMLNode* root = xml.RootNode();
    ASSERT_EQ(root->ChildNodes().size(), 5);
    TQoXMLNode* item = root->FindNode(QStringLiteral("ITEM"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->FindNodeAttributes(QStringLiteral("id"))) << "a leaf element keeps its attributes";
    EXPECT_EQ(item->FindNodeAttributes(QStringLiteral("id"))->NodeValue(), QStringLiteral("1"));
    TQoXMLNode* x = root->FindNode(QStringLiteral("x"));
    EXPECT_EQ(x->NodeValue(), QStringLiteral("t"));
    EXPECT_EQ(x->GetAttribute(0)->NodeName(), QStringLiteral("a"));
    EXPECT_EQ(x->GetAttribute(0)->NodeValue(), QStringLiteral("2"));
    EXPECT_EQ(x->Index(), 1);
    TQoXMLNode* y = root->GetChildNode(2);
    EXPECT_EQ(y->NodeName(), QStringLiteral("y"));
    EXPECT_EQ(y->NodePrefix(), QStringLiteral("p"));
    EXPECT_EQ(y->NodeType(), TQoXMLNode::ntCData);
    EXPECT_EQ(y->NodeValue(), QStringLiteral("c<d"));
    EXPECT_EQ(root->GetChildNode(3)->NodeType(), TQoXMLNode::ntComment);
    EXPECT_EQ(root->GetChildNode(4)->ChildNodes().size(), 3) << "mixed text stays in order";
    TQoXMLNode* ns = root->GetAttribute(0);
    EXPECT_EQ(ns->NodePrefix() + QLatin1Char('|') + ns->NodeName(), QStringLiteral("xmlns|p"));
    EXPECT_THROW(root->GetChildNode(5), EListError);
    EXPECT_THROW(root->GetAttribute(-1), EListError);

    EXPECT_EQ(root->FindNodeAll(QStringLiteral("R")), root) << "the node itself matches first";
    EXPECT_EQ(root->FindNodeAll(QStringLiteral("b")), root->GetChildNode(4)->GetChildNode(1));
    EXPECT_EQ(root->FindNodeAll(QStringLiteral("none")), nullptr);
    EXPECT_EQ(root->ParentNode(), root);
    EXPECT_EQ(x->ParentNode(), root);
    EXPECT_EQ(root->FindNodeParent({QStringLiteral("m"), QStringLiteral("B")}), root->FindNodeAll(QStringLiteral("b")));
    EXPECT_EQ(root->FindNodeParent({QStringLiteral("x"), QStringLiteral("b")}), nullptr);
    EXPECT_EQ(root->FindNodeParent({QStringLiteral("missing"), QStringLiteral("m")}), nullptr);

    QPointer<TQoXMLNode> kept = x;
    EXPECT_THROW(xml.LoadFromText(QStringLiteral("<r><unclosed></r>")), EDOMParseError);
    EXPECT_FALSE(kept.isNull()) << "a parse error leaves the previous mirror";
    xml.LoadFromText(QStringLiteral("<other/>"));
    EXPECT_TRUE(kept.isNull()) << "a load frees the previous mirror";
    EXPECT_EQ(xml.Version(), QStringLiteral("1.0"));
}

// XMLText of trees with awkward values, read by Python's ElementTree: the same names, attributes and texts.
TEST(QoXMLClass, PythonReadsWhatXMLTextWrites)
{
    const QString program = QStringLiteral(
        "import sys, xml.etree.ElementTree as ET\n"
        "def show(e, depth):\n"
        "    attrs = ' '.join('%s=%r' % kv for kv in sorted(e.attrib.items()))\n"
        "    print('  ' * depth + e.tag + ' [' + attrs + '] ' + repr((e.text or '').strip()) + ' ' + repr((e.tail or '').strip()))\n"
        "    for c in e:\n"
        "        show(c, depth + 1)\n"
        "show(ET.fromstring(sys.stdin.buffer.read()), 0)\n");
    for (const bool cdata : {false, true}) {
        TQoXMLClass xml;
        xml.LoadFromText(QStringLiteral("<r xmlns:p=\"urn:p\"><p:item id=\"1\"/><m>one<b/>two</m><!--c--></r>"));
        xml.SetCData(cdata);
        TQoXMLNode* root = xml.RootNode();
        root->AddChild(QStringLiteral("v"), QStringLiteral("a & b < c > \"q\" ]]> end"), QString(), TQoXMLNode::ntElement)
            ->AddAttributes(QStringLiteral("k"), QStringLiteral("x\"<&>\ty\nz"));
        TQoXMLNode* both = root->AddChild(QStringLiteral("both"), QStringLiteral("lead"), QStringLiteral("p"),
                                          TQoXMLNode::ntElement);
        both->AddChild(QStringLiteral("c"), QStringLiteral("Çağrı"), QString(), TQoXMLNode::ntElement);
        root->AddChild(QStringLiteral("hidden"), QString(), QString(), TQoXMLNode::ntElement)->SetVisible(false);
        const QString text = xml.XMLText();
        const QString tagP = QStringLiteral("{urn:p}");
        EXPECT_EQ(outside_reader::runPython(program, {}, text.toUtf8()),
                  QStringList({QStringLiteral("r [] '' ''"),
                               QStringLiteral("  %1item [id='1'] '' ''").arg(tagP),
                               QStringLiteral("  m [] 'one' ''"),
                               QStringLiteral("    b [] '' 'two'"),
                               QStringLiteral("  v [k='x\"<&>\\ty\\nz'] 'a & b < c > \"q\" ]]> end' ''"),
                               QStringLiteral("  %1both [] 'lead' ''").arg(tagP),
                               QStringLiteral("    c [] 'Çağrı' ''")})
                      .join(QLatin1Char('\n')))
            << text.toStdString();
    }
}

TEST(QoXMLClass, FilesLoadAndSaveInTheirDeclaredEncoding)
{
    TempDir dir;
    const QString turkish = QStringLiteral("Şişli Çağrı İğdır");
    const QString utf8File = dir.file(QStringLiteral("utf8.xml"));
    testing_support::writeBytes(utf8File, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><a>%1</a></r>")
                                              .arg(turkish)
                                              .toUtf8());
    TQoXMLClass xml;
    xml.LoadFromFile(utf8File);
    EXPECT_EQ(xml.RootNode()->FindNode(QStringLiteral("a"))->NodeValue(), turkish);

    const QString ansiText = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1254\"?>\r\n<r><a>%1</a></r>").arg(turkish);
    xml.LoadFromText(ansiText);
    xml.RootNode()->AddChild(QStringLiteral("added"), QString(), QString(), TQoXMLNode::ntElement);
    const QString saved = dir.file(QStringLiteral("saved.xml"));
    xml.SaveToFile(saved);
    EXPECT_EQ(testing_support::readBytes(saved), rtl::toCp1254(ansiText)) << "the text last loaded, not the mirror";
    TQoXMLClass back;
    back.LoadFromFile(saved);
    EXPECT_EQ(back.RootNode()->FindNode(QStringLiteral("a"))->NodeValue(), turkish);

    xml.LoadFromText(QStringLiteral("<r>%1</r>").arg(turkish));
    xml.SaveToFile(saved);
    back.LoadFromFile(saved);
    EXPECT_EQ(back.RootNode()->NodeValue(), turkish) << "a text without a declaration survives the round trip";
    for (const char* declared : {"UTF-16", "ISO-8859-1"}) {
        xml.LoadFromText(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><r>Ça</r>").arg(QLatin1String(declared)));
        xml.SaveToFile(saved);
        back.LoadFromFile(saved);
        EXPECT_EQ(back.RootNode()->NodeValue(), QStringLiteral("Ça")) << declared;
        EXPECT_EQ(back.Encoding(), QLatin1String(declared));
    }
    EXPECT_THROW(back.LoadFromFile(dir.file(QStringLiteral("missing.xml"))), EFOpenError);
}

TEST(QoXMLClass, UnsafeDocumentsAreRefused)
{
    TempDir dir;
    testing_support::writeBytes(dir.file(QStringLiteral("secret.txt")), "outside secret");
    TQoXMLClass xml;
    const QString external = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://%1\">]><r>&x;</r>")
                                 .arg(dir.file(QStringLiteral("secret.txt")));
    try {
        xml.LoadFromText(external);
    } catch (const Exception&) {
        // refusing the document is as good as not expanding it
    }
    EXPECT_FALSE(xml.XMLText().contains(QStringLiteral("outside secret")));
    const QString deep = QStringLiteral("<a>").repeated(TQoXMLClass::MaxDepth + 1) + QStringLiteral("</a>").repeated(TQoXMLClass::MaxDepth + 1);
    EXPECT_THROW(xml.LoadFromText(deep), EXMLDocError);
    const QString fine = QStringLiteral("<a>").repeated(TQoXMLClass::MaxDepth) + QStringLiteral("</a>").repeated(TQoXMLClass::MaxDepth);
    xml.LoadFromText(fine);
    EXPECT_TRUE(xml.RootNode()->FindNodeAll(QStringLiteral("a")));
}

// A tree built node by node far deeper than documents may nest is written and freed without recursion; a hidden
// node keeps its part of the tree out of the text.
TEST(QoXMLClass, TreesBuiltDeeperThanDocumentsNestAreWrittenAndFreed)
{
    constexpr int depth = 100000;
    auto xml = std::make_unique<TQoXMLClass>();
    xml->NewXML(QStringLiteral("r"));
    TQoXMLNode* n = xml->RootNode();
    for (int i = 0; i < depth; ++i) {
        n->AddChild1(QStringLiteral("gizli"), QStringLiteral("x"))->SetVisible(false);
        n = n->AddChild1(QStringLiteral("a"), QString());
        n->AddAttributes(QStringLiteral("i"), QString::number(i % 10));
    }
    n->SetNodeValue(QStringLiteral("son"));
    const QStringList lines = xml->XMLText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2 * depth + 2);
    EXPECT_EQ(lines.mid(0, 4), QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<r>"),
                                            QStringLiteral("<a i=\"0\">"), QStringLiteral("<a i=\"1\">")}));
    EXPECT_EQ(lines.mid(depth + 1, 3), QStringList({QStringLiteral("<a i=\"9\">son</a>"), QStringLiteral("</a>"), QStringLiteral("</a>")}));
    EXPECT_EQ(lines.last(), QStringLiteral("</r>"));
    EXPECT_FALSE(lines.join(QString()).contains(QLatin1String("gizli")));
    xml.reset();
}

void declareXML(TPSPascalCompiler* x)
{
    DeclareStandardClasses(x);
    RegisterClassComp(x, &TQoXMLClass::staticMetaObject, false);
    x->AddRegisteredVariable(QStringLiteral("X"), QStringLiteral("TQoXMLClass"), false);
}

TEST(QoXMLClass, ScriptsWalkSearchAndExtendTheMirror)
{
    RegisterQoScriptClasses();
    TQoXMLClass xml;
    const ScriptRun r = run(
        QStringLiteral("var N: TQoXMLNode;\n"
                       "begin\n"
                       "  X.LoadFromText('<r><a><b id=\"7\">v</b></a></r>');\n"
                       "  N := X.RootNode.FindNodeParent(['A', 'b']);\n"
                       "  Print(N.NodeName + '=' + N.NodeValue + ' ' + N.FindNodeAttributes('ID').NodeValue);\n"
                       "  if X.RootNode.FindNodeParent(['a', 'c', 'b']) = nil then Print('no path');\n"
                       "  Print(IntToStr(X.RootNode.ChildNodes.Count) + ' ' + IntToStr(N.Attributes.Count));\n"
                       "  N.AddChild('c', 'x&y', '', ntElement);\n"
                       "  X.RootNode.AddChild1('d', 'e');\n"
                       "  Print(X.XMLText);\n"
                       "  X.NewXML('data');\n"
                       "  try Print(N.NodeName); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n"),
        declareXML, [&](TPSScript& script) {
            RegisterClassExec(script.RuntimeImporter(), &TQoXMLClass::staticMetaObject, false);
            BindStandardClasses(script.Exec());
            ASSERT_TRUE(script.Exec()->SetVarToInstance(QStringLiteral("X"), &xml));
        });
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral("b=v 7"), QStringLiteral("no path"), QStringLiteral("1 1"),
                                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r>\r\n<a>\r\n"
                                                    "<b id=\"7\">v\r\n<c>x&amp;y</c>\r\n</b>\r\n</a>\r\n<d>e</d>\r\n</r>"),
                                     QStringLiteral("Access violation: object freed")}));
}

} // namespace
