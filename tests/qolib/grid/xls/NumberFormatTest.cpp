// The workbook's format list and the rendering of cell values through number and date formats.
#include "XLSNumberFormat.h"
#include "XlsTestSupport.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "xls/XlsReaders.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <cmath>
#include <limits>

TEST(FormatStrings, BuiltInsAndNumbering)
{
    TFormatStrings formats;
    ASSERT_EQ(formats.FormatsCount(), 36);
    EXPECT_EQ(formats.GetFormat(0).FormatString, QStringLiteral("General"));
    EXPECT_EQ(formats.GetFormat(2).FormatString, QStringLiteral("0.00"));
    EXPECT_EQ(formats.GetFormat(35).FormatString, QStringLiteral("@"));
    EXPECT_EQ(formats.GetFormat(35).ifmt, 49);
    EXPECT_EQ(formats.MaxIfmt(), 49);
    EXPECT_THROW(formats.GetFormat(36), EListError);

    EXPECT_EQ(formats.AddFormat(QStringLiteral("0.0")), 36);
    EXPECT_EQ(formats.GetFormat(36).ifmt, 164);
    EXPECT_EQ(formats.GetFormat(formats.AddFormat(QStringLiteral("0.0"))).ifmt, 165);
    EXPECT_EQ(formats.AddOrFindFormat(QStringLiteral("0.00")), 2);
    const int added = formats.AddOrFindFormat(QStringLiteral("0.000"));
    EXPECT_EQ(added, 38);
    EXPECT_EQ(formats.AddOrFindFormat(QStringLiteral("0.000")), added);

    EXPECT_EQ(formats.AddFormatAndIfmt(QStringLiteral("00"), 200), 39);
    EXPECT_EQ(formats.GetFormat(formats.AddFormat(QStringLiteral("000"))).ifmt, 201);
    // An existing number keeps its position and takes the new text.
    EXPECT_EQ(formats.AddFormatAndIfmt(QStringLiteral("#"), 200), 39);
    EXPECT_EQ(formats.GetFormat(39).FormatString, QStringLiteral("#"));
    EXPECT_EQ(formats.IndexOfIfmt(200), 39);
    EXPECT_EQ(formats.IndexOfIfmt(4), 26);
}

TEST(FormatStrings, Kinds)
{
    const QList<QPair<QString, QString>> cases = {
        {"mm:ss", "date"},   {"[$-41F]mm:ss", "date"}, {"#,##0.00", "double"}, {"0", "integer"},
        {"@", "text"},       {"General", "general"},   {"dd.mm.yyyy", "date"},
    };
    for (const auto& [format, kind] : cases)
        EXPECT_EQ(FormatStringKind(format), kind) << format.toStdString();
    EXPECT_EQ(BuiltInFormatKind(0), QStringLiteral("general"));
    EXPECT_EQ(BuiltInFormatKind(14), QStringLiteral("date"));
    EXPECT_EQ(BuiltInFormatKind(46), QStringLiteral("date"));
    EXPECT_EQ(BuiltInFormatKind(48), QStringLiteral("double"));
    EXPECT_EQ(BuiltInFormatKind(49), QStringLiteral("text"));
    EXPECT_EQ(BuiltInFormatKind(164), QString());
    EXPECT_TRUE(IsUserFormat(164));
    EXPECT_FALSE(IsUserFormat(163));
}

