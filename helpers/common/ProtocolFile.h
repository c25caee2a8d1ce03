#pragma once
// The files through which the engine and its helper programs talk: parameter, result and progress files.
//
// Format: UTF-8 text, one KEY=VALUE pair per line, lines ended by CR LF. Writers put the UTF-8 byte-order mark
// first; readers take the text with or without it (and lines ended by LF alone). A key's value is the text
// after the first "=" of the first line whose key matches; keys compare without regard to case.
// Nothing here throws; no function keeps state, so all are safe from any thread.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace helpers {

using KeyValues = QList<QPair<QString, QString>>;

class ProtocolValues {
public:
    ProtocolValues() = default;
    explicit ProtocolValues(KeyValues lines) : FLines(std::move(lines)) {}
    // The value of the first line whose key matches; empty when no line has the key.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    const KeyValues& lines() const { return FLines; }

private:
    const QPair<QString, QString>* find(const QString& key) const;
    KeyValues FLines;
};

// Parses the bytes of a file; a line without "=" has no key and is skipped.
ProtocolValues parseProtocolText(const QByteArray& bytes);
// Reads a file; no value when it is missing or cannot be read.
std::optional<ProtocolValues> readProtocolFile(const QString& fileName);

// The bytes of a file holding lines in order: the mark, then "KEY=VALUE" CR LF for each. A line break inside
// a value becomes a blank, so a value never spills into a line of its own.
QByteArray protocolText(const KeyValues& lines);
// Writes the file whole: it is written under a temporary name beside it and renamed, so a reader sees the
// old or the new contents, never a part. The file gets mode 0600. False when it cannot be written.
bool writeProtocolFile(const QString& fileName, const KeyValues& lines);

// What a helper command answers: RESULT ("OK" or "ERROR"), DESC, then the command's own keys.
struct CommandResult {
    bool ok = false;
    QString desc;
    KeyValues extra;

    static CommandResult success(const QString& desc = {}, const KeyValues& extra = {}) { return {true, desc, extra}; }
    static CommandResult failure(const QString& desc) { return {false, desc, {}}; }
};
bool writeResultFile(const QString& fileName, const CommandResult& result);

// A progress file: MAX, POSITION and MESSAGE. Does nothing for an empty file name; a failed write is
// ignored (the next one tries again).
void writeProgressFile(const QString& fileName, qint64 max, qint64 position, const QString& message = {});

// The main of a helper program. The parameter file's path is the program's arguments joined by blanks (the
// engine passes it as one argument; a path with blanks that reached the program split is whole again).
// Reads it, runs command and writes the answer into the result file named by OUTFILE.
// Returns the exit code: 0 after success, 1 after a failure was written, 2 when the parameter file could not
// be read, names no result file or the result file could not be written (the engine then finds no result).
using HelperCommand = std::function<CommandResult(const ProtocolValues& parameters, const QString& parameterFile)>;
int runHelper(const QStringList& arguments, const HelperCommand& command);

// The last line of a tool's output that skip() does not reject, trimmed; empty when none is left.
// Lines may end in LF, CR LF or CR (progress output rewrites its line with CR or backspaces).
QString lastLine(const QByteArray& output, const std::function<bool(const QString& line)>& skip = {});

} // namespace helpers
