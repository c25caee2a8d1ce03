// What the spreadsheet import puts into each kind of field for each kind of cell: numbers, dates and times from
// the cells' values, texts in number and date columns in the program's own way of writing them, and the cells
// that do not fit their column. The import itself, through the office, is in office/SpreadsheetImportTest.cpp.

#include "SpreadsheetImport.h"

#include "ADConnection.h"
#include "ADQuery.h"
#include "Bcd.h"
#include "FieldKinds.h"
#include "FirebirdFixture.h"
#include "FormatSettings.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "QoExcel.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QHash>

#include <gtest/gtest.h>

#include <optional>

using qo::grid::ImportCellFor;
using qo::grid::ImportedCell;
using qo::grid::LocalNumberText;

namespace {

TQoExcelCell number(double Value)
{
    return {TQoExcelCell::ckNumber, Value, {}};
}

TQoExcelCell text(const char* Text)
{
    return {TQoExcelCell::ckText, 0, QString::fromUtf8(Text)};
}

TQoExcelCell held(TQoExcelCell::TKind Kind, double Value = 0)
{
    return {Kind, Value, {}};
}

// What the import does, as a text: "keep", "mismatch", a field value of its kind, or 'text' for the text
// conversion.
QString outcome(const ImportedCell& Cell)
{
    if (Cell.Action == ImportedCell::Keep)
        return QStringLiteral("keep");
    if (Cell.Action == ImportedCell::Mismatch)
        return QStringLiteral("mismatch");
    const QVariant& v = Cell.Value;
    if (v.metaType() == QMetaType::fromType<TBcd>())
        return v.value<TBcd>().ToString(u'.');
    switch (v.typeId()) {
    case QMetaType::QString:
        return u'\'' + v.toString() + u'\'';
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return v.toString();
    }
}

struct ImportFields {
    ImportFields()
    {
        tutar.SetSize(2);
        tutar.SetPrecision(15);
        kucukTutar.SetSize(2);
        kucukTutar.SetPrecision(6);
        kod.SetSize(5);
    }
    TIntegerField adet;
    TSmallintField kisa;
    TLargeintField buyuk;
    TFloatField oran;
    TBCDField tutar;
    TFMTBCDField kucukTutar;
    TDateField tarih;
    TTimeField saat;
    TDateTimeField zaman;
    TBooleanField evet;
    TStringField kod;
    TMemoField notu;
    TField* byName(const char* Name)
    {
        const QHash<QString, TField*> fields{{"adet", &adet},   {"kisa", &kisa},   {"buyuk", &buyuk},       {"oran", &oran},
                                             {"tutar", &tutar}, {"kucukTutar", &kucukTutar}, {"tarih", &tarih},
                                             {"saat", &saat},   {"zaman", &zaman},       {"evet", &evet},
                                             {"kod", &kod},     {"notu", &notu}};
        return fields.value(QString::fromLatin1(Name));
    }
};

struct CellCase {
    const char* name;
    TQoExcelCell cell;
    const char* shown;
    const char* field;
    const char* expected;
};

} // namespace

