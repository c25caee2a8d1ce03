// TQoGenelCmp: main and pop-up menus, the menu-type switch, tool bars and image lists.
#include "QoGenelU.h"

#include "ComCtrls.h"
#include "ComponentOwners.h"
#include "Forms.h"
#include "Graphics.h"
#include "ImageList.h"
#include "Menus.h"
#include "QoGenelText.h"
#include "QoStorage.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>

namespace {

// Every item below Item, depth first.
void collectMenuItems(const TMenuItem* Item, QList<TMenuItem*>& Items)
{
    for (int i = 0; i < Item->Count(); ++i) {
        Items.append(Item->Items(i));
        collectMenuItems(Item->Items(i), Items);
    }
}

// A button that SetToolBarWidth measures: visible, a plain or drop-down button, with a caption.
bool toolBarWidthButton(const TToolButton* Button)
{
    return Button->Visible() && (Button->Style() == tbsButton || Button->Style() == tbsDropDown) &&
           !Button->Caption().trimmed().isEmpty();
}

} // namespace

void TQoGenelCmp::KisayolAktarAnamenu(TMainMenu* MainMenu)
{
    if (!MainMenu)
        return;
    const QString fileName = KisayolDizini() + QStringLiteral("MainMenu.ini");
    if (!QFileInfo::exists(fileName))
        return;
    TStringList shortCuts;
    shortCuts.LoadFromFile(fileName);
    const QObject* owner = ui::ownerOf(MainMenu);
    QList<TMenuItem*> items;
    collectMenuItems(MainMenu->Items(), items);
    for (TMenuItem* item : std::as_const(items)) {
        if (ui::ownerOf(item) != owner)
            continue;
        if (MenuItemParentKontrol(item) && item->OnClick)
            item->SetShortCutText(shortCuts.Values(item->objectName()));
        else
            item->SetShortCut(QKeySequence());
    }
}

void TQoGenelCmp::KisayolMenuCaptionAyarla(TQoStorage* FsAyar, TMenuItem* KisayolMenuItem, const QString& FieldName)
{
    if (!FsAyar || !KisayolMenuItem)
        return;
    const bool klasik = FsAyar->StoredValue(FieldName).toInt() == 1;
    KisayolMenuItem->SetCaption(_(klasik ? QStringLiteral("Masaüstü Menüye Geç") : QStringLiteral("Klasik Menüye Geç")));
    KisayolMenuItem->SetHint(_(QStringLiteral("Masaüstü Menü")));
}

void TQoGenelCmp::KisayolCubuguDegistir(TQoStorage* FsAyar, QObject* QoPKF, TMenuItem* KisayolClickItem,
                                       TMenuItem* MenuDegistirItem, const QString& FieldName)
{
    if (!FsAyar)
        return;
    const int value = FsAyar->StoredValue(FieldName).toInt();
    if (QoPKF) {
        QList<TForm*> open;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* form = qobject_cast<TForm*>(w); form && form->isVisible() && ui::ownerOf(form) == QoPKF)
                open.append(form);
        for (TForm* form : std::as_const(open))
            form->Close();
    }
    FsAyar->SetStoredValue(FieldName, value == 1 ? 2 : 1);
    FsAyar->SaveValues();
    KisayolMenuCaptionAyarla(FsAyar, MenuDegistirItem, QStringLiteral("MENU_TIPI"));
    if (KisayolClickItem)
        KisayolClickItem->Click();
}

void TQoGenelCmp::ActionVsbEnb(QAction* Act, bool Value) const
{
    if (!Act)
        return;
    Act->setVisible(Value);
    Act->setEnabled(Value);
}

TMenuItem* TQoGenelCmp::AddMenuItem(TMenuItem* AMenuItem, const QString& ACaption, int AImageIndex) const
{
    if (!AMenuItem)
        return nullptr;
    auto* item = new TMenuItem(AMenuItem);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImageIndex);
    AMenuItem->Add(item);
    return item;
}

