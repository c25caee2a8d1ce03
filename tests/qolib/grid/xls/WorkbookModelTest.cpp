// The workbook model: file, workbook and sheets; the item store with cells, their values and formats; block
// moves and copies; rows, columns and ranges.
#include "XLSWorkbook.h"
#include "TestSupport.h"
#include "XlsTestSupport.h"
#include "xls/XlsReaders.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTime>
#include <functional>

namespace {

// The error code an action raises, EXLS_NOERROR when it raises nothing.
TXLSErrorCode modelErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EXLSError& e) {
        return e.ErrorCode();
    }
    return EXLS_NOERROR;
}

// The values of column 0, rows 0 to ARows - 1 (invalid for an empty position).
QList<QVariant> modelColumnValues(TSheet* ASheet, int ARows)
{
    QList<QVariant> values;
    for (int r = 0; r < ARows; ++r) {
        const TCell* c = ASheet->Cells()->FindCell(r, 0);
        values.append(c ? c->Value() : QVariant());
    }
    return values;
}

} // namespace

TEST(XLSWorkbook, NewFileHasOneSelectedSheetWithDefaults)
{
    TXLSFile file;
    TSheets* sheets = file.Workbook()->Sheets();
    ASSERT_EQ(sheets->Count(), 1);
    TSheet* sheet = sheets->Items(0);
    EXPECT_EQ(sheet->Name(), "Sheet1");
    EXPECT_EQ(sheet->Index(), 0);
    EXPECT_TRUE(sheet->Selected);
    EXPECT_TRUE(sheet->Visible);
    EXPECT_EQ(sheet->WindowOptions.ZoomPercent, 100);
    EXPECT_TRUE(sheet->WindowOptions.DisplayGrids);
    EXPECT_TRUE(sheet->WindowOptions.DisplayRowColHeaders);
    EXPECT_TRUE(sheet->WindowOptions.DisplayZero);
    EXPECT_EQ(sheet->ProtectMode(), 0x4400);
    EXPECT_FALSE(file.DataFromFile());
    EXPECT_TRUE(file.ReaderOptions.ReadEmptyCells);
    EXPECT_FALSE(file.ReaderOptions.RaiseErrorOnReadUnknownFormula);
    EXPECT_EQ(sheet->PageSetup()->Scale, 100);
    EXPECT_EQ(sheet->PageSetup()->StartPageNum, 65535);
    EXPECT_EQ(sheet->PageSetup()->LeftMargin, 0.8);
    EXPECT_EQ(sheet->PageSetup()->PrintRowsOnEachPageFrom, -1);
    EXPECT_TRUE(sheet->PageSetup()->PrintArea()->Empty());

    try {
        sheets->Items(5);
        FAIL() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), "List index (5) out of bounds !");
    }

    TWorkbook three(3);
    EXPECT_EQ(three.Sheets()->Items(2)->Name(), "Sheet3");
    EXPECT_FALSE(three.Sheets()->Items(1)->Selected);
    TWorkbook none(0);
    EXPECT_EQ(none.Sheets()->Count(), 0);
}

TEST(XLSWorkbook, SheetNamesAreCheckedAndSheetsRenumbered)
{
    const struct {
        QString Name;
        TXLSErrorCode Code;
    } cases[] = {
        {"Sheet1", EXLS_BADSHEETNAME},
        {"SHEET1", EXLS_BADSHEETNAME},
        {"   ", EXLS_BADSHEETNAME},
        {"", EXLS_BADSHEETNAMELENGTH},
        {QString(255, 'x'), EXLS_NOERROR},
        {QString(256, 'x'), EXLS_BADSHEETNAMELENGTH},
        {"Q1/Q2", EXLS_BADSHEETNAME},
        {"a\\b", EXLS_BADSHEETNAME},
        {"x[1]", EXLS_BADSHEETNAME},
        {"what?", EXLS_BADSHEETNAME},
        {"a*", EXLS_BADSHEETNAME},
        {"a:b", EXLS_BADSHEETNAME},
        {QString("a") + QChar(3), EXLS_BADSHEETNAME},
        {QString("a") + QChar(0), EXLS_BADSHEETNAME},
        {"'Q1", EXLS_BADSHEETNAME},
        {"Q1'", EXLS_BADSHEETNAME},
        {"Q1'Q2", EXLS_NOERROR},
        {"Gelir Ğİ", EXLS_NOERROR},
    };
    for (const auto& c : cases) {
        TXLSFile file;
        TSheets* sheets = file.Workbook()->Sheets();
        EXPECT_EQ(modelErrorOf([&] { sheets->Add(c.Name); }), c.Code) << c.Name.toStdString();
        EXPECT_EQ(sheets->Count(), c.Code == EXLS_NOERROR ? 2 : 1) << c.Name.toStdString();
    }

    // Names differ by the Turkish letter case rules that formulas find sheets by: the capital of "i" is "İ",
    // that of "ı" is "I".
    const struct {
        const char* Name;
        TXLSErrorCode Code;
    } turkish[] = {{"IŞIK", EXLS_BADSHEETNAME}, {"ışık", EXLS_BADSHEETNAME}, {"işik", EXLS_NOERROR},
                   {"İZMİR", EXLS_BADSHEETNAME}, {"izmir", EXLS_BADSHEETNAME}, {"IZMIR", EXLS_NOERROR}};
    for (const auto& c : turkish) {
        TXLSFile file;
        TSheets* sheets = file.Workbook()->Sheets();
        sheets->Add(QStringLiteral("Işık"));
        sheets->Add(QStringLiteral("İzmir"));
        EXPECT_EQ(sheets->CheckSheetName(QString::fromUtf8(c.Name)), c.Code) << c.Name;
        EXPECT_EQ(modelErrorOf([&] { sheets->Items(0)->SetName(QString::fromUtf8(c.Name)); }), c.Code) << c.Name;
    }

    TXLSFile file;
    TSheets* sheets = file.Workbook()->Sheets();
    TSheet* first = sheets->Items(0);
    EXPECT_EQ(modelErrorOf([&] { first->SetName("Sheet1"); }), EXLS_BADSHEETNAME);
    TSheet* added = sheets->AddTo(0, "Front");
    EXPECT_EQ(added->Index(), 0);
    EXPECT_EQ(first->Index(), 1);
    EXPECT_EQ(file.Workbook()->SheetByName("Front"), added);
    EXPECT_EQ(file.Workbook()->SheetByName("front"), nullptr);
    sheets->DeleteByName("Front");
    EXPECT_EQ(first->Index(), 0);
    sheets->DeleteByName("Absent");
    EXPECT_EQ(sheets->Count(), 1);
}

