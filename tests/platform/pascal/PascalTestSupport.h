#pragma once
// What the tests of the script engine's front end share: compiling a script the way a host does (the
// preprocessor on, "Print" declared), its messages as plain records, the test folder's files.

#include "PSCompiler.h"
#include "PSScript.h"
#include "TestSupport.h"

#include <QString>
#include <functional>
#include <ostream>
#include <vector>

namespace pascal_test {

// A compiler message as a test compares it.
struct Message {
    QString kind; // "Error", "Warning", "Hint"
    QString text;
    int row = 0;
    int col = 0;
    bool operator==(const Message& other) const
    {
        return kind == other.kind && text == other.text && row == other.row && col == other.col;
    }
};
void PrintTo(const Message& m, std::ostream* os);

// The harness's own declaration, which the corpus programs call.
inline const char* const kPrintDeclaration = "procedure Print(const S: string);";

using Declare = std::function<void(TPSPascalCompiler* compiler)>;

struct Compiled {
    bool ok = false;
    std::vector<Message> messages;
    // only the errors
    std::vector<Message> errors() const;
};

// Compiles text as a TPSScript does: "Print" and whatever declare adds are declared in OnCompImport.
Compiled compile(const QString& text, const Declare& declare = {});
// The same with a script component the caller set up (events, include files).
Compiled compileWith(TPSScript& script, const QString& text);

// The folder of these tests' sources (corpus/, reject/, oracle/).
QString testDir();
// A file of that folder as UTF-8 text.
QString readTestFile(const QString& relativePath);
// The names of the ".pas" files of a folder below testDir(), sorted.
QStringList pasFiles(const QString& folder);

} // namespace pascal_test
