// Formulas, names and validations in saved files: what a spreadsheet program computes and shows from them, what
// xlrd lists, and the token bytes and records other writers (LibreOffice, xlwt) store for the same things,
// read back by the decoder, the link table and the validation reader.

#include "TestSupport.h"
#include "XLSFormulaParser.h"
#include "XLSFormulaTokens.h"
#include "XLSStrings.h"
#include "XLSValidations.h"
#include "XLSWorkbook.h"
#include "XlsTestSupport.h"
#include "xls/XlsReaders.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QJsonArray>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

namespace {

// The library's list separator set to "," for one test.
class CommaSeparatorScope : public XlsListSeparatorScope {
public:
    CommaSeparatorScope() : XlsListSeparatorScope(u',') {}
};

using FormulaCellKey = std::pair<int, int>; // sheet, row * 256 + column

// A file's link records, formulas and validations read the way a reader does: the globals fill a link table,
// then every FORMULA (with the SHRFMLA bodies of its sheet) and DV body is taken apart.
struct StoredBook {
    TXLSLinkTable Links;
    std::map<FormulaCellKey, QByteArray> Tokens;
    std::map<FormulaCellKey, quint16> Options;
    std::map<FormulaCellKey, QString> Texts;
    std::map<int, std::vector<QByteArray>> Validations;
    std::vector<std::pair<int, QByteArray>> SharedBodies;

