// The shared option form with its popup component: which grids carry the menu, the menu's items for each
// kind of grid, its layout and multi-select items, the corner button and its column-visibility popup, the
// summary-type panel, field harvesting, the detail grids and the grid base's multi-selection.

#include "GridOptionsFixture.h"

#include "K_QoRxDBGridGenelU.h"

#include "Encoding.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "Panel.h"
#include "QoCheckListBox.h"
#include "QoPopupU.h"
#include "ScopedDialogSeam.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QScreen>

#include <gtest/gtest.h>

#include <map>
#include <set>

using grid_options::GridForm;

// A footer cell until the footer exists: it only publishes the summary type.
class FooterCellStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(int MathType MEMBER MathType)
public:
    int MathType = 0;
};

namespace {

TK_QoRxDBGridGenelF* optionForm()
{
    return TK_QoRxDBGridGenelF::Instance();
}

// The items of the menu that a popup for Grid shows.
std::set<QString> shownItems(TQORXDBGrid* Grid)
{
    TK_QoRxDBGridGenelF* form = optionForm();
    form->PopupGrid->SetPopupComponent(Grid);
    form->PopupGridPopup(form->PopupGrid);
    std::set<QString> shown;
    for (TMenuItem* item : form->findChildren<TMenuItem*>()) {
        bool visible = !item->IsLine() && !item->objectName().isEmpty();
        for (const TMenuItem* up = item; visible && up; up = up->Parent())
            visible = up->Visible();
        if (visible)
            shown.insert(item->objectName());
    }
    return shown;
}

// Dark pixels (the "::" text) inside the grid's corner cell.
int darkCornerPixels(TQORXDBGrid* Grid)
{
    const QImage image = Grid->grab().toImage();
    QAbstractButton* corner = nullptr;
    for (QAbstractButton* b : Grid->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->inherits("QTableCornerButton"))
            corner = b;
    if (!corner || !corner->isVisible())
        return 0;
    int dark = 0;
    const QRect r = corner->geometry();

    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}

QAbstractButton* cornerOf(TQORXDBGrid* Grid)
{
    for (QAbstractButton* b : Grid->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->inherits("QTableCornerButton"))
            return b;
    return nullptr;
}

} // namespace

TEST(GridPopupComponent, GridsCreatedAfterItTakeTheSharedMenuAndItsGoingFreesTheOptionForm)
{
    GridForm f;
    EXPECT_EQ(ui::PopupMenu(f.grid), nullptr) << "a grid made before any popup component has no menu";
    auto popup = std::make_unique<TQoRxDBGridPopup>();
    ASSERT_TRUE(optionForm());
    EXPECT_EQ(TQoRxDBGridPopup::Default(), popup.get());
    auto later = std::make_unique<TQORXDBGrid>();
    EXPECT_EQ(ui::PopupMenu(later.get()), popup->PopupMenu());

    TPopupMenu own;
    auto ownMenu = std::make_unique<TQORXDBGrid>();
    ui::SetPopupMenu(ownMenu.get(), &own);
    ownMenu->SetDefaultPopupMenu(false);
    EXPECT_EQ(ui::PopupMenu(ownMenu.get()), &own) << "another menu stays";
    later->SetDefaultPopupMenu(false);
    EXPECT_EQ(ui::PopupMenu(later.get()), nullptr) << "the shared menu is detached";

    popup.reset();
    EXPECT_EQ(optionForm(), nullptr);
    EXPECT_EQ(TQoRxDBGridPopup::Default(), nullptr);
    TQoRxDBGridPopup again;
    EXPECT_NE(optionForm(), nullptr) << "the next popup component makes the option form anew";
}

TEST(GridPopupComponent, AnOptionFormOwnedByAGridGoesWithItAndTheReferenceIsCleared)
{
    auto grid = std::make_unique<TQORXDBGrid>();
    TK_QoRxDBGridGenelF* form = TK_QoRxDBGridGenelF::Shared(grid.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(TK_QoRxDBGridGenelF::Shared(nullptr), form) << "one instance per process";
    EXPECT_EQ(form->QoRxDBGridPopup(), nullptr);
    grid.reset();
    EXPECT_EQ(optionForm(), nullptr);
}

TEST(GridPopupComponent, ARightClickPopsTheMenuUpForThatGrid)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    f.grid->SetQo_PopupMenuType(TQORXDBGrid::gptExcel);
    // The grid took no menu at its creation (it was made first): give it the shared one.
    ui::SetPopupMenu(f.grid, popup.PopupMenu());
    f.show();
    emit f.grid->customContextMenuRequested(QPoint(40, 40));
    TK_QoRxDBGridGenelF* form = optionForm();
    EXPECT_TRUE(testing_support::processEventsUntil([&] { return form->PopupGrid->isVisible(); }));
    EXPECT_EQ(form->PopupGrid->PopupComponent(), f.grid);
    EXPECT_FALSE(form->TamEkran1->Visible()) << "the menu was computed for this grid before it showed";
    form->PopupGrid->close();
}

