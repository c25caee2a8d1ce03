// Graph reports over a real embedded Firebird table S: the report file, the grouping through a library
// query (GROUP BY in the database) and through a Firebird access-layer query (grouping in memory), the
// names that may not reach a statement, and the preview with its chart form.

#include "QoGridGrfRapor.h"
#include "QoGrafikU.h"

#include "F_CCMenuU.h"
#include "FileDialogSupport.h"
#include "AnaFormForTests.h"
#include "JvBalloonHint.h"
#include "K_QoRxDBGridGenelU.h"
#include "Menus.h"
#include "QoFiltreEdit.h"
#include "DataSource.h"
#include "Buttons.h"
#include "xls/XlsReaders.h"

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
#include "CheckBox.h"
#include "ComboBox.h"
#include "JvDBGrid.h"
#include "PageControl.h"
#include "Panel.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPieSeries>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>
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

class GraphReportAccess {
public:
    GraphReportAccess() : db(TestDatabase::Firebird, graphReportDdl())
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

class GraphReport : public ::testing::Test, public GraphReportAccess {};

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

// Every kind draws the ticked series: inside the plot area its picture has B's green where the same kind's
// empty chart (nothing ticked) has none; and changing the kind keeps what is ticked.
TEST(GraphChart, ChangingTheKindKeepsTheTickedSeriesAndEveryKindDraws)
{
    ChartForm c;
    c.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form.get()));
    c.build();
    c.form->CheckListBox1->SetCheckedAt(0, false); // A off
    ASSERT_EQ(c.sets().size(), 1);
    // The green pixels of the plot area (B is pure green; a pie's slices are lighter greens).
    const auto greenInThePlot = [&c] {
        QApplication::processEvents();
        const QImage picture = c.form->Chart1->grab().toImage();
        const QRect plot = c.form->Chart1->mapFromScene(c.form->chart()->plotArea()).boundingRect() & picture.rect();
        int green = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor p = picture.pixelColor(x, y);
                green += p.green() > 120 && p.green() - p.red() > 60 && p.green() - p.blue() > 60 ? 1 : 0;
            }
        return green;
    };
    for (int kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        c.form->ComboBox_GrafikTuru->SetItemIndex(kind);
        c.form->SeriesOlustur();
        EXPECT_FALSE(c.form->CheckListBox1->Checked(0));
        EXPECT_TRUE(c.form->CheckListBox1->Checked(1));
        ASSERT_TRUE(c.form->FindFieldSeries(QStringLiteral("b")));
        const int drawn = greenInThePlot();

        c.form->CheckListBox1->SetCheckedAt(1, false);
        c.form->SeriesOlustur();
        const int empty = greenInThePlot();
        EXPECT_EQ(empty, 0);
        EXPECT_GT(drawn, empty + 150) << "the empty chart's picture";
        c.form->CheckListBox1->SetCheckedAt(1, true);
    }
}

namespace {

// A shown chart form over amounts that show their format: A (no format of its own) 2900, 1234.5 and 15000.25,
// B ("#,##0.00") 0.5, 12.5 and 7, labelled E1 to E3.
struct AmountChart {
    explicit AmountChart(QSize Size = {900, 600})
    {
        testing_support::pinTurkishFormatSettings();
        table.FieldDefs().Add(QStringLiteral("ETIKET"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("A"), ftFloat);
        table.FieldDefs().Add(QStringLiteral("B"), ftFloat);
        table.Open();
        const double a[] = {2900, 1234.5, 15000.25}, b[] = {0.5, 12.5, 7};
        for (int i = 0; i < 3; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("ETIKET"))->SetAsString(QStringLiteral("E%1").arg(i + 1));
            table.FieldByName(QStringLiteral("A"))->SetAsFloat(a[i]);
            table.FieldByName(QStringLiteral("B"))->SetAsFloat(b[i]);
            table.Post();
        }
        form.reset(ui::CreateForm<TQoGrafikF>());
        form->SetWindowState(wsNormal);
        form->resize(Size);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->GrafikAyarla(&table, QStringLiteral("ETIKET"), QStringLiteral("Tutarlar"), {255, 65280},
                           {QString(), QStringLiteral("#,##0.00")}, {QStringLiteral("A"), QStringLiteral("B")},
                           {QStringLiteral("A"), QStringLiteral("B")});
    }
    void kind(int Index)
    {
        form->ComboBox_GrafikTuru->SetItemIndex(Index);
        form->SeriesOlustur();
        QApplication::processEvents();
    }
    void marks(int Style)
    {
        form->cbMarkVisible->SetChecked(true);
        form->ComboBox_MarksStyle->SetItemIndex(Style);
        form->ChartAyarYukle();
    }
    TJvMemoryData table;
    std::unique_ptr<TQoGrafikF> form;
};

} // namespace

