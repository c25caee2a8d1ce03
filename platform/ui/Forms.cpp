#include "Forms.h"

#include "Application.h"
#include "ApplicationHooks.h"
#include "Buttons.h"
#include "ComponentOwners.h"
#include "Exceptions.h"
#include "Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

#include <algorithm>

namespace {

[[maybe_unused]] const bool formsOwn = ui::RegisterComponentOwner(TForm::staticMetaObject);
[[maybe_unused]] const bool framesOwn = ui::RegisterComponentOwner(TFrame::staticMetaObject);

QPointer<TForm>& mainForm()
{
    static QPointer<TForm> form;
    return form;
}

QPointer<TForm>& firstShownForm()
{
    static QPointer<TForm> form;
    return form;
}

// Runs Loaded() on Owner's components that have it, in creation order, a frame's after the frame.
void runLoaded(QObject* Owner)
{
    for (QObject* c : ui::components(Owner)) {
        if (c->metaObject()->indexOfMethod("Loaded()") >= 0)
            QMetaObject::invokeMethod(c, "Loaded", Qt::DirectConnection);
        if (ui::IsComponentOwner(c))
            runLoaded(c);
    }
}

constexpr Qt::WindowFlags kIconFlags = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                      | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;

Qt::WindowFlags iconFlags(TBorderIcons Icons)
{
    Qt::WindowFlags flags;
    if (Icons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (Icons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (Icons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

TBorderIcons iconsOf(Qt::WindowFlags Flags)
{
    TBorderIcons icons = 0;
    if (Flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint))
        icons |= biSystemMenu;
    if (Flags & Qt::WindowMinimizeButtonHint)
        icons |= biMinimize;
    if (Flags & Qt::WindowMaximizeButtonHint)
        icons |= biMaximize;
    return icons;
}

} // namespace

// ---------------------------------------------------------------- TMDIClient

TMDIClient::TMDIClient(QWidget* Parent) : QMdiArea(Parent)
{
    setObjectName(QStringLiteral("ClientWindow"));
}

bool TMDIClient::eventFilter(QObject* Watched, QEvent* Event)
{
    // QMdiArea switches windows on Ctrl+Tab in its application-wide filter; a key that an OnShortCut
    // took is dropped later by the application's hooks and must not switch windows too.
    if (Event->type() == QEvent::KeyPress && ui::KeyTakenByShortCut(*static_cast<QKeyEvent*>(Event)))
        return false;
    return QMdiArea::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- TSizeConstraints

void TSizeConstraints::SetMinWidth(int Value)
{
    FMinWidth = std::max(0, Value);
    apply();
}

void TSizeConstraints::SetMinHeight(int Value)
{
    FMinHeight = std::max(0, Value);
    apply();
}

void TSizeConstraints::apply()
{
    FForm->frameWidget()->setMinimumSize(FMinWidth, FMinHeight);
}

// ---------------------------------------------------------------- TForm

TForm::TForm(QObject* AOwner) : QDialog(AOwner && AOwner->isWidgetType() ? static_cast<QWidget*>(AOwner) : nullptr)
{
    if (AOwner)
        ui::setRecordedOwner(this, AOwner);
    FMessages = std::make_unique<TMessageWindow>(nullptr, [this](TMessage& Message) { WndProc(Message); });
}

TForm::~TForm()
{
    if (OnDestroy)
        OnDestroy(this);
    // A child freed by its owner takes its sub-window along (none is left empty). A sub-window that is
    // freeing this form drops the posted deletion when it ends.
    if (QObject* sub = FSubWindowObject.data())
        sub->deleteLater();
}

QWidget* TForm::frameWidget() const
{
    return FSubWindow ? static_cast<QWidget*>(FSubWindow.data()) : const_cast<TForm*>(this);
}

QMdiSubWindow* TForm::SubWindow() const
{
    return FSubWindow.data();
}

void TForm::SetFormStyle(TFormStyle Value)
{
    if (Value == FFormStyle || (FFormStyle == fsMDIChild && FSubWindow))
        return;
    if (Value == fsMDIForm && !FClient) {
        FClient = new TMDIClient(this);
        if (layout())
            layout()->addWidget(FClient);
        else
            FClient->setGeometry(rect());
        QObject::connect(FClient, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* Sub) {
            auto* child = Sub ? qobject_cast<TForm*>(Sub->widget()) : nullptr;
            if (child && child->OnActivate)
                ui::RunSlot([child] { child->OnActivate(child); });
        });
    }
    FFormStyle = Value;
    if (Value != fsMDIChild)
        return;
    TForm* main = ui::MainForm();
    if (!main || main == this || !main->FClient)
        return;
    const TBorderIcons icons = BorderIcons(); // those the form chose as a window, else the default three
    auto* sub = new QMdiSubWindow;
    sub->setWidget(this);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | iconFlags(icons));
    sub->setWindowTitle(windowTitle());
    QObject::connect(this, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    FSubWindow = sub;
    FSubWindowObject = sub;
    main->FClient->addSubWindow(sub);
    FConstraints.apply();
    Show();
}

int TForm::MDIChildCount() const
{
    int count = 0;
    if (FClient)
        for (QMdiSubWindow* sub : FClient->subWindowList())
            count += qobject_cast<TForm*>(sub->widget()) ? 1 : 0;
    return count;
}

TForm* TForm::MDIChildren(int Index) const
{
    if (!FClient || Index < 0)
        return nullptr;
    QList<QMdiSubWindow*> subs = FClient->subWindowList(QMdiArea::StackingOrder);
    std::reverse(subs.begin(), subs.end());
    if (QMdiSubWindow* current = FClient->currentSubWindow(); current && subs.removeOne(current))
        subs.prepend(current);
    for (QMdiSubWindow* sub : subs)
        if (auto* child = qobject_cast<TForm*>(sub->widget()); child && Index-- == 0)
            return child;
    return nullptr;
}

TForm* TForm::ActiveMDIChild() const
{
    QMdiSubWindow* current = FClient ? FClient->currentSubWindow() : nullptr;
    return current ? qobject_cast<TForm*>(current->widget()) : nullptr;
}

TWindowState TForm::WindowState() const
{
    const Qt::WindowStates state = frameWidget()->windowState();
    if (state & Qt::WindowMinimized)
        return wsMinimized;
    return state & Qt::WindowMaximized ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState Value)
{
    QWidget* frame = frameWidget();
    if (FSubWindow) {
        if (Value == wsMinimized)
            FSubWindow->showMinimized();
        else if (Value == wsMaximized)
            FSubWindow->showMaximized();
        else
            FSubWindow->showNormal();
        return;
    }
    Qt::WindowStates state = frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (Value == wsMinimized)
        state |= Qt::WindowMinimized;
    else if (Value == wsMaximized)
        state |= Qt::WindowMaximized;
    frame->setWindowState(state);
}

TBorderIcons TForm::BorderIcons() const
{
    const Qt::WindowFlags flags = frameWidget()->windowFlags();
    // A window whose buttons were never chosen has the default three.
    return flags & Qt::CustomizeWindowHint ? iconsOf(flags) : biSystemMenu | biMinimize | biMaximize;
}

void TForm::SetBorderIcons(TBorderIcons Value)
{
    QWidget* frame = frameWidget();
    const bool visible = frame->isVisible();
    const Qt::WindowFlags kept = frame->windowFlags() & ~kIconFlags;
    frame->setWindowFlags(kept | Qt::CustomizeWindowHint | Qt::WindowTitleHint | iconFlags(Value));
    if (visible) // a window whose flags change is hidden
        frame->show();
}

void TForm::SetClientWidth(int Value)
{
    if (FSubWindow)
        FSubWindow->resize(FSubWindow->width() - width() + Value, FSubWindow->height());
    else
        resize(Value, height());
}

void TForm::SetClientHeight(int Value)
{
    if (FSubWindow)
        FSubWindow->resize(FSubWindow->width(), FSubWindow->height() - height() + Value);
    else
        resize(width(), Value);
}

int TForm::Left() const
{
    return frameWidget()->x();
}

int TForm::Top() const
{
    return frameWidget()->y();
}

int TForm::Width() const
{
    return frameWidget()->width();
}

int TForm::Height() const
{
    return frameWidget()->height();
}

void TForm::SetWidth(int Value)
{
    frameWidget()->resize(Value, frameWidget()->height());
}

void TForm::SetHeight(int Value)
{
    frameWidget()->resize(frameWidget()->width(), Value);
}

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    frameWidget()->move(ALeft, ATop);
    frameWidget()->resize(AWidth, AHeight);
}

void TForm::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    if (FClient && !layout())
        FClient->setGeometry(rect());
}

bool TForm::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowActivate && isWindow() && OnActivate)
        OnActivate(this);
    return QDialog::event(Event);
}

