#include "RemoteLeftovers.h"

#include "RetentionRules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace engine {

QString RemoteNameTakenText()
{
    return QStringLiteral("Sunucuda aynı adlı bir dosya var; başka bir yedeğin üzerine yazılmadı.");
}

QString RemoteAlreadyThereText()
{
    return QStringLiteral("Dosya sunucuda zaten var (aynı ad ve boyutta); yeniden gönderilmedi.");
}

QString RemoteTemporaryName(const QString& Name)
{
    return Name + QLatin1String(RemoteTemporarySuffix);
}

bool IsRemoteTemporaryName(const QString& Name)
{
    const QLatin1String suffix(RemoteTemporarySuffix);
    return Name.size() > suffix.size() && Name.endsWith(suffix);
}

QStringList RemoteStampFolders(const QStringList& Folders, const QString& Current)
{
    QStringList stamps;
    for (const QString& folder : Folders)
        if (folder != Current && folder.size() == retention::kStampLength && retention::StampTime(folder) &&
            folder.at(4) == u'_' && folder.at(7) == u'_' && folder.at(10) == u'_' && folder.at(13) == u'_')
            stamps << folder;
    return stamps;
}

bool HoldsOnlyRemoteTemporaries(const QStringList& Files, const QStringList& Folders, const QStringList& Others)
{
    if (!Folders.isEmpty() || !Others.isEmpty())
        return false;
    for (const QString& file : Files)
        if (!IsRemoteTemporaryName(file))
            return false;
    return true;
}

bool HoldsCompleteBackup(const QStringList& Files, const QStringList& Queued)
{
    static const QRegularExpression partName(QStringLiteral("^(.+)\\.(\\d{3,})$"));
    if (Files.isEmpty() || !Queued.isEmpty())
        return false;
    QHash<QString, QSet<int>> archives; // the numbers of each split archive's parts
    for (const QString& file : Files) {
        if (IsRemoteTemporaryName(file))
            return false;
        if (const QRegularExpressionMatch part = partName.match(file); part.hasMatch())
            archives[part.captured(1)].insert(part.captured(2).toInt());
    }
    for (const QSet<int>& parts : std::as_const(archives))
        for (int number = 1; number <= parts.size(); ++number)
            if (!parts.contains(number))
                return false;
    return true;
}

bool HoldsListedFiles(const QStringList& Files, const QHash<QString, qint64>& Sizes, const QStringList& Listed,
                      const QHash<QString, qint64>& Sent)
{
    if (Listed.isEmpty())
        return false;
    const QSet<QString> present(Files.cbegin(), Files.cend());
    for (const QString& path : Listed) {
        if (!present.contains(path))
            return false;
        const auto there = Sizes.constFind(path);
        const auto sent = Sent.constFind(path);
        if (there != Sizes.constEnd() && sent != Sent.constEnd() && *there != *sent)
            return false;
    }
    return true;
}

QString SentFilesText(const QHash<QString, QHash<QString, qint64>>& ByStamp)
{
    if (ByStamp.isEmpty())
        return {};
    QJsonObject object;
    for (auto stamp = ByStamp.cbegin(); stamp != ByStamp.cend(); ++stamp) {
        QJsonObject files;
        for (auto file = stamp.value().cbegin(); file != stamp.value().cend(); ++file)
            files.insert(file.key(), double(file.value()));
        object.insert(stamp.key(), files);
    }
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QHash<QString, QHash<QString, qint64>>> SentFilesFromText(const QString& Text)
{
    const QJsonDocument document = QJsonDocument::fromJson(Text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QHash<QString, qint64>> byStamp;
    const QJsonObject object = document.object();
    for (auto stamp = object.constBegin(); stamp != object.constEnd(); ++stamp) {
        if (!stamp.value().isObject())
            return std::nullopt;
        const QJsonObject files = stamp.value().toObject();
        for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
            if (!file.value().isDouble())
                return std::nullopt;
            byStamp[stamp.key()].insert(file.key(), qint64(file.value().toDouble()));
        }
    }
    return byStamp;
}

QString RunStampOfFile(const QString& FileName, const QString& Adi)
{
    const QStringList folders = QFileInfo(FileName).path().split(u'/', Qt::SkipEmptyParts);
    const auto stampOf = [](const QString& Folder) {
        const QString stamp = Folder.right(retention::kStampLength);
        const bool named = Folder.size() > retention::kStampLength + 1 &&
                           Folder.at(Folder.size() - retention::kStampLength - 1) == u'_' && retention::StampTime(stamp) &&
                           !RemoteStampFolders({stamp}, QString()).isEmpty();
        return named ? stamp : QString();
    };
    const QString prefix = Adi + u'_';
    for (qsizetype i = folders.size() - 1; i >= 0; --i)
        if (folders.at(i).size() == prefix.size() + retention::kStampLength && folders.at(i).startsWith(prefix))
            if (const QString stamp = stampOf(folders.at(i)); !stamp.isEmpty())
                return stamp;
    for (const QString& folder : folders)
        if (const QString stamp = stampOf(folder); !stamp.isEmpty())
            return stamp;
    return {};
}

QString RemotePathInRun(const QString& FileName, const QString& Adi, const QString& Stamp)
{
    const QFileInfo file(QDir::cleanPath(FileName));
    const QStringList folders = file.path().split(u'/', Qt::SkipEmptyParts);
    qsizetype run = -1;
    if (!Stamp.isEmpty()) {
        run = folders.lastIndexOf(Adi + u'_' + Stamp);
        for (qsizetype i = 0; run < 0 && i < folders.size(); ++i)
            if (folders.at(i).size() > Stamp.size() + 1 && folders.at(i).endsWith(u'_' + Stamp))
                run = i;
    }
    if (run < 0)
        return file.fileName();
    return (folders.mid(run + 1) << file.fileName()).join(u'/');
}

QString QueuedFilesText(const QHash<QString, QStringList>& ByStamp)
{
    if (ByStamp.isEmpty())
        return {};
    QJsonObject object;
    for (auto stamp = ByStamp.cbegin(); stamp != ByStamp.cend(); ++stamp)
        object.insert(stamp.key(), QJsonArray::fromStringList(stamp.value()));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QHash<QString, QStringList>> QueuedFilesFromText(const QString& Text)
{
    const QJsonDocument document = QJsonDocument::fromJson(Text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QStringList> byStamp;
    const QJsonObject object = document.object();
    for (auto stamp = object.constBegin(); stamp != object.constEnd(); ++stamp) {
        if (!stamp.value().isArray())
            return std::nullopt;
        for (const QJsonValue& name : stamp.value().toArray()) {
            if (!name.isString())
                return std::nullopt;
            byStamp[stamp.key()] << name.toString();
        }
    }
    return byStamp;
}

QString RunInstantsText(const QHash<QString, QDateTime>& Instants)
{
    QStringList items;
    for (auto it = Instants.cbegin(); it != Instants.cend(); ++it)
        items << it.key() + u'=' + QString::number(it.value().toSecsSinceEpoch());
    items.sort();
    return items.join(u',');
}

std::optional<QHash<QString, QDateTime>> RunInstantsFromText(const QString& Text)
{
    QHash<QString, QDateTime> instants;
    for (const QString& item : Text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        bool number = false;
        const qint64 seconds = item.mid(equals + 1).toLongLong(&number);
        if (equals <= 0 || !number)
            return std::nullopt;
        instants.insert(item.left(equals), QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }
    return instants;
}

} // namespace engine