// A name equal to another but for letter case is refused, by the Turkish rules and by the plain ones (full case
// folding: "ß" is "ss", "ı" and "İ" stay apart from "I" and "i"); an office suite takes the pairs of the plain
// rules for one name and renames the second sheet of such a pair, and only those.
TEST(XLSWorkbook, SheetNamesEqualButForLetterCaseByEitherRuleAreRefused)
{
    const struct {
        const char* First;
        const char* Second;
        bool Refused;
        bool OfficeRenames;
    } pairs[] = {
        {"Kis", "KIS", true, true},        {"kiş", "KIŞ", true, true},     {"iğne", "IĞNE", true, true},
        {"Çay", "ÇAY", true, true},        {"Straße", "STRASSE", true, true}, {"Gelir", "gELİR", true, false},
        {"ılık", "ILIK", true, false},     {"İzmir", "izmir", true, false}, {"Işık", "işik", false, false},
        {"İlk", "Ilk", false, false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.Second);
        const QString first = QString::fromUtf8(p.First), second = QString::fromUtf8(p.Second);
        const TXLSErrorCode expected = p.Refused ? EXLS_BADSHEETNAME : EXLS_NOERROR;
        // Added, given to another sheet, or a copy's name.
        const struct {
            std::function<void(TSheets*)> Run;
            bool AddsASheet;
        } actions[] = {
            {[&](TSheets* Sheets) { Sheets->Add(second); }, true},
            {[&](TSheets* Sheets) { Sheets->Items(0)->SetName(second); }, false},
            {[&](TSheets* Sheets) { Sheets->Copy(0, 2, second); }, true},
        };
        for (const auto& action : actions) {
            TXLSFile file;
            TSheets* sheets = file.Workbook()->Sheets();
            sheets->Add(first);
            EXPECT_EQ(sheets->CheckSheetName(second), expected);
            EXPECT_EQ(modelErrorOf([&] { action.Run(sheets); }), expected);
            EXPECT_EQ(sheets->Count(), action.AddsASheet && !p.Refused ? 3 : 2);
            EXPECT_EQ(sheets->Items(1)->Name(), first);
        }
    }

    // Every pair in one file (as a reader may find them), read by the office suite.
    const testing_support::TempDir dir;
    TXLSFile file;
    TSheets* sheets = file.Workbook()->Sheets();
    for (const auto& p : pairs) {
        sheets->AddFromFile(QString::fromUtf8(p.First));
        sheets->AddFromFile(QString::fromUtf8(p.Second));
    }
    for (int i = 0; i < sheets->Count(); ++i)
        sheets->Items(i)->Cells()->Item(0, 0)->SetValue(i);
    const QString path = dir.file(QStringLiteral("pairs.xls"));
    file.SaveAs(path);
    const QStringList converted = xls_readers::officeConvert({path}, QStringLiteral("ods"), dir.path());
    ASSERT_EQ(converted.size(), 1);
    bool ok = false;
    const QJsonArray shown =
        xls_readers::runScript("ods_drawings.py", converted[0], ok).value(QStringLiteral("sheets")).toArray();
    ASSERT_TRUE(ok);
    ASSERT_EQ(shown.size(), sheets->Count());
    const auto nameShown = [&](int Sheet) { return shown[Sheet].toObject().value(QStringLiteral("name")).toString(); };
    for (int i = 0; i < int(std::size(pairs)); ++i) {
        SCOPED_TRACE(pairs[i].Second);
        EXPECT_EQ(nameShown(1 + 2 * i), QString::fromUtf8(pairs[i].First));
        EXPECT_EQ(nameShown(2 + 2 * i) != QString::fromUtf8(pairs[i].Second), pairs[i].OfficeRenames);
    }
}

TEST(XLSWorkbook, ClearLeavesNoSheetAndFileSettingsAreShared)
{
    XlsCodePageScope codePage(1254);
    TXLSFile one;
    TXLSFile two;
    one.SetCodePage(1252);
    two.SetCodePage(1251);
    EXPECT_EQ(XLSCodePage(), 1251);
    EXPECT_EQ(one.CodePage(), 1252);

    one.Workbook()->Sheets()->Items(0)->Cells()->Item(0, 0)->SetFontBold(true);
    const qint32 paletteColour = one.Workbook()->Palette()->Colors(3);
    one.Clear();
    EXPECT_EQ(one.Workbook()->Sheets()->Count(), 0);
    EXPECT_EQ(one.Workbook()->FontTable()->Count(), 1);
    EXPECT_EQ(one.Workbook()->Palette()->Colors(3), paletteColour);
    TSheet* fresh = one.Workbook()->Sheets()->Add("Sheet1");
    fresh->Cells()->Item(1, 1)->SetValue(3);
    EXPECT_EQ(fresh->Cells()->Count(), 1);
}

