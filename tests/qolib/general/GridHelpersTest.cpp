// The general component's grid helpers on real grids and memory tables: columns by field name, the
// rights on the audit columns, sizing for the rows, title-click sorting through a sort combo, the point
// under the current cell, list fields edited in the dual-list dialog and spreadsheet column letters.

#include "QoGenelU.h"

#include "ActnList.h"
#include "Buttons.h"
#include "DataSource.h"
#include "Field.h"
#include "Forms.h"
#include "JvDBGrid.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "PageControl.h"
#include "QoDualListBoxU.h"
#include "QoLangComboBox.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// A grid whose user layout keeps GIZLI hidden.
class LayoutKeepingGrid : public TJvDBGrid {
    Q_OBJECT
public:
    using TJvDBGrid::TJvDBGrid;
    Q_INVOKABLE bool GetUserColVisible(const QString& aFieldName) const { return aFieldName != QLatin1String("GIZLI"); }
};

namespace {

// Columns of the field names, hidden where the name is given in Hidden.
void addColumns(TJvDBGrid& Grid, const QStringList& Names, const QList<int>& Hidden = {})
{
    for (int i = 0; i < Names.size(); ++i) {
        TColumn* column = Grid.Columns()->Add();
        column->SetFieldName(Names[i]);
        column->SetVisible(!Hidden.contains(i));
    }
}

// A posted row of Values, field by field.
void appendRow(TDataSet& Table, const QVariantList& Values)
{
    Table.Append();
    for (int i = 0; i < Values.size(); ++i)
        Table.Fields()[i]->SetValue(Values[i]);
    Table.Post();
}

QStringList fieldNames(const TJvDBGrid& Grid)
{
    QStringList names;
    for (int i = 0; i < Grid.Columns()->Count(); ++i)
        names << Grid.Columns()->Items(i)->FieldName() + (Grid.Columns()->Items(i)->Visible() ? "" : "-");
    return names;
}

} // namespace

TEST(GridHelpers, ColumnsAreFoundByExactFieldNameAndTheVisibleOnesWhenAsked)
{
    TQoGenelCmp genel;
    TJvDBGrid grid;
    addColumns(grid, {"ADI", "KOD", "ADI", "adi"}, {0});
    struct Case {
        const char* field;
        bool visibleOnly;
        int index;
    };
    for (const Case& c : {Case{"ADI", false, 0}, Case{"ADI", true, 2}, Case{"KOD", true, 1}, Case{"adi", false, 3},
                          Case{"YOK", false, -1}}) {
        EXPECT_EQ(genel.GriddeAlanBulIndex(&grid, QString::fromLatin1(c.field), c.visibleOnly), c.index) << c.field;
    }
    EXPECT_EQ(genel.GriddeAlanBulCol(&grid, QStringLiteral("ADI")), grid.Columns()->Items(0));
    EXPECT_EQ(genel.GriddeAlanBulCol(&grid, QStringLiteral("YOK")), nullptr);
}

TEST(GridHelpers, ShowingAColumnAsksTheGridsLayoutAndRemovingFreesEveryListedOne)
{
    TQoGenelCmp genel;
    struct Case {
        const char* name;
        std::function<void(TJvDBGrid&)> act;
        QStringList after;
    };
    const std::vector<Case> cases{
        {"show one", [&](TJvDBGrid& g) { genel.GriddeAlanSakla(&g, QStringLiteral("KOD"), true); },
         {"ADI", "KOD", "GIZLI-", "ADI"}},
        {"the layout refuses", [&](TJvDBGrid& g) { genel.GriddeAlanSakla(&g, QStringLiteral("GIZLI"), true); },
         {"ADI", "KOD-", "GIZLI-", "ADI"}},
        {"hide the first of a field", [&](TJvDBGrid& g) { genel.GriddeAlanSakla(&g, QStringLiteral("ADI"), false); },
         {"ADI-", "KOD-", "GIZLI-", "ADI"}},
        {"show a list", [&](TJvDBGrid& g) { genel.GriddeAlanSaklaA(&g, {"KOD", "GIZLI"}, true); },
         {"ADI", "KOD", "GIZLI-", "ADI"}},
        {"hide a list", [&](TJvDBGrid& g) { genel.GriddeAlanSaklaA(&g, {"ADI"}, false); },
         {"ADI-", "KOD-", "GIZLI-", "ADI-"}},
        {"remove a list", [&](TJvDBGrid& g) { genel.GriddeAlanSil(&g, {"ADI", "GIZLI", "YOK"}); }, {"KOD-"}},
    };
    for (const Case& c : cases) {
        LayoutKeepingGrid grid;
        addColumns(grid, {"ADI", "KOD", "GIZLI", "ADI"}, {1, 2});
        c.act(grid);
        EXPECT_EQ(fieldNames(grid), c.after) << c.name;
    }
}

