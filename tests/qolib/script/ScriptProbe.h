#pragma once
// Classes the registration tests describe, declare and bind beside the shared probes (ProbeClasses.h): ten
// parameters, classes listed as global and not, a list by its name, and an enumeration of one value.

#include "ProbeClasses.h"

#include <QObject>
#include <QList>

// Ten and two parameters: the overload of two is numbered after the one of ten (counts compare as text).
class TRegTen : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE int Bar(int A, int B) const { return A + B; }
    Q_INVOKABLE int Bar(int A, int B, int C, int D, int E, int F, int G, int H, int I, int J) const
    {
        return A + B + C + D + E + F + G + H + I + J;
    }
};

// A class listed as not global.
class TRegLocal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// A class listed as global and reached by the registration of all classes.
class TRegGlobal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// A class with a name that holds "TList" and the list protocol.
class TRegTListLike : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE int Count() const { return int(FItems.size()); }
    Q_INVOKABLE QObject* Items(int Index) const { return FItems.value(Index); }
    QList<QObject*> FItems;
};

// An enumeration of one value.
class TRegSingle : public QObject {
    Q_OBJECT
    Q_PROPERTY(TRegOnly Only MEMBER FOnly)
public:
    enum TRegOnly { roOnly };
    Q_ENUM(TRegOnly)
    using QObject::QObject;
    TRegOnly FOnly = roOnly;
};