    explicit StoredBook(const QString& APath)
    {
        bool ok = false;
        const QJsonObject dump = xls_readers::oleRecords(APath, ok);
        EXPECT_TRUE(ok) << APath.toStdString();
        int sheet = -1;
        for (const QJsonValue& v : dump.value(QStringLiteral("records")).toArray()) {
            const int number = v.toObject().value(QStringLiteral("number")).toInt();
            const QByteArray body = QByteArray::fromHex(v.toObject().value(QStringLiteral("body")).toString().toLatin1());
            auto word = [&](int AAt) { return qFromLittleEndian<quint16>(body.constData() + AAt); };
            if (number == 0x0809)
                ++sheet;
            else if (number == 0x0085)
                Links.LocalDocument()->AddSheetName(quint8(body[7]) & 1 ? BytesToWide(body.mid(8, quint8(body[6]) * 2))
                                                                        : QString::fromLatin1(body.mid(8, quint8(body[6]))));
            else if (number == 0x01AE)
                Links.AddSupbook(body);
            else if (number == 0x0023)
                Links.AddExternname(body);
            else if (number == 0x0017)
                Links.AddExternsheet(body);
            else if (number == 0x0018)
                Links.AddName(body);
            else if (number == 0x04BC)
                SharedBodies.push_back({sheet - 1, body});
            else if (number == 0x01BE)
                Validations[sheet - 1].push_back(body);
            else if (number == 0x0006) {
                const FormulaCellKey key{sheet - 1, word(0) * 256 + word(2)};
                Options[key] = word(14);
                Tokens[key] = body.mid(22, word(20));
            }
        }
        TPtgParser decoder(&Links);
        for (const auto& [s, body] : SharedBodies)
            decoder.SharedFormulas()->AddSharedFormula(quint16(s), body);
        for (const auto& [key, tokens] : Tokens)
            Texts[key] = decoder.Parse(quint16(key.first), quint16(key.second / 256), quint8(key.second % 256),
                                       Options[key], tokens) == 0
                             ? decoder.Expression()
                             : QStringLiteral("<-1>");
    }
};

QString convertedFile(const QStringList& AFiles, const QString& ASuffix)
{
    for (const QString& f : AFiles)
        if (f.endsWith(ASuffix))
            return f;
    return {};
}

// Formulas with what a spreadsheet program shows for them (column D of the first sheet, one per row), over
// the data fillFormulaBook writes.
struct FormulaCase {
    const char* Text;
    // Null: nothing to compute here and nothing LibreOffice could store in the same way.
    const char* Shown;
    // LibreOffice's formula text (without "$", apostrophes and points) where its spelling differs.
    const char* TheirText = nullptr;
    // The decoded text of LibreOffice's bytes where they differ from ours.
    const char* TheirDecoded = nullptr;
};

const FormulaCase kFormulaCases[] = {
    // Precedence: range, unary, * and / from the left, + and -, &, comparisons.
    {"=SUM(A1:A5)*2", "30"},
    {"=B1&A2+1", "x3"},
    {"=(B1&A2)+1", "#VALUE!"},
    {"=2*-3", "-6"},
    {"=-A2+A3", "1"},
    {"=A2+A3*A4-A5/A1", "9"},
    {"=A4/A2*A3", "6"},
    {"=A4-A2-A1", "1"},
    {"=A4-(A2-A1)", "3"},
    {"=A1<A2", "1"},
    {"=A3>=A4", "0"},
    {"=A1=A1", "1"},
    {"=A1<>A2", "1"},
    {"=A1+1<=A2", "1"},
    {"=\"a\"\"b\"&B1", "a\"bx"},
    {"=$A$1+A$2+$A3", "6"},
    {"=B2*2", "5"},
    {"='My Sheet'!A1+Sheet3!B2", "17"},
    {"=SUM('My Sheet'!A1:B2)", "35"},
    {"=SUM(Sheet1:Sheet3!A1)", "111", "=SUM(Sheet1A1:Sheet3A1)", "SUM('Sheet1:Sheet3'!A1:A1)"},
    {"=SUM(Total)", "15"},
    {"=SUM((A1):(A3))", "6"},
    {"=SUM(,A1)", "1"},
    {"=IF(A1,,2)", "0", "=IF(A1,0,2)", "IF(A1,0,2)"},
    // Every function of the table with its usual arguments.
    {"=IF(A1>0,\"yes\",\"no\")", "yes"},
    {"=ISERROR(1/0)", "1"},
    {"=AND(TRUE,A1>0)", "1"},
    {"=OR(FALSE,A1>5)", "0"},
    {"=NOT(FALSE)", "1"},
    {"=COUNT(A1:A5)", "5"},
    {"=AVERAGE(A1:A5)", "3"},
    {"=MIN(A1:A5)", "1"},
    {"=MAX(A1:A5)", "5"},
    {"=ROW(A3)", "3"},
    {"=COLUMN(C1)", "3"},
    {"=NPV(0.1,110,121)", "200"},
    {"=STDEV(1,3,5)", "2"},
    {"=STDEVP(1,3)", "1"},
    {"=PRODUCT(A1:A4)", "24"},
    {"=SUMPRODUCT(A1:A2,A3:A4)", "11"},
    {"=FREQUENCY(A1:A5,3)", "3"},
    {"=SUMSQ(A1,A2)", "5"},
    {"=SUMX2MY2(A1:A2,A3:A4)", "-20"},
    {"=SUMX2PY2(A1:A2,A3:A4)", "30"},
    {"=SUMXMY2(A1:A2,A3:A4)", "8"},
    {"=SUMIF(A1:A5,\">2\")", "12"},
    {"=SIN(0)+COS(0)+TAN(0)+ATAN(0)", "1"},
    {"=SQRT(16)", "4"},
    {"=EXP(0)+LN(1)", "1"},
    {"=LOG10(1000)", "3"},
    {"=ABS(-3)", "3"},
    {"=INT(2.7)", "2"},
    {"=SIGN(-2)", "-1"},
    {"=ROUND(2.567,2)", "2.57"},
    {"=LOOKUP(3,A1:A5)", "3"},
    {"=INDEX(A1:A5,2)", "2"},
    {"=REPT(\"ab\",2)", "abab"},
    {"=MID(\"abcdef\",2,3)", "bcd"},
    {"=LEN(\"abc\")", "3"},
    {"=VALUE(\"12\")", "12"},
    {"=MOD(7,3)", "1"},
    {"=DSUM(F1:F3,\"n\",H1:H2)", "6"},
    {"=VAR(1,3,5)", "4"},
    {"=YEAR(DATE(2026,1,2))", "2026"},
    {"=MONTH(DATE(2026,3,4))+DAY(DATE(2026,3,4))", "7"},
    {"=WEEKDAY(DATE(2026,12,16))", "4"},
    {"=HOUR(TIME(8,30,15))+MINUTE(TIME(8,30,15))+SECOND(TIME(8,30,15))", "53"},
    {"=NOW()>0", "1"},
    {"=TODAY()>0", "1"},
    {"=HLOOKUP(\"k2\",F10:G11,2,FALSE)", "2"},
    {"=VLOOKUP(2,A1:A5,1,FALSE)", "2"},
    {"=LOWER(\"AbC\")&UPPER(\"abc\")&PROPER(\"ab cd\")", "abcABCAb Cd"},
    {"=LEFT(\"abc\",2)&RIGHT(\"abc\",2)", "abbc"},
    {"=TRIM(\"  a  b \")", "a b"},
    {"=REPLACE(\"abcdef\",2,3,\"X\")", "aXef"},
    {"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "a-b+c"},
    {"=ISERR(1/0)", "1"},
    {"=ISTEXT(B1)", "1"},
    {"=ISNUMBER(A1)", "1"},
    {"=ISBLANK(Z99)", "1"},
    {"=COUNTA(A1:B2)", "4"},
    {"=TRUNC(2.7)", "2"},
    {"=ROUNDUP(2.11,1)", "2.2"},
    {"=ROUNDDOWN(2.19,1)", "2.1"},
    {"=FLOOR(7,2)", "6", "=FLOORXCL(7,2)"},
    {"=CEILING(7,2)", "8", "=CEILINGXCL(7,2)"},
    {"=CONCATENATE(\"a\",B1,1)", "ax1"},
    {"=SUBTOTAL(9,A1:A5)", "15"},
    {"=COUNTBLANK(A1:A6)", "1"},
    // Another workbook and an add-in function: nothing to compute here.
    {"='C:\\Data\\[Book.xls]Sheet1'!A1", nullptr},
    {"=MYFUNC(A1)", nullptr},
};

void fillFormulaBook(TXLSFile& AFile)
{
    TSheets* sheets = AFile.Workbook()->Sheets();
    TSheet* first = sheets->Items(0);
    TSheet* mine = sheets->Add(QStringLiteral("My Sheet"));
    TSheet* third = sheets->Add(QStringLiteral("Sheet3"));
    for (int r = 0; r < 5; ++r)
        first->Cells()->Item(r, 0)->SetValue(r + 1);
    first->Cells()->Item(0, 1)->SetValue(QStringLiteral("x"));
    first->Cells()->Item(1, 1)->SetValue(2.5);
    first->Cells()->Item(0, 5)->SetValue(QStringLiteral("n"));
    first->Cells()->Item(1, 5)->SetValue(4);
    first->Cells()->Item(2, 5)->SetValue(6);
    first->Cells()->Item(0, 7)->SetValue(QStringLiteral("n"));
    first->Cells()->Item(1, 7)->SetValue(QStringLiteral(">5"));
    first->Cells()->Item(9, 5)->SetValue(QStringLiteral("k1"));
    first->Cells()->Item(9, 6)->SetValue(QStringLiteral("k2"));
    first->Cells()->Item(10, 5)->SetValue(1);
    first->Cells()->Item(10, 6)->SetValue(2);
    mine->Cells()->Item(0, 0)->SetValue(10);
    mine->Cells()->Item(1, 0)->SetValue(5);
    mine->Cells()->Item(1, 1)->SetValue(20);
    third->Cells()->Item(0, 0)->SetValue(100);
    third->Cells()->Item(1, 1)->SetValue(7);
    first->Ranges()->AddFromA1Ref(QStringLiteral("A1:A5"))->SetName(QStringLiteral("Total"));
    // A column of one formula filled down, which LibreOffice stores as a shared formula.
    for (int r = 0; r < 40; ++r) {
        first->Cells()->Item(r, 8)->SetValue(r);
        first->Cells()->Item(r, 9)->SetFormula(QStringLiteral("=I%1*2+$A$1-1").arg(r + 1));
    }
    int row = 0;
    for (const FormulaCase& c : kFormulaCases) {
        TCell* cell = first->Cells()->Item(row++, 3);
        cell->SetValue(0);
        cell->SetFormula(QString::fromUtf8(c.Text));
    }
}

} // namespace

TEST(XlsFormulaFiles, SpreadsheetProgramComputesAndReadsOurFormulas)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    TXLSFile xls;
    fillFormulaBook(xls);
    const QString path = dir.file(QStringLiteral("formulas.xls"));
    xls.SaveAs(path);
    // The save leaves the link table as it found it.
    EXPECT_EQ(xls.Workbook()->LinkTable()->DocumentsCount(), 1);
    EXPECT_EQ(xls.Workbook()->LinkTable()->ItemsCount(), 0);