TEST(GridHelpers, TheRightsHideOrRemoveTheAuditColumnsTheTabAndTheDatabaseButtons)
{
    struct Case {
        bool kaydDegs;
        bool vtIslem;
        bool remove;
        QStringList columns;
    };
    const QStringList all{"ADI", "KAYDEDEN", "KAYIT_TARIHI", "DEGISTIREN", "DEGISTIRME_TARIHI"};
    for (const Case& c : {Case{true, true, false, all}, Case{false, true, false,
                                                             {"ADI", "KAYDEDEN-", "KAYIT_TARIHI-", "DEGISTIREN-",
                                                              "DEGISTIRME_TARIHI-"}},
                          Case{false, false, true, {"ADI"}}, Case{true, false, true, all}}) {
        TQoGenelCmp genel;
        genel.Yetki_KaydDegs = c.kaydDegs;
        genel.Yetki_VT_Islem = c.vtIslem;
        TForm form;
        auto* pages = new TsPageControl(&form);
        auto* sheet = new TsTabSheet(&form);
        sheet->SetPageControl(pages);
        auto* grid = new TJvDBGrid(sheet);
        addColumns(*grid, all);
        QList<QWidget*> governed;
        for (const char* name : {"checkshowdelete", "QoBtnYET1", "QOBTNYET2"}) {
            auto* button = new QPushButton(sheet);
            button->setObjectName(QString::fromLatin1(name));
            governed << button;
        }
        auto* other = new QCheckBox(&form);
        other->setObjectName(QStringLiteral("CheckOTHER"));
        form.show();
        if (c.remove)
            genel.FFormYetkiliDuzenleA(sheet, grid);
        else
            genel.FFormYetkiliDuzenle(sheet, grid);
        EXPECT_EQ(fieldNames(*grid), c.columns);
        EXPECT_EQ(sheet->TabVisible(), c.kaydDegs);
        for (QWidget* button : governed)
            EXPECT_EQ(!button->isHidden(), c.vtIslem) << button->objectName().toStdString();
        EXPECT_TRUE(other->isVisibleTo(&form));
    }
}

TEST(GridHelpers, AGridIsSizedForItsRowsWithTwoRowsWhenEmptyAndACap)
{
    struct Case {
        int records;
        bool parent;
        int maxHeight;
        int height;
    };
    // Rows 20 high: (20 + 1) x rows + 5 + 15, and the grid's top (30) for its parent.
    for (const Case& c : {Case{0, false, 0, 21 * 2 + 20}, Case{3, false, 0, 21 * 4 + 20}, Case{3, true, 0, 21 * 4 + 20 + 30},
                          Case{30, false, 200, 200}, Case{0, true, 50, 50}}) {
        TQoGenelCmp genel;
        TJvMemoryData table;
        table.FieldDefs().Add(QStringLiteral("ADI"), ftString, 20);
        table.Open();
        for (int i = 0; i < c.records; ++i)
            appendRow(table, {QStringLiteral("Kayıt %1").arg(i)});
        TDataSource source;
        source.SetDataSet(&table);
        QWidget parent;
        auto* grid = new TJvDBGrid(&parent);
        grid->setGeometry(0, 30, 300, 100);
        grid->SetDataSource(&source);
        grid->SetAutoSizeRows(false);
        grid->SetRowsHeight(20);
        parent.resize(400, 500);
        genel.GridParentYukseklikAyarla(grid, c.parent, 5, c.maxHeight);
        EXPECT_EQ(c.parent ? parent.height() : grid->height(), c.height) << c.records << " records";
        EXPECT_EQ(c.parent ? grid->height() : parent.height(), c.parent ? 100 : 500);
    }
}

