#include "QoChromeTabs.h"

#include "Application.h"
#include "ExecutablePath.h"
#include "Forms.h"
#include "QOFormHeader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The first enabled, visible item under Parent holding Keys, depth first in menu order; an item that
// does not qualify is searched through its sub-items.
TMenuItem* chromeShortCutItem(const TMenuItem* Parent, const QKeySequence& Keys)
{
    for (int i = 0; i < Parent->Count(); ++i) {
        TMenuItem* item = Parent->Items(i);
        if (item->ShortCut() == Keys && item->Enabled() && item->Visible())
            return item;
        if (TMenuItem* found = chromeShortCutItem(item, Keys))
            return found;
    }
    return nullptr;
}

} // namespace

TQoChromeTabs::TQoChromeTabs(QWidget* AOwner) : QTabBar(AOwner)
{
    setTabsClosable(true);
    setExpanding(false);
    ui::Connect(this, &QTabBar::currentChanged, this, [this](int Index) { activeTabChanged(Index); });
    ui::Connect(this, &QTabBar::tabCloseRequested, this, [this](int Index) { closeRequested(Index); });
}

TQoChromeTabs::~TQoChromeTabs()
{
    if (FOnLoaded)
        if (TApplication* app = TApplication::Instance())
            app->OnShortCut = FOldShortCut;
}

QString TQoChromeTabs::GetTanim() const
{
    return QStringLiteral("Açık formların sekme şeridi");
}

void TQoChromeTabs::Loaded()
{
    if (qo::executablePath().toLower().contains(QStringLiteral("dravinsel")))
        return;
    setCursor(Qt::PointingHandCursor);
    FMinTabWidth = 100;
    setUsesScrollButtons(true); // shown only while the tabs do not fit
    setMovable(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
    while (count() > 0)
        removeTab(0);
    TApplication* app = TApplication::Instance();
    if (!app || FOnLoaded)
        return;
    FOldShortCut = app->OnShortCut;
    const QPointer<TQoChromeTabs> self(this);
    app->OnShortCut = [self](int Key, Qt::KeyboardModifiers Shift, bool& Handled) {
        if (self)
            self->OnShortCut(Key, Shift, Handled);
    };
    FOnLoaded = true;
}

void TQoChromeTabs::AddForm(TForm* AForm)
{
    if (AForm && FindTab(AForm) < 0)
        new TFormEventControl(AForm, this);
}

int TQoChromeTabs::AddObject(const QString& ACapiton, QObject* AObject)
{
    const int index = addTab(ACapiton);
    setTabData(index, QVariant::fromValue(TabEntry{AObject, AObject}));
    // A form freed without closing (by its owner, or as the program ends) takes its tab along.
    if (AObject)
        ui::Connect(AObject, &QObject::destroyed, this, [this, AObject] {
            for (int i = count() - 1; i >= 0; --i)
                if (tabData(i).value<TabEntry>().key == AObject)
                    removeTab(i);
            updateGeometry();
        });
    return index;
}

QObject* TQoChromeTabs::TabObject(int Index) const
{
    return Index >= 0 && Index < count() ? tabData(Index).value<TabEntry>().object.data() : nullptr;
}

int TQoChromeTabs::FindTab(const QObject* AObject) const
{
    for (int i = 0; AObject && i < count(); ++i)
        if (TabObject(i) == AObject)
            return i;
    return -1;
}

bool TQoChromeTabs::ReplaceTitle(const QString& ACapiton, const QObject* AObject)
{
    const int index = FindTab(AObject);
    if (index >= 0)
        setTabText(index, ACapiton);
    return index >= 0;
}

bool TQoChromeTabs::ActiveTabObj(const QObject* AObject)
{
    const int index = FindTab(AObject);
    if (index >= 0)
        setCurrentIndex(index);
    return index >= 0;
}

void TQoChromeTabs::OnShortCut(int Key, Qt::KeyboardModifiers Shift, bool& Handled)
{
    if (FOldShortCut)
        FOldShortCut(Key, Shift, Handled);
    TForm* main = ui::MainForm();
    if (!FMainMenu || QApplication::activeModalWidget() || (main && main->Menu() == FMainMenu) || Key == 0)
        return;
    const QKeySequence keys(QKeyCombination(Shift & ~Qt::KeypadModifier, Qt::Key(Key)));
    if (TMenuItem* item = chromeShortCutItem(FMainMenu->Items(), keys)) {
        if (item->OnClick)
            item->OnClick(item);
        Handled = true;
    }
}

QSize TQoChromeTabs::tabSizeHint(int Index) const
{
    QSize size = QTabBar::tabSizeHint(Index);
    size.setWidth(std::max(size.width(), FMinTabWidth));
    return size;
}

void TQoChromeTabs::mousePressEvent(QMouseEvent* Event)
{
    if (Event->buttons() == Qt::MiddleButton && Event->modifiers() == Qt::NoModifier) {
        if (auto* form = qobject_cast<TForm*>(TabObject(tabAt(Event->position().toPoint()))))
            ui::PostClose(form);
    }
    QTabBar::mousePressEvent(Event);
}

void TQoChromeTabs::activeTabChanged(int Index)
{
    if (NotTabActiveChange)
        return;
    if (auto* form = qobject_cast<TForm*>(TabObject(Index)))
        ui::ActivateForm(form);
}

void TQoChromeTabs::closeRequested(int Index)
{
    if (auto* form = qobject_cast<TForm*>(TabObject(Index)))
        ui::PostClose(form);
}

// ---------------------------------------------------------------- TFormEventControl

TQoChromeTabs::TFormEventControl::TFormEventControl(TForm* AForm, TQoChromeTabs* AStrip)
    : QObject(AForm), FForm(AForm), FQoChromeTabs(AStrip)
{
    const QPointer<TFormEventControl> self(this);
    AForm->OnActivate = [self, previous = AForm->OnActivate](QObject* Sender) {
        if (previous)
            previous(Sender);
        if (!self || !self->FQoChromeTabs)
            return;
        TQoChromeTabs* strip = self->FQoChromeTabs;
        strip->NotTabActiveChange = true;
        auto clear = qScopeGuard([strip] { strip->NotTabActiveChange = false; });
        strip->ActiveTabObj(self->FForm);
    };
    AForm->OnShow = [self, previous = AForm->OnShow](QObject* Sender) {
        if (previous)
            previous(Sender);
        if (self && self->FQoChromeTabs)
            self->FQoChromeTabs->ReplaceTitle(self->title(), self->FForm);
    };
    AForm->OnClose = [self, previous = AForm->OnClose](QObject* Sender, TCloseAction& Action) {
        if (previous)
            previous(Sender, Action);
        if (!self || !self->FQoChromeTabs || Action == caNone)
            return;
        TQoChromeTabs* strip = self->FQoChromeTabs;
        if (const int index = strip->FindTab(self->FForm); index >= 0) {
            strip->removeTab(index);
            strip->updateGeometry();
        }
    };
    FQoFormHeader = qobject_cast<TQOFormHeader*>(AForm->FindComponent(QStringLiteral("QoFormHeader1")));
    if (FQoFormHeader)
        FQoFormHeader->OnTitleChange = [self](QObject*) {
            if (self && self->FQoChromeTabs)
                self->FQoChromeTabs->ReplaceTitle(self->title(), self->FForm);
        };
    AStrip->AddObject(title(), AForm);
    AStrip->ActiveTabObj(AForm);
}

QString TQoChromeTabs::TFormEventControl::title() const
{
    return FQoFormHeader ? FQoFormHeader->Title() : FForm->Caption();
}
