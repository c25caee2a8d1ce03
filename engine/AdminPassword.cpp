#include "AdminPassword.h"

#include "Exceptions.h"
#include "QoCryptoCore.h"
#include "QoStorage.h"
#include "SysUtils.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kMaxIterations = 10000000;

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<QByteArray> strictBase64(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

std::optional<ParsedHash> parseHash(const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    ParsedHash h;
    bool ok = false;
    h.iterations = parts[1].toInt(&ok, 10);
    if (!ok || h.iterations < 1 || h.iterations > kMaxIterations || parts[1] != QString::number(h.iterations))
        return std::nullopt;
    auto salt = strictBase64(parts[2]);
    auto hash = strictBase64(parts[3]);
    if (!salt || salt->size() < 8 || !hash || hash->size() != kHashBytes)
        return std::nullopt;
    h.salt = *salt;
    h.hash = *hash;
    return h;
}

[[noreturn]] void raiseNotProcessed()
{
    throw EInvalidOperation(QStringLiteral("Yetkili şifresi işlenemedi."));
}

QByteArray pbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    auto hash = qo::crypto::pbkdf2Sha256(password.toUtf8(), salt, iterations, kHashBytes);
    if (!hash)
        raiseNotProcessed();
    return *hash;
}

} // namespace

QString HashAdminPassword(const QString& Password, int Iterations)
{
    const QString password = Trim(Password);
    if (password.isEmpty())
        throw EInvalidArgument(QStringLiteral("An empty administrator password has no hash"));
    if (Iterations < 1 || Iterations > kMaxIterations)
        throw EInvalidArgument(QStringLiteral("Invalid number of rounds: %1").arg(Iterations));
    const auto salt = qo::crypto::randomBytes(kSaltBytes);
    if (!salt)
        raiseNotProcessed();
    return QStringList{kScheme, QString::number(Iterations), QString::fromLatin1(salt->toBase64()),
                       QString::fromLatin1(pbkdf2(password, *salt, Iterations).toBase64())}
        .join(u'$');
}

bool IsAdminPasswordHash(const QString& Stored)
{
    return parseHash(Stored).has_value();
}

bool IsDamagedAdminPasswordHash(const QString& Stored)
{
    const QString stored = Trim(Stored);
    return stored.startsWith(kScheme + u'$') && !IsAdminPasswordHash(stored);
}

bool VerifyAdminPassword(const QString& Typed, const QString& Stored)
{
    const QString typed = Trim(Typed);
    if (typed.isEmpty())
        return false;
    if (const auto h = parseHash(Stored))
        return qo::crypto::constantTimeEqual(pbkdf2(typed, h->salt, h->iterations), h->hash);
    const QString plain = Trim(Stored);
    if (plain.isEmpty() || IsDamagedAdminPasswordHash(plain))
        return false;
    // Compared through digests, so the time taken says nothing about the stored text.
    return qo::crypto::constantTimeEqual(qo::crypto::sha256(typed.toUtf8()), qo::crypto::sha256(plain.toUtf8()));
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