// Marks, the point balloon and the value axis show each series' value format with the Turkish number
// conventions (no format: "#,##0.###"), also after a zoom.
TEST(GraphChart, ValuesShowInTheSeriesFormatWithTurkishNumbers)
{
    AmountChart c;
    c.marks(0); // "Değer"
    EXPECT_EQ(c.form->MarkTexts(), (QStringList{QStringLiteral("2.900"), QStringLiteral("1.234,5"),
                                                QStringLiteral("15.000,25"), QStringLiteral("0,50"),
                                                QStringLiteral("12,50"), QStringLiteral("7,00")}));
    c.marks(4); // "Etiket ve Değer"
    EXPECT_EQ(c.form->MarkTexts().value(1), QStringLiteral("E2 1.234,5"));
    c.marks(1); // "Yüzdelik": 2900 of 19134.75
    EXPECT_EQ(c.form->MarkTexts().value(0), QStringLiteral("15,16 %"));

    const auto balloonText = [&c](int Series, int Point) {
        c.form->PointClick(Series, Point);
        QWidget* balloon = c.form->JvBalloonHint1->Balloon();
        auto* text = balloon ? balloon->findChild<QLabel*>(QStringLiteral("Text")) : nullptr;
        return text ? text->text() : QString();
    };
    EXPECT_EQ(balloonText(0, 2), QStringLiteral("E3 = 15.000,25"));
    EXPECT_EQ(balloonText(1, 0), QStringLiteral("E1 = 0,50"));

    // The axis in A's format: whole thousands grouped by ".", no decimal point.
    const QRegularExpression turkish(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    const QStringList labels = c.form->ValueAxisLabels();
    ASSERT_GE(labels.size(), 3) << labels.join(u'|').toStdString();
    for (const QString& label : labels)
        EXPECT_TRUE(turkish.match(label).hasMatch()) << label.toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("10.000"))) << labels.join(u'|').toStdString();
    c.form->chart()->zoom(4);
    const QStringList zoomed = c.form->ValueAxisLabels();
    EXPECT_NE(zoomed, labels);
    for (const QString& label : zoomed)
        EXPECT_TRUE(turkish.match(label).hasMatch()) << label.toStdString();
}

// Pie marks take the marks options: style, transparency, back colour and font; the pies shrink so that every
// mark stays inside the plot area, below the title, also on a wide and low chart; without marks they are full
// size again.
TEST(GraphChart, PieMarksFollowTheMarksOptionsAndStayBelowTheTitle)
{
    AmountChart c({1200, 360});
    c.form->ColorDialog1->SetColor(0x00FFFF); // yellow
    c.form->FontDialog1->SetFont(TFontRecord{QStringLiteral("DejaVu Sans"), 14, 0x0000FF, fsBold});
    c.kind(5); // "Pasta"
    c.marks(4);
    EXPECT_EQ(c.form->MarkTexts(), (QStringList{QStringLiteral("E1 2.900"), QStringLiteral("E2 1.234,5"),
                                                QStringLiteral("E3 15.000,25"), QStringLiteral("E1 0,50"),
                                                QStringLiteral("E2 12,50"), QStringLiteral("E3 7,00")}));
    const QRectF plot = c.form->chart()->mapRectToScene(c.form->chart()->plotArea());
    int backs = 0;
    for (QGraphicsItem* item : c.form->Marks()) {
        auto* back = dynamic_cast<QGraphicsRectItem*>(item);
        if (!back)
            continue;
        ++backs;
        EXPECT_TRUE(plot.contains(back->sceneBoundingRect())) << back->sceneBoundingRect().top() << " " << plot.top();
        EXPECT_EQ(back->brush().color(), QColor(255, 255, 0));
        auto* textItem = dynamic_cast<QGraphicsSimpleTextItem*>(back->childItems().value(0));
        ASSERT_TRUE(textItem);
        EXPECT_EQ(textItem->font().pointSize(), 14);
        EXPECT_TRUE(textItem->font().bold());
        EXPECT_EQ(textItem->brush().color(), QColor(255, 0, 0));
    }
    EXPECT_EQ(backs, 6);

    c.form->cbMarksTransparent->SetChecked(true);
    c.form->ChartAyarYukle();
    for (QGraphicsItem* item : c.form->Marks())
        if (auto* back = dynamic_cast<QGraphicsRectItem*>(item))
            EXPECT_EQ(back->brush().style(), Qt::NoBrush);

    c.form->cbMarkVisible->SetChecked(false);
    c.form->ChartAyarYukle();
    EXPECT_TRUE(c.form->Marks().empty());
    for (QAbstractSeries* series : c.form->chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(series))
            EXPECT_DOUBLE_EQ(pie->pieSize(), 0.45);
}