    const QString shownDir = dir.file(QStringLiteral("shown")), formulasDir = dir.file(QStringLiteral("texts")),
                  resavedDir = dir.file(QStringLiteral("resaved"));
    const QList<QStringList> shown = xls_readers::readCsv(
        convertedFile(xls_readers::officeConvert({path}, QStringLiteral("csv"), shownDir), QStringLiteral("-Sheet1.csv")));
    const QList<QStringList> texts = xls_readers::readCsv(
        convertedFile(xls_readers::officeConvert({path}, QStringLiteral("csv-formulas"), formulasDir),
                      QStringLiteral("-Sheet1.csv")),
        u'|');
    const QStringList resaved = xls_readers::officeConvert({path}, QStringLiteral("xls"), resavedDir);
    ASSERT_EQ(resaved.size(), 1);
    StoredBook ours(path), theirs(resaved[0]);

    // The filled-down column: LibreOffice's shared body, taken at each cell, reads as our formula there.
    EXPECT_FALSE(theirs.SharedBodies.empty());
    for (int r = 0; r < 40; ++r) {
        const FormulaCellKey key{0, r * 256 + 9};
        EXPECT_EQ(ours.Texts[key], QStringLiteral("I%1*2+$A$1-1").arg(r + 1));
        EXPECT_EQ(theirs.Texts[key], ours.Texts[key]);
        EXPECT_EQ(shown.value(r).value(9), QString::number(r * 2));
    }

    for (int row = 0; row < int(std::size(kFormulaCases)); ++row) {
        const FormulaCase& c = kFormulaCases[row];
        const QString text = QString::fromUtf8(c.Text);
        const FormulaCellKey key{0, row * 256 + 3};
        SCOPED_TRACE(c.Text);
        if (c.Shown) {
            EXPECT_EQ(shown.value(row).value(3), QString::fromUtf8(c.Shown));
        }
        // LibreOffice read the same formula: its text is ours but for its own spelling of references.
        QString theirText = texts.value(row).value(3);
        theirText.remove(u'$').remove(u'\'').remove(u'.').replace(QStringLiteral("TRUE()"), QStringLiteral("TRUE"));
        theirText.replace(QStringLiteral("FALSE()"), QStringLiteral("FALSE"));
        const QString ourText = c.TheirText ? QString::fromUtf8(c.TheirText)
                                            : QString(text).remove(u'$').remove(u'\'').remove(u'.').remove(u'!');
        if (c.Shown) {
            EXPECT_EQ(theirText, ourText);
        }
        // Our bytes decode to our text and compile back to the same bytes; LibreOffice's bytes for the same
        // formula decode to the same text.
        ASSERT_TRUE(ours.Texts.count(key));
        const QString decoded = ours.Texts.at(key);
        EXPECT_NE(decoded, QStringLiteral("<-1>"));
        TXLSFormulaParser parser(&ours.Links);
        parser.SetSheetIndex(0);
        EXPECT_EQ(parser.Parse(decoded), ours.Tokens.at(key));
        if (!c.Shown)
            continue;
        ASSERT_TRUE(theirs.Texts.count(key)) << "LibreOffice wrote no formula here";
        EXPECT_EQ(theirs.Texts.at(key), c.TheirDecoded ? QString::fromUtf8(c.TheirDecoded) : decoded);
    }
}

