#include "FakeHelper.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// The value of Key in a parameter file (UTF-8, CR LF, the mark first).
QString parameter(const QString& ParameterFile, const QString& Key)
{
    QByteArray bytes = testing_support::readBytes(ParameterFile);
    if (bytes.startsWith(testing_support::kBom))
        bytes.remove(0, testing_support::kBom.size());
    for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n")))
        if (line.startsWith(Key + u'='))
            return line.mid(Key.size() + 1);
    return QString();
}

} // namespace

// The fake helper: args are the mode, the copy's name, the extra argument, then the helper's own arguments.
QO_TEST_CHILD(FakeHelper)
{
    const QString mode = args.value(0), copyTo = args.value(1), extra = args.value(2);
    const QString parameterFile = args.value(3);
    if (!copyTo.isEmpty()) {
        testing_support::writeBytes(copyTo, testing_support::readBytes(parameterFile));
        testing_support::writeBytes(copyTo + ".argc", QByteArray::number(args.size() - 3));
        testing_support::writeBytes(copyTo + ".mode", QByteArray::number(testing_support::fileMode(parameterFile), 8));
    }
    if (mode == "result") {
        testing_support::writeBytes(parameter(parameterFile, "OUTFILE"), testing_support::readBytes(extra));
    } else if (mode == "hang") {
        QProcess grandchild;
        grandchild.start(testing_support::childProgram(), testing_support::childArguments("FakeHelperGrandchild"));
        if (!grandchild.waitForStarted())
            return 3;
        testing_support::writeBytes(extra + ".tmp", QByteArray::number(grandchild.processId()));
        QFile::rename(extra + ".tmp", extra);
        QThread::sleep(60);
    }
    return 0;
}

QO_TEST_CHILD(FakeHelperGrandchild)
{
    QThread::sleep(60);
    return 0;
}

namespace testing_support {

void writeFakeHelper(const QString& Program, const QString& Mode, const QString& CopyTo, const QString& Extra)
{
    QDir().mkpath(QFileInfo(Program).path());
    QFile::remove(Program);
    writeArgumentPassingChildScript(Program, QStringLiteral("FakeHelper"), {Mode, CopyTo, Extra});
}

void placeHelper(const QString& Program, const QString& Built)
{
    QDir().mkpath(QFileInfo(Program).path());
    QFile::remove(Program);
    QFile::link(Built, Program);
}

} // namespace testing_support