TEST(GraphChart, HorizontalBarsWriteTheirCategoriesAcross)
{
    AmountChart c;
    for (const auto& [kind, angle] : {std::pair{1, -90}, std::pair{2, 0}, std::pair{8, 0}, std::pair{0, -90}}) {
        SCOPED_TRACE(kind);
        c.kind(kind);
        QList<QAbstractAxis*> axes = c.form->chart()->axes();
        auto found = std::find_if(axes.begin(), axes.end(),
                                  [](QAbstractAxis* Axis) { return qobject_cast<QBarCategoryAxis*>(Axis); });
        ASSERT_NE(found, axes.end());
        EXPECT_EQ((*found)->labelsAngle(), angle);
        EXPECT_EQ((*found)->orientation(), kind == 2 || kind == 8 ? Qt::Vertical : Qt::Horizontal);
    }
}

namespace {

// The month report of S embedded in a panel of a shown host form, grouped through the library query.
struct EmbeddedMonthReport {
    explicit EmbeddedMonthReport(GraphReportAccess& Test)
    {
        Test.writeReports({QStringLiteral("Satis=Satis=TARIH,TUTAR=1=255,,[ANALIZGUN]=2")});
        host.resize(900, 700);
        auto* layout = new QVBoxLayout(&host);
        panel = new QWidget(&host);
        panel->setObjectName(QStringLiteral("PanelGrafik"));
        layout->addWidget(panel);
        rapor.SetComponent(&Test.genel, Test.adSource(), nullptr, Test.reportFile);
        rapor.IniFileYukle(QStringLiteral("Satis"));
        rapor.Onizleme(panel);
        rapor.Filtrele();
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        form = rapor.QoGrafikF;
    }
    QValueAxis* valueAxis() const
    {
        for (QAbstractAxis* axis : form->chart()->axes(Qt::Vertical))
            if (auto* value = qobject_cast<QValueAxis*>(axis))
                return value;
        return nullptr;
    }
    TForm host;
    QWidget* panel = nullptr;
    TQoGridGrfRapor rapor;
    TQoGrafikF* form = nullptr;
};

void wheel(QWidget* Target, int Delta)
{
    const QPointF at = QRectF(Target->rect()).center();
    QWheelEvent event(at, Target->mapToGlobal(at), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Target, &event);
}

} // namespace

