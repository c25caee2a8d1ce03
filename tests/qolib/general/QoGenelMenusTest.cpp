// Main and pop-up menus, the menu-type switch, tool bars and image lists of the general component.

#include "QoGenelU.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "GeneralTestSupport.h"
#include "ImageList.h"
#include "IniFiles.h"
#include "Menus.h"
#include "QoStorage.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GenelMenusTest : public ::testing::Test {
protected:
    ScopedProgramFolder program;
    TQoGenelCmp g;
};

// A form with a main menu: "Dosya" > "Kaydet" (with OnClick), "Sil" (without), and a hidden "Gizli" >
// "Alt" (with OnClick).
struct MenuForm {
    MenuForm()
    {
        form.setObjectName(QStringLiteral("F_Menu"));
        menu = new TMainMenu(&form);
        dosya = item(menu->Items(), "Dosya", false);
        kaydet = item(dosya, "Kaydet", true);
        sil = item(dosya, "Sil", false);
        gizli = item(menu->Items(), "Gizli", false);
        alt = item(gizli, "Alt", true);
        gizli->SetVisible(false);
    }
    TMenuItem* item(TMenuItem* Parent, const char* Name, bool WithClick)
    {
        auto* i = new TMenuItem(&form);
        i->setObjectName(QLatin1String(Name));
        i->SetCaption(QLatin1String(Name));
        i->SetShortCutText(QStringLiteral("Ctrl+Q"));
        if (WithClick)
            i->OnClick = [](QObject*) {};
        Parent->Add(i);
        return i;
    }
    TForm form;
    TMainMenu* menu;
    TMenuItem *dosya, *kaydet, *sil, *gizli, *alt;
};

void writeMenusFile(const QString& FileName, const QByteArray& Content)
{
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(Content);
}

