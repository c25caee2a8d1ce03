#pragma once
// Creating a registered class by name (the class registry of platform/rtl, ClassRegistry.h).
// User-interface thread.

#include <QString>

class QObject;

namespace ui {

// Creates the class registered under ClassName (letter case ignored) through its Q_INVOKABLE
// constructor taking the parent: a form (TForm) is created by ui::CreateForm with Parent as its owner
// (named, loaded, OnCreate run); any other class through a constructor taking a QWidget* (Parent must
// then be a widget or nullptr) or a QObject*. The caller owns the result when Parent is nullptr.
// Raises EClassNotFound "Class <ClassName> not found" for an unregistered name, EInvalidOperation for a
// class without such a constructor (or a widget class given a parent that is no widget).
QObject* CreateComponent(const QString& ClassName, QObject* Parent = nullptr);

} // namespace ui
