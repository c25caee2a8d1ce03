// The data grid's summary footer on a memory table in a real (offscreen) window: the summaries, the cells
// under their columns, the type chooser and its file, the fixed types, when a pass runs, and the room the
// footer takes from the rows.

#include "QORXDBGrid.h"

#include "DataSource.h"
#include "ExecutablePath.h"
#include "Exceptions.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "IniFiles.h"
#include "K_QoRxDBGridGenelU.h"
#include "MemoryDataSet.h"
#include "QoGenelU.h"
#include "TestSupport.h"

#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class TFooterF : public TForm {
    Q_OBJECT
public:
    using TForm::TForm;
};

namespace {

// A program folder with the default general component and a TFooterF form whose grid QORXDBGrid1 shows a
// memory table of ADI (text), TUTAR (float, ",0.00") and ADET (integer) with the given amounts.
class GridFooter : public ::testing::Test {
protected:
    void SetUp() override
    {
        qo::setExecutablePath(dir.file(QStringLiteral("prog")));
        savedFormat = FormatSettings;
        FormatSettings = TFormatSettings::Turkish();
        qo::resetQoGenelVarsayilanForTest();
        genel = std::make_unique<TQoGenelCmp>();
    }
    void TearDown() override
    {
        form.reset();
        popup.reset();
        genel.reset();
        FormatSettings = savedFormat;
        qo::setExecutablePath(QString());
    }

    // Amounts: NaN for a null.
    void fill(const std::vector<double>& Amounts)
    {
        table.Close();
        table.FieldDefs().Clear();
        table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 20);
        table.FieldDefs().Add(QStringLiteral("TUTAR"), ftFloat);
        table.FieldDefs().Add(QStringLiteral("ADET"), ftInteger);
        table.Open();
        static_cast<TNumericField*>(table.FieldByName("TUTAR"))->SetDisplayFormat(QStringLiteral(",0.00"));
        int n = 0;
        for (double amount : Amounts) {
            table.Append();
            table.FieldByName("ADI")->SetAsString(QStringLiteral("Satır %1").arg(++n));
            if (!std::isnan(amount))
                table.FieldByName("TUTAR")->SetAsFloat(amount);
            table.FieldByName("ADET")->SetAsInteger(n);
            table.Post();
        }
        table.First();
    }

    void open(const std::function<void(TQORXDBGrid*)>& Prepare = {})
    {
        form = std::make_unique<TFooterF>();
        auto* layout = new QVBoxLayout(form.get());
        source.SetDataSet(&table);
        grid = new TQORXDBGrid(form.get());
        grid->setObjectName(QStringLiteral("QORXDBGrid1"));
        layout->addWidget(grid);
        for (const char* name : {"ADI", "TUTAR", "ADET"}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(name));
            column->Title()->SetCaption(QString::fromLatin1(name).toLower());
            column->SetWidth(120);
        }
        grid->SetDataSource(&source);
        if (Prepare)
            Prepare(grid);
        grid->Loaded();
        grid->SetQo_SummaryFooter(true);
        form->resize(500, 300);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
    }

    void setType(const char* Field, TMathType Type)
    {
        grid->GetCalcEdit(QString::fromLatin1(Field))->SetMathType(Type);
        grid->FSummaryFooter->Calc();
    }
    QString typeFile() const
    {
        return dir.path() + QStringLiteral("/Settings/Ini/Grid_SummaryFooter/TFooterF_QORXDBGrid1_TUTAR.ini");
    }

    testing_support::TempDir dir;
    TFormatSettings savedFormat;
    std::unique_ptr<TQoGenelCmp> genel;
    std::unique_ptr<TQoRxDBGridPopup> popup;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TFooterF> form;
    TQORXDBGrid* grid = nullptr;
};

} // namespace

TEST_F(GridFooter, EachTypeSummarisesTheWholeColumn)
{
    struct Case {
        std::vector<double> amounts;
        TMathType type;
        QString shown;
    };
    const double null = std::nan("");
    const Case cases[] = {
        {{10.5, null, 4.5}, mttoplami, "15,00"},   {{10.5, null, 4.5}, mtsayisi, "3,00"},
        {{10.5, null, 4.5}, mtortlamasi, "5,00"},  {{10.5, null, 4.5}, mtmax, "10,50"},
        {{10.5, null, 4.5}, mtmin, "4,50"},        {{10.5, null, 4.5}, mtnone, "0,00"},
        {{-3, -7}, mtmax, "0,00"},                 {{-3, -7}, mtmin, "-7,00"},
        {{}, mttoplami, "0,00"},                   {{}, mtmin, "0,00"},
    };
    for (const Case& c : cases) {
        fill(c.amounts);
        open();
        setType("TUTAR", c.type);
        EXPECT_EQ(grid->GetCalcEdit("tutar")->text(), c.shown) << c.type << " over " << c.amounts.size();
        EXPECT_EQ(grid->GetSummaryFooterCalcEdit("TUTAR"), grid->GetCalcEdit("tutar"));
        EXPECT_EQ(grid->GetSummaryFooterCalcEdit("tutar"), nullptr) << "exact name";
        form.reset();
    }
}