namespace {

// Writes one cell per (format, serial value) pair into a workbook (python3-xlwt) and returns the cells as the
// spreadsheet program shows them (LibreOffice converting the workbook to text "as shown"); Ok false when a step
// fails. Everything it writes stays in a temporary folder of its own.
QStringList shownBySpreadsheetProgram(const QStringList& FormatsAndValues, bool& Ok)
{
    Ok = false;
    const testing_support::TempDir dir;
    const QString book = dir.file(QStringLiteral("formats.xls"));
    bool written = false;
    runXlsReferencePython(QStringLiteral("import sys, xlwt\n"
                                         "book = xlwt.Workbook(); sheet = book.add_sheet('s')\n"
                                         "pairs = sys.argv[2:]\n"
                                         "for i in range(0, len(pairs), 2):\n"
                                         "    sheet.write(i // 2, 0, float(pairs[i + 1]),"
                                         " xlwt.easyxf(num_format_str=pairs[i]))\n"
                                         "book.save(sys.argv[1])\n"),
                          QStringList{book} + FormatsAndValues, written);
    if (!written)
        return {};
    QProcess office;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("TMPDIR"), dir.path());
    environment.insert(QStringLiteral("HOME"), dir.path());
    office.setProcessEnvironment(environment);
    const QStringList pipesBefore = xls_readers::officePipes();
    const auto removePipes = qScopeGuard([&] { xls_readers::removeLeftOfficePipes(pipesBefore); });
    office.start(QStringLiteral("soffice"),
                 {xls_readers::officeProfileArgument(dir.file(QStringLiteral("profile"))),
                  QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("--infilter=MS Excel 97"),
                  QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):124,34,76,1,,0,false,true,true,false,false,-1"),
                  QStringLiteral("--outdir"), dir.path(), book});
    if (!office.waitForFinished(60000)) {
        office.kill();
        office.waitForFinished(1000);
        return {};
    }
    // The program exits 0 even when it could not load the file: the sheet's text must be there.
    QFile text(dir.file(QStringLiteral("formats-s.csv")));
    if (!text.open(QIODevice::ReadOnly))
        return {};
    QStringList cells;
    for (const QByteArray& line : text.readAll().split('\n')) {
        QString cell = QString::fromUtf8(line).trimmed();
        if (cell.size() >= 2 && cell.startsWith(u'"') && cell.endsWith(u'"'))
            cell = cell.mid(1, cell.size() - 2);
        if (!cell.isEmpty())
            cells << cell;
    }
    Ok = true;
    return cells;
}

} // namespace

