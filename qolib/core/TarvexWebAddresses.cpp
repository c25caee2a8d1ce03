#include "TarvexWebAddresses.h"

#include <mutex>

namespace {

const QString kWebDefaultApiBaseUrl = QStringLiteral("https://api.example.com");
const QString kWebDefaultAccountServiceUrl = QStringLiteral("https://hesap.example.com");

struct WebAddressOverrides {
    std::mutex lock;
    QString apiBaseUrl;
    QString accountServiceUrl;
};

WebAddressOverrides& webAddressOverrides()
{
    static WebAddressOverrides overrides;
    return overrides;
}

QString webAddressOr(QString WebAddressOverrides::*member, const QString& fallback)
{
    WebAddressOverrides& o = webAddressOverrides();
    std::lock_guard guard(o.lock);
    return (o.*member).isEmpty() ? fallback : o.*member;
}

void setWebAddress(QString WebAddressOverrides::*member, const QString& value)
{
    WebAddressOverrides& o = webAddressOverrides();
    std::lock_guard guard(o.lock);
    o.*member = value;
}

} // namespace

namespace qo::web {

QString ApiBaseUrl()
{
    return webAddressOr(&WebAddressOverrides::apiBaseUrl, kWebDefaultApiBaseUrl);
}

QString AccountServiceUrl()
{
    return webAddressOr(&WebAddressOverrides::accountServiceUrl, kWebDefaultAccountServiceUrl);
}

void SetApiBaseUrl(const QString& Url)
{
    setWebAddress(&WebAddressOverrides::apiBaseUrl, Url);
}

void SetAccountServiceUrl(const QString& Url)
{
    setWebAddress(&WebAddressOverrides::accountServiceUrl, Url);
}

} // namespace qo::web
