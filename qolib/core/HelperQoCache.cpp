#include "HelperQoCache.h"

#include "Exceptions.h"
#include "ExecutablePath.h"
#include "HelperQo.h"
#include "SysUtils.h"
#include "uLogThread.h"

#include <nlohmann/json.hpp>

#include <climits>

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------- TAbstractLockable

void TAbstractLockable::BeginRead() const
{
    if (FThreadSafe)
        FSyncReaderWriter.lock_shared();
}

void TAbstractLockable::EndRead() const
{
    if (FThreadSafe)
        FSyncReaderWriter.unlock_shared();
}

void TAbstractLockable::BeginWrite() const
{
    if (FThreadSafe)
        FSyncReaderWriter.lock();
}

void TAbstractLockable::EndWrite() const
{
    if (FThreadSafe)
        FSyncReaderWriter.unlock();
}

namespace {

struct ReadGuard {
    explicit ReadGuard(const TAbstractLockable& l) : L(l) { L.BeginRead(); }
    ~ReadGuard() { L.EndRead(); }
    const TAbstractLockable& L;
};

struct WriteGuard {
    explicit WriteGuard(const TAbstractLockable& l) : L(l) { L.BeginWrite(); }
    ~WriteGuard() { L.EndWrite(); }
    const TAbstractLockable& L;
};

const QString kNoFileName = QStringLiteral("Dosya Adı Belirlenmemiş.");

std::string utf8(const QString& s)
{
    return s.toStdString();
}

Json toJson(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return nullptr;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar: return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: return v.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    default: return utf8(v.toString());
    }
}

QVariant fromJson(const Json& j)
{
    switch (j.type()) {
    case Json::value_t::boolean: return j.get<bool>();
    case Json::value_t::number_integer: {
        const qint64 n = j.get<qint64>();
        return n >= INT_MIN && n <= INT_MAX ? QVariant(int(n)) : QVariant(n);
    }
    case Json::value_t::number_unsigned: {
        const quint64 n = j.get<quint64>();
        return n <= quint64(INT_MAX) ? QVariant(int(n)) : n <= quint64(LLONG_MAX) ? QVariant(qint64(n)) : QVariant(n);
    }
    case Json::value_t::number_float: return j.get<double>();
    case Json::value_t::string: return QString::fromStdString(j.get<std::string>());
    default: return {};
    }
}

QStringList dottedParts(const QString& path)
{
    return path.split(u'.');
}

// The member at the dotted path, creating objects on the way (a non-object on the way becomes one).
Json& memberAt(Json& root, const QString& path)
{
    Json* node = &root;
    for (const QString& part : dottedParts(path)) {
        if (!node->is_object())
            *node = Json::object();
        node = &(*node)[utf8(part)];
    }
    return *node;
}

// The member at the dotted path, or nullptr when a part is missing.
const Json* findAt(const Json& root, const QString& path)
{
    const Json* node = &root;
    for (const QString& part : dottedParts(path)) {
        if (!node->is_object())
            return nullptr;
        auto it = node->find(utf8(part));
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
}

} // namespace

// ---------------------------------------------------------------- TCacheDictionary

bool TCacheDictionary::ContainsValue(const QVariant& Value) const
{
    for (const QVariant& v : FValues)
        if (v == Value)
            return true;
    return false;
}

const QVariant* TCacheDictionary::Find(const QString& Key) const
{
    auto it = FValues.constFind(Key);
    return it == FValues.cend() ? nullptr : &*it;
}

void TCacheDictionary::Set(const QString& Key, const QVariant& Value)
{
    auto it = FValues.find(Key);
    if (it == FValues.end()) {
        FKeys.append(Key);
        FValues.insert(Key, Value);
    } else {
        *it = Value;
    }
}

bool TCacheDictionary::Remove(const QString& Key)
{
    if (!FValues.remove(Key))
        return false;
    FKeys.removeOne(Key);
    return true;
}

void TCacheDictionary::Clear()
{
    FKeys.clear();
    FValues.clear();
}

// ---------------------------------------------------------------- TCacheBase

TCacheBase::TCacheBase(bool ASave)
    : FFileName(ChangeFileExt(qo::executablePath(), QStringLiteral(".json"))), FAutoSave(ASave)
{
}

ICachePtr TCacheBase::New()
{
    return std::make_shared<TCacheBase>(false);
}

QVariant TCacheBase::Get(const QString& Key, const QVariant& ADefault) const
{
    ReadGuard guard(*this);
    const QVariant* v = FDic.Find(Key);
    return v ? *v : ADefault;
}

bool TCacheBase::ContainsKey(const QString& Key) const
{
    ReadGuard guard(*this);
    return FDic.ContainsKey(Key);
}

