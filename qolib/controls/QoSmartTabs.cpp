// The smart tab strip: its tab list and operations, the forms behind the tabs, the tab menu and the
// tab-name balloon. Layout and mouse: QoSmartTabsLayout.cpp; painting: QoSmartTabsPaint.cpp; the menu
// search: QoSmartTabsSearch.cpp.

#include "QoSmartTabs.h"

#include "Application.h"
#include "ControlKeys.h"
#include "DateUtils.h"
#include "F_SmartTabsF.h"
#include "JvBalloonHint.h"
#include "Messages.h"
#include "QOFormHeader.h"
#include "QoPopupU.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdlib>

TMyComboEdit::TMyComboEdit(QWidget* AOwner) : TsComboEdit(AOwner)
{
    SetShowButton(false);
}

// ---------------------------------------------------------------- TFormEventControl

TFormEventControl::TFormEventControl(TForm* AForm, TQoSmartTabs* AStrip)
    : QObject(AForm), FFrom(AForm), FQoSmartTabs(AStrip)
{
    setObjectName(QString());
    const QPointer<TFormEventControl> self(this);
    AForm->OnActivate = [self, previous = AForm->OnActivate](QObject* Sender) {
        if (previous)
            previous(Sender);
        if (!self || !self->FQoSmartTabs)
            return;
        try {
            self->FQoSmartTabs->ActiveTabObj(self->FFrom);
        } catch (...) { // NOLINT(bugprone-empty-catch): a tab's activation never stops the form's
        }
    };
    AForm->OnShow = [self, previous = AForm->OnShow](QObject* Sender) {
        if (previous)
            previous(Sender);
        if (self && self->FQoSmartTabs)
            self->FQoSmartTabs->ReplaceTitle(self->title(), self->FFrom);
    };
    AForm->OnClose = [self, previous = AForm->OnClose](QObject* Sender, TCloseAction& Action) {
        if (previous)
            previous(Sender, Action);
        if (self && self->FQoSmartTabs && Action == caFree)
            self->FQoSmartTabs->DeleteTab(static_cast<const QObject*>(self->FFrom));
    };
    FQoFormHeader = qobject_cast<TQOFormHeader*>(AForm->FindComponent(QStringLiteral("QoFormHeader1")));
    if (FQoFormHeader)
        FQoFormHeader->OnTitleChange = [self](QObject*) {
            if (self && self->FQoSmartTabs)
                self->FQoSmartTabs->ReplaceTitle(self->title(), self->FFrom);
        };
    AStrip->AddObject(title(), AForm);
    AStrip->ActiveTabObj(AForm);
}

QString TFormEventControl::title() const
{
    return FQoFormHeader ? FQoFormHeader->Title() : FFrom->Caption();
}

// ---------------------------------------------------------------- TQoSmartTabs