TEST_F(GraphReport, MarksWheelZoomRightClickAndThePointBalloon)
{
    EmbeddedMonthReport m(*this);
    ASSERT_TRUE(m.form);
    m.form->cbMarkVisible->SetChecked(true);
    m.form->ComboBox_MarksStyle->SetItemIndex(4); // "Etiket ve Değer"
    m.form->ChartAyarYukle();
    EXPECT_TRUE(m.form->MarkTexts().contains(QStringLiteral("2024-Ocak 15"))) << m.form->MarkTexts().join(u'|').toStdString();

    QValueAxis* axis = m.valueAxis();
    ASSERT_TRUE(axis);
    const double range = axis->max() - axis->min();
    wheel(m.form->Chart1->viewport(), 120);
    EXPECT_NEAR(axis->max() - axis->min(), range / 1.2, range * 1e-6);
    QTest::mouseClick(m.form->Chart1->viewport(), Qt::RightButton, {}, QPoint(50, 50));
    ASSERT_TRUE(m.valueAxis());
    EXPECT_NEAR(m.valueAxis()->max() - m.valueAxis()->min(), range, range * 1e-6);

    // The first bar (January, 15) under the mouse.
    QChart* chart = m.form->chart();
    const QPointF onBar = chart->mapToPosition(QPointF(0, 7), chart->series().value(0));
    const QPoint at = m.form->Chart1->mapFromScene(chart->mapToScene(onBar));
    QTest::mouseClick(m.form->Chart1->viewport(), Qt::LeftButton, {}, at);
    QWidget* balloon = m.form->JvBalloonHint1->Balloon();
    ASSERT_TRUE(balloon);
    auto* header = balloon->findChild<QLabel*>(QStringLiteral("Header"));
    auto* text = balloon->findChild<QLabel*>(QStringLiteral("Text"));
    ASSERT_TRUE(header && text);
    EXPECT_EQ(header->text(), QStringLiteral("TUTAR"));
    EXPECT_EQ(text->text(), QStringLiteral("2024-Ocak = 15"));

    // A double click now recolours the series through the colour dialog.
    const qo::ColorPickerSeam old = qo::setColorPickerSeam([](TColor) { return std::optional<TColor>(0xFF0000); });
    QTest::mouseDClick(m.form->Chart1->viewport(), Qt::LeftButton, {}, at);
    qo::setColorPickerSeam(old);
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->barSets().value(0)->color(), QColor(0, 0, 255));
}

TEST_F(GraphReport, FullScreenHoldsTheChartUntilEscape)
{
    EmbeddedMonthReport m(*this);
    QWidget* heldBy = nullptr;
    ModalFormWatch watch([&](QWidget* Form) {
        heldBy = m.form->PanelGrf->window();
        EXPECT_TRUE(Form->windowFlags().testFlag(Qt::FramelessWindowHint));
        Form->activateWindow(); // Esc is the active window's shortcut
        EXPECT_TRUE(QTest::qWaitForWindowActive(Form, 3000));
        QTest::keyClick(Form, Qt::Key_Escape);
    });
    m.form->TamEkran();
    EXPECT_TRUE(watch.answered());
    EXPECT_NE(heldBy, static_cast<QWidget*>(&m.host));
    EXPECT_EQ(m.form->PanelGrf->parentWidget(), m.form->TabGrafik);
}

