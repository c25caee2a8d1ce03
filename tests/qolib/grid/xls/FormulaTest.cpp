// Formulas in memory: the compiler's token bytes, the decoder's texts (also of token sequences other writers
// make), the link table's texts and record bodies, and data validation records.

#include "XLSFormulaParser.h"
#include "XLSFormulaTokens.h"
#include "XLSLinkTable.h"
#include "XLSStrings.h"
#include "XLSValidations.h"
#include "XLSWorkbook.h"
#include "XlsTestSupport.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using ListSeparatorScope = XlsListSeparatorScope;

QByteArray formulaHexBytes(const char* AHex)
{
    return QByteArray::fromHex(QByteArray(AHex).replace(' ', ""));
}

QString formulaHexOf(const QByteArray& ABytes)
{
    return QString::fromLatin1(ABytes.toHex(' ')).toUpper();
}

QByteArray formulaDoubleHex(double V)
{
    char x[8];
    qToLittleEndian(V, x);
    return QByteArray(x, 8).toHex(' ').toUpper();
}

// A link table as the writer prepares it: three sheets, their items, and a defined name "Total" on the first.
struct FormulaFixture {
    ListSeparatorScope Separator{u','};
    TXLSLinkTable Links;
    FormulaFixture()
    {
        for (const char* sheet : {"Sheet1", "My Sheet", "Sheet3"})
            Links.LocalDocument()->AddSheetName(QString::fromLatin1(sheet));
        Links.AddLocalSheetIndexes();
        TRangeRects area;
        area.AddRect(0, 4, 0, 0);
        Links.LocalDocument()->AddName(QStringLiteral("Total"), area, binNoName, 0);
    }
    QByteArray Compile(const QString& AText)
    {
        TXLSFormulaParser parser(&Links);
        return parser.Parse(AText);
    }
    // The decoded text, or "<-1>" when the decoder refuses the sequence.
    QString Decode(const QByteArray& ATokens, quint16 ARow = 0, quint8 AColumn = 0)
    {
        TPtgParser decoder(&Links);
        return decoder.Parse(0, ARow, AColumn, 0, ATokens) == 0 ? decoder.Expression() : QStringLiteral("<-1>");
    }
};

TXLSErrorCode formulaErrorOf(const std::function<void()>& AAction, QString* AMessage = nullptr)
{
    try {
        AAction();
    } catch (const EXLSError& e) {
        if (AMessage)
            *AMessage = e.Message();
        return e.ErrorCode();
    }
    return EXLS_NOERROR;
}

