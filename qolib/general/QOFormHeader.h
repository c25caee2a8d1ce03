#pragma once
// TQOFormHeader: a stand-in of the form title header of the UI controls, as far as the general component and
// the form translation use it: a panel that shows its Title. Writing a changed title shows it and raises
// OnTitleChange. The header of the UI controls replaces it. User-interface thread.

#include "Classes.h"

#include <QFrame>

class QLabel;

class TQOFormHeader : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString Title READ Title WRITE SetTitle)
public:
    explicit TQOFormHeader(QWidget* AOwner = nullptr);
    QString Title() const;
    void SetTitle(const QString& Value);
    TNotifyEvent OnTitleChange;

private:
    QLabel* FLabel;
};
