#include "Fendralu.h"

#include "ProcessRunner.h"
#include "RemoteLeftovers.h"
#include "RetentionRules.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fendralu {

namespace {

constexpr int kMaxLinesSearched = 64;

std::optional<QJsonObject> jsonObject(const QByteArray& line)
{
    if (!line.trimmed().startsWith('{'))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// Creates the configuration file when it is missing and keeps it at mode 0600 (rclone writes tokens into it).
bool prepareConfig(const QString& config)
{
    const QByteArray name = QFile::encodeName(config);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

struct RcloneCall {
    std::optional<helpers::CommandResult> failure; // set when rclone could not run or failed
    int exitCode = -1;
    QByteArray output;
};

// Runs rclone on the configuration file with args; onRound is called about every 10 ms while it runs.
RcloneCall callRclone(const QString& rclone, const QString& config, const QStringList& args,
                      const std::function<void(const os::ProcessRunner&)>& onRound = {})
{
    RcloneCall call;
    os::ProcessRunner runner;
    os::ProcessRunner::Options options;
    options.endWithParent = true;
    const QStringList all = QStringList{QStringLiteral("--config"), config, QStringLiteral("--ask-password=false")} + args;
    if (!runner.start(rclone, all, options)) {
        call.failure = helpers::CommandResult::failure(kRcloneMissing + rclone);
        return call;
    }
    if (onRound)
        runner.OnWaitRound = [&] { onRound(runner); };
    runner.wait();
    ::chmod(QFile::encodeName(config).constData(), 0600); // also after rclone rewrote it
    call.exitCode = runner.exitCode();
    if (runner.exitCode() != 0)
        call.failure = helpers::CommandResult::failure(rcloneFailed(runner.exitCode(), errorLine(runner.standardError())));
    call.output = runner.standardOutput();
    return call;
}

helpers::CommandResult login(const QString& rclone, const QString& config, const QString& cloudId, const QString& cloudType)
{
    const QString backend = rcloneBackend(cloudType);
    if (backend.isEmpty())
        return helpers::CommandResult::failure(kUnknownCloudType + cloudType);
    if (!prepareConfig(config))
        return helpers::CommandResult::failure(kParameterFileUnreadable);
    // rclone runs the backend's authorisation (a browser window) and writes the section with its token.
    RcloneCall call = callRclone(rclone, config, {QStringLiteral("config"), QStringLiteral("create"), QStringLiteral("--"), cloudId, backend});
    return call.failure.value_or(helpers::CommandResult::success());
}

helpers::CommandResult logout(const QString& rclone, const QString& config, const QString& cloudId)
{
    if (!hasSection(config, cloudId))
        return helpers::CommandResult::success(); // nothing is authorised: nothing to remove
    RcloneCall call = callRclone(rclone, config, {QStringLiteral("config"), QStringLiteral("delete"), QStringLiteral("--"), cloudId});
    return call.failure.value_or(helpers::CommandResult::success());
}

// Removes the job's stamp folders that an upload cut short left empty: the drive's folder was made but the
// file, which the drives show only once its upload is complete, never came. Best effort: a listing or a
// removal that fails leaves the folders for the next attempt (rmdir never removes a folder that holds anything).
void removeEmptyStampFolders(const QString& rclone, const QString& config, const QString& cloudId,
                             const QString& backupName)
{
    const QString folder = remoteFolder(backupName);
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash <= 0)
        return; // no job folder above the stamp: nothing of ours to look at
    const QString jobFolder = cloudId + u':' + folder.left(slash);
    const RcloneCall listed =
        callRclone(rclone, config,
                   {QStringLiteral("lsjson"), QStringLiteral("-R"), QStringLiteral("--no-modtime"),
                    QStringLiteral("--no-mimetype"), QStringLiteral("--"), jobFolder});
    if (listed.failure)
        return;
    for (const QString& name : emptyStampFolders(listed.output, folder.mid(slash + 1)))
        callRclone(rclone, config, {QStringLiteral("rmdir"), QStringLiteral("--"), jobFolder + u'/' + name});
}

helpers::CommandResult upload(const QString& rclone, const QString& config, const QString& cloudId,
                              const helpers::ProtocolValues& parameters)
{
    const QString file = parameters.value(QStringLiteral("UPLOADFILENAME"));
    const QString progressFile = parameters.value(QStringLiteral("PROGRESSFILENAME"));
    if (!hasSection(config, cloudId))
        return helpers::CommandResult::failure(kNotAuthorised);
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile())
        return helpers::CommandResult::failure(kFileNotFound + file);

    removeEmptyStampFolders(rclone, config, cloudId, parameters.value(QStringLiteral("BACKUPNAME")));
    // A file of that name in the folder is never replaced: another run's backup (two runs in one minute), or this
    // one, sent by an attempt that ended before its queue row went. Each line: the size, ";", the name.
    const QString target = remoteFile(cloudId, parameters.value(QStringLiteral("BACKUPNAME")), file);
    const qsizetype slash = std::max(target.lastIndexOf(u'/'), target.indexOf(u':'));
    const qint64 size = info.size();
    const RcloneCall present = callRclone(rclone, config,
                                          {QStringLiteral("lsf"), QStringLiteral("--files-only"), QStringLiteral("--format"),
                                           QStringLiteral("sp"), QStringLiteral("--"),
                                           target.left(slash + (target.at(slash) == u':' ? 1 : 0))});
    // REPLACE=1: the file replaces one of its name there (a chain folder's digest list, which grows).
    const bool replace = parameters.value(QStringLiteral("REPLACE")) == QLatin1String("1");
    if (!replace && present.exitCode != kRcloneDirectoryNotFound) {
        if (present.failure)
            return *present.failure;
        for (const QString& line : QString::fromUtf8(present.output).split(u'\n')) {
            const qsizetype separator = line.indexOf(u';');
            if (separator > 0 && line.mid(separator + 1) == target.mid(slash + 1))
                return helpers::CommandResult::failure(line.left(separator).toLongLong() == size
                                                           ? engine::RemoteAlreadyThereText()
                                                           : engine::RemoteNameTakenText());
        }
    }
    qint64 shown = 0;
    qsizetype seen = 0;
    helpers::writeProgressFile(progressFile, size, 0);
    RcloneCall call = callRclone(rclone, config,
                                 {QStringLiteral("copyto"), QStringLiteral("--use-json-log"), QStringLiteral("--stats=500ms"),
                                  QStringLiteral("--stats-log-level=NOTICE"), QStringLiteral("--"), info.absoluteFilePath(),
                                  target},
                                 [&](const os::ProcessRunner& runner) {
                                     const QByteArray errors = runner.standardError();
                                     if (errors.size() == seen)
                                         return;
                                     seen = errors.size();
                                     const qint64 bytes = std::min(transferredBytes(errors).value_or(shown), size);
                                     if (bytes != shown) {
                                         shown = bytes;
                                         helpers::writeProgressFile(progressFile, size, bytes);
                                     }
                                 });
    if (call.failure)
        return *call.failure;
    helpers::writeProgressFile(progressFile, size, size);
    return helpers::CommandResult::success();
}

helpers::CommandResult quota(const QString& rclone, const QString& config, const QString& cloudId)
{
    if (!hasSection(config, cloudId))
        return helpers::CommandResult::failure(kNotAuthorised);
    RcloneCall call = callRclone(rclone, config, {QStringLiteral("about"), QStringLiteral("--json"), QStringLiteral("--"), cloudId + u':'});
    if (call.failure)
        return *call.failure;
    const std::optional<helpers::KeyValues> values = quotaValues(call.output);
    if (!values)
        return helpers::CommandResult::failure(rcloneFailed(0, QString::fromUtf8(call.output.trimmed())));
    return helpers::CommandResult::success({}, *values);
}

// A number of the AUTODELETE parameters: 0 when empty or no number.
int parameterNumber(const helpers::ProtocolValues& parameters, const char* key)
{
    return parameters.value(QString::fromLatin1(key)).trimmed().toInt();
}

helpers::CommandResult autoDelete(const QString& rclone, const QString& config, const QString& cloudId,
                                  const helpers::ProtocolValues& parameters)
{
    const int kind = parameterNumber(parameters, "DEL_BACKUPTIME_TYPE");
    const int rule = parameterNumber(parameters, "DEL_PROCESS_TYPE");
    const QString folder = remoteFolder(parameters.value(QStringLiteral("DEL_BACKUP_NAME")));
    // Nothing to delete: no rule, a kind without retention, or no job folder (never the drive's top).
    if (rule <= 0 || !retention::RetentionKind(kind) || folder.isEmpty())
        return helpers::CommandResult::success();
    if (!hasSection(config, cloudId))
        return helpers::CommandResult::failure(kNotAuthorised);
    // The files that runs still owe the drive, and the real instants of runs that their stamps misplace; text
    // that cannot be read deletes nothing.
    QHash<QString, QStringList> queued;
    if (const QString text = parameters.value(QStringLiteral("DEL_QUEUED")); !text.isEmpty()) {
        const std::optional<QHash<QString, QStringList>> read = engine::QueuedFilesFromText(text);
        if (!read)
            return helpers::CommandResult::failure(kUnreadableQueue);
        queued = *read;
    }
    const std::optional<QHash<QString, QDateTime>> instants =
        engine::RunInstantsFromText(parameters.value(QStringLiteral("DEL_INSTANTS")));
    if (!instants)
        return helpers::CommandResult::failure(kUnreadableQueue);
    const QString jobFolder = cloudId + u':' + folder;
    const RcloneCall listed =
        callRclone(rclone, config,
                   {QStringLiteral("lsjson"), QStringLiteral("-R"), QStringLiteral("--no-modtime"),
                    QStringLiteral("--no-mimetype"), QStringLiteral("--"), jobFolder});
    if (listed.exitCode == kRcloneDirectoryNotFound)
        return helpers::CommandResult::success(); // the job has uploaded nothing yet
    if (listed.failure)
        return *listed.failure;
    const std::optional<QStringList> names = countedFolders(listed.output, queued);
    if (!names)
        return helpers::CommandResult::failure(rcloneFailed(0, QString::fromUtf8(listed.output.trimmed())));
    // A folder stamped ahead of this machine's clock is left alone and never counts as the newest; the folders
    // that uploads of the engine's run went to (DEL_KEEP) stay.
    const QStringList chosen = retention::ServerFoldersToDelete(
        *names, kind, rule, parameterNumber(parameters, "DEL_PROCESS_DAY"), QDateTime::currentDateTimeUtc(), *instants,
        parameters.value(QStringLiteral("DEL_KEEP")).split(u',', Qt::SkipEmptyParts));
    for (const QString& name : chosen) {
        const RcloneCall purged = callRclone(rclone, config, {QStringLiteral("purge"), QStringLiteral("--"), jobFolder + u'/' + name});
        if (purged.failure)
            return *purged.failure;
    }
    return helpers::CommandResult::success();
}

} // namespace