TEST(FormulaCompiler, WritesTheTokenBytesOfEachKindOfOperand)
{
    FormulaFixture f;
    const QByteArray two = formulaDoubleHex(2), three = formulaDoubleHex(3), one = formulaDoubleHex(1);
    const struct {
        const char* Text;
        QByteArray Hex;
    } cases[] = {
        {"=SUM(A1:A5)*2", "25 00 00 04 00 00 C0 00 C0 42 01 04 00 1F " + two + " 05"},
        {"=-A1", "44 00 00 00 C0 13"},
        {"=+A1", "44 00 00 00 C0 12"},
        {"=2*-3", "1F " + two + " 1F " + three + " 13 05"},
        {"=(A1+B1)", "44 00 00 00 C0 44 00 00 01 C0 03 15"},
        {"=IF(A1,,2)", "44 00 00 00 C0 16 1F " + two + " 42 03 01 00"},
        {"=SUM(,A1)", "16 44 00 00 00 C0 42 02 04 00"},
        {"=SUM(A1,)", "44 00 00 00 C0 16 42 02 04 00"},
        {"=NOW()", "42 00 4A 00"},
        {"=A1&B1+1", "44 00 00 00 C0 44 00 00 01 C0 1F " + one + " 03 08"},
        {"=(A1):(B2)", "24 00 00 00 C0 15 24 01 00 01 C0 15 11"},
        {"=SUM((A1):(B2))", "29 0D 00 24 00 00 00 C0 15 24 01 00 01 C0 15 11 42 01 04 00"},
        {"=$A$1+A$1+$A1", "44 00 00 00 00 44 00 00 00 40 03 44 00 00 00 80 03"},
        {"=B3:B3", "24 02 00 01 C0"},
        {"=Sheet3!B2", "5A 02 00 01 00 01 C0"},
        {"='My Sheet'!A1:B2", "3B 01 00 00 00 01 00 00 C0 01 C0"},
        {"=Sheet1:Sheet3!A1", "3A 03 00 00 00 00 C0"},
        {"=Total", "23 01 00 00 00"},
        {"=true", "1D 01"},
        {"=\"a\"\"b\"", "17 03 01 61 00 22 00 62 00"},
        {"=\"\"", "17 00 01"},
        {"=MYFUNC(A1)", "39 04 00 01 00 00 00 44 00 00 00 C0 42 02 FF 00"},
        {"=1E+3", "1F " + formulaDoubleHex(1000)},
        {" = A1  <>  B1 ", "44 00 00 00 C0 44 00 00 01 C0 0E"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formulaHexOf(f.Compile(QString::fromUtf8(c.Text))), QString::fromLatin1(c.Hex)) << c.Text;
    EXPECT_TRUE(f.Compile(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(f.Compile(QStringLiteral("=")).isEmpty());
}

TEST(FormulaCompiler, SharedFormulaModeWritesRelativePartsAsOffsets)
{
    FormulaFixture f;
    TXLSFormulaParser parser(&f.Links);
    EXPECT_EQ(formulaHexOf(parser.ParseForSharedFormula(QStringLiteral("A2*$B$1+A2:C3+Sheet3!A1"), 5, 2)),
              QStringLiteral("4C FC FF FE C0 44 00 00 01 00 05 2D FC FF FD FF FE C0 00 C0 03 5A 02 00 00 00 00 C0 03"));
    // The decoder applies the same base cell.
    EXPECT_EQ(f.Decode(formulaHexBytes("4C FC FF FE C0 2C FF FF 00 C0 03"), 5, 2), QStringLiteral("A2+C5"));
}

TEST(FormulaCompiler, RefusesDamagedFormulasNamingThem)
{
    FormulaFixture f;
    const QString longText = u'"' + QString(256, u'x') + u'"';
    for (const QString& text :
         {QStringLiteral("=SUM(A1"), QStringLiteral("=A1)"), QStringLiteral("=1+"), QStringLiteral("=*2"),
          QStringLiteral("=1,2"), QStringLiteral("=SUM"), QStringLiteral("=\"abc"), QStringLiteral("=SUM((A1,B1))"),
          QStringLiteral("=(1)(2)"), QStringLiteral("=A1 +"), QStringLiteral("='Sheet1!A1"), QStringLiteral("=()"),
          QStringLiteral("=") + longText}) {
        QString message;
        EXPECT_EQ(formulaErrorOf([&] { f.Compile(text); }, &message), EXLS_BADFORMULA) << text.left(20).toStdString();
        EXPECT_EQ(message, QStringLiteral("Invalid formula. ") + text);
    }
    // 255 characters still fit.
    EXPECT_EQ(f.Compile(QStringLiteral("=\"") + QString(255, u'x') + u'"').size(), 3 + 255 * 2);
}

TEST(FormulaCompiler, NumbersUseThePointWhateverTheFormatSettings)
{
    XlsFormatSettingsScope turkish(TFormatSettings::Turkish());
    ListSeparatorScope separator(u';');
    TXLSLinkTable links;
    TXLSFormulaParser parser(&links);
    const QByteArray tokens = parser.Parse(QStringLiteral("=A1*1.5"));
    EXPECT_EQ(formulaHexOf(tokens), QStringLiteral("44 00 00 00 C0 1F ") + QString::fromLatin1(formulaDoubleHex(1.5)) + QStringLiteral(" 05"));
    TPtgParser decoder(&links);
    ASSERT_EQ(decoder.Parse(0, 0, 0, 0, tokens), 0);
    EXPECT_EQ(decoder.Expression(), QStringLiteral("A1*1.5"));
    ASSERT_EQ(decoder.Parse(0, 0, 0, 0, parser.Parse(QStringLiteral("=ROUND(A1;2)"))), 0);
    EXPECT_EQ(decoder.Expression(), QStringLiteral("ROUND(A1;2)"));
}

TEST(FormulaDecoder, ReadsTokenSequencesOfOtherWriters)
{
    FormulaFixture f;
    ASSERT_EQ(f.Links.FindOrAddItem(0, 0, 2), 3);
    const struct {
        const char* Hex;
        const char* Text;
    } cases[] = {
        {"25 00 00 04 00 00 C0 00 C0 19 10 00 00", "SUM(A1:A5)"},              // attribute form of SUM
        {"44 00 00 00 C0 1E 02 00 41 D4 00", "ROUNDUP(A1,2)"},                 // fixed-argument form
        {"44 00 00 00 C0 19 02 05 00 1E 01 00 19 08 03 00 1E 02 00 42 03 01 00", "IF(A1,1,2)"}, // jumps dropped
        {"44 00 00 00 C0 44 00 00 01 C0 44 00 00 02 C0 03 05", "A1*(B1+C1)"},
        {"44 00 00 00 C0 44 00 00 01 C0 04 44 00 00 02 C0 04", "A1-B1-C1"},
        {"44 00 00 00 C0 44 00 00 01 C0 44 00 00 02 C0 04 04", "A1-(B1-C1)"},
        {"44 00 00 00 C0 44 00 00 01 C0 08 1E 01 00 03", "(A1&B1)+1"},
        {"44 00 00 00 C0 13 1E 02 00 05", "-A1*2"},
        {"44 00 00 00 C0 44 00 00 01 C0 03 13", "-(A1+B1)"},
        {"17 03 00 61 22 62", "\"a\"\"b\""},
        {"17 02 00 F0 E9", "\"\u00F0\u00E9\""},
        {"43 01 00 00 00 1E 02 00 05", "Total*2"},
        {"3B 01 00 00 00 01 00 00 C0 01 C0", "'My Sheet'!A1:B2"},
        {"3A 03 00 00 00 00 00", "'Sheet1:Sheet3'!$A$1"},
        {"29 0D 00 24 00 00 00 C0 15 24 01 00 01 C0 15 11 42 01 04 00", "SUM((A1):(B2))"},
        {"1F 00 00 00 00 00 00 F8 3F", "1.5"},
        {"1D 00", "FALSE"},
        {"16 44 00 00 00 C0 42 02 04 00", "SUM(,A1)"},
        // Not supported: power, percent, error, array, union, value-class sub-expression, malformed.
        {"1E 02 00 1E 03 00 07", "<-1>"},
        {"1E 05 00 14", "<-1>"},
        {"1C 07", "<-1>"},
        {"20 00 00 00 00 00 00 00", "<-1>"},
        {"44 00 00 00 C0 44 00 00 01 C0 10", "<-1>"},
        {"49 00 00", "<-1>"},
        {"03", "<-1>"},
        {"42 05 04 00", "<-1>"},
        {"41 04 00", "<-1>"},
        {"42 01 63 00", "<-1>"},
        {"44 00 00", "<-1>"},
        {"", "<-1>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.Decode(formulaHexBytes(c.Hex)), QString::fromUtf8(c.Text)) << c.Hex;
    // The relative form in the cell (5, 2) with a row offset of -1.
    EXPECT_EQ(f.Decode(formulaHexBytes("2C FF FF 00 C0"), 5, 2), QStringLiteral("C5"));
    // Names and items outside the link table.
    EXPECT_EQ(formulaErrorOf([&] { f.Decode(formulaHexBytes("23 09 00 00 00")); }), EXLS_INVALIDLINKTABLE);
    EXPECT_EQ(formulaErrorOf([&] { f.Decode(formulaHexBytes("3A 40 00 00 00 00 00")); }), EXLS_INVALIDLINKTABLE);
}

TEST(FormulaDecoder, DecodedTextCompilesBackToTheSameBytes)
{
    FormulaFixture f;
    QStringList texts = {QStringLiteral("SUM(A1:A5)*2"), QStringLiteral("A1&B1+1"), QStringLiteral("(A1&B1)+1"),
                         QStringLiteral("2*-3"), QStringLiteral("2--3"), QStringLiteral("A1/B1*C1"),
                         QStringLiteral("A1-(B1-C1)"), QStringLiteral("1.5e+20+0.1"), QStringLiteral("\"x\"\"y\"&C1"),
                         QStringLiteral("IF(A1>=1,\"x\",)"), QStringLiteral("NOW()-TODAY()"),
                         QStringLiteral("$A$1+A$1+$A1"), QStringLiteral("'Sheet3'!B2*'My Sheet'!A1:B2"),
                         QStringLiteral("SUM('Sheet1:Sheet3'!A1)"), QStringLiteral("Total*2"),
                         QStringLiteral("MYFUNC(A1,2)"), QStringLiteral("'C:\\Data\\[Book.xls]Sheet1'!A1"),
                         QStringLiteral("SUM((A1):(B2))"), QStringLiteral("A1<>B1=(A1<=B1)"),
                         QStringLiteral("-(A1+B1)"), QStringLiteral("TRUE")};
    for (const TXLSFunctionRec& rec : XLSFunctions()) {
        if (rec.Code == 255)
            continue;
        QStringList args;
        for (int i = 0; i < (rec.ArgsCount < 0 ? 2 : rec.ArgsCount); ++i)
            args << QStringLiteral("A%1").arg(i + 1);
        texts << QString::fromLatin1(rec.Name) + u'(' + args.join(u',') + u')';
    }
    for (const QString& text : texts) {
        const QByteArray tokens = f.Compile(u'=' + text);
        EXPECT_EQ(f.Decode(tokens), text);
        EXPECT_EQ(f.Compile(f.Decode(tokens)), tokens) << text.toStdString();
    }
}

TEST(FormulaTables, FunctionTableKeepsItsOrderAndCodes)
{
    const auto& table = XLSFunctions();
    ASSERT_EQ(table.size(), 79u);
    EXPECT_STREQ(table.front().Name, "IF");
    EXPECT_STREQ(table[23].Name, "SIN");
    EXPECT_STREQ(table[24].Name, "COS");
    EXPECT_STREQ(table.back().Name, "<UDF>");
    EXPECT_EQ(table.back().Code, 255);
    EXPECT_EQ(XLSFunctionByCode(345)->Name, std::string("SUMIF"));
    EXPECT_EQ(XLSFunctionByCode(2), nullptr);
    EXPECT_EQ(XLSOperatorTexts().size(), 14u);
}

TEST(SharedFormulas, TakeExactlyTheLengthTheirRecordNames)
{
    FormulaFixture f;
    TPtgParser decoder(&f.Links);
    // rows 0-39, column 1, cce 19: B(n)*2+$A$1-1 as another writer stores it, then bytes of an array constant.
    decoder.SharedFormulas()->AddSharedFormula(
        0, formulaHexBytes("00 00 27 00 01 01 00 28 13 00 4C 00 00 FF C0 1E 02 00 05 44 00 00 00 00 03 1E 01 00 04 AA BB"));
    decoder.SharedFormulas()->AddSharedFormula(0, formulaHexBytes("00 00 01"));
    ASSERT_EQ(decoder.SharedFormulas()->Count(), 1);
    ASSERT_EQ(decoder.Parse(0, 7, 1, 0x0008, formulaHexBytes("01 00 00 01 00")), 0);
    EXPECT_EQ(decoder.Expression(), QStringLiteral("A8*2+$A$1-1"));
    // Another sheet, or a cell outside the range, has no shared body: its own tokens are decoded.
    EXPECT_EQ(decoder.Parse(1, 7, 1, 0x0008, formulaHexBytes("01 00 00 01 00")), -1);
    EXPECT_EQ(decoder.Parse(0, 40, 1, 0x0008, formulaHexBytes("1E 07 00")), 0);
    EXPECT_EQ(decoder.Expression(), QStringLiteral("7"));
}

TEST(LinkTable, RecognisesReferenceAndNameTexts)
{
    FormulaFixture f;
    TXLSLinkTable& t = f.Links;
    auto parse = [&](const QString& AText) {
        TXLSLinkParameters link;
        link.LinkText = AText;
        EXPECT_TRUE(t.ParseLinkText(link)) << AText.toStdString();
        return link;
    };
    EXPECT_EQ(parse(QStringLiteral("$B7")).LinkType, tlLocalRef);
    EXPECT_EQ(parse(QStringLiteral("A1:$C$3")).LinkType, tlLocalRect);
    TXLSLinkParameters sheet = parse(QStringLiteral("'My Sheet'!A1"));
    EXPECT_EQ(sheet.LinkType, tl3dRef);
    EXPECT_EQ(sheet.ExternSheetIndex, 1);
    EXPECT_EQ(parse(QStringLiteral("Sheet1:Sheet3!A1")).LinkType, tl3dRefMsheet);
    EXPECT_EQ(parse(QStringLiteral("Sheet3!A1:B2")).LinkType, tl3dRect);
    EXPECT_EQ(parse(QStringLiteral("Total")).LinkType, tlName);
    EXPECT_EQ(t.DocumentsCount(), 1);

    // Sheet names compare without letter case (Turkish rules): another case names the same sheet.
    const TXLSLinkParameters exact = parse(QStringLiteral("Sheet1!A1"));
    for (const char* text : {"sheet1!A1", "SHEET1!A1"}) {
        const TXLSLinkParameters other = parse(QString::fromUtf8(text));
        EXPECT_EQ(other.LinkType, tl3dRef) << text;
        EXPECT_EQ(other.ExternSheetIndex, exact.ExternSheetIndex) << text;
    }
    EXPECT_EQ(t.DocumentsCount(), 1);
    // The sheet written so comes first; else the first the same but for letter case, by Turkish rules (the
    // capital of i is İ, that of ı is I).
    TXLSLinkDocument names;
    for (const char* sheet : {"Data", "DATA", "İzmir", "Işık"})
        names.AddSheetName(QString::fromUtf8(sheet));
    EXPECT_EQ(names.SheetsCount(), 4);
    const struct {
        const char* Text;
        quint16 Index;
    } lookups[] = {{"Data", 0}, {"DATA", 1}, {"data", 0}, {"İZMİR", 2}, {"izmir", 2}, {"IZMIR", 0xFFFF},
                   {"IŞIK", 3}, {"ışık", 3}, {"işik", 0xFFFF}};
    for (const auto& l : lookups)
        EXPECT_EQ(names.GetSheetIndex(QString::fromUtf8(l.Text)), l.Index) << l.Text;
    // A cell or an area on a sheet the workbook does not have is refused, naming the sheet, and adds nothing;
    // a name after such a sheet mark still names one of another document.
    const struct {
        const char* Text;
        const char* Missing;
    } missing[] = {{"Kayıp!A1", "Kayıp"}, {"'Kayıp Sayfa'!$A$1:B2", "Kayıp Sayfa"}, {"Sheet1:Yok!C3", "Yok"},
                   {"Yok:Sheet3!C3:D4", "Yok"}};
    for (const auto& m : missing) {
        TXLSLinkParameters link;
        link.LinkText = QString::fromUtf8(m.Text);
        try {
            t.ParseLinkText(link);
            ADD_FAILURE() << m.Text;
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), EXLS_BADFORMULA);
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid formula. No sheet is named \"%1\".").arg(QString::fromUtf8(m.Missing)));
        }
    }
    EXPECT_EQ(t.DocumentsCount(), 1);
    TXLSLinkParameters other = parse(QStringLiteral("Kayıp!Toplam"));
    EXPECT_EQ(other.LinkType, tlExternalName);
    EXPECT_EQ(t.Documents(1)->DocumentName(), QStringLiteral("Kayıp"));
    EXPECT_EQ(t.Documents(1)->Names(0)->Name, QStringLiteral("Toplam"));

    TXLSLinkParameters book = parse(QStringLiteral("[Book.xls]Sheet1!B2"));
    EXPECT_EQ(book.LinkType, tlExternal3dRef);
    const int documents = t.DocumentsCount(), items = t.ItemsCount();
    EXPECT_EQ(parse(QStringLiteral("[Book.xls]Sheet1!B2")).ExternSheetIndex, book.ExternSheetIndex);
    EXPECT_EQ(parse(QStringLiteral("'[Book.xls]Sheet1'!B2:C3")).LinkType, tlExternal3dRect);
    EXPECT_EQ(t.DocumentsCount(), documents);
    EXPECT_EQ(t.ItemsCount(), items);
    EXPECT_EQ(t.Documents(documents - 1)->DocumentName(), QStringLiteral("Book.xls"));
    EXPECT_EQ(t.Documents(documents - 1)->SheetsCount(), 1);

    TXLSLinkParameters addin = parse(QStringLiteral("MYFUNC"));
    EXPECT_EQ(addin.LinkType, tlExternalName);
    const TXLSLinkItem item = t.Items(addin.ExternSheetIndex);
    EXPECT_TRUE(t.Documents(item.DocumentIndex)->IsAddin());
    EXPECT_EQ(item.FirstSheet, 0xFFFE);
    EXPECT_EQ(item.LastSheet, 0xFFFE);
    EXPECT_EQ(t.GetSupbookData(item.DocumentIndex), formulaHexBytes("01 00 01 3A"));
    EXPECT_EQ(t.GetExternalNameData(item.DocumentIndex, 0), formulaHexBytes("00 00 00 00 00 00 06 01") + QByteArray("M\0Y\0F\0U\0N\0C\0", 12) + formulaHexBytes("00 00 00 02 00 1C 17"));

    TXLSLinkParameters empty;
    EXPECT_FALSE(t.ParseLinkText(empty));
    empty.LinkText = QStringLiteral("Sheet1!");
    EXPECT_FALSE(t.ParseLinkText(empty));
}

TEST(LinkTable, FileNamesEncodeAndDecode)
{
    const QString encoded = XLSEncodeFileName(QStringLiteral(" C:\\Data\\Book.xls "));
    EXPECT_EQ(encoded, QStringLiteral("\x01\x01" "CData\x03" "Book.xls"));
    EXPECT_EQ(XLSDecodeFileName(encoded, true), QStringLiteral("C:\\Data\\Book.xls"));
    EXPECT_EQ(XLSDecodeFileName(XLSEncodeFileName(QStringLiteral("\\\\server\\share\\b.xls")), true),
              QStringLiteral("\\\\server\\share\\b.xls"));
    EXPECT_EQ(XLSDecodeFileName(QStringLiteral("a\x03" "b"), false), QStringLiteral("a|b"));
    EXPECT_EQ(XLSDecodeFileName(QStringLiteral("Book.xls"), true), QStringLiteral("Book.xls"));

    TXLSLinkTable t;
    t.LocalDocument()->AddSheetName(QStringLiteral("S"));
    TXLSLinkParameters link;
    link.LinkText = QStringLiteral("'C:\\Data\\[Book.xls]Sheet1'!A1");
    ASSERT_TRUE(t.ParseLinkText(link));
    EXPECT_EQ(t.GetSupbookData(1), formulaHexBytes("01 00 10 00 01") + WideToBytes(encoded) + formulaHexBytes("06 00 01")
                                       + WideToBytes(QStringLiteral("Sheet1")));
    TXLSLinkParameters text;
    text.LinkType = tlSheet;
    text.ExternSheetIndex = link.ExternSheetIndex;
    ASSERT_TRUE(t.CompileLinkText(text));
    EXPECT_EQ(text.LinkText, QStringLiteral("'C:\\Data\\[Book.xls]Sheet1'"));
    text.ExternSheetIndex = 9;
    EXPECT_EQ(formulaErrorOf([&] { t.CompileLinkText(text); }), EXLS_INVALIDLINKTABLE);
}

TEST(LinkTable, ReadsRecordBodiesInFileOrder)
{
    TXLSLinkTable t;
    // External, internal, external: the local document ends up second.
    t.AddSupbook(formulaHexBytes("01 00 08 00 00") + "Book.xls" + formulaHexBytes("02 00 00") + "S1");
    t.AddSupbook(formulaHexBytes("02 00 01 04"));
    t.AddSupbook(formulaHexBytes("01 00 01 3A"));
    ASSERT_EQ(t.DocumentsCount(), 3);
    EXPECT_EQ(t.LocalDocumentIndex(), 1);
    EXPECT_EQ(t.Documents(0)->DocumentName(), QStringLiteral("Book.xls"));
    EXPECT_EQ(t.Documents(0)->SheetNames(0), QStringLiteral("S1"));
    EXPECT_TRUE(t.Documents(2)->IsAddin());
    // A document read from a file is written back as it was.
    EXPECT_EQ(t.GetSupbookData(0), formulaHexBytes("01 00 08 00 00") + "Book.xls" + formulaHexBytes("02 00 00") + "S1");
    t.AddExternname(formulaHexBytes("00 00 00 00 00 00 04 00") + "UDF1" + formulaHexBytes("02 00 1C 17"));
    EXPECT_EQ(t.Documents(2)->Names(0)->Name, QStringLiteral("UDF1"));

    t.AddExternsheet(formulaHexBytes("00 00"));
    EXPECT_EQ(t.ItemsCount(), 0);
    t.AddExternsheet(formulaHexBytes("02 00 01 00 00 00 00 00 02 00 FE FF FE FF"));
    EXPECT_EQ(t.ItemsCount(), 2);
    EXPECT_EQ(formulaErrorOf([&] { t.AddExternsheet(formulaHexBytes("03 00 01 00 00 00 00 00")); }), EXLS_INVALIDLINKTABLE);

    // A hidden name keeps its place; a built-in print area and a two-area name with their rectangles.
    t.AddName(formulaHexBytes("01 00 00 03 0B 00 00 00 00 00 00 00 00 00 00") + "Hid" + formulaHexBytes("3B 00 00 00 00 00 00 00 00 00 00"));
    t.AddName(formulaHexBytes("20 00 00 01 0B 00 00 00 01 00 00 00 00 00 00 06 3B 00 00 01 00 04 00 00 00 02 00"));
    t.AddName(formulaHexBytes("00 00 00 02 16 00 00 00 00 00 00 00 00 00 00") + "Nm"
              + formulaHexBytes("29 13 00 3B 00 00 01 00 01 00 00 00 00 00 3A 00 00 07 00 03 40 10"));
    ASSERT_EQ(t.LocalDocument()->NamesCount(), 3);
    EXPECT_TRUE(t.LocalDocument()->Names(0)->Name.isEmpty());
    const TXLSLinkName* area = t.LocalDocument()->Names(1);
    EXPECT_EQ(area->BuiltInName, binPrintArea);
    EXPECT_EQ(area->Name, QStringLiteral("Print_Area"));
    EXPECT_EQ(area->SheetIndex, 0);
    ASSERT_EQ(area->Area.RectsCount(), 1);
    EXPECT_EQ(area->Area.Rects(0).RowTo, 4);
    EXPECT_EQ(area->Area.Rects(0).ColumnTo, 2);
    const TXLSLinkName* two = t.LocalDocument()->Names(2);
    EXPECT_EQ(two->Name, QStringLiteral("Nm"));
    ASSERT_EQ(two->Area.RectsCount(), 2);
    EXPECT_EQ(two->Area.Rects(1).RowFrom, 7);
    EXPECT_EQ(two->Area.Rects(1).ColumnFrom, 3);
    EXPECT_EQ(formulaErrorOf([&] {
                  t.AddName(formulaHexBytes("00 00 00 01 0B 00 00 00 00 00 00 00 00 00 00") + "X"
                            + formulaHexBytes("3B 05 00 00 00 00 00 00 00 00 00"));
              }),
              EXLS_INVALIDLINKTABLE);

    TXLSLinkTable fresh;
    EXPECT_EQ(formulaErrorOf([&] { fresh.AddExternname(formulaHexBytes("00 00 00 00 00 00 01 00 41")); }), EXLS_INVALIDLINKTABLE);
}

TEST(LinkTable, NameRecordsOfRangesPrintAreasAndTitles)
{
    TXLSLinkTable t;
    for (const char* sheet : {"A", "B"})
        t.LocalDocument()->AddSheetName(QString::fromLatin1(sheet));
    t.AddLocalSheetIndexes();
    TRangeRects one, titles;
    one.AddRect(1, 2, 3, 4);
    titles.AddRect(0, 1, 0, 255);
    titles.AddRect(0, 65535, 2, 2);
    t.LocalDocument()->AddName(QStringLiteral("Once"), one, binNoName, 1);
    t.LocalDocument()->AddName(QString(), titles, binPrintTitles, 1);
    t.LocalDocument()->AddName(QStringLiteral("Twice"), one, binNoName, 0);
    t.LocalDocument()->AddName(QStringLiteral("Twice"), one, binNoName, 1);
    EXPECT_EQ(formulaHexOf(t.GetNameData(0)), QStringLiteral("00 00 00 04 0B 00 00 00 00 00 00 00 00 00 01 4F 00 6E 00 63 00 65 00 "
                                                      "3B 01 00 01 00 02 00 03 00 04 00"));
    EXPECT_EQ(formulaHexOf(t.GetNameData(1)), QStringLiteral("20 00 00 01 1A 00 02 00 02 00 00 00 00 00 00 07 29 17 00 "
                                                      "3B 01 00 00 00 01 00 00 00 FF 00 3B 01 00 00 00 FF FF 02 00 02 00 10"));
    // A text that two sheets hold is saved with each sheet's scope.
    EXPECT_EQ(t.GetNameData(2).mid(6, 4), formulaHexBytes("01 00 01 00"));
    EXPECT_EQ(t.GetNameData(3).mid(6, 4), formulaHexBytes("02 00 02 00"));
    // A formula on a sheet uses that sheet's name, elsewhere the first sheet's.
    for (const auto& [sheet, number] : {std::pair{1, 4}, std::pair{0, 3}, std::pair{0xFFFF, 3}}) {
        TXLSLinkParameters link;
        link.LinkText = QStringLiteral("Twice");
        link.SheetIndex = quint16(sheet);
        ASSERT_TRUE(t.ParseLinkText(link));
        EXPECT_EQ(link.NameIndex, number);
    }
}

TEST(RangeNames, NamesThatReadAsReferencesAreRefused)
{
    TXLSFile file;
    TRange* range = file.Workbook()->Sheets()->Items(0)->Ranges()->Add();
    for (const char* name : {"A1", "iv65536", "XFD1", "R1C1", "rc", "R", "C3", "1x", "my range", "a-b", "$A$1", "x!y"})
        EXPECT_EQ(formulaErrorOf([&] { range->SetName(QString::fromUtf8(name)); }), EXLS_INVALIDNAME) << name;
    for (const char* name : {"Totals", "_x1", "Tablo.Özet", "a\\b", "ABCD1", "R1C1x", ""}) {
        EXPECT_EQ(formulaErrorOf([&] { range->SetName(QString::fromUtf8(name)); }), EXLS_NOERROR) << name;
        EXPECT_EQ(range->Name(), QString::fromUtf8(name));
    }
}

TEST(ValidationRecords, CompileAndParseBackEveryTypeAndOperator)
{
    FormulaFixture f;
    TXLSFormulaParser parser(&f.Links);
    TPtgParser decoder(&f.Links);
    TCellValidations list;
    TCellValidationTexts texts;
    const TRangeRect area{2, 5, 1, 1, 0};
    TCellValidation* integer = list.AddValidation(cvtIsInteger, cvoBetween, QStringLiteral("1"), QStringLiteral("B1*2"), texts, area);
    const QByteArray body = CompileValidation(*integer, parser);
    EXPECT_EQ(qFromLittleEndian<quint32>(body.constData()), 0x000C0101u);
    EXPECT_EQ(body.mid(4, 16), formulaHexBytes("01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00"));

    const struct {
        TCellValidationType Type;
        TCellValidationOperation Operation;
        const char* Expression1;
        const char* Expression2;
        TCellValidationErrorStyle Style;
    } cases[] = {
        {cvtIsInteger, cvoBetween, "1", "B1*2", cveStop},       {cvtIsNumber, cvoNotBetween, "0.5", "9", cveWarning},
        {cvtIsDate, cvoEqual, "DATE(2026,1,2)", "", cveInfo},   {cvtIsTime, cvoNotEqual, "TIME(8,0,0)", "", cveStop},
        {cvtTextLength, cvoGT, "3", "", cveStop},               {cvtIsNumber, cvoLT, "$A$1", "", cveStop},
        {cvtIsNumber, cvoGTE, "'Sheet3'!A1", "", cveWarning},   {cvtIsNumber, cvoLTE, "Total", "", cveInfo},
        {cvtCustomFormula, cvoBetween, "ISNUMBER(B3)", "", cveStop},
    };
    for (const auto& c : cases) {
        TCellValidationTexts t;
        t.ErrorStyle = c.Style;
        t.AllowBlank = c.Style != cveInfo;
        t.ShowInputMessage = c.Style != cveWarning;
        t.InputTitle = QStringLiteral("Giriş");
        t.ErrorMessage = QStringLiteral("Hatalı değer");
        TCellValidation* rule = list.AddValidation(c.Type, c.Operation, QString::fromUtf8(c.Expression1),
                                                   QString::fromUtf8(c.Expression2), t, area);
        TCellValidation back;
        ParseValidation(CompileValidation(*rule, parser), back, decoder, 0, false);
        EXPECT_EQ(back.ValidationType, c.Type);
        EXPECT_EQ(back.ValidationOperation, c.Operation);
        EXPECT_EQ(back.ErrorStyle, c.Style);
        EXPECT_EQ(back.AllowBlank, t.AllowBlank);
        EXPECT_EQ(back.ShowInputMessage, t.ShowInputMessage);
        EXPECT_TRUE(back.ShowErrorMessage);
        EXPECT_TRUE(back.InCellDropdown);
        EXPECT_EQ(back.InputTitle, t.InputTitle);
        EXPECT_EQ(back.ErrorMessage, t.ErrorMessage);
        EXPECT_TRUE(back.ErrorTitle.isEmpty());
        EXPECT_EQ(back.Expression1, QString::fromUtf8(c.Expression1));
        EXPECT_EQ(back.Expression2, QString::fromUtf8(c.Expression2));
        ASSERT_EQ(back.Rects()->RectsCount(), 1);
        EXPECT_EQ(back.Rects()->Rects(0).RowTo, 5);
    }
}

TEST(ValidationRecords, ListsKeepTheirItemsApart)
{
    FormulaFixture f;
    TXLSFormulaParser parser(&f.Links);
    TPtgParser decoder(&f.Links);
    TCellValidations list;
    TCellValidation* items = list.AddExplicitListValidation(QStringLiteral("elma|armut|kiraz"), u'|', false,
                                                            TCellValidationTexts(), TRangeRect{0, 0, 0, 0, 0});
    EXPECT_EQ(items->Expression1, QStringLiteral("elma,armut,kiraz"));
    const QByteArray body = CompileValidation(*items, parser);
    EXPECT_EQ(qFromLittleEndian<quint32>(body.constData()), 0x000C0383u);
    EXPECT_TRUE(body.contains(XLSStringConstantToken(QString::fromUtf8("elma\0armut\0kiraz", 16))));
    TCellValidation back;
    ParseValidation(body, back, decoder, 0, false);
    EXPECT_EQ(back.ValidationType, cvtInExplicitList);
    EXPECT_FALSE(back.InCellDropdown);
    EXPECT_EQ(back.Expression1, QStringLiteral("elma,armut,kiraz"));

    TCellValidation* range = list.AddListValidation(QStringLiteral("$D$1:$D$3"), true, TCellValidationTexts(),
                                                    TRangeRect{0, 0, 0, 0, 0});
    TCellValidation rangeBack;
    ParseValidation(CompileValidation(*range, parser), rangeBack, decoder, 0, false);
    EXPECT_EQ(rangeBack.ValidationType, cvtInList);
    EXPECT_EQ(rangeBack.Expression1, QStringLiteral("$D$1:$D$3"));

    // A formula the decoder does not know: empty, or EXLS_UNKNOWNFORMULA when asked.
    QByteArray unknown = CompileValidation(*range, parser);
    const QByteArray area = parser.ParseForSharedFormula(QStringLiteral("$D$1:$D$3"), 0, 0);
    ASSERT_EQ(area.size(), 9);
    unknown.replace(unknown.indexOf(area), area.size(), formulaHexBytes("1E 02 00 1E 03 00 07 00 00"));
    TCellValidation lost;
    ParseValidation(unknown, lost, decoder, 0, false);
    EXPECT_TRUE(lost.Expression1.isEmpty());
    EXPECT_EQ(formulaErrorOf([&] { ParseValidation(unknown, lost, decoder, 0, true); }), EXLS_UNKNOWNFORMULA);

    TCellValidationTexts texts;
    TCellValidation* bad = list.AddValidation(cvtIsNumber, cvoGT, QStringLiteral("SUM(1"), QString(), texts, TRangeRect());
    QString message;
    EXPECT_EQ(formulaErrorOf([&] { CompileValidation(*bad, parser); }, &message), EXLS_BADFORMULA);
    EXPECT_EQ(message, QStringLiteral("Invalid formula. SUM(1"));
}

} // namespace
