#pragma once
// Classes whose objects own the components placed on them (a frame): a walk over a form's components
// (name look-ups, translation) leaves a frame's own components to the frame. Such a class registers
// itself from its source file:
//
//     const bool registered = ui::RegisterComponentOwner(TMyFrame::staticMetaObject);
//
// Registering and asking are safe from any thread.

class QObject;
struct QMetaObject;

namespace ui {

// Registers Class (and so every class derived from it) as an owner of its components. Returns true.
bool RegisterComponentOwner(const QMetaObject& Class);
// True when Obj's class or a base class of it is registered.
bool IsComponentOwner(const QObject* Obj);

} // namespace ui
