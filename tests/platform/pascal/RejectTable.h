#pragma once
// The table of reject/: each refused program with its expected messages, and whether Free Pascal refuses it
// too (a language error) or accepts it (a limit of the dialect, which the oracle skips).

#include "PascalTestSupport.h"

#include <vector>

namespace pascal_test {

struct RejectCase {
    const char* file;
    std::vector<Message> messages;
    bool fpcRefuses = true;
    Declare declare; // the host's declarations the program needs besides Print
};

// Names the case by its file in test output.
void PrintTo(const RejectCase& c, std::ostream* os);

const std::vector<RejectCase>& rejectCases();

} // namespace pascal_test
