#pragma once
// Classes the registration tests describe, declare and bind: overloads, default arguments, a field, an
// enumeration starting at 1, a set, a setter that raises, eleven parameters, and a class reached only
// through another.

#include "Exceptions.h"

#include <QObject>
#include <QList>
#include <QString>
#include <QVariant>

class TRegChild : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    Q_INVOKABLE explicit TRegChild(QObject* AOwner = nullptr) : QObject(AOwner) {}
    int Count() const { return 7; }
    Q_INVOKABLE void SetName(const QString& Name) { setObjectName(Name); }
};

class TRegProbe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ScriptFields", "Note")
    Q_CLASSINFO("UnitName", "RegProbeU")
    Q_PROPERTY(QString Text MEMBER FText)
    Q_PROPERTY(int Number MEMBER FNumber)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(TRegOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TRegShifted Shifted MEMBER FShifted)
    Q_PROPERTY(TRegChild* Child MEMBER FChild)
    Q_PROPERTY(QString Note MEMBER FNote)
    Q_PROPERTY(QString Plain MEMBER FPlain)
public:
    enum TRegOption { roFirst = 1, roSecond = 2, roThird = 4 };
    Q_DECLARE_FLAGS(TRegOptions, TRegOption)
    Q_FLAG(TRegOptions)
    enum TRegShifted { rsOne = 1, rsTwo = 2 };
    Q_ENUM(TRegShifted)

    Q_INVOKABLE explicit TRegProbe(QObject* AOwner = nullptr) : QObject(AOwner) {}

    double Ratio() const { return FRatio; }
    void SetRatio(double Value)
    {
        if (Value < 0)
            throw EConvertError(QStringLiteral("negative ratio"));
        FRatio = Value;
    }
    TRegOptions Options() const { return FOptions; }
    void SetOptions(TRegOptions Value) { FOptions = Value; }

    Q_INVOKABLE QString Foo(int A) const { return QStringLiteral("one %1").arg(A); }
    Q_INVOKABLE QString Foo(int A, int B, int C) const { return QStringLiteral("three %1").arg(A + B + C); }
    Q_INVOKABLE QString Foo(int A, int B) const { return QStringLiteral("two %1").arg(A + B); }
    Q_INVOKABLE QString WithDefaults(int A, int B = 2, const QString& C = QStringLiteral("c")) const
    {
        return QStringLiteral("%1 %2 ").arg(A).arg(B) + C;
    }
    Q_INVOKABLE QString Join11(int A, int B, int C, int D, int E, int F, int G, int H, int I, int J,
                               const QString& K) const
    {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 ").arg(A).arg(B).arg(C).arg(D).arg(E).arg(F).arg(G).arg(H).arg(I).arg(J) + K;
    }
    Q_INVOKABLE int Add(int A) { return FNumber += A; }
    Q_INVOKABLE void Close() { FText = QStringLiteral("closed"); }
    Q_INVOKABLE void Twice(int& Value) const { Value *= 2; }
    // An object argument by its name, anything else by its text.
    Q_INVOKABLE QString Describe(const QVariant& V) const
    {
        if (V.metaType().flags() & QMetaType::PointerToQObject)
            return QStringLiteral("object ") + (V.value<QObject*>() ? V.value<QObject*>()->objectName() : QString());
        return QStringLiteral("value ") + V.toString();
    }

    QString FText;
    int FNumber = 0;
    double FRatio = 0;
    bool FFlag = false;
    TRegOptions FOptions;
    TRegShifted FShifted = rsOne;
    TRegChild* FChild = nullptr;
    QString FNote;
    QString FPlain;
};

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
