#include "OfficeBridge.h"

#include "DebugOutput.h"
#include "QoGenelFolders.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace {

QString &bridgeScriptSeam()
{
    static QString path;
    return path;
}

QString &officeProgramSeam()
{
    static QString program;
    return program;
}

QString &officeLocaleSeam()
{
    static QString locale;
    return locale;
}

int &connectSecondsSeam()
{
    static int seconds = 0;
    return seconds;
}

// How long the bridge may take to end its office and itself once its input is closed: the office gets 10 s
// after the desktop's terminate before the bridge kills it.
constexpr int kBridgeEndMs = 30000;

} // namespace

namespace qo {

QString OfficeMissingText()
{
    return QStringLiteral("Sınıf kayıtlı değil: com.sun.star.ServiceManager (LibreOffice Calc ve python3-uno gerekli)");
}

OfficeBridge::OfficeBridge() = default;

OfficeBridge::~OfficeBridge()
{
    stop();
}

QString OfficeBridge::interpreter()
{
    return QStringLiteral("/usr/bin/python3");
}

QString OfficeBridge::officeProgram()
{
    QString program = officeProgramSeam();
    if (program.isEmpty())
        program = qEnvironmentVariable("QO_OFFICEBRIDGE_SOFFICE");
    if (program.isEmpty())
        program = QStringLiteral("soffice");
    if (!program.contains(u'/'))
        return QStandardPaths::findExecutable(program);
    return QFileInfo(program).isExecutable() ? program : QString();
}

bool OfficeBridge::officeInstalled()
{
    return QFileInfo(interpreter()).isExecutable() && QFileInfo(scriptPath()).isFile() && !officeProgram().isEmpty();
}

QString OfficeBridge::scriptPath()
{
    if (!bridgeScriptSeam().isEmpty())
        return bridgeScriptSeam();
    return ProgramDizini() + QStringLiteral("officebridge/officebridge.py");
}

void OfficeBridge::setScriptPathForTests(const QString& Path)
{
    bridgeScriptSeam() = Path;
}

void OfficeBridge::setOfficeProgramForTests(const QString& Program)
{
    officeProgramSeam() = Program;
}

void OfficeBridge::setOfficeLocaleForTests(const QString& Locale)
{
    officeLocaleSeam() = Locale;
}

void OfficeBridge::setConnectSecondsForTests(int Seconds)
{
    connectSecondsSeam() = Seconds;
}

int OfficeBridge::startMs()
{
    return connectSecondsSeam() > 0 ? connectSecondsSeam() * 1000 : kStartMs;
}

bool OfficeBridge::running() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

qint64 OfficeBridge::processId() const
{
    return running() ? FProcess->processId() : 0;
}

void OfficeBridge::start()
{
    if (running())
        return;
    const QString script = scriptPath();
    if (!QFileInfo(interpreter()).isExecutable() || !QFileInfo(script).isFile())
        throw EOleSysError(OfficeMissingText());
    FProcess = std::make_unique<QProcess>();
    FProcess->setProgram(interpreter());
    // -I: the bridge sees neither the user's site folder nor PYTHON* variables, only Debian's modules.
    FProcess->setArguments({QStringLiteral("-I"), script});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!officeProgramSeam().isEmpty())
        environment.insert(QStringLiteral("QO_OFFICEBRIDGE_SOFFICE"), officeProgramSeam());
    if (!officeLocaleSeam().isEmpty())
        environment.insert(QStringLiteral("QO_OFFICEBRIDGE_LOCALE"), officeLocaleSeam());
    if (connectSecondsSeam() > 0)
        environment.insert(QStringLiteral("QO_OFFICEBRIDGE_CONNECT_SECONDS"), QString::number(connectSecondsSeam()));
    FProcess->setProcessEnvironment(environment);
    // The bridge ends (and ends its office) when this process goes, however it goes.
    FProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FProcess->start();
    if (!FProcess->waitForStarted(kStartMs)) {
        const QString error = FProcess->errorString();
        kill();
        throw Exception(QStringLiteral("Ofis köprüsü başlatılamadı: ") + error);
    }
    FOutput.clear();
    FErrorLine.clear();
}

void OfficeBridge::passLog()
{
    if (!FProcess)
        return;
    FErrorLine += FProcess->readAllStandardError();
    qsizetype end;
    while ((end = FErrorLine.indexOf('\n')) >= 0) {
        const QByteArray line = FErrorLine.left(end);
        FErrorLine.remove(0, end + 1);
        os::sendDebugOutput(QStringLiteral("officebridge: ") + QString::fromUtf8(line));
    }
}

void OfficeBridge::kill()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        // The bridge's office has the parent-death signal set: it ends with the bridge.
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
    passLog();
    FProcess.reset();
}

void OfficeBridge::stop()
{
    if (!FProcess)
        return;
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->closeWriteChannel();
        QDeadlineTimer deadline(kBridgeEndMs);
        while (FProcess->state() != QProcess::NotRunning && !deadline.hasExpired()) {
            FProcess->waitForFinished(int(std::min<qint64>(deadline.remainingTime(), 200)));
            passLog();
        }
        if (FProcess->state() != QProcess::NotRunning)
            os::sendDebugOutput(QStringLiteral("officebridge: did not end in time, killed"));
    }
    kill();
}

QJsonValue OfficeBridge::request(const QJsonObject& Request, int TimeoutMs)
{
    if (!running())
        throw Exception(QStringLiteral("Ofis köprüsü çalışmıyor."));
    FProcess->write(QJsonDocument(Request).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(TimeoutMs);
    qsizetype end;
    while ((end = FOutput.indexOf('\n')) < 0) {
        if (FProcess->state() == QProcess::NotRunning) {
            FOutput += FProcess->readAllStandardOutput();
            if (FOutput.contains('\n'))
                continue;
            passLog();
            FProcess.reset();
            throw Exception(QStringLiteral("Ofis köprüsü beklenmedik şekilde sona erdi."));
        }
        if (deadline.hasExpired()) {
            kill();
            throw Exception(QStringLiteral("Ofis köprüsü %1 saniye içinde cevap vermedi.").arg(TimeoutMs / 1000));
        }
        FProcess->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        FOutput += FProcess->readAllStandardOutput();
        passLog();
    }
    const QByteArray line = FOutput.left(end);
    FOutput.remove(0, end + 1);
    QJsonParseError parseError{};
    const QJsonDocument answer = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !answer.isObject() ||
        !answer.object().value(QStringLiteral("ok")).isBool()) {
        kill();
        throw Exception(QStringLiteral("Ofis köprüsünden anlaşılmayan cevap."));
    }
    const QJsonObject object = answer.object();
    if (!object.value(QStringLiteral("ok")).toBool()) {
        if (object.value(QStringLiteral("missing")).toBool())
            throw EOleSysError(OfficeMissingText());
        throw EOleException(object.value(QStringLiteral("error")).toString());
    }
    return object.value(QStringLiteral("result"));
}

QList<QStringList> ParseSnapshotCsv(const QString& Text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false; // the current record has begun
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && Text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n')) {
            if (c == u'\r')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || quoted) {
        row << field;
        rows << row;
    }
    return rows;
}

} // namespace qo
