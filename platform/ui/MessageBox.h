#pragma once
// The library's standard message box (QMessageBox with the original's flags and results) and the seam at
// the level where every modal dialog of the library is shown: a test installs a seam to see
// each dialog just before it would run and to answer it, so that no modal loop blocks. Dialogs are
// Qt-parented through qo::dialogParent() (DialogParent.h). User-interface thread.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace qo {

// The standard dialog results.
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
// Message box flags, added together: the buttons, the icon and the default button.
inline constexpr unsigned MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
                          MB_RETRYCANCEL = 5;
inline constexpr unsigned MB_ICONHAND = 16, MB_ICONQUESTION = 32, MB_ICONEXCLAMATION = 48, MB_ICONASTERISK = 64;
inline constexpr unsigned MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 256, MB_DEFBUTTON3 = 512;

enum class DialogKind { MessageBox, CustomDialog, DontShowAgain, Input };

// A dialog about to be shown modally.
struct DialogRequest {
    DialogKind Kind = DialogKind::MessageBox;
    QString Caption;
    QString Text;
    unsigned Flags = 0;         // MessageBox: its flags
    QStringList ButtonCaptions; // CustomDialog: the buttons and their results
    QList<int> ButtonResults;
    int DefaultResult = 0;
    QDialog* Dialog = nullptr;  // the dialog itself, built and not yet shown
};

// Returns the answer (the result of the button "pressed") to skip showing the dialog, or nothing to let it
// run modally. The program installs none.
using DialogSeam = std::function<std::optional<int>(const DialogRequest& Request)>;
// Installs Seam (an empty one removes it); returns the previous one.
DialogSeam setDialogSeam(DialogSeam Seam);

// True when a modal dialog shown now can be answered: a seam answers it (tests), or the platform shows windows to
// someone (neither the offscreen nor the minimal platform, where a dialog would wait for ever). User-interface
// thread.
bool DialogsCanBeAnswered();

// Offers Request to the seam; unless it answers, runs Dialog modally and returns ResultOf(exec's result).
int execDialog(QDialog& Dialog, const DialogRequest& Request, const std::function<int(int ExecResult)>& ResultOf);

// The text of the button that answers Result (IDOK ... IDNO) on the library's boxes: "Tamam", "İptal",
// "Durdur", "Yeniden Dene", "Yoksay", "Evet", "Hayır"; empty for any other result.
QString buttonText(int Result);

// The application's message box: Text under Caption with the buttons, icon and default button of Flags;
// push buttons never default by themselves, Esc answers only through a Cancel button (or the only
// button). Returns the result of the button pressed (IDOK ... IDNO).
int messageBox(const QString& Text, const QString& Caption, unsigned Flags);

// The library's input box: a QInputDialog with one text line under Caption and Prompt, holding Value at
// first (echo mode Password with PasswordEcho), offered to the seam as an Input request whose Dialog a
// test may fill before answering IDOK or IDCANCEL. True when confirmed, Value then holding the text;
// false and Value unchanged when cancelled.
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value, bool PasswordEcho = false);
// InputQuery starting from Default: the typed text, or Default when cancelled.
QString InputBox(const QString& Caption, const QString& Prompt, const QString& Default);

} // namespace qo
