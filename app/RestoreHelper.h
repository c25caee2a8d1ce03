#pragma once
// The embedded engine's restore service run in the restore helper (fbrestore/qofbrestore in the program folder), so
// that a damaged backup that crashes the engine ends the helper and never the program. The helper gets the request
// (with the login) on its standard input, has no terminal and reads nothing more, and is ended with the program.

#include "IBRestoreChannel.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace app {

struct HelperRestore {
    enum class End {
        Done,       // the service ran to its end: Lines is its output
        Failed,     // the service ended with an error: Error is the engine's text
        Crashed,    // the helper ended before the service did (a signal, an exit of its own): Error says how
        NotStarted, // the helper could not be started: Error says why
    };
    End Outcome = End::NotStarted;
    QStringList Lines;
    QString Error;
};

// The helper's path: ProgramDizini() + "fbrestore/qofbrestore".
QString RestoreHelperProgram();

// Runs Request in the helper Program and waits for it, serving the calling thread's events meanwhile; each line of
// the service's output goes to OnLine as it comes. The helper is ended (its process group, by its id) when this
// call is left by an exception of OnLine, and with the thread that started it.
HelperRestore RunRestoreInHelper(const db::restore::Request& Request, const std::function<void(const QString&)>& OnLine,
                                 const QString& Program = RestoreHelperProgram());

} // namespace app
