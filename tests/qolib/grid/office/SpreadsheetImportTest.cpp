// The option form's spreadsheet import into a grid over an embedded Firebird table (a read-only column, a
// calculated field, a column with a default): the import list, the panel, the settings it keeps, the rows it
// posts (read back from a second connection) and its messages. The sheets are made by the office from CSV text.

#include "OfficeFixture.h"

#include "K_QoRxDBGridGenelU.h"

#include "Buttons.h"
#include "CheckBox.h"
#include "ComboEdit.h"
#include "DataSource.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FileDialogSupport.h"
#include "FirebirdFixture.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "IBDatabase.h"
#include "IBQuery.h"
#include "Menus.h"
#include "ModalFormWatch.h"
#include "Panel.h"
#include "QORXDBGrid.h"
#include "QoGenelU.h"
#include "ScopedDialogSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

using office_tests::OfficeFixture;

namespace {

// A table of the import's tests: its name (its generator is GEN_ and the name, its key ID), its other columns'
// definitions, the grid's columns after ID (field, title), whether the grid shows the calculated ETIKET after
// its first column, and the text of one stored row as an SQL expression.
struct ImportTable {
    QString name;
    QStringList definitions;
    QList<std::pair<QString, QString>> columns;
    bool label = false;
    QString rowText;
};

// YEDEK: ADI, TUTAR NUMERIC(15,2) and NOTU with a default; ADI is unique.
ImportTable yedekTable()
{
    return {QStringLiteral("YEDEK"),
            {QStringLiteral("ADI VARCHAR(60) UNIQUE"), QStringLiteral("TUTAR NUMERIC(15,2)"),
             QStringLiteral("NOTU VARCHAR(40) DEFAULT 'varsayılan'")},
            {{QStringLiteral("ADI"), QStringLiteral("Yedekleme Adı")},
             {QStringLiteral("TUTAR"), QStringLiteral("Tutar")},
             {QStringLiteral("NOTU"), QStringLiteral("Not")}},
            true,
            QStringLiteral("ADI || '|' || COALESCE(CAST(TUTAR AS VARCHAR(20)), '') || '|' || COALESCE(NOTU, '')")};
}

// TUTARLAR: a column of every kind that takes numbers, dates and times, and two texts.
ImportTable amountsTable()
{
    const QList<std::pair<QString, QString>> columns{
        {QStringLiteral("ADET INTEGER"), QStringLiteral("CAST(ADET AS VARCHAR(20))")},
        {QStringLiteral("TUTAR NUMERIC(15,2)"), QStringLiteral("CAST(TUTAR AS VARCHAR(20))")},
        {QStringLiteral("ORAN DOUBLE PRECISION"), QStringLiteral("CAST(CAST(ORAN AS NUMERIC(18,4)) AS VARCHAR(24))")},
        {QStringLiteral("PARA NUMERIC(18,2)"), QStringLiteral("CAST(PARA AS VARCHAR(24))")},
        {QStringLiteral("TARIH DATE"), QStringLiteral("CAST(TARIH AS VARCHAR(12))")},
        {QStringLiteral("SAAT TIME"), QStringLiteral("CAST(SAAT AS VARCHAR(16))")},
        {QStringLiteral("ZAMAN TIMESTAMP"), QStringLiteral("CAST(ZAMAN AS VARCHAR(30))")},
        {QStringLiteral("KOD VARCHAR(10)"), QStringLiteral("KOD")},
        {QStringLiteral("GOSTERIM VARCHAR(20)"), QStringLiteral("GOSTERIM")},
    };
    ImportTable table{QStringLiteral("TUTARLAR"), {}, {}, false, {}};
    QStringList parts;
    for (const auto& [definition, text] : columns) {
        table.definitions << definition;
        const QString field = definition.section(u' ', 0, 0);
        table.columns.append({field, field.left(1) + field.mid(1).toLower()});
        parts << QStringLiteral("COALESCE(%1, '')").arg(text);
    }
    table.rowText = parts.join(QStringLiteral(" || '|' || "));
    return table;
}

// A grid over Table: the key ID filled by a generator in a read-only column, then Table's columns (and the
// calculated ETIKET, when it has one, after the first of them).
struct ImportGrid {
    explicit ImportGrid(const QString& Folder, const ImportTable& Table = yedekTable())
        : database(Folder + QStringLiteral("/import.fdb")), table(Table)
    {
        qo::setExecutablePath(Folder + QStringLiteral("/prog/program"));
        testing_support::createFirebirdDatabase(
            database, {QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, %2)")
                           .arg(Table.name, Table.definitions.join(QStringLiteral(", "))),
                       QStringLiteral("CREATE GENERATOR GEN_") + Table.name});
        conn = std::make_unique<testing_support::FirebirdConnection>(database);
        query.SetDatabase(conn->database.get());
        query.SetTransaction(conn->transaction.get());
        QStringList fields{QStringLiteral("ID")};
        for (const auto& column : Table.columns)
            fields << column.first;
        query.SQL().SetText(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(fields.join(QStringLiteral(", ")), Table.name));
        query.GeneratorField().SetGenerator(QStringLiteral("GEN_") + Table.name);
        query.GeneratorField().SetField(QStringLiteral("ID"));
        query.Prepare();
        for (int i = 0; i < query.FieldDefs().Count(); ++i)
            query.FieldDefs().Items(i).CreateField(&query)->SetDataSet(&query);
        QList<std::pair<QString, QString>> columns{{QStringLiteral("ID"), QStringLiteral("Sıra")}};
        columns << Table.columns;
        if (Table.label) {
            auto* etiket = new TStringField(&query);
            etiket->SetFieldName(QStringLiteral("ETIKET"));
            etiket->SetFieldKind(fkCalculated);
            etiket->SetSize(80);
            etiket->SetDataSet(&query);
            const QString first = Table.columns.first().first;
            query.OnCalcFields = [etiket, first](TDataSet* ds) {
                etiket->SetAsString(ds->FieldByName(first)->AsString() + QStringLiteral(" *"));
            };
            columns.insert(2, {QStringLiteral("ETIKET"), QStringLiteral("Etiket")});
        }
        query.Open();
        source.SetDataSet(&query);

