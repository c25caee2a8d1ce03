#pragma once
// TQoDualListDialog: lets the user move items between a source list (List1) and a chosen list (List2)
// in the modal TQoDualListBoxF. Execute shows the form over the running window and, on OK, copies both
// lists back; cancelled, the lists stay as they were. User-interface thread.

#include "Classes.h"

#include <QObject>
#include <QStringList>

class TQoGenelCmp;

class TQoDualListDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList List1 READ List1Lines WRITE SetList1)
    Q_PROPERTY(QStringList List2 READ List2Lines WRITE SetList2)
    Q_PROPERTY(QString Label1Caption MEMBER Label1Caption)
    Q_PROPERTY(QString Label2Caption MEMBER Label2Caption)
    Q_PROPERTY(QString Caption_BtnOK MEMBER Caption_BtnOK)
    Q_PROPERTY(QString Caption_BtnCnc MEMBER Caption_BtnCnc)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoDualListDialog(QObject* AOwner = nullptr);

    // The source and the chosen items; writing copies the given list.
    TStringList* List1() { return &FList1; }
    QStringList List1Lines() const { return FList1.ToStringList(); }
    void SetList1(const QStringList& Value);
    TStringList* List2() { return &FList2; }
    QStringList List2Lines() const { return FList2.ToStringList(); }
    void SetList2(const QStringList& Value);

    QString Label1Caption;
    QString Label2Caption;
    QString Caption_BtnOK = QStringLiteral("Tamam");
    QString Caption_BtnCnc = QStringLiteral("Iptal");
    QString Title;
    // Translates the form (its language file search); the program's first general component when unset.
    TQoGenelCmp* QoGenel = nullptr;

    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // Shows the form modally; true when it ended with OK (the lists are then the form's).
    Q_INVOKABLE bool Execute();

private:
    TStringList FList1;
    TStringList FList2;
};
