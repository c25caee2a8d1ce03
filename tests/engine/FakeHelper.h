#pragma once
// The helper programs for engine tests: a fake one (FakeHelper*, standing in where a test needs a chosen
// answer, a hang or a record of what the engine wrote) and the real ones placed in a program folder.

#include <QByteArray>
#include <QString>

namespace testing_support {

// Writes a fake helper at Program (its folder made): a script that runs the FakeHelper child of the test
// binary with the helper's own arguments. The child copies its parameter file to CopyTo (when not empty) and
// the number of arguments it got to CopyTo + ".argc" and the file's mode (octal) to CopyTo + ".mode", then
// acts by Mode:
//  "result": writes the bytes of the file Extra into the result file its parameters name (OUTFILE);
//  "none":   writes nothing;
//  "hang":   starts a grandchild, writes its process id into the file Extra, and sleeps for a minute.
void writeFakeHelper(const QString& Program, const QString& Mode, const QString& CopyTo = QString(),
                     const QString& Extra = QString());

// Places the real helper program Built (a path of the build) at Program (its folder made).
void placeHelper(const QString& Program, const QString& Built);

// The UTF-8 byte-order mark.
inline const QByteArray kBom("\xEF\xBB\xBF");

} // namespace testing_support
