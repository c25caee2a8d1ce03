#include "Menus.h"

#include "Application.h"
#include "Exceptions.h"
#include "ImageList.h"
#include "ShortCuts.h"
#include "TypInfo.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLayout>
#include <QVariant>

namespace {

// A control's pop-up menu (a QObject*, cleared when the menu is destroyed).
const char* const kMenusPopupProperty = "qo_popupMenu";
const char* const kMenusConnectedProperty = "qo_popupMenuConnected";

[[noreturn]] void menuIndexError(int Index)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

} // namespace

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(QObject* AOwner) : QAction(AOwner)
{
    connect(this, &QAction::triggered, this, [this] {
        if (OnClick)
            ui::RunSlot([this] { OnClick(this); });
    });
}

TMenuItem::~TMenuItem()
{
    detach();
    while (!FItems.isEmpty())
        delete FItems.last();
}

void TMenuItem::SetCaption(const QString& Value)
{
    const bool separator = Value == QLatin1String("-");
    setSeparator(separator);
    setText(separator ? QString() : Value);
}

QString TMenuItem::ShortCutText() const
{
    return ShortCutToText(shortcut());
}

void TMenuItem::SetShortCutText(const QString& Value)
{
    setShortcut(TextToShortCut(Value));
}

void TMenuItem::SetImageIndex(int Value)
{
    FImageIndex = Value;
    refreshIcons();
}

void TMenuItem::SetHint(const QString& Value)
{
    setStatusTip(Value);
    setToolTip(Value);
}

void TMenuItem::SetChecked(bool Value)
{
    if (Value)
        setCheckable(true);
    setChecked(Value);
}

void TMenuItem::SetRadioItem(bool Value)
{
    FRadioItem = Value;
    setCheckable(true);
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}

TMenuItem* TMenuItem::Items(int Index) const
{
    if (Index < 0 || Index >= FItems.size())
        menuIndexError(Index);
    return FItems.at(Index);
}

void TMenuItem::Add(TMenuItem* Item)
{
    Insert(Count(), Item);
}

void TMenuItem::Insert(int Index, TMenuItem* Item)
{
    if (!Item)
        return;
    Item->detach();
    if (Index < 0 || Index > FItems.size())
        menuIndexError(Index);
    Item->attachTo(this, Index);
}

void TMenuItem::Delete(int Index)
{
    Items(Index)->detach();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const
{
    return FItems.indexOf(const_cast<TMenuItem*>(Item));
}

QObject* TMenuItem::GetParentMenu() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FRootOf;
}

QWidget* TMenuItem::SubMenuWidget()
{
    if (FContainer)
        return FContainer;
    if (!FSubMenu) {
        FSubMenu = std::make_unique<QMenu>();
        setMenu(FSubMenu.get());
    }
    return FSubMenu.get();
}

void TMenuItem::attachTo(TMenuItem* NewParent, int Index)
{
    QWidget* container = NewParent->SubMenuWidget();
    QAction* before = Index < NewParent->FItems.size() ? NewParent->FItems.at(Index) : nullptr;
    container->insertAction(before, this);
    NewParent->FItems.insert(Index, this);
    FParent = NewParent;
    refreshIcons();
}

void TMenuItem::detach()
{
    if (!FParent)
        return;
    FParent->SubMenuWidget()->removeAction(this);
    FParent->FItems.removeOne(this);
    FParent = nullptr;
}

TImageList* TMenuItem::menuImages() const
{
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FImages.data();
}

void TMenuItem::refreshIcons()
{
    if (!FRootOf) {
        TImageList* images = menuImages();
        setIcon(images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon());
    }
    for (TMenuItem* item : std::as_const(FItems))
        item->refreshIcons();
}

namespace {

void setRootImages(TMenuItem* Root, QPointer<TImageList>& Images, QMetaObject::Connection& Changed,
                   TImageList* Value, const std::function<void()>& Refresh)
{
    QObject::disconnect(Changed);
    Images = Value;
    if (Value)
        Changed = QObject::connect(Value, &TImageList::Changed, Root, Refresh);
    Refresh();
}

} // namespace

// ---------------------------------------------------------------- TMainMenu, TPopupMenu

TMainMenu::TMainMenu(QWidget* AOwner) : QMenuBar(AOwner), FItems(std::make_unique<TMenuItem>())
{
    FItems->FContainer = this;
    FItems->FRootOf = this;
}

TMainMenu::~TMainMenu()
{
    FItems.reset();
}

TImageList* TMainMenu::Images() const
{
    return FItems->FImages.data();
}

void TMainMenu::SetImages(TImageList* Value)
{
    TMenuItem* root = FItems.get();
    setRootImages(root, root->FImages, root->FImagesChanged, Value, [root] { root->refreshIcons(); });
    if (Value)
        connect(Value, &QObject::destroyed, root, [root] { root->refreshIcons(); });
}

TPopupMenu::TPopupMenu(QWidget* AOwner) : QMenu(AOwner), FItems(std::make_unique<TMenuItem>())
{
    FItems->FContainer = this;
    FItems->FRootOf = this;
}

TPopupMenu::~TPopupMenu()
{
    FItems.reset();
}

TImageList* TPopupMenu::Images() const
{
    return FItems->FImages.data();
}

void TPopupMenu::SetImages(TImageList* Value)
{
    TMenuItem* root = FItems.get();
    setRootImages(root, root->FImages, root->FImagesChanged, Value, [root] { root->refreshIcons(); });
    if (Value)
        connect(Value, &QObject::destroyed, root, [root] { root->refreshIcons(); });
}

void TPopupMenu::Popup(int X, int Y)
{
    FPopupPoint = QPoint(X, Y);
    popup(FPopupPoint);
}

// ---------------------------------------------------------------- helpers

namespace ui {

void SetPopupMenu(QWidget* Control, TPopupMenu* Menu)
{
    if (!Control)
        return;
    Control->setProperty(kMenusPopupProperty, QVariant::fromValue<QObject*>(Menu));
    Control->setContextMenuPolicy(Menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    if (Menu)
        QObject::connect(Menu, &QObject::destroyed, Control, [Control, Menu] {
            if (Control->property(kMenusPopupProperty).value<QObject*>() == Menu)
                Control->setProperty(kMenusPopupProperty, QVariant());
        });
    if (!Menu || Control->property(kMenusConnectedProperty).toBool())
        return;
    Control->setProperty(kMenusConnectedProperty, true);
    QObject::connect(Control, &QWidget::customContextMenuRequested, Control, [Control](const QPoint& pos) {
        TPopupMenu* menu = PopupMenu(Control);
        if (!menu)
            return;
        menu->SetPopupComponent(Control);
        const QPoint global = Control->mapToGlobal(pos);
        menu->Popup(global.x(), global.y());
    });
}

TPopupMenu* PopupMenu(const QWidget* Control)
{
    if (!Control)
        return nullptr;
    return qobject_cast<TPopupMenu*>(Control->property(kMenusPopupProperty).value<QObject*>());
}

int ComponentTag(const QObject* Component)
{
    if (!Component)
        return 0;
    if (IsPublishedProp(Component, QStringLiteral("Tag")))
        return GetPropValue(Component, QStringLiteral("Tag")).toInt();
    return Component->property("Tag").toInt();
}

void SetComponentTag(QObject* Component, int Value)
{
    if (!Component)
        return;
    if (IsPublishedProp(Component, QStringLiteral("Tag")))
        SetPropValue(Component, QStringLiteral("Tag"), Value);
    else
        Component->setProperty("Tag", Value);
}

} // namespace ui
