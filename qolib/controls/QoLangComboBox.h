#pragma once
// TQoLangComboBox: a combo whose FieldList holds a field name or value per item. User-interface thread.

#include "ComboBox.h"
#include "Classes.h"

class TQoLangComboBox : public TsComboBox {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QStringList FieldList READ FieldListText WRITE SetFieldListText)
public:
    Q_INVOKABLE explicit TQoLangComboBox(QWidget* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.01"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // One entry per item (the combo owns it; assigning copies the lines).
    TStringList& FieldList() { return FFieldList; }
    QStringList FieldListText() const;
    void SetFieldListText(const QStringList& Value);

    // The FieldList entry of the chosen item; empty when none is chosen. Raises the list's index error
    // when FieldList holds no entry for it.
    Q_INVOKABLE QString GetValue() const;

private:
    TStringList FFieldList;
};