TEST_F(GridFooter, FixedTypesGiveCellsOnlyToTheirFieldsWithoutAButton)
{
    fill({10.5, std::nan(""), 4.5});
    open([](TQORXDBGrid* g) {
        g->SetQo_SummaryFooterEnabled(false);
        TQo_SummaryFooterCollectionItem* item = g->Qo_SummaryFooterMT()->Add();
        item->SetFieldName(QStringLiteral(" tutar "));
        item->SetMathType(mttoplami);
    });
    ASSERT_EQ(grid->FSummaryFooter->CalcEditList.size(), 1u);
    TQoFooterCalcEdit* cell = grid->GetCalcEdit("TUTAR");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->ShowButton());
    EXPECT_DOUBLE_EQ(grid->GetSummaryFooterValue("TUTAR"), 15);
    EXPECT_EQ(cell->text(), QStringLiteral("15,00"));
    EXPECT_EQ(grid->GetCalcEdit("ADET"), nullptr);
}

TEST_F(GridFooter, AFieldNameTheCollectionHoldsIsRefused)
{
    TQo_SummaryFooterCollection collection(nullptr);
    TQo_SummaryFooterCollectionItem* tutar = collection.Add();
    tutar->SetFieldName(QStringLiteral("TUTAR"));
    TQo_SummaryFooterCollectionItem* other = collection.Add();
    EXPECT_EQ(other->DisplayName(), QStringLiteral("<.....>"));
    for (TQo_SummaryFooterCollectionItem* item : {tutar, other}) {
        try {
            item->SetFieldName(QStringLiteral("tutar"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("\"tutar\" adında item mevcuttur."));
        }
    }
    other->SetFieldName(QStringLiteral("adet"));
    EXPECT_EQ(other->FieldName(), QStringLiteral("ADET"));
    EXPECT_EQ(collection.FindItem(QStringLiteral("Adet")), other);
}

TEST_F(GridFooter, TheChosenTypeSurvivesReopeningUnlessTheCollectionFixesAnother)
{
    fill({10.5, 4.5});
    popup = std::make_unique<TQoRxDBGridPopup>();
    open();
    TK_QoRxDBGridGenelF* options = TK_QoRxDBGridGenelF::Instance();
    ASSERT_NE(options, nullptr);
    TQoFooterCalcEdit* cell = grid->GetCalcEdit("TUTAR");
    EXPECT_EQ(cell->GlyphIndex(), 5);
    QTest::mouseClick(cell->Button(), Qt::LeftButton);
    QStringList captions;
    for (int i = 0; i < options->SummaryTypeList->count(); ++i)
        captions << options->SummaryTypeList->item(i)->text();
    EXPECT_EQ(captions, QStringList({"Hiçbiri", "Toplamı", "Ortalaması", "Kayıt Sayısı", "Maksimum", "Minimum"}));
    EXPECT_EQ(options->SummaryTypeList->currentRow(), 0);
    QListWidgetItem* average = options->SummaryTypeList->item(mtortlamasi);
    QTest::mouseClick(options->SummaryTypeList->viewport(), Qt::LeftButton, {},
                      options->SummaryTypeList->visualItemRect(average).center());
    EXPECT_EQ(cell->MathType(), mtortlamasi);
    EXPECT_EQ(cell->GlyphIndex(), 1);
    EXPECT_EQ(cell->text(), QStringLiteral("7,50"));

    form.reset();
    TMemIniFile stored(typeFile());
    EXPECT_EQ(stored.ReadInteger(QString(), QStringLiteral("MathType"), -1), int(mtortlamasi));
    open();
    EXPECT_EQ(grid->GetCalcEdit("TUTAR")->MathType(), mtortlamasi);

    // The default type again removes the stored key.
    grid->GetCalcEdit("TUTAR")->SetMathType(mtnone);
    form.reset();
    EXPECT_EQ(TMemIniFile(typeFile()).ReadInteger(QString(), QStringLiteral("MathType"), -1), -1);

    // A fixed type wins over the file.
    {
        TMemIniFile ini(typeFile());
        ini.WriteInteger(QString(), QStringLiteral("MathType"), int(mtmax));
        ini.UpdateFile();
    }
    open([](TQORXDBGrid* g) {
        TQo_SummaryFooterCollectionItem* item = g->Qo_SummaryFooterMT()->Add();
        item->SetFieldName(QStringLiteral("TUTAR"));
        item->SetMathType(mtmin);
    });
    EXPECT_EQ(grid->GetCalcEdit("TUTAR")->MathType(), mtmin);
    EXPECT_EQ(grid->GetCalcEdit("TUTAR")->text(), QStringLiteral("4,50"));
}

TEST_F(GridFooter, MovingRunsNoPassWhilePostingDeletingAndRefreshingDo)
{
    fill({1, 2, 3});
    open();
    setType("TUTAR", mttoplami);
    TQoSummaryFooter* footer = grid->FSummaryFooter;
    const int passes = footer->Passes();
    ASSERT_GT(passes, 0);
    table.Next();
    table.Last();
    table.First();
    EXPECT_EQ(footer->Passes(), passes);
    struct Step {
        const char* name;
        std::function<void()> run;
        const char* shown;
    };
    const Step steps[] = {
        {"post",
         [this] {
             table.Edit();
             table.FieldByName("TUTAR")->SetAsFloat(10);
             table.Post();
         },
         "15,00"},
        {"delete", [this] { table.Delete(); }, "5,00"},
        {"refresh", [this] { table.Refresh(); }, "5,00"},
    };
    for (const Step& s : steps) {
        const int before = footer->Passes();
        s.run();
        // A delete changes the record count, which the data-change step sees first: it may pass twice.
        EXPECT_GT(footer->Passes(), before) << s.name;
        EXPECT_EQ(grid->GetCalcEdit("TUTAR")->text(), QString::fromLatin1(s.shown)) << s.name;
    }
    EXPECT_EQ(table.RecNo(), 1) << "the pass leaves the row where it was";
}

TEST_F(GridFooter, TheFooterTakesItsHeightFromTheRowsAndFollowsTheColumns)
{
    fill(std::vector<double>(40, 1.0));
    open();
    TQoSummaryFooter* footer = grid->FSummaryFooter;
    EXPECT_EQ(footer->height(), 25);
    EXPECT_EQ(footer->palette().color(QPalette::Window), QColor(0xE6, 0xE6, 0xE6));
    const int withFooter = grid->viewport()->geometry().bottom();
    EXPECT_EQ(footer->geometry().top(), withFooter + 1);

    grid->SetQo_SummaryFooter(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(grid->viewport()->geometry().bottom(), withFooter + 25) << "the rows get the whole height";
    grid->SetQo_SummaryFooter(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->viewport()->geometry().bottom(), withFooter);

    // Cells under their columns, one pixel narrower.
    TQoFooterCalcEdit* tutar = grid->GetCalcEdit("TUTAR");
    TQoFooterCalcEdit* adet = grid->GetCalcEdit("ADET");
    const int left = grid->viewport()->x();
    EXPECT_EQ(tutar->x(), left + grid->columnViewportPosition(1));
    EXPECT_EQ(tutar->width(), grid->columnWidth(1) - 1);
    EXPECT_EQ(adet->x(), left + grid->columnViewportPosition(2));

    // The last row can be scrolled into view above the footer.
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    const QRect last = grid->visualRect(grid->model()->index(39, 0));
    EXPECT_LE(last.bottom(), grid->viewport()->height());
}

// Per column or per pixel: at the right end the view shows ADET whole and the right part of TUTAR, which counts
// as scrolled out (its cell would reach over the indicator column); back at the left every cell is shown.
TEST_F(GridFooter, ScrollingRightHidesTheCellsOfColumnsScrolledOut)
{
    for (const auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        SCOPED_TRACE(mode);
        fill(std::vector<double>(40, 1.0));
        open();
        grid->setHorizontalScrollMode(mode);
        TQoFooterCalcEdit* tutar = grid->GetCalcEdit("TUTAR");
        TQoFooterCalcEdit* adet = grid->GetCalcEdit("ADET");
        const int left = grid->viewport()->x();
        for (int i = 0; i < 3; ++i)
            grid->Columns()->Items(i)->SetWidth(300);
        QCoreApplication::processEvents();
        QScrollBar* bar = grid->horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);

        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        ASSERT_LT(grid->columnViewportPosition(1), 0);
        ASSERT_GT(grid->columnViewportPosition(1) + grid->columnWidth(1), 0) << "TUTAR shows in part";
        EXPECT_FALSE(tutar->isVisible());
        EXPECT_TRUE(adet->isVisible());
        EXPECT_EQ(adet->x(), left + grid->columnViewportPosition(2));
        EXPECT_GE(adet->x(), left);

        bar->setValue(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tutar->isVisible());
        EXPECT_EQ(tutar->x(), left + grid->columnViewportPosition(1));
        EXPECT_EQ(adet->x(), left + grid->columnViewportPosition(2));
        form.reset();
    }
}

TEST_F(GridFooter, TheButtonHintBecomesTheTranslatedTitle)
{
    fill({1});
    open();
    TQoFooterCalcEdit* cell = grid->GetCalcEdit("TUTAR");
    EXPECT_EQ(cell->Button()->toolTip(), QStringLiteral("tutar"));
    grid->SetQoGenel1(genel.get());
    EXPECT_EQ(cell->Button()->toolTip(), genel->_(QStringLiteral("tutar")));
}

TEST_F(GridFooter, DestroyingTheGridGivesTheDatasetItsAfterEventsBack)
{
    fill({1});
    int afterPosts = 0;
    table.AfterPost = [&afterPosts](TDataSet*) { ++afterPosts; };
    open();
    table.Edit();
    table.FieldByName("ADET")->SetAsInteger(5);
    table.Post();
    EXPECT_EQ(afterPosts, 1) << "the kept handler runs first";
    form.reset();
    table.Edit();
    table.Post();
    EXPECT_EQ(afterPosts, 2);
    EXPECT_TRUE(table.AfterOpen == nullptr);
}

#include "GridFooterTest.moc"
