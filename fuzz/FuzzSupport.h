#pragma once
// What the fuzz targets share: the fuzzer's bytes taken apart, and a work folder for the parsers that read
// files.
//
// Every target defines LLVMFuzzerTestOneInput (and may define LLVMFuzzerInitialize). It returns at once for
// an input above its own size bound, ends normally when the parser raises an error of the project's
// hierarchy (Exception: an unreadable text is a result), and lets anything else through: a crash, a
// sanitizer report, another exception or a run past the per-input time-out is a finding.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The fuzzer's bytes, read from the front: a target takes its option bytes first and its text last.
class Input {
public:
    Input(const uint8_t* data, size_t size);
    // The next byte; 0 when none is left.
    quint8 byte();
    // The next count bytes (fewer at the end).
    QByteArray take(qsizetype count);
    // Everything not taken yet.
    QByteArray rest();

private:
    QByteArray FBytes;
    qsizetype FPos = 0;
};

// The bytes as UTF-8 text (an invalid sequence becomes U+FFFD; NUL and control characters stay).
QString utf8(const QByteArray& bytes);

// The process's work folder: made on first use below the current folder (scripts/fuzz runs each target in
// a folder of its own in the fuzz build; ctest in the build folder), removed when the process ends.
QString workFolder();
// Writes bytes to the file name of the work folder, replacing it; returns the file's path.
QString writeWorkFile(const QString& name, const QByteArray& bytes);

// For a target that makes a QApplication, before it does: the offscreen platform, and, when XDG_RUNTIME_DIR is
// not set, a runtime folder in the work folder (else Qt makes one in the system's temporary folder and leaves it).
void prepareWidgetProcess();

// Runs release at exit, before the destructors of the statics made so far. A target that keeps objects across
// inputs (its application, say) calls it at the end of each input; only the first call counts. Its objects
// then go before the statics that Qt and the library made while they were built and used, which their
// destructors still reach. (Without an input they are never freed: nothing was made that needs it.)
void releaseAtExit(void (*release)());

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
