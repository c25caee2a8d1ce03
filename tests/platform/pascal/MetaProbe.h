#pragma once
// Classes whose meta-objects the bridge tests read and call: every type of the bridge's table, a field, an
// enumeration that starts at 1, a set, overloads, default arguments, a var parameter, eleven parameters, a
// signal and a slot, and events held as std::function members.

#include "Exceptions.h"

#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <functional>

class TProbeChild : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Count READ Count)
public:
    Q_INVOKABLE explicit TProbeChild(QObject* AOwner = nullptr) : QObject(AOwner) {}
    int Count() const { return 3; }
    Q_INVOKABLE void SetName(const QString& Name) { setObjectName(Name); }
};

class TProbeObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ScriptFields", "Note")
    Q_CLASSINFO("UnitName", "ProbeUnit")
    Q_PROPERTY(QString Text MEMBER FText)
    Q_PROPERTY(int Number MEMBER FNumber)
    Q_PROPERTY(qint64 Big MEMBER FBig)
    Q_PROPERTY(double Ratio READ Ratio WRITE SetRatio)
    Q_PROPERTY(bool Flag MEMBER FFlag)
    Q_PROPERTY(QChar Letter MEMBER FLetter)
    Q_PROPERTY(uint Unsigned MEMBER FUnsigned)
    Q_PROPERTY(TProbeKind Kind MEMBER FKind)
    Q_PROPERTY(TProbeOptions Options READ Options WRITE SetOptions)
    Q_PROPERTY(TProbeChild* Child MEMBER FChild)
    Q_PROPERTY(QString Note MEMBER FNote)
    Q_PROPERTY(QString Plain MEMBER FPlain)
    Q_PROPERTY(QStringList Lines MEMBER FLines)
    Q_PROPERTY(QPoint Point MEMBER FPoint)
    Q_PROPERTY(TShifted Shifted MEMBER FShifted)
public:
    enum TProbeKind { pkNone, pkSmall, pkLarge };
    Q_ENUM(TProbeKind)
    enum TProbeOption { poFirst = 1, poSecond = 2, poThird = 4 };
    Q_DECLARE_FLAGS(TProbeOptions, TProbeOption)
    Q_FLAG(TProbeOptions)
    enum TShifted { shOne = 1, shTwo = 2 };
    Q_ENUM(TShifted)

    Q_INVOKABLE explicit TProbeObject(QObject* AOwner = nullptr) : QObject(AOwner) {}

    double Ratio() const { return FRatio; }
    // A negative ratio is refused.
    void SetRatio(double Value)
    {
        if (Value < 0)
            throw EConvertError(QStringLiteral("negative ratio"));
        FRatio = Value;
    }
    TProbeOptions Options() const { return FOptions; }
    void SetOptions(TProbeOptions Value) { FOptions = Value; }

    Q_INVOKABLE QString Join11(int A, int B, int C, int D, int E, int F, int G, int H, int I, int J, const QString& K) const
    {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 ").arg(A).arg(B).arg(C).arg(D).arg(E).arg(F).arg(G).arg(H).arg(I).arg(J) + K;
    }
    Q_INVOKABLE QString Foo(int A) const { return QStringLiteral("one %1").arg(A); }
    Q_INVOKABLE QString Foo(int A, int B, int C) const { return QStringLiteral("three %1").arg(A + B + C); }
    Q_INVOKABLE QString Foo(int A, int B) const { return QStringLiteral("two %1").arg(A + B); }
    Q_INVOKABLE QString WithDefaults(int A, int B = 2, const QString& C = QStringLiteral("c")) const
    {
        return QStringLiteral("%1 %2 ").arg(A).arg(B) + C;
    }
    Q_INVOKABLE void Twice(int& Value) const { Value *= 2; }
    Q_INVOKABLE TProbeKind NextKind(TProbeKind K) const { return TProbeKind((K + 1) % 3); }
    Q_INVOKABLE TProbeOptions AddThird(TProbeOptions O) const { return O | poThird; }
    Q_INVOKABLE int CountLines(const QStringList& Lines) const { return int(Lines.size()); }
    Q_INVOKABLE QPoint Where() const { return FPoint; }
    Q_INVOKABLE int Add(int A) { return FNumber += A; }
    Q_INVOKABLE void Close() { FText = QStringLiteral("closed"); }
    Q_INVOKABLE TProbeChild* MakeChild() { return FChild; }
    Q_INVOKABLE void Adopt(TProbeChild* Child) { FChild = Child; }

    std::function<void(QObject* Sender)> OnClick;
    std::function<void(QObject* Sender, QChar& Key)> OnKeyPress;

signals:
    void Changed();

public slots:
    void Reset() { FNumber = 0; }

private:
    QString FText;
    int FNumber = 0;
    qint64 FBig = 0;
    double FRatio = 0;
    bool FFlag = false;
    QChar FLetter;
    uint FUnsigned = 0;
    TProbeKind FKind = pkNone;
    TProbeOptions FOptions;
    TProbeChild* FChild = nullptr;
    QString FNote;
    QString FPlain;
    QStringList FLines;
    QPoint FPoint;
    TShifted FShifted = shOne;
};

// A class that a row of the class table places under a script class of its own.
class TProbeRowed : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};
