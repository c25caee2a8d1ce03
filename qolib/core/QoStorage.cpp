#include "QoStorage.h"

#include "CryptoUtils.h"
#include "Exceptions.h"
#include "IniFiles.h"
#include "SysUtils.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
const QString kSection = QStringLiteral("QoStored");

// A plain value as one line of the file: after a line break the file would read keys of its own.
QString singleLine(QString Value)
{
    Value.remove(u'\r');
    Value.remove(u'\n');
    return Value;
}
} // namespace

QString StoredValueText(const QVariant& Value)
{
    switch (Value.typeId()) {
    case QMetaType::Bool: return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(Value.toDouble());
    default: return Value.toString();
    }
}

// ---------------------------------------------------------------- TStoredValue

QString TStoredValue::EnDeCrypt(const QString& Value)
{
    return ::EnDeCrypt(Value);
}

QString TStoredValue::GetDisplayName() const
{
    return FName.isEmpty() ? QStringLiteral("Item %1").arg(FIndex) : FName;
}

// ---------------------------------------------------------------- TStoredValues

void TStoredValues::reindex()
{
    for (size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->FIndex = int(i);
}

TStoredValue& TStoredValues::Add()
{
    FItems.push_back(std::make_unique<TStoredValue>(Count()));
    return *FItems.back();
}

TStoredValue& TStoredValues::Insert(int Index)
{
    if (Index < 0 || Index > Count())
        RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, std::make_unique<TStoredValue>(Index));
    reindex();
    return *FItems[Index];
}

TStoredValue& TStoredValues::Add(const QString& Name, const QString& Default, bool Encode)
{
    TStoredValue& v = Add();
    v.SetName(Name);
    v.SetValue(Default);
    v.SetEncode(Encode);
    return v;
}

void TStoredValues::Clear()
{
    while (!FItems.empty())
        FItems.erase(FItems.begin());
}

int TStoredValues::IndexOf(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (QString::compare(FItems[i]->Name(), Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TStoredValue& TStoredValues::Items(int Index)
{
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return *FItems[Index];
}

const TStoredValue& TStoredValues::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        RaiseListIndexError(Index);
    return *FItems[Index];
}

TStoredValue* TStoredValues::Find(const QString& Name)
{
    int i = IndexOf(Name);
    return i >= 0 ? FItems[i].get() : nullptr;
}

// ---------------------------------------------------------------- TQoStorage

TQoStorage::TQoStorage(QObject* Owner) : QObject(Owner), FStoredValues(this) {}

TQoStorage::~TQoStorage() = default;

bool TQoStorage::Active() const
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return FActive;
}

void TQoStorage::SetActive(bool Value)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FActive == Value)
        return;
    FActive = Value;
    RestoreValues();
}

QString TQoStorage::FileName() const
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return FFileName;
}

void TQoStorage::SetFileName(const QString& Value)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FFileName == Value)
        return;
    FFileName = Value;
    RestoreValues();
}

void TQoStorage::Loaded()
{
    RestoreValues();
}

void TQoStorage::OpenIniFile()
{
    // Switched off: no file object, so restore and save do nothing.
    if (!FActive || FFileName.isEmpty()) {
        FIniFile.reset();
        return;
    }
    FIniFile.reset();
    QString dir = ExtractFileDir(FFileName);
    if (!DirectoryExists(dir) && !ForceDirectories(dir))
        throw EInOutError(QStringLiteral("Unable to create directory \"%1\"").arg(dir));
    // A folder this user may not read (another user's copy) would pass for one without the file, and the stored
    // values would be lost at the next save.
    if (::access(QFile::encodeName(dir).constData(), R_OK | X_OK) != 0)
        throw EFOpenError(QStringLiteral("Ayar klasörü \"%1\" açılamadı. %2")
                              .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    FIniFile = std::make_unique<TMemIniFile>(FFileName, TEncoding::UTF8);
}

void TQoStorage::RestoreValues()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    OpenIniFile();
    if (!FIniFile)
        return;
    for (int i = 0; i < FStoredValues.Count(); ++i) {
        TStoredValue& item = FStoredValues.Items(i);
        item.SetValue(FIniFile->ReadString(kSection, item.Name(), item.Value()));
    }
}

void TQoStorage::SaveValues()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    OpenIniFile();
    if (!FIniFile)
        return;
    for (int i = 0; i < FStoredValues.Count(); ++i) {
        const TStoredValue& item = FStoredValues.Items(i);
        FIniFile->WriteString(kSection, item.Name(), item.Encode() ? item.Value() : singleLine(item.Value()));
    }
    FIniFile->UpdateFile();
}

std::unique_ptr<TQoStorage> TQoStorage::Snapshot() const
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    auto copy = std::make_unique<TQoStorage>();
    for (int i = 0; i < FStoredValues.Count(); ++i) {
        const TStoredValue& item = FStoredValues.Items(i);
        copy->FStoredValues.Add(item.Name(), item.Value(), item.Encode());
    }
    return copy;
}

QVariant TQoStorage::StoredValue(const QString& Name)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    TStoredValue* item = FStoredValues.Find(Name);
    if (!item)
        return QVariant(QString());
    return QVariant(item->Encode() ? TStoredValue::EnDeCrypt(item->Value()) : item->Value());
}

void TQoStorage::SetStoredValue(const QString& Name, const QVariant& Value)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    QString text = StoredValueText(Value);
    if (TStoredValue* item = FStoredValues.Find(Name)) {
        item->SetValue(item->Encode() ? TStoredValue::EnDeCrypt(text) : singleLine(text));
        return;
    }
    TStoredValue& added = FStoredValues.Add();
    added.SetName(Name);
    added.SetValue(singleLine(text));
}
