#pragma once
// The registry of the maker's programs on this system: two ini files, machine-wide
// (/etc/xdg/ZEPRALON/registry.ini) for HKEY_LOCAL_MACHINE and per-user (~/.config/ZEPRALON/registry.ini) for
// HKEY_CURRENT_USER, written by the programs' installers. A key is a section named by its path as written
// ("SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\X", separators kept), its values are the
// section's entries; names compare without regard to case. This program only reads it.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TMemIniFile;

namespace qo::registry {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The file behind Root; SetRegistryFile points it elsewhere (tests; an empty name restores the default).
// Any thread.
QString RegistryFile(RegistryRoot Root);
void SetRegistryFile(RegistryRoot Root, const QString& FileName);

// A read-only view of one key as the file held it when the key was opened.
class RegistryKey {
public:
    RegistryKey(std::shared_ptr<const TMemIniFile> File, QString Path);
    const QString& Path() const { return FPath; }
    bool ValueExists(const QString& Name) const;
    // The value's text; empty when it is missing.
    QString ReadString(const QString& Name) const;
    QStringList ValueNames() const;

private:
    std::shared_ptr<const TMemIniFile> FFile;
    QString FPath;
};

// Opens KeyPath of Root read-only; nothing when the file or the key is missing or unreadable. Never throws.
std::optional<RegistryKey> OpenKeyReadOnly(RegistryRoot Root, const QString& KeyPath);

} // namespace qo::registry