TEST(XLSWorkbook, ClearKeepsAPaletteThatDiffersFromTheDefaults)
{
    // A workbook made while the library-wide table held another colour at index 3 keeps it through Clear,
    // after the table has its own colour back.
    const qint32 original = DefaultPaletteColor(3);
    const qint32 changed = original == 0x123456 ? 0x654321 : 0x123456;
    SetDefaultPaletteColor(3, changed);
    TXLSFile file;
    SetDefaultPaletteColor(3, original);
    ASSERT_EQ(file.Workbook()->Palette()->Colors(2), changed);
    file.Clear();
    EXPECT_EQ(file.Workbook()->Palette()->Colors(2), changed);
    EXPECT_EQ(file.Workbook()->Sheets()->Count(), 0);
}

TEST(XLSWorkbook, ProtectionKeepsModeUntilTheRightPassword)
{
    TXLSFile file;
    TSheet* sheet = file.Workbook()->Sheets()->Items(0);
    sheet->ProtectWithMode("secret", 0);
    EXPECT_TRUE(sheet->IsProtected());
    EXPECT_FALSE(sheet->UnProtect("other"));
    EXPECT_TRUE(sheet->IsProtected());
    EXPECT_EQ(sheet->ProtectMode(), 0);
    EXPECT_TRUE(sheet->UnProtect("secret"));
    EXPECT_FALSE(sheet->IsProtected());
    EXPECT_EQ(sheet->ProtectMode(), 0x4400);
    EXPECT_THROW(sheet->Protect(QString(16, 'p')), Exception);
    EXPECT_FALSE(sheet->IsProtected());

    TWorkbook* book = file.Workbook();
    book->Protect("pw");
    EXPECT_TRUE(book->IsProtected());
    EXPECT_FALSE(book->UnProtect("PW"));
    EXPECT_TRUE(book->UnProtect("pw"));
    EXPECT_FALSE(book->IsProtected());
}

TEST(XLSCells, StoredOnlyOnAChangeThatMatters)
{
    const struct {
        const char* What;
        std::function<void(TCell*)> Change;
        bool Stored;
    } cases[] = {
        {"reading", [](TCell* c) { (void)c->Value(); (void)c->FontBold(); }, false},
        {"no fill", [](TCell* c) { c->SetFillPattern(xlPatternNone); }, false},
        {"no wrap", [](TCell* c) { c->SetWrap(false); }, false},
        {"not bold", [](TCell* c) { c->SetFontBold(false); }, false},
        {"automatic background", [](TCell* c) { c->SetFillPatternBGColorIndex(58); }, false},
        {"null", [](TCell* c) { c->SetValue(QVariant::fromValue(nullptr)); }, false},
        {"hyperlink type", [](TCell* c) { c->SetHyperlinkType(hltURL); }, false},
        {"bold", [](TCell* c) { c->SetFontBold(true); }, true},
        {"wrap", [](TCell* c) { c->SetWrap(true); }, true},
        {"general format again", [](TCell* c) { c->SetFormatStringIndex(0); }, false},
        {"number format", [](TCell* c) { c->SetFormatStringIndex(4); }, true},
        {"no border", [](TCell* c) { c->SetBorderStyle(xlBorderLeft, TXLBorderStyle::bsNone); }, true},
        {"unassigned value", [](TCell* c) { c->SetValue(QVariant()); }, true},
        {"value", [](TCell* c) { c->SetValue(1); }, true},
        {"unlocked", [](TCell* c) { c->SetLocked(false); }, true},
        {"formula", [](TCell* c) { c->SetFormula("A1+1"); }, true},
    };
    for (const auto& c : cases) {
        TXLSFile file;
        TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
        TCell* cell = cells->Item(3, 4);
        c.Change(cell);
        EXPECT_EQ(cells->Count(), c.Stored ? 1 : 0) << c.What;
        EXPECT_EQ(cells->FindCell(3, 4) != nullptr, c.Stored) << c.What;
        // The same change on a second cell, which the workbook has seen from the same format before.
        const int format = cell->XFTableIndex();
        TCell* second = cells->Item(5, 6);
        c.Change(second);
        EXPECT_EQ(cells->Count(), c.Stored ? 2 : 0) << c.What;
        EXPECT_EQ(second->XFTableIndex(), format) << c.What;
    }

    TXLSFile file;
    TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
    EXPECT_EQ(modelErrorOf([&] { cells->Item(0, 256); }), EXLS_BADROWCOL);
    EXPECT_EQ(modelErrorOf([&] { cells->Item(65535, 255)->SetValue(1); }), EXLS_NOERROR);
    // A second temporary cell replaces the first; setting through the second stores the second.
    cells->Item(7, 7);
    cells->Item(8, 8)->SetValue("x");
    EXPECT_EQ(cells->Count(), 2);
    EXPECT_EQ(cells->FindCell(7, 7), nullptr);
    EXPECT_EQ(cells->FindCell(8, 8)->Value(), "x");
    try {
        cells->Items(5);
        FAIL() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), "List index (5) out of bounds");
    }
    cells->FindCell(8, 8)->Clear();
    EXPECT_EQ(cells->Count(), 1);
}

