#include "Mirtosel.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mirtosel {

namespace {

constexpr int kCancelCheckRounds = 10; // about every 100 ms

bool writeListFile(const QString& fileName, const QStringList& files)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return f.write(listFileText(files)) >= 0 && f.flush();
}

// The files beside the archive whose names start with its name: its parts and 7zz's temporary files.
QStringList archiveFamily(const QString& zipName)
{
    const QFileInfo zip(zipName);
    const QDir folder = zip.absoluteDir();
    QStringList files;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(zip.fileName()))
            files << folder.filePath(name);
    return files;
}

// Removes what a failed or cancelled run left of the archive (files that were there before stay).
void removeNewFiles(const QString& zipName, const QStringList& before)
{
    for (const QString& file : archiveFamily(zipName))
        if (!before.contains(file))
            QFile::remove(file);
}

} // namespace

QString sevenZipFailed(int exitCode, const QString& errorLine)
{
    return QStringLiteral("7-Zip hata verdi (çıkış kodu %1): %2").arg(exitCode).arg(errorLine);
}

std::optional<ZipRequest> zipRequest(const helpers::ProtocolValues& parameters)
{
    ZipRequest request;
    request.progressFile = parameters.value(QStringLiteral("PROGRESSFILE"));
    request.cancelFile = parameters.value(QStringLiteral("ZIPCANCELNAME"));
    request.password = parameters.value(QStringLiteral("ZIPPASS"));
    request.zipName = parameters.value(QStringLiteral("ZIPNAME"));
    request.sevenZipFolder = parameters.value(QStringLiteral("SEVENZIPPATH")).trimmed();
    if (request.zipName.isEmpty())
        return std::nullopt;
    const QString partBytes = parameters.value(QStringLiteral("ZIPBYTE")).trimmed();
    bool ok = true;
    request.partBytes = partBytes.isEmpty() ? 0 : partBytes.toLongLong(&ok);
    if (!ok || request.partBytes < 0)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(parameters.value(QStringLiteral("ZIPFILES")).trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    for (QString file : QString::fromUtf8(*decoded).split(u'\n')) {
        if (file.endsWith(u'\r'))
            file.chop(1);
        if (!file.isEmpty())
            request.files << file;
    }
    return request;
}

QString sevenZipProgram(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return QStringLiteral("/usr/bin/7zz");
    QString path = folder.trimmed();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path + QStringLiteral("/7zz");
}

bool asciiPassword(const QString& password)
{
    for (QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

QStringList sevenZipArguments(const ZipRequest& request, const QString& listFile)
{
    QStringList args{QStringLiteral("a"),     QStringLiteral("-tzip"), QStringLiteral("-spf2"), QStringLiteral("-spd"),
                     QStringLiteral("-scsUTF-8"), QStringLiteral("-bso0"), QStringLiteral("-bsp1"), QStringLiteral("-y")};
    if (!request.password.isEmpty())
        args << QStringLiteral("-p"); // without a value: 7zz reads it from standard input
    if (request.partBytes > 0)
        args << QStringLiteral("-v%1b").arg(request.partBytes);
    args << QStringLiteral("-i@") + listFile << QStringLiteral("--") << request.zipName;
    return args;
}

QByteArray listFileText(const QStringList& files)
{
    QByteArray text;
    for (const QString& file : files)
        text += '"' + file.toUtf8() + "\"\n";
    return text;
}

int lastPercentage(const QByteArray& progressOutput)
{
    static const QRegularExpression percentage(QStringLiteral("(\\d{1,3})%"));
    int last = -1;
    auto it = percentage.globalMatch(QString::fromLatin1(progressOutput.right(512)));
    while (it.hasNext())
        last = it.next().captured(1).toInt();
    return last;
}

QString errorLine(const QByteArray& errorOutput)
{
    static const QRegularExpression separatorOrCount(QStringLiteral("^(-+|[A-Za-z ]+: *\\d+)$"));
    return helpers::lastLine(errorOutput, [](const QString& line) { return separatorOrCount.match(line).hasMatch(); });
}

bool onlyUnlistedScanWarnings(const QByteArray& errorOutput, const QStringList& files)
{
    static const QRegularExpression count(QStringLiteral("^Scan WARNINGS: \\d+$"));
    const QStringList lines = QString::fromUtf8(errorOutput).split(u'\n');
    QStringList warned;
    bool pathFollows = false;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (pathFollows) { // the line after "WARNING: ..." names the path
            warned << line;
            pathFollows = false;
        } else if (line.startsWith(QLatin1String("WARNING: "))) {
            pathFollows = true;
        } else if (line.contains(QLatin1String(" : errno="))) {
            warned << line.left(line.indexOf(QLatin1String(" : errno=")));
        } else if (!line.trimmed().isEmpty() && line != QLatin1String("Scan WARNINGS for files and folders:") &&
                   !line.startsWith(QLatin1String("----")) && !count.match(line).hasMatch()) {
            return false;
        }
    }
    if (warned.isEmpty())
        return false;
    for (const QString& path : std::as_const(warned))
        for (const QString& file : files)
            if (path == file || path.startsWith(file + u'/'))
                return false;
    return true;
}

QStringList archiveFiles(const QString& zipName, qint64 partBytes)
{
    QStringList files;
    if (partBytes <= 0) {
        if (QFile::exists(zipName))
            files << zipName;
        return files;
    }
    for (int part = 1;; ++part) {
        const QString file = zipName + u'.' + QString::number(part).rightJustified(3, u'0');
        if (!QFile::exists(file))
            return files;
        files << file;
    }
}

bool cancelRequested(const QString& cancelFile)
{
    if (cancelFile.isEmpty())
        return false;
    QFile f(cancelFile);
    return f.open(QIODevice::ReadOnly) && f.readLine().trimmed() == "CANCEL";
}

helpers::CommandResult zipCreate(const ZipRequest& request, const QString& parameterFile)
{
    if (!asciiPassword(request.password))
        return helpers::CommandResult::failure(kPasswordNotAscii);
    if (cancelRequested(request.cancelFile))
        return helpers::CommandResult::failure(kCancelled);

    const QString program = sevenZipProgram(request.sevenZipFolder);
    const QString listFile = parameterFile + QStringLiteral(".list");
    if (!writeListFile(listFile, request.files)) {
        QFile::remove(listFile);
        return helpers::CommandResult::failure(kParameterFileUnreadable);
    }
    const QStringList before = archiveFamily(request.zipName);

    os::ProcessRunner sevenZip;
    os::ProcessRunner::Options options;
    options.endWithParent = true;
    if (!request.password.isEmpty())
        options.standardInput = request.password.toLatin1() + '\n';
    if (!sevenZip.start(program, sevenZipArguments(request, listFile), options)) {
        QFile::remove(listFile);
        return helpers::CommandResult::failure(kSevenZipMissing + program);
    }

    int shown = -1;
    int rounds = 0;
    bool listRemoved = false;
    helpers::writeProgressFile(request.progressFile, 100, 0);
    sevenZip.OnWaitRound = [&] {
        if (!listRemoved && !sevenZip.standardOutput().isEmpty()) {
            // 7zz read the list while it parsed its command line, before its first output: the list goes
            // now, so a helper ended from outside leaves it behind only in that first moment.
            QFile::remove(listFile);
            listRemoved = true;
        }
        const int percentage = lastPercentage(sevenZip.standardOutput());
        if (percentage > shown) {
            shown = percentage;
            helpers::writeProgressFile(request.progressFile, 100, percentage);
        }
        if (++rounds % kCancelCheckRounds == 0 && cancelRequested(request.cancelFile))
            sevenZip.end();
    };
    const os::ProcessRunner::Outcome outcome = sevenZip.wait();
    QFile::remove(listFile);

    if (outcome == os::ProcessRunner::Outcome::Ended) {
        removeNewFiles(request.zipName, before);
        return helpers::CommandResult::failure(kCancelled);
    }
    const bool warnedAboutOthers =
        sevenZip.exitCode() == 1 && onlyUnlistedScanWarnings(sevenZip.standardError(), request.files);
    if (sevenZip.exitCode() != 0 && !warnedAboutOthers) {
        removeNewFiles(request.zipName, before);
        return helpers::CommandResult::failure(sevenZipFailed(sevenZip.exitCode(), errorLine(sevenZip.standardError())));
    }
    helpers::writeProgressFile(request.progressFile, 100, 100);
    return helpers::CommandResult::success(archiveFiles(request.zipName, request.partBytes).join(QStringLiteral("|_|")));
}

helpers::CommandResult runCommand(const helpers::ProtocolValues& parameters, const QString& parameterFile)
{
    const QString command = parameters.value(QStringLiteral("COMMAND"));
    if (command != QStringLiteral("ZIPCREATE"))
        return helpers::CommandResult::failure(kUnknownCommand + command);
    const std::optional<ZipRequest> request = zipRequest(parameters);
    if (!request)
        return helpers::CommandResult::failure(kParameterFileUnreadable);
    return zipCreate(*request, parameterFile);
}

} // namespace mirtosel
