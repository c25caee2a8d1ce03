// The filter condition builder: fragments, joins, date and time literals, criteria and the number test, as
// tables of exact texts (trailing blanks included).

#include "QoFiltreEditBuilder.h"

#include "DateUtils.h"

#include <gtest/gtest.h>

namespace {

// Why a row expects what it expects.
enum class Basis {
    Rule,   // the builder's rules as they stand
    Quoted, // the typed value reaches SQL through the quoting function (apostrophes doubled, markers broken)
    Safe,   // a value that cannot be written safely gives no condition
    Choice, // a case the rules leave open
};

struct CodeRow {
    const char* Field;
    const char* Value;
    TFilterType Type;
    const char* Expected;
    TQoFFieldType Kind = QoEdit::FtString;
    TQOFSQLUpperType Upper = sutVTSART;
    const char* Separator = ",";
    int Dialect = 0;
    Basis Why = Basis::Rule;
};

const CodeRow kCodeRows[] = {
    // The worked examples.
    {"ADI", "abc", ftLike2, " AND ADI LIKE '%abc%' "},
    {"ADI", " ab , , cd", ftLike2, " AND (ADI LIKE '%ab%'  OR ADI LIKE '%cd%' )"},
    {"ADI", "x,y", ftEsitDegil, " AND (ADI<>'x'  AND ADI<>'y' )"},
    {"ADI", "ab", ftLike1, " AND ADI LIKE 'ab%#004 #004' "},
    {"ADI", "ab", ftNotLike1, " AND (ADI NOT STARTING WITH 'ab#004 #004'  OR ADI IS NULL)"},
    {"ADI", "whatever", ftEmpty, " AND COALESCE(ADI,'') = ''"},
    {"TIPI", "3", ftEsit, " AND TIPI=3", QoEdit::ftInteger},
    {"TIPI", "3", ftLike1, " AND TIPI LIKE '3%'", QoEdit::ftInteger},
    // Every templated type once.
    {"ADI", "x", ftEsit, " AND ADI='x' "},
    {"ADI", "x", ftKucuk, " AND ADI<'x' "},
    {"ADI", "x", ftBuyuk, " AND ADI>'x' "},
    {"ADI", "x", ftEsitDegil, " AND ADI<>'x' "},
    {"ADI", "x", ftKucukEsit, " AND ADI<='x' "},
    {"ADI", "x", ftBuyukEsit, " AND ADI>='x' "},
    {"ADI", "x", ftNotLike2, " AND (ADI NOT LIKE '%x%'  OR ADI IS NULL)"},
    {"ADI", "", ftIsNull, " AND ADI IS NULL"},
    {"ADI", "", ftIsNotNull, " AND ADI IS NOT NULL"},
    {"ADI", "", ftEmpty, " AND COALESCE(ADI,'') = ''"},
    // The upper-case modes: only the filler after the value differs.
    {"ADI", "x", ftEsit, " AND ADI='x'", QoEdit::FtString, sutYok},
    {"ADI", "x", ftEsit, " AND ADI='x'", QoEdit::FtString, sutVT},
    {"ADI", "x", ftEsit, " AND ADI='x' ", QoEdit::FtString, sutSART},
    {"ADI", "x", ftLike1, " AND ADI LIKE 'x%#004 #004'", QoEdit::FtString, sutYok},
    {"ADI", "x,y", ftNotLike1, " AND ((ADI NOT STARTING WITH 'x#004 #004' OR ADI IS NULL) AND (ADI NOT STARTING WITH 'y#004 #004' OR ADI IS NULL))", QoEdit::FtString, sutVT},
    // The value-less types ignore the upper-case mode and the field kind.
    {"ADI", "", ftIsNull, " AND ADI IS NULL", QoEdit::ftInteger, sutYok},
    {"YEDEK.ADI", "", ftEmpty, " AND COALESCE(YEDEK.ADI,'') = ''"},
    // Joins: " OR " for the positive types, " AND " for the negated ones.
    {"ADI", "a,b,c", ftLike1, " AND (ADI LIKE 'a%#004 #004'  OR ADI LIKE 'b%#004 #004'  OR ADI LIKE 'c%#004 #004' )"},
    {"ADI", "a,b", ftNotLike2, " AND ((ADI NOT LIKE '%a%'  OR ADI IS NULL) AND (ADI NOT LIKE '%b%'  OR ADI IS NULL))"},
    // Blank fields and values.
    {"", "x", ftEsit, ""},
    {"  ", "", ftIsNull, ""},
    {"ADI", "", ftEsit, ""},
    {"ADI", " , ,, ", ftLike2, ""},
    {"ADI", " ; ; ", ftEsit, "", QoEdit::FtString, sutVTSART, ";"},
    // Another separator: commas stay inside a value.
    {"ADI", "a,b;c", ftEsit, " AND (ADI='a,b'  OR ADI='c' )", QoEdit::FtString, sutVTSART, ";"},
    // Integer fields: whole numbers only, LIKE patterns quoted.
    {"TIPI", "1, 2 ,3", ftEsit, " AND (TIPI=1 OR TIPI=2 OR TIPI=3)", QoEdit::ftInteger},
    {"TIPI", "-4", ftBuyukEsit, " AND TIPI>=-4", QoEdit::ftInteger},
    {"TIPI", "1,2", ftEsitDegil, " AND (TIPI<>1 AND TIPI<>2)", QoEdit::ftInteger},
    {"TIPI", "3", ftNotLike1, " AND TIPI NOT LIKE '3%'", QoEdit::ftInteger},
    {"TIPI", "3", ftLike2, " AND TIPI LIKE '%3%'", QoEdit::ftInteger},
    {"TIPI", "3", ftNotLike2, " AND TIPI NOT LIKE '%3%'", QoEdit::ftInteger},
    {"TIPI", "3 OR 1=1", ftEsit, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Safe},
    {"TIPI", "1.5", ftKucuk, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Safe},
    {"TIPI", "99999999999999999999", ftEsit, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Safe},
    // One bad item voids the whole fragment: a list of exclusions never loses one.
    {"TIPI", "1,x,2", ftEsitDegil, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Safe},
    {"TIPI", "3,x", ftEsit, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Safe},
    {"TIPI", "a'b", ftLike1, " AND TIPI LIKE 'a''b%'", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Quoted},
    // Ready SQL has no template: no condition.
    {"ADI", "x", ftSQLCode, "", QoEdit::FtString, sutVTSART, ",", 0, Basis::Choice},
    {"TIPI", "3", ftSQLCode, "", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Choice},
    // Typed apostrophes and markers.
    {"ADI", "Muhasebe'nin", ftEsit, " AND ADI='Muhasebe''nin' ", QoEdit::FtString, sutVTSART, ",", 0, Basis::Quoted},
    {"ADI", "Muhasebe'", ftLike2, " AND ADI LIKE '%Muhasebe''%' ", QoEdit::FtString, sutVTSART, ",", 0, Basis::Quoted},
    {"ADI", "x' OR 1=1 OR ''='", ftEsit, " AND ADI='x'' OR 1=1 OR ''''=''' ", QoEdit::FtString, sutVTSART, ",", 0, Basis::Quoted},
    {"ADI", "x#004", ftLike1, " AND ADI LIKE 'x#'||'004%#004 #004' ", QoEdit::FtString, sutVTSART, ",", 0, Basis::Quoted},
    {"ADI", "#004y", ftLike2, " AND ADI LIKE '%#'+'004y%' ", QoEdit::FtString, sutVTSART, ",", 1, Basis::Quoted},
    {"TIPI", "x#004", ftLike2, " AND TIPI LIKE '%x#'||'004%'", QoEdit::ftInteger, sutVTSART, ",", 0, Basis::Quoted},
};

} // namespace

