#include "DosyaSayisi.h"

#include "ADConnection.h"
#include "Exceptions.h"
#include "QoSqlQuote.h"

#include <QVariant>

namespace {

TADConnection* documentConnection(QObject* Component)
{
    if (auto* connection = qobject_cast<TADConnection*>(Component))
        return connection;
    if (Component) {
        const QVariant held = Component->property("Connection");
        if (auto* connection = qobject_cast<TADConnection*>(held.value<QObject*>()))
            return connection;
    }
    throw EInvalidArgument(QStringLiteral("%1 holds no AnyDAC connection")
                               .arg(Component ? QString::fromLatin1(Component->metaObject()->className()) : QStringLiteral("nil")));
}

} // namespace

int DosyaSayisiAl(QObject* Component, const QString& BagKodu)
{
    TADConnection* connection = documentConnection(Component);
    const QVariant count =
        connection->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM DOSYA WHERE BAGKODU=%1").arg(QuoteSqlText(BagKodu, 0)));
    return count.isNull() ? 0 : count.toInt();
}
