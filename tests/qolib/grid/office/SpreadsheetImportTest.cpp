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

// A grid over the table YEDEK: ID (filled by a generator, read-only column), ADI, TUTAR NUMERIC(15,2), the
// calculated ETIKET and NOTU with a default.
struct ImportGrid {
    explicit ImportGrid(const QString& Folder)
        : database(Folder + QStringLiteral("/import.fdb"))
    {
        qo::setExecutablePath(Folder + QStringLiteral("/prog/program"));
        testing_support::createFirebirdDatabase(
            database, {QStringLiteral("CREATE TABLE YEDEK (ID INTEGER NOT NULL PRIMARY KEY, ADI VARCHAR(60), "
                                      "TUTAR NUMERIC(15,2), NOTU VARCHAR(40) DEFAULT 'varsayılan')"),
                       QStringLiteral("CREATE GENERATOR GEN_YEDEK")});
        conn = std::make_unique<testing_support::FirebirdConnection>(database);
        query.SetDatabase(conn->database.get());
        query.SetTransaction(conn->transaction.get());
        query.SQL().SetText(QStringLiteral("SELECT ID, ADI, TUTAR, NOTU FROM YEDEK ORDER BY ID"));
        query.GeneratorField().SetGenerator(QStringLiteral("GEN_YEDEK"));
        query.GeneratorField().SetField(QStringLiteral("ID"));
        query.Prepare();
        for (int i = 0; i < query.FieldDefs().Count(); ++i)
            query.FieldDefs().Items(i).CreateField(&query)->SetDataSet(&query);
        auto* etiket = new TStringField(&query);
        etiket->SetFieldName(QStringLiteral("ETIKET"));
        etiket->SetFieldKind(fkCalculated);
        etiket->SetSize(80);
        etiket->SetDataSet(&query);
        query.OnCalcFields = [etiket](TDataSet* ds) {
            etiket->SetAsString(ds->FieldByName(QStringLiteral("ADI"))->AsString() + QStringLiteral(" *"));
        };
        query.Open();
        source.SetDataSet(&query);

        form = std::make_unique<TForm>();
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const auto& [field, title] : {std::pair{"ID", "Sıra"}, std::pair{"ADI", "Yedekleme Adı"},
                                           std::pair{"ETIKET", "Etiket"}, std::pair{"TUTAR", "Tutar"},
                                           std::pair{"NOTU", "Not"}}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(field));
            column->Title()->SetCaption(QString::fromUtf8(title));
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

    // The rows in the database as "ADI|TUTAR|NOTU", committed first and read through a second connection.
    QStringList storedRows()
    {
        conn->transaction->CommitRetaining();
        testing_support::FirebirdConnection second(database);
        QStringList rows;
        const int count = second.scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEK")).toInt();
        for (int i = 0; i < count; ++i)
            rows << second
                        .scalar(QStringLiteral("SELECT ADI || '|' || COALESCE(CAST(TUTAR AS VARCHAR(20)), '') || '|' "
                                               "|| COALESCE(NOTU, '') FROM YEDEK ORDER BY ID ROWS %1 TO %1")
                                    .arg(i + 1))
                        .toString();
        return rows;
    }

    QString database;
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
};

QList<ImportCase> importCases()
{
    const QByteArray header = "Ad,Tutar,Not\n";
    const QString done = QStringLiteral("İşlem tamamlandı.");
    const QString failed = QStringLiteral("Programda bir hatayla karşılaşıldı!..");
    return {
        {"three_rows", header + "Yedek A,150,not a\nYedek B,20,\nYedek C,3,not c\n", true, 1,
         {QStringLiteral("Yedek A|150.00|not a"), QStringLiteral("Yedek B|20.00|varsayılan"),
          QStringLiteral("Yedek C|3.00|not c")},
         done, done, false},
        {"no_file", QByteArray(), true, 1, {}, QStringLiteral("Lütfen excel dosyası seçiniz."),
         QStringLiteral("Lütfen excel dosyası seçiniz."), true},
        {"titles_read_as_data", header + "Yedek A,150,not a\n", false, 1, {}, failed,
         QStringLiteral("Satır : 1 - Sütun : 2"), true},
        {"an_error_in_the_third_row", header + "Yedek A,1,x\nYedek B,2,y\nYedek C,üç,z\n", true, 1,
         {QStringLiteral("Yedek A|1.00|x"), QStringLiteral("Yedek B|2.00|y")}, failed,
         QStringLiteral("Satır : 4 - Sütun : 2"), true},
        {"titles_only", header, true, 1, {}, done, done, false},
        {"the_other_kind", header + "Yedek A,1,x\n", true, 0, {}, failed, QStringLiteral("Satır : 0 - Sütun : 0"),
         true},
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
    ImportGrid g(caseDir.path());
    QString sheet = file(QStringLiteral("yok.xlsx"));
    if (!c.csv.isEmpty()) {
        sheet = FSheets.value(QString::fromLatin1(c.name));
        ASSERT_FALSE(sheet.isEmpty()) << "the office made no sheet of " << c.name;
    }
    ScopedDialogSeam seam;
    bool stayed = false;
    testing_support::ModalFormWatch watch(
        [&](QWidget* form) {
            g.options->FilenameEditExcel->setText(sheet);
            g.options->SetRadioGroupExcelTypeItemIndex(c.kind);
            g.options->CheckBASLIK->SetChecked(c.titles);
            g.options->sBitBtnQO6->click();
            // A panel that closes has its dialog's modal result set.
            auto* dialog = qobject_cast<TForm*>(form);
            stayed = dialog && dialog->ModalResult() == mrNone;
            if (stayed)
                g.options->sBitBtnQO3->click();
        },
        600000);
    g.options->ExceldenAktar1Click(g.options->ExceldenAktar1);
    ASSERT_TRUE(watch.answered());
    EXPECT_EQ(stayed, c.panelStays);
    ASSERT_EQ(seam.requests.size(), 1) << seam.texts().join(u'\n').toStdString();
    const QString message = seam.texts().first();
    EXPECT_TRUE(message.startsWith(c.first)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(c.last)) << message.toStdString();
    if (c.kind == 0) {
        EXPECT_TRUE(message.contains(QStringLiteral("Sınıf kayıtlı değil: Excel.Application")))
            << message.toStdString();
    }
    EXPECT_EQ(g.storedRows(), c.rows);
    EXPECT_FALSE(g.options->QoExcel1->Active());

    const QString settings = QString::fromUtf8(
        testing_support::readBytes(g.genel.IniDizini() + QStringLiteral("GlbGridSettings.ini")));
    EXPECT_TRUE(settings.contains(QStringLiteral("EXCELDEN_AKTARIM_TURU=%1").arg(c.kind))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QStringLiteral("EXCELDEN_AKTARIM_BASLIK_DURUMU=%1").arg(c.titles ? 1 : 0)))
        << settings.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, SpreadsheetImportRows, ::testing::ValuesIn(importCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& Info) { return std::string(Info.param.name); });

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