// A formula names a sheet of the workbook whatever the letter case it writes (Turkish rules): it is saved as a
// reference to that sheet, not to another workbook of that name, and reads back with the sheet's own name.
TEST(XlsFormulaFiles, SheetNamesInFormulasIgnoreLetterCase)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    TXLSFile xls;
    TSheets* sheets = xls.Workbook()->Sheets();
    TSheet* first = sheets->Items(0);
    ASSERT_EQ(first->Name(), QStringLiteral("Sheet1"));
    sheets->Add(QStringLiteral("İzmir Şube"))->Cells()->Item(1, 1)->SetValue(5);
    sheets->Add(QStringLiteral("Data"))->Cells()->Item(0, 0)->SetValue(100);
    first->Cells()->Item(0, 0)->SetValue(21);
    const struct {
        const char* Formula;
        const char* Read;
        double Value;
    } cases[] = {
        {"=sheet1!A1*2", "'Sheet1'!A1*2", 42},
        {"=SHEET1!A1+1", "'Sheet1'!A1+1", 22},
        {"='izmir şube'!B2*3", "'İzmir Şube'!B2*3", 15},
        {"='İZMİR ŞUBE'!B2", "'İzmir Şube'!B2", 5},
        {"=SUM(sheet1:DATA!A1)", "SUM('Sheet1:Data'!A1)", 121},
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        TCell* cell = first->Cells()->Item(r, 2);
        cell->SetValue(cases[r].Value);
        cell->SetFormula(QString::fromUtf8(cases[r].Formula));
    }
    const QString path = dir.file(QStringLiteral("cases.xls"));
    xls.SaveAs(path);

    // xlrd finds the workbook's own SUPBOOK only (type 1), no other workbook's.
    bool ok = false;
    const QList<QByteArray> supbooks = runXlsReferencePython(
        QStringLiteral("import sys, xlrd\nprint(xlrd.open_workbook(sys.argv[1])._supbook_types)\n"), {path}, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(supbooks, QList<QByteArray>{"[1]"});
    // LibreOffice computes every formula from the sheets of this workbook.
    const QList<QStringList> shown = xls_readers::readCsv(
        convertedFile(xls_readers::officeConvert({path}, QStringLiteral("csv"), dir.file(QStringLiteral("shown"))),
                      QStringLiteral("-Sheet1.csv")));
    // Our reader: the sheets' own names, and no other workbook in the link table.
    TXLSFile back;
    back.OpenFile(path);
    EXPECT_EQ(back.Workbook()->LinkTable()->DocumentsCount(), 1);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        SCOPED_TRACE(cases[r].Formula);
        EXPECT_EQ(shown.value(r).value(2), QString::number(cases[r].Value));
        EXPECT_EQ(back.Workbook()->Sheets()->Items(0)->Cells()->FindCell(r, 2)->Formula(), QString::fromUtf8(cases[r].Read));
    }
}

namespace {

struct ValidationCase {
    TCellValidationType Type;
    TCellValidationOperation Operation;
    const char* Expression1;
    const char* Expression2;
    TCellValidationErrorStyle Style;
    bool Messages;
    // LibreOffice's condition of the rule.
    const char* Condition;
};

const ValidationCase kValidationCases[] = {
    {cvtIsInteger, cvoBetween, "1", "10", cveStop, true, "of:cell-content-is-whole-number() and cell-content-is-between(1,10)"},
    {cvtIsNumber, cvoNotBetween, "0.5", "9", cveWarning, false, "of:cell-content-is-decimal-number() and cell-content-is-not-between(0.5,9)"},
    {cvtIsDate, cvoEqual, "DATE(2026,1,2)", "", cveInfo, true, "of:cell-content-is-date() and cell-content()=DATE(2026;1;2)"},
    {cvtIsTime, cvoNotEqual, "TIME(8,0,0)", "", cveStop, false, "of:cell-content-is-time() and cell-content()!=TIME(8;0;0)"},
    {cvtTextLength, cvoGT, "3", "", cveWarning, true, "of:cell-content-text-length()>3"},
    {cvtIsNumber, cvoLT, "$A$1", "", cveStop, false, "of:cell-content-is-decimal-number() and cell-content()<[.$A$1]"},
    {cvtIsNumber, cvoGTE, "2", "", cveInfo, false, "of:cell-content-is-decimal-number() and cell-content()>=2"},
    {cvtIsNumber, cvoLTE, "100", "", cveStop, true, "of:cell-content-is-decimal-number() and cell-content()<=100"},
    {cvtCustomFormula, cvoBetween, "ISNUMBER(G9)", "", cveStop, false, "of:is-true-formula(ISNUMBER([.G9]))"},
    {cvtInList, cvoNone, "$A$1:$A$3", "", cveStop, false, "of:cell-content-is-in-list([.$A$1:.$A$3])"},
    {cvtInExplicitList, cvoNone, "elma,armut,kiraz", "", cveWarning, true, "of:cell-content-is-in-list(\"elma\";\"armut\";\"kiraz\")"},
};

void fillNamesBook(TXLSFile& AFile)
{
    TSheets* sheets = AFile.Workbook()->Sheets();
    TSheet* first = sheets->Items(0);
    TSheet* data = sheets->Add(QStringLiteral("Data"));
    TSheet* third = sheets->Add(QStringLiteral("Third"));
    for (int r = 0; r < 3; ++r)
        first->Cells()->Item(r, 0)->SetValue(r + 1);
    first->Ranges()->AddFromA1Ref(QStringLiteral("A1:B3"))->SetName(QStringLiteral("Prices"));
    first->PageSetup()->PrintArea()->AddRect(0, 9, 0, 2);
    first->PageSetup()->PrintTitleRows(0, 1);
    data->PageSetup()->PrintTitleColumns(0, 0);
    third->PageSetup()->PrintTitleRows(2, 3);
    third->PageSetup()->PrintTitleColumns(1, 2);
    // One name on two sheets; each sheet's formula sums its own.
    first->Ranges()->AddFromA1Ref(QStringLiteral("C1:C2"))->SetName(QStringLiteral("Shared"));
    data->Ranges()->AddFromA1Ref(QStringLiteral("D1:D2"))->SetName(QStringLiteral("Shared"));
    first->Cells()->Item(0, 2)->SetValue(1);
    first->Cells()->Item(1, 2)->SetValue(2);
    data->Cells()->Item(0, 3)->SetValue(10);
    data->Cells()->Item(1, 3)->SetValue(20);
    for (TSheet* sheet : {first, data}) {
        sheet->Cells()->Item(0, 4)->SetValue(0);
        sheet->Cells()->Item(0, 4)->SetFormula(QStringLiteral("=SUM(Shared)"));
    }
    TCellValidations* rules = first->CellValidations();
    int row = 0;
    for (const ValidationCase& c : kValidationCases) {
        TCellValidationTexts texts;
        texts.ErrorStyle = c.Style;
        if (c.Messages) {
            texts.InputTitle = QStringLiteral("Giriş %1").arg(row);
            texts.InputMessage = QStringLiteral("Bir değer girin");
            texts.ErrorTitle = QStringLiteral("Hata %1").arg(row);
            texts.ErrorMessage = QStringLiteral("Geçersiz değer");
        }
        const TRangeRect cell{quint16(row), quint16(row), 6, 6, 0};
        if (c.Type == cvtInList)
            rules->AddListValidation(QString::fromUtf8(c.Expression1), true, texts, cell);
        else if (c.Type == cvtInExplicitList)
            rules->AddExplicitListValidation(QString::fromUtf8(c.Expression1), u',', true, texts, cell);
        else
            rules->AddValidation(c.Type, c.Operation, QString::fromUtf8(c.Expression1), QString::fromUtf8(c.Expression2),
                                 texts, cell);
        ++row;
    }
}

// What LibreOffice's flat document says about names, print ranges and validations.
struct OfficeDocument {
    QStringList Names;       // "scope|name|range", scope empty for workbook-wide names
    QStringList PrintRanges; // "table|ranges"
    QStringList Headers;     // "table|rows" or "table|columns"
    QStringList Rules;       // "base|condition|help title|help text|error type|error title|error text"