TEST(XLSCells, FormatsSetInAnyOrderReadBackAsSetAndEqualOnesShareAnEntry)
{
    // Five formats of eight properties each, set on many cells in an order that changes from cell to cell, so
    // that most changes start from a format that other cells passed through before.
    struct Variant {
        qint32 FontColour;
        bool Bold;
        const char* FontName;
        TXLPattern Pattern;
        TXLColorIndex Background;
        int Format;
        TCellBorderIndex Edge;
        TXLBorderStyle Border;
    };
    const Variant variants[] = {
        {0x0000FF, true, "Arial", xlPatternSolid, 10, 1, xlBorderLeft, TXLBorderStyle::bsThin},
        {0x00FF00, false, "Tahoma", xlPatternSolid, 11, 2, xlBorderRight, TXLBorderStyle::bsThin},
        {0xFF0000, true, "Tahoma", xlPatternGray50, 12, 3, xlBorderTop, TXLBorderStyle::bsThick},
        {0x000000, false, "Arial", xlPatternNone, 58, 0, xlBorderBottom, TXLBorderStyle::bsDashed},
        {0xC0C0C0, true, "Courier New", xlPatternSolid, 10, 14, xlBorderLeft, TXLBorderStyle::bsThick},
    };
    const std::function<void(TCell*, const Variant&)> setters[] = {
        [](TCell* c, const Variant& v) { c->SetFontColorRGB(v.FontColour); },
        [](TCell* c, const Variant& v) { c->SetFontBold(v.Bold); },
        [](TCell* c, const Variant& v) { c->SetFontName(QString::fromLatin1(v.FontName)); },
        [](TCell* c, const Variant& v) { c->SetFillPattern(v.Pattern); },
        [](TCell* c, const Variant& v) { c->SetFillPatternBGColorIndex(v.Background); },
        [](TCell* c, const Variant& v) { c->SetFormatStringIndex(v.Format); },
        [](TCell* c, const Variant& v) { c->SetBorderStyle(v.Edge, v.Border); },
    };
    TXLSFile file;
    TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
    const TXLPalette* palette = file.Workbook()->Palette();
    const int kRows = 60, kCols = 7;
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kCols; ++col) {
            TCell* cell = cells->Item(r, col);
            const Variant& v = variants[(r + col) % 5];
            for (int k = 0; k < 7; ++k)
                setters[(k * (r % 3 == 0 ? 1 : 3) + col) % 7](cell, v);
            cell->SetValue(r * kCols + col);
        }
    QList<int> formatOfVariant(5, -1);
    for (int r = 0; r < kRows; ++r)
        for (int col = 0; col < kCols; ++col) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << col);
            const TCell* cell = cells->FindCell(r, col);
            ASSERT_NE(cell, nullptr);
            const int k = (r + col) % 5;
            const Variant& v = variants[k];
            EXPECT_EQ(cell->FontColorIndex(), palette->ColorToXLSColorIndex(v.FontColour));
            EXPECT_EQ(cell->FontBold(), v.Bold);
            EXPECT_EQ(cell->FontName(), QString::fromLatin1(v.FontName));
            EXPECT_EQ(cell->FillPattern(), v.Pattern);
            EXPECT_EQ(cell->FillPatternBGColorIndex(), v.Background);
            EXPECT_EQ(cell->FormatStringIndex(), v.Format);
            for (int e = xlBorderLeft; e <= xlBorderBottom; ++e)
                EXPECT_EQ(cell->BorderStyle(TCellBorderIndex(e)), e == v.Edge ? v.Border : TXLBorderStyle::bsNone) << e;
            EXPECT_EQ(cell->Value(), QVariant(r * kCols + col));
            if (formatOfVariant[k] < 0)
                formatOfVariant[k] = cell->XFTableIndex();
            EXPECT_EQ(cell->XFTableIndex(), formatOfVariant[k]) << "equal formats share one entry";
        }
    EXPECT_EQ(QSet<int>(formatOfVariant.begin(), formatOfVariant.end()).size(), 5);
}

TEST(XLSCells, ManyCellsKeepTheirPlacesThroughDeletesAndReuse)
{
    // Enough cells to fill many of the store's blocks; pointers handed out stay valid while others come and go.
    TXLSFile file;
    TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
    const int kRows = 4000, kCols = 12;
    std::vector<TCell*> handed;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            TCell* cell = cells->Item(r, c);
            cell->SetValue(QStringLiteral("%1:%2").arg(r).arg(c));
            handed.push_back(cell);
        }
    ASSERT_EQ(cells->Count(), kRows * kCols);
    // Rows 1000 to 2999 removed, then as many new cells below: the freed places are taken again.
    cells->ClearCellsRange(1000, 2999, 0, 255);
    ASSERT_EQ(cells->Count(), (kRows - 2000) * kCols);
    for (int r = 0; r < 2000; ++r)
        for (int c = 0; c < kCols; ++c)
            cells->Item(10000 + r, c)->SetValue(r * 100 + c);
    EXPECT_EQ(cells->FindCell(1500, 3), nullptr);
    for (int r : {0, 999, 3000, 3999})
        for (int c = 0; c < kCols; ++c) {
            ASSERT_EQ(cells->FindCell(r, c), handed[size_t(r * kCols + c)]);
            EXPECT_EQ(handed[size_t(r * kCols + c)]->Value(), QStringLiteral("%1:%2").arg(r).arg(c));
        }
    EXPECT_EQ(cells->FindCell(11999, 11)->Value(), QVariant(1999 * 100 + 11));
    // Stored order: the cells that stayed in their order, then the new ones.
    EXPECT_EQ(cells->Cell(999 * kCols)->Row(), 999);
    EXPECT_EQ(cells->Cell(1000 * kCols)->Row(), 3000);
    EXPECT_EQ(cells->Cell(2000 * kCols)->Row(), 10000);
    EXPECT_EQ(cells->Cell(cells->Count() - 1)->Row(), 11999);
    // A temporary cell that is never stored is let go by the next look-up.
    EXPECT_FALSE(cells->Item(60000, 0)->Stored());
    EXPECT_TRUE(cells->Item(0, 0)->Stored());
    // Every cell gone, then the store fills again from empty.
    cells->ClearCellsRange(0, 65535, 0, 255);
    EXPECT_EQ(cells->Count(), 0);
    cells->Item(5, 5)->SetValue(true);
    ASSERT_EQ(cells->Count(), 1);
    EXPECT_EQ(cells->FindCell(5, 5)->Value(), QVariant(true));
    EXPECT_EQ(cells->FindCell(0, 0), nullptr);
}

