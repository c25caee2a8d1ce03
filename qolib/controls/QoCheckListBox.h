#pragma once
// TQoCheckListBox: a list of check boxes whose checked items are read and set as a separated list of
// their values (one value per item, in Values). User-interface thread.

#include "Classes.h"

#include <QListWidget>

class TQoCheckListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QStringList Values READ ValuesText WRITE SetValuesText)
    Q_PROPERTY(QString Qo_CheckedValues READ Qo_CheckedValues WRITE SetQo_CheckedValues)
public:
    Q_INVOKABLE explicit TQoCheckListBox(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // Adds an unchecked item with a check box; returns its index.
    int AddItem(const QString& Caption);
    bool Checked(int Index) const;
    void SetCheckedAt(int Index, bool Value);

    // The stored value of each item (owned; assigning copies the lines).
    TStringList& Values() { return FValues; }
    QStringList ValuesText() const { return FValues.ToStringList(); }
    void SetValuesText(const QStringList& Value);

    // The values of the checked items in item order, joined by AAyrac ("," when it is blank). Raises the
    // list's index error when Values holds no entry for a checked item.
    Q_INVOKABLE QString GetChecked(const QString& AAyrac) const;
    Q_INVOKABLE int GetCheckedCount() const;
    // Checks exactly the items whose value occurs in AValues split at AAyrac (letter case ignored).
    Q_INVOKABLE void SetChecked(const QString& AValues, const QString& AAyrac);

    // Every checked item's value (its caption while Values is empty) followed by ",".
    QString Qo_CheckedValues() const;
    // Unchecks every item, then checks those whose value (caption while Values is empty) is one of the
    // comma-separated parts; parts found nowhere are ignored.
    void SetQo_CheckedValues(const QString& Value);

private:
    QString separator(const QString& AAyrac) const;
    // Value of item Index: its Values entry, or its caption while Values is empty.
    QString keyOf(int Index) const;

    TStringList FValues;
};
