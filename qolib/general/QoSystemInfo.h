#pragma once
// The Linux sources of the general component's machine facts live in platform/os (SystemInfo.h), shared with
// the library core's system readers.

#include "SystemInfo.h"