TEST(XLSCells, ValueRules)
{
    const struct {
        const char* What;
        QVariant Value;
        TXLSErrorCode Code;
    } values[] = {
        {"int", QVariant(qint32(-5)), EXLS_NOERROR},
        {"int64", QVariant(qint64(1) << 40), EXLS_NOERROR},
        {"uint8", QVariant::fromValue(quint8(200)), EXLS_NOERROR},
        {"uint32", QVariant(quint32(4000000000u)), EXLS_NOERROR},
        {"float", QVariant(1.5f), EXLS_NOERROR},
        {"bool", QVariant(true), EXLS_NOERROR},
        {"bytes", QVariant(QByteArray("abc")), EXLS_NOERROR},
        {"65535 characters", QVariant(QString(65535, 'a')), EXLS_NOERROR},
        {"65536 characters", QVariant(QString(65536, 'a')), EXLS_BADCELLVALUE},
        {"uint64", QVariant(quint64(1)), EXLS_BADCELLVALUE},
        {"list", QVariant(QVariantList{1, 2}), EXLS_BADCELLVALUE},
        {"size", QVariant(QSize(1, 2)), EXLS_BADCELLVALUE},
    };
    for (const auto& v : values) {
        TXLSFile file;
        TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
        cells->Item(0, 0)->SetValue("before");
        EXPECT_EQ(modelErrorOf([&] { cells->Item(0, 0)->SetValue(v.Value); }), v.Code) << v.What;
        EXPECT_EQ(cells->Item(0, 0)->Value(), v.Code == EXLS_NOERROR ? v.Value : QVariant("before")) << v.What;
    }

    // Dates on a General cell take the short date, times the time format; a chosen format stays.
    const struct {
        QVariant Value;
        int StartFormat;
        int Format;
    } dates[] = {
        {QDate(2024, 3, 1), 0, 13},
        {QDateTime(QDate(2024, 3, 1), QTime(12, 0)), 0, 13},
        {QTime(12, 0), 0, 20},
        {QDate(2024, 3, 1), 4, 4},
        {QVariant(2.5), 0, 0},
    };
    for (const auto& d : dates) {
        TXLSFile file;
        TCell* cell = file.Workbook()->Sheets()->Items(0)->Cells()->Item(1, 1);
        if (d.StartFormat)
            cell->SetFormatStringIndex(d.StartFormat);
        cell->SetValue(d.Value);
        EXPECT_EQ(cell->FormatStringIndex(), d.Format) << d.Value.toString().toStdString();
    }
    TXLSFile file;
    TCell* cell = file.Workbook()->Sheets()->Items(0)->Cells()->Item(1, 1);
    cell->SetValue(QTime(12, 0));
    EXPECT_EQ(cell->ValueAsString(), "12:00:00");
    // A date replacing a date keeps the format the user set in between.
    cell->SetFormatStringIndex(0);
    cell->SetValue(QDate(2024, 1, 1));
    EXPECT_EQ(cell->FormatStringIndex(), 0);

    const int count = file.Workbook()->FormatStrings()->FormatsCount();
    try {
        cell->SetFormatStringIndex(count);
        FAIL() << "no range error";
    } catch (const ERangeError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index (%1) out of bounds").arg(count));
    }
}

TEST(XLSCells, HyperlinkStringFieldsAndSharedFormats)
{
    TXLSFile file;
    TCells* cells = file.Workbook()->Sheets()->Items(0)->Cells();
    TCell* link = cells->Item(0, 0);
    link->SetHyperlink("https://example.org/ğ");
    EXPECT_EQ(link->Value(), "https://example.org/ğ");
    EXPECT_EQ(link->FontColorIndex(), 5);
    EXPECT_TRUE(link->FontUnderline());
    EXPECT_EQ(link->HyperlinkType(), hltAuto);
    link->SetHyperlinkType(hltURL);
    link->SetFormula("A2*2");
    link->SetRichFormat("(style:b)x");
    EXPECT_EQ(link->Hyperlink(), "https://example.org/ğ");
    EXPECT_EQ(link->HyperlinkType(), hltURL);
    EXPECT_EQ(link->Formula(), "A2*2");
    EXPECT_EQ(link->RichFormat(), "(style:b)x");
    link->SetFormula("");
    EXPECT_EQ(link->Formula(), "");
    EXPECT_EQ(link->Hyperlink(), "https://example.org/ğ");

    const int fonts = file.Workbook()->FontTable()->Count();
    for (int r = 1; r <= 2; ++r) {
        TCell* c = cells->Item(r, 0);
        c->SetFontBold(true);
        c->SetFillPattern(xlPatternSolid);
        c->SetFillPatternBGColorIndex(10);
        c->SetIndent(40);
    }
    EXPECT_EQ(cells->Item(1, 0)->XFTableIndex(), cells->Item(2, 0)->XFTableIndex());
    EXPECT_EQ(cells->Item(1, 0)->Indent(), 15);
    EXPECT_EQ(file.Workbook()->FontTable()->Count(), fonts + 1);
    EXPECT_EQ(cells->Item(1, 0)->BorderStyle(xlBorderAll), TXLBorderStyle::bsNone);
    cells->Item(1, 0)->SetBorderStyle(xlBorderAll, TXLBorderStyle::bsThin);
    for (TCellBorderIndex e : {xlBorderLeft, xlBorderRight, xlBorderTop, xlBorderBottom})
        EXPECT_EQ(cells->Item(1, 0)->BorderStyle(e), TXLBorderStyle::bsThin);
    EXPECT_EQ(cells->Item(1, 0)->BorderColorIndex(xlBorderAll), 58);
}

