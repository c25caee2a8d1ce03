#pragma once
// The key, enter and exit steps that the library's edits, combos, check boxes and buttons share.
//
// A key press first passes KeyDown (the Qt key code, Qt::Key_...) and then, when it stands for a
// character, KeyPress with the character as the class library delivers it: Enter 13, Backspace 8,
// Tab 9, Esc 27, Ctrl+A to Ctrl+Z 1 to 26, else the typed character (Alt combinations and keys without
// a character have none). Each step raises its event (OnKeyDown, OnKeyPress); a step that sets the key
// to 0 swallows it (Qt never sees it), one that sets another key passes that key on instead.
// DoEnter and DoExit (OnEnter, OnExit) follow the focus in and out, except when another window is
// activated or a popup (a menu, a combo's list) takes the focus; the control-exit event
// (ControlExitEventType) counts as an exit. User-interface thread.

#include <QChar>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

namespace ui {

// The event that makes a control run its exit step without losing the focus.
QEvent::Type ControlExitEventType();
// The character of a key press as KeyPress gets it; the null character when it stands for none.
QChar KeyPressChar(const QKeyEvent& Event);
// A key press standing for Key (a Qt key code) or, with a Char, for that character.
QKeyEvent KeyEventFor(int Key, QChar Char, Qt::KeyboardModifiers Modifiers, bool AutoRepeat);
// The Qt key code of a character as KeyPress gives it (13 Key_Return, 8 Key_Backspace, ...).
int KeyOfChar(QChar Char);
// True for focus changes that are no enter or exit of a control (window activation, popups).
bool IsWindowOrPopupFocusChange(Qt::FocusReason Reason);

template <class Base>
class TKeyControl : public Base {
public:
    using Base::Base;

    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;
    std::function<void(QObject* Sender)> OnEnter;
    std::function<void(QObject* Sender)> OnExit;

protected:
    // Raise OnKeyDown and OnKeyPress; a descendant that overrides them calls the base where the class
    // library's would run it.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift)
    {
        if (OnKeyDown)
            OnKeyDown(this, Key, Shift);
    }
    virtual void KeyPress(QChar& Key)
    {
        if (OnKeyPress)
            OnKeyPress(this, Key);
    }
    // Raise OnEnter and OnExit.
    virtual void DoEnter()
    {
        if (OnEnter)
            OnEnter(this);
    }
    virtual void DoExit()
    {
        if (OnExit)
            OnExit(this);
    }
    // A key press after KeyDown and KeyPress let it through (the Qt handling by default).
    virtual bool KeyPressed(QKeyEvent* Event) { return Base::event(Event); }

    bool event(QEvent* Event) override
    {
        switch (Event->type()) {
        case QEvent::KeyPress: return keyPress(static_cast<QKeyEvent*>(Event));
        case QEvent::FocusIn:
            if (!IsWindowOrPopupFocusChange(static_cast<QFocusEvent*>(Event)->reason()))
                DoEnter();
            break;
        case QEvent::FocusOut:
            if (!IsWindowOrPopupFocusChange(static_cast<QFocusEvent*>(Event)->reason()))
                DoExit();
            break;
        default:
            if (Event->type() == ControlExitEventType()) {
                DoExit();
                return true;
            }
            break;
        }
        return Base::event(Event);
    }

private:
    bool keyPress(QKeyEvent* Event)
    {
        int key = Event->key();
        KeyDown(key, Event->modifiers());
        if (key == 0) {
            Event->accept();
            return true;
        }
        if (key != Event->key()) {
            QKeyEvent replaced = KeyEventFor(key, QChar(), Event->modifiers(), Event->isAutoRepeat());
            return passCharacter(&replaced, Event);
        }
        return passCharacter(Event, Event);
    }

    bool passCharacter(QKeyEvent* Current, QKeyEvent* Original)
    {
        const QChar typed = KeyPressChar(*Current);
        if (typed.isNull())
            return finish(Current, Original);
        QChar key = typed;
        KeyPress(key);
        if (key.isNull()) {
            Original->accept();
            return true;
        }
        if (key == typed)
            return finish(Current, Original);
        QKeyEvent replaced = KeyEventFor(KeyOfChar(key), key, Current->modifiers(), Current->isAutoRepeat());
        return finish(&replaced, Original);
    }

    bool finish(QKeyEvent* Current, QKeyEvent* Original)
    {
        const bool handled = KeyPressed(Current);
        if (Current != Original)
            Original->setAccepted(Current->isAccepted());
        return handled;
    }
};

} // namespace ui