bool TCacheBase::ContainsValue(const QVariant& Value) const
{
    ReadGuard guard(*this);
    return FDic.ContainsValue(Value);
}

int TCacheBase::Count() const
{
    ReadGuard guard(*this);
    return FDic.Count();
}

bool TCacheBase::TryGetValue(const QString& Key, QVariant& Value) const
{
    ReadGuard guard(*this);
    const QVariant* v = FDic.Find(Key);
    Value = v ? *v : QVariant();
    return v != nullptr;
}

QVariant TCacheBase::store(const QString& Key, const QVariant& Value, bool OnlyIfAbsent)
{
    std::lock_guard order(FNotifyOrder);
    std::vector<TCacheChangeProc> procs;
    QVariant stored;
    {
        WriteGuard guard(*this);
        if (OnlyIfAbsent) {
            if (const QVariant* v = FDic.Find(Key))
                return *v;
        }
        FDic.Set(Key, Value);
        stored = Value;
        auto it = FDicEvent.constFind(Key);
        if (it != FDicEvent.cend())
            for (const auto& [name, proc] : *it)
                procs.push_back(proc);
    }
    for (const TCacheChangeProc& proc : procs)
        if (proc)
            proc(stored);
    return stored;
}

ICache& TCacheBase::AddOrSet(const QString& Key, const QVariant& Value)
{
    store(Key, Value, false);
    return *this;
}

QVariant TCacheBase::GetOrAdd(const QString& Key, const QVariant& Value)
{
    return store(Key, Value, true);
}

bool TCacheBase::TryAdd(const QString& Key, const QVariant& Value)
{
    WriteGuard guard(*this);
    if (FDic.ContainsKey(Key))
        return false;
    FDic.Set(Key, Value);
    return true;
}

ICache& TCacheBase::Remove(const QString& Key)
{
    WriteGuard guard(*this);
    FDic.Remove(Key);
    return *this;
}

std::pair<QString, QVariant> TCacheBase::ExtractPair(const QString& Key)
{
    WriteGuard guard(*this);
    std::pair<QString, QVariant> pair(Key, QVariant());
    if (const QVariant* v = FDic.Find(Key))
        pair.second = *v;
    FDic.Remove(Key);
    return pair;
}

ICache& TCacheBase::Clear()
{
    QString file, path;
    bool save = false;
    {
        WriteGuard guard(*this);
        FDic.Clear();
        save = FAutoSave && !FFileName.isEmpty() && !FLoadFailed;
        file = FFileName;
        path = FPathName;
    }
    if (save)
        SaveClearedFile(file, path);
    return *this;
}

void TCacheBase::RegisterEvent(const QString& AName, const QString& AConfigName, TCacheChangeProc AProc)
{
    WriteGuard guard(*this);
    auto& subscribers = FDicEvent[AConfigName];
    for (auto& [name, proc] : subscribers)
        if (name == AName) {
            proc = std::move(AProc);
            return;
        }
    subscribers.emplace_back(AName, std::move(AProc));
}

TConfigFileType TCacheBase::FileType() const
{
    ReadGuard guard(*this);
    return FFileType;
}

void TCacheBase::SetFileType(TConfigFileType Value)
{
    WriteGuard guard(*this);
    FFileType = Value;
}

