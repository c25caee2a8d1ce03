#pragma once
// Classes that the class-registry tests create by name.

#include "Forms.h"

#include <QObject>
#include <QWidget>

class TRegTestComponent : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TRegTestComponent(QObject* AOwner = nullptr) : QObject(AOwner) {}
};

class TRegTestControl : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TRegTestControl(QWidget* AParent = nullptr) : QWidget(AParent) {}
};

class TRegTestForm : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TRegTestForm(QObject* AOwner = nullptr) : TForm(AOwner)
    {
        OnCreate = [this](QObject*) { Created = true; };
    }
    bool Created = false;
};

// Same class name as TRegTestComponent in another letter case.
class TREGTESTCOMPONENT : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TREGTESTCOMPONENT(QObject* AOwner = nullptr) : QObject(AOwner) {}
};

// No invokable constructor.
class TRegTestNoConstructor : public QObject {
    Q_OBJECT
};
