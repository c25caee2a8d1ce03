#pragma once
// Forms and frames: TForm (a QDialog, the base of every form, the main form included) and TFrame, the
// one creation routine every opener uses, the modal results, the main form and the dialog keys.
//
// Dialog keys: QDialog's own Enter and Esc handling is switched off. Enter on a focused push button
// clicks that button; elsewhere it clicks the form's visible, enabled Default button, when there is
// one. Esc clicks the form's enabled Cancel button; a form without one ignores Esc. A control that
// handles a key accepts it, so that the key never reaches these rules. Every push button a form holds
// has autoDefault off (so Qt never picks a default button of its own). User-interface thread.

#include "Messages.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class TButton;
class TMainMenu;

// The modal results (a button's ModalResult, TForm::ShowModal's result).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7;

// What closing a form does (OnClose may change it): nothing, hide it, or free it.
enum TCloseAction { caNone, caHide, caFree };

class TForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
public:
    // AOwner frees the form. A widget owner is also the form's Qt parent (the form stays a window).
    Q_INVOKABLE explicit TForm(QObject* AOwner = nullptr);
    // Runs OnDestroy (the derived form's own members are gone by then; its components are not).
    ~TForm() override;

    std::function<void(QObject* Sender)> OnCreate;
    std::function<void(QObject* Sender)> OnShow;
    std::function<void(QObject* Sender, bool& CanClose)> OnCloseQuery;
    std::function<void(QObject* Sender, TCloseAction& Action)> OnClose;
    std::function<void(QObject* Sender)> OnDestroy;

    // The window title.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value) { setWindowTitle(Value); }

    TModalResult ModalResult() const { return FModalResult; }
    // While ShowModal runs, a value other than mrNone ends it once control returns to the modal loop
    // (unless OnCloseQuery refuses or OnClose answers caNone; the value is then reset to mrNone).
    void SetModalResult(TModalResult Value);
    // Shows the form modally and returns its ModalResult once it closes (mrCancel when it closed
    // otherwise: the title bar's close, hide()). A form without a Qt parent, shown while another modal
    // window runs, is Qt-parented to that window for the time (it would get no input otherwise). With
    // OnClose answering caFree the form is freed (later) after it returns. QDialog::exec() does the same.
    int ShowModal();
    int exec() override { return ShowModal(); }
    // Shows the form (not modally), Qt-parented to the running modal window as ShowModal does while it
    // is shown.
    void Show();
    // Closes the form: while it runs modally, sets ModalResult to mrCancel; else asks OnCloseQuery and
    // OnClose, then hides or frees it as OnClose says.
    void Close();
    // Asks OnCloseQuery; true when the form may close.
    virtual bool CloseQuery();

    // The form's message receiver (engine messages are posted to it).
    HWND Handle() const;
    // The form's own component of that name (letter case ignored; the inside of frames is not
    // searched); nullptr when there is none.
    QObject* FindComponent(const QString& AName) const;
    // The form's owner (ui::ownerOf).
    QObject* Owner() const;
    // The form's menu bar: shown at the top of the form's layout (at the top of a form without one);
    // the menu it replaces is hidden; nullptr removes it. The form does not take ownership.
    TMainMenu* Menu() const;
    void SetMenu(TMainMenu* Value);

    // Forced ends of the modal loop (no OnCloseQuery): accept mrOk, reject mrCancel, done(r) r.
    void done(int Result) override;
    void accept() override { done(mrOk); }
    void reject() override { done(mrCancel); }

protected:
    // Messages posted to Handle(). WM_CLOSE closes the form; others are ignored.
    virtual void WndProc(TMessage& Message);
    // Raises OnClose.
    virtual void DoClose(TCloseAction& Action);

    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;

private:
    void checkModalResult();
    void lendModalParent();
    TButton* dialogButton(bool Default) const;

    TModalResult FModalResult = mrNone;
    bool FInModal = false;
    bool FCheckPending = false;
    bool FLentForShow = false;
    TCloseAction FModalCloseAction = caHide;
    std::unique_ptr<TMessageWindow> FMessages;
    QPointer<QWidget> FMenu; // a TMainMenu
};

// A frame: a panel that owns the controls placed on it (a walk over a form sees the frame as one
// component).
class TFrame : public QFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrame(QWidget* AOwner = nullptr);
};

namespace ui {

// The one way a form comes to life: creates the form of Class (which must derive from TForm and have a
// Q_INVOKABLE constructor taking the owner as QObject*), names it after its class without the leading
// "T" ("TK_YedeklemeF" gives "K_YedeklemeF"), runs the Q_INVOKABLE method Loaded() of each component
// that has one (in creation order, frames' components after their frame), then the form's OnCreate.
// Components made later by code get no Loaded. The form's errors reach the caller (the form is freed);
// a class that is no form raises EInvalidOperation.
TForm* CreateForm(const QMetaObject& Class, QObject* Owner = nullptr);
template <class TFormClass>
TFormClass* CreateForm(QObject* Owner = nullptr)
{
    static_assert(QtPrivate::HasQ_OBJECT_Macro<TFormClass>::Value, "a form class declares Q_OBJECT");
    return static_cast<TFormClass*>(CreateForm(TFormClass::staticMetaObject, Owner));
}
// The name a form of that class gets: the class name without a leading "T".
QString FormName(const QMetaObject& Class);

// The application's main form: the one set, else the first form without a Qt parent that was shown.
TForm* MainForm();
void SetMainForm(TForm* Form);

} // namespace ui
