#pragma once
// Thread-safe key-value caches: TCacheBase (text keys, variant values, change callbacks) and
// TCacheVariant (kept in a JSON file), and the helper unit's two caches SysCache and ConfigCache.
// Caches are shared through std::shared_ptr<ICache> and live while a reference exists.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

// Base of the shared objects that several threads read while one writes: a readers-writer lock whose
// four operations do nothing while ThreadSafe is off.
class TAbstractLockable {
public:
    TAbstractLockable() = default;
    virtual ~TAbstractLockable() = default;
    TAbstractLockable(const TAbstractLockable&) = delete;
    TAbstractLockable& operator=(const TAbstractLockable&) = delete;

    void BeginRead() const;
    void EndRead() const;
    void BeginWrite() const;
    void EndWrite() const;
    bool ThreadSafe() const { return FThreadSafe; }
    // Switch only while no other thread uses the object.
    void SetThreadSafe(bool Value) { FThreadSafe = Value; }
    std::shared_mutex& SyncReaderWriter() const { return FSyncReaderWriter; }

private:
    bool FThreadSafe = true;
    mutable std::shared_mutex FSyncReaderWriter;
};

enum TConfigFileType { cfJson, cfJsonHuman, cfIni, cfXMl };

// Entries in the order they were first stored.
class TCacheDictionary {
public:
    int Count() const { return int(FKeys.size()); }
    bool ContainsKey(const QString& Key) const { return FValues.contains(Key); }
    bool ContainsValue(const QVariant& Value) const;
    // Nullptr when absent.
    const QVariant* Find(const QString& Key) const;
    void Set(const QString& Key, const QVariant& Value);
    bool Remove(const QString& Key);
    void Clear();
    const QStringList& Keys() const { return FKeys; }
    QVariant Value(const QString& Key) const { return FValues.value(Key); }

private:
    QStringList FKeys;
    QHash<QString, QVariant> FValues;
};

class ICache;
using ICachePtr = std::shared_ptr<ICache>;
using TCacheChangeProc = std::function<void(const QVariant& Value)>;

// The operations every cache offers. Reads take the shared lock, writes the exclusive lock.
class ICache {
public:
    virtual ~ICache() = default;
    // The stored value, or ADefault when Key is absent.
    virtual QVariant Get(const QString& Key, const QVariant& ADefault = {}) const = 0;
    virtual bool ContainsKey(const QString& Key) const = 0;
    virtual bool ContainsValue(const QVariant& Value) const = 0;
    virtual int Count() const = 0;
    // Stores Value (replacing any old one), then calls the procedures registered for Key with the stored
    // value: on the writing thread, outside the lock, in the order the stores happened. A procedure may read
    // and write the cache, but must not wait for another thread that stores into it.
    virtual ICache& AddOrSet(const QString& Key, const QVariant& Value) = 0;
    // The stored value when Key is present; otherwise stores Value as AddOrSet does and returns it.
    virtual QVariant GetOrAdd(const QString& Key, const QVariant& Value) = 0;
    virtual ICache& Remove(const QString& Key) = 0;
    // Removes the entry and returns it (an empty value when Key was absent).
    virtual std::pair<QString, QVariant> ExtractPair(const QString& Key) = 0;
    virtual bool TryGetValue(const QString& Key, QVariant& Value) const = 0;
    // Stores only when Key is absent, without notification; true when it stored.
    virtual bool TryAdd(const QString& Key, const QVariant& Value) = 0;
    // Removes every entry (no notification); with AutoSave the file then holds an empty cache.
    virtual ICache& Clear() = 0;
    // Registers AProc under the subscriber name AName for changes of AConfigName, replacing that
    // subscriber's earlier procedure for the key.
    virtual void RegisterEvent(const QString& AName, const QString& AConfigName, TCacheChangeProc AProc) = 0;
    virtual TConfigFileType FileType() const = 0;
    virtual void SetFileType(TConfigFileType Value) = 0;
    virtual void SaveFile(const QString& AFileName, const QString& APath) = 0;
    // Raises EInvalidOperation "Dosya Adı Belirlenmemiş." without a file name; write failures pass on.
    virtual void SaveFile() = 0;
    virtual void LoadFile(const QString& AFileName, const QString& APath) = 0;
    // Never raises.
    virtual void LoadFile() = 0;
    virtual void SetConfigFile(const QString& Value) = 0;
    virtual QString ConfigFile() const = 0;
    virtual void SetPathName(const QString& Value) = 0;
    virtual QString PathName() const = 0;
    virtual bool AutoSave() const = 0;
    virtual void SetAutoSave(bool Value) = 0;
    // Direct access to the entries, without the lock: only while no other thread writes.
    virtual TCacheDictionary& Dic() = 0;
};

