// Cell comments, the rich-format language with its font runs, and fitting columns to their texts (with the
// built-in estimate and with the Qt Gui measurer).
#include "XLSGuiMetrics.h"
#include "XLSWorkbook.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace {

// Installs the Qt Gui measurer for one test and brings back the estimate.
struct XlsGuiMeasurerScope {
    XlsGuiMeasurerScope() { EXPECT_TRUE(InstallXLSScreenMetrics()); }
    ~XlsGuiMeasurerScope()
    {
        SetXLSTextMeasurer({});
        SetXLSScreenDpi(96);
    }
};

// Runs as 16-bit words.
QList<int> runWords(const QByteArray& ARuns)
{
    QList<int> words;
    for (qsizetype i = 0; i + 1 < ARuns.size(); i += 2)
        words.append(quint8(ARuns[i]) | (quint8(ARuns[i + 1]) << 8));
    return words;
}

} // namespace

TEST(XLSComments, StoredOnAssignmentAndAuthorSegments)
{
    TXLSFile file;
    TCellComments* comments = file.Workbook()->Sheets()->Items(0)->CellComments();
    TCellComment* empty = comments->Comment(2, 3);
    EXPECT_EQ(empty->WidthPx(), 128);
    EXPECT_EQ(empty->HeightPx(), 75);
    empty->SetText("");
    empty->Assign("", "", "", false);
    EXPECT_EQ(comments->Count(), 0);
    EXPECT_EQ(empty->RichFormat(), "");
    EXPECT_THROW(comments->Comment(0, 256), EXLSError);

    TCellComment* note = comments->Comment(4, 1);
    note->Assign("Hello", "Ali", "", true);
    EXPECT_EQ(comments->Count(), 1);
    EXPECT_EQ(note->Text(), "Ali:\nHello");
    EXPECT_EQ(note->Text().size(), 10);
    EXPECT_EQ(note->RichFormat(), "1-5(style:b;font:Tahoma;size:8);6-10(font:Tahoma;size:8);");
    EXPECT_EQ(comments->Comment(4, 1), note);

    TCellComment* copy = comments->Comment(9, 9);
    comments->Copy(note, copy);
    EXPECT_EQ(comments->Count(), 2);
    EXPECT_EQ(comments->Comment(9, 9)->Text(), note->Text());
    comments->Comment(4, 1)->Clear();
    EXPECT_EQ(comments->Count(), 1);
    EXPECT_EQ(comments->Items(0)->Row(), 9);
}

TEST(XLSRichFormat, FontsAndRunsOfSegments)
{
    TVirtualFontTable fonts;
    // Font 1 bold, so that a segment's "style:b" keeps it bold.
    fonts.LoadFontToBuffer(0)->Bold = true;
    const int bold = fonts.SaveChangedBuffer();
    const int f1 = RichFormatToFont("(style:i;size:12);", 0, fonts);
    const int f2 = RichFormatToFont("(font: Courier New ;color:$0000FF;script:super);", 0, fonts);
    EXPECT_TRUE(fonts.FontData(f1).Italic);
    EXPECT_EQ(fonts.FontData(f1).Height, 12);
    EXPECT_EQ(GetFontDataName(fonts.FontData(f2)), "Courier New");
    EXPECT_EQ(fonts.FontData(f2).SSStyle, xlFontSSSuper);
    EXPECT_EQ(DefaultPaletteColor(fonts.FontData(f2).ColorIndex), 0x0000FF);
    EXPECT_EQ(RichFormatToFont("(style:b);", bold, fonts), bold);
    EXPECT_EQ(RichFormatToFont("(nothing:1);", bold, fonts), bold);
    EXPECT_EQ(RichFormatToFont("(style:i;size:12);", 0, fonts), f1);

    EXPECT_EQ(FontToRichFormat(1, 3, f1, fonts), "1-3(style:i;color:000000;size:12;font:Arial;);");
    EXPECT_EQ(FontToRichFormat(2, 2, f2, fonts), "2-2(color:0000FF;size:10;font:Courier New;script:super;);");
    const QString rich = "1-3(style:i;size:12);4-6(font: Courier New ;color:$0000FF;script:super);";
    EXPECT_EQ(FontToRichFormat(1, 2, 99, fonts), "");
    // Indexes above 3 are written one higher.
    const int base = 0;
    const auto biff = [](int f) { return f > 3 ? f + 1 : f; };
    EXPECT_EQ(runWords(RichFormatToTXORuns(rich, base, fonts)),
              (QList<int>{0, biff(f1), 0, 0, 3, biff(f2), 0, 0, 6, base, 0, 0}));
    EXPECT_EQ(runWords(RichFormatToSSTRuns(rich, base, fonts)),
              (QList<int>{0, biff(f1), 3, base, 3, biff(f2), 6, base}));
    // A gap between segments returns to the base font in the text box.
    EXPECT_EQ(runWords(RichFormatToTXORuns("1-2(style:i;size:12);5-6(style:i;size:12);", base, fonts)),
              (QList<int>{0, biff(f1), 0, 0, 2, base, 0, 0, 4, biff(f1), 0, 0, 6, base, 0, 0}));
    EXPECT_EQ(ShiftRichFormat("1-2(style:b);4-5(size:9);", 3), "4-5(style:b);7-8(size:9);");
}

