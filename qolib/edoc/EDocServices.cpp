#include "EDocServices.h"

#include "AutServis_IZIBIZ.h"
#include "AutServis_SUPER.h"
#include "EArsivServis_IZIBIZ.h"
#include "EArsivServis_SUPER.h"
#include "EFaturaServis_DTP.h"
#include "EFaturaServis_EDM.h"
#include "EFaturaServis_IZIBIZ.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_DTP.h"
#include "EIrsaliyeServis_EDM.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EIrsaliyeServis_SUPER.h"
#include "GibUserListServis_SUPER.h"

#include <array>
#include <iterator>
#include <mutex>

namespace edoc {

namespace {
// The units in the program's fixed registration order, with their initializations.
struct UnitStart {
    const char* name;
    void (*initialize)();
};
const UnitStart kUnitStarts[] = {
    {"EArsivServis_SUPER", &EArsivServis_SUPER::InitializeUnit},
    {"EFaturaServis_DTP", &EFaturaServis_DTP::InitializeUnit},
    {"EFaturaServis_EDM", &EFaturaServis_EDM::InitializeUnit},
    {"EFaturaServis_IZIBIZ", &EFaturaServis_IZIBIZ::InitializeUnit},
    {"AutServis_IZIBIZ", &AutServis_IZIBIZ::InitializeUnit},
    {"EIrsaliyeServis_EDM", &EIrsaliyeServis_EDM::InitializeUnit},
    {"EIrsaliyeServis_IZIBIZ", &EIrsaliyeServis_IZIBIZ::InitializeUnit},
    {"EIrsaliyeServis_DTP", &EIrsaliyeServis_DTP::InitializeUnit},
    {"GibUserListServis_SUPER", &GibUserListServis_SUPER::InitializeUnit},
    {"EIrsaliyeServis_SUPER", &EIrsaliyeServis_SUPER::InitializeUnit},
    {"AutServis_SUPER", &AutServis_SUPER::InitializeUnit},
    {"EFaturaServis_SUPER", &EFaturaServis_SUPER::InitializeUnit},
    {"EArsivServis_IZIBIZ", &EArsivServis_IZIBIZ::InitializeUnit},
};
} // namespace

void RegisterEDocServices()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const UnitStart& unit : kUnitStarts)
            unit.initialize();
    });
}

const char* const* EDocUnitNames(int* count)
{
    static const auto names = [] {
        std::array<const char*, std::size(kUnitStarts)> n{};
        for (std::size_t i = 0; i < n.size(); ++i)
            n[i] = kUnitStarts[i].name;
        return n;
    }();
    *count = int(names.size());
    return names.data();
}

} // namespace edoc