TEST(XLSCells, BlockCopyAndMove)
{
    const auto fill = [](TSheet* s, std::initializer_list<int> rows) {
        for (int r : rows)
            s->Cells()->Item(r, 0)->SetValue(r * 10);
    };
    {
        // Copy rows 0-1 one row down: overlapping blocks copy correctly.
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        fill(s, {0, 1});
        s->Cells()->CopyCellsRange(0, 1, 0, 0, 1, 0);
        EXPECT_EQ(modelColumnValues(s, 3), (QList<QVariant>{0, 0, 10}));
    }
    {
        // Copy upwards over the block.
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        fill(s, {1, 2, 3});
        s->Cells()->CopyCellsRange(1, 3, 0, 0, 0, 0);
        EXPECT_EQ(modelColumnValues(s, 4), (QList<QVariant>{10, 20, 30, 30}));
    }
    {
        // Moving onto other cells leaves one cell per position, the moved one.
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        fill(s, {0, 1, 2, 3});
        s->Cells()->MoveCellsRange(0, 1, 0, 0, 2, 0);
        EXPECT_EQ(modelColumnValues(s, 5), (QList<QVariant>{QVariant(), QVariant(), 0, 10, QVariant()}));
        EXPECT_EQ(s->Cells()->Count(), 2);
        s->Cells()->Item(2, 0)->SetValue(99);
        EXPECT_EQ(s->Cells()->Count(), 2);
    }
    {
        // Cells pushed past the last row are lost.
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        s->Cells()->Item(65534, 0)->SetValue(1);
        s->Cells()->Item(65535, 0)->SetValue(2);
        s->Cells()->MoveCellsRange(65534, 65535, 0, 0, 65535, 0);
        EXPECT_EQ(s->Cells()->Count(), 1);
        EXPECT_EQ(s->Cells()->FindCell(65535, 0)->Value(), 1);
    }
}

TEST(XLSRowsColumns, SizesOutlineAndFormatsReachCells)
{
    TXLSFile file;
    TSheet* s = file.Workbook()->Sheets()->Items(0);
    TRow* row = s->Rows()->Item(3);
    EXPECT_EQ(row->HeightPx(), 17);
    row->SetHeight(30);
    EXPECT_EQ(row->HeightPx(), 40);
    EXPECT_TRUE(row->SizeChanged());
    row->AutoFit();
    EXPECT_FALSE(row->SizeChanged());
    EXPECT_EQ(row->Height(), 30);

    TXLSColumn* col = s->Columns()->Item(2);
    col->SetHidden(true);
    EXPECT_EQ(col->VisibleWidthPx(), 0);
    col->SetHidden(false);
    EXPECT_EQ(col->VisibleWidthPx(), 64);
    EXPECT_NE(s->Columns()->FindColumn(2), nullptr);

    TRow* outlined = s->Rows()->Item(9);
    for (int i = 0; i < 8; ++i)
        outlined->IncOutlineLevel();
    EXPECT_EQ(outlined->OutlineLevel(), 7);
    s->Rows()->Item(10)->DecOutlineLevel();
    EXPECT_FALSE(s->Rows()->Exists(10));
    s->GroupColumns(4, 5);
    s->GroupColumns(5, 4);
    EXPECT_EQ(s->Columns()->FindColumn(4)->OutlineLevel(), 1);
    s->UnGroupColumns(4, 4);
    EXPECT_EQ(s->Columns()->FindColumn(4)->OutlineLevel(), 0);

    s->Cells()->Item(2, 1)->SetValue(1);
    s->Rows()->Item(2)->SetFontBold(true);
    EXPECT_TRUE(s->Cells()->FindCell(2, 1)->FontBold());
    EXPECT_TRUE(s->Cells()->Item(2, 7)->FontBold());
    EXPECT_EQ(s->Cells()->FindCell(2, 7), nullptr);
    // Row and column both formatted: each attribute from the row unless default, else from the column.
    s->Columns()->Item(6)->SetFillPattern(xlPatternSolid);
    s->Columns()->Item(6)->SetFontItalic(true);
    TCell* crossed = s->Cells()->Item(2, 6);
    EXPECT_TRUE(crossed->FontBold());
    EXPECT_TRUE(crossed->FontItalic());
    EXPECT_EQ(crossed->FillPattern(), xlPatternSolid);
    EXPECT_EQ(s->Cells()->FindCell(2, 6), nullptr);
}