    explicit OfficeDocument(const QString& APath)
    {
        QFile file(APath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString table, rule;
        while (!xml.atEnd()) {
            xml.readNext();
            const QString name = xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            auto attribute = [&](const char* AName) { return a.value(QStringLiteral("table:") + QLatin1String(AName)).toString(); };
            if (xml.isEndElement() && name == u"table")
                table.clear();
            if (xml.isEndElement() && name == u"content-validation")
                Rules << rule;
            if (!xml.isStartElement())
                continue;
            if (name == u"table") {
                table = attribute("name");
                if (a.hasAttribute(QStringLiteral("table:print-ranges")))
                    PrintRanges << table + u'|' + attribute("print-ranges");
            } else if (name == u"table-header-rows" || name == u"table-header-columns") {
                Headers << table + u'|' + name.mid(13);
            } else if (name == u"named-range") {
                Names << table + u'|' + attribute("name") + u'|' + attribute("cell-range-address");
            } else if (name == u"content-validation") {
                rule = attribute("base-cell-address") + u'|' + attribute("condition");
            } else if (name == u"help-message") {
                rule += u'|' + attribute("title") + u'|' + xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            } else if (name == u"error-message") {
                rule += u'|' + attribute("message-type") + u'|' + attribute("title") + u'|'
                        + xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
    }
};

} // namespace

TEST(XlsFormulaFiles, NamesPrintRangesAndValidationsReachOtherPrograms)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    TXLSFile xls;
    fillNamesBook(xls);
    const QString path = dir.file(QStringLiteral("names.xls"));
    xls.SaveAs(path);

    // xlrd: every name with its scope (-1 workbook-wide, else the sheet), built-in flag and areas.
    bool ok = false;
    const QJsonObject dump = xls_readers::xlrdDump(path, ok);
    ASSERT_TRUE(ok);
    QStringList names;
    for (const QJsonValue& v : dump.value(QStringLiteral("name_obj_list")).toArray()) {
        const QJsonObject n = v.toObject();
        QStringList areas;
        for (const QJsonValue& area : n.value(QStringLiteral("areas")).toArray()) {
            QStringList coords;
            for (const QJsonValue& x : area.toArray())
                coords << QString::number(x.toInt());
            areas << coords.join(u',');
        }
        names << QStringLiteral("%1|%2|%3|%4").arg(n.value(QStringLiteral("name")).toString())
                     .arg(n.value(QStringLiteral("scope")).toInt())
                     .arg(n.value(QStringLiteral("builtin")).toBool())
                     .arg(areas.join(u' '));
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Shared|1|0|1,2,0,2,3,4"), QStringLiteral("Print_Titles|1|1|1,2,0,65536,0,1"),
                                  QStringLiteral("Prices|-1|0|0,1,0,3,0,2"), QStringLiteral("Shared|0|0|0,1,0,2,2,3"),
                                  QStringLiteral("Print_Area|0|1|0,1,0,10,0,3"), QStringLiteral("Print_Titles|0|1|0,1,0,2,0,256"),
                                  QStringLiteral("Print_Titles|2|1|2,3,2,4,0,256 2,3,0,65536,1,3")}));

