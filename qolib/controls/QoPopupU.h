#pragma once
// TQoPopup shows any control of a form as a drop-down: it borrows the control into a TPopupForm placed
// at a screen point or beside another control, and gives it back exactly as it was (parent, layout
// slot, bounds, Align, visibility) when the popup closes. The popup closes when another window is
// activated (unless the cursor is over one of NotCloseControls on the active window, or NotClosePopup
// is set), on Esc while EscPopupClose is true, or when a caller calls FormPopupClose. At most one host
// form is open per popup; the popup owns and frees it. User-interface thread.

#include "Align.h"
#include "Classes.h"
#include "Forms.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <concepts>
#include <functional>
#include <initializer_list>

class QTableView;

class TPopupForm;

class TQoPopup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(bool EscPopupClose MEMBER EscPopupClose)
public:
    Q_INVOKABLE explicit TQoPopup(QObject* AOwner = nullptr);
    // Closes an open popup (the control goes back) and frees the host form.
    ~TQoPopup() override;

    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    bool EscPopupClose = true;
    TNotifyEvent OnPopupCreate;  // with the host form, after the control moved into it, before it shows
    TNotifyEvent OnPopupShow;    // from the host form's show handling
    TNotifyEvent OnPopupActive;  // after the host form was shown and focused
    std::function<void(QObject* Sender, TCloseAction& Action)> OnPopupClose;

    // Slide the host form in (130 ms, towards PopupAlign; no slide for other aligns). The popup is usable
    // while it slides.
    bool Animate = false;
    bool SetFocus = true;
    bool NotClosePopup = false;
    TAlign PopupAlign = alNone;
    TAlign ControlPositionAlign = alNone;
    QList<QPointer<QWidget>> FNotCloseControls;
    bool Kapatiliyor = false;
    QPointer<QWidget> FPopupControl;
    QPointer<QWidget> FPositionControl;

    // Shows APopupControl in a host form whose top-left corner is APoint (screen coordinates). Never
    // throws: an error on the way ends the call silently (the control may stay in the host form until
    // FormPopupClose).
    void ShowPopup(QWidget* APopupControl, QPoint APoint);
    // Shows it beside APositionControl on side AAlign (flipped where the screen has no room), kept on
    // screen.
    void ShowPopup(QWidget* APopupControl, QWidget* APositionControl, TAlign AAlign);
    // Shows it at the current cell of AGrid (any table view): under the cell (one data row's height below
    // the cell's top) with AHucreKonum when there is room below, else ending at the cell's top; without
    // AHucreKonum at the cell's top. (A template only so that a TAlign never chooses this overload.)
    template <class Bool>
        requires std::same_as<Bool, bool>
    void ShowPopup(QWidget* APopupControl, QTableView* AGrid, Bool AHucreKonum)
    {
        ShowPopupAtCell(APopupControl, AGrid, AHucreKonum);
    }
    // Ends the popup: the control goes back, the host form is freed (after its own close handling when
    // that is running), NotCloseControls is emptied.
    void FormPopupClose();
    // Replaces the controls that keep the popup open while the cursor is over them; an empty list
    // keeps the previous one.
    void NotCloseControls(std::initializer_list<QWidget*> Controls);
    void NotCloseControls(const QList<QWidget*>& Controls);

    QWidget* PopupControl() const { return FPopupControl; }
    // The open host form; nullptr when no popup is open.
    TForm* PopupForm() const;

    // The screen point beside APositionControl on side AAlign for a control of APopupControl's size;
    // sets ControlPositionAlign to the side used.
    QPoint ControlPositionAyarla(const QWidget* APopupControl, const QWidget* APositionControl, TAlign AAlign);
    // P moved so that a rectangle of APopupControl's size stays on the screens.
    QPoint PositionTasmaAyarla(QPoint P, const QWidget* APopupControl) const;

    // Whether the host form closes now that another window may have taken the activation.
    bool CloseDecision() const;

private:
    friend class TPopupForm;
    void ShowPopupAtCell(QWidget* APopupControl, QTableView* AGrid, bool AHucreKonum);
    void showAt(QWidget* APopupControl, QPoint APoint);
    // The host form's close handling (once per popup).
    void HostClosing(TPopupForm* Host, TCloseAction& Action);

    QPointer<TPopupForm> FPopupWindow;
    QPointer<QWidget> OldParent;
    TAlign OldAling = alNone;
    bool OldVisible = false;
    int OldLeft = 0;
    int OldTop = 0;
    int OldWidth = 0;
    int OldHeight = 0;
};
