#include "Registry.h"

#include "Classes.h"
#include "IniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>

namespace qo::registry {
namespace {

std::mutex registryFilesLock;
QString registryFiles[2]; // guarded by registryFilesLock; empty: the default

QString defaultRegistryFile(RegistryRoot Root)
{
    if (Root == RegistryRoot::LocalMachine)
        return QStringLiteral("/etc/xdg/ZEPRALON/registry.ini");
    return QDir::homePath() + QStringLiteral("/.config/ZEPRALON/registry.ini");
}

} // namespace

QString RegistryFile(RegistryRoot Root)
{
    const std::lock_guard<std::mutex> guard(registryFilesLock);
    const QString& set = registryFiles[int(Root)];
    return set.isEmpty() ? defaultRegistryFile(Root) : set;
}

void SetRegistryFile(RegistryRoot Root, const QString& FileName)
{
    const std::lock_guard<std::mutex> guard(registryFilesLock);
    registryFiles[int(Root)] = FileName;
}

RegistryKey::RegistryKey(std::shared_ptr<const TMemIniFile> File, QString Path)
    : FFile(std::move(File)), FPath(std::move(Path))
{
}

bool RegistryKey::ValueExists(const QString& Name) const
{
    return FFile->ValueExists(FPath, Name);
}

QString RegistryKey::ReadString(const QString& Name) const
{
    return FFile->ReadString(FPath, Name, QString());
}

QStringList RegistryKey::ValueNames() const
{
    TStringList names;
    FFile->ReadSection(FPath, names);
    QStringList result;
    for (int i = 0; i < names.Count(); ++i)
        result << names[i];
    return result;
}

std::optional<RegistryKey> OpenKeyReadOnly(RegistryRoot Root, const QString& KeyPath)
{
    const QString fileName = RegistryFile(Root);
    if (KeyPath.isEmpty() || !QFileInfo::exists(fileName))
        return std::nullopt;
    try {
        auto file = std::make_shared<const TMemIniFile>(fileName);
        if (!file->SectionExists(KeyPath))
            return std::nullopt;
        return RegistryKey(std::move(file), KeyPath);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace qo::registry