TEST(XLSRowsColumns, DeleteInsertAndCopyCarryCellsAndMergedRanges)
{
    {
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        for (int r = 1; r <= 5; ++r)
            s->Cells()->Item(r, 0)->SetValue(r);
        s->Rows()->Item(4)->SetHeightPx(30);
        s->Rows()->DeleteRows(2, 3);
        EXPECT_EQ(modelColumnValues(s, 6), (QList<QVariant>{QVariant(), 1, 4, 5, QVariant(), QVariant()}));
        EXPECT_EQ(s->Rows()->FindRow(2)->HeightPx(), 30);
        EXPECT_FALSE(s->Rows()->Exists(4));
    }
    {
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        s->Cells()->Item(1, 0)->SetValue("v");
        TRange* range = s->Ranges()->Add();
        range->AddRect(1, 1, 1, 2);
        range->MergeCells();
        s->Rows()->InsertRows(0, 2);
        EXPECT_EQ(s->Cells()->FindCell(3, 0)->Value(), "v");
        EXPECT_EQ(s->Cells()->FindCell(1, 0), nullptr);
        ASSERT_EQ(range->RectsCount(), 1);
        EXPECT_EQ(range->Rects(0).RowFrom, 3);
        EXPECT_EQ(range->Rects(0).ColumnTo, 2);
        EXPECT_TRUE(range->Merged());
        EXPECT_TRUE(s->Cells()->Item(3, 2)->Merged());
        TRangeRect found;
        EXPECT_TRUE(s->FindMergedRectContainingCellCoord(3, 2, found));
        EXPECT_FALSE(s->FindMergedRectContainingCellCoord(1, 2, found));
    }
    {
        TXLSFile file;
        TSheet* s = file.Workbook()->Sheets()->Items(0);
        s->Columns()->Item(0)->SetWidthPx(100);
        s->Columns()->Item(0)->SetFontItalic(true);
        s->Cells()->Item(4, 0)->SetValue(7);
        s->Columns()->CopyColumns(0, 0, 1);
        EXPECT_EQ(s->Columns()->FindColumn(1)->WidthPx(), 100);
        EXPECT_TRUE(s->Columns()->FindColumn(1)->FontItalic());
        EXPECT_EQ(s->Cells()->FindCell(4, 1)->Value(), 7);
        EXPECT_EQ(s->Cells()->FindCell(4, 0)->Value(), 7);
        EXPECT_EQ(s->Columns()->FindColumn(0)->WidthPx(), 100);
    }
}

TEST(XLSRanges, ValuesMergingBordersAndNames)
{
    TXLSFile file;
    TSheet* s = file.Workbook()->Sheets()->Items(0);
    TRange* square = s->Ranges()->AddFromA1Ref("A1:B2");
    square->SetValue(5);
    EXPECT_EQ(s->Cells()->Count(), 4);
    square->SetFontItalic(true);
    EXPECT_TRUE(s->Cells()->FindCell(1, 1)->FontItalic());
    square->MergeCells();
    square->SetValue(6);
    EXPECT_EQ(s->Cells()->FindCell(0, 0)->Value(), 6);
    EXPECT_EQ(s->Cells()->FindCell(1, 1)->Value(), 5);

    TRange* box = s->Ranges()->Add();
    box->AddRect(4, 6, 4, 6);
    box->BordersOutline(10, TXLBorderStyle::bsThin);
    TCells* cells = s->Cells();
    EXPECT_EQ(cells->FindCell(5, 5), nullptr);
    EXPECT_EQ(cells->FindCell(4, 4)->BorderStyle(xlBorderTop), TXLBorderStyle::bsThin);
    EXPECT_EQ(cells->FindCell(4, 4)->BorderStyle(xlBorderLeft), TXLBorderStyle::bsThin);
    EXPECT_EQ(cells->FindCell(4, 4)->BorderStyle(xlBorderRight), TXLBorderStyle::bsNone);
    EXPECT_EQ(cells->FindCell(6, 6)->BorderColorIndex(xlBorderBottom), 10);
    EXPECT_EQ(cells->FindCell(4, 5)->BorderStyle(xlBorderBottom), TXLBorderStyle::bsNone);

    EXPECT_EQ(modelErrorOf([&] { box->SetName("my range"); }), EXLS_INVALIDNAME);
    EXPECT_EQ(box->Name(), "");
    box->SetName("Totals");
    EXPECT_EQ(box->Name(), "Totals");
    EXPECT_TRUE(s->Ranges()->AddFromA1Ref("")->Empty());
    EXPECT_EQ(modelErrorOf([&] { s->Ranges()->AddFromA1Ref("A1:ZZ3"); }), EXLS_BADROWCOL);
    box->Clear();
    EXPECT_EQ(cells->FindCell(4, 4), nullptr);
}

TEST(XLSRanges, TheMergedAreaOfACellFollowsEveryChangeOfTheRanges)
{
    TXLSFile file;
    TSheet* s = file.Workbook()->Sheets()->Items(0);
    const auto mergedAt = [s](int ARow, int AColumn) {
        TRangeRect r;
        if (!s->FindMergedRectContainingCellCoord(ARow, AColumn, r))
            return QStringLiteral("-");
        return QStringLiteral("%1%2:%3%4")
            .arg(ColumnIndexToLetters(r.ColumnFrom))
            .arg(r.RowFrom + 1)
            .arg(ColumnIndexToLetters(r.ColumnTo))
            .arg(r.RowTo + 1);
    };
    TRange* first = s->Ranges()->AddFromA1Ref("B2:C3");
    first->MergeCells();
    EXPECT_EQ(mergedAt(2, 2), "B2:C3");
    EXPECT_EQ(mergedAt(0, 0), "-");
    // An overlapping later area: the first range holds the cells they share.
    TRange* second = s->Ranges()->AddFromA1Ref("C3:E5");
    EXPECT_EQ(mergedAt(4, 4), "-");
    second->MergeCells();
    EXPECT_EQ(mergedAt(2, 2), "B2:C3");
    EXPECT_EQ(mergedAt(4, 4), "C3:E5");
    first->UnMergeCells();
    EXPECT_EQ(mergedAt(2, 2), "C3:E5");
    EXPECT_EQ(mergedAt(1, 1), "-");
    first->MergeCells();
    EXPECT_EQ(mergedAt(1, 1), "B2:C3");
    second->SetRect(0, 10, 11, 2, 3);
    EXPECT_EQ(mergedAt(4, 4), "-");
    EXPECT_EQ(mergedAt(11, 3), "C11:D12");
    second->AddRect(20, 20, 0, 7);
    EXPECT_EQ(mergedAt(20, 7), "A21:H21");
    second->DeleteRect(0);
    EXPECT_EQ(mergedAt(11, 3), "-");
    s->Rows()->InsertRows(0, 2);
    EXPECT_EQ(mergedAt(1, 1), "-");
    EXPECT_EQ(mergedAt(3, 1), "B4:C5");
    EXPECT_EQ(mergedAt(22, 0), "A23:H23");
    second->ClearRects();
    EXPECT_EQ(mergedAt(22, 0), "-");
    // Many areas that lie apart, one a row: each cell finds its own.
    for (int r = 100; r < 3100; ++r)
        s->Ranges()->AddFromA1Ref(QStringLiteral("A%1:D%1").arg(r + 1))->MergeCells();
    for (int r = 100; r < 3100; r += 7)
        EXPECT_EQ(mergedAt(r, 2), QStringLiteral("A%1:D%1").arg(r + 1)) << r;
    EXPECT_EQ(mergedAt(3100, 0), "-");
    EXPECT_EQ(mergedAt(150, 4), "-");
}

