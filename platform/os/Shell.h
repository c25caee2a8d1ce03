#pragma once
// Opening a file or address the way the desktop does, printing a file through the spooler, and a wait that
// keeps the calling thread's events served. Qt Core only; no shell is ever involved.

#include <QString>
#include <QStringList>

namespace qo {

// Opens FileName: an executable file (or a program found on PATH) is started with Params split
// like a command line (no shell); a document, folder or address is handed to the desktop (xdg-open).
// Not awaited. False when nothing could be started (e.g. a missing file).
bool ShellExec(const QString& FileName, const QString& Params);
// What ShellExec would start for FileName and Params: the program (an absolute path) and its arguments.
// False when ShellExec would start nothing. The desktop's opener is looked up on PATH here, so that a
// caller who runs the program itself never needs a look-up of its own.
bool ShellCommand(const QString& FileName, const QString& Params, QString& Program, QStringList& Arguments);
// Hands a document, folder or address to the desktop's opener (xdg-open); not awaited. False when the opener
// could not be started.
bool OpenWithDesktop(const QString& Target);
// Hands Target to the desktop's opener as OpenWithDesktop does and waits up to AnswerMs for its answer while
// the calling thread's events are served: false when the opener is missing, cannot start or ends with a
// failure within that time (it found no application); true when it ends well, or still runs then (it runs the
// application itself: it goes on alone and is collected when it ends). Its output is discarded.
bool OpenWithDesktopChecked(const QString& Target, int AnswerMs = 3000);
// Hands FileName to the spooler of PrinterName (the default printer when empty) through lp.
// 0 on success; else ENOENT for a missing file or a missing lp, or lp's non-zero exit status.
int SpoolFile(const QString& FileName, const QString& PrinterName);
// Waits at least MSec while dispatching the calling thread's events (on a worker its own queue,
// on the user-interface thread the application's): each round waits up to 1000 ms for an event and
// then handles all pending ones, so the wait can end up to one round late. Negative: returns at once.
void QoDelay(int MSec);

} // namespace qo