TEST_F(GraphReport, SavingAppendsBmpAndPrintingFillsOnePage)
{
    EmbeddedMonthReport m(*this);
    const QString typed = db.dir.file(QStringLiteral("grafik.bmp"));
    ModalFormWatch save([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                        [&](QWidget* D) { typeFileNameAndAccept(*qobject_cast<QFileDialog*>(D), typed); }, 20000);
    m.form->Kaydet();
    EXPECT_TRUE(save.answered());
    const QImage saved(typed + QStringLiteral(".BMP"), "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), m.form->Chart1->grab().size());

    struct Case {
        bool landscape;
        const char* size;
    };
    for (const Case& c : {Case{true, "842 x 595"}, Case{false, "595 x 842"}}) {
        const QString pdf = db.dir.file(QStringLiteral("grafik%1.pdf").arg(c.landscape));
        const qo::ChartPrinterSeam old = qo::setChartPrinterSeam([&](QPrinter& Printer) {
            Printer.setOutputFormat(QPrinter::PdfFormat);
            Printer.setOutputFileName(pdf);
            Printer.setPageSize(QPageSize(QPageSize::A4));
        });
        m.form->Yazdir(c.landscape);
        qo::setChartPrinterSeam(old);
        bool ok = false;
        const QString info = QString::fromUtf8(xls_readers::runReader(QStringLiteral("pdfinfo"), {pdf}, 30000, ok));
        ASSERT_TRUE(ok);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(info).hasMatch()) << qPrintable(info);
        EXPECT_TRUE(info.contains(QString::fromLatin1(c.size))) << qPrintable(info);
        const QString text =
            QString::fromUtf8(xls_readers::runReader(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, 30000, ok));
        EXPECT_TRUE(text.contains(QStringLiteral("Satis"))) << qPrintable(text);
    }
}

TEST_F(GraphReport, OptionsAreKeptPerGridAndReportAndDefaultsComeBack)
{
    TAnaF anaF;
    anaF.setObjectName(QStringLiteral("AnaF"));
    auto* grid = new TQORXDBGrid(&anaF);
    grid->setObjectName(QStringLiteral("QORXDBGrid1"));
    const QString folder = genel.IniDizini();
    const auto open = [&](const QString& Report) {
        std::unique_ptr<TQoGrafikF> form(ui::CreateForm<TQoGrafikF>());
        form->StorageKontrolAyarla(Report, grid);
        return form;
    };

    // Nothing is written before the storage is named.
    {
        std::unique_ptr<TQoGrafikF> form(ui::CreateForm<TQoGrafikF>());
        form->CheckBox1->SetChecked(false);
        form->CloseEvent();
    }
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.ini")}).isEmpty());

    open(QStringLiteral("   "))->CloseEvent();
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("TAnaF_QORXDBGrid1.ini")));
    {
        auto form = open(QStringLiteral("Satis"));
        form->ComboBox_GrafikTuru->SetItemIndex(0);
        form->CheckBox1->SetChecked(false);
        form->ComboBox1->SetItemIndex(0);
        form->cbMarkVisible->SetChecked(true);
        form->ComboBox_MarksStyle->SetItemIndex(4);
        form->CheckBox3D->SetChecked(false);
        form->CloseEvent();
    }
    const QString file = folder + QStringLiteral("TAnaF_QORXDBGrid1_Satis.ini");
    ASSERT_TRUE(QFile::exists(file));
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("QoGrafikF"), QStringLiteral("CheckBox1.Checked"), QString()),
              QStringLiteral("FALSE"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("QoGrafikF"), QStringLiteral("Left")));
    {
        auto form = open(QStringLiteral("Satis"));
        EXPECT_EQ(form->ComboBox_GrafikTuru->ItemIndex(), 0);
        EXPECT_FALSE(form->CheckBox1->Checked());
        EXPECT_EQ(form->ComboBox1->ItemIndex(), 0);
        EXPECT_TRUE(form->cbMarkVisible->Checked());
        EXPECT_EQ(form->ComboBox_MarksStyle->ItemIndex(), 4);
        EXPECT_FALSE(form->CheckBox3D->Checked());
        EXPECT_FALSE(form->ScrollBar1->isEnabled());

        ScopedDialogSeam seam(qo::IDYES);
        form->Varsayilan();
        EXPECT_EQ(form->SilinecekDosyaAyar, file);
        EXPECT_EQ(seam.texts().value(1), QStringLiteral("Varsayılan ayarların geçerli olabilmesi için formu yeniden açınız."));
        form->CloseEvent();
    }
    EXPECT_FALSE(QFile::exists(file));
    auto form = open(QStringLiteral("Satis"));
    EXPECT_EQ(form->ComboBox_GrafikTuru->ItemIndex(), 1);
    EXPECT_EQ(form->ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(form->ComboBox_MarksStyle->ItemIndex(), 2);
}

TEST_F(GraphReport, TheChartFormHidesItsTitleBarWhenTheComponentSaysSo)
{
    genel.FormGosterimTipi = TQoGenelCmp::afgtSigdirBaslikGizle;
    std::unique_ptr<TQoGrafikF> form(ui::CreateForm<TQoGrafikF>());
    EXPECT_EQ(form->FormDurumKodu(), -1);
    form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
}

