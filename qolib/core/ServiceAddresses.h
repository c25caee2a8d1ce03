#pragma once
// The addresses of the maker's web services that the helper library reaches: the customer web service (the
// web API; TRecSys::ApiBaseUrl), the account service (the user-information query) and the finance server's
// built-in default (TSabitler::FinancialServiceAddress). Like the menu's addresses (app/WebAddresses.h) and the
// version service's (namespace surumkontrol, qolib/general/QOSurumKontrol.h) they lie on the reserved domain
// example.com until the product's real addresses are given; this is the one place of qolib/core that names them.

#include <QString>

namespace qo::services {

// The host of the customer web service; its base address is "https://" + the host.
inline constexpr char kCustomerServiceHost[] = "api.example.com";
// The host of the account service that answers the user-information query.
inline constexpr char kAccountServiceHost[] = "hesap.example.com";
// The finance server's address when the configuration cache names none.
inline constexpr char kFinancialServiceDefault[] = "https://finans.example.com";

// The host in use (with ":port" when replaced by one that carries it): the constant above unless replaced.
// Any thread.
QString CustomerServiceHost();
QString AccountServiceHost();
// Replaces the host for the rest of the process (tests point it at a loopback server); an empty text restores
// the constant. Any thread.
void SetCustomerServiceHost(const QString& Host);
void SetAccountServiceHost(const QString& Host);

// "https://" + the host in use.
QString CustomerServiceBaseUrl();
QString AccountServiceBaseUrl();

} // namespace qo::services