TQoSmartTabs::TQoSmartTabs(QWidget* AOwner)
    : QWidget(AOwner), ScrollTimer(new QTimer(this)), FHintTimer(new QTimer(this)), FTimerAramaBar(new QTimer(this)),
      FAramaBtnEdit(new TMyComboEdit(this)), QoPopupArama(new TQoPopup(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    resize(150, FTabOffsetTop + 26);
    setFixedHeight(FTabOffsetTop + 26);
    CreateBrushes();

    ScrollTimer->setInterval(25);
    ui::Connect(ScrollTimer, &QTimer::timeout, this, [this] { ScrollTimerTimer(); });
    FHintTimer->setInterval(20);
    ui::Connect(FHintTimer, &QTimer::timeout, this, [this] { HintTimerTimer(); });
    FHintTimer->start();
    BlHint = new TJvBalloonHint(QCoreApplication::instance());

    FMessages = std::make_unique<TMessageWindow>(nullptr, [this](TMessage& Message) { windowMessage(Message); });

    FTimerAramaBar->setInterval(1);
    FAramaBtnEdit->setObjectName(QStringLiteral("QoSmartTabsAramaBtnEdit"));
    FAramaBtnEdit->SetText(QStringLiteral("Arama..."));
    FAramaBtnEdit->setFocusPolicy(Qt::ClickFocus); // no tab stop
    QFont font = FAramaBtnEdit->font();
    font.setBold(true);
    FAramaBtnEdit->setFont(font);
    QPalette colors = FAramaBtnEdit->palette();
    colors.setColor(QPalette::Text, QColor(166, 166, 166));
    FAramaBtnEdit->setPalette(colors);
    FAramaBtnEdit->setFixedWidth(80);
    FAramaBtnEdit->hide(); // shown with a main menu (UpdateAramaEdit)
    UpdateAramaEdit();
    InCreate = false;
}

TQoSmartTabs::~TQoSmartTabs()
{
    // Nothing may reach the strip's members once they are gone: the children (the tabs' objects among them,
    // and the search edit with its focus handlers) go in QWidget's destructor, after them.
    FTabWatch.reset();
    GiveBackFormKeys();
    ScrollTimer->stop();
    FHintTimer->stop();
    FTimerAramaBar->stop();
    FAramaBtnEdit->OnEnter = nullptr;
    FAramaBtnEdit->OnExit = nullptr;
    FAramaBtnEdit->OnKeyPress = nullptr;
    delete FAramaBtnEdit;
    QoPopupArama->FormPopupClose(); // the results panel goes back to its form first
    if (TF_SmartTabsF* results = SmartTabsResultsForm(); results && results->FQoSmartTabs == this)
        delete results;
    if (BlHint)
        BlHint->CancelHint();
    delete FDefPopup.data();
}

QString TQoSmartTabs::About() const
{
    return QStringLiteral("Akıllı Sekmeler s1.00");
}

QString TQoSmartTabs::GetTanim() const
{
    return QStringLiteral("Açık formların çizilen sekme şeridi");
}

void TQoSmartTabs::setAndRepaint(bool& Field, bool Value)
{
    Field = Value;
    update();
}

void TQoSmartTabs::setBrushValue(int& Field, int Value)
{
    Field = Value;
    CreateBrushes();
    update();
}

void TQoSmartTabs::SetImages(TImageList* Value)
{
    FImages = Value;
    update();
}

void TQoSmartTabs::SetPinnedStr(const QString& Value)
{
    FPinnedStr = Value;
    update();
}

void TQoSmartTabs::SetTabOffset(int Value)
{
    FTabOffset = Value;
    update();
}

void TQoSmartTabs::tabChanged()
{
    if (OnTabChange)
        OnTabChange(this);
}

void TQoSmartTabs::watchObject(QObject* AObject)
{
    if (!AObject)
        return;
    // A tab whose object goes without its close handling stays as a text tab.
    connect(AObject, &QObject::destroyed, FTabWatch.get(), [this](QObject* Gone) {
        for (int i = 0; i < FTabs.Count(); ++i)
            if (FTabs.Objects(i) == static_cast<void*>(Gone))
                FTabs.PutObject(i, nullptr);
    });
}

TStringList& TQoSmartTabs::Tabs()
{
    if (!TabTemizlendi && FTabs.Count() == 1 && FTabs.Strings(0) == About()) {
        FTabs.Clear();
        TabTemizlendi = true;
    }
    return FTabs;
}

void TQoSmartTabs::SetTabs(const TStringList& Value)
{
    FTabs.Assign(Value);
    for (int i = 0; i < FTabs.Count(); ++i)
        watchObject(static_cast<QObject*>(FTabs.Objects(i)));
    LayoutTabs();
    if (FActiveTab > FTabs.Count() - 1)
        SetActiveTab(FTabs.Count() - 1);
    update();
    tabChanged();
}

void TQoSmartTabs::SetActiveTab(int Value)
{
    if (Value >= 0 && Value < FTabs.Count()) {
        FActiveTab = Value;
        if (ScrollMode && Value >= FPinnedTabs) {
            if (Value == FTabs.Count() - 1) {
                ScrollOff = 0;
                ScrollView = QPoint(0, BmTwidth);
            }
            ScrollToTab(Value - FPinnedTabs);
        }
        update();
        tabChanged();
        return;
    }
    FActiveTab = 0;
    if (ScrollMode && FPinnedTabs == 0)
        ScrollToTab(0);
    update();
}

void TQoSmartTabs::AddForm(TForm* AForm)
{
    if (AForm && FindTabIndex(AForm) == -1)
        new TFormEventControl(AForm, this);
}

int TQoSmartTabs::AddObject(const QString& ATab, QObject* AObject)
{
    const int index = FTabs.AddObject(ATab, AObject);
    watchObject(AObject);
    FActiveTab = index;
    if (ScrollMode && !TabPinned(index)) {
        LayoutTabs();
        ScrollOff = 0;
        ScrollView = QPoint(0, BmTwidth);
        ScrollToTab(FActiveTab - FPinnedTabs);
    }
    update();
    if (!InCreate)
        tabChanged();
    return index;
}

int TQoSmartTabs::FindTabIndex(const QObject* AObject) const
{
    if (!AObject)
        return -1;
    return FTabs.IndexOfObject(const_cast<QObject*>(AObject)); // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

bool TQoSmartTabs::ReplaceTitle(const QString& ATitle, const QObject* AObject)
{
    const int index = FindTabIndex(AObject);
    if (index == -1)
        return false;
    FTabs.Put(index, TabPinned(index) ? FPinnedStr + ATitle : ATitle);
    update();
    return true;
}

bool TQoSmartTabs::ActiveTabObj(const QObject* AObject)
{
    const int index = FindTabIndex(AObject);
    if (index == -1)
        return false;
    SetActiveTab(index);
    return true;
}

void TQoSmartTabs::DeleteTab(int AIndex)
{
    if (AIndex < 0 || AIndex >= FTabs.Count())
        return;
    FTabs.Delete(AIndex);
    if (FActiveTab > FTabs.Count() - 1)
        FActiveTab = FTabs.Count() - 1;
    if (FHotIdx >= FTabs.Count())
        FHotIdx = -1;
    tabChanged();
    if (FTabs.Count() == 0)
        FPinnedTabs = 0;
    else if (FPinnedTabs > 0 && AIndex < FPinnedTabs)
        --FPinnedTabs; // a pinned tab went
    if (ScrollMode && FActiveTab >= FPinnedTabs && FActiveTab >= 0) {
        if (FActiveTab == FTabs.Count() - 1) {
            ScrollOff = 0;
            ScrollView = QPoint(0, BmTwidth);
        }
        ScrollToTab(FActiveTab - FPinnedTabs);
    }
    update();
}

bool TQoSmartTabs::DeleteTab(const QObject* AObject)
{
    const int index = FindTabIndex(AObject);
    if (index == -1)
        return false;
    DeleteTab(index);
    return true;
}

void TQoSmartTabs::InsertObj(int AIndex, const QString& ATab, QObject* AObject)
{
    if (AIndex < 0 || AIndex >= FTabs.Count())
        return;
    FTabs.InsertObject(AIndex, ATab, AObject);
    watchObject(AObject);
    LayoutTabs();
    int index = AIndex;
    if (TabPinned(index) && index > FPinnedTabs - 1) {
        FTabs.Move(index, FPinnedTabs - 1);
        index = FPinnedTabs - 1;
    } else if (!TabPinned(index) && index < FPinnedTabs) {
        FTabs.Move(index, FPinnedTabs);
        index = FPinnedTabs;
    }
    FActiveTab = index;
    if (ScrollMode && !TabPinned(index)) {
        if (index == FTabs.Count() - 1) {
            ScrollOff = 0;
            ScrollView = QPoint(0, BmTwidth);
        }
        ScrollToTab(index - FPinnedTabs);
    }
    update();
    tabChanged();
}

int TQoSmartTabs::countPinned() const
{
    int count = 0;
    for (int i = 0; !FPinnedStr.isEmpty() && i < FTabs.Count(); ++i)
        count += FTabs.Strings(i).startsWith(FPinnedStr) ? 1 : 0;
    return count;
}

void TQoSmartTabs::PinTab(int AIndex)
{
    const QString line = FTabs.Strings(AIndex); // the list's index error for an invalid index
    if (TabPinned(AIndex) || FPinnedStr.isEmpty())
        return;
    FPinnedTabs = countPinned();
    FTabs.Move(AIndex, FPinnedTabs);
    FTabs.Put(FPinnedTabs, FPinnedStr + line);
    if (AIndex == FActiveTab)
        SetActiveTab(FPinnedTabs);
    else if (FActiveTab >= FPinnedTabs && FActiveTab <= AIndex - 1 && FActiveTab != FTabs.Count() - 1)
        ++FActiveTab;
    ++FPinnedTabs;
    update();
}

void TQoSmartTabs::UnPinTab(int AIndex)
{
    if (!TabPinned(AIndex))
        return;
    FPinnedTabs = countPinned() - 1;
    FTabs.Move(AIndex, FPinnedTabs);
    FTabs.Put(FPinnedTabs, FTabs.Strings(FPinnedTabs).mid(FPinnedStr.length()));
    if (AIndex == FActiveTab)
        SetActiveTab(FPinnedTabs);
    else if (AIndex < FActiveTab && FActiveTab <= FPinnedTabs && FActiveTab > 0)
        --FActiveTab;
    update();
}

bool TQoSmartTabs::TabPinned(int AIndex) const
{
    return AIndex >= 0 && AIndex < FTabs.Count() && !FPinnedStr.isEmpty() && FTabs.Strings(AIndex).startsWith(FPinnedStr);
}

QString TQoSmartTabs::GetTabName(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FTabs.Count())
        return QString();
    return TabPinned(AIndex) ? FTabs.Strings(AIndex).mid(FPinnedStr.length()) : FTabs.Strings(AIndex);
}

void TQoSmartTabs::SetTabName(int AIndex, const QString& AName)
{
    if (AIndex < 0 || AIndex >= FTabs.Count())
        return;
    FTabs.Put(AIndex, TabPinned(AIndex) ? FPinnedStr + AName : AName);
    update();
}

TForm* TQoSmartTabs::TabForm(int I) const
{
    if (I < 0 || I >= FTabs.Count())
        return nullptr;
    return qobject_cast<TForm*>(static_cast<QObject*>(FTabs.Objects(I)));
}

void TQoSmartTabs::ActivateTabForm()
{
    if (TForm* form = TabForm(FActiveTab))
        ui::ActivateForm(form);
}

void TQoSmartTabs::CloseTabForm(int I, bool& Close)
{
    if (TForm* form = TabForm(I))
        ui::PostClose(form);
    Close = false;
}

// ---------------------------------------------------------------- the tab menu

void TQoSmartTabs::ShowTabMenu(QPoint ClientPoint)
{
    PopUpTab = GetTabAtXY(ClientPoint.x(), ClientPoint.y());
    delete FDefPopup.data();
    FDefPopup = new TPopupMenu(this);
    if (PopUpTab != -1) {
        auto* line = new TMenuItem(FDefPopup);
        line->SetCaption(QStringLiteral("-"));
        line->SetTag(-1);
        FDefPopup->Items()->Add(line);
    }
    auto* group = new QActionGroup(FDefPopup);
    group->setExclusive(true);
    const QPointer<TQoSmartTabs> self(this);
    for (int i = 0; i < FTabs.Count(); ++i) {
        auto* item = new TMenuItem(FDefPopup);
        item->SetCaption(GetTabName(i));
        item->SetTag(i);
        if (i < 95) {
            item->SetRadioItem(true);
            group->addAction(item);
        }
        if (i == FActiveTab)
            item->SetChecked(true);
        item->OnClick = [self, item](QObject*) {
            if (self)
                self->TabMenuClick(item->Tag());
        };
        FDefPopup->Items()->Add(item);
    }
    const QPoint screen = mapToGlobal(ClientPoint);
    FDefPopup->Popup(screen.x(), screen.y());
}

void TQoSmartTabs::TabMenuClick(int Index)
{
    SetActiveTab(Index);
    if (OnClick)
        OnClick(this);
    ActivateTabForm();
    update();
}

// ---------------------------------------------------------------- the tab-name balloon

void TQoSmartTabs::HintTimerTimer()
{
    if (!FShowHint || QGuiApplication::applicationState() != Qt::ApplicationActive || !BlHint)
        return;
    if (FDragging) {
        BlHint->CancelHint();
        OldHintIndex = -1;
        return;
    }
    const QPoint P = mapFromGlobal(QCursor::pos());
    int c = GetTabAtXY(P.x(), P.y());
    if (std::abs(P.y() - OldPoint.y()) > 2 || (std::abs(P.x() - OldPoint.x()) > 2 && c == OldHintIndex && ShowHintIndex != c))
        c = -1;
    if (c != -1 && c == OldHintIndex && ShowHintIndex != c && GetTickCount64() - OldHintTime > 450) {
        // Below the pointer: the cursor's picture when it has one, else a common cursor's height.
        const QCursor pointer = cursor();
        const int height = pointer.pixmap().isNull() ? 24 : pointer.pixmap().height();
        BlHint->ActivateHint(QCursor::pos() + QPoint(0, height), GetTabName(c), TJvBalloonHint::ikNone, QString(), 800);
        LastHintIndex = ShowHintIndex = c;
    }
    if (OldHintIndex != c) {
        BlHint->CancelHint();
        OldHintTime = GetTickCount64();
        ShowHintIndex = -1;
    }
    OldPoint = P;
    OldHintIndex = c;
}

// ---------------------------------------------------------------- keys and focus

void TQoSmartTabs::keyPressEvent(QKeyEvent* Event)
{
    int key = Event->key();
    if (OnKeyDown)
        OnKeyDown(this, key, Event->modifiers());
    if (key != 0)
        QWidget::keyPressEvent(Event);
}

void TQoSmartTabs::keyReleaseEvent(QKeyEvent* Event)
{
    int key = Event->key();
    if (OnKeyUp)
        OnKeyUp(this, key, Event->modifiers());
    if (key != 0)
        QWidget::keyReleaseEvent(Event);
}

void TQoSmartTabs::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    if (OnEnter && !ui::IsWindowOrPopupFocusChange(Event->reason()))
        OnEnter(this);
}

void TQoSmartTabs::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    if (OnExit && !ui::IsWindowOrPopupFocusChange(Event->reason()))
        OnExit(this);
}

// ---------------------------------------------------------------- messages

void TQoSmartTabs::windowMessage(TMessage& Message)
{
    if (Message.Msg == WM_SETSEARCHCARET)
        FAramaBtnEdit->setCursorPosition(int(Message.WParam));
}