TEST_F(GenelMenusTest, MainMenuShortcutsComeFromTheFileForVisibleItemsWithOnClick)
{
    MenuForm f;
    g.KisayolAktarAnamenu(f.menu); // no file: nothing changes
    EXPECT_EQ(f.kaydet->ShortCutText(), QStringLiteral("Ctrl+Q"));

    writeMenusFile(g.KisayolDizini() + "MainMenu.ini", "Kaydet=Ctrl+K\r\nSil=Ctrl+D\r\nAlt=F5\r\n");
    g.KisayolAktarAnamenu(f.menu);
    EXPECT_EQ(f.kaydet->ShortCutText(), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(f.sil->ShortCutText(), QString()); // no OnClick
    EXPECT_EQ(f.alt->ShortCutText(), QString()); // under a hidden parent
    EXPECT_EQ(f.dosya->ShortCutText(), QString()); // not in the file
}

TEST_F(GenelMenusTest, TheMenuTypeSwitchStoresClosesAndClicks)
{
    TQoStorage storage;
    storage.SetFileName(program.dir.file("ayar.ini"));
    TMenuItem caption, click;
    int clicks = 0;
    click.OnClick = [&](QObject* s) { clicks += s == &click; };

    storage.SetStoredValue(QStringLiteral("MENU_TIPI"), 1);
    g.KisayolMenuCaptionAyarla(&storage, &caption, QStringLiteral("MENU_TIPI"));
    EXPECT_EQ(caption.Caption(), QStringLiteral("Masaüstü Menüye Geç"));
    EXPECT_EQ(caption.Hint(), QStringLiteral("Masaüstü Menü"));
    storage.SetStoredValue(QStringLiteral("MENU_TIPI"), 2);
    g.KisayolMenuCaptionAyarla(&storage, &caption, QStringLiteral("MENU_TIPI"));
    EXPECT_EQ(caption.Caption(), QStringLiteral("Klasik Menüye Geç"));

    QObject bar; // the shortcut-bar component: its visible forms are closed
    auto* open = new TForm(&bar);
    open->OnClose = [](QObject*, TCloseAction& Action) { Action = caFree; };
    QPointer<TForm> watch(open);
    open->Show();
    TForm other;
    other.Show();
    storage.SetStoredValue(QStringLiteral("MENU_TIPI"), 1);
    g.KisayolCubuguDegistir(&storage, &bar, &click, &caption, QStringLiteral("MENU_TIPI"));
    EXPECT_EQ(storage.StoredValue(QStringLiteral("MENU_TIPI")).toInt(), 2);
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(caption.Caption(), QStringLiteral("Klasik Menüye Geç"));
    EXPECT_EQ(clicks, 1);
    g.KisayolCubuguDegistir(&storage, &bar, &click, &caption, QStringLiteral("MENU_TIPI"));
    EXPECT_EQ(storage.StoredValue(QStringLiteral("MENU_TIPI")).toInt(), 1);
    EXPECT_EQ(caption.Caption(), QStringLiteral("Masaüstü Menüye Geç"));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(TMemIniFile(program.dir.file("ayar.ini")).ReadInteger(QStringLiteral("QoStored"), QStringLiteral("MENU_TIPI"), 0),
              1); // saved
}

TEST_F(GenelMenusTest, MenuItemHelpers)
{
    MenuForm f;
    TMenuItem* added = g.AddMenuItem(f.dosya, QStringLiteral("&Yeni"), 4);
    EXPECT_EQ(added->parent(), f.dosya);
    EXPECT_EQ(f.dosya->Items(2), added);
    EXPECT_EQ(added->ImageIndex(), 4);

    struct Case {
        QList<std::pair<QString, bool>> Before; // caption, visible
        int Expected;
    };
    for (const Case& c : {Case{{{"Aç", true}}, 1}, Case{{{"-", true}, {"Gizli", false}}, 0}, Case{{}, 0}}) {
        TMenuItem parent;
        for (const auto& [caption, visible] : c.Before) {
            auto* i = new TMenuItem(&parent);
            i->SetCaption(caption);
            i->SetVisible(visible);
            parent.Add(i);
        }
        auto* target = new TMenuItem(&parent);
        parent.Add(target);
        EXPECT_EQ(g.MenuItemChildVisibleCount(&parent, target), c.Expected);
    }

    EXPECT_TRUE(g.MenuItemParentKontrol(f.kaydet));
    EXPECT_FALSE(g.MenuItemParentKontrol(f.alt));
}

// What ActionVsbEnb leaves in a menu the user opens: switched off, the action is not in the menu and the
// keyboard passes to the next one; switched on (after being hidden and greyed), it is there and runs.
TEST_F(GenelMenusTest, ActionVsbEnbTakesTheActionOutOfTheOpenMenuAndBack)
{
    QMenu menu;
    QAction* action = menu.addAction(QStringLiteral("Kaydet"));
    QAction* next = menu.addAction(QStringLiteral("Kapat"));
    QList<QAction*> ran;
    QObject::connect(&menu, &QMenu::triggered, [&ran](QAction* a) { ran << a; });
    // Opens the menu, takes the first item the keyboard reaches and returns whether the action showed.
    const auto openAndChoose = [&menu, action] {
        menu.popup(QPoint(20, 20));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const bool shown = !menu.actionGeometry(action).isEmpty();
        QTest::keyClick(&menu, Qt::Key_Down);
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&menu] { return !menu.isVisible(); }, 5000));
        return shown;
    };

    g.ActionVsbEnb(action, false);
    EXPECT_FALSE(openAndChoose());
    EXPECT_EQ(ran, QList<QAction*>{next});

    ran.clear();
    action->setVisible(false);
    action->setEnabled(false);
    g.ActionVsbEnb(action, true);
    EXPECT_TRUE(openAndChoose());
    EXPECT_EQ(ran, QList<QAction*>{action});
    g.ActionVsbEnb(nullptr, true); // nothing to do
}

TEST_F(GenelMenusTest, MenuTreeListsVisibleTopItemsTaggedTwo)
{
    MenuForm f;
    f.dosya->SetCaption(QStringLiteral("&Dosya"));
    f.dosya->SetTag(2);
    f.gizli->SetTag(2); // hidden
    auto* other = new TMenuItem(&f.form);
    other->SetCaption(QStringLiteral("Başka"));
    f.menu->Items()->Add(other); // tag 0
    auto* second = new TMenuItem(&f.form);
    second->SetCaption(QStringLiteral("&Yardım"));
    second->SetTag(2);
    f.menu->Items()->Add(second);
    TTreeView tree;
    tree.AddRoot(QStringLiteral("eski"));
    g.MenuTreeViewAktar(f.menu, &tree, 3, 4);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Dosya"));
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Yardım"));
    EXPECT_EQ(tree.topLevelItem(0)->data(0, TTreeView::ImageIndexRole).toInt(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->data(0, TTreeView::SelectedIndexRole).toInt(), 4);
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));
}

