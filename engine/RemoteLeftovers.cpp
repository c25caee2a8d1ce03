#include "RemoteLeftovers.h"

#include "RetentionRules.h"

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

} // namespace engine
