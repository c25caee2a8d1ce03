// Graph reports over a real embedded Firebird table S: the report file, the grouping through a library
// query (GROUP BY in the database) and through a Firebird access-layer query (grouping in memory), the
// names that may not reach a statement, and the preview with its chart form.

#include "QoGridGrfRapor.h"
#include "QoGrafikU.h"

#include "Classes.h"
#include "DataSet.h"
#include "ExecutablePath.h"
#include "Field.h"
#include "FirebirdFixture.h"
#include "IBDatabase.h"
#include "IniFiles.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "QORXDBGrid.h"
#include "QoCheckListBox.h"
#include "QoDatabaseFixture.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"
#include "ComboBox.h"
#include "JvDBGrid.h"
#include "PageControl.h"
#include "Panel.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QStringList& graphReportDdl()
{
    static const QStringList ddl{
        QStringLiteral("CREATE TABLE S (TARIH TIMESTAMP, GRUP VARCHAR(20), ADET INTEGER, TUTAR NUMERIC(15,2))"),
        // The period keys of the program's database function: kind digit, year and the kind's parts.
        QStringLiteral(
            "CREATE FUNCTION ANALIZGUNBUL(T INTEGER, D TIMESTAMP) RETURNS VARCHAR(20) AS\n"
            "BEGIN\n"
            "  IF (D IS NULL) THEN RETURN NULL;\n"
            "  IF (T = 0) THEN RETURN '0' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0') ||\n"
            "    LPAD(EXTRACT(DAY FROM D), 2, '0');\n"
            "  IF (T = 2) THEN RETURN '2' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0');\n"
            "  IF (T = 3) THEN RETURN '3' || EXTRACT(YEAR FROM D) || ((EXTRACT(MONTH FROM D) + 2) / 3);\n"
            "  IF (T = 4) THEN RETURN '4' || EXTRACT(YEAR FROM D) || ((EXTRACT(MONTH FROM D) + 5) / 6);\n"
            "  IF (T = 5) THEN RETURN '5' || EXTRACT(YEAR FROM D);\n"
            "  RETURN NULL;\n"
            "END"),
        // 2024-01-01 is a Monday, 2024-01-07 a Sunday, 2024-02-05 a Monday.
        QStringLiteral("INSERT INTO S VALUES ('2024-01-01 10:15:00', 'A', 1, 10.00)"),
        QStringLiteral("INSERT INTO S VALUES ('2024-01-07 10:40:00', 'B', 2, 5.00)"),
        QStringLiteral("INSERT INTO S VALUES ('2024-01-07 14:05:00', 'A', 3, NULL)"),
        QStringLiteral("INSERT INTO S VALUES ('2024-02-05 09:00:00', 'B', 4, 7.50)"),
    };
    return ddl;
}

const QString kSelect = QStringLiteral("SELECT TARIH, GRUP, ADET, TUTAR FROM S");

class GraphReport : public ::testing::Test {
protected:
    GraphReport() : db(TestDatabase::Firebird, graphReportDdl())
    {
        qo::setExecutablePath(db.dir.file(QStringLiteral("prog/program")));
        QDir().mkpath(db.dir.file(QStringLiteral("prog")));
        reportFile = db.dir.file(QStringLiteral("rapor.ini"));
    }

    // A report file holding the lines of the empty-named section.
    void writeReports(const QStringList& Lines)
    {
        TMemIniFile ini(reportFile);
        for (const QString& line : Lines)
            ini.WriteString(QString(), line.section(u'=', 0, 0), line.section(u'=', 1));
        ini.UpdateFile();
    }

    TDataSet* adSource(const QString& Sql = kSelect)
    {
        ad = adQuery(db.conn(), Sql);
        ad->Open();
        return ad.get();
    }

    TDataSet* ibSource()
    {
        fb = std::make_unique<FirebirdConnection>(db.path());
        ib = std::make_unique<TQoIBQuery>();
        ib->SetDatabase(fb->database.get());
        ib->SetTransaction(fb->transaction.get());
        ib->SQL().SetText(kSelect);
        ib->Open();
        return ib.get();
    }

