// The main form's layout and its filter bar: the buttons, lists and menu as set up, filtering by name,
// group, type and automatic run, the two sort lists, clearing, Enter in the filter controls and the row
// count, on the real program and database.

#include "CommandsSupport.h"

#include "Buttons.h"
#include "JvDBGrid.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoFiltreEdit.h"
#include "QoGenelU.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QStringList filterBarItemsOf(TsComboBox* Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->Items().Count(); ++i)
        items << Combo->Items()[i];
    return items;
}

QStringList listedNames()
{
    QStringList names;
    for (int row = 0; row < ApplicationFixture::rowCount(*AnaF->QORXDBGrid1); ++row)
        names << ApplicationFixture::cell(*AnaF->QORXDBGrid1, row, 0);
    return names;
}

// A choice in a list as the user makes it: its change event follows.
void filterBarChoose(TQoFiltreLangCombo* Combo, const QString& Text)
{
    Combo->SetItemIndex(Combo->findText(Text));
    if (Combo == AnaF->ComboboxSiralama)
        AnaF->ComboboxSiralamaChange(Combo);
}

void pressEnter(QWidget* Control)
{
    QWidget* target = Control->focusProxy() ? Control->focusProxy() : Control;
    if (auto* combo = qobject_cast<QComboBox*>(Control); combo && combo->lineEdit())
        target = combo->lineEdit();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
}

class MainFormFilterBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        addJob(f, 1, QStringLiteral("Muhasebe'nin yedeği"), root.path(), {{"GRUBU", "Ofis"}});
        addJob(f, 2, QStringLiteral("Satış"), root.path(), {{"GRUBU", "Bulut"}, {"TIPI", 2}});
        addJob(f, 3, QStringLiteral("Arşiv"), root.path(), {{"GRUBU", "Bulut"}, {"OTOMATIK_YEDEK", 1}});
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.jobListOpen());
    }

    TempDir root;
    ApplicationFixture f;
};

} // namespace

