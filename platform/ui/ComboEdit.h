#pragma once
// TsComboEdit: a one-line edit with a button embedded at its right side. Typed text never runs under
// the button (the right text margin is the button's width). User-interface thread.

#include "Edits.h"

#include <QToolButton>

class TsComboEdit : public TCustomEdit {
    Q_OBJECT
    Q_PROPERTY(bool ShowButton READ ShowButton WRITE SetShowButton)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
public:
    Q_INVOKABLE explicit TsComboEdit(QWidget* AOwner = nullptr);

    // Raised with the edit as sender when the button is clicked.
    std::function<void(QObject* Sender)> OnButtonClick;

    // Whether the button shows (true at first).
    bool ShowButton() const { return FShowButton; }
    void SetShowButton(bool Value);
    // The button's width while it shows, 0 while it is hidden; writing sets the width of the shown button.
    int ButtonWidth() const { return FShowButton ? FButtonWidth : 0; }
    void SetButtonWidth(int Value);
    // The embedded button (unnamed: no component; it shows the hand cursor).
    QToolButton* Button() const { return FButton; }

protected:
    // Raises OnButtonClick.
    virtual void ButtonClick();
    void resizeEvent(QResizeEvent* Event) override;

private:
    void layoutButton();

    QToolButton* FButton;
    bool FShowButton = true;
    int FButtonWidth = 21;
};