TEST(SpreadsheetImportCell, NumbersDatesAndTimesComeFromTheValuesAndMisfitsAreRefused)
{
    testing_support::pinTurkishFormatSettings();
    ImportFields f;
    const CellCase cases[] = {
        // A thousands format shows 12345 as "12.345" or "12,345": the value counts, not the text.
        {"integer from a grouped number", number(12345), "12.345", "adet", "12345"},
        {"negative integer", number(-7), "-7", "adet", "-7"},
        {"integer from a fraction", number(12.5), "12,5", "adet", "mismatch"},
        {"integer text grouped", text("1.234"), "1.234", "adet", "1234"},
        {"integer text with zero decimals", text("12,00"), "12,00", "adet", "12"},
        {"integer text with decimals", text("12,5"), "12,5", "adet", "mismatch"},
        {"integer from a word", text("üç"), "üç", "adet", "mismatch"},
        {"integer from a date", held(TQoExcelCell::ckDate, 45366), "15.03.2024", "adet", "mismatch"},
        {"integer from an error", held(TQoExcelCell::ckError), "#DIV/0!", "adet", "mismatch"},
        {"empty cell", held(TQoExcelCell::ckEmpty), "", "adet", "keep"},
        {"blank text", text("  "), "  ", "adet", "keep"},
        // An INTEGER or SMALLINT column takes only its range.
        {"largest integer", number(2147483647), "2147483647", "adet", "2147483647"},
        {"integer past an INTEGER column", number(3000000000.0), "3.000.000.000", "adet", "mismatch"},
        {"integer text past an INTEGER column", text("-2.147.483.649"), "-2.147.483.649", "adet", "mismatch"},
        {"smallest small integer", number(-32768), "-32768", "kisa", "-32768"},
        {"integer past a SMALLINT column", number(40000), "40000", "kisa", "mismatch"},
        {"integer text past a SMALLINT column", text("32.768"), "32.768", "kisa", "mismatch"},
        {"large integer", number(9007199254740992.0), "9007199254740992", "buyuk", "9007199254740992"},
        {"integer past 64 bits", number(1e19), "1E+19", "buyuk", "mismatch"},
        {"float from a value shown in English", number(0.25), "0.25", "oran", "0.25"},
        {"float text in the program's way", text("0,25"), "0,25", "oran", "0.25"},
        {"float text with a point", text("0.25"), "0.25", "oran", "mismatch"},
        {"float text grouped", text("1.234,5"), "1.234,5", "oran", "1234.5"},
        {"decimal from a grouped number", number(12345), "12,345", "tutar", "12345.00"},
        {"money shown in Turkish", number(1234.5), "1.234,50 TL", "tutar", "1234.50"},
        {"negative money", number(-1234567.89), "-1.234.567,89", "tutar", "-1234567.89"},
        {"decimal rounded to its decimals", number(0.125), "0,13", "tutar", "0.13"},
        {"decimal text", text("-42,75"), "-42,75", "tutar", "-42.75"},
        {"decimal text as money", text("1.234,50 TL"), "1.234,50 TL", "tutar", "mismatch"},
        {"decimal past its precision", number(12345.67), "12.345,67", "kucukTutar", "mismatch"},
        {"decimal within its precision", number(9999.99), "9.999,99", "kucukTutar", "9999.99"},
        {"date", held(TQoExcelCell::ckDate, 45366), "03/15/2024", "tarih", "2024-03-15 00:00:00"},
        {"date from a date and time", held(TQoExcelCell::ckDateTime, 45366.5), "15.03.2024 12:00", "tarih",
         "2024-03-15 12:00:00"},
        {"date from a time", held(TQoExcelCell::ckTime, 0.5), "12:00", "tarih", "mismatch"},
        {"date from a plain number", number(45366), "45366", "tarih", "mismatch"},
        {"date text in the program's way", text("15.03.2024"), "15.03.2024", "tarih", "2024-03-15 00:00:00"},
        {"date from a word", text("dün"), "dün", "tarih", "mismatch"},
        {"time", held(TQoExcelCell::ckTime, 0.5208333333333334), "12:30", "saat", "1899-12-30 12:30:00"},
        {"time from a date", held(TQoExcelCell::ckDate, 45366), "15.03.2024", "saat", "mismatch"},
        {"date and time", held(TQoExcelCell::ckDateTime, 45366.520833333336), "15.03.2024 12:30", "zaman",
         "2024-03-15 12:30:00"},
        {"date into a date and time", held(TQoExcelCell::ckDate, 45366), "15.03.2024", "zaman",
         "2024-03-15 00:00:00"},
        {"true", number(1), "TRUE", "evet", "true"},
        {"false", number(0), "FALSE", "evet", "false"},
        {"boolean text", text("Evet"), "Evet", "evet", "'Evet'"},
        {"boolean from a date", held(TQoExcelCell::ckDate, 45366), "15.03.2024", "evet", "mismatch"},
        // Text columns take the cell as shown: a code keeps its leading zeros.
        {"code as shown", number(123), "00123", "kod", "'00123'"},
        {"text longer than the column", text("123456"), "123456", "kod", "mismatch"},
        {"blank text column", text(" "), " ", "kod", "keep"},
        {"error into a memo", held(TQoExcelCell::ckError), "#DIV/0!", "notu", "'#DIV/0!'"},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(ImportCellFor(c.cell, QString::fromUtf8(c.shown), f.byName(c.field))),
                  QString::fromUtf8(c.expected));
    }
}