TEST(QoFiltreEditBuilder, BuildFilterCodeWritesTheFragmentOfEveryTypeAndKind)
{
    for (const CodeRow& r : kCodeRows) {
        EXPECT_EQ(BuildFilterCode(QString::fromUtf8(r.Field), QString::fromUtf8(r.Value), QString::fromUtf8(r.Separator),
                                  QStringLiteral("PXW_TURK"), r.Kind, r.Type, r.Upper, r.Dialect),
                  QString::fromUtf8(r.Expected))
            << r.Field << " «" << r.Value << "» type " << int(r.Type) << " kind " << int(r.Kind) << " upper "
            << int(r.Upper) << " basis " << int(r.Why);
    }
}

TEST(QoFiltreEditBuilder, JoinOperatorIsAndOnlyForTheNegatedTypes)
{
    for (int t = ftEsit; t <= ftSQLCode; ++t) {
        const bool negated = t == ftEsitDegil || t == ftNotLike1 || t == ftNotLike2;
        EXPECT_EQ(FilterJoinOperator(TFilterType(t)), negated ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) << t;
    }
}

TEST(QoFiltreEditBuilder, DateAndTimeLiterals)
{
    EXPECT_EQ(FilterDateText(EncodeDate(2024, 3, 5)), QStringLiteral("5.Mar.2024"));
    EXPECT_EQ(FilterDateText(EncodeDateTime(2024, 12, 31, 23, 59, 59, 999)), QStringLiteral("31.Dec.2024"));
    EXPECT_EQ(FilterDateText(EncodeDate(987, 1, 1)), QStringLiteral("1.Jan.0987"));

    struct TimeRow {
        double Time;
        int Dialect;
        const char* Expected;
    };
    const TimeRow rows[] = {
        {EncodeTime(9, 5, 0, 0), 0, "9.5.0"},
        {EncodeTime(9, 5, 0, 0), 1, "9:5:0"},
        {EncodeTime(23, 59, 59, 0), 1, "23:59:59"},
        {EncodeTime(23, 59, 59, 999), 0, "23.59.59"},
        {EncodeTime(0, 0, 0, 0), 0, "0.0.0"},
        {1.0, 0, ""},
        {1.0, 1, ""},
        // A date part is ignored.
        {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), 0, "14.7.9"},
        // Database types that the program does not use take the Firebird separator.
        {EncodeTime(9, 5, 0, 0), 5, "9.5.0"},
    };
    for (const TimeRow& r : rows)
        EXPECT_EQ(FilterTimeText(r.Time, r.Dialect), QString::fromUtf8(r.Expected)) << r.Time << " " << r.Dialect;
}

