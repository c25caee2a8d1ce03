#include "MailPassword.h"

#include "Crypto.h"
#include "QoStorage.h"

namespace engine {
namespace {

const QString kMailPasswordKey = QStringLiteral("MAIL_KULLANICI_PAROLA");

} // namespace

QString MailPasswordFromStored(const QString& Stored)
{
    if (!Stored.startsWith(kMailPasswordMarker))
        return Stored;
    return DecryptFromBase64(Stored.mid(kMailPasswordMarker.size()));
}

QString StoredMailPassword(const QString& Password)
{
    if (Password.isEmpty())
        return QString();
    return kMailPasswordMarker + EncryptToBase64(Password);
}

QString MailPassword(TQoStorage& Store)
{
    return MailPasswordFromStored(Store.StoredValue(kMailPasswordKey).toString());
}

void SetMailPassword(TQoStorage& Store, const QString& Password)
{
    Store.SetStoredValue(kMailPasswordKey, StoredMailPassword(Password));
}

void EncipherMailPassword(TQoStorage& Store)
{
    const QString stored = Store.StoredValue(kMailPasswordKey).toString();
    if (stored.isEmpty() || stored.startsWith(kMailPasswordMarker))
        return;
    SetMailPassword(Store, stored);
}

} // namespace engine
