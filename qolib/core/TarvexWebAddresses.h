#pragma once
// The maker's web addresses that the helper library calls, in one place. Until the real hosts are given they
// lie on the reserved domain example.com. Tests point them at a loopback server. Safe from any thread.

#include <QString>

namespace qo::web {

// "https://" followed by the host of the maker's customer web service (the web API's base address).
QString ApiBaseUrl();
// "https://" followed by the host of the maker's account service (the user-information query).
QString AccountServiceUrl();

// Replace the addresses above (scheme and host, no trailing "/"); an empty text restores the default.
void SetApiBaseUrl(const QString& Url);
void SetAccountServiceUrl(const QString& Url);

} // namespace qo::web