QString remoteFolder(const QString& backupName)
{
    QString folder = backupName;
    while (folder.startsWith(u'/'))
        folder.remove(0, 1);
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

std::optional<QStringList> countedFolders(const QByteArray& lsjsonRecursiveOutput,
                                          const QHash<QString, QStringList>& queued)
{
    const QJsonDocument document = QJsonDocument::fromJson(lsjsonRecursiveOutput);
    if (!document.isArray())
        return std::nullopt;
    QStringList folders;
    QHash<QString, QStringList> files;
    for (const QJsonValue& entry : document.array()) {
        const QString path = entry.toObject().value(QStringLiteral("Path")).toString();
        const bool isDir = entry.toObject().value(QStringLiteral("IsDir")).toBool();
        const qsizetype slash = path.indexOf(u'/');
        if (slash < 0) {
            if (isDir)
                folders << path;
        } else if (!isDir && path.indexOf(u'/', slash + 1) < 0) {
            files[path.left(slash)] << path.mid(slash + 1);
        }
    }
    QStringList counted;
    for (const QString& name : std::as_const(folders))
        if (name.size() != retention::kStampLength || !retention::StampTime(name) ||
            engine::HoldsCompleteBackup(files.value(name), queued.value(name)))
            counted << name;
    return counted;
}

QStringList emptyStampFolders(const QByteArray& lsjsonRecursiveOutput, const QString& current)
{
    const QJsonDocument document = QJsonDocument::fromJson(lsjsonRecursiveOutput);
    if (!document.isArray())
        return {};
    QStringList topFolders;
    QSet<QString> holdingSomething;
    for (const QJsonValue& entry : document.array()) {
        const QString path = entry.toObject().value(QStringLiteral("Path")).toString();
        const qsizetype slash = path.indexOf(u'/');
        if (slash >= 0)
            holdingSomething.insert(path.left(slash));
        else if (entry.toObject().value(QStringLiteral("IsDir")).toBool())
            topFolders << path;
    }
    QStringList empty;
    for (const QString& stamp : engine::RemoteStampFolders(topFolders, current))
        if (!holdingSomething.contains(stamp))
            empty << stamp;
    return empty;
}

QString rcloneFailed(int exitCode, const QString& errorLine)
{
    return QStringLiteral("rclone hata verdi (çıkış kodu %1): %2").arg(exitCode).arg(errorLine);
}

QString rcloneBackend(const QString& cloudType)
{
    static const QPair<const char*, const char*> backends[] = {
        {"GDRIVE", "drive"}, {"ONEDRIVE", "onedrive"}, {"DROPBOX", "dropbox"}, {"YANDEX", "yandex"}};
    for (const auto& [type, backend] : backends)
        if (cloudType == QLatin1String(type))
            return QString::fromLatin1(backend);
    return {};
}

QString configFile(const QString& parameterFile)
{
    return QFileInfo(parameterFile).absolutePath() + QStringLiteral("/rclone.conf");
}

bool validCloudId(const QString& cloudId)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return valid.match(cloudId).hasMatch();
}

