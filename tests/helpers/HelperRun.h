#pragma once
// Runs a built helper program the way the engine does: a parameter file in a private folder, the program
// started by the process runner with that file's path as its only argument, the result file read afterwards.

#include "ProcessRunner.h"
#include "ProtocolFile.h"
#include "TestSupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <functional>
#include <optional>

namespace helper_tests {

struct HelperRun {
    os::ProcessRunner::Outcome outcome = os::ProcessRunner::Outcome::NotStarted;
    int exitCode = -1;
    std::optional<helpers::ProtocolValues> result;

    bool ok() const { return result && result->value("RESULT") == "OK"; }
    QString desc() const { return result ? result->value("DESC") : QString(); }
};

// Writes parameters into parameterFile (UTF-8 with its mark, CR LF), runs program on it and reads OUTFILE.
// onRound(runner) is called while the helper runs.
inline HelperRun runHelperProgram(const QString& program, const QString& parameterFile, const helpers::KeyValues& parameters,
                                  const std::function<void(os::ProcessRunner&)>& onRound = {})
{
    HelperRun run;
    if (!helpers::writeProtocolFile(parameterFile, parameters))
        return run;
    os::ProcessRunner runner;
    if (onRound)
        runner.OnWaitRound = [&] { onRound(runner); };
    if (!runner.start(program, {parameterFile}))
        return run;
    run.outcome = runner.wait(60000);
    run.exitCode = runner.exitCode();
    for (const auto& [key, value] : parameters)
        if (key == "OUTFILE")
            run.result = helpers::readProtocolFile(value);
    return run;
}

// A file of random bytes.
inline void writeRandomFile(const QString& fileName, qint64 bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator generator(20240101);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / qsizetype(sizeof(quint32)));
    testing_support::writeBytes(fileName, data);
}

} // namespace helper_tests
