#include "RunJournal.h"

#include "Exceptions.h"
#include "Genel.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

// A journal larger than this is no journal of ours.
constexpr qint64 kMaxJournalBytes = qint64(256) << 20;

QByteArray checkOf(const QByteArray& Json)
{
    return QCryptographicHash::hash(Json, QCryptographicHash::Sha256).toHex().left(16);
}

QString systemText(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

bool writeAll(int Fd, const QByteArray& Bytes)
{
    for (qsizetype done = 0; done < Bytes.size();) {
        const ssize_t n = ::write(Fd, Bytes.constData() + done, size_t(Bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The name of a folder entry is durable only once its folder is synced.
bool syncFolderOf(const QString& File)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(File).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

const char* kindName(RunRecord::Kind Kind)
{
    switch (Kind) {
    case RunRecord::Kind::Folder:
        return "dir";
    case RunRecord::Kind::File:
        return "file";
    case RunRecord::Kind::Prefixed:
        return "pre";
    }
    return "";
}

QByteArray recordJson(const RunRecord& Record)
{
    QJsonObject o{{"k", QString::fromLatin1(kindName(Record.kind))},
                  {"p", Record.path},
                  {"r", Record.root},
                  {"t", Record.target}};
    if (Record.kind == RunRecord::Kind::Folder)
        o.insert("c", Record.created);
    if (Record.kind == RunRecord::Kind::Prefixed) {
        o.insert("x", Record.prefix);
        o.insert("s", QJsonArray::fromStringList(Record.spare));
        o.insert("tmp", Record.temporary);
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray headerJson(const RunJournalHeader& Header)
{
    return QJsonDocument(QJsonObject{{"run", 1},
                                     {"job", QString::number(Header.job)},
                                     {"name", Header.name},
                                     {"manual", Header.manual}})
        .toJson(QJsonDocument::Compact);
}

bool isCleanAbsolute(const QString& Path)
{
    return Path.startsWith(u'/') && Path.size() > 1 && QDir::cleanPath(Path) == Path && !Path.contains(QChar(0));
}

// A record as the file holds it; false when any part of it is not as the writer makes it.
bool parseRecord(const QJsonObject& O, RunRecord& Record)
{
    const QString kind = O.value("k").toString();
    if (kind == QLatin1String("dir"))
        Record.kind = RunRecord::Kind::Folder;
    else if (kind == QLatin1String("file"))
        Record.kind = RunRecord::Kind::File;
    else if (kind == QLatin1String("pre"))
        Record.kind = RunRecord::Kind::Prefixed;
    else
        return false;
    if (!O.value("p").isString() || !O.value("r").isString() || !O.value("t").isDouble())
        return false;
    Record.path = O.value("p").toString();
    Record.root = O.value("r").toString();
    Record.target = O.value("t").toInt();
    if (!isCleanAbsolute(Record.path) || !(Record.root == QLatin1String("/") || isCleanAbsolute(Record.root)) ||
        (Record.target != 1 && Record.target != 2))
        return false;
    if (Record.kind == RunRecord::Kind::Folder) {
        if (!O.value("c").isBool())
            return false;
        Record.created = O.value("c").toBool();
    }
    if (Record.kind == RunRecord::Kind::Prefixed) {
        if (!O.value("x").isString() || !O.value("s").isArray() || !O.value("tmp").isBool())
            return false;
        Record.prefix = O.value("x").toString();
        Record.temporary = O.value("tmp").toBool();
        // A prefix names files, never a path or every file of the folder.
        if (Record.prefix.isEmpty() || Record.prefix.contains(u'/') || Record.prefix.contains(QChar(0)))
            return false;
        for (const QJsonValue& v : O.value("s").toArray()) {
            if (!v.isString())
                return false;
            Record.spare << v.toString();
        }
    }
    return true;
}

} // namespace

QByteArray RunJournalLine(const QByteArray& Json)
{
    return checkOf(Json) + ' ' + Json + '\n';
}

RunJournalContents ReadRunJournal(const QString& File)
{
    RunJournalContents contents;
    QFile f(File);
    if (!f.exists())
        return contents;
    const auto damaged = [&contents](const QString& Why) {
        contents.state = RunJournalContents::State::Damaged;
        contents.problem = Why;
        contents.records.clear();
        contents.completed = false;
        return contents;
    };
    if (f.size() > kMaxJournalBytes)
        return damaged(QStringLiteral("çok büyük"));
    if (!f.open(QIODevice::ReadOnly))
        return damaged(f.errorString());
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return damaged(f.errorString());

    QList<QByteArray> lines = bytes.split('\n');
    // The piece after the last line break: empty, or a line a crash cut short.
    const QByteArray torn = lines.takeLast();
    bool header = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const QString where = QStringLiteral("satır %1").arg(i + 1);
        if (line.size() < 18 || line.at(16) != ' ')
            return damaged(where + QStringLiteral(": biçim"));
        const QByteArray json = line.mid(17);
        if (checkOf(json) != line.left(16))
            return damaged(where + QStringLiteral(": denetim değeri tutmuyor"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return damaged(where + QStringLiteral(": ") + error.errorString());
        const QJsonObject o = document.object();
        if (!header) {
            bool ok = false;
            contents.header.job = o.value("job").toString().toLongLong(&ok);
            if (o.value("run").toInt() != 1 || !ok || contents.header.job <= 0 || !o.value("name").isString() ||
                !o.value("manual").isBool())
                return damaged(where + QStringLiteral(": başlık"));
            contents.header.name = o.value("name").toString();
            contents.header.manual = o.value("manual").toBool();
            header = true;
            continue;
        }
        const QString kind = o.value("k").toString();
        if (kind == QLatin1String("end")) {
            if (i + 1 != lines.size() || !torn.isEmpty())
                return damaged(where + QStringLiteral(": bitişten sonra kayıt"));
            contents.state = RunJournalContents::State::Ended;
            return contents;
        }
        if (kind == QLatin1String("done")) {
            contents.completed = true;
            continue;
        }
        RunRecord record;
        if (!parseRecord(o, record))
            return damaged(where + QStringLiteral(": kayıt"));
        contents.records << record;
    }
    if (!header)
        return damaged(QStringLiteral("başlık yok"));
    contents.state = RunJournalContents::State::Open;
    if (!torn.isEmpty())
        contents.problem = QStringLiteral("son satır yarım");
    return contents;
}

QString SetRunJournalAside(const QString& File)
{
    const QString base = File + QStringLiteral(".bozuk-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name) && n < 1000; ++n)
        name = base + u'-' + QString::number(n);
    if (::rename(QFile::encodeName(File).constData(), QFile::encodeName(name).constData()) != 0)
        return QString();
    syncFolderOf(File);
    return name;
}

RunJournalWriter::RunJournalWriter(QString File, RunJournalHeader Header)
    : FFile(std::move(File)), FHeader(std::move(Header))
{
}

RunJournalWriter::~RunJournalWriter()
{
    if (FFd >= 0)
        ::close(FFd);
}

void RunJournalWriter::append(const QByteArray& Json)
{
    const auto fail = [this](int Error) {
        throw EInOutError(QStringLiteral("Yedekleme günlüğü yazılamadı: ") + FFile + QStringLiteral(" : ") +
                          systemText(Error));
    };
    QByteArray bytes;
    const bool first = FFd < 0;
    if (first) {
        QDir().mkpath(QFileInfo(FFile).path());
        FFd = ::open(QFile::encodeName(FFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
        if (FFd < 0)
            fail(errno);
        bytes = RunJournalLine(headerJson(FHeader));
    }
    bytes += RunJournalLine(Json);
    if (!writeAll(FFd, bytes) || ::fdatasync(FFd) != 0)
        fail(errno);
    if (first && !syncFolderOf(FFile))
        fail(errno);
}

void RunJournalWriter::add(const RunRecord& Record)
{
    append(recordJson(Record));
}

void RunJournalWriter::complete()
{
    if (FFd >= 0)
        append(QByteArrayLiteral("{\"k\":\"done\"}"));
}

void RunJournalWriter::end()
{
    if (FFd < 0)
        return;
    bool marked = true;
    try {
        append(QByteArrayLiteral("{\"k\":\"end\"}"));
    } catch (const std::exception& e) {
        marked = false;
        DebugLog(QStringLiteral("Yedekleme : ") + ExceptionMessage(e));
    }
    ::close(FFd);
    FFd = -1;
    // A journal without its end line that stayed would undo a finished run at the next start.
    if (::unlink(QFile::encodeName(FFile).constData()) != 0 && !marked && SetRunJournalAside(FFile).isEmpty())
        DebugLog(QStringLiteral("Yedekleme : günlük kapatılamadı: ") + FFile);
}

} // namespace engine