    // Groups Source by the report line Line (its name "R"): every result row as "<group text>=<values>".
    QStringList grouped(TDataSet* Source, const QString& Line)
    {
        writeReports({QStringLiteral("R=") + Line});
        rapor = std::make_unique<TQoGridGrfRapor>();
        rapor->SetComponent(&genel, Source, nullptr, reportFile);
        rapor->IniFileYukle(QStringLiteral("R"));
        rapor->Filtrele();
        QStringList rows;
        TDataSet* table = rapor->DescDs();
        for (table->First(); !table->Eof(); table->Next()) {
            QStringList values;
            for (const TVeri& veri : rapor->VerilerList)
                values << QString::number(veri.DescField->AsFloat());
            rows << rapor->GroupField.DescField->DisplayText() + u'=' + values.join(u'/');
        }
        return rows;
    }

    TestDatabase db;
    TQoGenelCmp genel;
    QString reportFile;
    std::unique_ptr<TQoAdQuery> ad;
    std::unique_ptr<FirebirdConnection> fb;
    std::unique_ptr<TQoIBQuery> ib;
    std::unique_ptr<TQoGridGrfRapor> rapor;
};

} // namespace

TEST_F(GraphReport, ReportFileItemsFollowTheirRules)
{
    writeReports({QStringLiteral("Satis=Satis=TARIH,TUTAR=1=255,,[ANALIZGUN]=2"),
                  QStringLiteral("Bozuk=Bozuk=GRUP,TUTAR,ADET=2=65280,,[ANALIZGUN]=x"), QStringLiteral("Adet=Adet=GRUP,ADET")});
    TQoGridGrfRapor r;
    r.SetComponent(&genel, adSource(), nullptr, reportFile);
    ASSERT_EQ(r.RaporlarList.size(), 3u);

    r.IniFileYukle(QStringLiteral("Satis"));
    EXPECT_EQ(r.GroupField.GrupFieldName, QStringLiteral("TARIH"));
    EXPECT_EQ(r.GroupField.SourceField, ad->FieldByName(QStringLiteral("TARIH")));
    ASSERT_EQ(r.VerilerList.size(), 1u);
    EXPECT_EQ(r.VerilerList[0].FieldName, QStringLiteral("TUTAR"));
    EXPECT_EQ(r.VerilerList[0].Islem_Turu, 1);
    EXPECT_EQ(r.VerilerList[0].Color, 255);
    EXPECT_EQ(r.AnalizTipi, 2);

    // A type that is no integer gives -1; a series without kind and colour sums in 255.
    r.IniFileYukle(QStringLiteral("Bozuk"));
    EXPECT_EQ(r.AnalizTipi, -1);
    ASSERT_EQ(r.VerilerList.size(), 2u);
    EXPECT_EQ(r.VerilerList[0].Islem_Turu, 1);
    EXPECT_EQ(r.VerilerList[0].Color, 255);
    EXPECT_EQ(r.VerilerList[1].Islem_Turu, 2);
    EXPECT_EQ(r.VerilerList[1].Color, 65280);

    TStringList names;
    r.RaporStringsYukle(names);
    EXPECT_EQ(names.Text(), QStringLiteral("Adet\r\nBozuk\r\nSatis\r\n"));

    r.RaporSil(QStringLiteral("Bozuk"));
    TMemIniFile after(reportFile);
    EXPECT_FALSE(after.ValueExists(QString(), QStringLiteral("Bozuk")));
    EXPECT_EQ(after.ReadString(QString(), QStringLiteral("Satis"), QString()),
              QStringLiteral("Satis=TARIH,TUTAR=1=255,,[ANALIZGUN]=2"));
    QFile raw(reportFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().contains("[]"));
}

TEST_F(GraphReport, MonthsGroupInTheDatabaseAndInMemoryAlike)
{
    const QString line = QStringLiteral("R=TARIH,TUTAR=1=255,,[ANALIZGUN]=2");
    const QStringList inDatabase = grouped(adSource(), line);
    EXPECT_TRUE(rapor->GroupedInDatabase) << rapor->LastGroupedSql.toStdString();
    ASSERT_EQ(inDatabase.size(), 2);
    EXPECT_EQ(inDatabase[0], QStringLiteral("2024-Ocak=15"));
    EXPECT_TRUE(inDatabase[1].endsWith(QStringLiteral("=7.5"))) << inDatabase[1].toStdString();

    const QStringList inMemory = grouped(ibSource(), line);
    EXPECT_FALSE(rapor->GroupedInDatabase);
    EXPECT_EQ(inMemory, (QStringList{QStringLiteral("2024-01=15"), QStringLiteral("2024-02=7.5")}));
}