int TQoGenelCmp::MenuItemChildVisibleCount(TMenuItem* AMenuItems, TMenuItem* AItem) const
{
    if (!AMenuItems)
        return 0;
    for (int i = 0; i < AMenuItems->Count(); ++i) {
        TMenuItem* item = AMenuItems->Items(i);
        if (item == AItem)
            break;
        if (item->Visible() && item->Caption() != QLatin1String("-"))
            return 1;
    }
    return 0;
}

bool TQoGenelCmp::MenuItemParentKontrol(TMenuItem* MenuItem) const
{
    for (const TMenuItem* item = MenuItem; item; item = item->Parent())
        if (!item->Visible())
            return false;
    return MenuItem != nullptr;
}

void TQoGenelCmp::MenuTreeViewAktar(TMainMenu* Menu, TTreeView* TreeView, int ImageIndex, int StateIndex) const
{
    if (!TreeView)
        return;
    TreeView->clear();
    if (!Menu)
        return;
    TMenuItem* root = Menu->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (item->Tag() == 2 && item->Visible())
            TreeView->AddRoot(qo::AccellTemizle(item->Caption()), ImageIndex, StateIndex);
    }
    if (TreeView->topLevelItemCount() > 0)
        TreeView->setCurrentItem(TreeView->topLevelItem(0));
}

int TQoGenelCmp::ImageListCopy(TImageList* SourceImageList, TImageList* DestImageList, int AImageIndex) const
{
    if (!SourceImageList || !DestImageList)
        return -1;
    if (AImageIndex != -1)
        return DestImageList->Add(SourceImageList->Pixmap(AImageIndex));
    for (int i = 0; i < SourceImageList->Count(); ++i)
        DestImageList->Add(SourceImageList->Pixmap(i));
    return -1;
}

QObject* TQoGenelCmp::PopupMenuToPopupComponent(TPopupMenu* APopupMenu) const
{
    if (!APopupMenu)
        return nullptr;
    QObject* component = APopupMenu->PopupComponent();
    auto* bar = qobject_cast<TToolBar*>(component);
    if (!bar)
        return component;
    const int x = bar->mapFromGlobal(APopupMenu->PopupPoint()).x();
    for (int i = 0; i < bar->ButtonCount(); ++i)
        if (TToolButton* button = bar->Buttons(i); button->Visible() && button->x() == x)
            return button;
    return bar->ButtonCount() > 0 ? bar->Buttons(bar->ButtonCount() - 1) : nullptr;
}

void TQoGenelCmp::ShowPopupMenu(TPopupMenu* aPopup, QWidget* aControl) const
{
    if (!aPopup || !aControl)
        return;
    const QPoint at = aControl->mapToGlobal(QPoint(aControl->width() + 1, 0));
    aPopup->Popup(at.x(), at.y());
}

void TQoGenelCmp::SendDropdownMsg(TToolButton* Button) const
{
    if (Button && Button->Visible() && Button->isEnabled() && Button->menu())
        Button->showMenu();
}

void TQoGenelCmp::SetToolBarWidth(TsToolBar* aToolBar) const
{
    if (!aToolBar || !aToolBar->AutoSize() || !aToolBar->ShowCaptions())
        return;
    QWidget* parent = aToolBar->parentWidget();
    int available = (parent ? parent->width() : 0) - 10;
    const int barWidth = qMax(aToolBar->width(), aToolBar->sizeHint().width());
    if (available >= barWidth)
        return;
    int buttons = 0;
    for (int i = 0; i < aToolBar->ButtonCount(); ++i)
        buttons += toolBarWidthButton(aToolBar->Buttons(i)) ? 1 : 0;
    if (buttons > 0)
        available /= buttons;
    const QFont font = aToolBar->font();
    for (int i = 0; i < aToolBar->ButtonCount(); ++i) {
        TToolButton* button = aToolBar->Buttons(i);
        if (!toolBarWidthButton(button) || ui::TextWidth(button->Caption(), font) + 10 <= available)
            continue;
        QString caption = button->Caption();
        while (ui::TextWidth(caption + QStringLiteral(".."), font) + 10 > available && !caption.isEmpty())
            caption = caption.chopped(1).trimmed();
        button->SetCaption(caption + QStringLiteral(".."));
    }
}