class TCacheBase : public TAbstractLockable, public ICache {
public:
    // FileName: the executable's path with ".json" in place of its extension.
    explicit TCacheBase(bool ASave = false);
    ~TCacheBase() override = default;
    // A base-class cache without auto-save; its SaveFile and LoadFile with arguments raise EAbstractError.
    static ICachePtr New();

    QVariant Get(const QString& Key, const QVariant& ADefault = {}) const override;
    bool ContainsKey(const QString& Key) const override;
    bool ContainsValue(const QVariant& Value) const override;
    int Count() const override;
    ICache& AddOrSet(const QString& Key, const QVariant& Value) override;
    QVariant GetOrAdd(const QString& Key, const QVariant& Value) override;
    ICache& Remove(const QString& Key) override;
    std::pair<QString, QVariant> ExtractPair(const QString& Key) override;
    bool TryGetValue(const QString& Key, QVariant& Value) const override;
    bool TryAdd(const QString& Key, const QVariant& Value) override;
    ICache& Clear() override;
    void RegisterEvent(const QString& AName, const QString& AConfigName, TCacheChangeProc AProc) override;
    TConfigFileType FileType() const override;
    void SetFileType(TConfigFileType Value) override;
    void SaveFile(const QString& AFileName, const QString& APath) override;
    void SaveFile() override;
    void LoadFile(const QString& AFileName, const QString& APath) override;
    void LoadFile() override;
    void SetConfigFile(const QString& Value) override;
    QString ConfigFile() const override;
    void SetPathName(const QString& Value) override;
    QString PathName() const override;
    bool AutoSave() const override;
    void SetAutoSave(bool Value) override;
    TCacheDictionary& Dic() override { return FDic; }

protected:
    // What Clear writes when AutoSave is on: the base class saves as SaveFile does.
    virtual void SaveClearedFile(const QString& AFileName, const QString& APath);
    // Writes the file of an auto-saving cache at destruction; the most derived class calls it from its
    // destructor. Skipped after a failed load, so an unreadable file is never overwritten on the way out.
    void AutoSaveOnDestroy() noexcept;
    // Set by a load that found the file but could not read it; cleared by a good load or an explicit save.
    void SetLoadFailed(bool Value);
    bool LoadFailed() const;

private:
    // Stores Value (only when absent if OnlyIfAbsent) under the write lock and, when it stored, calls the
    // key's procedures after releasing it. Returns the value now stored.
    QVariant store(const QString& Key, const QVariant& Value, bool OnlyIfAbsent);

    TConfigFileType FFileType = cfJson;
    TCacheDictionary FDic;
    // Watched key -> subscriber name -> procedure, subscribers in registration order.
    QHash<QString, std::vector<std::pair<QString, TCacheChangeProc>>> FDicEvent;
    QString FFileName;
    QString FPathName;
    bool FAutoSave = false;
    bool FLoadFailed = false;
    // Held from a store to the end of its notifications, so that procedures see stores in order.
    std::recursive_mutex FNotifyOrder;
};

// A cache kept in a JSON file (UTF-8 with byte-order mark, one compact line, non-ASCII escaped).
class TCacheVariant : public TCacheBase {
public:
    explicit TCacheVariant(bool ASave = false) : TCacheBase(ASave) {}
    ~TCacheVariant() override;
    static ICachePtr Create(bool ASave) { return std::make_shared<TCacheVariant>(ASave); }

    using TCacheBase::LoadFile;
    using TCacheBase::SaveFile;
    // Nothing for an empty cache or the ini and XML file types. cfJson writes every key as one member,
    // cfJsonHuman takes a key as a dotted path. With APath the entries replace the object at that dotted
    // path of the existing file and the rest of the file stays. Write failures raise.
    void SaveFile(const QString& AFileName, const QString& APath) override;
    // Stores every Boolean, number and text leaf of the file's JSON object (or of the object at APath)
    // through AddOrSet under its dotted name. Never raises: failures go to the logger.
    void LoadFile(const QString& AFileName, const QString& APath) override;

protected:
    // Writes an empty object where the cache's entries belong (the whole file, or APath).
    void SaveClearedFile(const QString& AFileName, const QString& APath) override;

private:
    void writeEntries(const QString& AFileName, const QString& APath, bool AllowEmpty);
};

// The system cache (memory only): "sys.ExeVersion" and the key store. Created on first use.
ICachePtr SysCache();
// The configuration cache, loaded from the executable's path with ".json" in place of its extension and
// saved there when released. Created on first use.
ICachePtr ConfigCache();

namespace qo {
// Releases SysCache and ConfigCache (the configuration cache saves itself); the next use creates them anew.
void releaseUnitCaches();
} // namespace qo