void TForm::closeChild(TCloseAction Action)
{
    const QPointer<QMdiSubWindow> sub = FSubWindow;
    if (!sub)
        return;
    if (Action == caMinimize) {
        sub->showMinimized();
    } else if (Action == caHide) {
        sub->hide();
    } else if (Action == caFree) {
        sub->hide();
        sub->deleteLater();
    }
}

HWND TForm::Handle() const
{
    return FMessages->Handle();
}

QObject* TForm::Owner() const
{
    return ui::ownerOf(this);
}

TMainMenu* TForm::Menu() const
{
    return static_cast<TMainMenu*>(FMenu.data());
}

void TForm::SetMenu(TMainMenu* Value)
{
    if (FMenu == Value)
        return;
    QLayout* formLayout = layout();
    if (FMenu) {
        if (formLayout && formLayout->menuBar() == FMenu)
            formLayout->setMenuBar(nullptr);
        FMenu->hide();
    }
    FMenu = Value;
    if (!Value)
        return;
    if (formLayout) {
        formLayout->setMenuBar(Value);
    } else {
        Value->setParent(this);
        Value->setGeometry(0, 0, width(), Value->sizeHint().height());
    }
    Value->show();
}

QObject* TForm::FindComponent(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    for (QObject* c : ui::components(this))
        if (c->objectName().compare(AName, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void TForm::WndProc(TMessage& Message)
{
    if (Message.Msg == WM_CLOSE)
        Close();
}

void TForm::SetModalResult(TModalResult Value)
{
    FModalResult = Value;
    if (!FInModal || Value == mrNone || FCheckPending)
        return;
    // Checked once control returns to the modal loop, so that the handler that set it (a button's
    // click) finishes first and may take it back.
    FCheckPending = true;
    QMetaObject::invokeMethod(this, [this] { checkModalResult(); }, Qt::QueuedConnection);
}

void TForm::checkModalResult()
{
    FCheckPending = false;
    if (!FInModal || FModalResult == mrNone)
        return;
    if (!CloseQuery()) {
        FModalResult = mrNone;
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) {
        FModalResult = mrNone;
        return;
    }
    FModalCloseAction = action;
    QDialog::done(FModalResult);
}

void TForm::lendModalParent()
{
    if (parentWidget())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this)
        ui::borrowControl(this, modal);
}

int TForm::ShowModal()
{
    if (FInModal)
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    lendModalParent();
    FModalResult = mrNone;
    FModalCloseAction = caHide;
    FInModal = true;
    const QPointer<TForm> self(this);
    const int result = QDialog::exec(); // may delete a form with Qt::WA_DeleteOnClose
    if (!self)
        return result == mrNone ? mrCancel : result;
    FInModal = false;
    ui::returnControl(this);
    const TModalResult modalResult = FModalResult == mrNone ? mrCancel : FModalResult;
    FModalResult = modalResult;
    if (FModalCloseAction == caFree)
        deleteLater();
    return modalResult;
}

void TForm::Show()
{
    if (FSubWindow) {
        show();
        FSubWindow->show();
        if (QMdiArea* area = FSubWindow->mdiArea())
            area->setActiveSubWindow(FSubWindow);
        return;
    }
    if (!isVisible()) {
        lendModalParent();
        FLentForShow = ui::isBorrowed(this);
    }
    show();
    raise();
}

void TForm::Close()
{
    if (FInModal) {
        SetModalResult(mrCancel);
        return;
    }
    if (FSubWindow)
        FSubWindow->close();
    else
        close();
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction& Action)
{
    if (OnClose)
        OnClose(this, Action);
}

void TForm::done(int Result)
{
    FModalResult = Result;
    QDialog::done(Result);
}

TButton* TForm::dialogButton(bool Default) const
{
    for (TButton* button : findChildren<TButton*>()) {
        if (button->window() != this || !button->isEnabled())
            continue;
        if (Default ? button->Default() && button->isVisible() : button->Cancel() && button->isVisibleTo(this))
            return button;
    }
    return nullptr;
}

void TForm::keyPressEvent(QKeyEvent* Event)
{
    const bool plain = !(Event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled() && focused->window() == this)
            focused->click();
        else if (TButton* button = dialogButton(true))
            button->click();
        Event->accept();
        return;
    }
    if (plain && Event->key() == Qt::Key_Escape) {
        if (TButton* button = dialogButton(false))
            button->click();
        Event->accept();
        return;
    }
    // Not QDialog's: its Enter and Esc rules are the ones replaced above.
    QWidget::keyPressEvent(Event); // NOLINT(bugprone-parent-virtual-call)
}

void TForm::closeEvent(QCloseEvent* Event)
{
    if (FInModal) {
        Event->ignore();
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) {
        Event->ignore();
        return;
    }
    if (FSubWindow) {
        // The sub-window is what closes; the form inside it stays as it is (an empty sub-window is never
        // left behind). Its start follows the minimise icon.
        TCloseAction action = BorderIcons() & biMinimize ? caMinimize : caNone;
        DoClose(action);
        Event->ignore();
        closeChild(action);
        return;
    }
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) {
        Event->ignore();
        return;
    }
    Event->accept();
    if (action == caFree)
        deleteLater();
}