        form = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const auto& [field, title] : columns) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(field);
            column->Title()->SetCaption(title);
        }
        grid->Columns()->Items(0)->SetReadOnly(true);
        grid->SetDataSource(&source);
        grid->Loaded();
        grid->SetQoGenel1(&genel);
        options = TK_QoRxDBGridGenelF::Shared(grid);
        options->PopupGrid->SetPopupComponent(grid);
        options->PopupGridPopup(options->PopupGrid);
    }
    ~ImportGrid()
    {
        delete options;
        form.reset();
        query.Close();
        qo::setExecutablePath(QString());
    }

    // The rows in the database as the table's row texts, committed first and read through a second connection.
    QStringList storedRows()
    {
        conn->transaction->CommitRetaining();
        testing_support::FirebirdConnection second(database);
        QStringList rows;
        const int count = second.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table.name).toInt();
        for (int i = 0; i < count; ++i)
            rows << second
                        .scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID ROWS %3 TO %3")
                                    .arg(table.rowText, table.name)
                                    .arg(i + 1))
                        .toString();
        return rows;
    }

    // Runs the import of Sheet (titles on), clicking "Tamam" in the panel; whether the panel stayed open, with
    // the one message shown in Message.
    bool import(const QString& Sheet, QString& Message, bool Titles = true, int Kind = 1)
    {
        ScopedDialogSeam seam;
        bool stayed = false;
        testing_support::ModalFormWatch watch(
            [&](QWidget* form) {
                options->FilenameEditExcel->setText(Sheet);
                options->SetRadioGroupExcelTypeItemIndex(Kind);
                options->CheckBASLIK->SetChecked(Titles);
                options->sBitBtnQO6->click();
                // A panel that closes has its dialog's modal result set.
                auto* dialog = qobject_cast<TForm*>(form);
                stayed = dialog && dialog->ModalResult() == mrNone;
                if (stayed)
                    options->sBitBtnQO3->click();
            },
            600000);
        options->ExceldenAktar1Click(options->ExceldenAktar1);
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(seam.requests.size(), 1) << seam.texts().join(u'\n').toStdString();
        Message = seam.texts().value(0);
        return stayed;
    }

    QString database;
    ImportTable table;
    TQoGenelCmp genel;
    std::unique_ptr<testing_support::FirebirdConnection> conn;
    TIBQuery query;
    TDataSource source;
    std::unique_ptr<TForm> form;
    TQORXDBGrid* grid = nullptr;
    TK_QoRxDBGridGenelF* options = nullptr;
};

} // namespace

