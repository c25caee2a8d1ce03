#include "AdminPassGate.h"

#include "AdminPassword.h"
#include "Exceptions.h"
#include "Genel.h"
#include "QoMessageBox.h"
#include "QoStorage.h"
#include "SysUtils.h"

namespace {

const QString kLoginInfoKey = QStringLiteral("LOGININFO");

// A dynamic property of the store: set while LOGININFO holds a value that the gate could not save.
const char* const kUnsavedProperty = "engine_LoginInfoUnsaved";

// Saves the settings file. A failure raises nothing: the store keeps the value, the next check saves
// again, and the debug channel hears of it once until a save succeeds.
void saveLoginInfo(TQoStorage& Store)
{
    try {
        Store.SaveValues();
        Store.setProperty(kUnsavedProperty, QVariant());
    } catch (const Exception& e) {
        if (!Store.property(kUnsavedProperty).toBool())
            DebugLog(QStringLiteral("YetkiliPassKontrol : %1 kaydedilemedi, yeniden denenecek : %2")
                         .arg(Store.FileName(), QString::fromUtf8(e.what())));
        Store.setProperty(kUnsavedProperty, true);
    }
}

void storeLoginInfo(TQoStorage& Store, const engine::LoginInfo& Info)
{
    Store.SetStoredValue(kLoginInfoKey, engine::LoginInfoText(Info));
    saveLoginInfo(Store);
}

} // namespace

bool YetkiliPassKontrol(TQoStorage& FsAyar, engine::IAdminLoginDialog& LoginDialog, bool ALogin)
{
    if (FsAyar.property(kUnsavedProperty).toBool())
        saveLoginInfo(FsAyar);

    engine::LoginInfo info; // PWDHAT and PWDHAT2 start true, no password
    if (FsAyar.StoredValue(kLoginInfoKey).toString().isEmpty())
        storeLoginInfo(FsAyar, info);

    // A LOGININFO that cannot be read counts as one without a password.
    engine::ReadLoginInfo(FsAyar.StoredValue(kLoginInfoKey).toString(), info);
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

    // The password is never kept in the clear: a plain value is hashed before it is used, and the
    // check goes on with that hash even when the settings file cannot be saved now.
    if (!engine::IsAdminPasswordHash(info.ADMINPASS)) {
        info.ADMINPASS = engine::UpgradeAdminPassword(info.ADMINPASS);
        storeLoginInfo(FsAyar, info);
    }

    if (ALogin ? info.PWDHAT : info.PWDHAT2)
        return true; // remembered: nothing to ask
    return LoginDialog.Execute(info.ADMINPASS, ALogin, info.PWDHAT, info.PWDHAT2);
}