TEST(GridOptionMenu, ItemsFollowTheGridsSettings)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    const std::set<QString> fullMenu{"GridArrange1", "TabloYerleiminiKaydet1", "KayitliTabloYerlesiminiYukle1",
                                     "OrjinalTabloYerleiminiYukle1", "DisaAktar1", "ExceleAktar1", "OpenOfficeAktar1",
                                     "ExceleAktar2", "HTMLyeAktar1", "XMLAktar1", "ExceldenAktar1", "SeciliCikti1",
                                     "Ozelletir1", "TamEkran1"};
    const auto with = [&](std::initializer_list<const char*> Add, std::initializer_list<const char*> Remove) {
        std::set<QString> s = fullMenu;
        for (const char* a : Add)
            s.insert(QString::fromLatin1(a));
        for (const char* r : Remove)
            s.erase(QString::fromLatin1(r));
        return s;
    };
    TQORXDBGrid detail;
    struct Case {
        const char* name;
        std::function<void(TQORXDBGrid*, TK_QoRxDBGridGenelF*)> setup;
        std::set<QString> shown;
    };
    const std::vector<Case> cases{
        {"full menu", [](auto*, auto*) {}, fullMenu},
        {"spreadsheet menu", [](TQORXDBGrid* g, auto*) { g->SetQo_PopupMenuType(TQORXDBGrid::gptExcel); },
         with({}, {"GridArrange1", "TabloYerleiminiKaydet1", "KayitliTabloYerlesiminiYukle1",
                   "OrjinalTabloYerleiminiYukle1", "SeciliCikti1", "Ozelletir1", "TamEkran1"})},
        {"graph reports", [](TQORXDBGrid* g, auto*) { g->SetQo_Options(1 << TQORXDBGrid::Export_Graphics); },
         with({"GrafikRaporu", "GrfOnizleme1", "GrfEkle1", "GrfTasarla1", "GrfSil1"}, {})},
        {"field origin", [](TQORXDBGrid* g, auto*) { g->SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU")); },
         with({"CokluSecim1"}, {})},
        {"blank field origin", [](TQORXDBGrid* g, auto*) { g->SetF_FieldOrigin(QStringLiteral("  ")); }, fullMenu},
        {"multi-select offered", [](auto*, TK_QoRxDBGridGenelF* o) { o->CookluSecim = true; }, with({"CokluSecim1"}, {})},
        {"custom tab order", [](TQORXDBGrid* g, auto*) { g->SetQo_CustomTabOrder(true); }, with({"TabCustomize1"}, {})},
        {"custom tab order, read-only",
         [](TQORXDBGrid* g, auto*) {
             g->SetQo_CustomTabOrder(true);
             g->SetReadOnly(true);
         },
         fullMenu},
        {"detail grid", [&detail](TQORXDBGrid* g, auto*) { g->QO_DetailGrid()->Add()->SetGrid(&detail); },
         with({"ExceleAktar3"}, {})},
        {"no selected output right", [](auto*, TK_QoRxDBGridGenelF* o) { o->GridYetki->SeciliCikti = false; },
         with({}, {"SeciliCikti1"})},
        {"import tag", [](TQORXDBGrid* g, auto*) { ui::SetComponentTag(g, 7777); }, with({}, {"ExceldenAktar1"})},
        {"no open dataset", [](TQORXDBGrid* g, auto*) { g->DataSet()->Close(); }, with({}, {"ExceldenAktar1"})},
    };
    for (const Case& c : cases) {
        GridForm g;
        TK_QoRxDBGridGenelF* form = optionForm();
        form->CookluSecim = false;
        form->GridYetki->SeciliCikti = true;
        c.setup(g.grid, form);
        EXPECT_EQ(shownItems(g.grid), c.shown) << c.name;
    }
}