class SpreadsheetImport : public OfficeFixture {};

TEST_F(SpreadsheetImport, TheListNamesTheImportableColumnsInOrder)
{
    ImportGrid g(dir.path());
    EXPECT_TRUE(g.options->ExceldenAktar1->Visible());
    ScopedDialogSeam seam;
    testing_support::ModalFormWatch watch([&](QWidget*) { g.options->sBitBtnQO3->click(); });
    g.options->ExceldenAktar1Click(g.options->ExceldenAktar1);
    EXPECT_TRUE(watch.answered());
    QStringList lines;
    for (int i = 0; i < g.options->ListBoxAktarimList->count(); ++i)
        lines << g.options->ListBoxAktarimList->item(i)->text();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("A-) Yedekleme Adı"), QStringLiteral("B-) Tutar"),
                                  QStringLiteral("C-) Not")}));
    EXPECT_TRUE(seam.requests.isEmpty());

    // Without an importable column: no menu item, and the panel refuses to open.
    for (int i = 0; i < g.grid->Columns()->Count(); ++i)
        g.grid->Columns()->Items(i)->SetReadOnly(true);
    g.options->PopupGridPopup(g.options->PopupGrid);
    EXPECT_FALSE(g.options->ExceldenAktar1->Visible());
    g.options->ExceldenAktar1Click(g.options->ExceldenAktar1);
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("Aktarılacak alan bulunamadı.")});
}

// One import per case, each a test of its own (an import starts the office; all of them in one test outlasted
// ctest's limit on two loaded cores). The sheets are made once for all cases, by one office run.
struct ImportCase {
    const char* name;
    QByteArray csv; // empty: no file
    bool titles;
    int kind;
    QStringList rows;
    QString first; // the message begins with
    QString last;  // and ends with
    bool panelStays;
    QString says = {}; // and holds
    ImportTable (*table)() = yedekTable;
};