    // LibreOffice: each name in its scope, the print ranges and titles, every rule with its condition and texts.
    const QStringList fods = xls_readers::officeConvert({path}, QStringLiteral("fods"), dir.file(QStringLiteral("fods")));
    ASSERT_EQ(fods.size(), 1);
    const OfficeDocument office(fods[0]);
    for (const char* name : {"|Prices|$Sheet1.$A$1:.$B$3", "Sheet1|Shared|$Sheet1.$C$1:.$C$2", "Data|Shared|$Data.$D$1:.$D$2",
                             "Sheet1|Excel_BuiltIn_Print_Area|$Sheet1.$A$1:.$C$10",
                             "Sheet1|Excel_BuiltIn_Print_Titles|$Sheet1.$1:.$2", "Data|Excel_BuiltIn_Print_Titles|$Data.$A:.$A"})
        EXPECT_TRUE(office.Names.contains(QString::fromUtf8(name))) << name << " in " << office.Names.join(u' ').toStdString();
    EXPECT_EQ(office.PrintRanges, QStringList{QStringLiteral("Sheet1|Sheet1.A1:Sheet1.C10")});
    EXPECT_EQ(office.Headers, (QStringList{QStringLiteral("Sheet1|rows"), QStringLiteral("Data|columns"),
                                           QStringLiteral("Third|columns"), QStringLiteral("Third|rows")}));
    ASSERT_EQ(office.Rules.size(), int(std::size(kValidationCases)));
    static const char* const styles[] = {"stop", "warning", "information"};
    for (int i = 0; i < int(std::size(kValidationCases)); ++i) {
        const ValidationCase& c = kValidationCases[i];
        const QString texts = c.Messages ? QStringLiteral("|Giriş %1|Bir değer girin|%2|Hata %1|Geçersiz değer").arg(i).arg(QLatin1String(styles[c.Style]))
                                         : QStringLiteral("|%1||").arg(QLatin1String(styles[c.Style]));
        EXPECT_EQ(office.Rules[i], QStringLiteral("Sheet1.G%1|").arg(i + 1) + QString::fromUtf8(c.Condition) + texts);
    }

    // The name of two sheets: each sheet's formula sums its own cells.
    const QStringList shown = xls_readers::officeConvert({path}, QStringLiteral("csv"), dir.file(QStringLiteral("csv")));
    EXPECT_EQ(xls_readers::readCsv(convertedFile(shown, QStringLiteral("-Sheet1.csv"))).value(0).value(4), QStringLiteral("3"));
    EXPECT_EQ(xls_readers::readCsv(convertedFile(shown, QStringLiteral("-Data.csv"))).value(0).value(4), QStringLiteral("30"));

    // LibreOffice's own DV bodies for the same rules read back to them.
    const QStringList resaved = xls_readers::officeConvert({path}, QStringLiteral("xls"), dir.file(QStringLiteral("xls")));
    ASSERT_EQ(resaved.size(), 1);
    StoredBook theirs(resaved[0]);
    const std::vector<QByteArray>& bodies = theirs.Validations[0];
    ASSERT_EQ(bodies.size(), std::size(kValidationCases));
    TPtgParser decoder(&theirs.Links);
    TCellValidations* ours = xls.Workbook()->Sheets()->Items(0)->CellValidations();
    for (int i = 0; i < int(bodies.size()); ++i) {
        TCellValidation back;
        ParseValidation(bodies[size_t(i)], back, decoder, 0, true);
        const TCellValidation* rule = ours->Items(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(back.ValidationType, rule->ValidationType);
        if (rule->ValidationOperation != cvoNone) {
            EXPECT_EQ(back.ValidationOperation, rule->ValidationOperation);
        }
        EXPECT_EQ(back.ErrorStyle, rule->ErrorStyle);
        EXPECT_EQ(back.AllowBlank, rule->AllowBlank);
        EXPECT_EQ(back.InCellDropdown, rule->InCellDropdown);
        EXPECT_EQ(back.InputTitle, rule->InputTitle);
        EXPECT_EQ(back.InputMessage, rule->InputMessage);
        EXPECT_EQ(back.ErrorTitle, rule->ErrorTitle);
        EXPECT_EQ(back.ErrorMessage, rule->ErrorMessage);
        EXPECT_EQ(back.Expression1, rule->Expression1);
        // LibreOffice stores 0 as the second formula of a rule that has none.
        EXPECT_EQ(back.Expression2, rule->Expression2.isEmpty() && !back.Expression2.isEmpty() ? QStringLiteral("0") : rule->Expression2);
        ASSERT_EQ(back.Rects()->RectsCount(), 1);
        EXPECT_EQ(back.Rects()->Rects(0).RowFrom, i);
        EXPECT_EQ(back.Rects()->Rects(0).ColumnFrom, 6);
    }
}

TEST(XlsFormulaFiles, FormulaRecordsCarryTheirCachedResults)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    TXLSFile xls;
    TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
    const QString longText(10000, u'y');
    const struct {
        const char* Formula;
        QVariant Value;
    } cases[] = {
        {"=\"a\"&\"b\"", QStringLiteral("ab")},
        {"=\"\"", QString()},
        {"=1=1", true},
        {"=2*3", 6},
        {"   ", 7},
        {"=REPT(\"y\",10000)", longText},
        {"=DATE(2026,12,16)", QDate(2026, 12, 16)},
        {"=A1", QVariant()},
    };
    int row = 0;
    for (const auto& c : cases) {
        cells->Item(row, 0)->SetValue(c.Value);
        cells->Item(row++, 0)->SetFormula(QString::fromUtf8(c.Formula));
    }
    const QString path = dir.file(QStringLiteral("results.xls"));
    xls.SaveAs(path);

