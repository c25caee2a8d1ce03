#pragma once
// The message form with caller-given buttons (CreateCustomMessageDialog): laid out like the standard
// message dialog from the message font's dialog units, with the dialog type's icon, the word-wrapped
// message and one centred row of buttons whose captions and results the caller chooses. Ctrl+C copies
// the whole text to the clipboard. User-interface thread.

#include "Forms.h"

#include <QList>
#include <QStringList>
#include <memory>

class QLabel;
class TButton;

enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

class TMessageForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TMessageForm(QObject* AOwner = nullptr);

    QString About() const { return QStringLiteral("s1.00"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const { return QStringLiteral("Düğmeleri seçilebilen mesaj penceresi"); }

    // The message label.
    QLabel* Message = nullptr;
    // The button that carries Result (the first one), or nullptr.
    TButton* ButtonOf(int Result) const;
    // The result of the last button pressed; -1 while none was. Closing the form makes it the ModalResult.
    int RememberedResult() const { return FResult; }
    // What Ctrl+C puts on the clipboard: dividers of 27 "-", the caption, the message and the button
    // captions without "&".
    QString ClipboardText() const;

protected:
    void DoClose(TCloseAction& Action) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    friend std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType, const QString&, const QString&, int,
                                                                   const QList<int>&, const QStringList&);
    QList<std::pair<TButton*, int>> FButtons;
    TButton* FDefaultButton = nullptr;
    int FResult = -1;
};

// A new form (owned by the caller, Qt-parented through qo::dialogParent()) with the type's standard icon
// named "Image" (none for mtCustom), Caption, Msg and one button per caption, each with the result at the
// same position (0 where none is given: pressing it leaves the form open). The button whose result is
// DefaultResult is the Default button and has the focus; the one whose result is 2 (mrCancel) answers Esc.
std::unique_ptr<TMessageForm> CreateCustomMessageDialog(TMsgDlgType DlgType, const QString& Caption, const QString& Msg,
                                                        int DefaultResult, const QList<int>& ButtonResults,
                                                        const QStringList& ButtonCaptions);
