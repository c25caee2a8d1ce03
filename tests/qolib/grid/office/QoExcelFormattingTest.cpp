// Cell formatting through the spreadsheet component, read back from an independent conversion of the saved file
// to flat OpenDocument (styles and format codes, not shown texts, which follow the office's locale).

#include "OfficeFixture.h"

#include <cmath>

using office_tests::OfficeFixture;

namespace {

// A length of the fods ("0.8374in", "0.5cm", "2.127cm") in hundredths of a millimetre.
double hundredthsOfMillimetre(const QString& Length)
{
    static const QList<std::pair<QString, double>> units{{QStringLiteral("in"), 2540.0},
                                                         {QStringLiteral("cm"), 1000.0},
                                                         {QStringLiteral("mm"), 100.0},
                                                         {QStringLiteral("pt"), 2540.0 / 72.0}};
    for (const auto& [unit, factor] : units)
        if (Length.endsWith(unit))
            return Length.chopped(unit.size()).toDouble() * factor;
    return -1;
}

} // namespace

class OfficeFormatting : public OfficeFixture {
protected:
    // Saves the document as .ods and reads its independent flat conversion.
    office_checks::Fods saved(TQoExcel& Excel)
    {
        const QString ods = file(QStringLiteral("bicim.ods"));
        Excel.SaveAs(ods);
        const QString fods = office_checks::convert(ods, QStringLiteral("fods"), dir.path());
        EXPECT_FALSE(fods.isEmpty());
        return office_checks::Fods(fods);
    }
};

