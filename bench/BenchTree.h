#pragma once
// A tree of mixed files for the benchmarks that zip, copy or digest folders.

#include <QString>

namespace bench {

// Fills root with about totalBytes: many small text files (0.5 to 16 KiB) in nested folders, then files of
// 64 KiB up to largestBytes, one in five incompressible, one in ten with an already compressed suffix.
// Fixed seed: the same arguments give the same tree. Returns the bytes written; exits on a write failure.
qint64 makeMixedTree(const QString& root, qint64 totalBytes, qint64 largestBytes = 64 << 20);

// Fills root with about totalBytes of text, as a document folder holds: three in five of the bytes in
// thousands of text files of 2 to 120 KiB (prose of a few thousand words, nested folders, Turkish letters in
// names and text), the rest in three large text files with runs of random letters. Fixed seed. Returns the
// bytes written; exits on a write failure.
qint64 makeTextTree(const QString& root, qint64 totalBytes);

// This process's peak resident memory so far, in MiB.
double peakMemoryMiB();

} // namespace bench