TEST(XLSWorkbook, UsedRectAndSheetCopy)
{
    TXLSFile file;
    TSheets* sheets = file.Workbook()->Sheets();
    TSheet* s = sheets->Items(0);
    TRangeRect used;
    EXPECT_FALSE(s->GetUsedRect(used));
    s->Cells()->Item(5, 3)->SetValue(1);
    ASSERT_TRUE(s->GetUsedRect(used));
    EXPECT_EQ(used.RowFrom, 5);
    EXPECT_EQ(used.RowTo, 5);
    EXPECT_EQ(used.ColumnFrom, 3);
    EXPECT_EQ(used.ColumnTo, 3);

    s->Cells()->Item(0, 0)->SetFontBold(true);
    s->Columns()->Item(3)->SetWidthPx(90);
    s->Ranges()->AddFromA1Ref("C3:D4")->MergeCells();
    s->Freeze(2, 1);
    s->PageSetup()->HeaderText = "Head";
    s->PageBreaks()->Add(10, 0);
    TSheet* copy = sheets->Copy(0, 1, "Copy");
    EXPECT_EQ(copy->Index(), 1);
    EXPECT_EQ(copy->Cells()->FindCell(5, 3)->Value(), 1);
    EXPECT_TRUE(copy->Cells()->FindCell(0, 0)->FontBold());
    EXPECT_EQ(copy->Columns()->FindColumn(3)->WidthPx(), 90);
    ASSERT_EQ(copy->Ranges()->RangesCount(), 1);
    EXPECT_TRUE(copy->Ranges()->Items(0)->Merged());
    EXPECT_EQ(copy->WindowOptions.FreezePoint.Row, 2);
    EXPECT_EQ(copy->PageSetup()->HeaderText, "Head");
    EXPECT_EQ(copy->PageBreaks()->ItemsCount(), 1);
    EXPECT_FALSE(copy->Selected);
    EXPECT_EQ(modelErrorOf([&] { sheets->Copy(0, 1, "copy"); }), EXLS_BADSHEETNAME);
}

TEST(XLSValidations, DefaultsListMessagesAndExplicitListSeparator)
{
    TCellValidation fresh;
    EXPECT_TRUE(fresh.AllowBlank && fresh.InCellDropdown && fresh.ShowInputMessage && fresh.ShowErrorMessage);
    EXPECT_EQ(fresh.ValidationType, cvtNone);
    EXPECT_EQ(fresh.ErrorStyle, cveStop);

    TXLSFile file;
    TCellValidations* rules = file.Workbook()->Sheets()->Items(0)->CellValidations();
    const TRangeRect area{1, 4, 2, 2, 0};
    TCellValidationTexts texts;
    texts.ErrorTitle = "Hata";
    for (const auto& [type, message] :
         {std::pair{cvtInList, "Use AddListValidation method for list validations."},
          std::pair{cvtInExplicitList, "Use AddExplicitListValidation method for list validations."}}) {
        try {
            rules->AddValidation(type, cvoNone, "", "", texts, area);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_EQ(rules->Count(), 0);

    TCellValidation* between = rules->AddValidation(cvtIsInteger, cvoBetween, "1", "10", texts, area);
    EXPECT_EQ(between->ErrorTitle, "Hata");
    EXPECT_EQ(between->Expression2, "10");
    ASSERT_EQ(between->Rects()->RectsCount(), 1);
    EXPECT_EQ(between->Rects()->Rects(0).RowTo, 4);

    TCellValidation* list = nullptr;
    {
        const XlsListSeparatorScope semicolon(u';');
        list = rules->AddExplicitListValidation("a|b|c", QChar('|'), false, texts, area);
    }
    EXPECT_EQ(list->ValidationType, cvtInExplicitList);
    EXPECT_EQ(list->Expression1, "a;b;c");
    EXPECT_FALSE(list->InCellDropdown);
    TCellValidation* fromCells = rules->AddListValidation("$A$1:$A$3", true, texts, area);
    EXPECT_EQ(fromCells->ValidationType, cvtInList);
    EXPECT_EQ(fromCells->ValidationOperation, cvoNone);
    EXPECT_EQ(rules->Count(), 3);
    EXPECT_THROW(rules->Items(3), EListError);
}
