#pragma once
// A tree of mixed files for the benchmarks that zip, copy or digest folders.

#include <QString>

namespace bench {

// Fills root with about totalBytes: many small text files (0.5 to 16 KiB) in nested folders, then files of
// 64 KiB up to largestBytes, one in five incompressible, one in ten with an already compressed suffix.
// Fixed seed: the same arguments give the same tree. Returns the bytes written; exits on a write failure.
qint64 makeMixedTree(const QString& root, qint64 totalBytes, qint64 largestBytes = 64 << 20);

// This process's peak resident memory so far, in MiB.
double peakMemoryMiB();

} // namespace bench