TEST(GridOptionMenu, AHandlerThatHidesTheSpreadsheetExportHidesBothFormattedOnesButNotXml)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    TQORXDBGrid detail;
    f.grid->QO_DetailGrid()->Add()->SetGrid(&detail);
    QObject* sender = nullptr;
    popup.OnShowPopup = [&](QObject* Sender) {
        sender = Sender;
        optionForm()->ExceleAktar1->SetVisible(false);
    };
    const std::set<QString> shown = shownItems(f.grid);
    EXPECT_EQ(sender, optionForm()->PopupGrid);
    EXPECT_FALSE(shown.count(QStringLiteral("ExceleAktar2")));
    EXPECT_FALSE(shown.count(QStringLiteral("ExceleAktar3")));
    EXPECT_TRUE(shown.count(QStringLiteral("XMLAktar1")));
}

TEST(GridOptionMenu, CaptionsTellWhatAClickWillDoAndTheMultiSelectItemToggles)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    TK_QoRxDBGridGenelF* form = optionForm();
    f.grid->SetF_FieldOrigin(QStringLiteral("YEDEK.BLKODU"));
    shownItems(f.grid);
    EXPECT_EQ(form->CokluSecim1->Caption(), QStringLiteral("Çoklu Seçim Yap"));
    EXPECT_EQ(form->AltToplam->Caption(), QStringLiteral("Alt Toplamı Göster"));
    form->CokluSecim1->Click();
    EXPECT_TRUE(f.grid->Options() & TJvDBGrid::dgMultiSelect);
    form->AltToplam->Click();
    EXPECT_TRUE(f.grid->Qo_SummaryFooter());
    shownItems(f.grid);
    EXPECT_EQ(form->CokluSecim1->Caption(), QStringLiteral("Çoklu Seçimi Kaldır"));
    EXPECT_EQ(form->AltToplam->Caption(), QStringLiteral("Alt Toplamı Gizle"));
    form->CokluSecim1->Click();
    EXPECT_FALSE(f.grid->Options() & TJvDBGrid::dgMultiSelect);

    // Nothing acts for a menu popped up for another kind of control.
    QWidget other;
    form->PopupGrid->SetPopupComponent(&other);
    form->CokluSecim1->Click();
    form->AltToplam->Click();
    EXPECT_TRUE(f.grid->Qo_SummaryFooter());
}

TEST(GridOptionMenu, TheFieldHarvestingItemNeedsTheProgrammersLanguageFile)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    EXPECT_FALSE(optionForm()->AlanAl1->Visible());
    testing_support::writeBytes(f.dir.file(QStringLiteral("programci_dil_dosyasi.txt")), "x");
    popup.SetComponent(&f.genel);
    EXPECT_TRUE(optionForm()->AlanAl1->Visible());
    EXPECT_TRUE(shownItems(f.grid).count(QStringLiteral("AlanAl1")));
}