TEST_F(GenelMenusTest, ImageListCopyCopiesOneOrAll)
{
    TImageList source, dest;
    for (Qt::GlobalColor c : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
        QPixmap p(16, 16);
        p.fill(c);
        source.Add(p);
    }
    QPixmap p(16, 16);
    p.fill(Qt::black);
    dest.Add(p);
    EXPECT_EQ(g.ImageListCopy(&source, &dest, 3), 1);
    EXPECT_EQ(dest.Pixmap(1).toImage().pixelColor(8, 8), QColor(Qt::yellow));
    EXPECT_EQ(g.ImageListCopy(&source, &dest, -1), -1);
    EXPECT_EQ(dest.Count(), 6);
    EXPECT_EQ(dest.Pixmap(2).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(GenelMenusTest, PopupsAndToolBarButtons)
{
    QWidget window;
    window.resize(400, 200);
    auto* bar = new TToolBar(&window);
    auto* first = new TToolButton(bar);
    first->SetCaption(QStringLiteral("Bir"));
    auto* second = new TToolButton(bar);
    second->SetCaption(QStringLiteral("İki"));
    bar->AddButton(first);
    bar->AddButton(second);
    bar->setGeometry(0, 0, 300, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TPopupMenu popup;
    popup.Items()->Add(new TMenuItem(&popup));
    popup.SetPopupComponent(bar);
    const QPoint atSecond = bar->mapToGlobal(QPoint(second->x(), 5));
    popup.Popup(atSecond.x(), atSecond.y());
    EXPECT_EQ(g.PopupMenuToPopupComponent(&popup), second);
    const QPoint between = bar->mapToGlobal(QPoint(first->x() + 2, 5));
    popup.Popup(between.x(), between.y());
    EXPECT_EQ(g.PopupMenuToPopupComponent(&popup), second); // none starts there: the last button
    popup.hide();
    TToolBar empty;
    popup.SetPopupComponent(&empty);
    EXPECT_EQ(g.PopupMenuToPopupComponent(&popup), nullptr);

    g.ShowPopupMenu(&popup, second);
    EXPECT_EQ(popup.PopupPoint(), second->mapToGlobal(QPoint(second->width() + 1, 0)));
    popup.hide();

    QMenu dropDown;
    dropDown.addAction(QStringLiteral("Seçenek"));
    second->setMenu(&dropDown);
    int opened = 0;
    QObject::connect(&dropDown, &QMenu::aboutToShow, [&] {
        ++opened;
        QTimer::singleShot(0, &dropDown, [&] { dropDown.close(); });
    });
    g.SendDropdownMsg(second);
    EXPECT_EQ(opened, 1);
    second->setEnabled(false);
    g.SendDropdownMsg(second);
    second->setEnabled(true);
    second->SetVisible(false);
    g.SendDropdownMsg(second);
    EXPECT_EQ(opened, 1);
}

TEST_F(GenelMenusTest, SetToolBarWidthShortensCaptionsToAnEqualShare)
{
    QWidget parent;
    parent.resize(300, 100);
    auto* bar = new TsToolBar(&parent);
    bar->SetAutoSize(true);
    bar->SetShowCaptions(true);
    const QStringList captions = {QStringLiteral("Yedekleme İşlemleri"), QStringLiteral("Sunucu Tanımları"),
                                  QStringLiteral("Program Ayarları")};
    for (const QString& caption : captions) {
        auto* b = new TToolButton(bar);
        b->SetCaption(caption);
        bar->AddButton(b);
    }
    bar->setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    g.SetToolBarWidth(bar);
    const int share = (300 - 10) / 3;
    for (int i = 0; i < 3; ++i) {
        const QString caption = bar->Buttons(i)->Caption();
        ASSERT_TRUE(caption.endsWith(QStringLiteral(".."))) << caption.toStdString();
        EXPECT_TRUE(captions[i].startsWith(caption.chopped(2)));
        EXPECT_LE(ui::TextWidth(caption, bar->font()) + 10, share);
    }
}

} // namespace
