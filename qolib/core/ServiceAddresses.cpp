// The maker's service addresses and their replacements.

#include "ServiceAddresses.h"

#include <mutex>

namespace {

struct ServiceHostOverrides {
    std::mutex lock;
    QString customer;
    QString account;
};

ServiceHostOverrides& serviceHostOverrides()
{
    static ServiceHostOverrides overrides;
    return overrides;
}

QString hostOrDefault(const QString& replaced, const char* constant)
{
    return replaced.isEmpty() ? QString::fromLatin1(constant) : replaced;
}

} // namespace

namespace qo::services {

QString CustomerServiceHost()
{
    ServiceHostOverrides& o = serviceHostOverrides();
    std::lock_guard guard(o.lock);
    return hostOrDefault(o.customer, kCustomerServiceHost);
}

QString AccountServiceHost()
{
    ServiceHostOverrides& o = serviceHostOverrides();
    std::lock_guard guard(o.lock);
    return hostOrDefault(o.account, kAccountServiceHost);
}

void SetCustomerServiceHost(const QString& Host)
{
    ServiceHostOverrides& o = serviceHostOverrides();
    std::lock_guard guard(o.lock);
    o.customer = Host;
}

void SetAccountServiceHost(const QString& Host)
{
    ServiceHostOverrides& o = serviceHostOverrides();
    std::lock_guard guard(o.lock);
    o.account = Host;
}

QString CustomerServiceBaseUrl()
{
    return QStringLiteral("https://") + CustomerServiceHost();
}

QString AccountServiceBaseUrl()
{
    return QStringLiteral("https://") + AccountServiceHost();
}

} // namespace qo::services