TEST(GridHelpers, ATitleClickSelectsTheSortEntryOfTheFieldAndRunsTheFilterOnlyOnAChange)
{
    TQoGenelCmp genel;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("PRICE"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("PRICE_C"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("AD"), ftString, 20);
    table.FieldDefs().Add(QStringLiteral("NOT_SORTED"), ftString, 20);
    table.Open();
    table.FieldByName(QStringLiteral("PRICE"))->SetOrigin(QStringLiteral("URUN.PRICE"));
    table.FieldByName(QStringLiteral("AD"))->SetOrigin(QStringLiteral("\"URUN\".\"AD\""));
    table.FieldByName(QStringLiteral("NOT_SORTED"))->SetOrigin(QStringLiteral("URUN.NOT_SORTED"));
    TQoLangComboBox combo;
    combo.addItems({QStringLiteral("Yok"), QStringLiteral("Fiyat"), QStringLiteral("Ad")});
    combo.SetFieldListText({QString(), QStringLiteral("URUN.PRICE"), QStringLiteral("urun.ad")});
    combo.setCurrentIndex(0);
    QAction filter;
    int runs = 0;
    QObject::connect(&filter, &QAction::triggered, [&runs] { ++runs; });
    struct Case {
        const char* field;
        int selected;
        int runs;
    };
    for (const Case& c : {Case{"PRICE_C", 1, 1}, Case{"PRICE", 1, 1}, Case{"AD", 2, 2}, Case{"NOT_SORTED", -1, 2}}) {
        genel.GridTitleClick(&table, &combo, table.FieldByName(QString::fromLatin1(c.field)), &filter);
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.field;
        EXPECT_EQ(runs, c.runs) << c.field;
    }
}

TEST(GridHelpers, ThePointUnderTheCurrentCellOnScreenAndInTheParent)
{
    TQoGenelCmp genel;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("A"), ftString, 10);
    table.FieldDefs().Add(QStringLiteral("B"), ftString, 10);
    table.Open();
    for (int i = 0; i < 5; ++i)
        appendRow(table, {QStringLiteral("a%1").arg(i), QStringLiteral("b%1").arg(i)});
    TDataSource source;
    source.SetDataSet(&table);
    QWidget window;
    window.setGeometry(100, 80, 500, 300);
    auto* grid = new TJvDBGrid(&window);
    grid->setGeometry(20, 30, 400, 200);
    grid->SetDataSource(&source);
    grid->SetAutoSizeRows(false);
    grid->SetRowsHeight(18);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    table.SetRecNo(3);
    grid->SetSelectedIndex(1);
    const QRect cell = grid->CellRect(2, 3); // the indicator and the titles come first
    ASSERT_FALSE(cell.isEmpty());
    const QPoint below(cell.left() + 2, cell.top() + 18 + 2);
    EXPECT_EQ(genel.GridXY(grid, false), grid->pos() + below);
    EXPECT_EQ(genel.GridXY(grid, true), grid->mapToGlobal(below));
}

