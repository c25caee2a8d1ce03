#include "AdminPassword.h"

#include "CryptoUtils.h"
#include "Exceptions.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

[[noreturn]] void raiseNotProcessed()
{
    throw EInvalidOperation(QStringLiteral("Yetkili şifresi işlenemedi."));
}

} // namespace

QString HashAdminPassword(const QString& Password, int Iterations)
{
    const QString password = Trim(Password);
    if (password.isEmpty())
        throw EInvalidArgument(QStringLiteral("An empty administrator password has no hash"));
    const auto hash = ComposePasswordHash(password, Iterations);
    if (!hash)
        raiseNotProcessed();
    return *hash;
}

bool IsAdminPasswordHash(const QString& Stored)
{
    return IsPasswordHash(Stored);
}

bool IsDamagedAdminPasswordHash(const QString& Stored)
{
    const QString stored = Trim(Stored);
    return HasPasswordHashScheme(stored) && !IsPasswordHash(stored);
}

bool VerifyAdminPassword(const QString& Typed, const QString& Stored)
{
    const QString typed = Trim(Typed);
    if (typed.isEmpty())
        return false;
    if (IsPasswordHash(Stored)) {
        const auto matches = CheckPasswordHash(typed, Stored);
        if (!matches)
            raiseNotProcessed();
        return *matches;
    }
    const QString plain = Trim(Stored);
    if (plain.isEmpty() || IsDamagedAdminPasswordHash(plain))
        return false;
    return ConstantTimeTextEqual(typed, plain);
}

QString UpgradeAdminPassword(const QString& Stored)
{
    if (IsAdminPasswordHash(Stored) || IsDamagedAdminPasswordHash(Stored))
        return Stored;
    const QString plain = Trim(Stored);
    return plain.isEmpty() ? QString() : HashAdminPassword(plain);
}

QString AdminPasswordPlaceholder()
{
    // Eight bullets: not typed on a keyboard, and shown masked like any password.
    return QString(8, QChar(0x2022));
}

QString AdminPasswordEditText(const QString& Stored)
{
    return Trim(Stored).isEmpty() ? QString() : AdminPasswordPlaceholder();
}

std::optional<QString> AdminPasswordFromEdits(const QString& Edit1, const QString& Edit2, const QString& Stored)
{
    if (Edit1 != Edit2)
        return std::nullopt;
    if (Edit1 == AdminPasswordPlaceholder())
        return UpgradeAdminPassword(Stored);
    const QString typed = Trim(Edit1);
    return typed.isEmpty() ? QString() : HashAdminPassword(typed);
}

bool ReadLoginInfo(const QString& Text, LoginInfo& Info)
{
    const nlohmann::json doc = nlohmann::json::parse(Text.toStdString(), nullptr, false);
    if (!doc.is_object())
        return false;
    auto readBool = [&](const char* name, bool& target) {
        auto it = doc.find(name);
        if (it != doc.end() && it->is_boolean())
            target = it->get<bool>();
    };
    readBool("PWDHAT", Info.PWDHAT);
    readBool("PWDHAT2", Info.PWDHAT2);
    auto pass = doc.find("ADMINPASS");
    if (pass != doc.end()) {
        if (pass->is_string())
            Info.ADMINPASS = QString::fromStdString(pass->get<std::string>());
        else if (pass->is_number()) // a hand-edited file: the digits are the password
            Info.ADMINPASS = QString::fromStdString(pass->dump());
    }
    return true;
}

QString LoginInfoText(const LoginInfo& Info)
{
    nlohmann::ordered_json doc;
    doc["PWDHAT"] = Info.PWDHAT;
    doc["PWDHAT2"] = Info.PWDHAT2;
    doc["ADMINPASS"] = Info.ADMINPASS.toStdString();
    return QString::fromStdString(doc.dump());
}

void StoreLoginInfo(TQoStorage& Store, const LoginInfo& Info)
{
    Store.SetStoredValue(QStringLiteral("LOGININFO"), LoginInfoText(Info));
    Store.SaveValues();
}

} // namespace engine