void PrintTo(const ImportCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

// A cell that does not fit its column, and a row the database refuses, leave nothing of the import behind.
QList<ImportCase> importCases()
{
    const QByteArray header = "Ad,Tutar,Not\n";
    const QString done = QStringLiteral("İşlem tamamlandı.");
    const QString failed = QStringLiteral("Programda bir hatayla karşılaşıldı!..");
    const QByteArray longName(61, 'x');
    return {
        {"three_rows", header + "Yedek A,150,not a\nYedek B,20,\nYedek C,3,not c\n", true, 1,
         {QStringLiteral("Yedek A|150.00|not a"), QStringLiteral("Yedek B|20.00|varsayılan"),
          QStringLiteral("Yedek C|3.00|not c")},
         done, done, false},
        {"no_file", QByteArray(), true, 1, {}, QStringLiteral("Lütfen excel dosyası seçiniz."),
         QStringLiteral("Lütfen excel dosyası seçiniz."), true},
        {"titles_read_as_data", header + "Yedek A,150,not a\n", false, 1, {}, failed,
         QStringLiteral("Satır : 1 - Sütun : 2"), true,
         QStringLiteral("B1 hücresindeki \"Tutar\" değeri \"Tutar\" sütununa uymuyor.")},
        {"an_error_in_the_third_row", header + "Yedek A,1,x\nYedek B,2,y\nYedek C,üç,z\n", true, 1, {}, failed,
         QStringLiteral("Satır : 4 - Sütun : 2"), true,
         QStringLiteral("B4 hücresindeki \"üç\" değeri \"Tutar\" sütununa uymuyor.")},
        {"a_text_longer_than_its_column", header + "Yedek A,1,x\n" + longName + ",2,y\n", true, 1, {}, failed,
         QStringLiteral("Satır : 3 - Sütun : 1"), true,
         QStringLiteral("A3 hücresindeki \"%1\" değeri \"Yedekleme Adı\" sütununa uymuyor.")
             .arg(QString::fromLatin1(longName))},
        {"a_row_the_database_refuses", header + "Yedek A,1,x\nYedek B,2,y\nYedek A,3,z\n", true, 1, {}, failed,
         QStringLiteral("Satır : 4 - Sütun : 0"), true, QStringLiteral("UNIQUE")},
        {"an_integer_too_big_for_its_column", "Adet,Tutar\n5,1\n3000000000,2\n", true, 1, {}, failed,
         QStringLiteral("Satır : 3 - Sütun : 1"), true,
         QStringLiteral("A3 hücresindeki \"3000000000\" değeri \"Adet\" sütununa uymuyor."), amountsTable},
        // A character the database's code page lacks would arrive as "?": the cell does not fit its column.
        {"a_character_the_database_cannot_hold", header + "Yedek A,1,x\nYedek B,2,\"1.234,50 ₺\"\n", true, 1, {},
         failed, QStringLiteral("Satır : 3 - Sütun : 3"), true,
         QStringLiteral("C3 hücresindeki \"1.234,50 ₺\" değeri \"Not\" sütununa uymuyor. \"₺\" karakteri "
                        "veritabanına kaydedilemez.")},
        {"an_emoji_the_database_cannot_hold", header + "yedek 😀 tamam,1,x\n", true, 1, {}, failed,
         QStringLiteral("Satır : 2 - Sütun : 1"), true,
         QStringLiteral("A2 hücresindeki \"yedek 😀 tamam\" değeri \"Yedekleme Adı\" sütununa uymuyor. \"😀\" "
                        "karakteri veritabanına kaydedilemez.")},
        {"titles_only", header, true, 1, {}, done, done, false},
        {"the_other_kind", header + "Yedek A,1,x\n", true, 0, {}, failed, QStringLiteral("Satır : 0 - Sütun : 0"),
         true, QStringLiteral("Sınıf kayıtlı değil: Excel.Application")},
    };
}

class SpreadsheetImportRows : public SpreadsheetImport, public ::testing::WithParamInterface<ImportCase> {
protected:
    // Comma separated, double quotes, UTF-8, from the first line: every case's sheet, by case name.
    static void SetUpTestSuite()
    {
        FSheetDir = std::make_unique<testing_support::TempDir>();
        QStringList csvs;
        for (const ImportCase& c : importCases()) {
            if (c.csv.isEmpty())
                continue;
            csvs << FSheetDir->file(QString::fromLatin1(c.name) + QStringLiteral(".csv"));
            testing_support::writeBytes(csvs.last(), c.csv);
        }
        const QHash<QString, QString> made = office_checks::convertAll(csvs, QStringLiteral("xlsx"), FSheetDir->path(),
                                                                       QStringLiteral("CSV:44,34,76,1"));
        for (const QString& csv : csvs)
            FSheets.insert(QFileInfo(csv).completeBaseName(), made.value(csv));
    }
    static void TearDownTestSuite()
    {
        FSheets.clear();
        FSheetDir.reset();
    }

    static std::unique_ptr<testing_support::TempDir> FSheetDir;
    static QHash<QString, QString> FSheets;
};

std::unique_ptr<testing_support::TempDir> SpreadsheetImportRows::FSheetDir;
QHash<QString, QString> SpreadsheetImportRows::FSheets;

TEST_P(SpreadsheetImportRows, ImportsRowsByPositionAndReportsWhereAnErrorStopsIt)
{
    const ImportCase& c = GetParam();
    testing_support::TempDir caseDir;
    ImportGrid g(caseDir.path(), c.table());
    QString sheet = file(QStringLiteral("yok.xlsx"));
    if (!c.csv.isEmpty()) {
        sheet = FSheets.value(QString::fromLatin1(c.name));
        ASSERT_FALSE(sheet.isEmpty()) << "the office made no sheet of " << c.name;
    }
    QString message;
    EXPECT_EQ(g.import(sheet, message, c.titles, c.kind), c.panelStays);
    EXPECT_TRUE(message.startsWith(c.first)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(c.last)) << message.toStdString();
    EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
    EXPECT_EQ(g.storedRows(), c.rows);
    // Neither does the grid's dataset keep a row of a failed import.
    EXPECT_EQ(g.query.State(), dsBrowse);
    EXPECT_EQ(g.query.RecordCount(), c.rows.size());
    EXPECT_FALSE(g.options->QoExcel1->Active());

    const QString settings = QString::fromUtf8(
        testing_support::readBytes(g.genel.IniDizini() + QStringLiteral("GlbGridSettings.ini")));
    EXPECT_TRUE(settings.contains(QStringLiteral("EXCELDEN_AKTARIM_TURU=%1").arg(c.kind))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU=%1").arg(c.titles ? 1 : 0)))
        << settings.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpreadsheetImportRows, ::testing::ValuesIn(importCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& Info) { return std::string(Info.param.name); });

// The office's locale and the program's separators as a Turkish and as a C locale have them.
struct LocaleCase {
    const char* name;
    const char* officeLocale;
    TFormatSettings settings;
    // How the office shows 1234.5 under "#,##0.00" and -0.5 under "0%".
    const char* shownAmount;
    const char* shownPercent;
};

void PrintTo(const LocaleCase& Case, std::ostream* Out)
{
    *Out << Case.name;
}

class SpreadsheetImportLocales : public SpreadsheetImport, public ::testing::WithParamInterface<LocaleCase> {
protected:
    // The workbook of every locale, written once by an independent writer.
    static void SetUpTestSuite()
    {
        FSheetDir = std::make_unique<testing_support::TempDir>();
        FSheet = FSheetDir->file(QStringLiteral("tutarlar.xls"));
        bool ok = false;
        xls_readers::runReader(QStringLiteral("/usr/bin/python3"),
                               {QString::fromUtf8(QO_XLS_FIXTURES) + QStringLiteral("/import_book.py"), FSheet}, 60000,
                               ok);
        if (!ok)
            FSheet.clear();
    }
    static void TearDownTestSuite() { FSheetDir.reset(); }
    void TearDown() override
    {
        testing_support::pinTurkishFormatSettings();
        SpreadsheetImport::TearDown();
    }

    static std::unique_ptr<testing_support::TempDir> FSheetDir;
    static QString FSheet;
};

std::unique_ptr<testing_support::TempDir> SpreadsheetImportLocales::FSheetDir;
QString SpreadsheetImportLocales::FSheet;

// Numbers under thousands, decimal, money and percent formats, negative numbers, dates, times and date-times
// arrive as the cells hold them, whatever the office shows: only the text column takes what is shown.
TEST_P(SpreadsheetImportLocales, NumbersDatesAndTimesArriveAsTheCellsHoldThem)
{
    const LocaleCase& c = GetParam();
    ASSERT_FALSE(FSheet.isEmpty()) << "xlwt wrote no workbook";
    FormatSettings = c.settings;
    qo::OfficeBridge::setOfficeLocaleForTests(QString::fromLatin1(c.officeLocale));
    ImportGrid g(dir.path(), amountsTable());
    QString message;
    EXPECT_FALSE(g.import(FSheet, message));
    EXPECT_EQ(message, QStringLiteral("İşlem tamamlandı."));
    EXPECT_EQ(g.storedRows(),
              (QStringList{QStringLiteral("12345|12345.00|0.2500|1234.50|2024-03-15|12:30:00.0000|"
                                          "2024-03-15 12:30:45.0000|00042|%1")
                               .arg(QString::fromUtf8(c.shownAmount)),
                           QStringLiteral("-7|-1234567.89|-0.1250|-42.75|2024-02-29|23:59:59.0000|"
                                          "1999-12-31 23:59:00.0000|00123|%1")
                               .arg(QString::fromUtf8(c.shownPercent)),
                           QStringLiteral("1000000|0.50|1234567.8910|0.00||||x|")}));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, SpreadsheetImportLocales,
    ::testing::Values(LocaleCase{"turkish", "tr-TR", TFormatSettings::Turkish(), "1.234,50", "-%50"},
                      LocaleCase{"c_locale", "en-US", TFormatSettings::Invariant(), "1,234.50", "-50%"}),
    [](const ::testing::TestParamInfo<LocaleCase>& Info) { return std::string(Info.param.name); });

TEST_F(SpreadsheetImport, ThePanelOpensWithTheStoredChoices)
{
    ImportGrid g(dir.path());
    {
        TMemIniFile ini(g.genel.IniDizini() + QStringLiteral("GlbGridSettings.ini"));
        ini.WriteInteger(QString(), QStringLiteral("EXCELDEN_AKTARIM_TURU"), 1);
        ini.WriteBool(QString(), QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU"), false);
        ini.UpdateFile();
    }
    g.options->GlobalIni.reset();
    g.options->FilenameEditExcel->setText(QStringLiteral("eski.xlsx"));
    g.options->SpinEditExcelPage->setValue(7);
    testing_support::ModalFormWatch watch([&](QWidget*) {
        EXPECT_TRUE(g.options->FilenameEditExcel->text().isEmpty());
        EXPECT_EQ(g.options->SpinEditExcelPage->value(), 1);
        EXPECT_TRUE(g.options->RadioExcelTypeOO->isChecked());
        EXPECT_EQ(g.options->QoExcel1->ExcelTuru(), OOExcel);
        EXPECT_FALSE(g.options->CheckBASLIK->Checked());
        g.options->sBitBtnQO3->click();
    });
    g.options->ExceldenAktar1Click(g.options->ExceldenAktar1);
    EXPECT_TRUE(watch.answered());
    EXPECT_FALSE(g.options->PanelExceldenAktar->isVisible());
}

TEST_F(SpreadsheetImport, TheFileButtonChoosesTheSheetThroughTheOpenDialog)
{
    ImportGrid g(dir.path());
    QDir().mkpath(file(QStringLiteral("sayfalar")));
    const QString chosen = file(QStringLiteral("sayfalar/Şube listesi.ods"));
    testing_support::writeBytes(chosen, "x");
    struct Step {
        const char* name;
        bool accept;
        QString shown; // the name field's text afterwards
    };
    const Step steps[] = {
        {"a chosen file", true, chosen},
        {"cancelled", false, chosen},
    };
    testing_support::ModalFormWatch panel([&](QWidget*) {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            QStringList filters;
            QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
            testing_support::ModalFormWatch dialog(
                [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                [&](QWidget* D) {
                    auto* fileDialog = qobject_cast<QFileDialog*>(D);
                    filters = fileDialog->nameFilters();
                    mode = fileDialog->acceptMode();
                    if (s.accept)
                        testing_support::typeFileNameAndAccept(*fileDialog, chosen);
                    else
                        fileDialog->reject();
                },
                20000);
            QTest::mouseClick(g.options->FilenameEditExcel->Button(), Qt::LeftButton);
            EXPECT_TRUE(dialog.answered());
            EXPECT_EQ(mode, QFileDialog::AcceptOpen);
            EXPECT_EQ(filters, (QStringList{QStringLiteral("Excel Dosyaları (*.xls *.xlsx *.ods)"),
                                            QStringLiteral("All files (*.*)")}));
            EXPECT_EQ(g.options->FilenameEditExcel->text(), s.shown);
        }
        g.options->sBitBtnQO3->click();
    });
    g.options->ExceldenAktar1Click(g.options->ExceldenAktar1);
    EXPECT_TRUE(panel.answered());
}