TEST(GridOptionMenu, TheLayoutItemsSaveUnderTheDigestAndLoadTheNamesWithout)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    TK_QoRxDBGridGenelF* form = optionForm();
    form->PopupGrid->SetPopupComponent(f.grid);
    f.grid->SetGridSaveMD5(true);
    f.column("GRUBU")->SetWidth(91);
    form->TabloYerleiminiKaydet1->Click();
    const QString digest = f.grid->GetColumnsMD5();
    EXPECT_TRUE(QFile::exists(f.gridFolder() + QStringLiteral("TAnaF_%1_QORXDBGrid1.agr").arg(digest)));

    testing_support::writeBytes(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.agr"), "[GRUBU]\r\nWIDTH=77\r\n");
    f.customized = 0;
    form->KayitliTabloYerlesiminiYukle1->Click();
    EXPECT_EQ(f.column("GRUBU")->Width(), 77);
    EXPECT_EQ(f.customized, 1);

    testing_support::writeBytes(f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1_o.agr"), "[GRUBU]\r\nWIDTH=66\r\n");
    form->OrjinalTabloYerleiminiYukle1->Click();
    EXPECT_EQ(f.column("GRUBU")->Width(), 66);
    EXPECT_EQ(f.customized, 2);
}

TEST(GridCornerButton, TheDotsAreDrawnOnlyWithTitlesIndicatorFullMenuAndAnOptionForm)
{
    struct Case {
        const char* name;
        bool popup;
        int options;
        TQORXDBGrid::TQoGridPopupMenuType menu;
        bool dots;
    };
    const int standard = TJvDBGrid::dgEditing | TJvDBGrid::dgTitles | TJvDBGrid::dgIndicator;
    for (const Case& c : {Case{"all there", true, standard, TQORXDBGrid::gptFullMenu, true},
                          Case{"no option form", false, standard, TQORXDBGrid::gptFullMenu, false},
                          Case{"spreadsheet menu", true, standard, TQORXDBGrid::gptExcel, false},
                          Case{"no titles", true, standard & ~TJvDBGrid::dgTitles, TQORXDBGrid::gptFullMenu, false},
                          Case{"no indicator", true, standard & ~TJvDBGrid::dgIndicator, TQORXDBGrid::gptFullMenu,
                               false}}) {
        GridForm f;
        std::unique_ptr<TQoRxDBGridPopup> popup(c.popup ? new TQoRxDBGridPopup : nullptr);
        f.grid->SetOptions(c.options);
        f.grid->SetQo_PopupMenuType(c.menu);
        f.show();
        EXPECT_EQ(darkCornerPixels(f.grid) > 0, c.dots) << c.name;
    }
}

TEST(GridCornerButton, APressAndReleaseOpensTheColumnListAndClosingItSavesTheUsersLayout)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    f.column("HEDEF")->SetVisible(false);
    f.show();
    QAbstractButton* corner = cornerOf(f.grid);
    ASSERT_TRUE(corner);
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(f.grid->ColVisibleBtnState);
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(3, 3));
    TK_QoRxDBGridGenelF* form = optionForm();
    ASSERT_TRUE(form->QoPopup1->PopupForm());
    EXPECT_EQ(form->QoPopup1->PopupControl(), static_cast<QWidget*>(form->PanelColVisbleState));
    QStringList captions;
    QList<bool> checks;
    for (int i = 0; i < form->CheckListBoxCol->count(); ++i) {
        captions << form->CheckListBoxCol->item(i)->text();
        checks << form->CheckListBoxCol->Checked(i);
    }
    EXPECT_EQ(captions, (QStringList{"Sıra No", "Yedekleme Adı", "Grubu", "Hedef Klasör"}));
    EXPECT_EQ(checks, (QList<bool>{true, true, true, false}));
    EXPECT_TRUE(f.grid->ColVisibleBtnState) << "pressed while the popup is open";

    form->CheckListBoxCol->SetCheckedAt(2, false);
    EXPECT_FALSE(f.column("GRUBU")->Visible());
    EXPECT_GE(f.customized, 1);
    const QString user = f.gridFolder() + QStringLiteral("TAnaF_QORXDBGrid1.agr");
    QFile::remove(user);
    form->QoPopup1->PopupForm()->Close();
    EXPECT_FALSE(f.grid->ColVisibleBtnState);
    ASSERT_TRUE(QFile::exists(user)) << "closing writes the user's layout at once";
    TMemIniFile ini(user);
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRUBU"), QStringLiteral("VISIBLE"), QString()), QStringLiteral("0"));
}

TEST(GridCornerButton, AReleaseElsewhereOnlyRaisesTheButtonAndTheSpreadsheetMenuOpensNothing)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    f.show();
    QAbstractButton* corner = cornerOf(f.grid);
    QTest::mousePress(corner, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseRelease(corner, Qt::LeftButton, {}, QPoint(300, 3));
    EXPECT_FALSE(f.grid->ColVisibleBtnState);
    EXPECT_EQ(optionForm()->QoPopup1->PopupForm(), nullptr);

    f.grid->SetQo_PopupMenuType(TQORXDBGrid::gptExcel);
    optionForm()->ColVisibleFormAc(f.grid, 12, 20);
    EXPECT_EQ(optionForm()->QoPopup1->PopupForm(), nullptr);
}

TEST(GridColumnPopup, ItOpensBelowTheTitleRowWhenThereIsRoomElseAboveTheGrid)
{
    struct Case {
        int columns;
        int gridTop;
        int popupTop;
        int popupHeight;
    };
    // Ten columns need 10 x 14 + 4 = 144 pixels; 60 pixels above the screen's bottom they go above the grid.
    for (const Case& c : {Case{10, 1020, 1020 - 144, 144}, Case{10, 100, 120, 144}, Case{3, 1020, 1020 - 46, 46}}) {
        GridForm f;
        TQoRxDBGridPopup popup;
        TQORXDBGrid grid;
        for (int i = 0; i < c.columns; ++i)
            grid.Columns()->Add()->Title()->SetCaption(QStringLiteral("Sütun %1").arg(i));
        grid.setGeometry(200, c.gridTop, 500, 60);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        TK_QoRxDBGridGenelF* form = optionForm();
        form->ColVisibleFormAc(&grid, 12, 20);
        TForm* host = form->QoPopup1->PopupForm();
        ASSERT_TRUE(host);
        EXPECT_EQ(host->geometry().top(), c.popupTop) << c.columns << " columns at " << c.gridTop;
        EXPECT_EQ(form->PanelColVisbleState->height(), c.popupHeight);
        EXPECT_FALSE(form->CheckListBoxCol->isWrapping()) << "one column of items";
        form->QoPopup1->FormPopupClose();
    }
}

