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
#include <QMdiArea>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QMdiSubWindow;
class TButton;
class TMainMenu;
class TForm;

// The modal results (a button's ModalResult, TForm::ShowModal's result).
using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                              mrNo = 7;

// What closing a form does (OnClose may change it): nothing, hide it, free it, or minimise it.
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A form's kind: a plain window, a child inside the main form's MDI client, the MDI frame, on top.
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// The title bar's buttons (a set: the values are bits).
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
// Where a form shows first: only poScreenCenter moves it (to the centre of its screen's work area).
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

// A key as a form's or the application's OnShortCut sees it, before any action or control: Handled
// takes it (no action, shortcut or control gets it then).
using TShortCutEvent = std::function<void(int Key, Qt::KeyboardModifiers Shift, bool& Handled)>;

// The MDI client of a form with fsMDIForm: a QMdiArea whose children are the forms with fsMDIChild.
// It leaves alone a Ctrl+Tab that a form's or the application's OnShortCut took (QMdiArea would switch
// windows on it).
class TMDIClient : public QMdiArea {
    Q_OBJECT
public:
    explicit TMDIClient(QWidget* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// A form's minimum size (0: none). A child's act on its sub-window.
class TSizeConstraints {
public:
    explicit TSizeConstraints(TForm* Form) : FForm(Form) {}
    int MinWidth() const { return FMinWidth; }
    int MinHeight() const { return FMinHeight; }
    void SetMinWidth(int Value);
    void SetMinHeight(int Value);

private:
    friend class TForm;
    void apply();
    TForm* FForm;
    int FMinWidth = 0;
    int FMinHeight = 0;
};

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

    // fsMDIForm gives the form its MDI client (ClientWindow), placed in its layout or, without one,
    // filling it. fsMDIChild, while the main form is an MDI frame, makes the form a sub-window of the
    // main form's client and shows it; otherwise it is only recorded. A form never leaves the MDI client.
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    // The MDI client of an fsMDIForm form; nullptr for others.
    TMDIClient* ClientWindow() const { return FClient; }
    // The sub-window of an MDI child; nullptr for other forms.
    QMdiSubWindow* SubWindow() const;
    // The MDI children of this frame: the topmost (active) first, then down the stacking order.
    int MDIChildCount() const;
    TForm* MDIChildren(int Index) const;
    // The frame's active (current) child; nullptr when it has none.
    TForm* ActiveMDIChild() const;

    // The window's state and title-bar buttons; a child's are those of its sub-window.
    TWindowState WindowState() const;
    void SetWindowState(TWindowState Value);
    TBorderIcons BorderIcons() const;
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TSizeConstraints& Constraints() { return FConstraints; }
    // The inside size of the form (a child's form widget, not its sub-window's frame).
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    // The left and top of the window (a child's: its sub-window's, inside the MDI client).
    int Left() const;
    int Top() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // The outer size (a child's: its sub-window's).
    int Width() const;
    int Height() const;
    void SetWidth(int Value);
    void SetHeight(int Value);

    // A top-level form's window activated, a child's sub-window become the active one.
    std::function<void(QObject* Sender)> OnActivate;
    // Keys before any action or control of the form (see TShortCutEvent).
    TShortCutEvent OnShortCut;
    // With KeyPreview, OnKeyDown sees a key press before the focused control; a key set to 0 is dropped.
    bool KeyPreview = false;
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;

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
    void resizeEvent(QResizeEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    friend class TSizeConstraints;
    QWidget* frameWidget() const; // the sub-window of a child, else the form
    void closeChild(TCloseAction Action);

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
    TFormStyle FFormStyle = fsNormal;
    TPosition FPosition = poDesigned;
    bool FCentred = false;
    TSizeConstraints FConstraints{this};
    TMDIClient* FClient = nullptr;
    QPointer<QMdiSubWindow> FSubWindow;
    // The same sub-window as a plain object: the destructor may run while the sub-window itself is being
    // destroyed (it deletes its children), when it is no longer a QMdiSubWindow to cast to.
    QPointer<QObject> FSubWindowObject;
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

// The form that holds Control: the nearest form among Control and its Qt parents; nullptr when none.
TForm* GetParentForm(const QObject* Control);

// The application's main form: the one set, else the first form without a Qt parent that was shown.
TForm* MainForm();
void SetMainForm(TForm* Form);

// Brings Form forward once control returns to the event loop: a minimised MDI child is restored, any
// other child activated in its client; a top-level form is restored, shown, raised and activated. A
// form freed before then is left alone.
void ActivateForm(TForm* Form);
// Posts WM_CLOSE to Form's handle: it closes (Close) once control returns to the event loop; a form
// freed before then is left alone.
void PostClose(TForm* Form);

// Keeps a top-level Window within the available area of its screen (the desktop less its panels): a
// window larger than the area shrinks to it (not below its minimum size; a window manager's frame may
// stand out by its width), and one that reaches beyond it moves inside. Maximised, full-screen, child,
// popup and frameless windows are left alone. Every form runs it when it is shown (after OnShow).
void FitWindowToScreen(QWidget* Window);

} // namespace ui