TEST(XLSRichFormat, WidthsWithTheEstimateAndTheScreenFonts)
{
    TVirtualFontTable fonts;
    // The estimate: 7 pixels per character at 10 points; 4 x 7 x 1.035466 + 28 x 0.6 / 4 = 33.19.
    EXPECT_EQ(RichTextWidthPx("abcd", 0, "", fonts, 0), 33);
    EXPECT_EQ(RichTextWidthPx("", 0, "", fonts, 0), 0);
    EXPECT_EQ(RichTextWidthPx("i", 0, "", fonts, 0), 12);

    XlsGuiMeasurerScope gui;
    EXPECT_GT(RichTextWidthPx("a much longer text", 0, "", fonts, 0), RichTextWidthPx("short", 0, "", fonts, 0));
    EXPECT_GE(RichTextWidthPx("i", 0, "", fonts, 0), 12);
    // One character in a large font widens the text.
    EXPECT_GT(RichTextWidthPx("abcW", 0, "4-4(size:40);", fonts, 0), RichTextWidthPx("abcW", 0, "", fonts, 0));
    // Rotation 90: only the tallest piece counts.
    EXPECT_EQ(RichTextWidthPx("short", 90, "", fonts, 0), RichTextWidthPx("a much longer text", 90, "", fonts, 0));
    EXPECT_GT(RichTextWidthPx("ab", 90, "1-1(size:40);", fonts, 0), RichTextWidthPx("ab", 90, "", fonts, 0));
}

TEST(XLSColumns, AutoFitFollowsTheLongestTexts)
{
    XlsGuiMeasurerScope gui;
    TXLSFile file;
    TSheet* s = file.Workbook()->Sheets()->Items(0);
    TCells* cells = s->Cells();
    cells->Item(0, 0)->SetValue("short");
    cells->Item(1, 0)->SetValue("a considerably longer text in column A");
    cells->Item(0, 1)->SetValue("x");
    TCell* wrapped = cells->Item(0, 2);
    wrapped->SetValue("a wrapped text much wider than the default column");
    wrapped->SetWrap(true);
    cells->Item(0, 3)->SetValue("merged text that is long");
    s->Ranges()->AddFromA1Ref("D1:E1")->MergeCells();
    cells->Item(5, 4)->SetValue("a text far below");
    s->Columns()->AutoFit(0, 4, 0, 3, 150);

    const int fittedA = s->Columns()->FindColumn(0)->WidthPx();
    EXPECT_EQ(fittedA, 150);
    EXPECT_GE(s->Columns()->FindColumn(1)->WidthPx(), 12);
    EXPECT_LT(s->Columns()->FindColumn(1)->WidthPx(), 64);
    EXPECT_EQ(s->Columns()->FindColumn(2), nullptr);
    EXPECT_EQ(s->Columns()->FindColumn(3), nullptr);
    EXPECT_EQ(s->Columns()->FindColumn(4), nullptr);

    s->Columns()->AutoFit();
    EXPECT_GT(s->Columns()->FindColumn(0)->WidthPx(), 150);
    EXPECT_NE(s->Columns()->FindColumn(4), nullptr);
}

TEST(XLSWorkbook, SheetFilledAsTheGridExportFillsIt)
{
    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    XlsGuiMeasurerScope gui;
    TXLSFile file;
    TWorkbook* book = file.Workbook();
    TSheet* s = book->Sheets()->Items(0);
    const QStringList titles = {"No", "Ad", "Tutar", "Tarih", "Aktif", "Açıklama uzun bir başlık"};
    for (int c = 0; c < titles.size(); ++c) {
        TCell* cell = s->Cells()->Item(0, c);
        cell->SetValue(titles[c]);
        cell->SetFontColorRGB(0xFFFFFF);
        cell->SetFontBold(true);
        cell->SetFontName("Tahoma");
        cell->SetFillPattern(xlPatternSolid);
        cell->SetFillPatternBGColorRGB(0x800000);
    }
    QList<int> added;
    for (int i = 0; i < 9; ++i)
        added.append(book->FormatStrings()->AddFormat(QStringLiteral("#,##0.%1").arg(QString(i + 1, '0'))));
    EXPECT_EQ(added.first(), 36);
    EXPECT_EQ(added.last(), 44);
    const int rows = 50;
    for (int r = 1; r <= rows; ++r) {
        const QVariantList values = {r, QStringLiteral("Kayıt %1").arg(r), r * 1.25,
                                     QDateTime(QDate(2024, 1, 1).addDays(r), QTime(10, 0)), r % 2 == 0,
                                     r == rows ? QStringLiteral("en uzun açıklama metni burada duruyor") : "kısa"};
        for (int c = 0; c < values.size(); ++c) {
            TCell* cell = s->Cells()->Item(r, c);
            cell->SetValue(values[c]);
            if (c == 0)
                cell->SetFormatStringIndex(1);
            if (c == 2)
                cell->SetFormatStringIndex(added[r % 9]);
        }
    }
    s->Columns()->AutoFit();

    EXPECT_EQ(s->Cells()->Count(), (rows + 1) * int(titles.size()));
    // Title cells share one XF; the data cells one per number format (general, 1, nine added, the date).
    EXPECT_EQ(s->Cells()->Item(0, 0)->XFTableIndex(), s->Cells()->Item(0, 5)->XFTableIndex());
    QSet<int> used;
    for (int i = 0; i < s->Cells()->Count(); ++i)
        used.insert(s->Cells()->Cell(i)->XFTableIndex());
    EXPECT_EQ(used.size(), 13);
    EXPECT_TRUE(s->Cells()->Item(0, 1)->FontBold());
    EXPECT_EQ(s->Cells()->Item(0, 1)->FontName(), "Tahoma");
    // Widths follow the longest formatted texts.
    const auto width = [&](int c) { return s->Columns()->FindColumn(c)->WidthPx(); };
    EXPECT_GT(width(5), width(1));
    EXPECT_GT(width(3), width(0));
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_GE(width(c), RichTextWidthPx(s->Cells()->Item(0, c)->ValueAsString(), 0, "", *book->FontTable(),
                                            s->Cells()->Item(0, c)->FontTableIndex()))
            << c;
}