bool hasSection(const QString& configFile, const QString& name)
{
    QFile f(configFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = '[' + name.toUtf8() + ']';
    while (!f.atEnd())
        if (f.readLine().trimmed() == header)
            return true;
    return false;
}

QString remoteFile(const QString& cloudId, const QString& backupName, const QString& localFile)
{
    const QString folder = remoteFolder(backupName);
    const QString name = QFileInfo(localFile).fileName();
    return cloudId + u':' + (folder.isEmpty() ? name : folder + u'/' + name);
}

std::optional<qint64> transferredBytes(const QByteArray& errorOutput)
{
    qsizetype end = errorOutput.lastIndexOf('\n'); // text after it is a line still being written
    for (int searched = 0; end > 0 && searched < kMaxLinesSearched; ++searched) {
        const qsizetype start = errorOutput.lastIndexOf('\n', end - 1) + 1;
        const std::optional<QJsonObject> record = jsonObject(errorOutput.mid(start, end - start));
        if (record && record->value(QStringLiteral("stats")).isObject())
            return qint64(record->value(QStringLiteral("stats")).toObject().value(QStringLiteral("bytes")).toDouble());
        end = start - 1;
    }
    return std::nullopt;
}

std::optional<helpers::KeyValues> quotaValues(const QByteArray& aboutOutput)
{
    const std::optional<QJsonObject> about = jsonObject(aboutOutput);
    if (!about)
        return std::nullopt;
    helpers::KeyValues values;
    for (const auto& [key, member] : {QPair<QString, QString>{QStringLiteral("QUOTA"), QStringLiteral("total")},
                                      QPair<QString, QString>{QStringLiteral("USED"), QStringLiteral("used")}})
        if (about->value(member).isDouble())
            values.append({key, QString::number(qint64(about->value(member).toDouble()))});
    return values;
}

QString errorLine(const QByteArray& errorOutput)
{
    static const QStringList errorLevels{QStringLiteral("error"), QStringLiteral("critical"), QStringLiteral("fatal")};
    static const QRegularExpression timeStamp(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} +"));
    auto record = [](const QString& line) { return jsonObject(line.toUtf8()); };
    const QString line = helpers::lastLine(errorOutput, [&](const QString& candidate) {
        const std::optional<QJsonObject> json = record(candidate);
        return json && !errorLevels.contains(json->value(QStringLiteral("level")).toString());
    });
    if (const std::optional<QJsonObject> json = record(line))
        return json->value(QStringLiteral("msg")).toString().trimmed();
    return QString(line).remove(timeStamp);
}

helpers::CommandResult runCommand(const helpers::ProtocolValues& parameters, const QString& parameterFile, const QString& rclone)
{
    const QString command = parameters.value(QStringLiteral("COMMAND"));
    const QString cloudId = parameters.value(QStringLiteral("CLOUDID"));
    const QString config = configFile(parameterFile);
    static const QStringList known{QStringLiteral("LOGIN"), QStringLiteral("LOGOUT"), QStringLiteral("UPLOAD"),
                                   QStringLiteral("QUOTA"), QStringLiteral("AUTODELETE")};
    if (!known.contains(command))
        return helpers::CommandResult::failure(kUnknownCommand + command);
    if (!validCloudId(cloudId))
        return helpers::CommandResult::failure(kParameterFileUnreadable);
    if (command == QStringLiteral("LOGIN"))
        return login(rclone, config, cloudId, parameters.value(QStringLiteral("CLOUDTYPE")));
    if (command == QStringLiteral("LOGOUT"))
        return logout(rclone, config, cloudId);
    if (command == QStringLiteral("UPLOAD"))
        return upload(rclone, config, cloudId, parameters);
    if (command == QStringLiteral("AUTODELETE"))
        return autoDelete(rclone, config, cloudId, parameters);
    return quota(rclone, config, cloudId);
}

} // namespace fendralu