TEST_F(GraphReport, EveryKindGroupsTheSameThroughBothLayers)
{
    struct Case {
        const char* line;
        QStringList rows;
    };
    const Case cases[] = {
        {"R=GRUP,TUTAR=1=255,ADET=1=255,,[ANALIZGUN]=-1", {QStringLiteral("A=10/4"), QStringLiteral("B=12.5/6")}},
        {"R=TARIH,TUTAR=1=255,,[ANALIZGUN]=6",
         {QStringLiteral("09:00 - 09:59=7.5"), QStringLiteral("10:00 - 10:59=15"), QStringLiteral("14:00 - 14:59=0")}},
        {"R=TARIH,TUTAR=1=255,,[ANALIZGUN]=7", {QStringLiteral("Pazartesi=17.5"), QStringLiteral("Pazar=5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(grouped(adSource(), QString::fromLatin1(c.line)), c.rows);
        EXPECT_TRUE(rapor->GroupedInDatabase) << rapor->LastGroupedSql.toStdString();
        EXPECT_EQ(grouped(ibSource(), QString::fromLatin1(c.line)), c.rows);
        EXPECT_FALSE(rapor->GroupedInDatabase);
    }
}

TEST_F(GraphReport, CountingInMemoryCountsNullsAndDatesGroupByDay)
{
    // SQL COUNT skips the null TUTAR of 2024-01-07; counting in memory does not.
    EXPECT_EQ(grouped(adSource(), QStringLiteral("R=TARIH,TUTAR=2=255,,[ANALIZGUN]=2")).value(0),
              QStringLiteral("2024-Ocak=2"));
    EXPECT_EQ(grouped(ibSource(), QStringLiteral("R=TARIH,TUTAR=2=255,,[ANALIZGUN]=2")).value(0),
              QStringLiteral("2024-01=3"));
    // A date-time grouping field without a period groups by calendar day.
    EXPECT_EQ(grouped(ibSource(), QStringLiteral("R=TARIH,ADET=1=255,,[ANALIZGUN]=-1")).size(), 3);
}

TEST_F(GraphReport, StatementTextsFollowTheDialects)
{
    struct Case {
        bool sqlServer;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {false, -1, "SELECT GRUP, SUM(TUTAR) TUTAR FROM S GROUP BY GRUP"},
        {true, -1, "SELECT GRUP, SUM(TUTAR) TUTAR FROM S GROUP BY GRUP"},
        {false, 2, "SELECT ANALIZGUNBUL(2,GRUP) AS GRUP, SUM(TUTAR) TUTAR FROM S GROUP BY ANALIZGUNBUL(2,GRUP)"},
        {true, 3,
         "SELECT ANALIZGUNBUL(3,COALESCE(GRUP,0)) As GRUP, SUM(TUTAR) TUTAR FROM S GROUP BY "
         "ANALIZGUNBUL(3,COALESCE(GRUP,0))"},
        {false, 6, "SELECT EXTRACT(HOUR FROM GRUP) AS GRUPFIELD, SUM(TUTAR) TUTAR FROM S GROUP BY EXTRACT(HOUR FROM GRUP)"},
        {true, 6, "SELECT DATEPART(HOUR, GRUP) AS GRUPFIELD, SUM(TUTAR) TUTAR FROM S GROUP BY DATEPART(HOUR, GRUP)"},
        {false, 7,
         "SELECT MOD(EXTRACT(WEEKDAY FROM GRUP) + 6, 7) + 1 AS GRUPFIELD, SUM(TUTAR) TUTAR FROM S GROUP BY "
         "MOD(EXTRACT(WEEKDAY FROM GRUP) + 6, 7) + 1"},
        {true, 7,
         "SELECT (DATEPART(WEEKDAY, GRUP) + @@DATEFIRST - 2) % 7 + 1 AS GRUPFIELD, SUM(TUTAR) TUTAR FROM S GROUP BY "
         "(DATEPART(WEEKDAY, GRUP) + @@DATEFIRST - 2) % 7 + 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TQoGridGrfRapor::GroupedSelectText(c.sqlServer, c.type, QStringLiteral("GRUP"), QStringLiteral("GRUP"),
                                                     QStringLiteral("SUM(TUTAR) TUTAR"), QStringLiteral("S")),
                  QString::fromLatin1(c.text))
            << c.type;

    // The library query's alias list rewrites the table names of the statement.
    adSource(QStringLiteral("SELECT YEDEK.TARIH, YEDEK.TUTAR FROM S YEDEK WHERE YEDEK.ADET > 0"));
    ad->AliasList().Add(QStringLiteral("YEDEK=Y"));
    TQoGridGrfRapor r;
    writeReports({QStringLiteral("R=R=TARIH,TUTAR=1=255,,[ANALIZGUN]=-1")});
    r.SetComponent(&genel, ad.get(), nullptr, reportFile);
    r.IniFileYukle(QStringLiteral("R"));
    r.Filtrele();
    EXPECT_TRUE(r.LastGroupedSql.contains(QStringLiteral("FROM S YEDEK WHERE Y.ADET > 0")))
        << r.LastGroupedSql.toStdString();
    EXPECT_FALSE(r.LastGroupedSql.contains(QStringLiteral("YEDEK.")));
}

TEST_F(GraphReport, NamesThatAreNoColumnsNeverReachTheDatabase)
{
    const QStringList lines{QStringLiteral("R=GRUP,TUTAR.x) FROM S; DELETE FROM S; --=1=255,,[ANALIZGUN]=-1"),
                            QStringLiteral("R=GRUP.y FROM S; --,TUTAR=1=255,,[ANALIZGUN]=-1")};
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(grouped(adSource(), line), (QStringList{QStringLiteral("A=10"), QStringLiteral("B=12.5")}));
        EXPECT_TRUE(rapor->LastGroupedSql.isEmpty());
        EXPECT_EQ(db.seenElsewhere(QStringLiteral("SELECT COUNT(*) FROM S")).toInt(), 4);
    }
    EXPECT_FALSE(TQoGridGrfRapor::IsColumnName(QStringLiteral("A B")));
    EXPECT_TRUE(TQoGridGrfRapor::IsColumnName(QStringLiteral("Y.\"Tutar Alanı\"")));
    EXPECT_TRUE(TQoGridGrfRapor::IsColumnName(QStringLiteral("YEDEK.TUTAR$1")));

    // A name that finds no field ends the preview with the error and opens nothing.
    ScopedDialogSeam seam;
    writeReports({QStringLiteral("R=R=GRUP,YOK=1=255,,[ANALIZGUN]=-1")});
    TQoGridGrfRapor r;
    r.SetComponent(&genel, adSource(), nullptr, reportFile);
    r.IniFileYukle(QStringLiteral("R"));
    r.Onizleme(nullptr);
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("Programda bir hatayla karşılaşıldı!..")});
    EXPECT_FALSE(r.QoGrafikF);
}

