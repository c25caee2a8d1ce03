#pragma once
// The start-up registration of the e-document service units.

namespace edoc {

// Registers every service unit's port and types with the SOAP layer, in the program's fixed unit order, the
// first time it is called in the process; later calls do nothing. Call it on the main thread during start-up,
// before the first form (the program's start does).
void RegisterEDocServices();

// The units RegisterEDocServices registers, in its order.
const char* const* EDocUnitNames(int* count);

} // namespace edoc
