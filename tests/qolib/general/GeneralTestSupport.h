#pragma once
// Fixtures of the general component's tests: the program folder moved to a temporary folder, and the
// dialog seam that answers dialogs and records what they would have shown (tests/fixtures/general).

#include "ExecutablePath.h"
#include "QoMessageBox.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"

// The program's executable "prog" in a fresh temporary folder, for the life of the object.
class ScopedProgramFolder {
public:
    ScopedProgramFolder() { qo::setExecutablePath(dir.file(QStringLiteral("prog"))); }
    ~ScopedProgramFolder() { qo::setExecutablePath(QString()); }
    // The program folder, with its trailing "/".
    QString path() const { return dir.path() + u'/'; }

    testing_support::TempDir dir;
};