TEST(GridHelpers, AListFieldIsEditedInTheDualListDialogWithoutPosting)
{
    struct Case {
        const char* name;
        const char* block;  // empty: the whole field
        QString stored;     // before
        bool emptyChosen;   // the user moves everything back
        QString expected;   // after
    };
    const QString blob = QStringLiteral("<[DIGER]>\r\nx\r\n</[DIGER]>\r\n<[LISTE]>\r\nA|B|\r\n</[LISTE]>\r\n");
    for (const Case& c : {Case{"whole field", "", QStringLiteral("A|B|"), false, QStringLiteral("A|B|")},
                          Case{"whole field emptied", "", QStringLiteral("A|B|"), true, QString()},
                          Case{"named block", "LISTE", blob, false, blob}}) {
        TQoGenelCmp genel;
        TJvMemoryData table;
        table.FieldDefs().Add(QStringLiteral("LISTE"), ftMemo);
        table.Open();
        appendRow(table, {c.stored});
        TField* field = table.FieldByName(QStringLiteral("LISTE"));
        QStringList source, chosen;
        testing_support::ModalFormWatch watch([&](QWidget* Form) {
            auto* dual = qobject_cast<TQoDualListBoxF*>(Form);
            ASSERT_TRUE(dual);
            source = TQoDualListBoxF::Items(dual->ListBox1);
            chosen = TQoDualListBoxF::Items(dual->ListBox2);
            EXPECT_EQ(dual->OkBtn->text(), QStringLiteral("Tamam"));
            if (c.emptyChosen)
                dual->ExclAllBtn->click();
            dual->OkBtn->click();
        });
        genel.DualListAyarla({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("C")}, field,
                             QString::fromLatin1(c.block), QStringLiteral("Alanlar"), QStringLiteral("Kaynak"),
                             QStringLiteral("Seçilen"));
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(source, QStringList{QStringLiteral("C")}) << c.name << ": the chosen ones regardless of case";
        EXPECT_EQ(chosen, (QStringList{QStringLiteral("A"), QStringLiteral("B")})) << c.name;
        EXPECT_EQ(table.State(), dsEdit) << c.name << ": not posted";
        EXPECT_EQ(field->AsString(), c.expected) << c.name;
        if (*c.block) {
            EXPECT_EQ(genel.BlobGetPart(field, QStringLiteral("DIGER")), QStringLiteral("x")) << c.name;
        }
    }
}

TEST(GridHelpers, SpreadsheetColumnLettersCountFromOne)
{
    TQoGenelCmp genel;
    for (const auto& [index, letters] : {std::pair{1, "A"}, std::pair{26, "Z"}, std::pair{27, "AA"}, std::pair{52, "AZ"},
                                         std::pair{53, "BA"}, std::pair{677, "ZA"}, std::pair{702, "ZZ"},
                                         std::pair{703, "AAA"}, std::pair{0, ""}})
        EXPECT_EQ(genel.GridCollNameBul(index), QString::fromLatin1(letters)) << index;
}

TEST(GridHelpers, GridPickListAutoPopupStartsEditingAndOpensTheCellsPickList)
{
    TForm form;
    TJvMemoryData table;
    table.FieldDefs().Add(QStringLiteral("DURUM"), ftString, 10);
    table.Open();
    table.Append();
    table.FieldByName(QStringLiteral("DURUM"))->SetAsString(QStringLiteral("Açık"));
    table.Post();
    TDataSource source;
    source.SetDataSet(&table);
    auto* layout = new QVBoxLayout(&form);
    auto* grid = new TJvDBGrid(&form);
    layout->addWidget(grid);
    TColumn* column = grid->Columns()->Add();
    column->SetFieldName(QStringLiteral("DURUM"));
    column->PickList().Add(QStringLiteral("Açık"));
    column->PickList().Add(QStringLiteral("Kapalı"));
    grid->SetDataSource(&source);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    grid->setFocus();
    grid->SetSelectedIndex(0);

    TQoGenelCmp genel;
    genel.GridPickListAutoPopup(&form);
    EXPECT_TRUE(testing_support::processEventsUntil([grid] { return grid->PickListOpen(); }, 3000));
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(table.State(), dsEdit);
    testing_support::closeModalWidgets();
}

#include "GridHelpersTest.moc"
