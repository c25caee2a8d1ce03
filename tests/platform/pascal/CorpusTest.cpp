// The corpus: small programs of the dialect, one per feature area. Every one compiles without an error
// (the oracle tests check that Free Pascal accepts them too; the interpreter's tests run them).

#include "PascalTestSupport.h"

#include "PSLexer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace pascal_test;

namespace {

class CorpusProgram : public testing::TestWithParam<QString> {};

TEST_P(CorpusProgram, CompilesWithoutErrors)
{
    const QString text = readTestFile(QStringLiteral("corpus/") + GetParam());
    ASSERT_FALSE(text.isEmpty());
    const Compiled c = compile(text);
    for (const Message& m : c.messages)
        if (m.kind == u"Error" || m.kind == u"Warning")
            ADD_FAILURE() << GetParam().toStdString() << ": " << testing::PrintToString(m);
    EXPECT_TRUE(c.ok);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusProgram, testing::ValuesIn(pasFiles(QStringLiteral("corpus"))),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

// Whether the tokens of a program hold a construct, written as its tokens separated by single spaces: a
// reserved word, symbol or identifier (any letter case), "?" any one token, "#" a number, "'" a string and
// "'text" a string holding text. Comments do not count.
bool holds(const std::vector<pascal::Token>& tokens, const QString& construct)
{
    const QStringList pattern = construct.split(QLatin1Char(' '));
    const auto matches = [](const pascal::Token& token, const QString& piece) {
        switch (token.kind) {
        case pascal::Tok::IntLiteral:
        case pascal::Tok::FloatLiteral:
            return piece == u"?" || piece == u"#";
        case pascal::Tok::StringLiteral:
            return piece == u"?" || (piece.startsWith(u'\'') && token.text.contains(piece.mid(1)));
        case pascal::Tok::Identifier:
            return piece == u"?" || piece.compare(token.text, Qt::CaseInsensitive) == 0;
        default:
            return piece == u"?" || piece == pascal::tokenSpelling(token.kind).toLower();
        }
    };
    for (size_t at = 0; at + size_t(pattern.size()) <= tokens.size(); ++at) {
        qsizetype k = 0;
        while (k < pattern.size() && matches(tokens[at + size_t(k)], pattern[k]))
            ++k;
        if (k == pattern.size())
            return true;
    }
    return false;
}

// Each program of the corpus and the constructs of its area (its opening comment names them): a program
// that loses one, or a program no area describes, fails here.
TEST(Corpus, EachProgramHoldsTheConstructsOfItsArea)
{
    const QList<std::pair<QString, QStringList>> areas = {
        {"statements",
         {"else if", "case ? of", "# , # , # :", "# .. # :", "else ? := '", "for ? := # to", "for ? := # downto",
          "while ? do", "repeat", "until", "break ;", "continue ;", "exit ;", "exit ( ? )", "with ? do",
          "; forward ;", "sign := #", "sayhello ;", "sayhello ( ) ;", "begin begin"}},
        {"ordinals_floats",
         {": byte ;", ": shortint ;", ": smallint ;", ": word ;", ": integer ;", ": cardinal ;", ": int64 ;", ": char ;",
          ": boolean ;", ": single ;", ": double ;", ": extended ;", ": currency ;", "- # div #", "# mod - #", "shl",
          "shr", "and", "xor", "not ?", "= ( ? , ? , ? , ? ) ;", "= # .. # ;", "= ' .. ' ;", "ord (", "chr (",
          "succ (", "pred (", "# / #", "round (", "trunc (", "frac (", "currtostr ("}},
        {"strings",
         {"'it's", "'a\r\nb", "'\t", "? [ # ]", "? [ ? ] :=", "+ c +", "length (", "copy (", "pos (", "delete (",
          "insert (", "setlength (", "' < '", "uppercase (", "lowercase (", "upcase (", ": ansistring ;", "'dünya"}},
        {"sets",
         {"set of ? ;", "set of # .. # ;", "set of ansichar", "[ ? .. ? ]", "[ ' .. ' ,", "? in ?", "+ [", "- [",
          "* [", "<=", ">=", "<>", "include (", "exclude (", ": ? = [", "? = [ #", "? .. ? :"}},
        {"records",
         {"= record", "? . ? . ?", "b := a ;", "var ? : ? ;", "const ? : ? )", "( ? : ? )", ") : tpoint ;",
          "with ? , ? do", "with ? [ ? ] do", "array [ # .. # ] of tperson ;", ": ? = ( ? : # ; ? : # ) ;"}},
        {"arrays",
         {"array [ # .. # ] of", "array [ # .. # , # .. # ] of", "array [ ' .. ' ] of", "= array of ? ;",
          "array of const", ": array of ? )", "var ? : array of", "setlength (", "length (", "high (", "low (",
          "copy (", "copy ( ? ) ;", "( [ # , # , # , # ] )", "( [ ] )", ": array [ # .. # ] of ? = (", "? [ ? ] [ ? ]",
          "? := nil ;"}},
        {"variants",
         {": variant", "null", "unassigned", "vartype (", "varisnull (", "varisempty (", "vartostr (",
          "vartostrdef (", "if ? = # then", "? := ? * #", "vararrayof (", "vararraylowbound (", "vararrayhighbound ("}},
        {"exceptions",
         {"raise ? . create (", "raise ;", "try try", "finally", "except on ? : ? do", "on ? do", "; else",
          "except print (", "exit ( # ) ;", ". message", ". classname", "createfmt ("}},
        {"standard_routines",
         {"inttostr (", "inttohex (", "strtoint (", "strtointdef (", "trystrtoint (", "format (", "formatfloat (",
          "floattostr (", "strtofloat (", "strtofloatdef (", "min (", "max (", "sqrt (", "power (", "intpower (",
          "ceil (", "floor (", "log10 (", "exp (", "ln (", "pi", "uppercase (", "lowercase (", "trim (",
          "trimleft (", "trimright (", "posex (", "lastdelimiter (", "stringreplace (", "replacestr (",
          "leftstr (", "rightstr (", "midstr (", "reversestring (", "dupestring (", "stringofchar (",
          "sametext (", "comparetext (", "startstext (", "containstext (", "quotedstr (", "ifthen (",
          "extractfilename (", "extractfileext (", "changefileext (", "extractfilepath (", "encodedate (",
          "encodetime (", "decodedate (", "formatdatetime (", "dayofweek (", "isleapyear (", "incmonth (",
          "yearof (", "daysbetween (", "hourof (", "inchour ("}},
        {"amounts",
         {": currency ;", "currtostr (", "strtocurr (", "? * ?", "? / #", "sqr (", "? := k ;", "? := e ;",
          "except on ? : exception do", "strtofloat (", "strtofloatdef (", "trystrtofloat (", "val (", "low ( int64 )",
          "c < k", "c * k", "k * c", ": variant ;", "vartype (", "v / #", "- v", "format ( '%.4f",
          "floattostrf ( c , fffixed , # , # )", "floattostrf ( c , ffnumber , # , # )",
          "val ( text , amount , code )"}},
        {"val_str",
         {"val ( text , i , code )", "val ( text , k , code )", "val ( text , b , code )", "val ( text , w , code )",
          "val ( text , l , code )", "val ( text , si , code )", "val ( text , r , code )", "val ( text , e , code )",
          "val ( text , d , code )", "str ( ? , s )", "= # .. # ;", "except on ? : exception do"}},
        {"variant_values",
         {"( ? : variant )", "( var ? : variant )", "? [ # ] := #", "? := ? [ # ] ;", "? [ # ] := ? ;", "= record",
          "? . ? [ # ] :=", "? [ # ] [ # ] :=", "? := ? ;", "? := vararrayof ( [ ? , ? ] ) ;", "vararraycreate (",
          "vararraylowbound (", "is evarianterror"}},
        {"deep_variants",
         {"pairs = #", "levels = #", "vararrayof ( [ result , result ] )", "vararrayof ( [ result , below ] )",
          "? := ? [ # ] ;", "keep [ ? ] := ? ;", "keep [ levels - # - ? ] :=", "setlength ( keep , # )",
          "? . value := ? ;", "? [ # ] := - #", "format ( '%s , [ ? ] )", "createfmt ( '%s , [ ? ] )", "vartostr ( ? )",
          "if ? = # then", "? := ? + # ;"}},
        {"number_formatting",
         {"inttohex (", ": int64 ;", ": cardinal ;", ": extended ;", "format ( '%x", "format ( '%u", "'%.3n",
          "formatfloat (", "floattostrf ( ? , fffixed", "floattostr (", "array [ # .. # ] of extended = ("}},
    };
    QStringList described;
    for (const auto& [area, constructs] : areas) {
        SCOPED_TRACE(area.toStdString());
        described << area + QStringLiteral(".pas");
        const QString text = readTestFile(QStringLiteral("corpus/") + area + QStringLiteral(".pas"));
        ASSERT_FALSE(text.isEmpty());
        const std::vector<pascal::Token> tokens =
            pascal::lexText(text, 0, true, [](const pascal::SourcePos&, const QString&) {});
        for (const QString& construct : constructs)
            EXPECT_TRUE(holds(tokens, construct)) << construct.toStdString();
    }
    described.sort();
    EXPECT_EQ(pasFiles(QStringLiteral("corpus")), described);
}

} // namespace
