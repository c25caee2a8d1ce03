#include "AdminPassGate.h"

#include "AdminPassword.h"
#include "QoStorage.h"
#include "SysUtils.h"

bool YetkiliPassKontrol(TQoStorage& FsAyar, engine::IAdminLoginDialog& LoginDialog, bool ALogin)
{
    const QString key = QStringLiteral("LOGININFO");
    engine::LoginInfo info; // PWDHAT and PWDHAT2 start true, no password
    if (FsAyar.StoredValue(key).toString().isEmpty())
        engine::StoreLoginInfo(FsAyar, info);

    // A LOGININFO that cannot be read counts as one without a password.
    engine::ReadLoginInfo(FsAyar.StoredValue(key).toString(), info);
    info.ADMINPASS = Trim(info.ADMINPASS);
    if (info.ADMINPASS.isEmpty())
        return true;

    // The password is never kept in the clear: a plain value is hashed before it is used.
    if (!engine::IsAdminPasswordHash(info.ADMINPASS)) {
        info.ADMINPASS = engine::UpgradeAdminPassword(info.ADMINPASS);
        engine::StoreLoginInfo(FsAyar, info);
    }

    if (ALogin ? info.PWDHAT : info.PWDHAT2)
        return true; // remembered: nothing to ask
    return LoginDialog.Execute(info.ADMINPASS, ALogin, info.PWDHAT, info.PWDHAT2);
}