TEST_F(GraphReport, AnEmptyDatasetShowsItsMessageAndNoWindow)
{
    ScopedDialogSeam seam;
    writeReports({QStringLiteral("R=R=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1")});
    TQoGridGrfRapor r;
    r.SetComponent(&genel, adSource(QStringLiteral("SELECT TARIH, GRUP, ADET, TUTAR FROM S WHERE 1 = 0")), nullptr,
                   reportFile);
    r.IniFileYukle(QStringLiteral("R"));
    r.Onizleme(nullptr);
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("Listelenmiş kayıt bulunamadı.")});
    EXPECT_FALSE(r.QoGrafikF);
}

TEST_F(GraphReport, ThePreviewShowsTheSeriesOrderedByTitleInAModalMaximisedForm)
{
    writeReports({QStringLiteral("Satis=Satis=GRUP,TUTAR=1=255,ADET=1=65280,,[ANALIZGUN]=-1")});
    TQoGridGrfRapor r;
    r.SetComponent(&genel, adSource(), nullptr, reportFile);
    r.IniFileYukle(QStringLiteral("Satis"));
    TQoGrafikF* after = nullptr;
    r.OnAfterGrfForm = [&](TQoGrafikF* Form) { after = Form; };
    QStringList seen;
    ModalFormWatch watch([&](QWidget* widget) {
        auto* form = qobject_cast<TQoGrafikF*>(widget);
        ASSERT_TRUE(form);
        seen << form->Caption() << form->chart()->title();
        seen << QString::number(form->WindowState() == wsMaximized);
        auto* bars = qobject_cast<QBarSeries*>(form->chart()->series().value(0));
        ASSERT_TRUE(bars);
        for (QBarSet* set : bars->barSets())
            seen << set->label();
        seen << QString::number(form->QORXDBGrid1->DataSet()->RecordCount());
        form->Close();
    });
    r.Onizleme(nullptr);
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Satis"), QStringLiteral("Satis"), QStringLiteral("1"),
                                 QStringLiteral("ADET"), QStringLiteral("TUTAR"), QStringLiteral("2")}));
    EXPECT_TRUE(after);
    EXPECT_FALSE(r.QoGrafikF);
    EXPECT_FALSE(r.DescDs());
}