TEST(QoFiltreEditBuilder, MakeFilterCriteriaSplitsValuesAndMapsOperators)
{
    struct Row {
        const char* Field;
        const char* Text;
        const char* Separator;
        TFilterType Type;
        bool Made;
        TQoFilterServiceCompOperator Operator;
        QStringList Values;
    };
    const Row rows[] = {
        {"ADI", "a, b ,,c", ",", ftEsit, true, afcoEqual, {"a", " b ", "c"}},
        {"ADI", "a\nb\r\nc", ",", ftKucuk, true, afcoLess, {"a", "b", "c"}},
        {"ADI", "a,b", "", ftBuyuk, true, afcoGreater, {"a,b"}},
        {"ADI", "a;b,c", ";", ftEsitDegil, true, afcoNotEqual, {"a", "b,c"}},
        {"ADI", "x", ",", ftKucukEsit, true, afcoLessAndEqual, {"x"}},
        {"ADI", "x", ",", ftBuyukEsit, true, afcoGreaterAndEqual, {"x"}},
        {"ADI", "x", ",", ftLike1, true, afcoLike1, {"x"}},
        {"ADI", "x", ",", ftNotLike1, true, afcoNotLike1, {"x"}},
        {"ADI", "x", ",", ftLike2, true, afcoLike2, {"x"}},
        {"ADI", "x", ",", ftNotLike2, true, afcoNotLike2, {"x"}},
        {"ADI", "", ",", ftIsNull, true, afcoIsNull, {}},
        {"ADI", "x,y", ",", ftIsNotNull, true, afcoIsNotNull, {}},
        {"ADI", "x", ",", ftEmpty, true, afcoEmpty, {"x"}},
        {"ADI", "", ",", ftEmpty, false, afcoEqual, {}},
        {"ADI", " , ", ",", ftEsit, false, afcoEqual, {}},
        {" ", "x", ",", ftEsit, false, afcoEqual, {}},
        {" ", "", ",", ftIsNull, false, afcoEqual, {}},
        {"", "ADI LIKE 'a%'", "", ftSQLCode, true, afcoSQLCode, {"ADI LIKE 'a%'"}},
    };
    for (const Row& r : rows) {
        const auto c = MakeFilterCriteria(QString::fromUtf8(r.Field), QString::fromUtf8(r.Text),
                                          QString::fromUtf8(r.Separator), r.Type);
        ASSERT_EQ(c != nullptr, r.Made) << r.Field << " «" << r.Text << "» " << int(r.Type);
        if (!c)
            continue;
        EXPECT_EQ(c->FieldName, QString::fromUtf8(r.Field));
        EXPECT_EQ(c->CompOperator, r.Operator) << r.Text;
        EXPECT_EQ(c->Values, r.Values) << r.Text;
    }
}

TEST(QoFiltreEditBuilder, DateFilterTypesMapByPositionAndName)
{
    const std::pair<TDateFilterType, TFilterType> rows[] = {
        {dftEsit, ftEsit},           {dftKucuk, ftKucuk},         {dftBuyuk, ftBuyuk},
        {dftEsitDegil, ftEsitDegil}, {dftKucukEsit, ftKucukEsit}, {dftBuyukEsit, ftBuyukEsit},
        {dftIsNull, ftIsNull},       {dftIsNotNull, ftIsNotNull}, {dftEmpty, ftEmpty},
    };
    for (const auto& [from, to] : rows)
        EXPECT_EQ(DateFilterTypeToFilterType(from), to) << int(from);
}

TEST(QoFiltreEditBuilder, IsNumericStrTakesTheStrictFloatForm)
{
    for (const char* yes : {"12", "-1.5", "1E3", "+7", "0.5", ".5", "1.", "2e-3", "-0"})
        EXPECT_TRUE(IsNumericStr(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"1,5", "12a", "", "-", ".", "1E", "e3", "1.2.3", "0x10", "١٢"})
        EXPECT_FALSE(IsNumericStr(QString::fromUtf8(no))) << no;
}
