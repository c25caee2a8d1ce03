#pragma once
// The message form with caller-given buttons: a stand-in of the custom message dialog of the UI controls,
// built on QMessageBox (its text wraps, its buttons sit in a centred row). Each button carries a result;
// pressing it closes the form with that result as ModalResult; Esc answers only through a button whose
// result is 2 (cancel). The dialog of the UI controls replaces it. User-interface thread.

#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <memory>

enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TMessageForm : public QMessageBox {
    Q_OBJECT
public:
    explicit TMessageForm(QWidget* AOwner = nullptr);
    // The result of the button pressed; 0 while none was.
    int ModalResult() const;
    // The button that carries Result, or nullptr.
    QPushButton* ButtonOf(int Result) const;

private:
    friend std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType, const QString&, const QString&, int,
                                                                   const QList<int>&, const QStringList&);
    QList<std::pair<QPushButton*, int>> FButtons;
};

// A new form (owned by the caller) with the type's standard icon (none for mtCustom), Caption, Msg and one
// button per caption, each with the result at the same position (0 where none is given); the button whose
// result is DefaultResult is the default. Push buttons never default by themselves.
std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                                        int DefaultResult, const QList<int>& ButtonResults,
                                                        const QStringList& ButtonCaptions);
