// Menus (items, shortcuts, icons, sub-items, pop-ups), status bars, gauges, tool bars and the Tag of any
// component.

#include "ComCtrls.h"
#include "Edits.h"
#include "Exceptions.h"
#include "Forms.h"
#include "ImageList.h"
#include "Menus.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QPixmap menusTestSquare(Qt::GlobalColor Color)
{
    QPixmap p(16, 16);
    p.fill(Color);
    return p;
}

QRgb iconCentre(const QIcon& Icon)
{
    return Icon.pixmap(16, 16).toImage().pixel(8, 8);
}

TEST(Menus, ShortcutOfAMainMenuItemRunsItsOnClickOnceFromAnEditOfTheForm)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new TCustomEdit(&form);
    layout->addWidget(edit);
    auto* menu = new TMainMenu(&form);
    form.SetMenu(menu);
    auto* file = new TMenuItem(&form);
    file->SetCaption(QStringLiteral("&Dosya"));
    menu->Items()->Add(file);
    auto* clicked = new TMenuItem(&form);
    clicked->SetCaption(QStringLiteral("&Kaydet"));
    clicked->SetShortCutText(QStringLiteral("Ctrl+K"));
    int clicks = 0;
    QObject* sender = nullptr;
    clicked->OnClick = [&](QObject* s) { ++clicks; sender = s; };
    file->Add(clicked);
    auto* silent = new TMenuItem(&form);
    silent->SetShortCutText(QStringLiteral("Ctrl+L"));
    file->Add(silent);

    form.Show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(form.windowHandle(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, clicked);
    QTest::keyClick(form.windowHandle(), Qt::Key_L, Qt::ControlModifier); // no OnClick: nothing runs
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked->ShortCutText(), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(clicked->GetParentMenu(), menu);
    EXPECT_EQ(clicked->Parent(), file);
    EXPECT_EQ(file->Parent(), menu->Items()); // a top item's parent is the menu's root item
    EXPECT_TRUE(menu->actions().contains(file));
}