TEST_F(GraphReport, EmbeddedThePanelMovesIntoTheParentAndTheHeaderShows)
{
    writeReports({QStringLiteral("Satis=Satis=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1")});
    TForm host;
    auto* panel = new QWidget(&host);
    panel->setObjectName(QStringLiteral("PanelGrafik"));
    TQoGridGrfRapor r;
    r.SetComponent(&genel, adSource(), nullptr, reportFile);
    r.IniFileYukle(QStringLiteral("Satis"));
    r.Onizleme(panel);
    ASSERT_TRUE(r.QoGrafikF);
    r.Filtrele();
    EXPECT_EQ(r.QoGrafikF->MainPanel->parentWidget(), panel);
    EXPECT_FALSE(r.QoGrafikF->PanelHeader->isHidden());
    EXPECT_FALSE(r.QoGrafikF->TabGrafik->TabVisible());
    EXPECT_EQ(r.QoGrafikF->FormDurumKodu(), -1);
}

namespace {

// A chart form over a small table of two series, A (red) and B (green), and three labels.
struct ChartForm {
    ChartForm()
    {
        table.FieldDefs().Add(QStringLiteral("ETIKET"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("A"), ftFloat);
        table.FieldDefs().Add(QStringLiteral("B"), ftFloat);
        table.Open();
        for (int i = 1; i <= 3; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("ETIKET"))->SetAsString(QStringLiteral("E%1").arg(i));
            table.FieldByName(QStringLiteral("A"))->SetAsFloat(i * 10);
            table.FieldByName(QStringLiteral("B"))->SetAsFloat(i * 5);
            table.Post();
        }
        form.reset(ui::CreateForm<TQoGrafikF>());
        form->resize(800, 600);
    }
    void build(TColor A = 255, TColor B = 65280)
    {
        form->GrafikAyarla(&table, QStringLiteral("ETIKET"), QStringLiteral("Rapor"), {A, B}, {QString(), QString()},
                           {QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("A"), QStringLiteral("B")});
    }
    QList<QBarSet*> sets() const
    {
        auto* bars = qobject_cast<QBarSeries*>(form->chart()->series().value(0));
        return bars ? bars->barSets() : QList<QBarSet*>{};
    }
    TJvMemoryData table;
    std::unique_ptr<TQoGrafikF> form;
};

} // namespace

TEST(GraphChart, SecondBuildTakesTheSecondColoursAndDefaultSeriesShowsOne)
{
    ChartForm c;
    c.build();
    c.build(0xFF0000, 0x00FFFF); // blue and yellow
    ASSERT_EQ(c.sets().size(), 2);
    EXPECT_EQ(c.sets()[0]->color(), QColor(0, 0, 255));
    EXPECT_EQ(c.sets()[1]->color(), QColor(255, 255, 0));
    EXPECT_EQ(c.form->FormDurumKodu(), -1);

    ChartForm d;
    d.form->DefaultSeries = QStringLiteral("B");
    d.build();
    ASSERT_EQ(d.sets().size(), 1);
    EXPECT_EQ(d.sets()[0]->label(), QStringLiteral("B"));
    EXPECT_FALSE(d.form->CheckListBox1->Checked(0));
}

TEST(GraphChart, ChangingTheKindKeepsTheTickedSeriesAndEveryKindDraws)
{
    ChartForm c;
    c.form->show();
    c.build();
    c.form->CheckListBox1->SetCheckedAt(0, false); // A off
    ASSERT_EQ(c.sets().size(), 1);
    for (int kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        c.form->ComboBox_GrafikTuru->SetItemIndex(kind);
        c.form->SeriesOlustur();
        EXPECT_FALSE(c.form->CheckListBox1->Checked(0));
        EXPECT_TRUE(c.form->CheckListBox1->Checked(1));
        ASSERT_TRUE(c.form->FindFieldSeries(QStringLiteral("b")));
        const QImage picture = c.form->Chart1->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_NE(picture.pixel(picture.width() / 2, picture.height() / 2), 0u);
    }
}
