#pragma once
// Menus: TMenuItem (an action with the library's item state and sub-items), the main menu bar
// TMainMenu, the pop-up menu TPopupMenu, and the Tag of any component. An item's icon is its menu's
// image (Images) at the item's ImageIndex. Triggering an item (a click, its shortcut) runs its OnClick
// through ui::RunSlot, so that a refusal or an error never unwinds through Qt's signal code.
// User-interface thread.

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class TImageList;
class TMainMenu;
class TPopupMenu;

class TMenuItem : public QAction {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString ShortCut READ ShortCutText WRITE SetShortCutText)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool RadioItem READ RadioItem WRITE SetRadioItem)
public:
    // AOwner frees the item (with its sub-items) unless a parent item frees it first.
    Q_INVOKABLE explicit TMenuItem(QObject* AOwner = nullptr);
    // Leaves its parent item and frees its sub-items.
    ~TMenuItem() override;

    // The text with its "&"; "-" makes the item a separator, which shows as a line alone (its action has no
    // text, which the menu would write beside the line) and whose Caption stays "-".
    QString Caption() const { return isSeparator() ? QStringLiteral("-") : text(); }
    void SetCaption(const QString& Value);
    QKeySequence ShortCut() const { return shortcut(); }
    void SetShortCut(const QKeySequence& Value) { setShortcut(Value); }
    // The shortcut as its text ("Ctrl+K"; ShortCuts.h); empty for none.
    QString ShortCutText() const;
    void SetShortCutText(const QString& Value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& Value);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool Value) { setVisible(Value); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool Value) { setEnabled(Value); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool Value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    // A separator (its Caption is "-").
    bool IsLine() const { return isSeparator(); }

    // Run (through ui::RunSlot) when the item is triggered; "has an OnClick" means it is assigned.
    std::function<void(QObject* Sender)> OnClick;
    // Runs OnClick directly with the item as Sender (errors reach the caller); nothing without one.
    void Click();

    // The sub-items, in menu order. Add and Insert take an item out of its previous parent first;
    // Delete removes item Index from the list (and the menu) without freeing it. Items and Delete raise
    // EListError "List index out of bounds (n)" outside the list.
    int Count() const { return int(FItems.size()); }
    TMenuItem* Items(int Index) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Delete(int Index);
    // Item's position among the sub-items; -1 when it is none of them.
    int IndexOf(const TMenuItem* Item) const;
    // The item whose sub-menu holds this one; nullptr for a menu's root item and an item on no menu.
    TMenuItem* Parent() const { return FParent; }
    // The main or pop-up menu this item belongs to (through its parents); nullptr when none.
    QObject* GetParentMenu() const;
    // The menu that holds the sub-items (created on first use; a menu's root item uses the menu's own
    // bar or pop-up).
    QWidget* SubMenuWidget();

private:
    friend class TMainMenu;
    friend class TPopupMenu;
    void attachTo(TMenuItem* NewParent, int Index);
    void detach();
    void refreshIcons();
    TImageList* menuImages() const;

    int FImageIndex = -1;
    int FTag = 0;
    bool FRadioItem = false;
    TMenuItem* FParent = nullptr;
    QList<TMenuItem*> FItems;
    std::unique_ptr<QMenu> FSubMenu;
    QWidget* FContainer = nullptr; // a root item's bar or pop-up
    QObject* FRootOf = nullptr;    // the menu whose root this item is
    QPointer<TImageList> FImages;  // a root item's images
    QMetaObject::Connection FImagesChanged;
};

// A form's menu bar (TForm::SetMenu shows it). Items is the root item whose sub-items
// are the bar's entries.
class TMainMenu : public QMenuBar {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TMainMenu(QWidget* AOwner = nullptr);
    ~TMainMenu() override;
    TMenuItem* Items() const { return FItems.get(); }
    TImageList* Images() const;
    void SetImages(TImageList* Value);

private:
    std::unique_ptr<TMenuItem> FItems;
};

// A pop-up menu. PopupComponent is the control it was popped up for (set by ui::SetPopupMenu's
// control, or by the caller); PopupPoint the screen point of the last Popup.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TPopupMenu(QWidget* AOwner = nullptr);
    ~TPopupMenu() override;
    TMenuItem* Items() const { return FItems.get(); }
    TImageList* Images() const;
    void SetImages(TImageList* Value);
    QObject* PopupComponent() const { return FPopupComponent.data(); }
    void SetPopupComponent(QObject* Value) { FPopupComponent = Value; }
    QPoint PopupPoint() const { return FPopupPoint; }
    // Shows the menu at the screen point (X, Y) (not modal) and records it as PopupPoint.
    virtual void Popup(int X, int Y);

private:
    std::unique_ptr<TMenuItem> FItems;
    QPointer<QObject> FPopupComponent;
    QPoint FPopupPoint;
};

namespace ui {

// Control's pop-up menu: a context-menu request on Control pops Menu up with Control as its
// PopupComponent; nullptr removes it.
void SetPopupMenu(QWidget* Control, TPopupMenu* Menu);
TPopupMenu* PopupMenu(const QWidget* Control);

// The Tag of any component: its published "Tag" when its class has one, else its dynamic property
// "Tag" (0 when unset).
int ComponentTag(const QObject* Component);
void SetComponentTag(QObject* Component, int Value);

} // namespace ui
