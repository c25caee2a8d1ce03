#pragma once
// The program's main block and its parts. RunProgram is the whole program (the executable's main only
// calls it); StartProgram is the part between the instance lock and the event loop, which in-process tests
// call with their own arguments; EndProgram is how the program asks its event loop to end.

#include <QString>
#include <QStringList>

namespace app {

// The main block: prepares the Firebird client (a private lock folder, the program's own SIGTERM/SIGINT
// handling), takes the single-instance lock "QOKORVNS5" (a second instance returns 0 at once, having made no
// window; a lock file that cannot be opened ends the start with 1 and the reason), creates the application, starts the program (StartProgram), runs the event loop and ends in order
// (FinishProgram, then the Firebird client's shutdown). Returns the process's exit code.
int RunProgram(int argc, char** argv);

// Writes why the program cannot start, or cannot go on with its start, on standard error (the log of a start in
// the background), under "ZEPRALON Yedekleme başlatılamadı:". Any thread.
void WriteStartUpFailure(const QString& Detail);

// What the program registers before anything else at its start (StartProgram does it first): the e-document
// service units' ports and types, with the SOAP layer. Once per process: later calls do nothing. User-interface
// thread.
void RegisterStartUpUnits();

// Creates the data module D_Genel (owned by the application), the about box and the main form AnaF, hands
// the main form to the engine as its application view and shows it, which starts the start-up sequence
// once events are dispatched. Arguments are the program's arguments without the program's name ("-startup"
// first for a start with the system). The application object must exist. User-interface thread.
void StartProgram(const QStringList& Arguments);
// The orderly end: the engine's worker is cancelled and joined, the connections are closed, the main form
// and the data module are freed. Nothing when nothing was started. User-interface thread.
void FinishProgram();

// The program's arguments as StartProgram got them.
QStringList ProgramArguments();

// Asks the event loop (and every modal loop running inside it) to end with ExitCode. After an end asked for
// by a signal every later request is ignored and the code stays 0. User-interface thread.
void EndProgram(int ExitCode);
// The exit code the program asked for; -1 while it asked for none.
int RequestedExitCode();
// True once SIGTERM or SIGINT asked the program to end. Code that goes on after a modal dialog checks it:
// the answer of a dialog closed by that end means nothing. Any thread.
bool EndRequestedBySignal();
// What a signal does: marks the end as asked for by a signal and ends the event loop with 0 (queued to the
// user-interface thread). Any thread.
void RequestEndBySignal();
// Forgets the asked-for exit code and the signal's end (tests that start the program again).
void ResetEndRequest();

} // namespace app