void TForm::showEvent(QShowEvent* Event)
{
    // Qt must pick no default button of its own (it would click on Enter).
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    QDialog::showEvent(Event);
    if (Event->spontaneous())
        return;
    if (FPosition == poScreenCenter && isWindow() && !FCentred) {
        FCentred = true;
        if (QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    if (!firstShownForm() && !parentWidget())
        firstShownForm() = this;
    if (OnShow)
        OnShow(this);
    if (!FSubWindow)
        ui::FitWindowToScreen(this);
}

void TForm::hideEvent(QHideEvent* Event)
{
    QDialog::hideEvent(Event);
    if (Event->spontaneous() || !FLentForShow)
        return;
    FLentForShow = false;
    // The lent parent goes back once the hiding is over.
    QMetaObject::invokeMethod(this, [this] {
        if (!isVisible() && !FInModal)
            ui::returnControl(this);
    }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- TFrame

TFrame::TFrame(QWidget* AOwner) : QFrame(AOwner) {}

// ---------------------------------------------------------------- creation

namespace ui {

void FitWindowToScreen(QWidget* Window)
{
    if (!Window || !Window->isWindow() || (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Popups and frameless windows place themselves beside a control, inside its screen.
    if (Window->windowType() == Qt::Popup || (Window->windowFlags() & Qt::FramelessWindowHint))
        return;
    // The screen the window stands on (its middle), else the one it was made for.
    const QScreen* screen = QGuiApplication::screenAt(Window->frameGeometry().center());
    if (!screen)
        screen = Window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The inside at most as large as the area (a window manager's frame may stand out by its width).
    if (Window->width() > area.width() || Window->height() > area.height())
        Window->resize(Window->size().boundedTo(area.size()));
    const QRect outer = Window->frameGeometry();
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (left != outer.left() || top != outer.top())
        Window->move(left, top);
}

QString FormName(const QMetaObject& Class)
{
    const QString name = QLatin1String(Class.className());
    return name.startsWith(u'T') ? name.mid(1) : name;
}

TForm* CreateForm(const QMetaObject& Class, QObject* Owner)
{
    bool isForm = false;
    for (const QMetaObject* mo = &Class; mo; mo = mo->superClass())
        isForm = isForm || mo == &TForm::staticMetaObject;
    if (!isForm)
        throw EInvalidOperation(QStringLiteral("%1 is no form class").arg(QLatin1String(Class.className())));
    QObject* created = Class.newInstance(Q_ARG(QObject*, Owner));
    if (!created)
        throw EInvalidOperation(
            QStringLiteral("%1 has no invokable constructor taking its owner").arg(QLatin1String(Class.className())));
    auto* form = static_cast<TForm*>(created);
    auto freeOnError = qScopeGuard([form] { delete form; });
    form->setObjectName(FormName(Class));
    runLoaded(form);
    if (form->OnCreate)
        form->OnCreate(form);
    freeOnError.dismiss();
    return form;
}

TForm* GetParentForm(const QObject* Control)
{
    for (QObject* o = const_cast<QObject*>(Control); o; o = o->parent())
        if (auto* form = qobject_cast<TForm*>(o))
            return form;
    return nullptr;
}

TForm* MainForm()
{
    return mainForm() ? mainForm().data() : firstShownForm().data();
}

void SetMainForm(TForm* Form)
{
    mainForm() = Form;
}

void ActivateForm(TForm* Form)
{
    if (!Form)
        return;
    QMetaObject::invokeMethod(Form, [form = QPointer<TForm>(Form)] {
        if (!form)
            return;
        if (QMdiSubWindow* sub = form->SubWindow()) {
            if (sub->isMinimized())
                sub->showNormal();
            form->Show();
            return;
        }
        if (form->isMinimized())
            form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        form->Show();
        form->activateWindow();
    }, Qt::QueuedConnection);
}

void PostClose(TForm* Form)
{
    if (Form)
        PostMessage(Form->Handle(), WM_CLOSE);
}

} // namespace ui