    bool ok = false;
    const QJsonObject dump = xls_readers::xlrdDump(path, ok);
    ASSERT_TRUE(ok);
    for (const QJsonValue& line : dump.value(QStringLiteral("log")).toArray())
        EXPECT_FALSE(line.toString().contains(QStringLiteral("WARNING"))) << line.toString().toStdString();
    std::map<int, QJsonObject> seen;
    for (const QJsonValue& v : dump.value(QStringLiteral("sheets")).toArray()[0].toObject().value(QStringLiteral("cells")).toArray())
        seen[v.toObject().value(QStringLiteral("row")).toInt()] = v.toObject();
    EXPECT_EQ(seen[0].value(QStringLiteral("value")).toString(), QStringLiteral("ab"));
    EXPECT_EQ(seen[1].value(QStringLiteral("value")).toString(), QString());
    EXPECT_EQ(seen[2].value(QStringLiteral("type")).toInt(), 4); // Boolean
    EXPECT_EQ(seen[2].value(QStringLiteral("value")).toInt(), 1);
    EXPECT_EQ(seen[3].value(QStringLiteral("value")).toDouble(), 6.0);
    EXPECT_EQ(seen[4].value(QStringLiteral("value")).toDouble(), 7.0);
    EXPECT_EQ(seen[5].value(QStringLiteral("value")).toString(), longText);
    EXPECT_EQ(seen[6].value(QStringLiteral("value")).toDouble(), 46372.0);

    // The record layout: FORMULA for every formula but the blank one, STRING (with CONTINUE) after text results.
    const QJsonObject records = xls_readers::oleRecords(path, ok);
    ASSERT_TRUE(ok);
    QStringList sequence;
    for (const QJsonValue& v : records.value(QStringLiteral("records")).toArray()) {
        const int number = v.toObject().value(QStringLiteral("number")).toInt();
        const QByteArray body = QByteArray::fromHex(v.toObject().value(QStringLiteral("body")).toString().toLatin1());
        if (number == 0x0006)
            sequence << QStringLiteral("FORMULA %1 %2").arg(QString::fromLatin1(body.mid(6, 8).toHex())).arg(quint8(body[14]) | quint8(body[15]) << 8);
        else if (number == 0x0207)
            sequence << QStringLiteral("STRING %1").arg(v.toObject().value(QStringLiteral("size")).toInt());
        else if (number == 0x003C && !sequence.isEmpty()
                 && (sequence.last().startsWith(QStringLiteral("STRING")) || sequence.last().startsWith(QStringLiteral("CONTINUE"))))
            sequence << QStringLiteral("CONTINUE %1 %2").arg(v.toObject().value(QStringLiteral("size")).toInt()).arg(quint8(body[0]));
        else if (number == 0x0203)
            sequence << QStringLiteral("NUMBER");
    }
    EXPECT_EQ(sequence, (QStringList{QStringLiteral("FORMULA 000000000000ffff 2"), QStringLiteral("STRING 7"),
                                     QStringLiteral("FORMULA 030000000000ffff 2"), QStringLiteral("FORMULA 010001000000ffff 2"),
                                     QStringLiteral("FORMULA 0000000000001840 2"), QStringLiteral("NUMBER"),
                                     QStringLiteral("FORMULA 000000000000ffff 2"), QStringLiteral("STRING 8223"),
                                     QStringLiteral("CONTINUE 8223 1"), QStringLiteral("CONTINUE 3559 1"),
                                     QStringLiteral("FORMULA 0000000080a4e640 2"),
                                     QStringLiteral("FORMULA 030000000000ffff 2")}));
}

TEST(XlsFormulaFiles, TextResultsAreNeverCutBetweenTheHalvesOfAPair)
{
    const XlsFormatSettingsScope invariant(TFormatSettings::Invariant());
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    TXLSFile xls;
    TCells* cells = xls.Workbook()->Sheets()->Items(0)->Cells();
    // The STRING record holds 4,110 units and each CONTINUE 4,111: after one unit, every pair of the first
    // text straddles the end of the STRING record, and after two, that of the first CONTINUE. A result beyond
    // what a cell holds is cut, also never inside a pair.
    const QString emoji = QStringLiteral("😀");
    const struct {
        QString Result;
        QString Kept;
    } cases[] = {
        {u'a' + emoji.repeated(3000), u'a' + emoji.repeated(3000)},
        {QStringLiteral("ab") + emoji.repeated(4200), QStringLiteral("ab") + emoji.repeated(4200)},
        {emoji.repeated(17000), emoji.repeated(16383)},
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        cells->Item(r, 0)->SetValue(cases[r].Result);
        cells->Item(r, 0)->SetFormula(QStringLiteral("=REPT(\"x\",1)"));
    }
    const QString path = dir.file(QStringLiteral("pairs.xls"));
    xls.SaveAs(path);

    // Every piece of a result holds whole characters.
    bool ok = false;
    const QJsonObject records = xls_readers::oleRecords(path, ok);
    ASSERT_TRUE(ok);
    QStringList pieces;
    int inResult = 0;
    for (const QJsonValue& v : records.value(QStringLiteral("records")).toArray()) {
        const int number = v.toObject().value(QStringLiteral("number")).toInt();
        const QByteArray body = QByteArray::fromHex(v.toObject().value(QStringLiteral("body")).toString().toLatin1());
        const int skip = number == 0x0207 ? 3 : 1;
        inResult = number == 0x0207 ? 1 : number == 0x003C && inResult > 0 ? inResult + 1 : 0;
        if (inResult == 0)
            continue;
        ASSERT_EQ(quint8(body[skip - 1]), 1);
        const QString piece = BytesToWide(body.mid(skip));
        EXPECT_FALSE(piece.front().isLowSurrogate() || piece.back().isHighSurrogate()) << "piece " << pieces.size();
        pieces << QStringLiteral("%1 %2").arg(number == 0x0207 ? QStringLiteral("STRING") : QStringLiteral("CONTINUE")).arg(piece.size());
    }
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("STRING 4109"), QStringLiteral("CONTINUE 1892"),
                                   QStringLiteral("STRING 4110"), QStringLiteral("CONTINUE 4110"), QStringLiteral("CONTINUE 182"),
                                   QStringLiteral("STRING 4110"), QStringLiteral("CONTINUE 4110"), QStringLiteral("CONTINUE 4110"),
                                   QStringLiteral("CONTINUE 4110"), QStringLiteral("CONTINUE 4110"), QStringLiteral("CONTINUE 4110"),
                                   QStringLiteral("CONTINUE 4110"), QStringLiteral("CONTINUE 3996")}));
    // Our reader and a spreadsheet program open the file (the program shows what it computes itself).
    TXLSFile back;
    back.OpenFile(path);
    for (int r = 0; r < int(std::size(cases)); ++r)
        EXPECT_EQ(back.Workbook()->Sheets()->Items(0)->Cells()->FindCell(r, 0)->Value().toString(), cases[r].Kept) << r;
    const QList<QStringList> shown = xls_readers::readCsv(
        convertedFile(xls_readers::officeConvert({path}, QStringLiteral("csv"), dir.file(QStringLiteral("shown"))),
                      QStringLiteral(".csv")));
    EXPECT_EQ(shown.size(), int(std::size(cases)));
}