void TCacheBase::SaveFile(const QString& AFileName, const QString& APath)
{
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

void TCacheBase::SaveFile()
{
    const QString file = ConfigFile();
    if (file.isEmpty())
        throw EInvalidOperation(kNoFileName);
    SaveFile(file, PathName());
}

void TCacheBase::LoadFile(const QString& AFileName, const QString& APath)
{
    throw EAbstractError(QStringLiteral("Abstract Error"));
}

void TCacheBase::LoadFile()
{
    LoadFile(ConfigFile(), PathName());
}

void TCacheBase::SaveClearedFile(const QString& AFileName, const QString& APath)
{
    SaveFile(AFileName, APath);
}

void TCacheBase::SetConfigFile(const QString& Value)
{
    WriteGuard guard(*this);
    FFileName = Value;
}

QString TCacheBase::ConfigFile() const
{
    ReadGuard guard(*this);
    return FFileName;
}

void TCacheBase::SetPathName(const QString& Value)
{
    WriteGuard guard(*this);
    FPathName = Value;
}

QString TCacheBase::PathName() const
{
    ReadGuard guard(*this);
    return FPathName;
}

bool TCacheBase::AutoSave() const
{
    ReadGuard guard(*this);
    return FAutoSave;
}

void TCacheBase::SetAutoSave(bool Value)
{
    WriteGuard guard(*this);
    FAutoSave = Value;
}

void TCacheBase::SetLoadFailed(bool Value)
{
    WriteGuard guard(*this);
    FLoadFailed = Value;
}

bool TCacheBase::LoadFailed() const
{
    ReadGuard guard(*this);
    return FLoadFailed;
}

void TCacheBase::AutoSaveOnDestroy() noexcept
{
    if (!FAutoSave || FLoadFailed || FFileName.isEmpty())
        return;
    try {
        SaveFile(FFileName, FPathName);
    } catch (const std::exception& e) {
        TUtils::xLog().Exception(QStringLiteral("TCacheVariant.SaveFile -> %1: %2").arg(FFileName, ExceptionMessage(e)));
    }
}

// ---------------------------------------------------------------- TCacheVariant

TCacheVariant::~TCacheVariant()
{
    AutoSaveOnDestroy();
}

void TCacheVariant::SaveFile(const QString& AFileName, const QString& APath)
{
    writeEntries(AFileName, APath, false);
}

void TCacheVariant::SaveClearedFile(const QString& AFileName, const QString& APath)
{
    writeEntries(AFileName, APath, true);
}

void TCacheVariant::writeEntries(const QString& AFileName, const QString& APath, bool AllowEmpty)
{
    Json object = Json::object();
    const TConfigFileType type = FileType();
    {
        ReadGuard guard(*this);
        const TCacheDictionary& dic = Dic();
        if ((dic.Count() == 0 && !AllowEmpty) || type == cfIni || type == cfXMl)
            return;
        for (const QString& key : dic.Keys()) {
            if (type == cfJsonHuman)
                memberAt(object, key) = toJson(dic.Value(key));
            else
                object[utf8(key)] = toJson(dic.Value(key));
        }
    }
    Json document;
    if (APath.isEmpty()) {
        document = std::move(object);
    } else {
        document = Json::object();
        if (FileExists(AFileName)) {
            const QString text = TUtils::FileToStr(AFileName, false);
            if (!Trim(text).isEmpty()) {
                document = Json::parse(utf8(text), nullptr, false);
                // Never replace a document this cache cannot read: its other members would be lost.
                if (document.is_discarded() || !document.is_object())
                    throw EInvalidOperation(QStringLiteral("JSON dosyası okunamadı: %1").arg(AFileName));
            }
        }
        memberAt(document, APath) = std::move(object);
    }
    TUtils::StrToFile(AFileName, QString::fromStdString(document.dump(-1, ' ', true)), false);
    SetLoadFailed(false);
}

void TCacheVariant::LoadFile(const QString& AFileName, const QString& APath)
{
    if (!FileExists(AFileName))
        return;
    try {
        const QString text = TUtils::FileToStr(AFileName, false);
        if (Trim(text).isEmpty())
            return;
        Json document = Json::parse(utf8(text), nullptr, false);
        const bool valid = !document.is_discarded() && document.is_object();
        SetLoadFailed(!valid);
        if (!valid && !APath.isEmpty())
            throw EConvertError(QStringLiteral("Invalid JSON"));
        if (!valid)
            return;
        const Json* object = APath.isEmpty() ? &document : findAt(document, APath);
        if (!object || !object->is_object())
            return;
        // Depth first; member names joined to their parents' with ".".
        std::function<void(const Json&, const QString&)> walk = [&](const Json& node, const QString& prefix) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                const QString name = prefix + QString::fromStdString(it.key());
                const Json& value = it.value();
                if (value.is_object())
                    walk(value, name + u'.');
                else if (value.is_boolean() || value.is_number() || value.is_string())
                    AddOrSet(name, fromJson(value));
            }
        };
        walk(*object, QString());
    } catch (const std::exception&) {
        TUtils::xLog().Exception(QStringLiteral("TCacheVariant.LoadFile -> ") + AFileName);
    }
}

// ---------------------------------------------------------------- the unit's caches

namespace {
std::mutex gCachesLock;
ICachePtr gSysCache;
ICachePtr gConfigCache;
} // namespace

ICachePtr SysCache()
{
    std::lock_guard guard(gCachesLock);
    if (!gSysCache) {
        gSysCache = TCacheVariant::Create(false);
        gSysCache->AddOrSet(QStringLiteral("sys.ExeVersion"), int(ProgramVersion().FVersiyonInt));
    }
    return gSysCache;
}

ICachePtr ConfigCache()
{
    std::lock_guard guard(gCachesLock);
    if (!gConfigCache) {
        gConfigCache = TCacheVariant::Create(true);
        gConfigCache->LoadFile();
    }
    return gConfigCache;
}

namespace qo {
void releaseUnitCaches()
{
    ICachePtr sys, config;
    {
        std::lock_guard guard(gCachesLock);
        sys = std::move(gSysCache);
        config = std::move(gConfigCache);
    }
}
} // namespace qo