TEST(Menus, AFormShowsOneMenuBarAtATimeAboveItsControls)
{
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new TCustomEdit(&form);
    layout->addWidget(edit);
    auto* first = new TMainMenu(&form);
    first->Items()->Add(new TMenuItem(first));
    auto* second = new TMainMenu(&form);
    second->Items()->Add(new TMenuItem(second));
    form.SetMenu(first);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Menu(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->y(), 0);
    EXPECT_GE(edit->y(), first->height());

    form.SetMenu(second); // the menu it replaces is gone from the form
    QApplication::processEvents();
    EXPECT_EQ(form.Menu(), second);
    EXPECT_EQ(layout->menuBar(), second);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_GE(edit->y(), second->height());

    form.SetMenu(nullptr);
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_EQ(layout->menuBar(), nullptr);
    EXPECT_FALSE(second->isVisible());

    // A form without a layout shows it along its top; a destroyed menu is no longer the form's.
    TForm bare;
    bare.resize(300, 200);
    auto* menu = new TMainMenu;
    menu->Items()->Add(new TMenuItem(menu));
    bare.SetMenu(menu);
    EXPECT_EQ(menu->parentWidget(), &bare);
    EXPECT_EQ(menu->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(menu->width(), 300);
    delete menu;
    EXPECT_EQ(bare.Menu(), nullptr);
}

TEST(Menus, AnItemsIconIsItsMenusImageAtImageIndex)
{
    TImageList images;
    images.Add(menusTestSquare(Qt::red));
    images.Add(menusTestSquare(Qt::blue));
    TPopupMenu popup;
    auto* item = new TMenuItem(&popup);
    item->SetImageIndex(1);
    popup.Items()->Add(item);
    EXPECT_TRUE(item->icon().isNull()); // no images yet
    popup.SetImages(&images);
    EXPECT_EQ(iconCentre(item->icon()), QColor(Qt::blue).rgb());
    item->SetImageIndex(0);
    EXPECT_EQ(iconCentre(item->icon()), QColor(Qt::red).rgb());

    auto* sub = new TMenuItem(&popup);
    sub->SetImageIndex(1);
    item->Add(sub); // a sub-item takes the root menu's images too
    EXPECT_EQ(iconCentre(sub->icon()), QColor(Qt::blue).rgb());
    images.Clear();
    EXPECT_TRUE(sub->icon().isNull());
}

TEST(Menus, SubItemsAreAddedInsertedDeletedAndFreedWithTheirParent)
{
    TPopupMenu popup;
    auto* parent = new TMenuItem(&popup);
    popup.Items()->Add(parent);
    auto* a = new TMenuItem(&popup);
    auto* b = new TMenuItem(&popup);
    auto* c = new TMenuItem(&popup);
    parent->Add(a);
    parent->Add(c);
    parent->Insert(1, b);
    ASSERT_EQ(parent->Count(), 3);
    EXPECT_EQ(parent->Items(1), b);
    EXPECT_EQ(parent->IndexOf(c), 2);
    auto* sub = qobject_cast<QMenu*>(parent->SubMenuWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->actions(), (QList<QAction*>{a, b, c}));

    parent->Delete(1);
    EXPECT_EQ(parent->Count(), 2);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_FALSE(sub->actions().contains(b));
    EXPECT_THROW(parent->Items(5), EListError);

    QPointer<TMenuItem> watchA(a);
    delete c; // a freed item leaves its parent
    EXPECT_EQ(parent->Count(), 1);
    delete parent; // a parent frees its sub-items
    EXPECT_TRUE(watchA.isNull());
    EXPECT_EQ(popup.Items()->Count(), 0);
}

TEST(Menus, ASeparatorShowsALineAloneAndKeepsItsCaption)
{
    TPopupMenu popup;
    TMenuItem* separator = nullptr;
    for (const char* caption : {"Birinci", "-", "İkinci öğe uzun"}) {
        auto* item = new TMenuItem(&popup);
        item->SetCaption(QString::fromUtf8(caption));
        popup.Items()->Add(item);
        if (item->isSeparator())
            separator = item;
    }
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->Caption(), QStringLiteral("-"));
    EXPECT_TRUE(separator->IsLine());
    EXPECT_TRUE(separator->text().isEmpty()) << "a separator's text is written beside its line";

    // Drawn: a line over most of the strip's width, and nothing as dark as text (the dash) inside its frame.
    popup.adjustSize();
    const QImage image = popup.grab().toImage();
    const QRect strip = popup.actionGeometry(separator);
    ASSERT_FALSE(strip.isEmpty());
    const QRgb background = image.pixel(strip.center().x(), strip.bottom());
    int longest = 0;
    int darkest = 255;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        int drawn = 0;
        for (int x = strip.left() + 1; x < strip.right(); ++x) {
            drawn += image.pixel(x, y) != background;
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
        longest = std::max(longest, drawn);
    }
    EXPECT_GT(longest, strip.width() / 2);
    EXPECT_GT(darkest, 128) << "a dash beside the line";

    // A separator made an item again shows its new text.
    separator->SetCaption(QStringLiteral("Üçüncü"));
    EXPECT_FALSE(separator->isSeparator());
    EXPECT_EQ(separator->text(), QStringLiteral("Üçüncü"));
}

TEST(Menus, ControlPopsUpItsMenuAsPopupComponentAndTagsFollowThePublishedProperty)
{
    QWidget host;
    host.resize(200, 100);
    TPopupMenu popup;
    auto* item = new TMenuItem(&popup);
    item->SetCaption(QStringLiteral("Kopyala"));
    popup.Items()->Add(item);
    ui::SetPopupMenu(&host, &popup);
    EXPECT_EQ(ui::PopupMenu(&host), &popup);
    emit host.customContextMenuRequested(QPoint(5, 6));
    EXPECT_EQ(popup.PopupComponent(), &host);
    EXPECT_EQ(popup.PopupPoint(), host.mapToGlobal(QPoint(5, 6)));
    popup.hide();

    ui::SetComponentTag(item, 7); // published Tag
    EXPECT_EQ(item->Tag(), 7);
    EXPECT_FALSE(item->property("Tag").isNull()); // the published property reads the same
    ui::SetComponentTag(&host, 3); // no published Tag: the dynamic property
    EXPECT_EQ(host.property("Tag").toInt(), 3);
    EXPECT_EQ(ui::ComponentTag(&host), 3);
    EXPECT_EQ(ui::ComponentTag(item), 7);
    {
        auto* gone = new TPopupMenu;
        ui::SetPopupMenu(&host, gone);
        delete gone;
    }
    EXPECT_EQ(ui::PopupMenu(&host), nullptr);
}