TEST(XlsFormulaFiles, AFormulaThatDoesNotCompileLeavesTheFormerFile)
{
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("kept.xls"));
    testing_support::writeBytes(path, QByteArrayLiteral("former file"));
    QStringList tooLong;
    for (int i = 0; i < 1400; ++i)
        tooLong << QStringLiteral("A1");
    // A reference to a sheet the workbook does not have is refused, never written as a link to another
    // workbook of that name.
    const struct {
        QString Formula;
        QString Message;
    } cases[] = {
        {QStringLiteral("=SUM(A1"), QStringLiteral("Invalid formula. =SUM(A1")},
        {QStringLiteral("=") + tooLong.join(u'+'), QStringLiteral("Invalid formula. =") + tooLong.join(u'+')},
        {QStringLiteral("=Yok!A1*2"), QStringLiteral("Invalid formula. =Yok!A1*2: No sheet is named \"Yok\".")},
        {QStringLiteral("=SUM('Eski Sayfa'!A1:B3)"),
         QStringLiteral("Invalid formula. =SUM('Eski Sayfa'!A1:B3): No sheet is named \"Eski Sayfa\".")},
        {QStringLiteral("=SUM(Sheet1:Sayfa9!A1)"),
         QStringLiteral("Invalid formula. =SUM(Sheet1:Sayfa9!A1): No sheet is named \"Sayfa9\".")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Formula.left(40).toStdString());
        TXLSFile xls;
        TSheet* sheet = xls.Workbook()->Sheets()->Items(0);
        sheet->Cells()->Item(0, 0)->SetValue(1);
        sheet->Cells()->Item(3, 1)->SetFormula(c.Formula);
        try {
            xls.SaveAs(path);
            ADD_FAILURE() << "saved";
        } catch (const EXLSError& e) {
            EXPECT_EQ(e.ErrorCode(), EXLS_BADFORMULA);
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(testing_support::readBytes(path), QByteArrayLiteral("former file"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.xls")});
        EXPECT_EQ(xls.Workbook()->LinkTable()->ItemsCount(), 0);
    }
}

TEST(XlsFormulaFiles, TokenBytesOfAnotherWriterDecode)
{
    const CommaSeparatorScope comma;
    const testing_support::TempDir dir;
    const QString path = dir.file(QStringLiteral("xlwt.xls"));
    const struct {
        const char* Written;
        const char* Decoded;
    } cases[] = {
        {"SUM(A1:A3)*2", "SUM(A1:A3)*2"},
        {"ROUND(A1,2)", "ROUND(A1,2)"},
        {"IF(A1>1,\"a\",\"b\")", "IF(A1>1,\"a\",\"b\")"},
        {"Other!B2+1", "'Other'!B2+1"},
        {"-A1+3", "-A1+3"},
        {"$A$1&\"x\"", "$A$1&\"x\""},
        {"(A1+A2)*A3", "(A1+A2)*A3"},
        {"A1*(A2+A3)", "A1*(A2+A3)"},
        {"NOW()", "NOW()"},
        {"SUM(Other!A1:B2)/4.5", "SUM('Other'!A1:B2)/4.5"},
    };
    QStringList args{path};
    for (const auto& c : cases)
        args << QString::fromUtf8(c.Written);
    bool ok = false;
    runXlsReferencePython(QStringLiteral("import sys, xlwt\n"
                                         "wb = xlwt.Workbook()\n"
                                         "s = wb.add_sheet('Sheet1')\n"
                                         "wb.add_sheet('Other')\n"
                                         "for i, f in enumerate(sys.argv[2:]):\n"
                                         "    s.write(i, 0, xlwt.Formula(f))\n"
                                         "wb.save(sys.argv[1])\n"),
                          args, ok);
    ASSERT_TRUE(ok);
    StoredBook book(path);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(book.Texts[FormulaCellKey(0, i * 256)], QString::fromUtf8(cases[i].Decoded)) << cases[i].Written;
}
