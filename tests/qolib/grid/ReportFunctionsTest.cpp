// The report expression environment as the program's start-up fills it: the registered names, and the two
// functions' results over a table of argument lists.

#include "DizaynAnaU.h"
#include "QoGridClasses.h"

#include "QoGenelU.h"

#include <gtest/gtest.h>

namespace {

TQREvResult S(const char* Text)
{
    return TQREvResult::String(QString::fromUtf8(Text));
}

} // namespace

TEST(ReportFunctions, StartUpRegistersTheConstantAndBothFunctions)
{
    RegisterQoGridClasses();
    RegisterQoGridClasses();
    const TQREvEnvironment& env = QRGlobalEnvironment();
    ASSERT_EQ(env.Constants().size(), 1u);
    EXPECT_EQ(env.Constants()[0].Name, QStringLiteral("LineBreak"));
    EXPECT_EQ(env.Constants()[0].Value.strResult, QStringLiteral("\r\n"));
    ASSERT_EQ(env.Functions().size(), 2u);
    const QList<QStringList> expected{
        {"STRINGREPLACE", "STRINGREPLACE(<INPUTVAL>, <OLDVAL>, <NEWVAL>)|StringReplace Function", "5ZVV", "ZEPRALON"},
        {"YAZIILE", "YAZIILE(<INPUTVAL>, <PARASIMGE>, <KURUSSIMGE>, <DIL>)|SayiyiYaziyaCevir Function", "5ZVY",
         "ZEPRALON"}};
    for (size_t i = 0; i < env.Functions().size(); ++i) {
        const TQREvEnvironment::Function& f = env.Functions()[i];
        EXPECT_EQ((QStringList{f.Name, f.Description, f.ArgumentCode, f.Vendor}), expected[qsizetype(i)]);
    }
    EXPECT_NE(env.FindFunction(QStringLiteral("yaziile")), nullptr);
}

TEST(ReportFunctions, TheFunctionsCalculateAsReportsUseThem)
{
    RegisterQoGridClasses();
    qo::resetQoGenelVarsayilanForTest();
    TQoGenelCmp genel;
    ASSERT_EQ(QoGenelVarsayilan, &genel);
    const QString error = QStringLiteral("ERROR: ");
    struct Case {
        const char* Name;
        const char* Function;
        std::vector<TQREvResult> Args;
        QString Expected; // the error's text for an error
        bool IsError;
    };
    const QList<Case> cases{
        {"replace", "STRINGREPLACE", {S("a-b-c"), S("-"), S("+")}, QStringLiteral("a+b+c"), false},
        {"replace is case-sensitive", "STRINGREPLACE", {S("aAa"), S("a"), S("x")}, QStringLiteral("xAx"), false},
        {"replace with a number", "STRINGREPLACE", {S("a1"), TQREvResult::Int(1), S("2")}, error, true},
        {"replace with two arguments", "STRINGREPLACE", {S("a"), S("b")}, error, true},
        {"words of one argument", "YAZIILE", {TQREvResult::Int(15)}, genel.SayiyiYaziyaCevir(15, 2, "TL", "Kr"), false},
        {"words of a Turkish text", "YAZIILE", {S("1.234,50")}, genel.SayiyiYaziyaCevir(1234.5L, 2, "TL", "Kr"), false},
        {"words of a dotted text", "YAZIILE", {S("12.5")}, genel.SayiyiYaziyaCevir(125, 2, "TL", "Kr"), false},
        {"Azerbaijani words", "YAZIILE", {TQREvResult::Double(110), S("manat"), S("qepik"), S("AZR")},
         genel.SayiyiYaziyaCevirAzr(110, 2, "manat", "qepik"), false},
        {"English words", "YAZIILE", {TQREvResult::Double(1234.56), S("dollar"), S("cent"), S("EN")},
         genel.SayiyiYaziyaCevirEng(1234.56L, 2, "dollar", "cent"), false},
        {"a Boolean amount counts as 1", "YAZIILE", {TQREvResult::Bool(true)},
         genel.SayiyiYaziyaCevir(1, 2, "TL", "Kr"), false},
        {"a text that is no number", "YAZIILE", {S("on iki")}, error, true},
        {"no arguments", "YAZIILE", {}, error, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TQREvResult r = QRGlobalEnvironment().Call(QString::fromLatin1(c.Function), c.Args);
        EXPECT_EQ(r.Kind == TQREvResultType::resError, c.IsError);
        EXPECT_EQ(r.strResult, c.Expected);
        if (!c.IsError) {
            EXPECT_FALSE(r.strResult.isEmpty());
        }
    }

    qo::resetQoGenelVarsayilanForTest();
    EXPECT_EQ(QRGlobalEnvironment().Call(QStringLiteral("YAZIILE"), {TQREvResult::Int(5)}).Kind,
              TQREvResultType::resError)
        << "no general component to convert with";
}
