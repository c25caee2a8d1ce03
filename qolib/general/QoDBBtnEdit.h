#pragma once
// TQoDBBtnEdit: a stand-in of the data-aware edit with a button of the UI controls, as far as the form
// translation uses it: the edit owns its button (property Button), whose hint is translated. The edit of
// the UI controls replaces it. User-interface thread.

#include <QLineEdit>
#include <QToolButton>

class TQoDBBtnEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QObject* Button READ Button)
public:
    explicit TQoDBBtnEdit(QWidget* AOwner = nullptr);
    // The edit's own button (unnamed: it is translated through the edit).
    QToolButton* EditButton() const { return FButton; }
    QObject* Button() const { return FButton; }

private:
    QToolButton* FButton;
};
