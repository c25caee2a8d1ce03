#include "AdminPassGate.h"

#include "AdminPassword.h"
#include "Genel.h"
#include "QoMessageBox.h"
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

    // A damaged hash is no password anyone can type: nothing opens until the administrator resets it.
    if (engine::IsDamagedAdminPasswordHash(info.ADMINPASS)) {
        DebugLog(QStringLiteral("YetkiliPassKontrol : kayıtlı yetkili şifresi okunamıyor (LOGININFO, ADMINPASS)"));
        qo::messageBox(QStringLiteral("Kayıtlı yetkili şifresi okunamıyor. Şifre sıfırlanmadan devam edilemez."),
                       QStringLiteral("Yetkili Girişi"), qo::MB_OK | qo::MB_ICONHAND);
        return false;
    }

    // The password is never kept in the clear: a plain value is hashed before it is used.
    if (!engine::IsAdminPasswordHash(info.ADMINPASS)) {
        info.ADMINPASS = engine::UpgradeAdminPassword(info.ADMINPASS);
        engine::StoreLoginInfo(FsAyar, info);
    }

    if (ALogin ? info.PWDHAT : info.PWDHAT2)
        return true; // remembered: nothing to ask
    return LoginDialog.Execute(info.ADMINPASS, ALogin, info.PWDHAT, info.PWDHAT2);
}
