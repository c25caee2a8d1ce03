#include "EDocServices.h"

#include "AutServis_IZIBIZ.h"
#include "AutServis_SUPER.h"
#include "EArsivServis_SUPER.h"
#include "EFaturaServis_DTP.h"
#include "EFaturaServis_SUPER.h"
#include "EIrsaliyeServis_DTP.h"
#include "EIrsaliyeServis_IZIBIZ.h"
#include "EIrsaliyeServis_SUPER.h"
#include "GibUserListServis_SUPER.h"

#include <iterator>
#include <mutex>

namespace edoc {

namespace {
// The units in the program's fixed registration order, with their initializations. The units not built yet
// take their places in this order once they are.
struct UnitStart {
    const char* name;
    void (*initialize)();
};
const UnitStart kUnitStarts[] = {
    {"EArsivServis_SUPER", &EArsivServis_SUPER::InitializeUnit},
    {"EFaturaServis_DTP", &EFaturaServis_DTP::InitializeUnit},
    {"AutServis_IZIBIZ", &AutServis_IZIBIZ::InitializeUnit},
    {"EIrsaliyeServis_IZIBIZ", &EIrsaliyeServis_IZIBIZ::InitializeUnit},
    {"EIrsaliyeServis_DTP", &EIrsaliyeServis_DTP::InitializeUnit},
    {"GibUserListServis_SUPER", &GibUserListServis_SUPER::InitializeUnit},
    {"EIrsaliyeServis_SUPER", &EIrsaliyeServis_SUPER::InitializeUnit},
    {"AutServis_SUPER", &AutServis_SUPER::InitializeUnit},
    {"EFaturaServis_SUPER", &EFaturaServis_SUPER::InitializeUnit},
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
    static const char* const names[] = {kUnitStarts[0].name, kUnitStarts[1].name, kUnitStarts[2].name,
                                        kUnitStarts[3].name, kUnitStarts[4].name, kUnitStarts[5].name,
                                        kUnitStarts[6].name, kUnitStarts[7].name, kUnitStarts[8].name};
    static_assert(std::size(names) == std::size(kUnitStarts));
    *count = int(std::size(names));
    return names;
}

} // namespace edoc