TEST_F(OfficeFormatting, NumberFormatsAlignmentsAndFontsReachTheCells)
{
    auto excel = connected(file(QStringLiteral("bicim.ods")));
    struct FormatCase {
        THucreFormati format;
        QString kind;
        QString parts; // empty: not checked
    };
    const QList<FormatCase> formats{
        {hfNone, QStringLiteral("text-style"), QString()},
        {hfMetin, QStringLiteral("text-style"), QString()},
        {hfTarih, QStringLiteral("date-style"), QStringLiteral("day(long)-month(long)-year(long)")},
        {hfPara, QStringLiteral("number-style"), QStringLiteral("number(2,true)")},
        {hfSayi, QStringLiteral("number-style"), QStringLiteral("number(,)")}, // General: no decimals, no grouping
        {hfGenel, QStringLiteral("text-style"), QString()},
    };
    for (int i = 0; i < formats.size(); ++i) {
        excel->SetDegerExt(1, i + 1, 45000.5, QString());
        excel->SetHucreFormati(1, i + 1, formats[i].format);
    }
    struct AlignCase {
        THucreHiza alignment;
        QString textAlign;
    };
    const QList<AlignCase> alignments{{hhLeft, QStringLiteral("start")},
                                      {hhCenter, QStringLiteral("center")},
                                      {hhRight, QStringLiteral("end")}};
    for (int i = 0; i < alignments.size(); ++i) {
        excel->SetDeger3(2, i + 1, QStringLiteral("hiza"));
        excel->SetHucreHiza(2, i + 1, alignments[i].alignment);
    }
    // Column 3: colours, font, switches on; column 4: switched on, then off again.
    excel->SetDeger3(3, 1, QStringLiteral("renk"));
    excel->SetBackColor(3, 1, 255);
    excel->SetFontColor(3, 1, 0xFF0000); // blue as TColor
    excel->SetDeger3(3, 2, QStringLiteral("yazı"));
    excel->SetFontName(3, 2, QStringLiteral("DejaVu Serif"));
    excel->SetFontSize(3, 2, 14);
    excel->SetFontBold(3, 2, true);
    excel->SetFontItalic(3, 2, true);
    excel->SetFontUnderline(3, 2, true);
    excel->SetDeger3(4, 2, QStringLiteral("düz"));
    for (bool on : {true, false}) {
        excel->SetFontBold(4, 2, on);
        excel->SetFontItalic(4, 2, on);
        excel->SetFontUnderline(4, 2, on);
    }

    const office_checks::Fods fods = saved(*excel);
    ASSERT_TRUE(fods.valid());
    for (int i = 0; i < formats.size(); ++i) {
        const office_checks::CellLook look = fods.cell(0, i);
        EXPECT_EQ(look.DataStyleKind, formats[i].kind) << "format " << int(formats[i].format);
        if (!formats[i].parts.isEmpty()) {
            EXPECT_EQ(look.DataStyleText, formats[i].parts) << "format " << int(formats[i].format);
        }
    }
    for (int i = 0; i < alignments.size(); ++i)
        EXPECT_EQ(fods.cell(1, i).value("text-align"), alignments[i].textAlign) << "alignment " << i;

    const office_checks::CellLook coloured = fods.cell(2, 0);
    EXPECT_EQ(coloured.value("background-color"), QStringLiteral("#ff0000"));
    EXPECT_EQ(coloured.value("color"), QStringLiteral("#0000ff"));
    const office_checks::CellLook font = fods.cell(2, 1);
    EXPECT_EQ(font.value("font-name"), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(font.value("font-size"), QStringLiteral("14pt"));
    EXPECT_EQ(font.value("font-weight"), QStringLiteral("bold"));
    EXPECT_EQ(font.value("font-style"), QStringLiteral("italic"));
    EXPECT_EQ(font.value("text-underline-style"), QStringLiteral("solid"));
    const office_checks::CellLook plain = fods.cell(3, 1);
    EXPECT_NE(plain.value("font-weight"), QStringLiteral("bold"));
    EXPECT_NE(plain.value("font-style"), QStringLiteral("italic"));
    EXPECT_TRUE(plain.value("text-underline-style").isEmpty() || plain.value("text-underline-style") == QLatin1String("none"));
}

TEST_F(OfficeFormatting, WidthsHeightsMergesAndGroupsReachTheSheet)
{
    auto excel = connected(file(QStringLiteral("bicim.ods")));
    excel->SetDeger3(1, 1, QStringLiteral("birleşik"));
    excel->SetDeger3(4, 1, QStringLiteral("çok uzun bir metin ki sütunu genişletsin"));
    // Fitting every used column first: a width set afterwards stays.
    excel->SetAutoWidth();
    excel->SetColumsWidth(2, 75);
    excel->SetRowsHeight(3, 20);
    excel->SetHucreBirlestir(QStringLiteral("A1"), QStringLiteral("B1"));
    excel->SatirGruplandir(QStringLiteral("6"), QStringLiteral("9"));

    const office_checks::Fods fods = saved(*excel);
    ASSERT_TRUE(fods.valid());
    EXPECT_NEAR(hundredthsOfMillimetre(fods.columnProperty(2 - 1, QStringLiteral("column-width"))) , 2127.66, 1.5)
        << fods.columnProperty(1, QStringLiteral("column-width")).toStdString();
    EXPECT_NEAR(hundredthsOfMillimetre(fods.rowProperty(3 - 1, QStringLiteral("row-height"))), 567.4, 1.5);
    // Fitted to its long text: far wider than the default column.
    EXPECT_GT(hundredthsOfMillimetre(fods.columnProperty(3, QStringLiteral("column-width"))), 3000.0);
    EXPECT_EQ(fods.cell(0, 0).ColumnsSpanned, 2);
    EXPECT_TRUE(fods.rowGrouped(6 - 1));
    EXPECT_TRUE(fods.rowGrouped(9 - 1));
    EXPECT_FALSE(fods.rowGrouped(3 - 1));
}

TEST_F(OfficeFormatting, ColoursAreSetOnlyUnderTheirConditions)
{
    auto excel = connected(file(QStringLiteral("bicim.ods")));
    // SetDeger with colour 0 keeps what the cell has.
    excel->SetDeger3(1, 1, QStringLiteral("önce"));
    excel->SetBackColor(1, 1, 0x00FF00);
    excel->SetFontColor(1, 1, 0x0000FF);
    excel->SetDeger(1, 1, QStringLiteral("sonra"), hfNone, -1, QString(), 0, 0, hhNone, -1, -1, -1);
    // The record form leaves a system colour alone; the object form resolves clWindow to white.
    THucreOzellikRec record;
    record.Font.BackColor = clWindow;
    record.Font.Color = clWindowText;
    record.Font.Size = -1;
    excel->SetDeger3(1, 2, QStringLiteral("kayıt"));
    excel->SetBackColor(1, 2, 0x00FF00);
    excel->SetHucreOzellikleri(1, 2, record);
    THucreOzellikClass object;
    excel->SetDeger3(1, 3, QStringLiteral("nesne"));
    excel->SetBackColor(1, 3, 0x00FF00);
    excel->SetHucreOzellikleri(1, 3, &object);

    const office_checks::Fods fods = saved(*excel);
    ASSERT_TRUE(fods.valid());
    EXPECT_EQ(fods.cell(0, 0).value("background-color"), QStringLiteral("#00ff00"));
    EXPECT_EQ(fods.cell(0, 0).value("color"), QStringLiteral("#ff0000"));
    EXPECT_EQ(fods.cell(0, 1).value("background-color"), QStringLiteral("#00ff00"));
    EXPECT_EQ(fods.cell(0, 2).value("background-color"), QStringLiteral("#ffffff"));
    EXPECT_EQ(fods.cell(0, 2).value("font-name"), QStringLiteral("Tahoma"));
}

TEST(OfficeColour, RedAndBlueAreExchangedAndSystemColoursResolved)
{
    struct Case {
        TColor color;
        int office;
    };
    for (const Case& c : {Case{255, 0xFF0000}, Case{0xFF0000, 0x0000FF}, Case{0x123456, 0x563412},
                          Case{clWindow, 0xFFFFFF}, Case{clWindowText, 0x000000}})
        EXPECT_EQ(TQoExcel::OfficeColor(c.color), c.office) << std::hex << c.color;
}
