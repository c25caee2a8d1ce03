#pragma once
// Unit K_AdminPassU: the administrator login form TK_AdminPassF ("Yetkili Girişi") and the login dialog
// the main form hands to the administrator gate (AdminPassGate.h). The gate creates the form, fills it,
// shows it modally and reads AdminPassAccepted. The typed password is checked against the stored hash
// (AdminPassword.h); a successful login stores LOGININFO with the hash unchanged and the two remember
// choices. At the start-up login (FirstLogin) the cancel button reads "Gizle" and minimises the program
// instead of closing the form. User-interface thread only.

#include "AdminPassGate.h"
#include "Forms.h"

#include <QString>
#include <memory>

class QAction;
class QLabel;
class TActionList;
class TCustomEdit;
class TTimer;
class TsBitBtn;
class TsCheckBox;

class TK_AdminPassF : public TForm {
    Q_OBJECT
public:
    // Creates the components; FormCreate runs as the form's OnCreate (ui::CreateForm).
    Q_INVOKABLE explicit TK_AdminPassF(QObject* AOwner = nullptr);

    // --- components
    QLabel* LabelBaslik;          // the large title "Yetkili Girişi"
    QLabel* LabelParola;          // "Parola"
    TCustomEdit* EditPass;        // at most 16 characters, shown as "*"
    TsCheckBox* CheckAdminHat1;   // "Girişte Şifremi Hatırla" (PWDHAT)
    TsCheckBox* CheckAdminHat2;   // "Programı Kullanırken Şifremi Hatırla" (PWDHAT2)
    TsBitBtn* ButtonLogin;        // "Tamam"
    TsBitBtn* ButtonVazgec;       // "Vazgeç"; "Gizle" at the start-up login
    TTimer* TmrFirst;             // 250 ms, disabled: the automatic start-up login
    TActionList* ActionList1;
    QAction* Action1;             // Esc: ButtonVazgecClick

    // --- fields
    QString AdminPass;            // the stored hash the typed password is checked against
    bool FirstLogin = true;       // the start-up login

    // --- events
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    // "Tamam", Enter in the edit and the automatic login; nothing while ButtonLogin is disabled.
    void ButtonLoginClick(QObject* Sender);
    // "Vazgeç"/"Gizle" and Esc.
    void ButtonVazgecClick(QObject* Sender);
    // A blank is swallowed; Enter logs in.
    void EditPassKeyPress(QObject* Sender, QChar& Key);
    void TmrFirstTimer(QObject* Sender);
    // "OK" when Password is the administrator password (checked in constant time against AdminPass),
    // else "Hatalı yetkili şifresi". User is not used.
    QString CheckPassword(const QString& User, const QString& Password) const;

protected:
    // Esc runs Action1.
    void keyPressEvent(QKeyEvent* Event) override;
    // A minimise of the form minimises the whole program.
    void changeEvent(QEvent* Event) override;
};

// False from the form's creation until a successful login.
extern bool AdminPassAccepted;

namespace app {

// Minimises every shown window of the program (the application's minimise).
void MinimizeProgram();

// The login dialog the main form installs for the administrator gate: creates TK_AdminPassF through
// ShowFormModal into K_AdminPassF, fills it, shows it modally, frees it and answers AdminPassAccepted.
// While a login form is already open it answers false at once (that form keeps waiting).
std::unique_ptr<engine::IAdminLoginDialog> NewAdminLoginDialog();

} // namespace app
