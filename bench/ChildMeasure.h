#pragma once
// Measurements in child processes of the benchmark itself, so that each one's peak memory (getrusage) is
// its own. A child prints one line "<milliseconds> <peak kB> <peak kB before the work>" on standard output.

#include <QString>
#include <QStringList>

struct ChildResult {
    double ms = 1e300; // the best of the runs
    long peakKb = 0;   // of the first run
    long startKb = 0;
};

// The calling process's peak resident memory so far, in kB.
long peakKb();
// Milliseconds on the wall clock, or of this process's CPU time when QO_BENCH_CPU_TIME is set in the
// environment (on a machine shared with other work the wall clock also counts the waits for a core).
double benchNowMs();
// Prints the child's line.
void printChildResult(double ms, long startKb);
// Runs Program with Arguments Runs times; the best time and the first run's peaks. Ends the process with
// a message when a run fails or prints no such line.
ChildResult measureInChildren(const QString& Program, const QStringList& Arguments, int Runs);
