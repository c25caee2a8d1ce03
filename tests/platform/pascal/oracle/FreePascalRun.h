#pragma once
// Free Pascal as the judge of the script engine's dialect: a program compiled with `fpc -Mdelphiunicode -Cr` in a
// temporary folder (removed afterwards), the test harness's OraclePrelude unit on its unit path.

#include <QString>

namespace pascal_test {

struct FreePascalRun {
    bool compiled = false;
    bool ran = false;  // linked, run, and ended with exit code 0
    QString messages;  // what fpc printed
    QString output;    // what the program printed on standard output
};

// Compiles the whole program text (from "program" on): for syntax and checks only (-s), or with link linked
// (-O1) and run under LC_ALL=C.UTF-8. Adds a test failure when fpc is missing, or when fpc or the program runs
// past its time (30 s, runMs); never hangs.
FreePascalRun runFreePascal(const QString& program, bool link, int runMs = 60000);

} // namespace pascal_test
