#pragma once
// TPopupForm: the frameless, stay-on-top window in which a TQoPopup shows a borrowed control. It closes
// itself when another window takes the activation (as the popup's close decision says), and on Esc
// through the action AFormClose while that is enabled. Made and freed by its TQoPopup only.
// User-interface thread.

#include "Forms.h"

class QAction;
class QPropertyAnimation;
class QTimer;
class TQoPopup;

class TPopupForm : public TForm {
    Q_OBJECT
public:
    // A hidden host form of APopup (which frees it), Qt-parented to AWindow so that it gets input over
    // a modal window. Colour clWhite, font Tahoma.
    TPopupForm(TQoPopup* APopup, QWidget* AWindow);
    ~TPopupForm() override;

    // Esc: sets CancelState and closes the form. Enabled at each show only while EscPopupClose is true.
    QAction* AFormClose;
    // The second look after a deactivation (1 ms, disabled at start).
    QTimer* TimerClose;
    TQoPopup* QoPopup;
    // True while a close started by Esc is being handled.
    bool CancelState = false;

    // The slide of the last show while it runs or after it ended; nullptr when the form showed without one.
    QPropertyAnimation* SlideAnimation() const { return FSlide; }

    // True while the form's own close handling runs (the popup then frees it afterwards).
    bool InCloseHandling() const { return FInClose; }

protected:
    void showEvent(QShowEvent* Event) override;
    void DoClose(TCloseAction& Action) override;
    bool event(QEvent* Event) override;

private:
    void AFormCloseExecute();
    void TimerCloseTimer();
    // Slides the form in over 130 ms towards the popup's PopupAlign, from one pixel at the side it
    // opens from to its present bounds; any other align shows it at once.
    void SlideIn();

    bool Deactivate = false;
    bool CloseCall = false;
    bool FInClose = false;
    QPropertyAnimation* FSlide = nullptr;
};
