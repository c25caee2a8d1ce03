#pragma once
// The administrator password gate: called at start-up (ALogin true) and before each guarded action
// (ALogin false), it decides from LOGININFO in the settings store whether the administrator login
// must be shown, shows it through the given dialog, and answers whether the user may go on.

#include <QString>

class TQoStorage;

namespace engine {

// The administrator login form as the gate uses it. The application implements it with its login
// form; the form checks a typed password with VerifyAdminPassword (AdminPassword.h) and, after a
// successful login, stores LOGININFO with AdminPass unchanged and the two remember choices
// (StoreLoginInfo).
class IAdminLoginDialog {
public:
    virtual ~IAdminLoginDialog() = default;
    // Creates the form, hands it AdminPass (the stored hash), FirstLogin (the start-up login) and the
    // states of its two check boxes (CheckAdminHat1 = remember at start-up, CheckAdminHat2 = remember
    // while the program runs), with an empty password edit; shows it modally, frees it and returns
    // whether the login succeeded (AdminPassAccepted). UI thread.
    virtual bool Execute(const QString& AdminPass, bool FirstLogin, bool CheckAdminHat1, bool CheckAdminHat2) = 0;
};

} // namespace engine

// True when the user may go on. When LOGININFO is empty it first stores {"PWDHAT":true,"PWDHAT2":true,
// "ADMINPASS":""} and saves the settings file; a plain ADMINPASS (as older versions stored it) is
// replaced by its hash and saved before anything else. No password (also blanks only, or a
// LOGININFO that cannot be read): true without asking. With a password: a guarded action asks only
// when PWDHAT2 is off; the start-up login asks unless PWDHAT is on. A damaged hash (AdminPassword.h)
// refuses every call with a message box and a debug-channel line, and stays stored as it is.
// A settings file that cannot be saved raises nothing: the gate goes on with the values in the store,
// reports the failure to the debug channel once and saves again at the next call. UI thread only.
bool YetkiliPassKontrol(TQoStorage& FsAyar, engine::IAdminLoginDialog& LoginDialog, bool ALogin);
