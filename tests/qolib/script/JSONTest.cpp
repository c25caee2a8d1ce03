// The JSON tree: its parser and writer on a table of texts, the getters, items that create nodes, files,
// Python's json module as the outside reader, and TJSON in a script.

#include "JSON.h"
#include "JSONImport.h"
#include "OutsideReader.h"
#include "PSStdImports.h"
#include "PascalTestSupport.h"
#include "QoScriptClasses.h"
#include "TestSupport.h"

#include "Encoding.h"
#include "Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace pascal_test;
using testing_support::TempDir;

namespace {

QString parseError(const QString& rest)
{
    return QStringLiteral("JSON parsing error \"%1\" is a bullshit").arg(rest);
}

// What Code := text does: the text written back, or the error it raises.
QString parsedBack(const QString& text)
{
    TJSON j;
    try {
        j.SetCode(text);
    } catch (const Exception& e) {
        return e.Message();
    }
    return j.getJSON();
}

TEST(JSONTree, TextsParseAndWriteBackAsTheTableSays)
{
    struct Case {
        const char* text;
        QString expected;
    };
    const Case cases[] = {
        {R"({"A":1,"b":[true,null,"x"]})", QStringLiteral(R"({"a":1,"b":[true,null,"x"]})")},
        {R"( { "a" : 1 , "B" :{ "c":"d" } } )", QStringLiteral(R"({"a":1,"b":{"c":"d"}})")},
        {"1.5e3", QStringLiteral("1.5e3")},
        {"-2.25E-7", QStringLiteral("-2.25E-7")},
        {"[1,,2]", QStringLiteral(R"([1,"",2])")},
        {"[1 2]", QStringLiteral("[2]")},          // without a comma the next value takes the same place
        {R"({"a":1,"A":2})", QStringLiteral(R"({"a":2})")}, // a repeated key parses into the same child
        {R"("a\"b")", QStringLiteral(R"("a\"b")")},
        {R"("C:\\dir")", QStringLiteral(R"("C:\\dir")")},
        {"TRUE", QStringLiteral("true")},
        {"Null", QStringLiteral("null")},
        {"[] trailing text", QStringLiteral("[]")},
        {R"({"a\"q":1})", QStringLiteral(R"({"a\"q":1})")},
        {"", QStringLiteral(R"("")")},
        {" \r\n\t ", QStringLiteral(R"("")")},
        {R"({"a":[1,2)", parseError(QStringLiteral("[1,2"))},
        {R"({"a":)", parseError(QStringLiteral(R"({"a":)"))},
        {R"({"a")", parseError(QStringLiteral(R"({"a")"))},
        {R"({"a" 1})", parseError(QStringLiteral("1}"))},
        {R"({a:1})", parseError(QStringLiteral("a:1}"))},
        {R"("abc)", parseError(QStringLiteral(R"("abc)"))},
        {R"("abc\")", parseError(QStringLiteral(R"("abc\")"))},
        {"tru", parseError(QStringLiteral("tru"))},
        {"[nul]", parseError(QStringLiteral("nul]"))},
        {"falsy", parseError(QStringLiteral("falsy"))},
        {"@", parseError(QStringLiteral("@"))},
        {"[1,@]", parseError(QStringLiteral("@]"))},
        {"-x", parseError(QStringLiteral("-x"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsedBack(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(JSONTree, NestingIsLimitedWithoutCrashing)
{
    const auto nested = [](int depth) { return QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']')); };
    EXPECT_TRUE(parsedBack(nested(TJSON::MaxDepth)) == nested(TJSON::MaxDepth));
    const QString deep = nested(600);
    EXPECT_TRUE(parsedBack(deep) == parseError(deep.mid(TJSON::MaxDepth)));
    const QString objects = QStringLiteral(R"({"a":)").repeated(100000);
    EXPECT_TRUE(parsedBack(objects) == parseError(objects.mid(TJSON::MaxDepth * 5)));
}

// A tree built node by node far deeper than the parser reads (objects and arrays in turn) is written and freed
// without recursion.
TEST(JSONTree, TreesBuiltDeeperThanTheParserReadsAreWrittenAndFreed)
{
    constexpr int depth = 300000;
    auto root = std::make_unique<TJSON>();
    TJSON* n = root.get();
    for (int i = 0; i < depth; ++i) {
        if (i % 2 == 0) {
            n = n->Item(QStringLiteral("K"));
        } else {
            n->setArray(2);
            n = n->Value(1);
        }
    }
    n->setInt(7);
    const QString code = root->Code();
    EXPECT_EQ(code.size(), (depth / 2) * (5 + 1) + (depth / 2) * (4 + 1) + 1);
    EXPECT_TRUE(code.startsWith(QStringLiteral(R"({"k":["",{"k":["",)"))) << code.left(40).toStdString();
    EXPECT_TRUE(code.endsWith(QStringLiteral(R"({"k":["",7]})") + QStringLiteral("]}").repeated(depth / 2 - 1)));
    root.reset();
}

TEST(JSONTree, AParseErrorLeavesWhatWasParsedSoFar)
{
    TJSON j;
    EXPECT_THROW(j.SetCode(QStringLiteral(R"({"a":1,"b":@})")), Exception);
    EXPECT_EQ(j.getJSON(), QStringLiteral(R"({"a":1,"b":""})"));
}

TEST(JSONTree, GettersReadValuesOrGiveTheirDefault)
{
    TJSON j;
    j.SetCode(QStringLiteral(R"({"f":2.9,"n":-2.9,"t":"True","b":true,"s":"12","e":"","big":1E20,"q":"a\"b","o":{}})"));
    EXPECT_EQ(j.Item(QStringLiteral("f"))->getInt(7), 2);
    EXPECT_EQ(j.Item(QStringLiteral("n"))->getInt(7), -2);
    EXPECT_EQ(j.Item(QStringLiteral("t"))->getInt(7), 7) << "only the exact lower-case true reads as 1";
    EXPECT_TRUE(j.Item(QStringLiteral("t"))->getBool(false)) << "getBool takes true in any case";
    EXPECT_EQ(j.Item(QStringLiteral("b"))->getInt(7), 1);
    EXPECT_EQ(j.Item(QStringLiteral("s"))->getInt64(7), 12);
    EXPECT_DOUBLE_EQ(j.Item(QStringLiteral("f"))->getNum(), 2.9);
    EXPECT_TRUE(j.Item(QStringLiteral("e"))->getBool(true)) << "an empty text gives the default";
    EXPECT_FALSE(j.Item(QStringLiteral("e"))->getBool(false));
    EXPECT_EQ(j.Item(QStringLiteral("big"))->getInt(7), 7) << "out of range";
    EXPECT_EQ(j.Item(QStringLiteral("big"))->getInt64(7), 7) << "out of range";
    EXPECT_DOUBLE_EQ(j.Item(QStringLiteral("big"))->getNum(), 1e20);
    EXPECT_EQ(j.Item(QStringLiteral("q"))->getStr(), QStringLiteral("a\"b"));
    EXPECT_EQ(j.Item(QStringLiteral("o"))->getStr(QStringLiteral("dflt")), QStringLiteral("dflt")) << "not a value";
    EXPECT_EQ(j.Item(QStringLiteral("o"))->getInt(5), 5);
    EXPECT_EQ(j.Item(QStringLiteral("o"))->getType(), dtObject);
    j.Item(QStringLiteral("s"))->setStr(QStringLiteral("0.5"));
    EXPECT_TRUE(j.Item(QStringLiteral("s"))->getBool(false));
    j.Item(QStringLiteral("s"))->setStr(QStringLiteral("-1"));
    EXPECT_FALSE(j.Item(QStringLiteral("s"))->getBool(true));
    j.Item(QStringLiteral("s"))->setStr(QStringLiteral("word"));
    EXPECT_TRUE(j.Item(QStringLiteral("s"))->getBool(true));
    EXPECT_FALSE(j.Item(QStringLiteral("s"))->getBool(false));
}

TEST(JSONTree, StringsRoundTripThroughTheirEscapes)
{
    TJSON j;
    const QString text = QStringLiteral("say \"hi\"\\ C:\\dir\ttab\nline\r\x01 Çağrı");
    j.setStr(text);
    EXPECT_EQ(j.getStr(), text);
    EXPECT_EQ(j.getJSON(), QStringLiteral("\"say \\\"hi\\\"\\\\ C:\\\\dir\\ttab\\nline\\r\\u0001 Çağrı\""));
    TJSON back;
    back.SetCode(j.getJSON());
    EXPECT_EQ(back.getStr(), text);
    back.SetCode(QStringLiteral(R"("\u00c7\/\x")"));
    EXPECT_EQ(back.getStr(), QStringLiteral("Ç/\\x")) << "an escape that is none stays as written";
}

TEST(JSONTree, ItemsValuesAndKindsFollowTheirRules)
{
    TJSON j;
    EXPECT_EQ(j.Item(QStringLiteral("Ad"))->Name(), QStringLiteral("ad"));
    EXPECT_EQ(j.Item(QStringLiteral("AD")), j.Item(QStringLiteral("ad"))) << "one child for the key in any case";
    EXPECT_TRUE(j.Has(QStringLiteral("aD")));
    EXPECT_FALSE(j.Has(QStringLiteral("soyad")));
    EXPECT_EQ(j.Count(), 1);
    EXPECT_EQ(j.Value(0)->Name(), QStringLiteral("ad"));
    EXPECT_EQ(j.Value(1), nullptr) << "past the end of an object";
    EXPECT_EQ(j.Value(-1), nullptr);

    TJSON* list = j.Item(QStringLiteral("liste"));
    list->setArray(2);
    EXPECT_EQ(list->Count(), 2);
    list->setArray(1);
    EXPECT_EQ(list->Count(), 2) << "never shrinks";
    list->Value(4)->setInt(5);
    EXPECT_EQ(list->getJSON(), QStringLiteral(R"(["","","","",5])"));
    EXPECT_EQ(list->Key(6), QString());
    EXPECT_EQ(list->Count(), 7) << "Key grows an array as Value does";

    list->setType(dtObject);
    EXPECT_EQ(list->Key(4), QStringLiteral("4"));
    list->setType(dtArray);
    EXPECT_EQ(list->Key(4), QString());
    list->Remove(-1);
    list->Remove(7);
    EXPECT_EQ(list->Count(), 7);
    list->Remove(0);
    EXPECT_EQ(list->Count(), 6);
    list->setStr(QStringLiteral("x"));
    EXPECT_EQ(list->Count(), 0) << "a value has no children";
    list->setType(dtUnset);
    EXPECT_EQ(list->getJSON(), QStringLiteral(R"("")"));

    TJSON number;
    number.setNum(1e20);
    EXPECT_EQ(number.getJSON(), QStringLiteral("1E20"));
    number.setNum(-0.125);
    EXPECT_EQ(number.getJSON(), QStringLiteral("-0.125"));
    number.setNum(std::nan(""));
    EXPECT_EQ(number.getJSON(), QStringLiteral("null"));
    EXPECT_TRUE(number.isNull());
    number.setNum(-INFINITY);
    EXPECT_EQ(number.getJSON(), QStringLiteral("null"));
    number.setInt64(-9007199254740993);
    EXPECT_EQ(number.getInt64(), -9007199254740993);

    TJSON keyed;
    keyed.Item(QString())->setInt(1);
    EXPECT_EQ(keyed.getJSON(), QStringLiteral(R"({"":1})")) << "a member with an empty key keeps it";
    keyed.Value(0)->Clear();
    EXPECT_EQ(keyed.Code(), QStringLiteral(R"({"":1})"));
    EXPECT_EQ(keyed.Item(QStringLiteral("k"))->Code(), QStringLiteral(R"("k":"")"));
}

// Trees built with the setters, read back by Python's json module from getJSON and from the saved file.
TEST(JSONTree, PythonReadsTheSameValuesFromTextAndFile)
{
    const QString program = QStringLiteral(
        "import json, sys\n"
        "expected = json.loads(sys.argv[1])[0]\n"
        "text = json.loads(sys.stdin.read())\n"
        "saved = json.loads(open(sys.argv[2], encoding='cp1254').read())\n"
        "print('same' if text == expected and saved == expected else 'differ %r %r' % (text, saved))\n");
    struct Case {
        const char* name;
        std::function<void(TJSON&)> build;
        QVariant expected;
    };
    const QString awkward = QStringLiteral("\"quoted\" back\\slash\ttab\r\nlines İşçğüö € ✓ \U0001F600 \x1f");
    const Case cases[] = {
        {"string", [&](TJSON& j) { j.setStr(awkward); }, QVariant(awkward)},
        {"object",
         [&](TJSON& j) {
             j.Item(QStringLiteral("Ad"))->setStr(QStringLiteral("Çağrı"));
             j.Item(QStringLiteral("say\"\\"))->setStr(awkward);
             j.Item(QStringLiteral("big"))->setNum(1e20);
             j.Item(QStringLiteral("nan"))->setNum(std::nan(""));
             j.Item(QStringLiteral("ok"))->setBool(true);
             j.Item(QStringLiteral("none"))->setNull();
             j.Item(QStringLiteral("list"))->setArray(3);
             j.Item(QStringLiteral("list"))->Value(2)->setInt(-3);
             j.Item(QStringLiteral("list"))->Value(0)->setNum(0.1);
         },
         QVariantMap{{QStringLiteral("ad"), QStringLiteral("Çağrı")},
                     {QStringLiteral("say\"\\"), awkward},
                     {QStringLiteral("big"), 1e20},
                     {QStringLiteral("nan"), QVariant::fromValue(nullptr)},
                     {QStringLiteral("ok"), true},
                     {QStringLiteral("none"), QVariant::fromValue(nullptr)},
                     {QStringLiteral("list"), QVariantList{0.1, QStringLiteral(""), -3}}}},
        {"array", [](TJSON& j) { j.setArray(2); }, QVariantList{QString(), QString()}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        TJSON j;
        c.build(j);
        const QString file = dir.file(QStringLiteral("tree.json"));
        j.SaveToFile(file);
        const QByteArray expected = QJsonDocument(QJsonArray::fromVariantList({c.expected})).toJson(QJsonDocument::Compact);
        EXPECT_EQ(outside_reader::runPython(program, {QString::fromUtf8(expected), file}, j.getJSON().toUtf8()),
                  QStringLiteral("same"))
            << c.name << " " << j.getJSON().toStdString();
        EXPECT_TRUE(rtl::isCp1254(rtl::fromCp1254(testing_support::readBytes(file)))) << c.name;
    }
}

TEST(JSONTree, FilesLoadInEitherEncodingAndReportTheirErrors)
{
    TempDir dir;
    const QString text = QStringLiteral("{\r\n   \"Şehir\" : \"İzmir\",\n\t\"liste\": [1,\n   2]\r\n}\n");
    testing_support::writeBytes(dir.file(QStringLiteral("utf8.json")), "\xEF\xBB\xBF" + text.toUtf8());
    testing_support::writeBytes(dir.file(QStringLiteral("plain.json")), text.toUtf8());
    testing_support::writeBytes(dir.file(QStringLiteral("ansi.json")), rtl::toCp1254(text));
    TJSON utf8, plain, ansi;
    utf8.LoadFromFile(dir.file(QStringLiteral("utf8.json")), true);
    plain.LoadFromFile(dir.file(QStringLiteral("plain.json")), true);
    ansi.LoadFromFile(dir.file(QStringLiteral("ansi.json")), false);
    EXPECT_EQ(utf8.getJSON(), QStringLiteral(R"({"şehir":"İzmir","liste":[1,2]})"));
    EXPECT_EQ(plain.getJSON(), utf8.getJSON());
    EXPECT_EQ(ansi.getJSON(), utf8.getJSON());

    const QString missing = dir.file(QStringLiteral("missing.json"));
    try {
        utf8.LoadFromFile(missing, true);
        ADD_FAILURE() << "a missing file loads";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("JSON: Failed to load ") + missing);
    }
    const QString nowhere = dir.file(QStringLiteral("no/such/folder.json"));
    try {
        ansi.SaveToFile(nowhere);
        ADD_FAILURE() << "a file in a missing folder is saved";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("JSON: Failed to save ") + nowhere);
    }

    // the saved file is Windows-1254, with \u escapes for what that code page lacks
    TJSON saved;
    saved.Item(QStringLiteral("ş"))->setStr(QStringLiteral("ğ ✓"));
    saved.SaveToFile(dir.file(QStringLiteral("saved.json")));
    EXPECT_EQ(testing_support::readBytes(dir.file(QStringLiteral("saved.json"))), QByteArray("{\"\xFE\":\"\xF0 \\u2713\"}"));
    TJSON reread;
    reread.LoadFromFile(dir.file(QStringLiteral("saved.json")), false);
    EXPECT_EQ(reread.Item(QStringLiteral("Ş"))->getStr(), QStringLiteral("ğ ✓"));
}

void declareJSON(TPSPascalCompiler* x)
{
    DeclareStandardClasses(x);
}

void bindJSON(TPSScript& script)
{
    BindStandardClasses(script.Exec());
}

TEST(JSONScript, ScriptsBuildReadAndFreeTrees)
{
    RegisterQoScriptClasses();
    TempDir dir;
    const ScriptRun r = run(
        QStringLiteral("var J, C, L: TJSON; T: JDType;\n"
                       "begin\n"
                       "  J := TJSON.Create;\n"
                       "  J['Ad'].setStr('Çağrı');\n"
                       "  J['liste'].setArray(2);\n"
                       "  J['liste'].Value[1].setInt(5);\n"
                       "  Print(J.Code);\n"
                       "  if J.Has['AD'] then Print('has AD');\n"
                       "  Print(IntToStr(J.Count) + ' ' + J.Key[1] + ' ' + J['liste'].Value[1].Name);\n"
                       "  Print(IntToStr(J['liste'].Value[1].getInt) + ' ' + IntToStr(J['liste'].Value[0].getInt(9)));\n"
                       "  Print(J['new'].getStr('dflt') + '|' + J['ad'].getStr);\n"
                       "  Print(J['new'].Value[3].getStr('nil node') + ' ' + IntToStr(J.Value[99].getInt(4)));\n"
                       "  J.Value[99].setInt(1);\n"
                       "  if (J.Value[99].Item['a'] = nil) and not J.Value[99].isNull and (J.Value[99].Key[0] = '') then\n"
                       "    Print('nil stays nil');\n"
                       "  if J.Value[99].getType(dtArray) = dtArray then Print('default kind');\n"
                       "  try Print(IntToStr(J.Value[99].Count)); except on E: Exception do Print(E.Message); end;\n"
                       "  T := J.getType;\n"
                       "  if T = dtObject then Print('object');\n"
                       "  L := TJSON.Create;\n"
                       "  L.Code := '{\"A\" : [1.5e3, true], \"b\": null}';\n"
                       "  if L['b'].isNull then Print(L.getJSON);\n"
                       "  try L.Code := '{\"a\":[1,2'; except on E: Exception do Print(E.Message); end;\n"
                       "  L.SaveToFile('%1');\n"
                       "  L.LoadFromFile('%1', False);\n"
                       "  Print(L.Code);\n"
                       "  L.Free;\n"
                       "  C := J['liste'];\n"
                       "  J.Free;\n"
                       "  try Print(C.Code); except on E: Exception do Print(E.Message); end;\n"
                       "end.\n")
            .arg(dir.file(QStringLiteral("l.json"))),
        declareJSON, bindJSON);
    EXPECT_TRUE(r.ran) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList({QStringLiteral(R"({"ad":"Çağrı","liste":["",5]})"), QStringLiteral("has AD"),
                                     QStringLiteral("2 liste "), QStringLiteral("5 9"), QStringLiteral("|Çağrı"), QStringLiteral("nil node 4"),
                                     QStringLiteral("nil stays nil"), QStringLiteral("default kind"),
                                     QStringLiteral("Script Hatası :\r\nAccess violation: nil object"),
                                     QStringLiteral("object"), QStringLiteral(R"({"a":[1.5e3,true],"b":null})"),
                                     QStringLiteral("Script Hatası :\r\n") + parseError(QStringLiteral("[1,2")),
                                     QStringLiteral(R"({"a":[1,2]})"), QStringLiteral("Access violation: object freed")}));
}

TEST(JSONScript, HandlesDieWithTheirNodes)
{
    QPointer<TJSONHandle> root = new TJSONHandle;
    TJSON* tree = root->Node();
    QPointer<TJSONHandle> child = TJSONHandle::Of(tree->Item(QStringLiteral("a"))->Value(0));
    QPointer<TJSONHandle> other = TJSONHandle::Of(tree->Item(QStringLiteral("b")));
    EXPECT_EQ(TJSONHandle::Of(tree->Item(QStringLiteral("b"))), other.data());
    tree->Item(QStringLiteral("a"))->setNull();
    EXPECT_TRUE(child.isNull()) << "a node turned into a value frees its children";
    EXPECT_FALSE(other.isNull());
    tree->Remove(1);
    EXPECT_TRUE(other.isNull());
    delete root.data();
    EXPECT_EQ(TJSONHandle::Of(nullptr), nullptr);
}

} // namespace