TEST_F(MainFormFilterBar, TheBarsListsAndMenuStandAsSetUp)
{
    struct Button {
        TButton* button;
        const char* caption;
        const char* hint;
    };
    const Button buttons[] = {
        {AnaF->sButton1, "Yeni Ekle", "Yeni yedekleme kaydı oluştur"},
        {AnaF->ButtonDegistir, "Seçili Kaydı Değiştir", "Seçili yedekleme kaydını değiştir"},
        {AnaF->sButton3, "Seçili Kaydı Sil", "Seçili yedekleme kaydını sil"},
        {AnaF->ButtonYedekle, "Seçili Kaydı Yedekle", "Seçili kaydın yedekleme işlemini başlat"},
        {AnaF->ButtonKopyala, "Seçili Kaydı Kopyala", "Seçili Kaydı Kopyala"},
        {AnaF->ButtonTumunuYedekle, "Tümünü Yedekle", "Listelenmiş kayıtların yedekleme işlemini başlat"},
        {AnaF->ButtonHedefKlasor, "Hedef Klasörü Göster", "Seçili kaydın hedef klasörünü göster"},
        {AnaF->ButtonGizle, "Gizle", "Programı gizle"},
        {AnaF->sButton4, "Kapat", "Program tamamen kapat"},
    };
    int lastX = -1;
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint)) << b.caption;
        EXPECT_EQ(b.button->cursor().shape(), Qt::PointingHandCursor) << b.caption;
        EXPECT_GT(b.button->x(), lastX) << b.caption; // left to right
        lastX = b.button->x();
    }
    // "Gizle" and "Kapat" stand at the right edge.
    EXPECT_GE(AnaF->sButton4->geometry().right(), AnaF->PanelButonlar->width() - 10);
    // Top to bottom: header, buttons, filters, grid, status bar.
    const auto top = [](QWidget* w) { return w->mapTo(AnaF, QPoint(0, 0)).y(); };
    EXPECT_LT(top(AnaF->QOFormHeader1), top(AnaF->PanelButonlar));
    EXPECT_LT(top(AnaF->PanelButonlar), top(AnaF->PanelFiltre));
    EXPECT_LT(top(AnaF->PanelFiltre), top(AnaF->QORXDBGrid1));
    EXPECT_LT(top(AnaF->QORXDBGrid1), top(AnaF->StatusBar1));

    EXPECT_EQ(AnaF->QoFiltreEdit1->F_FieldName, QStringLiteral("ADI"));
    EXPECT_EQ(AnaF->QoFiltreEdit1->F_FilterType, QoFiltreEdit::ftLike2);
    EXPECT_EQ(AnaF->ComboGrup->F_FieldName, QStringLiteral("GRUBU"));
    EXPECT_EQ(AnaF->QoFiltreLangCombo1->F_FieldName, QStringLiteral("TIPI"));
    EXPECT_EQ(AnaF->QoFiltreLangCombo2->F_FieldName, QStringLiteral("OTOMATIK_YEDEK"));
    EXPECT_EQ(filterBarItemsOf(AnaF->QoFiltreLangCombo1), QStringList({"Hepsi", "Dosya", "Firebird", "MS SQLServer", "MySql"}));
    EXPECT_EQ(AnaF->QoFiltreLangCombo1->ValuesText(), QStringList({"", "1", "2", "3", "4"}));
    EXPECT_EQ(filterBarItemsOf(AnaF->QoFiltreLangCombo2), QStringList({"Hepsi", "Aktif", "Pasif"}));
    EXPECT_EQ(AnaF->QoFiltreLangCombo2->ValuesText(), QStringList({"", "1", "0"}));
    const QStringList sorts{"Sıralama Yok", "Yedekleme Adı", "Grubu", "Tipi", "Otomatik Yedekleme", "Hedef", "Kaynak"};
    EXPECT_EQ(filterBarItemsOf(AnaF->ComboboxSiralama), sorts);
    EXPECT_EQ(filterBarItemsOf(AnaF->ComboboxSiralama2), sorts.mid(0, 6));
    EXPECT_EQ(AnaF->ComboboxSiralama->ValuesText(),
              QStringList({"YEDEK.BLKODU", "YEDEK.ADI", "YEDEK.GRUBU", "YEDEK.TIPI", "YEDEK.OTOMATIK_YEDEK",
                           "YEDEK.HEDEF", "YEDEK.KAYNAK"}));
    for (TQoFiltreLangCombo* list : {AnaF->QoFiltreLangCombo1, AnaF->QoFiltreLangCombo2, AnaF->ComboboxSiralama,
                                     AnaF->ComboboxSiralama2})
        EXPECT_EQ(list->ItemIndex(), 0) << list->objectName().toStdString();
    EXPECT_TRUE(AnaF->ComboboxSiralama2->isHidden());
    EXPECT_TRUE(AnaF->LabelSiralama2->isHidden());
    // The group filter was filled after connecting: a blank, then every group.
    EXPECT_EQ(filterBarItemsOf(AnaF->ComboGrup), QStringList({" ", "Bulut", "Ofis"}));

    EXPECT_EQ(AnaF->FiltreleA->text(), QStringLiteral("Filtrele"));
    EXPECT_EQ(AnaF->FiltreleA->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(AnaF->TemizleA->text(), QStringLiteral("Hepsi"));
    EXPECT_EQ(AnaF->TemizleA->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(AnaF->Gizle->shortcut(), QKeySequence(Qt::Key_Escape));

    // The main menu, separators as "-".
    QStringList menu;
    for (QAction* top : AnaF->MainMenu1->actions()) {
        menu << top->text();
        for (QAction* item : top->menu()->actions())
            menu << (item->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + item->text());
    }
    EXPECT_EQ(menu, QStringList({"Yedekleme", "  Program Ayarları", "-", "  Yedekleme Geçmişi",
                                 "  Bulut Gönderim Geçmişi", "-", "  Bulut Yedek Sunucuları", "&Yardım",
                                 "  Yedekleme Yardım", "  İrtibat", "  &Hakkında", "  Upgrade", "-",
                                 "  ZEPRALON Müşteri Paneli", "  ZEPRALON Eğitim", "  www.example.com",
                                 "  Program Sürümünü Kontrol Et"}));
}

TEST_F(MainFormFilterBar, FilteringSortingAndClearingListTheMatchingJobsAndTheirCount)
{
    EXPECT_EQ(listedNames(), QStringList({"Muhasebe'nin yedeği", "Satış", "Arşiv"}));
    EXPECT_EQ(shownCount(), QStringLiteral("3"));

    AnaF->QoFiltreEdit1->setText(QStringLiteral("Muhasebe'nin"));
    AnaF->FiltreleA->trigger();
    EXPECT_EQ(listedNames(), QStringList({"Muhasebe'nin yedeği"}));
    EXPECT_EQ(shownCount(), QStringLiteral("1"));

    // Enter in any filter control filters as well.
    AnaF->TemizleA->trigger();
    AnaF->QoFiltreEdit1->setText(QStringLiteral("Muhasebe'nin"));
    pressEnter(AnaF->QoFiltreEdit1);
    EXPECT_EQ(listedNames(), QStringList({"Muhasebe'nin yedeği"}));
    AnaF->QoFiltreEdit1->setText(QString());
    AnaF->QoFiltreLangCombo2->SetItemIndex(1); // "Aktif"
    pressEnter(AnaF->QoFiltreLangCombo2);
    EXPECT_EQ(listedNames(), QStringList({"Arşiv"}));
    AnaF->TemizleA->trigger();
    AnaF->ComboGrup->setEditText(QStringLiteral("Bulut"));
    pressEnter(AnaF->ComboGrup);
    EXPECT_EQ(listedNames(), QStringList({"Satış", "Arşiv"}));
    EXPECT_EQ(shownCount(), QStringLiteral("2"));

    // Typed text reaches the statement only as a quoted value.
    AnaF->TemizleA->trigger();
    AnaF->QoFiltreEdit1->setText(QStringLiteral("x' OR 1=1 OR ''='"));
    AnaF->FiltreleA->trigger();
    EXPECT_TRUE(listedNames().isEmpty());
    EXPECT_EQ(shownCount(), QStringLiteral("0"));
    EXPECT_EQ(jobCount(f), 3);

    AnaF->TemizleA->trigger();
    filterBarChoose(AnaF->QoFiltreLangCombo1, QStringLiteral("Firebird"));
    AnaF->FiltreleA->trigger();
    EXPECT_EQ(listedNames(), QStringList({"Satış"}));

    // Sorting by group shows the second list; by group, then name after the next filtering.
    AnaF->TemizleA->trigger();
    filterBarChoose(AnaF->ComboboxSiralama, QStringLiteral("Grubu"));
    EXPECT_FALSE(AnaF->ComboboxSiralama2->isHidden());
    EXPECT_FALSE(AnaF->LabelSiralama2->isHidden());
    EXPECT_EQ(listedNames(), QStringList({"Muhasebe'nin yedeği", "Satış", "Arşiv"})); // not reopened yet
    filterBarChoose(AnaF->ComboboxSiralama2, QStringLiteral("Yedekleme Adı"));
    AnaF->FiltreleA->trigger();
    EXPECT_EQ(listedNames(), QStringList({"Arşiv", "Satış", "Muhasebe'nin yedeği"}));
    filterBarChoose(AnaF->ComboboxSiralama, QStringLiteral("Sıralama Yok"));
    EXPECT_TRUE(AnaF->ComboboxSiralama2->isHidden());
    EXPECT_TRUE(AnaF->LabelSiralama2->isHidden());
    AnaF->FiltreleA->trigger();
    EXPECT_EQ(listedNames(), QStringList({"Muhasebe'nin yedeği", "Satış", "Arşiv"}));
    EXPECT_EQ(D_Genel->YedekListe_Q->SQL().Text().trimmed().split(QStringLiteral("\n")).last().trimmed(),
              QStringLiteral("ORDER BY YEDEK.BLKODU"));

    // "Hepsi" empties every filter and lists every job; the second sort list keeps its visibility.
    AnaF->QoFiltreEdit1->setText(QStringLiteral("Satış"));
    AnaF->ComboGrup->setEditText(QStringLiteral("Bulut"));
    filterBarChoose(AnaF->QoFiltreLangCombo1, QStringLiteral("Firebird"));
    filterBarChoose(AnaF->QoFiltreLangCombo2, QStringLiteral("Pasif"));
    filterBarChoose(AnaF->ComboboxSiralama, QStringLiteral("Hedef"));
    AnaF->FiltreleA->trigger();
    EXPECT_EQ(shownCount(), QStringLiteral("1"));
    AnaF->TemizleA->trigger();
    EXPECT_TRUE(AnaF->QoFiltreEdit1->text().isEmpty());
    EXPECT_TRUE(AnaF->ComboGrup->currentText().trimmed().isEmpty());
    for (TQoFiltreLangCombo* list : {AnaF->QoFiltreLangCombo1, AnaF->QoFiltreLangCombo2, AnaF->ComboboxSiralama})
        EXPECT_EQ(list->ItemIndex(), 0) << list->objectName().toStdString();
    EXPECT_FALSE(AnaF->ComboboxSiralama2->isHidden());
    EXPECT_EQ(listedKeys(), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(shownCount(), QStringLiteral("3"));
}

TEST_F(MainFormFilterBar, TheFilterEditHasTheProgramsMenuAndTheGroupListFollowsTheJobs)
{
    QLineEdit* edit = AnaF->QoFiltreEdit1->findChild<QLineEdit*>();
    if (!edit)
        edit = qobject_cast<QLineEdit*>(AnaF->QoFiltreEdit1);
    ASSERT_NE(edit, nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    QMenu* shown = nullptr;
    processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible())
                shown = menu;
        return shown != nullptr;
    });
    ASSERT_NE(shown, nullptr);
    QStringList entries;
    for (QAction* a : shown->actions())
        if (!a->isSeparator())
            entries << a->text();
    shown->close();
    EXPECT_TRUE(entries.contains(QStringLiteral("Kopyala"))) << entries.join(u'|').toStdString();
    EXPECT_TRUE(entries.contains(QStringLiteral("Tümünü Seç"))) << entries.join(u'|').toStdString();

    addJob(f, 4, QStringLiteral("Yeni"), root.path(), {{"GRUBU", "Arşivler"}});
    AnaF->FillGroupFilter();
    EXPECT_EQ(filterBarItemsOf(AnaF->ComboGrup), QStringList({" ", "Arşivler", "Bulut", "Ofis"}));
}
