#include "QoJvTabMenu.h"

#include "Application.h"
#include "Forms.h"
#include "ImageList.h"
#include "QOFormHeader.h"

#include <QScopeGuard>

TQoJvTabMenu::TQoJvTabMenu(QWidget* AOwner) : QTabBar(AOwner), FImages(new TImageList(this))
{
    setTabsClosable(true);
    setExpanding(false);
    setCursor(Qt::PointingHandCursor);
    setVisible(false);
    FOnTabSelectedAs = OnTabSelected;
    OnTabSelected = [this](QObject* Sender, int Item) { TabSelected(Sender, Item); };
    FQoJVTabMenuTabClosing = OnTabClosing;
    OnTabClosing = [this](QObject* Sender, int Item, bool& AllowClose) { TabClosing(Sender, Item, AllowClose); };
    ui::Connect(this, &QTabBar::currentChanged, this, [this](int Index) {
        if (Index >= 0 && OnTabSelected)
            OnTabSelected(this, Index);
    });
    ui::Connect(this, &QTabBar::tabCloseRequested, this, [this](int Index) {
        bool allowClose = true;
        if (OnTabClosing)
            OnTabClosing(this, Index, allowClose);
        if (allowClose)
            removeTab(Index);
    });
}

QString TQoJvTabMenu::GetTanim() const
{
    return QStringLiteral("Açık formların sekme çubuğu");
}

void TQoJvTabMenu::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FYeniTabEkleniyor = true;
    auto clear = qScopeGuard([this] { FYeniTabEkleniyor = false; });
    while (count() > 0)
        removeTab(0);
    FFormlar.clear();
    FActive = Value;
    updateVisibility();
    if (FImagesSource) {
        FImages->Clear();
        for (int i = 0; i < FImagesSource->Count(); ++i)
            FImages->Add(FImagesSource->Pixmap(i));
    }
}

void TQoJvTabMenu::SetMinVisibleTab(int Value)
{
    if (Value == FMinVisibleTab)
        return;
    FMinVisibleTab = Value;
    updateVisibility();
}

void TQoJvTabMenu::updateVisibility()
{
    setVisible(FActive && count() >= FMinVisibleTab);
}

QString TQoJvTabMenu::shortCaption(const QString& Title) const
{
    const int keep = CaptionMaxSize - 3;
    return Title.size() > keep ? Title.left(std::max(keep, 0)) + QStringLiteral("...") : Title;
}

int TQoJvTabMenu::formIndex(const QString& Name) const
{
    for (int i = 0; i < FFormlar.size(); ++i)
        if (FFormlar.at(i).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TQoJvTabMenu::MenuOlustur(TForm* Form)
{
    if (FActive && Form)
        new TFormEventControl(Form, this);
}

TForm* TQoJvTabMenu::FindMDIChild(const QString& Name) const
{
    TForm* main = ui::MainForm();
    for (int i = 0; main && i < main->MDIChildCount(); ++i)
        if (main->MDIChildren(i)->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return main->MDIChildren(i);
    return nullptr;
}

void TQoJvTabMenu::TabSelected(QObject* Sender, int Item)
{
    if (!FActive || FYeniTabEkleniyor)
        return;
    if (TForm* form = FindMDIChild(FFormlar.value(Item)))
        ui::ActivateForm(form); // restores a minimised one
    if (FOnTabSelectedAs)
        FOnTabSelectedAs(Sender, Item);
}

void TQoJvTabMenu::TabClosing(QObject* Sender, int Item, bool& AllowClose)
{
    if (!FActive)
        return;
    if (FQoJVTabMenuTabClosing)
        FQoJVTabMenuTabClosing(Sender, Item, AllowClose);
    // The tab whose button was pressed (the bar does not select it on that press).
    if (TForm* form = FindMDIChild(FFormlar.value(Item)))
        ui::PostClose(form);
    AllowClose = false;
}

// ---------------------------------------------------------------- TFormEventControl

TQoJvTabMenu::TFormEventControl::TFormEventControl(TForm* AForm, TQoJvTabMenu* AMenu)
    : QObject(AForm), FForm(AForm), FMenu(AMenu)
{
    const QPointer<TFormEventControl> self(this);
    AForm->OnActivate = [self, previous = AForm->OnActivate](QObject* Sender) {
        if (previous)
            previous(Sender);
        if (!self || !self->FMenu || self->tabIndex() < 0)
            return;
        TQoJvTabMenu* menu = self->FMenu;
        menu->FYeniTabEkleniyor = true;
        auto clear = qScopeGuard([menu] { menu->FYeniTabEkleniyor = false; });
        try {
            menu->setCurrentIndex(self->tabIndex());
        } catch (...) {
            // A selection that fails leaves the form's activation alone.
        }
    };
    AForm->OnClose = [self, previous = AForm->OnClose](QObject* Sender, TCloseAction& Action) {
        if (previous)
            previous(Sender, Action);
        if (!self || !self->FMenu)
            return;
        TQoJvTabMenu* menu = self->FMenu;
        if (const int index = self->tabIndex(); Action == caFree && index >= 0) {
            menu->FYeniTabEkleniyor = true;
            auto clear = qScopeGuard([menu] { menu->FYeniTabEkleniyor = false; });
            menu->removeTab(index);
            menu->FFormlar.removeAt(index);
        }
        menu->updateVisibility();
    };
    FQoFormHeader = qobject_cast<TQOFormHeader*>(AForm->FindComponent(QStringLiteral("QoFormHeader1")));
    if (FQoFormHeader && AMenu->formIndex(AForm->objectName()) < 0) {
        AMenu->FYeniTabEkleniyor = true;
        auto clear = qScopeGuard([AMenu] { AMenu->FYeniTabEkleniyor = false; });
        const int index = AMenu->addTab(QString());
        AMenu->FFormlar.insert(index, AForm->objectName());
        refreshCaption();
        refreshImage();
        AMenu->setCurrentIndex(index);
        FQoFormHeader->OnTitleChange = [self](QObject*) {
            if (self)
                self->refreshCaption();
        };
        FQoFormHeader->OnImageIndexChange = [self](QObject*) {
            if (self)
                self->refreshImage();
        };
    }
    AMenu->updateVisibility();
}

int TQoJvTabMenu::TFormEventControl::tabIndex() const
{
    return FMenu ? FMenu->formIndex(FForm->objectName()) : -1;
}

void TQoJvTabMenu::TFormEventControl::refreshCaption()
{
    if (const int index = tabIndex(); index >= 0 && FQoFormHeader)
        FMenu->setTabText(index, FMenu->shortCaption(FQoFormHeader->Title()));
}

void TQoJvTabMenu::TFormEventControl::refreshImage()
{
    if (const int index = tabIndex(); index >= 0 && FQoFormHeader) {
        FMenu->setTabData(index, FQoFormHeader->ImageIndex());
        FMenu->setTabIcon(index, FMenu->FImages->Icon(FQoFormHeader->ImageIndex()));
    }
}
