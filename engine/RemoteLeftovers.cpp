#include "RemoteLeftovers.h"

#include "RetentionRules.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace engine {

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
    struct Archive {
        QSet<int> parts;   // the numbers of the parts under their real names
        bool open = false; // a part is in a temporary or still queued
    };
    QHash<QString, Archive> archives;
    bool realFile = false;
    const auto note = [&](const QString& Name, bool Real) {
        const QRegularExpressionMatch part = partName.match(Name);
        if (!part.hasMatch())
            return;
        Archive& archive = archives[part.captured(1)];
        if (Real)
            archive.parts.insert(part.captured(2).toInt());
        else
            archive.open = true;
    };
    for (const QString& file : Files) {
        const bool temporary = IsRemoteTemporaryName(file);
        realFile = realFile || !temporary;
        note(temporary ? file.chopped(int(qstrlen(RemoteTemporarySuffix))) : file, !temporary);
    }
    for (const QString& file : Queued)
        note(file, false);
    if (!realFile)
        return false;
    for (const Archive& archive : std::as_const(archives)) {
        if (archive.open)
            return false;
        for (int number = 1; number <= archive.parts.size(); ++number)
            if (!archive.parts.contains(number))
                return false;
    }
    return true;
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

} // namespace engine