TEST(SpreadsheetImportCell, TextNumbersFollowTheProgramsSeparators)
{
    const TFormatSettings saved = FormatSettings;
    struct Case {
        const char* text;
        std::optional<const char*> turkish, invariant;
    };
    const Case cases[] = {
        {"1.234.567,89", "1234567.89", std::nullopt},
        {"1,234,567.89", std::nullopt, "1234567.89"},
        {"12.345", "12345", "12.345"},
        {"12,345", "12.345", "12345"},
        {"12.5", std::nullopt, "12.5"},
        {"12,5", "12.5", std::nullopt},
        {"-0,25", "-0.25", std::nullopt},
        {"+7", "7", "7"},
        {",5", ".5", std::nullopt},
        {"1.23", std::nullopt, "1.23"},
        {"1234.567", std::nullopt, "1234.567"},
        {"1..234", std::nullopt, std::nullopt},
        {"1 234", std::nullopt, std::nullopt},
        {" 42 ", "42", "42"},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FormatSettings = TFormatSettings::Turkish();
        EXPECT_EQ(LocalNumberText(QString::fromUtf8(c.text)),
                  c.turkish ? std::optional<QString>(QString::fromLatin1(*c.turkish)) : std::nullopt);
        FormatSettings = TFormatSettings::Invariant();
        EXPECT_EQ(LocalNumberText(QString::fromUtf8(c.text)),
                  c.invariant ? std::optional<QString>(QString::fromLatin1(*c.invariant)) : std::nullopt);
    }
    FormatSettings = saved;
}

TEST(SpreadsheetImportCell, ACellItsColumnWouldNotGetWholeIsFoundBeforeWritingOnEveryKindOfDataset)
{
    testing_support::TempDir dir;
    const QString file = dir.file(QStringLiteral("t.fdb"));
    testing_support::createFirebirdDatabase(
        file, {QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, W VARCHAR(20), U VARCHAR(20) CHARACTER SET UTF8)")});
    // The Firebird query and the AnyDAC-style query, each through a WIN1254 and a UTF8 connection.
    const QString select = QStringLiteral("SELECT ID, W, U FROM T");
    const struct {
        const char* charset;
        const char* column;
        const char16_t* shown;
        const char16_t* lacking; // nullptr: the cell fits
    } cases[] = {
        {"WIN1254", "W", u"1.234,50 ₺", u"₺"},  {"WIN1254", "U", u"yedek\u0081", u"\u0081"},
        {"WIN1254", "U", u"ağı", nullptr},      {"UTF8", "U", u"a\xD83D" u"b", u"\xD83D"},
        {"UTF8", "W", u"a😀b", u"😀"},            {"UTF8", "U", u"a😀b\u0081", nullptr},
    };
    for (const auto& c : cases) {
        const QString charset = QLatin1String(c.charset);
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(charset, QLatin1String(c.column), QString::fromUtf16(c.shown)).toStdString());
        testing_support::FirebirdConnection ib(file, charset);
        TIBQuery ibQuery;
        ibQuery.SetDatabase(ib.database.get());
        ibQuery.SQL().SetText(select);
        ibQuery.Open();
        TADConnection ad;
        ad.Params().SetText(QStringLiteral("DriverID=IB\nDatabase=%1\nUser_Name=SYSDBA\nPassword=masterkey\nCharacterSet=%2")
                                .arg(file, charset));
        TADQuery adQuery;
        adQuery.SetConnection(&ad);
        adQuery.SQL().SetText(select);
        adQuery.Open();
        for (TDataSet* data : {static_cast<TDataSet*>(&ibQuery), static_cast<TDataSet*>(&adQuery)}) {
            const QString shown = QString::fromUtf16(c.shown);
            const ImportedCell cell = ImportCellFor(text(""), shown, data->FieldByName(QLatin1String(c.column)));
            if (!c.lacking) {
                EXPECT_EQ(outcome(cell), u'\'' + shown + u'\'') << data->metaObject()->className();
                continue;
            }
            EXPECT_EQ(outcome(cell), QStringLiteral("mismatch")) << data->metaObject()->className();
            EXPECT_EQ(cell.Lacking, QString::fromUtf16(c.lacking)) << data->metaObject()->className();
        }
    }
}