TEST(Bars, StatusBarShowsTheFirstPanelAtTheLeftAndHoldsAChildControl)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addStretch();
    auto* bar = new TsStatusBar(&window);
    layout->addWidget(bar);
    TStatusPanel* first = bar->AddPanel();
    first->SetWidth(120);
    first->SetText(QStringLiteral("Hazır"));
    TStatusPanel* second = bar->AddPanel();
    second->SetText(QStringLiteral("İkinci"));
    auto* gauge = new TsGauge(bar);
    gauge->setGeometry(130, 2, 80, 16);
    window.resize(500, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_EQ(bar->PanelCount(), 2);
    EXPECT_EQ(bar->PanelItems(0)->Text(), QStringLiteral("Hazır"));
    QList<QLabel*> labels;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Hazır") || l->text() == QStringLiteral("İkinci"))
            labels.append(l);
    ASSERT_EQ(labels.size(), 2);
    QLabel* left = labels[0]->x() < labels[1]->x() ? labels[0] : labels[1];
    EXPECT_EQ(left->text(), QStringLiteral("Hazır"));
    EXPECT_LT(left->x(), 20);
    EXPECT_EQ(left->width(), 120);
    EXPECT_EQ(gauge->parentWidget(), bar);
    EXPECT_TRUE(gauge->isVisible());
    EXPECT_THROW(bar->PanelItems(2), EListError);
}

TEST(Bars, GaugeShowsItsStatementBeforeThePercentage)
{
    TsGauge gauge;
    gauge.SetMaxValue(200);
    gauge.SetProgress(50);
    EXPECT_EQ(gauge.text(), QStringLiteral("25%"));
    gauge.SetStatement(QStringLiteral("Aktarılıyor"));
    EXPECT_EQ(gauge.text(), QStringLiteral("Aktarılıyor 25%"));
    gauge.SetForeColor(clRed);
    EXPECT_EQ(gauge.palette().color(QPalette::Highlight), QColor(Qt::red));
}

TEST(Bars, ToolButtonsReportTheirStyleAndRunOnClick)
{
    TsToolBar bar;
    auto* plain = new TToolButton(&bar);
    auto* dropDown = new TToolButton(&bar);
    QMenu menu;
    dropDown->setMenu(&menu);
    bar.AddButton(plain);
    bar.AddButton(dropDown);
    EXPECT_EQ(plain->Style(), tbsButton);
    EXPECT_EQ(dropDown->Style(), tbsDropDown);
    ASSERT_EQ(bar.ButtonCount(), 2);
    EXPECT_EQ(bar.Buttons(1), dropDown);

    int clicks = 0;
    plain->OnClick = [&](QObject* s) { clicks += s == plain; };
    plain->click();
    EXPECT_EQ(clicks, 1);

    bar.SetShowCaptions(true);
    EXPECT_EQ(plain->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    plain->SetVisible(false);
    EXPECT_FALSE(plain->Visible());
    delete plain;
    EXPECT_EQ(bar.ButtonCount(), 1);
}

// The group box as painted inside a yellow parent: the parent's background shows through it until its
// published Color gives it one of its own; clBtnFace gives the parent's back.
TEST(Bars, GroupBoxShowsItsParentsBackgroundUntilItsColorIsSet)
{
    QWidget parent;
    parent.resize(200, 150);
    QPalette yellow = parent.palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    parent.setPalette(yellow);
    parent.setAutoFillBackground(true);
    auto* box = new TsGroupBox(&parent);
    box->setTitle(QStringLiteral("Yedek"));
    box->setGeometry(20, 20, 160, 110);
    box->SetParentBackground(true);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The style shades the inside of the frame a little.
    const auto insideTheBoxIs = [&parent, box](QColor Expected) {
        const QColor p = parent.grab().toImage().pixelColor(box->geometry().center() + QPoint(0, 10));
        return std::abs(p.red() - Expected.red()) <= 8 && std::abs(p.green() - Expected.green()) <= 8
               && std::abs(p.blue() - Expected.blue()) <= 8;
    };
    EXPECT_TRUE(insideTheBoxIs(Qt::yellow));
    box->setProperty("Color", int(clRed));
    EXPECT_EQ(box->Color(), clRed);
    EXPECT_TRUE(insideTheBoxIs(Qt::red));
    box->SetColor(clBtnFace);
    EXPECT_TRUE(insideTheBoxIs(Qt::yellow));
}

TEST(Bars, TreeViewRootKeepsItsImageIndexes)
{
    TTreeView tree;
    QTreeWidgetItem* node = tree.AddRoot(QStringLiteral("Yedekler"), 4, 5);
    EXPECT_EQ(node->data(0, TTreeView::ImageIndexRole).toInt(), 4);
    EXPECT_EQ(node->data(0, TTreeView::SelectedIndexRole).toInt(), 5);
}

} // namespace