TEST(GridColumnPopup, ATitleRowAsHighAsTheScreenStillOpensThePopupOnScreen)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    TQORXDBGrid grid;
    for (int i = 0; i < 200; ++i)
        grid.Columns()->Add()->Title()->SetCaption(QStringLiteral("S%1").arg(i));
    grid.setGeometry(0, 10, 500, 60);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    TK_QoRxDBGridGenelF* form = optionForm();
    form->ColVisibleFormAc(&grid, 12, 1075);
    TForm* host = form->QoPopup1->PopupForm();
    ASSERT_TRUE(host);
    EXPECT_LE(host->geometry().bottom(), 1080);
    form->QoPopup1->FormPopupClose();
}

TEST(GridColumnPopup, DroppingAnItemOnAnotherMovesTheColumnAndADropOnNoItemMovesNothing)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    f.show();
    TK_QoRxDBGridGenelF* form = optionForm();
    QList<QObject*> panelSenders;
    f.grid->OnCustomizePanel = [&](QObject* Sender) { panelSenders << Sender; };
    form->ColVisibleFormAc(f.grid, 12, 20);
    QListWidget* list = form->CheckListBoxCol;
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return list->isVisible(); }));
    const QRect first = list->visualItemRect(list->item(0));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->MovingIndex, 0);
    f.customized = 0;

    const QPoint nowhere(first.center().x(), list->visualItemRect(list->item(list->count() - 1)).bottom() + 3);
    ASSERT_FALSE(list->indexAt(nowhere).isValid());
    form->CheckListBoxColDragDrop(list, list, nowhere.x(), nowhere.y());
    EXPECT_EQ(f.order(), (QStringList{"BLKODU", "ADI", "GRUBU", "HEDEF"}));
    EXPECT_EQ(f.customized, 0);

    const QPoint third = list->visualItemRect(list->item(2)).center();
    form->CheckListBoxColDragDrop(list, list, third.x(), third.y());
    EXPECT_EQ(f.order(), (QStringList{"ADI", "GRUBU", "BLKODU", "HEDEF"}));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Sıra No"));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(f.customized, 1);
    EXPECT_EQ(panelSenders, QList<QObject*>{form});

    bool accept = false;
    QWidget stranger;
    form->CheckListBoxColDragOver(list, &stranger, 1, 1, accept);
    EXPECT_FALSE(accept);
    EXPECT_FALSE(form->TimerMOVE->Enabled());
    form->CheckListBoxColDragOver(list, list, 1, 1, accept);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(form->TimerMOVE->Enabled());
    form->TimerMOVETimer(form->TimerMOVE);
    form->CheckListBoxColDragDrop(list, list, nowhere.x(), nowhere.y());
    form->TimerMOVETimer(form->TimerMOVE);
    EXPECT_FALSE(form->TimerMOVE->Enabled()) << "the timer stops once no drag runs";
    form->QoPopup1->FormPopupClose();
}

TEST(GridSummaryTypePanel, AClickSetsTheCellsTypeByIndexAndClosesThePopup)
{
    TQoRxDBGridPopup popup;
    TK_QoRxDBGridGenelF* form = optionForm();
    QStringList texts;
    for (int i = 0; i < form->SummaryTypeList->count(); ++i)
        texts << form->SummaryTypeList->item(i)->text();
    EXPECT_EQ(texts, (QStringList{"Hiçbiri", "Toplamı", "Ortalaması", "Kayıt Sayısı", "Maksimum", "Minimum"}));
    EXPECT_EQ(form->ImageList16->Count(), 6);

    QWidget anchor;
    anchor.setGeometry(100, 100, 200, 30);
    anchor.show();
    FooterCellStandIn cell;
    form->QoFooterCalcEdit = &cell;
    form->QoPopup1->ShowPopup(form->PanelSummaryType, &anchor, alBottom);
    ASSERT_TRUE(form->QoPopup1->PopupForm());
    QListWidget* list = form->SummaryTypeList;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(cell.MathType, 3);
    EXPECT_EQ(form->QoPopup1->PopupForm(), nullptr);
}