TEST(NumberFormats, AgreeWithASpreadsheetProgram)
{
    // What a spreadsheet program shows for these formats and values (LibreOffice Calc, invariant locale).
    XlsFormatSettingsScope settings(TFormatSettings::Invariant());
    struct Case {
        const char* Format;
        QVariant Value;
        const char* Shown;
    };
    const Case cases[] = {
        {"mm:ss", (30 * 60 + 5) / 86400.0, "30:05"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[h]:mm", 1.5, "36:00"},
        {"h:mm", 0.75, "18:00"},
        {"0.00E+00", 12345.678, "1.23E+04"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"0%", 0.5, "50%"},
        {"# ?/?", 1.333, "1 1/3"},
        {"(#,##0_);(#,##0)", -3, "(3)"},
        {"0.000", 2.0 / 3.0, "0.667"},
        {"mmm-yy", QDate(2024, 2, 29), "Feb-24"},
        {"dd.mm.yyyy hh:mm", QDateTime(QDate(2024, 2, 29), QTime(13, 5)), "29.02.2024 13:05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCellValueText(c.Value, 0, QString::fromUtf8(c.Format)), QString::fromUtf8(c.Shown))
            << c.Format;
    // "mm:ss" is built-in format 45.
    EXPECT_EQ(FormatCellValueText((30 * 60 + 5) / 86400.0, 45, QString()), QStringLiteral("30:05"));

    // The same cells written to a workbook and shown by the spreadsheet program itself.
    QStringList formatsAndValues;
    for (const Case& c : cases) {
        double serial = 0;
        if (c.Value.typeId() == QMetaType::QDate)
            serial = QDate(1899, 12, 30).daysTo(c.Value.toDate());
        else if (c.Value.typeId() == QMetaType::QDateTime)
            serial = QDate(1899, 12, 30).daysTo(c.Value.toDateTime().date()) +
                     c.Value.toDateTime().time().msecsSinceStartOfDay() / 86400000.0;
        else
            serial = c.Value.toDouble();
        formatsAndValues << QString::fromUtf8(c.Format) << QString::number(serial, 'g', 17);
    }
    bool ok = false;
    const QStringList shown = shownBySpreadsheetProgram(formatsAndValues, ok);
    ASSERT_TRUE(ok) << "writing the workbook or converting it failed";
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(FormatCellValueText(cases[i].Value, 0, QString::fromUtf8(cases[i].Format)), shown[i])
            << cases[i].Format;
}

TEST(NumberFormats, ValuesOfEveryKind)
{
    XlsFormatSettingsScope settings(TFormatSettings::Invariant());
    XlsCodePageScope page(1254);
    EXPECT_EQ(FormatCellValueText(QVariant(), 0, QString()), QString());
    EXPECT_EQ(FormatCellValueText(QVariant::fromValue(nullptr), 0, QString()), QString());
    EXPECT_EQ(FormatCellValueText(QStringLiteral("metin"), 2, QString()), QStringLiteral("metin"));
    EXPECT_EQ(FormatCellValueText(QByteArray("\xDE" "ey\x00" "x", 5), 0, QString()), QString::fromUtf8("Şey"));
    EXPECT_EQ(FormatCellValueText(true, 0, QString()), QStringLiteral("TRUE"));
    EXPECT_EQ(FormatCellValueText(false, 0, QString()), QStringLiteral("FALSE"));
    EXPECT_EQ(FormatCellValueText(2.5, 2, QString()), QStringLiteral("2.50"));
    EXPECT_EQ(FormatCellValueText(quint16(7), 1, QString()), QStringLiteral("7"));
}

TEST(NumberFormats, UnshowableDatesGiveTheirNumber)
{
    XlsFormatSettingsScope settings(TFormatSettings::Invariant());
    const QString general1e300 = FormatCellValueText(1e300, 0, QString());
    EXPECT_FALSE(general1e300.isEmpty());
    EXPECT_EQ(FormatCellValueText(1e300, 0, QStringLiteral("dd.mm.yyyy")), general1e300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(FormatCellValueText(nan, 0, QStringLiteral("dd.mm.yyyy")), FormatCellValueText(nan, 0, QString()));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatCellValueText(inf, 14, QString()), FormatCellValueText(inf, 0, QString()));
}

TEST(NumberFormats, FractionsAndColourSections)
{
    EXPECT_EQ(FractionText(QStringLiteral("?"), 0.333), QStringLiteral("1/3"));
    EXPECT_EQ(FractionText(QStringLiteral("8"), 0.333), QStringLiteral("3/8"));
    EXPECT_EQ(FractionText(QStringLiteral("??"), 0.5), QStringLiteral("1/2"));
    EXPECT_EQ(FractionText(QStringLiteral("?"), 0.01), QString());
    XlsFormatSettingsScope settings(TFormatSettings::Invariant());
    EXPECT_EQ(FormatDateValue(1.5, QStringLiteral("[h]:mm")), QStringLiteral("36:00"));
    EXPECT_EQ(FormatNumberValue(-2, QStringLiteral("0;[Red]-0")), QStringLiteral("-2"));
}

TEST(NumberFormats, LocalCurrencyFromTheTurkishLocale)
{
    XlsFormatSettingsScope settings(TFormatSettings::Turkish());
    EXPECT_EQ(LocalCurrencyFormat(7), QStringLiteral("#,##0.00 \"TL\"_;-#,##0.00 \"TL\""));
    EXPECT_EQ(LocalCurrencyFormat(5), QStringLiteral("#,##0 \"TL\"_;-#,##0 \"TL\""));
    EXPECT_EQ(FormatCellValueText(-1234.5, 7, QString()), QStringLiteral("-1.234,50 TL"));
    EXPECT_EQ(FormatCellValueText(QDate(2024, 2, 29), 14, QString()), QStringLiteral("29.02.2024"));
}
