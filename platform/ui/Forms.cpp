#include "Forms.h"

#include "Buttons.h"
#include "ComponentOwners.h"
#include "Exceptions.h"
#include "Menus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QPushButton>
#include <QScopeGuard>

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

} // namespace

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
    if (!firstShownForm() && !parentWidget())
        firstShownForm() = this;
    if (OnShow)
        OnShow(this);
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

TForm* MainForm()
{
    return mainForm() ? mainForm().data() : firstShownForm().data();
}

void SetMainForm(TForm* Form)
{
    mainForm() = Form;
}

} // namespace ui
