#pragma once
// TQoStorage: named settings values kept in one UTF-8 ini file, section "QoStored". Items marked
// Encode are held scrambled (each UTF-16 unit complemented) in memory and in the file.
// Every call is serialised by the store's own lock, so the UI and worker threads may share one store.

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>
#include <vector>

class TMemIniFile;
class TQoStorage;

class TStoredValue {
public:
    TStoredValue(int Index = 0) : FIndex(Index) {}
    QString Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // The kept value: the scrambled form when Encode is on.
    QString Value() const { return FValue; }
    void SetValue(const QString& Value) { FValue = Value; }
    bool Encode() const { return FEncode; }
    void SetEncode(bool Value) { FEncode = Value; }
    // Complements every UTF-16 unit (its own inverse).
    static QString EnDeCrypt(const QString& Value);
    // The name, or "Item <index>" when it is empty.
    QString GetDisplayName() const;

private:
    friend class TStoredValues;
    int FIndex;
    QString FName;
    QString FValue;
    bool FEncode = false;
};

class TStoredValues {
public:
    explicit TStoredValues(TQoStorage* Owner) : FOwner(Owner) {}
    TStoredValue& Add();
    // Adds an item and moves it to Index.
    TStoredValue& Insert(int Index);
    // Adds an item with its name, default and Encode flag (the design-time definition).
    TStoredValue& Add(const QString& Name, const QString& Default, bool Encode = false);
    void Clear();
    int Count() const { return int(FItems.size()); }
    // First item whose name equals Name without regard to case; -1 when none.
    int IndexOf(const QString& Name) const;
    TStoredValue& Items(int Index);
    const TStoredValue& Items(int Index) const;
    TStoredValue* Find(const QString& Name);
    TQoStorage* Owner() const { return FOwner; }

private:
    void reindex();
    TQoStorage* FOwner;
    std::vector<std::unique_ptr<TStoredValue>> FItems;
};

class TQoStorage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TQoStorage(QObject* Owner = nullptr);
    ~TQoStorage() override;

    bool Active() const;
    // Changing it restores the values (when switched off, restore and save do nothing).
    void SetActive(bool Value);
    QString FileName() const;
    // A different name (exact comparison) is stored and the values are restored from it at once.
    void SetFileName(const QString& Value);
    TStoredValues& StoredValues() { return FStoredValues; }

    // Called once the owner has defined the items: restores the values when a file name is set.
    void Loaded();
    // The plain value of the item (unscrambled when Encode); an empty string when no item has the name.
    Q_INVOKABLE QVariant StoredValue(const QString& Name);
    Q_INVOKABLE QVariant StoredValue1(const QString& Name) { return StoredValue(Name); }
    // Stores Value as text (Booleans "True"/"False"), scrambled when the item has Encode; an unknown
    // name adds a plain item. A plain value loses its CR and LF characters (in the file a line break
    // would start keys of its own). Nothing is written to disk until SaveValues.
    Q_INVOKABLE void SetStoredValue(const QString& Name, const QVariant& Value);
    // Re-reads the file and sets every item from section "QoStored" (missing keys keep their value).
    // File errors raise (the platform's file exceptions).
    Q_INVOKABLE void RestoreValues();
    // Re-reads the file, writes every item into section "QoStored" (plain values without CR and LF) and
    // writes the whole file atomically with mode 0600. Other sections and keys survive.
    Q_INVOKABLE void SaveValues();
    // A private copy of the items (names, kept values, Encode flags) in a new store without a file name, whose
    // restore and save therefore do nothing: changing the copy never reaches the file or this store. Owned
    // by the caller; taken under this store's lock, so any thread may take it while others use the store.
    std::unique_ptr<TQoStorage> Snapshot() const;

private:
    void OpenIniFile();

    mutable std::recursive_mutex FLock;
    bool FActive = true;
    QString FFileName;
    TStoredValues FStoredValues;
    std::unique_ptr<TMemIniFile> FIniFile;
};

// The text form of a value as the settings store writes it: Booleans "True"/"False", numbers as
// decimal text.
QString StoredValueText(const QVariant& Value);
