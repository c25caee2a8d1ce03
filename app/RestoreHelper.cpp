#include "RestoreHelper.h"

#include "ProcessRunner.h"
#include "QoGenelFolders.h"

namespace app {

QString RestoreHelperProgram()
{
    return qo::ProgramDizini() + QStringLiteral("fbrestore/qofbrestore");
}

HelperRestore RunRestoreInHelper(const db::restore::Request& Request, const std::function<void(const QString&)>& OnLine,
                                 const QString& Program)
{
    HelperRestore result;
    os::ProcessRunner helper;
    os::ProcessOptions options;
    options.standardInput = db::restore::EncodeRequest(Request); // the login never goes on its command line
    options.endWithParent = true;
    db::restore::RecordReader reader;
    bool ended = false;
    helper.OnStandardOutput = [&](const QByteArray& Chunk) {
        reader.Feed(Chunk);
        char kind = 0;
        QString text;
        while (!ended && reader.Next(kind, text)) {
            switch (kind) {
            case 'L':
                result.Lines << text;
                if (OnLine)
                    OnLine(text);
                break;
            case 'D':
                result.Outcome = HelperRestore::End::Done;
                ended = true;
                break;
            case 'E':
                result.Outcome = HelperRestore::End::Failed;
                result.Error = text;
                ended = true;
                break;
            default:
                result.Error = QStringLiteral("unreadable output: ") + text.left(200);
                ended = true;
                result.Outcome = HelperRestore::End::Crashed;
                break;
            }
        }
    };
    if (!helper.start(Program, {}, options)) {
        result.Error = Program + QStringLiteral(": ") + helper.errorString();
        return result;
    }
    const os::ProcessRunner::Outcome outcome = helper.wait();
    // Only an end the helper reported itself and a normal exit after it count: anything else is a crash, whatever
    // the helper wrote before.
    const bool normalExit = outcome == os::ProcessRunner::Outcome::Finished && helper.exitCode() == 0;
    if (!ended || !normalExit || result.Outcome == HelperRestore::End::Crashed) {
        if (result.Outcome != HelperRestore::End::Crashed)
            result.Error = outcome != os::ProcessRunner::Outcome::Finished ? QStringLiteral("ended")
                           : helper.exitCode() < 0                      ? QStringLiteral("killed by a signal")
                                                                        : QStringLiteral("exit code %1").arg(helper.exitCode());
        result.Outcome = HelperRestore::End::Crashed;
    }
    return result;
}

} // namespace app