TEST(GridFieldHarvesting, TheFourAnswersAndTheColumnsTitlesMakeTheLanguageFileLines)
{
    GridForm f;
    TQoRxDBGridPopup popup;
    popup.SetComponent(&f.genel);
    TK_QoRxDBGridGenelF* form = optionForm();
    form->PopupGrid->SetPopupComponent(f.grid);
    for (const auto& [last, written] : {std::pair{QStringLiteral("Kayıtlar"), true}, std::pair{QStringLiteral("../x"), false},
                                        std::pair{QString(), false}}) {
        QStringList answers{QStringLiteral("G"), QStringLiteral("Grup"), QStringLiteral("DS"), last};
        QStringList captions;
        ScopedDialogSeam seam(qo::IDOK);
        seam.onRequest = [&](const qo::DialogRequest& r) {
            captions << r.Caption;
            if (auto* box = qobject_cast<QInputDialog*>(r.Dialog))
                box->setTextValue(answers.takeFirst());
        };
        form->AlanAl1->Click();
        EXPECT_EQ(captions, QStringList(4, QStringLiteral("K_QoRxDBGridGenelF")));
        const QString file = f.programFolder() + last + QStringLiteral(".txt");
        if (!written) {
            EXPECT_FALSE(QFile::exists(f.dir.file(QStringLiteral("x.txt")))) << last.toStdString();
            continue;
        }
        ASSERT_TRUE(QFile::exists(file));
        const QStringList lines = rtl::fromCp1254(testing_support::readBytes(file)).split(QStringLiteral("\r\n"));
        EXPECT_EQ(lines.value(0), QStringLiteral("G|Grup|DS|Kayıtlar|BLKODU|Sıra No|"));
        EXPECT_EQ(lines.value(1), QStringLiteral("G||DS||ADI|Yedekleme Adı|"));
        EXPECT_EQ(lines.value(2), QStringLiteral("G||DS||GRUBU|Grubu|"));
    }
}

TEST(GridDetailGrids, ItemsNameTheirGridAndForgetAGridThatIsFreed)
{
    TQORXDBGrid master;
    TDetailGrids* details = master.QO_DetailGrid();
    TDetailGrid* first = details->Add();
    EXPECT_EQ(first->DisplayName(), QStringLiteral("Item 0"));
    auto detail = std::make_unique<TQORXDBGrid>();
    detail->setObjectName(QStringLiteral("DetayGrid"));
    first->SetGrid(detail.get());
    first->SetGridType(TDetailGrid::dgtSubTotal);
    EXPECT_EQ(first->DisplayName(), QStringLiteral("DetayGrid"));
    TDetailGrid* header = details->Insert(0);
    header->SetGridType(TDetailGrid::dgtHeader);
    EXPECT_EQ(details->Items(0), header);
    EXPECT_EQ(first->Index(), 1);
    detail.reset();
    EXPECT_EQ(first->Grid(), nullptr);
    EXPECT_EQ(first->DisplayName(), QStringLiteral("Item 1"));
    details->Clear();
    EXPECT_EQ(details->Count(), 0);
}

TEST(GridMultiSelect, CtrlAndShiftClicksSelectRowsReturnedInRecordOrderUntilTheOptionGoes)
{
    GridForm f(8);
    f.show();
    f.grid->SetOptions(f.grid->Options() | TJvDBGrid::dgMultiSelect);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        const QRect cell = f.grid->visualRect(f.grid->model()->index(row, 1));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    };
    click(5, {});
    click(1, Qt::ControlModifier);
    click(3, Qt::ShiftModifier);
    std::vector<int> values;
    for (const TBookmark& b : f.grid->SelectedRows()) {
        f.table.GotoBookmark(b);
        values.push_back(f.table.FieldByName(QStringLiteral("BLKODU"))->AsInteger());
    }
    EXPECT_EQ(values, (std::vector<int>{20, 30, 40, 60}));
    f.grid->SetOptions(f.grid->Options() & ~TJvDBGrid::dgMultiSelect);
    EXPECT_TRUE(f.grid->SelectedRows().empty());
    f.grid->SetOptions(f.grid->Options() | TJvDBGrid::dgMultiSelect);
    EXPECT_LE(f.grid->SelectedRows().size(), 1u) << "the earlier selection is gone";
}

#include "OptionFormTest.moc"