namespace {

// The option form's graph report editor for the grid QORXDBGrid1 of a TAnaF form over a memory table of
// sales (TARIH, GRUP, TUTAR, ADET), in a program folder of its own.
class GraphEditor : public ::testing::Test {
protected:
    GraphEditor()
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog/program")));
        QDir().mkpath(dir.file(QStringLiteral("prog")));
        table.FieldDefs().Add(QStringLiteral("TARIH"), ftDateTime);
        table.FieldDefs().Add(QStringLiteral("GRUP"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
        table.FieldDefs().Add(QStringLiteral("ADET"), ftInteger);
        table.Open();
        table.Append();
        table.FieldByName(QStringLiteral("GRUP"))->SetAsString(QStringLiteral("A"));
        table.FieldByName(QStringLiteral("TUTAR"))->SetAsFloat(10);
        table.Post();
        source.SetDataSet(&table);
        form = std::make_unique<TAnaF>();
        form->setObjectName(QStringLiteral("AnaF"));
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        grid->SetDataSource(&source);
        options = TK_QoRxDBGridGenelF::Shared(grid);
        options->PopupGrid->SetPopupComponent(grid);
        file = options->GrafikIniDosyaAdi(grid);
    }
    ~GraphEditor() override { delete options; }

    void writeReports(const QStringList& Lines)
    {
        TMemIniFile ini(file);
        for (const QString& line : Lines)
            ini.WriteString(QString(), line.section(u'=', 0, 0), line.section(u'=', 1));
        ini.UpdateFile();
    }
    QString reportLine(const QString& Name) const
    {
        return TMemIniFile(file).ReadString(QString(), Name, QStringLiteral("(none)"));
    }
    // Loads the report Name (empty: a new one) into the editor, which is not shown.
    void load(const QString& Name = {})
    {
        rapor = std::make_unique<TQoGridGrfRapor>();
        rapor->SetComponent(&genel, &table, grid, file);
        if (!Name.isEmpty())
            rapor->IniFileYukle(Name);
        options->GrafikRaporYukle(rapor.get());
    }
    void chooseGroup(const QString& Field)
    {
        options->ComboBoxYatayField->SetItemIndex(options->ComboBoxYatayField->Values().IndexOf(Field));
        options->ComboBoxYatayFieldChange(options->ComboBoxYatayField);
    }
    void addSeries(const QString& Field, int Kind, int Colour)
    {
        options->GrfRapor_M->Append();
        options->GrfRapor_M->FieldByName(QStringLiteral("FIELD_NAME"))->SetAsString(Field);
        options->GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->SetAsInteger(Kind);
        options->GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->SetAsInteger(Colour);
        options->GrfRapor_M->Post();
    }
    // Runs the editor through "Yeni Grafik Raporu Ekle" and fills it with Fill before "Tamam".
    void design(const std::function<void()>& Fill)
    {
        ModalFormWatch watch([&](QWidget*) {
            Fill();
            options->sBitBtnQO2->click();
        });
        options->GrfEkle1->Click();
        EXPECT_TRUE(watch.answered());
    }

    TempDir dir;
    TQoGenelCmp genel;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TAnaF> form;
    TQORXDBGrid* grid = nullptr;
    TK_QoRxDBGridGenelF* options = nullptr;
    QString file;
    std::unique_ptr<TQoGridGrfRapor> rapor;
};

} // namespace

TEST_F(GraphEditor, NewReportsWriteTheirLine)
{
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Graphics/AnaF_QORXDBGrid1.ini"))) << file.toStdString();
    design([&] {
        options->EditGrfAdi->setText(QStringLiteral("Satis"));
        chooseGroup(QStringLiteral("TARIH"));
        EXPECT_FALSE(options->TrhPanelAnaliz->isHidden());
        options->ComboBoxAnlzTipi->SetItemIndex(options->ComboBoxAnlzTipi->Values().IndexOf(QStringLiteral("2")));
        addSeries(QStringLiteral("TUTAR"), 1, 255);
    });
    EXPECT_EQ(reportLine(QStringLiteral("Satis")), QStringLiteral("Satis=TARIH,TUTAR=1=255,,[ANALIZGUN]=2"));

    // An integer grouping field never shows the analysis row and stores -1; two series.
    design([&] {
        options->EditGrfAdi->setText(QStringLiteral("R"));
        chooseGroup(QStringLiteral("ADET"));
        EXPECT_TRUE(options->TrhPanelAnaliz->isHidden());
        addSeries(QStringLiteral("TUTAR"), 1, 255);
        addSeries(QStringLiteral("ADET"), 2, 65280);
    });
    EXPECT_EQ(reportLine(QStringLiteral("R")), QStringLiteral("R=ADET,TUTAR=1=255,ADET=2=65280,,[ANALIZGUN]=-1"));
}

TEST_F(GraphEditor, TamamRefusesWhatTheFileCannotHold)
{
    writeReports({QStringLiteral("Satis=Satis=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1"),
                  QStringLiteral("Tutar=Tutar=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1")});
    const QString missingName = QStringLiteral("Eksik/Geçersiz bilgi girişi : Grafik Rapor Adı");
    struct Case {
        QString loaded, name;
        bool group, series;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {{}, QStringLiteral("  "), true, true, missingName},
        {{}, QStringLiteral("Sa=tis"), true, true, missingName},
        {{}, QStringLiteral("[x"), true, true, missingName},
        {{}, QStringLiteral("Yeni"), false, true, QStringLiteral("Eksik/Geçersiz bilgi girişi : Gruplanacak Veri Alanı")},
        {{}, QStringLiteral("Yeni"), true, false, QStringLiteral("En az 1 veri alanı giriniz.")},
        {QStringLiteral("Satis"), QStringLiteral("TUTAR"), true, true,
         QStringLiteral("Bu isimde bir rapor mevcut.\r\nLütfen rapor adını değiştirin.")},
        {QStringLiteral("Satis"), QStringLiteral("satis"), true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        load(c.loaded);
        options->EditGrfAdi->setText(c.name);
        options->ComboBoxYatayField->SetItemIndex(c.group ? 1 : -1);
        if (!c.series)
            options->GrfRapor_M->EmptyTable();
        ScopedDialogSeam seam;
        options->sBitBtnQO2Click(options->sBitBtnQO2);
        EXPECT_EQ(seam.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
}

TEST_F(GraphEditor, SeriesRowsDeleteOnYesSwitchKindsAndTakeSeededColours)
{
    writeReports({QStringLiteral("Satis=Satis=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1")});
    load(QStringLiteral("Satis"));
    {
        ScopedDialogSeam no(qo::IDNO);
        options->sSpeedButton1->click();
        EXPECT_EQ(options->GrfRapor_M->RecordCount(), 1);
    }
    options->QORXDBGrid1DblClick(QStringLiteral("ISLEM_TURU_STR"));
    EXPECT_EQ(options->GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger(), 2);
    EXPECT_EQ(options->GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU_STR"))->AsString(), QStringLiteral("Sayısı"));
    options->QORXDBGrid1DblClick(QStringLiteral("ISLEM_TURU_STR"));
    EXPECT_EQ(options->GrfRapor_M->FieldByName(QStringLiteral("ISLEM_TURU"))->AsInteger(), 1);

    options->GrfRenkUretici.seed(7);
    QRandomGenerator expected(7);
    const int r = int(expected.bounded(255)), g = int(expected.bounded(255)), b = int(expected.bounded(255));
    options->sSpeedButton2->click();
    EXPECT_EQ(options->GrfRapor_M->FieldByName(QStringLiteral("COLOR"))->AsInteger(), r + g * 256 + b * 65536);
    options->GrfRapor_M->Cancel();
    {
        ScopedDialogSeam yes(qo::IDYES);
        options->sSpeedButton1->click();
        EXPECT_EQ(options->GrfRapor_M->RecordCount(), 0);
    }
}

TEST_F(GraphEditor, SavedReportCommandsWithoutAndWithReports)
{
    {
        ScopedDialogSeam seam;
        options->GrfTasarla1->Click();
        EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("Kayıtlı grafik rapor yok")});
    }
    writeReports({QStringLiteral("Satis=Satis=GRUP,TUTAR=1=255,,[ANALIZGUN]=-1"),
                  QStringLiteral("Adet=Adet=GRUP,ADET=2=255,,[ANALIZGUN]=-1")});
    ScopedDialogSeam seam(qo::IDYES);
    ModalFormWatch watch([&](QWidget*) {
        EXPECT_EQ(options->ListBoxRaporlar->count(), 2);
        options->ListBoxRaporlar->setCurrentRow(1); // sorted: "Adet", "Satis"
        options->sBitBtnQO5->click();
    });
    options->GrfSil1->Click();
    EXPECT_TRUE(watch.answered());
    EXPECT_EQ(seam.texts(), QStringList{QStringLiteral("Grafik raporu silinecek.\r\nDevam etmek istiyor musunuz?")});
    EXPECT_EQ(reportLine(QStringLiteral("Satis")), QStringLiteral("(none)"));
    EXPECT_NE(reportLine(QStringLiteral("Adet")), QStringLiteral("(none)"));
}
